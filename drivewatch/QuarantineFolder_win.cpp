#include "drivewatch/QuarantineFolder_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "drivewatch/QuietDriveErrors_win.h"

namespace zorvel::drivewatch {
namespace {

constexpr char kRecordHeader[] =
    "\xEF\xBB\xBF"
    "Карантин Зорвеля: что программа сняла с флешки. Байты хранятся без изменений.\r\n"
    "ярлык: байты ярлыка лежат в shortcuts.bin, начиная с байта \"смещение\", длиной \"длина\".\r\n"
    "файл: файл вируса лежит целиком в указанном payload-N.bin.\r\n"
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

// The whole file, or nullopt when it cannot be read or is larger than `limit`.
std::optional<std::string> ReadWhole(const std::wstring& path, uint64_t limit) {
    if (path.empty()) return std::nullopt;
    QuietDriveErrors quiet;
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) return std::nullopt;
    // A disk file's read comes back short only at its end, so a shortcut (a few kilobytes) takes
    // one read: under Wine every call is a trip to its server, and a root holds thousands.
    constexpr size_t kChunk = 64 * 1024;
    std::string bytes;
    for (;;) {
        const size_t done = bytes.size();
        if (done > limit) return std::nullopt;
        bytes.resize(done + kChunk);
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(kChunk), &got, nullptr))
            return std::nullopt;
        bytes.resize(done + got);
        if (got < kChunk) break;
    }
    if (bytes.size() > limit) return std::nullopt;
    return bytes;
}

// A name from a drive, as a field of the record: a control character (which a drive formatted
// elsewhere may hold) would start a line or a field of its own.
std::string RecordField(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return text;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

std::string Now(const char* format) {
    SYSTEMTIME time;
    GetLocalTime(&time);
    char text[64];
    std::snprintf(text, sizeof text, format, time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                  time.wSecond);
    return text;
}

}  // namespace

QuarantineFolder::QuarantineFolder(std::string folder) : folder_(std::move(folder)) {}

QuarantineFolder::~QuarantineFolder() { CloseRun(); }

void QuarantineFolder::BeginRun(char driveLetter) {
    CloseRun();
    driveLetter_ = driveLetter;
}

std::optional<std::string> QuarantineFolder::ReadShortcut(const std::string& path) {
    return ReadWhole(DrivePath(path), kMaxShortcutBytes);
}

bool QuarantineFolder::IsFile(const std::string& path) {
    const std::wstring wide = DrivePath(path);
    if (wide.empty()) return false;
    QuietDriveErrors quiet;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The run's folder and its two shared files, made at the first keep of the run.
bool QuarantineFolder::OpenRun() {
    if (runState_ != RunState::NotOpened) return runState_ == RunState::Open;
    runState_ = RunState::Failed;
    const std::wstring base = ExtendedPath(folder_);
    CreateDirectoryW(base.c_str(), nullptr);
    const std::wstring stem = base + L"\\" + Widen(Now("%04u-%02u-%02u %02u-%02u-%02u")) + L" " +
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
    if (record != INVALID_HANDLE_VALUE) record_ = record;
    if (!bundle_ || !record_ || !WriteAll(record_, kRecordHeader)) {
        CloseRun();
        runState_ = RunState::Failed;
        return false;
    }
    bundleSize_ = 0;
    payloadFiles_ = 0;
    runState_ = RunState::Open;
    return true;
}

// The record's lines are written in batches: one write per shortcut would double the calls a
// large root costs. The bytes they describe are written at once.
bool QuarantineFolder::AppendRecord(const std::string& line) {
    pendingRecord_ += Now("%04u-%02u-%02u %02u:%02u:%02u") + "\t" + line + "\r\n";
    return pendingRecord_.size() < kRecordBatchBytes || WriteRecord();
}

bool QuarantineFolder::WriteRecord() {
    const bool written = !record_ || WriteAll(record_, pendingRecord_);
    pendingRecord_.clear();
    return written;
}

bool QuarantineFolder::KeepShortcut(const std::string& path, std::string_view bytes) {
    if (!OpenRun()) return false;
    const uint64_t offset = bundleSize_;
    const std::string where = "shortcuts.bin\tсмещение " + std::to_string(offset) + "\tдлина " +
                              std::to_string(bytes.size());
    if (!WriteAll(bundle_, bytes) || !AppendRecord("ярлык\t" + RecordField(path) + "\t" + where)) {
        // A half-written entry is cut off, so the next one starts where the record says.
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(offset);
        SetFilePointerEx(bundle_, end, nullptr, FILE_BEGIN);
        SetEndOfFile(bundle_);
        return false;
    }
    bundleSize_ += bytes.size();
    return true;
}

bool QuarantineFolder::QuarantineFile(const std::string& path, const std::string& namedBy) {
    const std::wstring source = DrivePath(path);
    const std::optional<std::string> bytes = ReadWhole(source, kMaxFileBytes);
    if (!bytes || !OpenRun()) return false;
    const std::wstring copy = runFolder_ + L"\\payload-" + std::to_wstring(payloadFiles_ + 1) + L".bin";
    bool stored = false;
    {
        Handle file(CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        stored = file.Valid() && WriteAll(file.Get(), *bytes) && FlushFileBuffers(file.Get());
    }
    // The copy is read back before the original goes.
    stored = stored && ReadWhole(copy, kMaxFileBytes) == bytes;
    if (!stored) {
        DeleteFileW(copy.c_str());
        return false;
    }
    ++payloadFiles_;
    // Recorded before the original goes: nothing leaves the drive that the record does not name.
    if (!AppendRecord("файл\t" + RecordField(path) + "\tpayload-" + std::to_string(payloadFiles_) + ".bin\tярлык " +
                      RecordField(namedBy)) ||
        !WriteRecord()) {
        DeleteFileW(copy.c_str());
        --payloadFiles_;
        return false;
    }
    QuietDriveErrors quiet;
    const DWORD attributes = GetFileAttributesW(source.c_str());
    SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(source.c_str())) {
        if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(source.c_str(), attributes);
        AppendRecord("файл\t" + RecordField(path) + "\tостался на диске: диск не дал его удалить");
        return false;
    }
    return true;
}

void QuarantineFolder::EndRun() {
    WriteRecord();
    if (bundle_) FlushFileBuffers(bundle_);
    if (record_) FlushFileBuffers(record_);
}

void QuarantineFolder::CloseRun() {
    EndRun();
    if (bundle_) CloseHandle(bundle_);
    if (record_) CloseHandle(record_);
    bundle_ = record_ = nullptr;
    runFolder_.clear();
    runState_ = RunState::NotOpened;
}

}  // namespace zorvel::drivewatch
