#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zorvel::drivewatch {

// Where the cure keeps what it takes off a drive, and the drive's files as it needs them. Paths
// are UTF-8 and read "E:\name" or "E:\dir\name".
class QuarantineStore {
public:
    virtual ~QuarantineStore() = default;
    // A recovery of the drive with this letter starts; nothing is created until something is kept.
    virtual void BeginRun(char driveLetter) = 0;
    // The shortcut file's bytes, whole, or nullopt when it cannot be read whole.
    virtual std::optional<std::string> ReadShortcut(const std::string& path) = 0;
    // Keeps a shortcut's bytes exactly; false when they could not be stored.
    virtual bool KeepShortcut(const std::string& path, std::string_view bytes) = 0;
    // Whether the path names an existing file (not a folder).
    virtual bool IsFile(const std::string& path) = 0;
    // Copies the file into the quarantine, checks the copy, then deletes the file from the drive;
    // false when it is still on the drive (nothing stored, or the drive refused the deletion).
    virtual bool QuarantineFile(const std::string& path, const std::string& namedBy) = 0;
    // Everything kept in this run is on the disk.
    virtual void EndRun() = 0;
};

// The cure for the shortcut virus beside the recovery: every shortcut is kept before it is
// deleted, and the files that the deleted shortcuts would run from the drive (its scripts and
// libraries) leave the drive for the quarantine instead of coming back as restored files.
class Cure {
public:
    // `log` appends a Device log line; it is given the text after the time.
    Cure(QuarantineStore& store, std::function<void(const std::string&)> log);

    void BeginRun(const std::string& currentDrive);
    // Called for each shortcut before it is deleted: keeps its bytes and notes the files it would
    // run. Gives whether the shortcut may be deleted: one that could not be kept stays.
    bool BeforeShortcutDeleted(const std::string& path);
    // Moves the noted files to the quarantine, each once, and logs each; gives the number moved.
    int QuarantinePayload();

private:
    QuarantineStore& store_;
    std::function<void(const std::string&)> log_;
    char driveLetter_ = '\0';  // '\0' when the current drive is no letter
    struct Payload {
        std::string path;
        std::string namedBy;
    };
    std::vector<Payload> payload_;
    std::unordered_set<std::string> noted_;  // payload paths, folded to lower case
    std::unordered_map<std::string, bool> knownFiles_;  // whether a path is a file, for this run
};

// The report's line about the quarantine; empty when nothing went there.
std::string QuarantineReportLine(int quarantined);

}  // namespace zorvel::drivewatch
