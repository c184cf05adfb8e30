#pragma once

#include <windows.h>

namespace zorvel::app {

// One copy of the program per user session. The first copy holds a named object in the session's
// own namespace for as long as it runs; a copy started after it, from any folder, hands over to it
// and ends before it touches the settings file, the tray or a drive.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether another copy runs in this session.
    bool AnotherCopyRuns() const { return anotherCopyRuns_; }
    // Lets the running copy come to the foreground and asks it to show its main window, as a click
    // on its tray icon does. Waits a little for a copy that is still starting.
    void ShowRunningCopy() const;

    // The message the running copy's main window gets; it answers kShownAnswer once shown.
    static UINT ShowMessage();
    static constexpr LRESULT kShownAnswer = 0x5A0E;

private:
    HANDLE mutex_ = nullptr;
    bool anotherCopyRuns_ = false;
};

}  // namespace zorvel::app
