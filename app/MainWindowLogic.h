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
    // Whether CheckBox1 or ListBox1 differ from what the latest save in this run wrote (true when
    // nothing was saved yet).
    virtual bool SettingsChangedSinceSave() = 0;
    virtual void ShowError(const std::string& message) = 0;  // the application's error box
};

// The tray icon first, then the settings. A refused icon is reported and the settings are loaded
// all the same: otherwise the save at exit would write the layout's unchecked box and a short
// list over what the user had.
void FormCreate(MainWindowHost& host);

// The end-of-session query: the session may end, as the user asked, whatever a close request
// would get. The settings are saved now, because a session that ends does not wait long for
// anyone, and a failed save is reported. Gives the answer to the query: always true.
bool QueryEndSession(MainWindowHost& host);

// The end-of-session notice: when the session does end, the settings reach the disk before
// anything else happens, since the system may take the process at any moment from here on. What
// the query saved a moment ago is not written again.
// Gives whether the program is to end now; a session whose end was cancelled changes nothing.
bool EndSession(MainWindowHost& host, bool sessionEnds);

}  // namespace zorvel::app
