#pragma once

#include <optional>

#include "quarantine/RecordFormat.h"

namespace zorvel::quarantine {

// The serial number and label of the volume at "<letter>:\" now; nothing when there is none or it
// cannot be read.
std::optional<Volume> QueryVolume(char letter);

}  // namespace zorvel::quarantine
