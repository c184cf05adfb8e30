// The system's boxes and folder picker behind the quarantine window: each comes up over the window
// that asked, captioned with the program's title, and gives back what the user pressed. A second
// thread plays the user, as the window's own thread waits in the box.

#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <string>

#include "core/Utf16.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "tests/support/ProgramDriver_win.h"
#include "windows/SystemQuarantineAsker_win.h"

namespace zorvel::windows {
namespace {

using namespace std::chrono_literals;
using testing::ProgramDriver;

std::string TextOf(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return Narrow(text);
}

struct BoxSeen {
    std::string caption;
    std::string text;  // the message's words; empty for the folder picker
    HWND owner = nullptr;
    bool found = false;
};

// Waits for a dialog window of this process, notes what it shows, then presses `command` in it.
std::future<BoxSeen> PressInNextBox(WORD command) {
    return std::async(std::launch::async, [command] {
        BoxSeen seen;
        HWND box = nullptr;
        ProgramDriver::WaitUntil(
            [&] {
                for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
                     window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
                    DWORD process = 0;
                    GetWindowThreadProcessId(window, &process);
                    if (process == GetCurrentProcessId() && IsWindowVisible(window)) box = window;
                }
                return box != nullptr;
            },
            10s, 20ms);
        if (!box) return seen;
        seen.found = true;
        seen.caption = TextOf(box);
        if (HWND text = GetDlgItem(box, 0xFFFF)) seen.text = TextOf(text);
        seen.owner = GetWindow(box, GW_OWNER);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        return seen;
    });
}

class OwnerWindow : public forms::TForm {
public:
    OwnerWindow() : TForm(Definition()) { ShowWindow(Handle(), SW_SHOWNOACTIVATE); }

private:
    static forms::TFormDefinition Definition() {
        forms::TFormDefinition definition;
        definition.className = L"AskerOwnerWindow";
        definition.clientWidth = 200;
        definition.clientHeight = 100;
        return definition;
    }
};

TEST(SystemQuarantineAsker, TheBoxesComeUpOverTheWindowWithTheProgramsTitleAndAnswer) {
    forms::Application.SetTitle("Зорвель");
    OwnerWindow owner;
    SystemQuarantineAsker asker;
    asker.SetOwner(owner.Handle());
    struct Case {
        const char* what;
        WORD press;
        bool expected;
    };
    for (const Case& c : {Case{"Yes", IDYES, true}, Case{"No", IDNO, false}}) {
        SCOPED_TRACE(c.what);
        auto user = PressInNextBox(c.press);
        EXPECT_EQ(asker.AskYesNo("Удалить навсегда выбранное (2)?"), c.expected);
        const BoxSeen seen = user.get();
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(seen.caption, "Зорвель");
        EXPECT_EQ(seen.text, "Удалить навсегда выбранное (2)?");
        EXPECT_EQ(seen.owner, owner.Handle());
    }

    auto user = PressInNextBox(IDOK);
    asker.ShowError("Папка карантина не читается");
    const BoxSeen error = user.get();
    ASSERT_TRUE(error.found);
    EXPECT_EQ(error.text, "Папка карантина не читается.") << "the error box's full stop";
    EXPECT_EQ(error.owner, owner.Handle());
}

TEST(SystemQuarantineAsker, TheFolderPickerOpensWithItsTitleAndACancelGivesNoFolder) {
    OwnerWindow owner;
    SystemQuarantineAsker asker;
    asker.SetOwner(owner.Handle());
    auto user = PressInNextBox(IDCANCEL);
    EXPECT_EQ(asker.PickFolder("Куда вернуть выбранное"), std::nullopt);
    const BoxSeen seen = user.get();
    ASSERT_TRUE(seen.found) << "no picker came up";
    EXPECT_EQ(seen.caption, "Куда вернуть выбранное");
    EXPECT_EQ(seen.owner, owner.Handle());
}

}  // namespace
}  // namespace zorvel::windows
