#include "app/MainWindowLogic.h"

#include <exception>

namespace zorvel::app {

void FormCreate(MainWindowHost& host) {
    try {
        host.ActivateTrayIcon();
    } catch (const std::exception& error) {
        host.ShowError(error.what());
    }
    host.LoadSettings();
}

bool QueryEndSession(MainWindowHost& host) {
    try {
        host.SaveSettings();
    } catch (const std::exception& error) {
        host.ShowError(error.what());
    }
    return false;
}

}  // namespace zorvel::app
