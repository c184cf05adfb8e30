#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "cure/FolderWorm.h"
#include "quarantine/RecordReader.h"
#include "quarantine/RunItems.h"

namespace zorvel::quarantine {

// A payload file of the quarantine that holds the virus's bytes.
struct VirusCopy {
    std::string payload;  // "payload-3.bin", in its run's folder
    uint64_t size = 0;
};

// The files of a run that still hold the virus's bytes: taken off a drive or the PC through a handle
// checked to be the file's own (not what a link led to), with their payload there at the recorded
// length, neither deleted nor ever put back by the user (a file the user restored is theirs).
std::vector<VirusCopy> VirusCopiesOf(const RunRecord& record, const RunFiles& files);

// The quarantine folder as the known bytes are read from it.
class QuarantinedRuns {
public:
    virtual ~QuarantinedRuns() = default;
    // The run folders' names (folders that are no link); nullopt when the quarantine cannot be listed.
    virtual std::optional<std::vector<std::string>> Runs() = 0;
    // The run's virus copies (VirusCopiesOf its record and folder).
    virtual std::vector<VirusCopy> CopiesIn(const std::string& run) = 0;
    // The bytes of a copy; nullopt when it cannot be read.
    virtual std::optional<drive::FileBytes> Read(const std::string& run, const std::string& payload) = 0;
};

// The virus's bytes as the quarantine holds them, kept in memory once read: each run's copies and
// sizes are read once, each copy is hashed once and only when a drive's file has its size. A run
// folder that appears or goes is seen by Refresh's one listing of the quarantine; a run whose record
// changed (a file kept into it, put back or deleted) is told by RunChanged and read again.
class QuarantineVirusBytes final : public cure::KnownVirusBytes {
public:
    // At most this many runs and copies are kept in memory.
    static constexpr size_t kMaxRuns = 4096;
    static constexpr size_t kMaxCopies = 65536;

    explicit QuarantineVirusBytes(QuarantinedRuns& runs) : runs_(runs) {}

    void Refresh() override;
    bool HasSize(uint64_t size) override;
    bool Has(const drive::FileBytes& bytes) override;

    // The run's record changed: it is read again at the next Refresh.
    void RunChanged(const std::string& run);

private:
    struct Copy {
        std::string run;
        std::string payload;
        uint64_t size = 0;
        std::optional<std::optional<std::string>> sha256;  // outer: hashed yet; inner: could be read
    };
    void Reindex();

    QuarantinedRuns& runs_;
    std::map<std::string, std::vector<Copy>> byRun_;
    std::set<std::string> stale_;  // runs to read again
    std::unordered_map<uint64_t, std::vector<Copy*>> bySize_;
};

}  // namespace zorvel::quarantine
