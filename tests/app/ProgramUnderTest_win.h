#pragma once

#include <windows.h>

#include <string>

namespace zorvel::testing {

// The Linux path of the zorvel.exe under test, as given on the command line.
extern std::string programPath;
// "ru" or "en": the language the Wine session's locale asks for, where a test checks it.
extern std::string sessionLanguage;

// The tray icon's notices reach the tray component's hidden window with this message.
constexpr UINT kTrayCallback = 1101;
constexpr wchar_t kTrayWindowClass[] = L"ZorvelTrayWindow";

// Client points of the main window's picture buttons that show the info window and hide the window.
constexpr POINT kMainInfoButton{60, 140};
constexpr POINT kMainHideButton{540, 10};

}  // namespace zorvel::testing
