#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "core/Language.h"
#include "core/TextId.h"

namespace zorvel {

// One entry of a language's table: the text for an id, with {1}, {2}… where the code puts its parts.
struct TextEntry {
    TextId id;
    std::string_view text;
};

// Every text of the program in one language, in the table's own order.
std::span<const TextEntry> TextTable(Language language);

// The text in the program's language, each {n} replaced by the n-th of `parts`.
std::string Text(TextId id, std::initializer_list<std::string_view> parts = {});
// The same in a given language, for what must not follow the program's choice.
std::string TextIn(Language language, TextId id, std::initializer_list<std::string_view> parts = {});

// The numbers of the placeholders a text holds, in their order ("{2} of {1}" gives 2, 1).
std::string PlaceholdersOf(std::string_view text);

}  // namespace zorvel
