#pragma once

// Test drives of the Wine session (tools/wine-session): folders mapped as drive letters, filled
// with real files and folders carrying real DOS attributes. Paths are UTF-8 and read "E:\name";
// every call goes through "\\?\" so that any name (a blank, a trailing dot, "CON") is reachable.
// Failures throw zorvel::Exception, which fails the running test with its text.

#include <cstdint>
#include <string>
#include <vector>

namespace zorvel::testing {

inline constexpr uint32_t kNoSuchEntry = 0xFFFFFFFF;  // INVALID_FILE_ATTRIBUTES

// The session's test drive letters (ZORVEL_TEST_DRIVES, e.g. "EFGH"): index 0 is 'E'.
char TestDrive(size_t index);
// A letter mapped to a folder that does not exist (ZORVEL_ABSENT_DRIVE).
char AbsentDrive();
// A letter that the system reports as a network drive, mapped to an empty folder (ZORVEL_NETWORK_DRIVE).
char NetworkDrive();

// The Linux folder behind a test drive, and the drive letter taken away from it and given back, as
// when a flash drive is pulled out and plugged in again.
std::string UnixFolderOfDrive(char letter);
void UnmapDrive(char letter);
void MapDrive(char letter);

// A test drive pulled out for one test, and given back at the end of it whatever happens.
class PulledDrive {
public:
    explicit PulledDrive(char letter) : letter_(letter) {}
    ~PulledDrive();
    PulledDrive(const PulledDrive&) = delete;
    PulledDrive& operator=(const PulledDrive&) = delete;
    void Pull() {
        UnmapDrive(letter_);
        pulled_ = true;
    }
    void PlugBackIn() {
        MapDrive(letter_);
        pulled_ = false;
    }

private:
    char letter_;
    bool pulled_ = false;
};

// Every test drive of the session that is in, pulled out at once (one Linux command for all), and
// given back at the end of the scope whatever happens; nothing at all outside a test session. A
// program started meanwhile finds no stick in.
class TestDrivesOut {
public:
    TestDrivesOut();
    ~TestDrivesOut();
    TestDrivesOut(const TestDrivesOut&) = delete;
    TestDrivesOut& operator=(const TestDrivesOut&) = delete;
    void PlugBackIn();

private:
    std::string letters_;
};

// Links made in a test drive's root from the Linux side (code inside Wine cannot make one), taken
// away again when the test ends, whatever happens: emptying the drive through Windows calls would
// reach through them. Wine shows a folder's link as a reparse point and a file's as a plain file,
// and follows both on opening, as an NTFS stick's links would be followed.
class DriveLinks {
public:
    explicit DriveLinks(char letter) : letter_(letter) {}
    ~DriveLinks();
    DriveLinks(const DriveLinks&) = delete;
    DriveLinks& operator=(const DriveLinks&) = delete;
    // `name` in the root, leading to `target`: a Windows path below the session's Z: (Linux's root).
    void Make(const std::string& name, const std::string& target);

private:
    char letter_;
    std::vector<std::string> names_;
};

// Deletes everything under the drive's root, whatever the attributes, leaving it empty. Tests
// share the letters, so each test empties its drive before use.
void EmptyDrive(char letter);

// Creates a file (with its content) or a folder, then gives it exactly `attributes`
// (FILE_ATTRIBUTE_* bits; 0 means normal).
void MakeFile(const std::string& path, uint32_t attributes = 0, const std::string& content = {});
void MakeFolder(const std::string& path, uint32_t attributes = 0);

// The entry's attributes, or kNoSuchEntry.
uint32_t Attributes(const std::string& path);
bool Exists(const std::string& path);

// Names in a folder ("E:\" or "E:\sub"), sorted, without "." and "..".
std::vector<std::string> ListNames(const std::string& folder);
// The names in a quarantine folder but its own file of first-seen dates and that file's next
// version (written at the program's daily pass whenever that comes): its runs, and whatever else a
// test put there.
std::vector<std::string> QuarantineRuns(const std::string& quarantine);

// "E:\name" -> L"\\?\E:\name".
std::wstring LongPath(const std::string& path);

}  // namespace zorvel::testing
