#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "cure/Cure.h"
#include "drive/DriveFile_win.h"
#include "drive/UntouchedEntries.h"
#include "quarantine/LongSpelling.h"
#include "quarantine/QuarantineService.h"
#include "quarantine/RecordLines.h"

namespace zorvel::quarantine {

// How much one run may keep, and how much free space it must leave on the quarantine's disk.
struct QuarantineLimits {
    uint64_t runBytes = 512ull << 20;           // shortcuts and files of one run together
    uint64_t freeSpaceFloorBytes = 1ull << 30;  // the floor is the smaller of these two
    unsigned freeSpaceFloorPercent = 10;        // of the disk's total size
};

// The quarantine folder beside window.ini. Each recovery that keeps something gets a folder of its
// own, "<date> <time> <letter>", holding:
// - shortcuts.bin: the bytes of every shortcut of the run, one after another, exactly as they were;
// - payload-1.bin, payload-2.bin…: each file taken off the drive, byte for byte;
// - record.txt: the stick's serial number and label, then one line for each item, with the original
//   path, where its bytes are, the shortcut that named it and the time, so that a file can be put
//   back by hand; a line for each folder of the drive that the cure left empty and removed, and
//   one for each entry it moved out of the virus's hiding folder.
//   Restores and deletions add lines of their own (see RecordReader.cpp for the whole format).
// No name in it runs anything on a double-click. A run with nothing to keep creates nothing.
// A drive's file is read and deleted only through a handle checked to be on that drive (see
// DriveFile_win.h); one that is not is left as it is and told to `untouched`.
class QuarantineFolder final : public cure::QuarantineStore {
public:
    // `folder`: the quarantine folder's full path (UTF-8).
    explicit QuarantineFolder(std::string folder, QuarantineLimits limits = {},
                              drive::UntouchedEntries* untouched = nullptr);
    ~QuarantineFolder() override;
    QuarantineFolder(const QuarantineFolder&) = delete;
    QuarantineFolder& operator=(const QuarantineFolder&) = delete;

    void BeginRun(char driveLetter) override;
    // The PC's virus masked a watched drive again: the next run of that drive adds to the run of its
    // latest recovery, also when another drive's run came between, and a shortcut or file it takes
    // from the same place with the same bytes as before is taken off the drive without being kept a
    // second time.
    void ContinueRunOf(char driveLetter);
    std::optional<cure::TakenShortcut> TakeShortcut(const std::string& path, size_t headBytes) override;
    // TakeShortcut's keeping alone: the file stays where it is (the PC's Startup copies are
    // deleted by their own code once the record is written).
    std::optional<std::string> KeepShortcut(const std::string& path, size_t headBytes);
    std::optional<cure::DriveItem> Look(const std::string& path) override;
    cure::QuarantineOutcome QuarantineFile(const std::string& path, const std::string& namedBy) override;
    bool RemoveEmptyFolder(const std::string& path) override;
    bool RecordMove(const std::string& from, const std::string& to) override;
    bool EndRun() override;

    // Records a start-up value of the PC's registry ("HKCU", "Software\…\Run", its name, REG_SZ 1 or
    // REG_EXPAND_SZ 2, its data) before it is deleted, with the command that puts it back; false
    // when the record could not be written, and then the value must stay.
    bool RecordStartupValue(const std::string& hive, const std::string& key, const std::string& name, uint32_t type,
                            const std::string& data);
    // Records one program of a value that lists programs (Load or Run of the Windows key) before it
    // is taken out of the list; the rest of the list stays where it is and is not recorded.
    bool RecordStartupValuePart(const std::string& hive, const std::string& key, const std::string& name, uint32_t type,
                                const std::string& part);

    // Records a scheduled task ("\Folder\Name") with its definition (UTF-8 XML) before it is
    // deleted; false when the record could not be written, and then the task must stay.
    bool RecordScheduledTask(const std::string& path, const std::string& xml);

