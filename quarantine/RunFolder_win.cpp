#include "quarantine/RunFolder_win.h"

#include <algorithm>
#include <cstdio>

#include "core/FilePiece_win.h"
#include "core/Texts.h"
#include "core/Utf16.h"
#include "quarantine/RecordFormat.h"
#include "quarantine/RunHashes.h"

namespace zorvel::quarantine {
namespace {

bool IsRealFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// At most `limit` bytes of the file; `longer` when it holds more.
std::optional<std::string> ReadAtMost(const std::wstring& path, size_t limit, bool& longer) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    LARGE_INTEGER size{};
    std::optional<std::string> text;
    if (GetFileSizeEx(file, &size)) {
        longer = static_cast<uint64_t>(size.QuadPart) > limit;
        std::string bytes(std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), limit), '\0');
        size_t got = 0;
        if (ReadPiece(file, bytes, got)) {
            bytes.resize(got);
            text = std::move(bytes);
        }
    }
    CloseHandle(file);
    return text;
}

}  // namespace

LoadedRun LoadRun(const std::wstring& quarantine, const std::string& name, const RecordLimits& limits,
                  bool listedAsFolder) {
    LoadedRun run;
    run.name = name;
    run.folder = quarantine + L"\\" + Widen(name);
    run.letter = RunLetter(name).value_or('\0');
    // One pass over the folder: the record's presence and every payload's size.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((run.folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return run;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        run.files.emplace(Narrow(found.cFileName),
                          (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
    } while (FindNextFileW(search, &found) && run.files.size() < limits.items * 2 + 4);
    FindClose(search);
    // A link could lead the restore and the deletion out of the quarantine.
    if (!run.files.contains("record.txt") || !(listedAsFolder || IsRealFolder(GetFileAttributesW(run.folder.c_str()))))
        return run;
    bool longer = false;
    const std::optional<std::string> text = ReadAtMost(run.folder + L"\\record.txt", limits.bytes, longer);
    if (!text) {
        run.record.problems.push_back(Text(TextId::RecordUnreadable));
        return run;
    }
    run.record = ReadRecord(*text, longer, limits);
    run.exists = true;
    return run;
}

LoadedRun ReadRun(const std::wstring& quarantine, const std::string& name, const RecordLimits& limits) {
    LoadedRun run;
    run.name = name;
    run.folder = quarantine + L"\\" + Widen(name);
    run.letter = RunLetter(name).value_or('\0');
    bool longer = false;
    const std::optional<std::string> text = ReadAtMost(run.folder + L"\\record.txt", limits.bytes, longer);
    if (!text) return LoadRun(quarantine, name, limits, true);
    run.record = ReadRecord(*text, longer, limits);
    run.exists = true;
    return run;
}

bool AppendRunHashes(const std::wstring& runFolder, std::string_view lines) {
    const std::wstring path = runFolder + L"\\" + Widen(std::string(kRunHashesName));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool written = false;
    if (GetFileSizeEx(file, &size) && SetFilePointerEx(file, size, nullptr, FILE_BEGIN)) {
        const std::string bytes = (size.QuadPart == 0 ? std::string(kRunHashesHeader) : std::string()) + std::string(lines);
        written = WriteWhole(file, bytes) && FlushFileBuffers(file);
        if (!written) {
            SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
            SetEndOfFile(file);
        }
    }
    CloseHandle(file);
    return written;
}

std::string ReadRunHashesFile(const std::wstring& runFolder) {
    bool longer = false;
    return ReadAtMost(runFolder + L"\\" + Widen(std::string(kRunHashesName)), kMaxRunHashesBytes, longer).value_or("");
}

std::string RecordTime() {
    SYSTEMTIME time;
    GetLocalTime(&time);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
                  time.wMinute, time.wSecond);
    return text;
}

RecordAppender::RecordAppender(const std::wstring& runFolder) : path_(runFolder + L"\\record.txt") {}

RecordAppender::~RecordAppender() { Close(); }

void RecordAppender::Close() {
    if (file_ != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(file_);
        CloseHandle(file_);
    }
    file_ = INVALID_HANDLE_VALUE;
}

bool RecordAppender::Open() {
    if (file_ != INVALID_HANDLE_VALUE) return true;
    // OPEN_EXISTING: a record that is gone is not made anew with lines about items it never named.
    file_ = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (file_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(file_, &size)) {
        Close();
        return false;
    }
    size_ = static_cast<uint64_t>(size.QuadPart);
    return true;
}

bool RecordAppender::Append(const std::string& line) {
    if (!Open()) return false;
    const std::string bytes = RecordTime() + "\t" + line + "\r\n";
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size_);
    DWORD written = 0;
    if (SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) &&
        WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file_)) {
        beforeLast_ = size_;
        size_ += bytes.size();
        return true;
    }
    SetFilePointerEx(file_, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file_);
    return false;
}

bool RecordAppender::TakeBackLast() {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(beforeLast_);
    if (!SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) return false;
    size_ = beforeLast_;
    return FlushFileBuffers(file_);
}

}  // namespace zorvel::quarantine
