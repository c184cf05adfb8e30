#pragma once

// Names of the program's resources (windows/resources/zorvel.rc).
namespace zorvel::resources {

inline constexpr wchar_t MainIcon[] = L"MAINICON";
inline constexpr wchar_t MainBackground[] = L"MAINBACKGROUND";
inline constexpr wchar_t PromptBackground[] = L"PROMPTBACKGROUND";
inline constexpr wchar_t CheckButton[] = L"CHECKBUTTON";
inline constexpr wchar_t InfoButton[] = L"INFOBUTTON";
inline constexpr wchar_t HideButton[] = L"HIDEBUTTON";
inline constexpr wchar_t Credits[] = L"CREDITS";

}  // namespace zorvel::resources