    // The item that the latest keep recorded (a shortcut, a file, a folder or a value), so that a
    // Device log line can lead to it; nothing before the first keep.
    std::optional<ItemRef> LastRecorded() const { return lastRecorded_; }

    // The folder's name of the run open now, which the latest BeginRun keeps into; nothing while
    // that run holds nothing.
    std::optional<std::string> RunName() const {
        return runState_ == RunState::Open ? std::optional<std::string>(runName_) : std::nullopt;
    }

    // The largest shortcut and the largest file it takes: beyond these they stay on the drive.
    static constexpr uint64_t kMaxShortcutBytes = 64ull << 20;
    static constexpr uint64_t kMaxFileBytes = 256ull << 20;

private:
    enum class Room { Enough, RunLimit, DiskFloor };
    std::optional<std::string> KeepShortcutFrom(void* file, const std::string& path, size_t headBytes);
    // The entry opened checked; one found elsewhere is told, and given back as `refused`.
    drive::DriveOpen OpenChecked(const std::string& path, const std::wstring& widePath, DWORD access,
                                      DWORD flags);
    Room RoomFor(uint64_t bytes);  // whether this run may keep `bytes` more
    void Spend(uint64_t bytes);    // written to the quarantine's disk
    bool OpenRun();
    bool ReopenFiles();
    void CloseFiles();
    bool AppendToRecordFile(std::string_view bytes);
    // A line of the record, with the time before it; `writeNow` for the lines of the files taken
    // and the PC's values, which must be on the disk before the item goes.
    bool AppendRecord(const std::string& line, bool writeNow = false);
    bool AppendItem(const std::string& line, bool writeNow = false);
    void CloseRun();
    bool KeptAlready(const std::string& path, const std::string& head, uint64_t length);
    void KeepHashOf(const std::wstring& copy, const std::string& payload);

    std::string folder_;
    QuarantineLimits limits_;
    drive::UntouchedEntries* untouched_;
    // Short names seen in this run's paths, spelt long.
    LongSpelling longSpelling_;
    drive::DriveRoots roots_;  // the root of the drive being taken from, asked once a run
    char driveLetter_ = '\0';
    enum class RunState { NotOpened, Open, Failed };  // Failed: nothing more is tried in this run
    RunState runState_ = RunState::NotOpened;
    std::wstring runFolder_;
    void* bundle_ = nullptr;  // shortcuts.bin's HANDLE
    void* recordFile_ = nullptr;  // record.txt's HANDLE
    uint64_t recordFileSize_ = 0;
    uint64_t bundleSize_ = 0;
    int payloadFiles_ = 0;
    static constexpr size_t kRecordBatchBytes = 64 * 1024;
    RecordLines record_;
    std::string shortcutPiece_;
    std::string runName_;
    int items_ = 0;  // item lines of this run's record, so far
    std::optional<ItemRef> lastRecorded_;
    char continueLetter_ = '\0';
    // What this run kept by folded path: a shortcut's offset in shortcuts.bin, a file's payload number.
    struct Kept {
        uint64_t place = 0;
        uint64_t length = 0;
        int item = 0;  // its item in the record
    };
    std::unordered_map<std::string, Kept> keptShortcuts_;
    std::unordered_map<std::string, Kept> keptFiles_;
    uint64_t keptBytes_ = 0;  // shortcuts and files kept in this run
    // A drive's latest run, whole on the disk, that a run of another drive closed: the PC's virus
    // masking that drive again adds to it still. By drive letter.
    struct SetAsideRun {
        std::wstring folder;
        std::string name;
        int payloadFiles = 0;
        int items = 0;
        uint64_t keptBytes = 0;
        uint64_t bundleSize = 0;
        std::unordered_map<std::string, Kept> keptShortcuts;
        std::unordered_map<std::string, Kept> keptFiles;
    };
    std::map<char, SetAsideRun> setAside_;
    void SetAside();
    void Resume(SetAsideRun run);
    // What the disk may still take before its floor: asked once a run, then counted down.
    std::optional<uint64_t> spareBytes_;
};

}  // namespace zorvel::quarantine
