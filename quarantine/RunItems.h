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

// Appends the run's items to `items` as the window lists them, newest (highest number) first, with
// the states the record gives; their texts are taken out of `record`, which a listing of many runs
// keeps no longer. `run` is the run's place in the listing's runs.
void AppendItems(uint32_t run, RunRecord&& record, std::vector<Item>& items);

// What the run's folder holds of the bytes its record names: items deleted or unreadable are the
// record's to tell, not this.
RunBytes CheckRunBytes(const RunRecord& record, const RunFiles& files);

}  // namespace zorvel::quarantine
