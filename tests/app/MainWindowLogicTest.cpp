#include "app/MainWindowLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exception.h"

namespace zorvel::app {
namespace {

// Records every call in order; the tray icon and the save can be made to fail.
class FakeHost : public MainWindowHost {
public:
    bool trayRefuses = false;
    bool saveRefused = false;
    std::vector<std::string> calls;

    void ActivateTrayIcon() override {
        calls.push_back("ActivateTrayIcon");
        if (trayRefuses) throw Exception("Icon operation error.");
    }
    void LoadSettings() override { calls.push_back("LoadSettings"); }
    void SaveSettings() override {
        calls.push_back("SaveSettings");
        if (saveRefused) throw Exception("Unable to write to C:\\z\\window.ini");
    }
    void ShowError(const std::string& message) override { calls.push_back("ShowError " + message); }
};

using Calls = std::vector<std::string>;

TEST(FormCreate, SwitchesTheTrayIconOnThenLoadsTheSettings) {
    FakeHost host;
    FormCreate(host);
    EXPECT_EQ(host.calls, (Calls{"ActivateTrayIcon", "LoadSettings"}));
}

TEST(FormCreate, RefusedTrayIconIsReportedAndTheSettingsAreLoadedAllTheSame) {
    FakeHost host;
    host.trayRefuses = true;
    FormCreate(host);
    EXPECT_EQ(host.calls, (Calls{"ActivateTrayIcon", "ShowError Icon operation error.", "LoadSettings"}));
}

TEST(QueryEndSession, SavesAndRefuses) {
    FakeHost host;
    EXPECT_FALSE(QueryEndSession(host));
    EXPECT_EQ(host.calls, (Calls{"SaveSettings"}));
}

TEST(QueryEndSession, RefusedSaveIsReportedAndTheAnswerIsStillNo) {
    FakeHost host;
    host.saveRefused = true;
    EXPECT_FALSE(QueryEndSession(host));
    EXPECT_EQ(host.calls, (Calls{"SaveSettings", "ShowError Unable to write to C:\\z\\window.ini"}));
}

}  // namespace
}  // namespace zorvel::app
