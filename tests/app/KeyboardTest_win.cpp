// The keyboard focus in the real zorvel.exe under Wine, driven with real key presses and clicks
// (SendInput from this process reaches the program's foreground window in the same Wine session).

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UserInput_win.h"

namespace zorvel::testing {
namespace {

// The main window's windowed controls, in their tab order.
enum Control { kDeviceLog, kFilesList, kCheckBox };
const char* const kControlNames[] = {"the Device log", "the Files list", "the check box"};
constexpr RECT kListPlaces[] = {{112, 32, 321, 272}, {336, 32, 545, 272}};  // client coordinates

POINT Inside(Control list) {
    const RECT& place = kListPlaces[list];
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

class KeyboardTest : public ::testing::Test {
protected:
    // Starts the program in a fresh folder, with this window.ini beside it when given.
    void Start(const std::string& settings = {}) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::wstring folder = MakeScratchFolder(Widen(info->name()));
        if (!settings.empty()) WriteFileBytes(folder + L"\\window.ini", settings);
        program_.reset();
        program_ = std::make_unique<ProgramDriver>(WinePathOfUnixPath(programPath), folder);
        main_ = program_->MainWindow();
        // Keys sent before Wine has made the new window the foreground one go elsewhere.
        ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return GetForegroundWindow() == main_; }))
            << "the main window never came to the front";
    }

    HWND Window(Control control) const {
        return control == kCheckBox ? program_->CheckBox() : program_->ListBox(control);
    }

    std::string NameOf(HWND window) const {
        for (Control control : {kDeviceLog, kFilesList, kCheckBox})
            if (window == Window(control)) return kControlNames[control];
        if (!window) return "no window of the program";
        return window == main_ ? "the main window itself" : "another window";
    }

    // Waits for the focus to reach the control.
    ::testing::AssertionResult FocusOn(Control control) const {
        if (ProgramDriver::WaitUntil([&] { return program_->FocusedWindow() == Window(control); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the focus is on " << NameOf(program_->FocusedWindow()) << ", not on "
                                             << kControlNames[control];
    }

    void HideToTheTrayAndComeBack() {
        MouseClick(main_, kMainHideButton);
        ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return !ProgramDriver::IsVisible(main_); }));
        program_->SendAsync(program_->TrayWindow(kTrayWindowClass), kTrayCallback, 1, WM_LBUTTONUP).get();
        ASSERT_TRUE(ProgramDriver::IsVisible(main_));
    }

    std::unique_ptr<ProgramDriver> program_;
    HWND main_ = nullptr;
};

TEST_F(KeyboardTest, StartsOnTheDeviceLogAndTabGoesRoundTheTabOrderBothWays) {
    Start();
    ASSERT_TRUE(FocusOn(kDeviceLog)) << "at start-up";
    struct Step {
        bool shift;
        Control expected;
    };
    const Step steps[] = {{false, kFilesList}, {false, kCheckBox}, {false, kDeviceLog},
                          {true, kCheckBox},   {true, kFilesList}, {true, kDeviceLog}};
    for (const Step& step : steps) {
        if (step.shift)
            PressKey(VK_TAB, {VK_SHIFT});
        else
            PressKey(VK_TAB);
        ASSERT_TRUE(FocusOn(step.expected)) << (step.shift ? "after Shift+Tab" : "after Tab");
    }
    EXPECT_TRUE(program_->AutomaticMode()) << "passing over the check box leaves it as it was";
}

TEST_F(KeyboardTest, AClickInEitherListFocusesItAlsoWhenItActivatesTheWindow) {
    Start();
    ASSERT_TRUE(FocusOn(kDeviceLog));
    PressKey(VK_TAB, {VK_SHIFT});
    ASSERT_TRUE(FocusOn(kCheckBox));
    for (Control list : {kFilesList, kDeviceLog}) {
        MouseClick(main_, Inside(list));
        EXPECT_TRUE(FocusOn(list)) << "after a click in " << kControlNames[list];
    }

    // The info window in front, out of the lists' way: the click that activates the main window
    // again leaves the focus in the list clicked, not on the one that had it.
    MouseClick(main_, kMainInfoButton);
    HWND info = program_->Info();
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return GetForegroundWindow() == info; }));
    SetWindowPos(info, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    MouseClick(main_, Inside(kFilesList));
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return GetForegroundWindow() == main_; }));
    EXPECT_TRUE(FocusOn(kFilesList));
}

