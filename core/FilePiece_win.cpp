#include "core/FilePiece_win.h"

#include <algorithm>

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

bool WriteWhole(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace zorvel
