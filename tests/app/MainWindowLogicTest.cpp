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
    bool changedSinceSave = true;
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
    bool SettingsChangedSinceSave() override { return changedSinceSave; }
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

// The query and the notice of a session that ends both save first and report a refused save;
// the session ends all the same. A cancelled end changes nothing.
struct SessionCase {
    const char* name;
    bool (*handle)(MainWindowHost&);
    bool saveRefused;
    bool answer;
    Calls calls;
    bool changedSinceSave = true;
};

class EndOfSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(EndOfSession, SavesFirstAndLetsTheSessionEnd) {
    const SessionCase& c = GetParam();
    FakeHost host;
    host.saveRefused = c.saveRefused;
    host.changedSinceSave = c.changedSinceSave;
    EXPECT_EQ(c.handle(host), c.answer);
    EXPECT_EQ(host.calls, c.calls);
}

const Calls kSaved{"SaveSettings"};
const Calls kRefused{"SaveSettings", "ShowError Unable to write to C:\\z\\window.ini"};

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfSession,
    ::testing::Values(
        SessionCase{"QueryAnsweredYes", [](MainWindowHost& h) { return QueryEndSession(h); }, false, true, kSaved},
        SessionCase{"QueryWithRefusedSave", [](MainWindowHost& h) { return QueryEndSession(h); }, true, true, kRefused},
        SessionCase{"SessionEnds", [](MainWindowHost& h) { return EndSession(h, true); }, false, true, kSaved},
        SessionCase{"SessionEndsWithRefusedSave", [](MainWindowHost& h) { return EndSession(h, true); }, true, true,
                    kRefused},
        SessionCase{"EndCancelled", [](MainWindowHost& h) { return EndSession(h, false); }, false, false, {}},
        // The query saved, and nothing changed since: the end does not write the same file again.
        SessionCase{"SessionEndsUnchangedSinceTheQuery", [](MainWindowHost& h) { return EndSession(h, true); }, false,
                    true, {}, false},
        // The query always saves: it cannot know what the user did before.
        SessionCase{"QueryUnchanged", [](MainWindowHost& h) { return QueryEndSession(h); }, false, true, kSaved,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvel::app
