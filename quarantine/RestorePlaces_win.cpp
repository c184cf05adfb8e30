#include "quarantine/RestorePlaces_win.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/FilePiece_win.h"
#include "core/LongPath_win.h"
#include "core/Texts.h"
#include "quarantine/OwnFileWords.h"
#include "core/Utf16.h"
#include "drive/DriveFile_win.h"
#include "drive/QuietDriveErrors_win.h"
#include "cure/ProgramList.h"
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
            return Text(TextId::ErrorAccessDenied);
        case ERROR_WRITE_PROTECT:
            return Text(TextId::ErrorWriteProtected);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return Text(TextId::ErrorDiskFull);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_NOT_READY:
            return Text(TextId::ErrorNoFolderOrDrive);
        default:
            return Text(TextId::ErrorCode, {std::to_string(error)});
    }
}

// The words for a folder of the way that is not a plain folder where its path says.
std::string FolderRefused(drive::EntryPlace place, const std::string& folder) {
    switch (place) {
        case drive::EntryPlace::Link:
            return Text(TextId::FolderBecameLink, {folder});
        case drive::EntryPlace::OtherVolume:
        case drive::EntryPlace::OutsideRoot:
            return Text(TextId::FolderLeadsOutside, {folder});
        case drive::EntryPlace::OnDrive:
        case drive::EntryPlace::Unknown:
            break;
    }
    return Text(TextId::FolderUnchecked, {folder});
}

// The folders from the base down to the one the file goes into, each opened on itself and checked
// to be a plain folder below the base, made where missing (`makeFolders`). Their handles stay open
// and share no deletion, so that none of them can be moved away or swapped for a link while the
// file is written and named.
class CheckedWay {
public:
    // `base`: "E:" or a folder the user chose; `target`: the file's path below it.
    bool Open(const std::string& base, const std::string& target, std::optional<uint32_t> volumeSerial,
              bool makeFolders, std::string& error) {
        const std::wstring wideBase = ExtendedPath(base);
        base_ = drive::DriveFile(CreateFileW(wideBase.c_str(), FILE_READ_ATTRIBUTES, kShareAllButDelete, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr),
                                      0);
        std::optional<drive::DriveRootFacts> root = base_.Valid() ? drive::FolderFacts(base_.Get()) : std::nullopt;
        if (!root) {
            error = Text(TextId::BaseMissing, {base});
            return false;
        }
        if (volumeSerial && root->volumeSerial != *volumeSerial) {
            error = Text(TextId::OtherDiskInStick);
            return false;
        }
        root_ = *root;
        last_ = *root;
        const size_t after = base.ends_with('\\') ? base.size() : base.size() + 1;
        for (size_t end = target.find('\\', after); end != std::string::npos; end = target.find('\\', end + 1)) {
            const std::string folder = target.substr(0, end);
            if (!OpenFolder(folder, makeFolders, error)) return false;
        }
        return true;
    }

    // The facts of the folder the file goes into, for checking the file once made.
    const drive::DriveRootFacts& Last() const { return last_; }

private:
    static constexpr DWORD kShareAllButDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

