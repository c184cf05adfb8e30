#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace zorvel {

// Fills `piece` (its whole size) from the file's position on, in as many reads as it takes; `got`
// comes back shorter than the piece only at the file's end. False on a read error.
bool ReadPiece(HANDLE file, std::string& piece, size_t& got);

// Writes every byte at the file's position, in as many writes as it takes; false when a write fails
// or the disk takes nothing more, and then part of the bytes may be written.
bool WriteWhole(HANDLE file, std::string_view bytes);

}  // namespace zorvel
