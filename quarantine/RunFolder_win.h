#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quarantine/RecordReader.h"
#include "quarantine/RunItems.h"

namespace zorvel::quarantine {

// One run folder of the quarantine as read from the disk: its record read once and its folder
// listed once (the listing gives every payload's size).
struct LoadedRun {
    std::string name;
    std::wstring folder;  // "\\?\…\quarantine\<name>"
    char letter = '\0';   // '\0' for the PC's
    bool exists = false;  // a real folder (no link), holding a record
    RunRecord record;
    RunFiles files;
};

// `quarantine` is the quarantine folder's "\\?\" path. `name` must already be a run's name;
// `listedAsFolder` when a listing of the quarantine just showed it as a folder that is no link.
LoadedRun LoadRun(const std::wstring& quarantine, const std::string& name, const RecordLimits& limits = {},
                  bool listedAsFolder = false);

// The run's record alone, its folder not listed (`files` stays empty), for a listing of the runs
// that leaves their bytes to be looked at later. `name` must be a run's name that a listing of the
// quarantine just showed as a folder that is no link. A record that cannot be read is looked for
// as LoadRun does, so that a folder without one is told apart from an empty one.
LoadedRun ReadRun(const std::wstring& quarantine, const std::string& name, const RecordLimits& limits = {});

// Appends lines to the run's hashes.txt (RunHashes.h), made with its header line when there is none:
// whole, or cut back to what the file held, as the record's lines are written.
bool AppendRunHashes(const std::wstring& runFolder, std::string_view lines);

// At most kMaxRunHashesBytes of the run's hashes.txt; empty when there is none or it cannot be read.
std::string ReadRunHashesFile(const std::wstring& runFolder);

// "2026-12-17 23:21:19", the local time as the record writes it.
std::string RecordTime();

// Appends lines to a run's record, each whole or not at all, and takes the latest back when what
// it records could not be done.
class RecordAppender {
public:
    explicit RecordAppender(const std::wstring& runFolder);
    ~RecordAppender();
    RecordAppender(const RecordAppender&) = delete;
    RecordAppender& operator=(const RecordAppender&) = delete;

    // The line (without time and line end) is on the disk; false when it could not be written.
    bool Append(const std::string& line);
    // The record as it was before the latest Append.
    bool TakeBackLast();
    void Close();

private:
    bool Open();
    std::wstring path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    uint64_t size_ = 0;
    uint64_t beforeLast_ = 0;
};

}  // namespace zorvel::quarantine
