#pragma once

#include <string>
#include <vector>

#include "pcsource/Sources.h"

namespace zorvel::pcsource {

// Every file the quarantine holds from any recovery (each run folder's payload-N.bin) with its
// size, so that the PC's copy is tied to a file taken off a stick long ago as well. Only the files
// that their record says were taken through a handle checked to be on the drive count. No more
// than a few thousand are read.
std::vector<QuarantinedFile> ReadQuarantinedFiles(const std::string& quarantineFolder);

}  // namespace zorvel::pcsource
