#pragma once

// The large quarantine the benches open: 1,000 runs of today holding 100 items each (90 shortcuts
// and 10 files), and the floor they are held against, reading just the runs' record.txt files.

#include <cstddef>
#include <string>

namespace zorvel::bench {

constexpr int kLargeQuarantineRuns = 1000;
constexpr int kLargeQuarantineItems = kLargeQuarantineRuns * 100;

// Writes the runs into `folder` (a Windows path on Wine's Z: drive; made when missing), through the
// Linux shell: through Wine the files would take longer than what is measured. The runs are named
// by today's local date, so that a program started beside them keeps them (older runs go at its
// start-up).
void WriteLargeQuarantine(const std::wstring& folder);

// Takes `folder` and everything in it away (a Windows path on Wine's Z: drive).
void RemoveFolderTree(const std::wstring& folder);

struct RecordsRead {
    int records = 0;
    size_t bytes = 0;
};

// The floor: each run's record.txt opened, read whole and closed, as found by one listing of the
// quarantine `folder` ("\\?\" path).
RecordsRead ReadRecordsOnly(const std::wstring& folder);

}  // namespace zorvel::bench
