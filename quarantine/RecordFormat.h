#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel::quarantine {

// The volume a stick's run was taken from, as the system named it when the run began.
struct Volume {
    uint32_t serial = 0;
    std::string label;
    bool operator==(const Volume&) const = default;
};

// "1234-ABCD", the way the system's own tools print a volume's serial number.
std::string SerialText(uint32_t serial);
std::optional<uint32_t> ParseSerial(std::string_view text);

// A name, path or value as a field of the record: a control character would start a line or a
// field of its own.
std::string RecordField(std::string text);

// The lines that record.txt gained since it could only be read by hand (each is written after the
// time and a tab, and ends in "\r\n"; see RecordReader.h for the whole format).
std::string VolumeLine(char letter, const Volume& volume);
std::string RestoreLine(int number, const std::string& place);
std::string DeleteLine(int number);
// "перенос", where an entry of the drive was and where the cure moved it on the drive: no item.
std::string MoveLine(const std::string& from, const std::string& to);

// A scheduled task's definition (its XML as UTF-8) as one field of the record: '%' and every control
// character written "%XX", everything else as it is, so that the line stays readable and the XML
// comes back byte for byte. A definition whose field is longer than this is not taken: its line
// would pass the reader's limit.
inline constexpr size_t kMaxTaskXmlFieldBytes = 190'000;
std::string TaskXmlField(std::string_view xml);
// Nothing when the field holds a '%' not followed by two hex digits, or a raw control character.
std::optional<std::string> TaskXmlOfField(std::string_view field);
// "задание", the task's path, its definition, and that it was deleted.
std::string TaskLine(const std::string& path, std::string_view xml);

// The last field of a file's line since files are taken only through a handle checked to be where
// their path says: the bytes are that file's own, not those of a place a link led to.
inline constexpr std::string_view kTakenFromItsPlace = "лежал на самом диске";

// The last field of a start-up value's line when only one program of the value's list was taken
// (Load or Run of the Windows key); the line's data is that program alone.
inline constexpr std::string_view kListPartRemoved = "убрана из списка программ; вернуть: дописать в параметр через пробел";

// The field after it on a PC file's line since the volume it was taken from is kept ("том
// 1234-ABCD"): a file that lay on a stick goes back only onto that stick.
std::string FromVolumeField(uint32_t serial);
std::optional<uint32_t> SerialOfFromVolumeField(std::string_view field);

// The run folder's name: "2026-12-17 23-21-19 E", "… _" for the PC's, "… E (2)" for a second run
// in the same second. Gives the letter ('\0' for the PC's), or nothing for any other name.
std::optional<char> RunLetter(std::string_view runName);

}  // namespace zorvel::quarantine
