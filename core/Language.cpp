#include "core/Language.h"

#include "core/AsciiCase.h"

namespace zorvel {
namespace {

constexpr uint16_t kPrimaryLanguageMask = 0x3FF;  // PRIMARYLANGID: the low ten bits
constexpr uint16_t kLangRussian = 0x19;           // LANG_RUSSIAN

Language programLanguage = Language::Russian;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

Language LanguageForUiLanguage(uint16_t uiLanguage) {
    return (uiLanguage & kPrimaryLanguageMask) == kLangRussian ? Language::Russian : Language::English;
}

std::optional<Language> LanguageFromKey(std::string_view key) {
    const std::string value = AsciiLower(Trimmed(key));
    if (value == "ru") return Language::Russian;
    if (value == "en") return Language::English;
    return std::nullopt;
}

std::string_view KeyOfLanguage(Language language) { return language == Language::Russian ? "ru" : "en"; }

Language ProgramLanguage() { return programLanguage; }
void SetProgramLanguage(Language language) { programLanguage = language; }

}  // namespace zorvel
