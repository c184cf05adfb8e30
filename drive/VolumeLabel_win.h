#pragma once

#include <string>

namespace zorvel::drive {

// The label of the volume at rootPath ("E:\"); empty when the volume has none or cannot be read.
std::string QueryVolumeLabel(const std::string& rootPath);

}  // namespace zorvel::drive
