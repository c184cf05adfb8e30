#pragma once

#include <windows.h>

#include <string>

namespace zorvel {

// Fills `piece` (its whole size) from the file's position on, in as many reads as it takes; `got`
// comes back shorter than the piece only at the file's end. False on a read error.
bool ReadPiece(HANDLE file, std::string& piece, size_t& got);

}  // namespace zorvel
