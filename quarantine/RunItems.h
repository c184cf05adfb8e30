#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "quarantine/QuarantineService.h"
#include "quarantine/RecordReader.h"

namespace zorvel::quarantine {

// The files of a run's folder with their sizes, as one listing of the folder gives them.
using RunFiles = std::map<std::string, uint64_t, std::less<>>;

// Whether the item's bytes are all there: a payload of the recorded length, a shortcut's piece
// inside shortcuts.bin. Values and folders keep no bytes. The text says what is wrong, else empty.
std::string MissingBytes(const RecordedItem& item, const RunFiles& files);

// The run's items as the window lists them, newest (highest number) first.
std::vector<Item> ItemsOfRun(const std::string& runName, const RunRecord& record, const RunFiles& files);
// The same, the items' times and places taken out of `record` rather than copied: for a listing of
// many runs that keeps no record afterwards.
std::vector<Item> ItemsOfRun(const std::string& runName, RunRecord&& record, const RunFiles& files);

}  // namespace zorvel::quarantine
