#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Its SHA-256 as its run keeps it beside the payloads; nullopt: hashed when first needed.
    std::optional<std::string> sha256{};
};

// A virus copy of the quarantine, and the run it lies in.
struct KnownCopy {
    std::string run;
    std::string payload;
    uint64_t size = 0;
};

// The files of a run that still hold the virus's bytes: taken off a drive or the PC through a handle
// checked to be the file's own (not what a link led to), with their payload there at the recorded
// length, neither deleted nor ever put back by the user (a file the user restored is theirs).
std::vector<VirusCopy> VirusCopiesOf(const RunRecord& record, const RunFiles& files);

// The Device log line when the oldest runs are left out of the known bytes.
std::string KnownBytesLeftOutLine(size_t runs);

// The quarantine folder as the known bytes are read from it.
class QuarantinedRuns {
public:
    virtual ~QuarantinedRuns() = default;
    // The run folders' names (folders that are no link); nullopt when the quarantine cannot be listed.
    virtual std::optional<std::vector<std::string>> Runs() = 0;
    // The run's virus copies (VirusCopiesOf its record and folder), with their hashes where the run
    // keeps them.
    virtual std::vector<VirusCopy> CopiesIn(const std::string& run) = 0;
    // The bytes of a copy; nullopt when it cannot be read.
    virtual std::optional<drive::FileBytes> Read(const std::string& run, const std::string& payload) = 0;
};

// The virus's bytes as the quarantine holds them, the one list that the stick's cure and the PC's
// source search both read, kept in memory once read: each run's copies, sizes and kept hashes are
// read once, and a copy whose run keeps no hash is hashed once, only when a drive's file has its
// size. A run folder that appears or goes is seen by Refresh's one listing of the quarantine; a run
// whose record changed (a file kept into it, put back or deleted) is told by RunChanged and read
// again. Past the bounds below the oldest runs are left out, never the newest, and `leftOut` is
// told how many each time that number grows.
class QuarantineVirusBytes final : public cure::KnownVirusBytes {
public:
    // At most this many runs and copies are kept in memory.
    static constexpr size_t kMaxRuns = 10'000;
    static constexpr size_t kMaxCopies = 200'000;

    explicit QuarantineVirusBytes(QuarantinedRuns& runs, std::function<void(size_t runs)> leftOut = {})
        : runs_(runs), leftOut_(std::move(leftOut)) {}

    void Refresh() override;
    bool HasSize(uint64_t size) override;
    // A stick's file of a copy's size and hash; the copy's bytes are read once to check that its
    // kept hash is still theirs before it counts.
    bool Has(const drive::FileBytes& bytes) override;

    // The run's record changed: it is read again at the next Refresh.
    void RunChanged(const std::string& run);

    // Every copy known since the latest Refresh, newest run first: a copy to keep, since a
    // question may open a message loop in which another recovery refreshes the list.
    std::vector<KnownCopy> Copies() const;
    size_t LeftOutRuns() const { return leftOutRuns_; }

private:
    struct Copy {
        std::string run;
        std::string payload;
        uint64_t size = 0;
        std::optional<std::optional<std::string>> sha256;  // outer: hashed yet; inner: could be read
        bool checked = false;  // the hash was made of the bytes now, not only read from the run
    };
    void Reindex();

    QuarantinedRuns& runs_;
    std::function<void(size_t)> leftOut_;
    std::map<std::string, std::vector<Copy>, std::greater<>> byRun_;  // newest first: run names begin with their time
    std::set<std::string> stale_;  // runs to read again
    std::unordered_map<uint64_t, std::vector<Copy*>> bySize_;
    size_t leftOutRuns_ = 0;
    size_t toldLeftOut_ = 0;
};

}  // namespace zorvel::quarantine
