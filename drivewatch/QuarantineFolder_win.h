#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drivewatch/Cure.h"

namespace zorvel::drivewatch {

// The quarantine folder beside window.ini. Each recovery that keeps something gets a folder of its
// own, "<date> <time> <letter>", holding:
// - shortcuts.bin: the bytes of every shortcut of the run, one after another, exactly as they were;
// - payload-1.bin, payload-2.bin…: each file taken off the drive, byte for byte;
// - record.txt: one line for each, with the original path, where its bytes are, the shortcut
//   that named it and the time, so that a file can be put back by hand.
// No name in it runs anything on a double-click. A run with nothing to keep creates nothing.
class QuarantineFolder final : public QuarantineStore {
public:
    explicit QuarantineFolder(std::string folder);  // the quarantine folder's full path (UTF-8)
    ~QuarantineFolder() override;
    QuarantineFolder(const QuarantineFolder&) = delete;
    QuarantineFolder& operator=(const QuarantineFolder&) = delete;

    void BeginRun(char driveLetter) override;
    std::optional<std::string> ReadShortcut(const std::string& path) override;
    bool KeepShortcut(const std::string& path, std::string_view bytes) override;
    bool IsFile(const std::string& path) override;
    bool QuarantineFile(const std::string& path, const std::string& namedBy) override;
    void EndRun() override;

    // The largest shortcut and the largest file it takes: beyond these they stay on the drive.
    static constexpr uint64_t kMaxShortcutBytes = 64ull << 20;
    static constexpr uint64_t kMaxFileBytes = 256ull << 20;

private:
    bool OpenRun();
    bool AppendRecord(const std::string& line);
    bool WriteRecord();  // the lines not yet written
    void CloseRun();

    std::string folder_;
    char driveLetter_ = '\0';
    enum class RunState { NotOpened, Open, Failed };  // Failed: nothing more is tried in this run
    RunState runState_ = RunState::NotOpened;
    std::wstring runFolder_;
    void* bundle_ = nullptr;  // shortcuts.bin's HANDLE
    void* record_ = nullptr;  // record.txt's HANDLE
    uint64_t bundleSize_ = 0;
    int payloadFiles_ = 0;
    std::string pendingRecord_;
    static constexpr size_t kRecordBatchBytes = 64 * 1024;
};

}  // namespace zorvel::drivewatch
