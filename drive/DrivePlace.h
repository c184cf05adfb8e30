#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel::drive {

// Where an entry of a drive that the program opened really is. The text of a path says nothing of
// this: a stick can hold junctions and symbolic links that lead anywhere, on the PC included.
enum class EntryPlace {
    OnDrive,      // a plain file or folder below the drive's root
    Link,         // the entry itself is a link (a reparse point): where it leads is not followed
    OtherVolume,  // the open landed on another volume: a link on the way led off the drive
    OutsideRoot,  // the open landed outside the drive's root on the same volume
    Unknown,      // the file system would not say where it is
};

// What the file system says of one open file or folder. The checks ask only this, so that their
// decision is the same wherever the answers come from.
class OpenedEntry {
public:
    virtual ~OpenedEntry() = default;
    // FILE_ATTRIBUTE_* of what the handle reached (FileAttributeTagInfo's).
    virtual std::optional<uint32_t> Attributes() = 0;
    virtual std::optional<uint32_t> VolumeSerial() = 0;
    // The full path of what the handle reached, in the form the root was asked in ("\\?\E:\…").
    virtual std::optional<std::string> FinalPath() = 0;
};

// The drive's root as the checks compare with it: asked once through a handle of its own.
struct DriveRootFacts {
    uint32_t volumeSerial = 0;
    std::string finalPath;  // "\\?\E:\", or the folder that the letter stands for
};

inline constexpr uint32_t kAttributeReparsePoint = 0x400;

// Where the open entry is. A link that lies before the entry's name is followed by every open: it
// shows in the final path, or, for a volume mounted in a folder of the stick (whose path reads as
// one below the root), in the volume's serial number. Only an entry with folders between it and the
// root can pass such a folder, so only then is the volume asked (under Wine that query is a trip to
// another process, and a root holds thousands of shortcuts); an entry of the root itself, opened on
// itself, is on the root's volume or is a link.
EntryPlace PlaceOf(OpenedEntry& entry, const DriveRootFacts& root, bool foldersOnTheWay);

// Whether `path` names a place below `root` (not the root itself), the two spelt alike by the file
// system apart from letter case.
bool IsBelow(std::string_view path, std::string_view root);

// The Device log line (the words after the time) about an entry left untouched because of where it is.
std::string UntouchedEntryLine(EntryPlace place, const std::string& path);

}  // namespace zorvel::drive
