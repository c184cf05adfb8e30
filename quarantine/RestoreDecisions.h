#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quarantine/QuarantineService.h"
#include "quarantine/RecordReader.h"

namespace zorvel::quarantine {

// Whether an item can go back to its original place now. `volumeNow` is the volume at the run's
// letter now (nothing when there is none); it is read only for a stick's run. The PC's items are
// Ready when their place passes the checks.
Destination::Check CheckItem(const RecordedItem& item, const RunRecord& run, char runLetter, bool bytesThere,
                             const std::optional<Volume>& volumeNow, std::string& text);

// The drive of a PC item's place as it is now: GetDriveTypeW's answer for its root, and its
// volume's serial number (nothing when none can be read).
struct PcDriveNow {
    uint32_t driveType = 0;
    std::optional<uint32_t> serial;
};

// A PC item that CheckItem found Ready, against the drive its place is on now. A file goes back
// only onto the volume its record names; one recorded before volumes were kept, only onto a
// fixed disk: on a letter of a stick nothing says that it is the stick the file lay on.
Destination::Check CheckPcDrive(const RecordedItem& item, const PcDriveNow& now, Destination::Check check,
                                std::string& text);

// A scheduled task's path as the Task Scheduler writes one: "\Folder\Name", each name non-empty,
// without "." or "..", control characters or the characters a file name may not hold.
inline constexpr size_t kMaxTaskPathBytes = 1024;
bool IsTaskPath(std::string_view path);

// "x.vbs" for the first try, then "x (из карантина).vbs", "x (из карантина 2).vbs"…: a name beside
// a taken one, in the program's words. A name whose only period begins it (".hidden") has no
// extension.
std::string NameBeside(std::string_view name, int attempt);

// Where a restore into `folder` puts the item first tried: the folder and the original's last name.
std::string PlaceInFolder(std::string_view folder, std::string_view original);

// The stick as the user knows it: "«ФЛЕШКА» (серийный номер 1234-ABCD)".
std::string StickName(const Volume& volume);

}  // namespace zorvel::quarantine
