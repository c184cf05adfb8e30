#include "quarantine/RestorePlaces_win.h"

#include <algorithm>

#include "core/FilePiece_win.h"
#include "core/LongPath_win.h"
#include "core/Utf16.h"
#include "drivewatch/QuietDriveErrors_win.h"
#include "quarantine/RestoreDecisions.h"

namespace zorvel::quarantine {
namespace {

constexpr size_t kPiece = 1 << 20;
constexpr int kMaxNamesBeside = 100;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    void Close() {
        if (Valid()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

std::string ErrorWords(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
            return "нет доступа";
        case ERROR_WRITE_PROTECT:
            return "диск защищён от записи";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "на диске нет места";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_NOT_READY:
            return "папки или диска нет";
        default:
            return "ошибка " + std::to_string(error);
    }
}

// The folders above `path` below its drive's root, made where missing; false when one cannot be.
bool MakeFoldersAbove(const std::string& path) {
    for (size_t end = path.find('\\', 3); end != std::string::npos; end = path.find('\\', end + 1)) {
        const std::wstring folder = ExtendedPath(path.substr(0, end));
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
            continue;
        }
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return true;
}

// The bytes into a new file of a free temporary name in `folder`; its path, or empty.
std::wstring WriteTemporary(HANDLE source, std::optional<uint64_t> length, const std::wstring& folder, DWORD& error) {
    std::wstring temporary;
    HANDLE made = INVALID_HANDLE_VALUE;
    for (int attempt = 1; attempt <= kMaxNamesBeside && made == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder + L"\\~из карантина " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(attempt) + L".tmp";
        made = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    Handle copy(made);
    if (!copy.Valid()) {
        error = GetLastError();
        return {};
    }
    std::string piece(kPiece, '\0');
    uint64_t left = length.value_or(UINT64_MAX);
    bool ok = true;
    while (ok && left > 0) {
        piece.resize(static_cast<size_t>(std::min<uint64_t>(kPiece, left)));
        size_t got = 0;
        ok = ReadPiece(source, piece, got);
        if (!ok || got == 0) break;
        DWORD written = 0;
        ok = WriteFile(copy.Get(), piece.data(), static_cast<DWORD>(got), &written, nullptr) && written == got;
        left -= got;
        if (got < piece.size()) break;
    }
    // A source shorter than its record says is not put back as if whole.
    if (ok && length && left != 0) ok = false;
    if (ok) ok = FlushFileBuffers(copy.Get());
    error = ok ? ERROR_SUCCESS : (GetLastError() ? GetLastError() : ERROR_HANDLE_EOF);
    copy.Close();
    if (!ok) {
        DeleteFileW(temporary.c_str());
        return {};
    }
    return temporary;
}

}  // namespace

PutBack PutFileBack(const std::wstring& source, uint64_t offset, std::optional<uint64_t> length,
                    const std::string& target, bool makeFolders) {
    PutBack result;
    drivewatch::QuietDriveErrors quiet;
    Handle input(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(offset);
    if (!input.Valid() || !SetFilePointerEx(input.Get(), start, nullptr, FILE_BEGIN)) {
        result.error = "байты в карантине не читаются";
        return result;
    }
    const size_t slash = target.rfind('\\');
    const std::string folder = target.substr(0, slash);
    const std::string name = target.substr(slash + 1);
    if (makeFolders && !MakeFoldersAbove(target)) {
        result.error = "не удалось создать папку " + folder;
        return result;
    }
    const std::wstring wideFolder = ExtendedPath(folder.size() == 2 ? folder + "\\" : folder);
    DWORD error = ERROR_SUCCESS;
    const std::wstring temporary =
        WriteTemporary(input.Get(), length, folder.size() == 2 ? wideFolder.substr(0, wideFolder.size() - 1) : wideFolder,
                       error);
    if (temporary.empty()) {
        result.error = "не удалось записать файл в " + (folder.size() == 2 ? folder + "\\" : folder) + ": " + ErrorWords(error);
        return result;
    }
    // MoveFileEx without MOVEFILE_REPLACE_EXISTING makes the name only while it is free.
    for (int attempt = 1; attempt <= kMaxNamesBeside; ++attempt) {
        const std::string place = folder + "\\" + NameBeside(name, attempt);
        if (MoveFileExW(temporary.c_str(), ExtendedPath(place).c_str(), MOVEFILE_WRITE_THROUGH)) {
            SetFileAttributesW(ExtendedPath(place).c_str(), FILE_ATTRIBUTE_NORMAL);
            result.place = place;
            result.besideTaken = attempt > 1;
            return result;
        }
        error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS && error != ERROR_ACCESS_DENIED) break;
    }
    DeleteFileW(temporary.c_str());
    result.error = "не удалось дать файлу имя " + target + ": " + ErrorWords(error);
    return result;
}

std::string PutValueBack(const RecordedItem& value, bool& alreadyThere) {
    alreadyThere = false;
    const HKEY hive = value.hive == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY key = nullptr;
    const LONG opened = RegCreateKeyExW(hive, Widen(value.key).c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                        nullptr, &key, nullptr);
    if (opened == ERROR_ACCESS_DENIED)
        return value.hive == "HKLM" ? "нужны права администратора: это параметр для всех пользователей компьютера"
                                    : "нет доступа к ключу реестра";
    if (opened != ERROR_SUCCESS) return "ключ реестра не открывается (ошибка " + std::to_string(opened) + ")";
    const std::wstring name = Widen(value.valueName);
    const std::wstring data = Widen(value.data);
    std::string result;
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
        std::wstring present(bytes / sizeof(wchar_t) + 1, L'\0');
        if (bytes <= 1u << 20 && RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                                  reinterpret_cast<BYTE*>(present.data()), &bytes) == ERROR_SUCCESS) {
            present.resize(bytes / sizeof(wchar_t));
            while (!present.empty() && present.back() == L'\0') present.pop_back();
        }
        if (type == value.valueType && present == data)
            alreadyThere = true;
        else
            result = "параметр с этим именем уже есть, с другой командой: он не перезаписан";
    } else {
        const LONG set = RegSetValueExW(key, name.c_str(), 0, value.valueType, reinterpret_cast<const BYTE*>(data.c_str()),
                                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        if (set == ERROR_ACCESS_DENIED)
            result = value.hive == "HKLM" ? "нужны права администратора: это параметр для всех пользователей компьютера"
                                          : "нет доступа к ключу реестра";
        else if (set != ERROR_SUCCESS)
            result = "параметр не записан (ошибка " + std::to_string(set) + ")";
    }
    RegCloseKey(key);
    return result;
}

}  // namespace zorvel::quarantine
