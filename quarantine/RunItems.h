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

// The bytes the run's rows would add to the listing's texts.
size_t TextBytes(const RunRecord& record);

// Appends the run's items to the listing's rows as the window lists them, newest (highest number)
// first, with the states the record gives, and its moves as rows of their own (numbered -1, -2, …).
// `run` is the run's place in the listing's runs.
void AppendItems(uint32_t run, const RunRecord& record, Listing& listing);

// What the run's folder holds of the bytes its record names: items deleted or unreadable are the
// record's to tell, not this.
RunBytes CheckRunBytes(const RunRecord& record, const RunFiles& files);

}  // namespace zorvel::quarantine
