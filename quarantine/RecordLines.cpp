#include "quarantine/RecordLines.h"

#include <utility>

namespace zorvel::quarantine {

RecordLines::RecordLines(std::function<bool(std::string_view)> write, size_t batchBytes)
    : write_(std::move(write)), batchBytes_(batchBytes) {}

bool RecordLines::Add(const std::string& line) { return AddThenWriteIf(line, false); }

bool RecordLines::AddAndWrite(const std::string& line) { return AddThenWriteIf(line, true); }

bool RecordLines::AddThenWriteIf(const std::string& line, bool writeNow) {
    const size_t before = queued_.size();
    queued_ += line;
    if (!writeNow && queued_.size() < batchBytes_) return true;
    if (Write()) return true;
    queued_.resize(before);
    return false;
}

bool RecordLines::Write() {
    if (queued_.empty()) return true;
    if (!write_(queued_)) return false;
    queued_.clear();
    return true;
}

}  // namespace zorvel::quarantine