    bool OpenFolder(const std::string& folder, bool makeFolders, std::string& error) {
        const std::wstring wide = ExtendedPath(folder);
        drive::DriveOpen opened = drive::OpenOnDrive(wide, root_, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS,
                                                               OPEN_EXISTING, drive::EntryPlace::OnDrive,
                                                               kShareAllButDelete);
        if (!opened.file.Valid() && !opened.refused && makeFolders &&
            (opened.error == ERROR_FILE_NOT_FOUND || opened.error == ERROR_PATH_NOT_FOUND)) {
            // Made by name inside a folder already checked and held: the name can lead nowhere else.
            if (CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
                opened = drive::OpenOnDrive(wide, root_, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS,
                                                 OPEN_EXISTING, drive::EntryPlace::OnDrive, kShareAllButDelete);
        }
        if (opened.refused) {
            error = FolderRefused(*opened.refused, folder);
            return false;
        }
        std::optional<drive::DriveRootFacts> facts =
            opened.file.Valid() && (opened.file.Attributes() & FILE_ATTRIBUTE_DIRECTORY)
                ? drive::FolderFacts(opened.file.Get())
                : std::nullopt;
        if (!facts) {
            error = Text(TextId::FolderNotMade, {folder});
            return false;
        }
        last_ = std::move(*facts);
        folders_.push_back(std::move(opened.file));
        return true;
    }

    drive::DriveFile base_;  // the base itself is what it is: the drive's root, or the user's choice
    drive::DriveRootFacts root_;
    drive::DriveRootFacts last_;
    std::vector<drive::DriveFile> folders_;
};

// A new file of a free temporary name in `folder`, checked to have been made in that very folder;
// nothing when it could not be made there (`error`).
drive::DriveFile MakeTemporary(const std::wstring& folder, const drive::DriveRootFacts& checked,
                                    DWORD& error) {
    for (int attempt = 1; attempt <= kMaxNamesBeside; ++attempt) {
        const std::wstring temporary = folder + L"\\" + std::wstring(kRestoreTemporaryPrefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(attempt) + L".tmp";
        const HANDLE made = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                        0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (made == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
            continue;
        }
        uint32_t attributes = 0;
        drive::DriveFile file(made, 0);
        if (drive::PlaceOfHandle(made, checked, attributes) != drive::EntryPlace::OnDrive) {
            file.Delete();  // made by this call: nothing else is in it
            error = ERROR_ACCESS_DENIED;
            return {};
        }
        return file;
    }
    return {};
}

// The bytes into the file, flushed; false when fewer than `length` came.
bool WriteBytes(HANDLE source, std::optional<uint64_t> length, HANDLE copy, DWORD& error) {
    std::string piece(kPiece, '\0');
    uint64_t left = length.value_or(UINT64_MAX);
    bool ok = true;
    while (ok && left > 0) {
        piece.resize(static_cast<size_t>(std::min<uint64_t>(kPiece, left)));
        size_t got = 0;
        ok = ReadPiece(source, piece, got);
        if (!ok || got == 0) break;
        DWORD written = 0;
        ok = WriteFile(copy, piece.data(), static_cast<DWORD>(got), &written, nullptr) && written == got;
        left -= got;
        if (got < piece.size()) break;
    }
    // A source shorter than its record says is not put back as if whole.
    if (ok && length && left != 0) ok = false;
    if (ok) ok = FlushFileBuffers(copy);
    error = ok ? ERROR_SUCCESS : (GetLastError() ? GetLastError() : ERROR_HANDLE_EOF);
    return ok;
}

// Names the open file `place` ("\\?\…") while that name is free: never over another file.
bool NameFile(HANDLE file, const std::wstring& place, DWORD& error) {
    std::wstring ntPath = place;
    ntPath[1] = L'?';  // "\\?\E:\…" -> "\??\E:\…", the form the file system takes
    std::string buffer(sizeof(FILE_RENAME_INFO) + ntPath.size() * sizeof(wchar_t), '\0');
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(ntPath.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, ntPath.data(), rename->FileNameLength);
    if (SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) return true;
    error = GetLastError();
    return false;
}

}  // namespace

PutBack PutFileBack(const std::wstring& source, uint64_t offset, std::optional<uint64_t> length,
                    const std::string& target, const std::string& base, std::optional<uint32_t> volumeSerial,
                    bool makeFolders) {
    PutBack result;
    drive::QuietDriveErrors quiet;
    Handle input(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(offset);
    if (!input.Valid() || !SetFilePointerEx(input.Get(), start, nullptr, FILE_BEGIN)) {
        result.error = Text(TextId::QuarantinedBytesUnreadable);
        return result;
    }
    const size_t slash = target.rfind('\\');
    const std::string folder = target.substr(0, slash);
    const std::string name = target.substr(slash + 1);
    CheckedWay way;
    if (!way.Open(base, target, volumeSerial, makeFolders, result.error)) return result;
    const std::string shownFolder = folder.size() == 2 ? folder + "\\" : folder;
    const std::wstring wideFolder = ExtendedPath(folder.size() == 2 ? folder + "\\" : folder);
    DWORD error = ERROR_SUCCESS;
    drive::DriveFile temporary = MakeTemporary(
        folder.size() == 2 ? wideFolder.substr(0, wideFolder.size() - 1) : wideFolder, way.Last(), error);
    if (!temporary.Valid() || !WriteBytes(input.Get(), length, temporary.Get(), error)) {
        if (temporary.Valid()) temporary.Delete();
        result.error = Text(TextId::FileNotWritten, {shownFolder, ErrorWords(error)});
        return result;
    }
    for (int attempt = 1; attempt <= kMaxNamesBeside; ++attempt) {
        const std::string place = folder + "\\" + NameBeside(name, attempt);
        if (NameFile(temporary.Get(), ExtendedPath(place), error)) {
            temporary.SetAttributes(FILE_ATTRIBUTE_NORMAL);
            result.place = place;
            result.besideTaken = attempt > 1;
            return result;
        }
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS && error != ERROR_ACCESS_DENIED) break;
    }
    temporary.Delete();
    result.error = Text(TextId::FileNotNamed, {target, ErrorWords(error)});
    return result;
}

std::string PutValueBack(const RecordedItem& value, bool& alreadyThere) {
    alreadyThere = false;
    const HKEY hive = value.hive == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY key = nullptr;
    const LONG opened = RegCreateKeyExW(hive, Widen(value.key).c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                        nullptr, &key, nullptr);
    if (opened == ERROR_ACCESS_DENIED)
        return Text(value.hive == "HKLM" ? TextId::NeedsAdministratorValue : TextId::RegistryAccessDenied);
    if (opened != ERROR_SUCCESS) return Text(TextId::RegistryKeyNotOpened, {std::to_string(opened)});
    const std::wstring name = Widen(value.valueName);
    const std::wstring data = Widen(value.data);
    std::string result;
    DWORD type = 0;
    DWORD bytes = 0;
    const bool present = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS;
    std::wstring now;
    bool readable = false;
    if (present) {
        now.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        readable = bytes <= 1u << 20 && RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                                         reinterpret_cast<BYTE*>(now.data()), &bytes) == ERROR_SUCCESS;
        now.resize(readable ? bytes / sizeof(wchar_t) : 0);
        while (!now.empty() && now.back() == L'\0') now.pop_back();
    }
    // One program of a list goes back into the list as it is now, beside what the user keeps there.
    if (value.listPart && present) {
        if (!readable || (type != REG_SZ && type != REG_EXPAND_SZ)) {
            result = Text(TextId::ValueNotAList);
        } else {
            const std::wstring with = Widen(cure::WithProgram(Narrow(now), value.data));
            if (with == now) {
                alreadyThere = true;
            } else {
                const LONG set = RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(with.c_str()),
                                                static_cast<DWORD>((with.size() + 1) * sizeof(wchar_t)));
                if (set != ERROR_SUCCESS) result = Text(TextId::ValueNotWritten, {std::to_string(set)});
            }
        }
    } else if (present) {
        if (type == value.valueType && now == data)
            alreadyThere = true;
        else
            result = Text(TextId::ValueOtherCommand);
    } else {
        const LONG set = RegSetValueExW(key, name.c_str(), 0, value.valueType, reinterpret_cast<const BYTE*>(data.c_str()),
                                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        if (set == ERROR_ACCESS_DENIED)
            result = Text(value.hive == "HKLM" ? TextId::NeedsAdministratorValue : TextId::RegistryAccessDenied);
        else if (set != ERROR_SUCCESS)
            result = Text(TextId::ValueNotWritten, {std::to_string(set)});
    }
    RegCloseKey(key);
    return result;
}

}  // namespace zorvel::quarantine
