#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel::cure {

// Whether a name is made only of characters that show as nothing or as a blank (spaces of every
// width, zero-width characters, the Braille blank, the Hangul fillers): the name a library worm
// gives the folder it moves the stick's entries into, so that the folder seems to have none. An
// empty name, or one that is not UTF-8, is not.
bool IsBlankLookingName(std::string_view name);

// The longest name of one entry, in UTF-16 units, that the file systems of sticks take.
inline constexpr size_t kMaxEntryNameUnits = 255;

// The name of one entry in UTF-16 units.
size_t Utf16Units(std::string_view name);

// The name an entry takes beside one of the same name, as Windows' own "keep both" gives it:
// "notes.txt" -> "notes (2).txt", then "notes (3).txt"…; a folder, a name with no extension or
// only one (".profile") gets the number at its end: "Фото (2)". `taken` tells a name in use; `name`
// itself is tried first. Nothing when every name tried is taken, or when the first free one would
// be longer than a name can be: the entry then has no name to take.
std::optional<std::string> FreeName(const std::string& name, bool isFolder,
                                    const std::function<bool(const std::string&)>& taken);

}  // namespace zorvel::cure
