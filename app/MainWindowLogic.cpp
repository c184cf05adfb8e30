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

namespace {

void SaveReportingErrors(MainWindowHost& host) {
    try {
        host.SaveSettings();
    } catch (const std::exception& error) {
        host.ShowError(error.what());
    }
}

}  // namespace

bool QueryEndSession(MainWindowHost& host) {
    SaveReportingErrors(host);
    return true;
}

bool EndSession(MainWindowHost& host, bool sessionEnds) {
    if (!sessionEnds) return false;
    if (host.SettingsChangedSinceSave()) SaveReportingErrors(host);
    return true;
}

}  // namespace zorvel::app
