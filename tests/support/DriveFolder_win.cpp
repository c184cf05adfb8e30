#include "tests/support/DriveFolder_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/Exception.h"
#include "core/Utf16.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::testing {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw Exception(std::string(name) + " is not set: run the Windows tests through tools/wine-session");
    }
    return value;
}

std::string ErrorText(const std::string& what, const std::string& path) {
    return what + " " + path + " failed: error " + std::to_string(GetLastError());
}

void SetExactAttributes(const std::string& path, uint32_t attributes) {
    const DWORD value = attributes & ~FILE_ATTRIBUTE_DIRECTORY;
    if (!SetFileAttributesW(LongPath(path).c_str(), value == 0 ? FILE_ATTRIBUTE_NORMAL : value)) {
        throw Exception(ErrorText("Setting attributes of", path));
    }
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.ends_with('\\') ? folder + name : folder + "\\" + name;
}

void EmptyFolder(const std::string& folder) {
    for (const std::string& name : ListNames(folder)) {
        const std::string path = Join(folder, name);
        const uint32_t attributes = Attributes(path);
        SetFileAttributesW(LongPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (attributes != kNoSuchEntry && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            EmptyFolder(path);
            if (!RemoveDirectoryW(LongPath(path).c_str())) {
                throw Exception(ErrorText("Removing folder", path));
            }
        } else if (!DeleteFileW(LongPath(path).c_str())) {
            throw Exception(ErrorText("Deleting", path));
        }
    }
}

}  // namespace

char TestDrive(size_t index) {
    const std::string letters = Environment("ZORVEL_TEST_DRIVES");
    if (index >= letters.size()) {
        throw Exception("the Wine session has no test drive number " + std::to_string(index));
    }
    return letters[index];
}

char AbsentDrive() { return Environment("ZORVEL_ABSENT_DRIVE").at(0); }

char NetworkDrive() { return Environment("ZORVEL_NETWORK_DRIVE").at(0); }

std::string UnixFolderOfDrive(char letter) {
    const char lower = static_cast<char>(letter | 0x20);
    return Environment("ZORVEL_TEST_SESSION") + "/drives/" + std::string(1, lower);
}

namespace {

// tools/wine-session maps each test drive by a link in the prefix's dosdevices folder.
std::string DriveLink(char letter) {
    return Environment("WINEPREFIX") + "/dosdevices/" + std::string(1, static_cast<char>(letter | 0x20)) + ":";
}

}  // namespace

void DriveLinks::Make(const std::string& name, const std::string& target) {
    if (target.size() < 3 || (target[0] != 'Z' && target[0] != 'z') || target[1] != ':') {
        throw Exception("a link's target must be below Z:, not " + target);
    }
    std::string unixTarget = target.substr(2);
    std::replace(unixTarget.begin(), unixTarget.end(), '\\', '/');
    RunUnixCommand("ln -s '" + unixTarget + "' '" + UnixFolderOfDrive(letter_) + "/" + name + "'");
    names_.push_back(name);
}

DriveLinks::~DriveLinks() {
    for (const std::string& name : names_) {
        try {
            RunUnixCommand("rm -f '" + UnixFolderOfDrive(letter_) + "/" + name + "'");
        } catch (const Exception&) {
            // A destructor throws nothing; the next EmptyDrive then says what is wrong.
        }
    }
}

void UnmapDrive(char letter) { RunUnixCommand("rm -f '" + DriveLink(letter) + "'"); }

void MapDrive(char letter) { RunUnixCommand("ln -sfn '" + UnixFolderOfDrive(letter) + "' '" + DriveLink(letter) + "'"); }

TestDrivesOut::TestDrivesOut() {
    const char* letters = std::getenv("ZORVEL_TEST_DRIVES");
    if (letters == nullptr) return;
    // Only those that are in: a drive pulled out already stays out afterwards.
    std::string in;
    for (const char letter : std::string(letters)) {
        if (Attributes(std::string(1, letter) + ":\\") != kNoSuchEntry) in += letter;
    }
    if (in.empty()) return;
    std::string command = "rm -f";
    for (const char letter : in) command += " '" + DriveLink(letter) + "'";
    RunUnixCommand(command);
    letters_ = in;
}

void TestDrivesOut::PlugBackIn() {
    std::string command = "true";
    for (const char letter : std::exchange(letters_, {})) {
        command += " && ln -sfn '" + UnixFolderOfDrive(letter) + "' '" + DriveLink(letter) + "'";
    }
    RunUnixCommand(command);
}

TestDrivesOut::~TestDrivesOut() {
    if (letters_.empty()) return;
    try {
        PlugBackIn();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot give the test drives back: %s\n", error.what());
    }
}

// A destructor must not throw; the drive left unmapped makes the next test that uses it fail
// with its own clear message.
PulledDrive::~PulledDrive() {
    if (!pulled_) return;
    try {
        MapDrive(letter_);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot give test drive %c back: %s\n", letter_, error.what());
    }
}

std::wstring LongPath(const std::string& path) { return L"\\\\?\\" + Widen(path); }

void EmptyDrive(char letter) {
    const std::string root = std::string(1, letter) + ":\\";
    if (Attributes(root) == kNoSuchEntry) {
        throw Exception("test drive " + root + " is not mapped");
    }
    EmptyFolder(root);
}

void MakeFile(const std::string& path, uint32_t attributes, const std::string& content) {
    HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw Exception(ErrorText("Creating file", path));
    }
    DWORD written = 0;
    const BOOL ok = content.empty() ||
                    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != content.size()) {
        throw Exception(ErrorText("Writing", path));
    }
    SetExactAttributes(path, attributes);
}

void MakeFolder(const std::string& path, uint32_t attributes) {
    if (!CreateDirectoryW(LongPath(path).c_str(), nullptr)) {
        throw Exception(ErrorText("Creating folder", path));
    }
    SetExactAttributes(path, attributes);
}

uint32_t Attributes(const std::string& path) { return GetFileAttributesW(LongPath(path).c_str()); }

bool Exists(const std::string& path) { return Attributes(path) != kNoSuchEntry; }

std::vector<std::string> QuarantineRuns(const std::string& quarantine) {
    std::vector<std::string> names = ListNames(quarantine);
    std::erase_if(names, [](const std::string& name) { return name == "first-seen.txt" || name == "first-seen.txt.new"; });
    return names;
}

std::vector<std::string> ListNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW(LongPath(Join(folder, "*")).c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            return names;
        }
        throw Exception(ErrorText("Listing", folder));
    }
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(Narrow(name));
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zorvel::testing
