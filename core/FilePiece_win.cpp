#include "core/FilePiece_win.h"

namespace zorvel {

bool ReadPiece(HANDLE file, std::string& piece, size_t& got) {
    got = 0;
    while (got < piece.size()) {
        DWORD read = 0;
        if (!ReadFile(file, piece.data() + got, static_cast<DWORD>(piece.size() - got), &read, nullptr)) return false;
        if (read == 0) break;
        got += read;
    }
    return true;
}

}  // namespace zorvel
