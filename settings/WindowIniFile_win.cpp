#include "settings/WindowIniFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "core/FilePiece_win.h"
#include "core/LongPath_win.h"
#include "core/Utf16.h"

namespace zorvel::settings {
namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    bool Close() {
        if (!Valid()) return true;
        const bool closed = CloseHandle(handle_) != FALSE;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};


// A name of our own beside the target: the process id and a counter keep two copies of the
// program (or two saves) apart, and CREATE_NEW refuses a name that is taken all the same.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                   std::to_wstring(counter.fetch_add(1)) + L".tmp";
        const HANDLE file =
            CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    tempPath.clear();
    return INVALID_HANDLE_VALUE;
}

// The file opened for reading, or INVALID_HANDLE_VALUE with `failure` set.
HANDLE OpenForReading(const std::string& path, FileRead& failure) {
    const std::wstring extended = ExtendedPath(path);
    const HANDLE file = CreateFileW(extended.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        failure = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::frMissing
                                                                                 : FileRead::frRefused;
    }
    return file;
}

}  // namespace

FileRead WindowIniFile::ReadAll(std::string& bytes) {
    FileRead failure = FileRead::frRefused;
    FileHandle file(OpenForReading(path_, failure));
    if (!file.Valid()) return failure;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return FileRead::frRefused;
    std::string contents(static_cast<size_t>(size.QuadPart), '\0');
    size_t filled = 0;
    while (filled < contents.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - filled, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file.Get(), contents.data() + filled, chunk, &got, nullptr)) return FileRead::frRefused;
        if (got == 0) break;  // the file shrank meanwhile
        filled += got;
    }
    contents.resize(filled);
    bytes = std::move(contents);
    return FileRead::frContents;
}

bool WindowIniFile::ReplaceAll(std::string_view bytes) {
    const std::wstring target = ExtendedPath(path_);
    std::wstring tempPath;
    FileHandle temp(CreateTemporaryBeside(target, tempPath));
    if (!temp.Valid()) return false;
    const bool written = WriteWhole(temp.Get(), bytes) && FlushFileBuffers(temp.Get());
    const bool closed = temp.Close();
    // A file the user hid stays hidden.
    const DWORD old = GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
        SetFileAttributesW(tempPath.c_str(), old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    }
    if (written && closed &&
        MoveFileExW(tempPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(tempPath.c_str());
    return false;
}

std::string WindowIniPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return WindowIniPathFor("");
        // A path that filled the buffer may have been cut: ask again with more room.
        if (length < buffer.size() - 1 || buffer.size() >= 65536) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return WindowIniPathFor(Narrow(PlainPath(std::move(buffer))));
}

StoredSettings LoadWindowIni() {
    WindowIniFile file(WindowIniPath());
    return LoadWindowIni(file);
}

void SaveWindowIni(const StoredSettings& settings) {
    WindowIniFile file(WindowIniPath());
    SaveWindowIni(file, settings);
}

}  // namespace zorvel::settings
