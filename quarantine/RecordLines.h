#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zorvel::quarantine {

// The quarantine record's lines on their way to its file, a batch at a time: one write per
// shortcut would double the calls a large root costs. A line whose write fails is taken back, so
// that its caller leaves the item on the drive; the lines before it describe items already gone,
// so they are kept and go with the next write that succeeds.
class RecordLines {
public:
    // `write` appends the bytes whole, or gives false having left the file as it was.
    RecordLines(std::function<bool(std::string_view)> write, size_t batchBytes);

    // Queues the line, and writes the queue once it holds a batch. False when that write failed:
    // the line is then taken back.
    bool Add(const std::string& line);
    // Queues the line and writes it at once, with every line before it; false, and the line taken
    // back, when the write failed.
    bool AddAndWrite(const std::string& line);
    // Writes the queue; false when lines are left unwritten.
    bool Write();
    // Forgets the queue: the file it was for is closed.
    void Clear() { queued_.clear(); }

private:
    bool AddThenWriteIf(const std::string& line, bool writeNow);

    std::function<bool(std::string_view)> write_;
    size_t batchBytes_;
    std::string queued_;
};

}  // namespace zorvel::quarantine
