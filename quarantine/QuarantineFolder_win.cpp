#include "quarantine/QuarantineFolder_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/FilePiece_win.h"
#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "core/Sha256_win.h"
#include "drive/DrivePath.h"
#include "drive/QuietDriveErrors_win.h"
#include "quarantine/RecordFormat.h"
#include "quarantine/RunFolder_win.h"
#include "quarantine/RunHashes.h"
#include "quarantine/VolumeId_win.h"

namespace zorvel::quarantine {
namespace {

using cure::DriveItem;
using cure::QuarantineOutcome;
using drive::QuietDriveErrors;

constexpr char kRecordHeader[] =
    "\xEF\xBB\xBF"
    "Карантин Зорвеля: что программа сняла с флешки или с компьютера. Байты хранятся без изменений.\r\n"
    "ярлык: байты ярлыка лежат в shortcuts.bin, начиная с байта \"смещение\", длиной \"длина\".\r\n"
    "файл: файл вируса лежит целиком в указанном payload-N.bin; за ним ярлык флешки, который его называл, или "
    "запись автозагрузки компьютера, которая его запускала; \"лежал на самом диске\": файл был открыт там, где "
    "указывает путь, а не через ссылку; \"том\" в конце строки файла компьютера: серийный номер тома, на котором он "
    "лежал.\r\n"
    "папка: папка флешки, в которой после карантина ничего не осталось; она удалена.\r\n"
    "автозапуск: параметр автозагрузки компьютера, который запускал вирус; он удалён, команда reg add в конце строки "
    "возвращает его. Из списка программ (параметры Load и Run ключа Windows) убрана только программа вируса: "
    "чтобы вернуть её, допишите её в параметр через пробел.\r\n"
    "задание: задание планировщика компьютера, которое запускало вирус; оно удалено, а его описание (XML, в котором "
    "знак процента и управляющие символы записаны как %XX) сохранено в строке целиком.\r\n"
    "перенос: запись флешки, которую вирус спрятал в папку без имени, перенесена в корень флешки под указанным "
    "именем; это не предмет карантина и номера не получает.\r\n"
    "том: флешка, с которой всё снято (серийный номер и метка); возврат и удаление: что стало с предметом "
    "под этим номером (предметы нумеруются по порядку строк).\r\n"
    "Чтобы вернуть, скопируйте эти байты под прежним именем (см. README).\r\n\r\n";

// "\\?\" before a drive path, so that every name on a drive can be reached as it is. Only
// "<letter>:\name\…" paths are taken, the form the payload rule gives: with the prefix nothing is
// normalised, so an empty, "." or ".." name would otherwise reach past what was meant.
std::wstring DrivePath(const std::string& path) {
    const char letter = path.empty() ? '\0' : path[0];
    const bool onDrive = path.size() > 3 && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                         path[1] == ':' && path[2] == '\\';
    if (!onDrive) return {};
    for (size_t start = 3; start <= path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view name(path.data() + start, end - start);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return {};
        start = end + 1;
    }
    return ExtendedPath(path);
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (Valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

constexpr DWORD kShortcutPiece = 64 * 1024;
constexpr size_t kFilePiece = 1 << 20;

HANDLE OpenToRead(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The local time in a run folder's name: "2026-12-17 23-21-19" (no colon in a file name).
std::string RunFolderTime() {
    SYSTEMTIME time;
    GetLocalTime(&time);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u-%02u-%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
                  time.wMinute, time.wSecond);
    return text;
}

// The file from its position on, into a new file at `copyPath`, flushed to the disk; false unless it
// held exactly `size` bytes, the size the run's limits were checked against.
bool WriteCopy(HANDLE source, const std::wstring& copyPath, uint64_t size) {
    Handle copy(CreateFileW(copyPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!copy.Valid()) return false;
    std::string piece(kFilePiece, '\0');
    uint64_t copied = 0;
    for (;;) {
        size_t got = 0;
        if (!ReadPiece(source, piece, got)) return false;
        if (got == 0) break;
        copied += got;
        if (copied > size || !WriteWhole(copy.Get(), std::string_view(piece.data(), got))) return false;
    }
    return copied == size && FlushFileBuffers(copy.Get());
}

// The copy as the disk gives it back, against the file read again from its start: the original
// leaves the drive only when every byte and the length agree.
bool SameBytes(HANDLE source, const std::wstring& copyPath) {
    Handle copy(OpenToRead(copyPath));
    const LARGE_INTEGER start{};
    if (!copy.Valid() || !SetFilePointerEx(source, start, nullptr, FILE_BEGIN)) return false;
    std::string original(kFilePiece, '\0');
    std::string kept(kFilePiece, '\0');
    for (;;) {
        size_t fromOriginal = 0;
        size_t fromCopy = 0;
        if (!ReadPiece(source, original, fromOriginal) || !ReadPiece(copy.Get(), kept, fromCopy)) return false;
        if (fromOriginal != fromCopy || std::memcmp(original.data(), kept.data(), fromOriginal) != 0) return false;
        if (fromOriginal < kFilePiece) return true;
    }
}

// What the quarantine's disk can take before its free space falls to the floor. A disk that cannot
// be asked sets no floor: a write to a full disk fails on its own.
uint64_t SpareBytes(const std::string& folder, const QuarantineLimits& limits) {
    ULARGE_INTEGER free{};
    ULARGE_INTEGER total{};
    std::wstring path = ExtendedPath(folder);
    bool known = GetDiskFreeSpaceExW(path.c_str(), &free, &total, nullptr);
    if (!known) {
        // The folder is made at the first keep of the first run; its parent is on the same disk.
        const size_t slash = path.find_last_of(L'\\');
        if (slash != std::wstring::npos) {
            path.resize(slash);
            if (path.ends_with(L':')) path += L'\\';
            known = GetDiskFreeSpaceExW(path.c_str(), &free, &total, nullptr);
        }
    }
    if (!known) return std::numeric_limits<uint64_t>::max();
    const uint64_t percent = std::min(limits.freeSpaceFloorPercent, 100u);
    const uint64_t ofTotal = total.QuadPart / 100 * percent + total.QuadPart % 100 * percent / 100;
    const uint64_t floor = std::min(limits.freeSpaceFloorBytes, ofTotal);
    return free.QuadPart > floor ? free.QuadPart - floor : 0;
}

// The long name of the last name of a drive's path, looked up by itself: GetLongPathNameW hands a
// "\\?\" path back unchanged under Wine, and without the prefix a name could be normalised into
// another.
std::optional<std::string> LongNameOf(const std::string& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search =
        FindFirstFileExW(ExtendedPath(path).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(search);
    return Narrow(found.cFileName);
}

}  // namespace

QuarantineFolder::QuarantineFolder(std::string folder, QuarantineLimits limits,
                                   drive::UntouchedEntries* untouched)
    : folder_(std::move(folder)),
      limits_(limits),
      untouched_(untouched),
      longSpelling_(LongNameOf),
      record_([this](std::string_view bytes) { return AppendToRecordFile(bytes); }, kRecordBatchBytes) {}

QuarantineFolder::~QuarantineFolder() { CloseRun(); }

void QuarantineFolder::BeginRun(char driveLetter) {
    longSpelling_.Forget();
    const bool continued = driveLetter != '\0' && continueLetter_ == driveLetter;
    continueLetter_ = '\0';
    spareBytes_.reset();
    if (continued && driveLetter_ == driveLetter && runState_ == RunState::Open) return;
    SetAside();
    driveLetter_ = driveLetter;
    roots_.Forget();
    keptBytes_ = 0;
    const auto earlier = setAside_.find(driveLetter);
    if (earlier == setAside_.end()) return;
    SetAsideRun run = std::move(earlier->second);
    setAside_.erase(earlier);
    // A recovery of the drive that is no round of the watch begins a run of its own, and so does one
    // whose run the user has emptied from the quarantine meanwhile.
    const DWORD attributes = GetFileAttributesW(run.folder.c_str());
    if (continued && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        Resume(std::move(run));
}

// Only a run whose record is whole: one with lines left unwritten is closed as it is.
void QuarantineFolder::SetAside() {
    if (runState_ == RunState::Open && driveLetter_ != '\0' && EndRun()) {
        setAside_[driveLetter_] = {runFolder_, runName_, payloadFiles_, items_, keptBytes_, bundleSize_,
                                   std::move(keptShortcuts_), std::move(keptFiles_)};
    }
    CloseRun();
}

// Its files are opened again at their ends by the next keep, as after any EndRun.
void QuarantineFolder::Resume(SetAsideRun run) {
    runFolder_ = std::move(run.folder);
    runName_ = std::move(run.name);
    payloadFiles_ = run.payloadFiles;
    items_ = run.items;
    keptBytes_ = run.keptBytes;
    bundleSize_ = run.bundleSize;
    keptShortcuts_ = std::move(run.keptShortcuts);
    keptFiles_ = std::move(run.keptFiles);
    runState_ = RunState::Open;
}

void QuarantineFolder::ContinueRunOf(char driveLetter) { continueLetter_ = driveLetter; }

// Whether this run kept the same bytes from the same path before, read back from shortcuts.bin;
// `head` holds the new shortcut whole.
bool QuarantineFolder::KeptAlready(const std::string& path, const std::string& head, uint64_t length) {
    const auto earlier = keptShortcuts_.find(drive::FoldName(path));
    if (earlier == keptShortcuts_.end() || earlier->second.length != length || head.size() != length) return false;
    Handle bundle(CreateFileW((runFolder_ + L"\\shortcuts.bin").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(earlier->second.place);
    if (!bundle.Valid() || !SetFilePointerEx(bundle.Get(), at, nullptr, FILE_BEGIN)) return false;
    std::string kept(head.size(), '\0');
    DWORD got = 0;
    if (!ReadFile(bundle.Get(), kept.data(), static_cast<DWORD>(kept.size()), &got, nullptr) || got != kept.size() ||
        kept != head) {
        return false;
    }
    lastRecorded_ = ItemRef{runName_, earlier->second.item};
    return true;
}

// The disk is asked once a run, when the run first needs it: under Wine every call is a trip to its
// server, and a run keeps thousands of shortcuts. What the run writes is counted down from there.
QuarantineFolder::Room QuarantineFolder::RoomFor(uint64_t bytes) {
    if (bytes > limits_.runBytes || keptBytes_ > limits_.runBytes - bytes) return Room::RunLimit;
    if (!spareBytes_) spareBytes_ = SpareBytes(folder_, limits_);
    return bytes > *spareBytes_ ? Room::DiskFloor : Room::Enough;
}

void QuarantineFolder::Spend(uint64_t bytes) {
    if (spareBytes_) *spareBytes_ -= std::min(bytes, *spareBytes_);
}

// The run's folder and its two shared files, made at the first keep of the run.
bool QuarantineFolder::OpenRun() {
    if (runState_ == RunState::Open) return ReopenFiles();
    if (runState_ != RunState::NotOpened) return false;
    runState_ = RunState::Failed;
    const std::wstring base = ExtendedPath(folder_);
    CreateDirectoryW(base.c_str(), nullptr);
    const std::wstring stem = base + L"\\" + Widen(RunFolderTime()) + L" " +
                              std::wstring(1, driveLetter_ ? static_cast<wchar_t>(driveLetter_) : L'_');
    runFolder_.clear();
    for (int attempt = 1; attempt <= 100 && runFolder_.empty(); ++attempt) {
        const std::wstring candidate = attempt == 1 ? stem : stem + L" (" + std::to_wstring(attempt) + L")";
        if (CreateDirectoryW(candidate.c_str(), nullptr))
            runFolder_ = candidate;
        else if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    if (runFolder_.empty()) return false;
    HANDLE bundle = CreateFileW((runFolder_ + L"\\shortcuts.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE record = CreateFileW((runFolder_ + L"\\record.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (bundle != INVALID_HANDLE_VALUE) bundle_ = bundle;
    if (record != INVALID_HANDLE_VALUE) recordFile_ = record;
    recordFileSize_ = 0;
    if (!bundle_ || !recordFile_ || !AppendToRecordFile(kRecordHeader)) {
        CloseRun();
        runState_ = RunState::Failed;
        return false;
    }
    Spend(sizeof kRecordHeader - 1);
    bundleSize_ = 0;
    payloadFiles_ = 0;
    items_ = 0;
    runName_ = Narrow(runFolder_.substr(runFolder_.find_last_of(L'\\') + 1));
    runState_ = RunState::Open;
    // The stick as it is now, so that a restore can tell it from another in the same letter. A
    // volume that cannot be asked is not written: its run can be restored only into a folder.
    if (driveLetter_) {
        if (const std::optional<Volume> volume = QueryVolume(driveLetter_)) AppendRecord(VolumeLine(driveLetter_, *volume));
    }
    return true;
}

// The run's two shared files are closed whenever the run has written what it kept, so that the
// quarantine's window can append to the record; a later keep of the same run opens them again at
// their ends as they are now. A run whose folder went meanwhile keeps nothing more.
bool QuarantineFolder::ReopenFiles() {
    if (bundle_ && recordFile_) return true;
    const auto openAtEnd = [](const std::wstring& path, uint64_t& size) -> void* {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER end{};
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        if (!GetFileSizeEx(file, &end) || !SetFilePointerEx(file, end, nullptr, FILE_BEGIN)) {
            CloseHandle(file);
            return nullptr;
        }
        size = static_cast<uint64_t>(end.QuadPart);
        return file;
    };
    if (!bundle_) bundle_ = openAtEnd(runFolder_ + L"\\shortcuts.bin", bundleSize_);
    if (!recordFile_) recordFile_ = openAtEnd(runFolder_ + L"\\record.txt", recordFileSize_);
    if (bundle_ && recordFile_) return true;
    CloseFiles();
    runState_ = RunState::Failed;
    return false;
}

void QuarantineFolder::CloseFiles() {
    if (bundle_) CloseHandle(bundle_);
    if (recordFile_) CloseHandle(recordFile_);
    bundle_ = recordFile_ = nullptr;
}

// Whole or not at all: a write that fails part way is cut off again, so that the lines can go
// with the next write without a broken line before them.
bool QuarantineFolder::AppendToRecordFile(std::string_view bytes) {
    if (!recordFile_ && !(runState_ == RunState::Open && ReopenFiles())) return false;
    if (WriteWhole(recordFile_, bytes)) {
        recordFileSize_ += bytes.size();
        return true;
    }
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(recordFileSize_);
    SetFilePointerEx(recordFile_, end, nullptr, FILE_BEGIN);
    SetEndOfFile(recordFile_);
    return false;
}

// The lines of the shortcuts go a batch at a time; the bytes they describe are written at once.
bool QuarantineFolder::AppendRecord(const std::string& line, bool writeNow) {
    const std::string stamped = RecordTime() + "\t" + line + "\r\n";
    Spend(stamped.size());
    return writeNow ? record_.AddAndWrite(stamped) : record_.Add(stamped);
}

// An item's line: the items are numbered in the order of their lines, and the latest is the one a
// Device log line about this keep names.
bool QuarantineFolder::AppendItem(const std::string& line, bool writeNow) {
    if (!AppendRecord(line, writeNow)) return false;
    lastRecorded_ = quarantine::ItemRef{runName_, ++items_};
    return true;
}

// Read and kept a piece at a time, so that memory does not grow with the file. A shortcut is a few
// kilobytes and a root holds thousands: its first read comes back short, at its end, so it costs one
// read and one write, and no size query.
std::optional<std::string> QuarantineFolder::KeepShortcut(const std::string& path, size_t headBytes) {
    const std::wstring source = DrivePath(path);
    if (source.empty() || runState_ == RunState::Failed) return std::nullopt;
    QuietDriveErrors quiet;
    Handle file(OpenToRead(source));
    if (!file.Valid()) return std::nullopt;
    return KeepShortcutFrom(file.Get(), path, headBytes);
}

// Under Wine a deletion by path is an open and a close of its own, and a root holds thousands of
// shortcuts: the one open that reads the bytes also deletes the file once they are kept. That open
// is the checked one: a shortcut that is a link to a document of the PC is neither kept nor deleted.
std::optional<cure::TakenShortcut> QuarantineFolder::TakeShortcut(const std::string& path, size_t headBytes) {
    const std::wstring source = DrivePath(path);
    if (source.empty() || runState_ == RunState::Failed) return std::nullopt;
    QuietDriveErrors quiet;
    drive::DriveOpen opened = OpenChecked(path, source, GENERIC_READ | DELETE, FILE_FLAG_SEQUENTIAL_SCAN);
    // A file that may be read but not deleted is still kept; its deletion by path then fails as it would have.
    const bool canDelete = opened.file.Valid();
    if (!canDelete && !opened.refused) opened = OpenChecked(path, source, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    if (opened.refused) return cure::TakenShortcut{{}, false, true};
    if (!opened.file.Valid()) return std::nullopt;
    std::optional<std::string> head = KeepShortcutFrom(opened.file.Get(), path, headBytes);
    if (!head) return std::nullopt;
    const bool deleted = canDelete && opened.file.Delete();
    return cure::TakenShortcut{std::move(*head), deleted};
}

drive::DriveOpen QuarantineFolder::OpenChecked(const std::string& path, const std::wstring& widePath,
                                                    DWORD access, DWORD flags) {
    const drive::DriveRootFacts* root = roots_.For(widePath);
    if (!root) return {};
    drive::DriveOpen opened = drive::OpenOnDrive(widePath, *root, access, flags);
    if (opened.refused && untouched_) untouched_->Leave(*opened.refused, path);
    return opened;
}

std::optional<std::string> QuarantineFolder::KeepShortcutFrom(void* source, const std::string& path,
                                                              size_t headBytes) {
    const HANDLE file = source;
    const uint64_t offset = bundleSize_;
    // One buffer for every shortcut of the run: a root holds thousands.
    std::string& piece = shortcutPiece_;
    piece.resize(kShortcutPiece);
    std::string head;
    uint64_t kept = 0;
    bool whole = false;
    bool written = false;  // something of it may be in shortcuts.bin
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, piece.data(), kShortcutPiece, &got, nullptr)) break;
        if (got > 0) {
            if (kept + got > kMaxShortcutBytes || RoomFor(kept + got) != Room::Enough || !OpenRun()) break;
            written = true;
            if (!WriteWhole(bundle_, std::string_view(piece.data(), got))) break;
            kept += got;
            head.append(piece.data(), std::min<size_t>(got, headBytes - head.size()));
        }
        if (got < kShortcutPiece) {
            whole = true;
            break;
        }
    }
    // The PC's virus masks a watched drive again and again with the same shortcut: kept once a run.
    const bool keptAlready = whole && runState_ == RunState::Open && KeptAlready(path, head, kept);
    if (whole && !keptAlready && OpenRun()) {
        const std::string where =
            "shortcuts.bin\tсмещение " + std::to_string(offset) + "\tдлина " + std::to_string(kept);
        if (AppendItem("ярлык\t" + RecordField(path) + "\t" + where)) {
            keptShortcuts_[drive::FoldName(path)] = {offset, kept, items_};
            bundleSize_ += kept;
            keptBytes_ += kept;
            Spend(kept);
            return head;
        }
    }
    if (written) {
        // Cut off, so that the next shortcut starts where the record says.
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(offset);
        SetFilePointerEx(bundle_, end, nullptr, FILE_BEGIN);
        SetEndOfFile(bundle_);
    }
    if (keptAlready) return head;
    return std::nullopt;
}

std::optional<DriveItem> QuarantineFolder::Look(const std::string& path) {
    const std::wstring wide = DrivePath(path);
    if (wide.empty()) return std::nullopt;
    QuietDriveErrors quiet;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // A name that holds '~' may be a short 8.3 name, which the payload rule could not match
    // against the root's long names.
    return DriveItem{data.dwFileAttributes, path.find('~') == std::string::npos ? path : longSpelling_.Spell(path),
                     (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow};
}

// Copied and checked a piece at a time: memory stays the same whatever the file's size. The one
// checked open reads it, compares the copy with it and deletes it: no path reaches the file
// system again between the check and the deletion.
QuarantineOutcome QuarantineFolder::QuarantineFile(const std::string& path, const std::string& namedBy) {
    const std::wstring source = DrivePath(path);
    if (source.empty()) return QuarantineOutcome::NotStored;
    QuietDriveErrors quiet;
    drive::DriveOpen opened =
        OpenChecked(path, source, GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES, FILE_FLAG_SEQUENTIAL_SCAN);
    // A file that may be read but not deleted is still kept; the record then says it stayed.
    if (!opened.file.Valid() && !opened.refused)
        opened = OpenChecked(path, source, GENERIC_READ, FILE_FLAG_SEQUENTIAL_SCAN);
    if (opened.refused) return QuarantineOutcome::Untouched;
    drive::DriveFile& file = opened.file;
    uint64_t size = 0;
    LARGE_INTEGER length{};
    if (!file.Valid() || !GetFileSizeEx(file.Get(), &length)) return QuarantineOutcome::NotStored;
    size = static_cast<uint64_t>(length.QuadPart);
    if (size > kMaxFileBytes) return QuarantineOutcome::NotStored;
    switch (RoomFor(size)) {
        case Room::RunLimit:
            return QuarantineOutcome::RunLimitReached;
        case Room::DiskFloor:
            return QuarantineOutcome::DiskSpaceFloor;
        case Room::Enough:
            break;
    }
    if (!OpenRun()) return QuarantineOutcome::NotStored;
    // The PC's virus puts the same file back on a watched drive at every round: kept once a run.
    const auto earlier = keptFiles_.find(drive::FoldName(path));
    const bool keptAlready =
        earlier != keptFiles_.end() && earlier->second.length == size &&
        SameBytes(file.Get(), runFolder_ + L"\\payload-" + std::to_wstring(earlier->second.place) + L".bin");
    if (keptAlready) {
        lastRecorded_ = ItemRef{runName_, earlier->second.item};
    } else {
        const std::wstring copy = runFolder_ + L"\\payload-" + std::to_wstring(payloadFiles_ + 1) + L".bin";
        if (!WriteCopy(file.Get(), copy, size) || !SameBytes(file.Get(), copy)) {
            DeleteFileW(copy.c_str());
            return QuarantineOutcome::NotStored;
        }
        ++payloadFiles_;
        // Recorded before the original goes: nothing leaves the drive that the record does not name.
        // A PC's run (no drive letter) names the start-up entry that started the file. The last field
        // tells the source search that these bytes are the file's own, not what a link led to.
        const char* const namedHow = driveLetter_ ? "ярлык " : "запускался из ";
        std::string line = "файл\t" + RecordField(path) + "\tpayload-" + std::to_string(payloadFiles_) + ".bin\t" +
                           namedHow + RecordField(namedBy) + "\tдлина " + std::to_string(size) + "\t" +
                           std::string(kTakenFromItsPlace);
        // The PC's file may have lain on a stick (a Run value that started the worm from it): it goes
        // back only onto the volume it was read from, the one its open was checked against.
        if (!driveLetter_) {
            if (const drive::DriveRootFacts* root = roots_.For(source))
                line += "\t" + FromVolumeField(root->volumeSerial);
        }
        if (!AppendItem(line, true)) {
            DeleteFileW((runFolder_ + L"\\payload-" + std::to_wstring(payloadFiles_) + L".bin").c_str());
            --payloadFiles_;
            return QuarantineOutcome::NotStored;
        }
        keptFiles_[drive::FoldName(path)] = {static_cast<uint64_t>(payloadFiles_), size, items_};
        KeepHashOf(copy, "payload-" + std::to_string(payloadFiles_) + ".bin");
        keptBytes_ += size;
        Spend(size);
    }
    // A read-only file cannot be deleted: its attributes go first and come back when it stays.
    const uint32_t attributes = file.Attributes();
    const bool reset = (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 &&
                       file.SetAttributes(FILE_ATTRIBUTE_NORMAL);
    if (!file.Delete()) {
        if (reset) file.SetAttributes(attributes & ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        AppendRecord("файл\t" + RecordField(path) + "\tостался на диске: диск не дал его удалить");
        return QuarantineOutcome::NotStored;
    }
    return QuarantineOutcome::Moved;
}

// A folder that still holds anything refuses its deletion: that is what keeps the user's files
// safe. A read-only folder cannot be removed, so its attributes go first and come back when it
// stays. The folder is opened on itself and checked, so a link is never removed in its place.
bool QuarantineFolder::RemoveEmptyFolder(const std::string& path) {
    const std::wstring wide = DrivePath(path);
    if (wide.empty()) return false;
    QuietDriveErrors quiet;
    drive::DriveOpen opened =
        OpenChecked(path, wide, DELETE | FILE_WRITE_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
    drive::DriveFile& folder = opened.file;
    if (!folder.Valid() || (folder.Attributes() & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
    const uint32_t attributes = folder.Attributes();
    const bool reset = (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 &&
                       folder.SetAttributes(FILE_ATTRIBUTE_NORMAL);
    if (!folder.Delete()) {
        if (reset) folder.SetAttributes(attributes & ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        return false;
    }
    folder.Close();
    if (runState_ == RunState::Open)
        AppendItem("папка\t" + RecordField(path) + "\tудалена: после карантина в ней ничего не осталось");
    return true;
}

// A move is no item: nothing of it is kept, and an older reader, which knows no such line, numbers
// the items after it as this one does. Its line is written at once: the move stands only once its
// line is on the disk.
bool QuarantineFolder::RecordMove(const std::string& from, const std::string& to) {
    if (!OpenRun()) return false;
    return AppendRecord(MoveLine(from, to), true);
}

// The kept copy's size and hash beside it, so that no start needs to hash it again; a hash that
// cannot be written is made at the next start instead.
void QuarantineFolder::KeepHashOf(const std::wstring& copy, const std::string& payload) {
    const HANDLE file = CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::optional<FileDigest> digest = Sha256OfOpenFile(file);
    CloseHandle(file);
    if (digest) AppendRunHashes(runFolder_, RunHashLine(payload, *digest));
}

bool QuarantineFolder::RecordStartupValue(const std::string& hive, const std::string& key, const std::string& name,
                                          uint32_t type, const std::string& data) {
    if (!OpenRun()) return false;
    const std::string typeName = type == REG_EXPAND_SZ ? "REG_EXPAND_SZ" : "REG_SZ";
    // reg add takes a quote inside its data as \"
    const auto quoted = [](const std::string& text) {
        std::string escaped;
        for (const char c : RecordField(text)) escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
        return "\"" + escaped + "\"";
    };
    const std::string place = hive + "\\" + key;
    return AppendItem("автозапуск\t" + place + "\t" + RecordField(name) + "\t" + typeName + "\t" + RecordField(data) +
                        "\tудалён; вернуть: reg add " + quoted(place) + " /v " + quoted(name) + " /t " + typeName +
                            " /d " + quoted(data) + " /f",
                        true);
}

bool QuarantineFolder::RecordStartupValuePart(const std::string& hive, const std::string& key, const std::string& name,
                                              uint32_t type, const std::string& part) {
    if (!OpenRun()) return false;
    const std::string typeName = type == REG_EXPAND_SZ ? "REG_EXPAND_SZ" : "REG_SZ";
    return AppendItem("автозапуск\t" + hive + "\\" + key + "\t" + RecordField(name) + "\t" + typeName + "\t" +
                          RecordField(part) + "\t" + std::string(kListPartRemoved),
                      true);
}

bool QuarantineFolder::RecordScheduledTask(const std::string& path, const std::string& xml) {
    if (xml.empty() || TaskXmlField(xml).size() > kMaxTaskXmlFieldBytes || !OpenRun()) return false;
    return AppendItem(TaskLine(path, xml), true);
}

bool QuarantineFolder::EndRun() {
    const bool written = record_.Write();
    if (bundle_) FlushFileBuffers(bundle_);
    if (recordFile_) FlushFileBuffers(recordFile_);
    // Lines left unwritten keep the record open for the next write to try again.
    if (written) CloseFiles();
    return written;
}

void QuarantineFolder::CloseRun() {
    EndRun();
    record_.Clear();
    CloseFiles();
    keptShortcuts_.clear();
    keptFiles_.clear();
    runFolder_.clear();
    runState_ = RunState::NotOpened;
}

}  // namespace zorvel::quarantine
