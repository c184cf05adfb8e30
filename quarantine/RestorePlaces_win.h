#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "quarantine/RecordReader.h"

namespace zorvel::quarantine {

// Where a restored file went; `error` is the program's words when it went nowhere.
struct PutBack {
    std::string place;  // the final path (UTF-8)
    bool besideTaken = false;
    std::string error;
};

// Writes `length` bytes of `source` from `offset` (all of it to its end when `length` is empty) as
// a new file at `target`, or beside it when the name is taken: through a temporary name in the same
// folder, the final name made only while it is free, so that nothing is overwritten and nothing
// half-written bears a real name. Folders of the path that are missing are made again, visible
// (`makeFolders`), the file gets normal attributes.
// Every folder from `base` ("E:\" or the folder the user chose) down to the file's is checked to
// be a plain folder below `base`, on the volume `volumeSerial` when given, and held so until the
// file has its name: a folder of a stick that has become a link leads nowhere, and nothing is
// written off the place meant.
PutBack PutFileBack(const std::wstring& source, uint64_t offset, std::optional<uint64_t> length,
                    const std::string& target, const std::string& base, std::optional<uint32_t> volumeSerial,
                    bool makeFolders);

// Writes a start-up value back under its recorded key with its name, type and data. Never
// overwrites: a value of that name with the same data counts as done, another one stays. The
// result is empty when done, else the program's words; `alreadyThere` when it was there already.
std::string PutValueBack(const RecordedItem& value, bool& alreadyThere);

}  // namespace zorvel::quarantine
