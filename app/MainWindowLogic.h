#pragma once

#include <string>

namespace zorvel::app {

// What the main window's create handler and end-of-session handling do to the outside.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    virtual void ActivateTrayIcon() = 0;  // TrayIcon1.Active := true; throws when the shell refuses
    virtual void LoadSettings() = 0;      // window.ini into CheckBox1 and ListBox1
    virtual void SaveSettings() = 0;      // CheckBox1 and ListBox1 into window.ini; may throw
    virtual void ShowError(const std::string& message) = 0;  // the application's error box
};

// The tray icon first, then the settings. A refused icon is reported and the settings are loaded
// all the same: otherwise the save at exit would write the layout's unchecked box and a short
// list over what the user had.
void FormCreate(MainWindowHost& host);

// The end-of-session query is refused, as every close request is; but a session that the user
// forces to end takes the process without any shutdown, so the settings are saved now.
// Gives the answer to the query: always false.
bool QueryEndSession(MainWindowHost& host);

}  // namespace zorvel::app
