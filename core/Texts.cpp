#include "core/Texts.h"

#include <array>
#include <stdexcept>

namespace zorvel {

std::span<const TextEntry> RussianTexts();
std::span<const TextEntry> EnglishTexts();

namespace {

constexpr size_t kTextCount = static_cast<size_t>(TextId::Count);
using TextIndex = std::array<std::string_view, kTextCount>;

// The table by id, built at the first text: the tables are written in the order a reader finds
// them easiest, not in the enum's.
TextIndex IndexOf(std::span<const TextEntry> table) {
    TextIndex index{};
    for (const TextEntry& entry : table) index[static_cast<size_t>(entry.id)] = entry.text;
    return index;
}

const TextIndex& IndexFor(Language language) {
    static const TextIndex russian = IndexOf(RussianTexts());
    static const TextIndex english = IndexOf(EnglishTexts());
    return language == Language::Russian ? russian : english;
}

// "{n}" at `at`, n from 1 to 9; 0 when there is none.
int PlaceholderAt(std::string_view text, size_t at) {
    if (at + 2 >= text.size() || text[at] != '{' || text[at + 2] != '}') return 0;
    const char digit = text[at + 1];
    return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

}  // namespace

std::span<const TextEntry> TextTable(Language language) {
    return language == Language::Russian ? RussianTexts() : EnglishTexts();
}

std::string TextIn(Language language, TextId id, std::initializer_list<std::string_view> parts) {
    const std::string_view text = IndexFor(language).at(static_cast<size_t>(id));
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int number = PlaceholderAt(text, i);
        if (number == 0) {
            result += text[i];
            continue;
        }
        // The table check holds every language to the same placeholders; a call with fewer parts
        // is a fault of the code, not a text for the user, and is told rather than guessed at.
        if (static_cast<size_t>(number) > parts.size())
            throw std::logic_error("text " + std::to_string(static_cast<int>(id)) + " called without its part {" +
                                   std::to_string(number) + "}");
        result += parts.begin()[number - 1];
        i += 2;
    }
    return result;
}

std::string Text(TextId id, std::initializer_list<std::string_view> parts) {
    return TextIn(ProgramLanguage(), id, parts);
}

std::string PlaceholdersOf(std::string_view text) {
    std::string numbers;
    for (size_t i = 0; i < text.size(); ++i) {
        if (const int number = PlaceholderAt(text, i)) numbers += static_cast<char>('0' + number);
    }
    return numbers;
}

}  // namespace zorvel
