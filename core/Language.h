#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorvel {

// The language of the program's own texts and pictures.
enum class Language { Russian, English };

// What Windows' UI language (a LANGID, as GetUserDefaultUILanguage gives it) asks for: Russian
// on a Russian Windows, whatever its region; English on every other.
Language LanguageForUiLanguage(uint16_t uiLanguage);

// window.ini's [tools] language: "ru" or "en", without regard to case or surrounding blanks;
// nullopt for anything else, which leaves the choice to Windows.
std::optional<Language> LanguageFromKey(std::string_view key);
// The key's value for a language: "ru" or "en".
std::string_view KeyOfLanguage(Language language);

// The program's language, chosen once at start before the first window; Russian until then.
// One thread shows every text, and the choice never changes while the program runs.
Language ProgramLanguage();
void SetProgramLanguage(Language language);

}  // namespace zorvel