TEST_F(KeyboardTest, ListKeysMoveASingleSelectionAndScrollTheList) {
    Start();
    constexpr int kItems = 40;
    for (Control list : {kDeviceLog, kFilesList}) {
        SCOPED_TRACE(kControlNames[list]);
        HWND box = Window(list);
        for (int i = 0; i < kItems; ++i) {
            const std::wstring item = L"строка " + std::to_wstring(i);
            SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        const auto selection = [&] { return static_cast<int>(SendMessageW(box, LB_GETCURSEL, 0, 0)); };
        const auto top = [&] { return static_cast<int>(SendMessageW(box, LB_GETTOPINDEX, 0, 0)); };
        const auto selectedItems = [&] {
            int selected = 0;
            for (int i = 0; i < kItems; ++i) selected += SendMessageW(box, LB_GETSEL, i, 0) > 0;
            return selected;
        };
        const auto selectionBecomes = [&](int expected) {
            return ProgramDriver::WaitUntil([&] { return selection() == expected; });
        };

        // The third item, clicked (the list's inside begins below its 2-pixel edge).
        const int itemHeight = static_cast<int>(SendMessageW(box, LB_GETITEMHEIGHT, 0, 0));
        const RECT& place = kListPlaces[list];
        MouseClick(main_, {place.left + 40, place.top + 2 + itemHeight * 2 + itemHeight / 2});
        ASSERT_TRUE(FocusOn(list));
        ASSERT_TRUE(selectionBecomes(2)) << "the item clicked; selected: " << selection();

        struct Step {
            WORD key;
            int expected;   // the selected item
            bool atTop;     // whether the list shows its first item
        };
        const Step steps[] = {{VK_DOWN, 3, true}, {VK_UP, 2, true}, {VK_END, kItems - 1, false},
                              {VK_HOME, 0, true}, {VK_UP, 0, true}};
        for (const Step& step : steps) {
            PressKey(step.key);
            EXPECT_TRUE(selectionBecomes(step.expected))
                << "key " << step.key << ": selected " << selection() << ", not " << step.expected;
            EXPECT_EQ(top() == 0, step.atTop) << "key " << step.key << ": top item " << top();
            EXPECT_EQ(selectedItems(), 1) << "key " << step.key;
        }

        // Page Down goes down the shown page, then scrolls; Page Up comes back.
        PressKey(VK_NEXT);
        ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return selection() > 1; })) << "Page Down";
        const int pageEnd = selection();
        EXPECT_EQ(top(), 0) << "the first Page Down stays on the shown page";
        PressKey(VK_NEXT);
        EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return selection() > pageEnd; })) << "the second Page Down";
        EXPECT_GT(top(), 0) << "the second Page Down scrolls";
        PressKey(VK_PRIOR);
        EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return selection() <= pageEnd; })) << "Page Up";
        EXPECT_EQ(selectedItems(), 1);
    }
}

TEST_F(KeyboardTest, SpaceOnTheCheckBoxSwitchesAutomaticModeAndTheSavedValueFollows) {
    struct Case {
        const char* settings;
        bool before;
        const char* saved;
    };
    const Case cases[] = {{"", true, "check=0"}, {"[tools]\r\ncheck=0\r\n", false, "check=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Automatic mode ") + (c.before ? "on" : "off") + " at start");
        Start(c.settings);
        ASSERT_EQ(program_->AutomaticMode(), c.before);
        ASSERT_TRUE(FocusOn(kDeviceLog));
        PressKey(VK_TAB, {VK_SHIFT});
        ASSERT_TRUE(FocusOn(kCheckBox));
        PressKey(VK_SPACE);
        EXPECT_TRUE(ProgramDriver::WaitUntil([&] { return program_->AutomaticMode() != c.before; }));

        // The program ends through its whole shutdown, which saves the box as it is.
        PostThreadMessageW(GetWindowThreadProcessId(main_, nullptr), WM_QUIT, 0, 0);
        ASSERT_TRUE(program_->WaitForExit());
        const std::string saved = ReadFileBytes(program_->SettingsPath());
        EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
    }
}

TEST_F(KeyboardTest, FocusComesBackToTheControlThatHadItWhenTheWindowReturnsFromTheTray) {
    Start();
    ASSERT_TRUE(FocusOn(kDeviceLog));
    for (Control control : {kFilesList, kCheckBox, kDeviceLog}) {
        SCOPED_TRACE(kControlNames[control]);
        PressKey(VK_TAB);
        ASSERT_TRUE(FocusOn(control));
        HideToTheTrayAndComeBack();
        EXPECT_TRUE(FocusOn(control)) << "back from the tray";
    }
    // The keys go on from there.
    PressKey(VK_TAB);
    EXPECT_TRUE(FocusOn(kFilesList));
}

TEST_F(KeyboardTest, EnterEscapeAndAltF4OnTheMainWindowChangeNothing) {
    Start();
    const Control order[] = {kDeviceLog, kFilesList, kCheckBox};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kControlNames[order[i]]);
        ASSERT_TRUE(FocusOn(order[i]));
        PressKey(VK_RETURN);
        PressKey(VK_ESCAPE);
        PressKey(VK_F4, {VK_MENU});
        // The keys are handled in the order pressed: once the Tab after them has moved the focus on
        // by one, they have been handled, and neither moved it.
        PressKey(VK_TAB);
        ASSERT_TRUE(FocusOn(order[(i + 1) % 3]));
        EXPECT_TRUE(ProgramDriver::IsVisible(main_));
        EXPECT_FALSE(program_->ExitCode());
        EXPECT_TRUE(program_->AutomaticMode());
        EXPECT_TRUE(program_->OpenMessageBoxes().empty());
    }
    EXPECT_FALSE(FileExists(program_->SettingsPath())) << "a refused close saves nothing";
}

TEST_F(KeyboardTest, ThePromptHasNoKeyboardAnswer) {
    EmptyDrive('E');
    MakeFile("E:\\report.doc", FILE_ATTRIBUTE_HIDDEN, "data");
    Start("[tools]\r\ncheck=0\r\n");
    ASSERT_EQ(program_->Arrive('E').get(), 0);
    HWND prompt = program_->Prompt();
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return GetForegroundWindow() == prompt; }))
        << "the prompt comes up active, in front";

    for (WORD key : {VK_RETURN, VK_SPACE, VK_TAB, VK_RETURN}) PressKey(key);
    // The system's close keystroke still hides it; by then the keys before it have been handled.
    PressKey(VK_F4, {VK_MENU});
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return !ProgramDriver::IsVisible(prompt); }));
    EXPECT_TRUE(Attributes("E:\\report.doc") & FILE_ATTRIBUTE_HIDDEN) << "the drive was not restored";
    EXPECT_TRUE(program_->FilesList().empty());
    EXPECT_TRUE(program_->OpenMessageBoxes().empty());
    EXPECT_FALSE(program_->ExitCode());
}

}  // namespace
}  // namespace zorvel::testing
