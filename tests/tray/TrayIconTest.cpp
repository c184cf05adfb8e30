#include "tray/TrayIcon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/Utf16.h"
#include "tests/tray/FakeTrayPlatform.h"

namespace zorvel::tray {
namespace {

using testing::FakeIcon;
using testing::FakePopupMenu;
using testing::FakeTrayPlatform;
using testing::FakeWorld;
using Log = std::vector<std::string>;

constexpr uint64_t kWindow = 0x5150;

std::string Repeat(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

std::u16string Tip(const NotifyIconRecord& record) { return std::u16string(record.szTip); }

// The fields the component never touches stay zero.
void ExpectUntouchedFieldsZero(const NotifyIconRecord& record) {
    EXPECT_EQ(record.dwState, 0u);
    EXPECT_EQ(record.dwStateMask, 0u);
    EXPECT_EQ(std::u16string(record.szInfo, 256), std::u16string(256, u'\0'));
    EXPECT_EQ(record.uTimeout, 0u);
    EXPECT_EQ(std::u16string(record.szInfoTitle, 64), std::u16string(64, u'\0'));
    EXPECT_EQ(record.dwInfoFlags, 0u);
    const Guid zero{};
    EXPECT_EQ(std::memcmp(&record.guidItem, &zero, sizeof zero), 0);
}

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}

class TrayIconTest : public ::testing::Test {
protected:
    FakeWorld world;
    FakePopupMenu menu{world};
    std::unique_ptr<TTrayIcon> icon = std::make_unique<TTrayIcon>(std::make_unique<FakeTrayPlatform>(world));

    FakeIcon& OwnIcon() { return static_cast<FakeIcon&>(icon->Icon()); }

    void ClearLog() {
        world.log.clear();
        world.shellCalls.clear();
    }

    void Say(TTrayIcon& sender, const std::string& what) {
        EXPECT_EQ(&sender, icon.get()) << what;
        world.log.push_back(what);
    }

    void BindEvents() {
        const auto xy = [](int32_t x, int32_t y) { return " " + std::to_string(x) + " " + std::to_string(y); };
        icon->OnClick = [this, xy](TTrayIcon& s, TMouseButton b, int32_t x, int32_t y) {
            Say(s, std::string("OnClick ") + (b == mbLeft ? "mbLeft" : "mbRight") + xy(x, y));
        };
        icon->OnMove = [this, xy](TTrayIcon& s, int32_t x, int32_t y) { Say(s, "OnMove" + xy(x, y)); };
        icon->OnShow = [this](TTrayIcon& s) { Say(s, "OnShow"); };
        icon->OnHide = [this](TTrayIcon& s) { Say(s, "OnHide"); };
        icon->OnBalloonShow = [this](TTrayIcon& s) { Say(s, "OnBalloonShow"); };
        icon->OnBalloonClick = [this](TTrayIcon& s) { Say(s, "OnBalloonClick"); };
        icon->OnBalloonHide = [this](TTrayIcon& s, THideType h) {
            Say(s, std::string("OnBalloonHide ") + (h == htClosed ? "htClosed" : "htTimeout"));
        };
        icon->PopupMenu = &menu;
    }

    void Activate() {
        icon->SetActive(true);
        ClearLog();
    }

    const NotifyIconRecord& LastRecord() { return world.shellCalls.back().record; }
};

TEST_F(TrayIconTest, SwitchingOnBeforeAnySetterSendsTheBareRecord) {
    EXPECT_EQ(world.log, Log{"AllocateHWnd"});
    EXPECT_EQ(icon->Hint(), "My Tray Icon");
    EXPECT_EQ(icon->IconType(), itCustom);
    EXPECT_FALSE(icon->Active());
    EXPECT_EQ(icon->TrayWindow(), kWindow);
    BindEvents();
    ClearLog();

    icon->SetActive(true);

    EXPECT_TRUE(icon->Active());
    EXPECT_EQ(world.log, (Log{"NIM_ADD", "OnShow"}));
    const NotifyIconRecord& r = LastRecord();
    EXPECT_EQ(r.cbSize, 968u);
    EXPECT_EQ(r.hWnd, kWindow);
    EXPECT_EQ(r.uID, 1u);
    EXPECT_EQ(r.uCallbackMessage, 1101u);
    EXPECT_EQ(r.uFlags, 0u);  // no picture, no tip, no callback: the owner forgot a setter
    EXPECT_EQ(r.hIcon, 0u);
    EXPECT_EQ(Tip(r), u"");
    ExpectUntouchedFieldsZero(r);
}

struct HintCase {
    const char* label;
    std::vector<std::string> hints;  // given to the setter in turn
    std::string expectedHint;
    std::u16string expectedTip;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.label; }

class TrayIconHint : public TrayIconTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(TrayIconHint, TipIsTheHintCutTo127Units) {
    const HintCase& c = GetParam();
    for (const std::string& hint : c.hints) icon->SetHint(hint);
    icon->SetActive(true);

    EXPECT_EQ(icon->Hint(), c.expectedHint);
    ASSERT_EQ(world.shellCalls.size(), 1u);
    EXPECT_EQ(LastRecord().uFlags, 7u);
    EXPECT_EQ(Tip(LastRecord()), c.expectedTip);
    ExpectUntouchedFieldsZero(LastRecord());
}

const std::string kSmiley = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

INSTANTIATE_TEST_SUITE_P(
    Hints, TrayIconHint,
    ::testing::Values(
        HintCase{"plain", {"Kalmet"}, "Kalmet", u"Kalmet"},
        HintCase{"empty_ignored", {"Kalmet", ""}, "Kalmet", u"Kalmet"},
        HintCase{"later_hint_wins", {"Kalmet", "Зорвель"}, "Зорвель", u"Зорвель"},
        HintCase{"cyrillic_200_cut_to_127", {Repeat("ж", 200)}, Repeat("ж", 200), std::u16string(127, u'ж')},
        HintCase{"exactly_127_kept", {Repeat("a", 127)}, Repeat("a", 127), std::u16string(127, u'a')},
        HintCase{"pair_across_the_cut_dropped", {Repeat("a", 126) + kSmiley + "b"}, Repeat("a", 126) + kSmiley + "b",
                 std::u16string(126, u'a')},
        HintCase{"pair_ending_at_the_cut_kept", {Repeat("a", 125) + kSmiley + "b"}, Repeat("a", 125) + kSmiley + "b",
                 std::u16string(125, u'a') + u"\U0001F600"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TrayIconTest, EmptyHintRefreshesNothing) {
    icon->SetHint("");
    EXPECT_EQ(icon->Hint(), "My Tray Icon");
    icon->SetActive(true);
    EXPECT_EQ(LastRecord().uFlags, 0u);  // the record was never filled
    EXPECT_EQ(Tip(LastRecord()), u"");
    ClearLog();

    icon->SetHint("");

    EXPECT_EQ(world.log, Log{});
}

class TrayIconActiveUnchanged : public TrayIconTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrayIconActiveUnchanged, DoesNothing) {
    BindEvents();
    if (GetParam()) icon->SetActive(true);
    ClearLog();
    world.shellAnswer = false;  // any request would now raise

    EXPECT_NO_THROW(icon->SetActive(GetParam()));

    EXPECT_EQ(world.log, Log{});
    EXPECT_EQ(icon->Active(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(States, TrayIconActiveUnchanged, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "active" : "inactive"; });

TEST_F(TrayIconTest, FailedAddRaisesAndLeavesItInactive) {
    BindEvents();
    ClearLog();
    world.shellAnswer = false;

    EXPECT_EQ(MessageOf([&] { icon->SetActive(true); }), "Icon operation error.");

    EXPECT_FALSE(icon->Active());
    EXPECT_EQ(world.log, Log{"NIM_ADD"});
    icon.reset();
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), "NIM_DELETE"), 0);
}

TEST_F(TrayIconTest, FailedDeleteRaisesAndTheDestructorTriesAgain) {
    BindEvents();
    Activate();
    world.shellAnswer = false;

    EXPECT_EQ(MessageOf([&] { icon->SetActive(false); }), "Icon operation error.");

    EXPECT_TRUE(icon->Active());
    EXPECT_EQ(world.log, Log{"NIM_DELETE"});
    ClearLog();
    EXPECT_NO_THROW(icon.reset());
    EXPECT_EQ(world.log, (Log{"NIM_DELETE", "Icon freed", "DeallocateHWnd 5150"}));
}

TEST_F(TrayIconTest, DesignStateChangesOnlyTheFlag) {
    BindEvents();
    icon->SetDesigning(true);
    icon->SetHint("Kalmet");
    ClearLog();
    world.shellAnswer = false;

    icon->SetActive(true);
    EXPECT_TRUE(icon->Active());
    icon->SetHint("Зорвель");
    world.Send(world.taskbarCreated, 0, 0);
    EXPECT_EQ(world.log, Log{});

    icon->SetActive(false);
    EXPECT_FALSE(icon->Active());
    icon->SetActive(true);
    icon.reset();
    EXPECT_EQ(world.log, (Log{"Icon freed", "DeallocateHWnd 5150"}));
}

struct NotificationCase {
    const char* label;
    uint64_t wParam;
    int64_t lParam;
    Log expected;
    bool withClick = true;
    bool withMenu = true;
};

void PrintTo(const NotificationCase& c, std::ostream* os) { *os << c.label; }

class TrayIconNotification : public TrayIconTest, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(TrayIconNotification, RaisesItsEvents) {
    const NotificationCase& c = GetParam();
    BindEvents();
    if (!c.withClick) icon->OnClick = nullptr;
    if (!c.withMenu) icon->PopupMenu = nullptr;
    Activate();

    EXPECT_EQ(world.Send(1101, c.wParam, c.lParam), 0);

    EXPECT_EQ(world.log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, TrayIconNotification,
    ::testing::Values(
        NotificationCase{"move", 1, 512, {"OnMove 300 -20"}},
        NotificationCase{"left_release", 1, 514, {"OnClick mbLeft 300 -20"}},
        NotificationCase{"right_release_click_then_menu", 1, 517, {"OnClick mbRight 300 -20", "Popup 300 -20"}},
        NotificationCase{"right_release_menu_without_click", 1, 517, {"Popup 300 -20"}, false, true},
        NotificationCase{"right_release_click_without_menu", 1, 517, {"OnClick mbRight 300 -20"}, true, false},
        NotificationCase{"right_release_with_neither", 1, 517, {}, false, false},
        NotificationCase{"wparam_0_like_1", 0, 517, {"OnClick mbRight 300 -20", "Popup 300 -20"}},
        NotificationCase{"wparam_7_like_1", 7, 514, {"OnClick mbLeft 300 -20"}},
        NotificationCase{"balloon_show", 1, 1026, {"OnBalloonShow"}},
        NotificationCase{"balloon_hide", 1, 1027, {"OnBalloonHide htClosed"}},
        NotificationCase{"balloon_timeout", 1, 1028, {"OnBalloonHide htTimeout"}},
        NotificationCase{"balloon_click_then_hide", 1, 1029, {"OnBalloonClick", "OnBalloonHide htClosed"}},
        NotificationCase{"left_down_ignored", 1, 513, {}},
        NotificationCase{"left_double_click_ignored", 1, 515, {}},
        NotificationCase{"right_down_ignored", 1, 516, {}},
        NotificationCase{"right_double_click_ignored", 1, 518, {}},
        NotificationCase{"middle_release_ignored", 1, 520, {}},
        NotificationCase{"select_ignored", 1, 1024, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TrayIconTest, OtherMessagesAreAnsweredZero) {
    BindEvents();
    Activate();
    for (uint32_t msg : {1100u, 1102u, 0x0010u /* WM_CLOSE */, 0x0400u + 76}) {
        EXPECT_EQ(world.Send(msg, 1, 517), 0) << msg;
    }
    EXPECT_EQ(world.log, Log{});
}

TEST_F(TrayIconTest, TheHiddenWindowLetsTheSessionEnd) {
    BindEvents();
    Activate();
    EXPECT_EQ(world.Send(0x0011u /* WM_QUERYENDSESSION */, 0, 0x80000000 /* ENDSESSION_LOGOFF */), 1);
    EXPECT_EQ(world.log, Log{});
}

class TrayIconDestruction : public TrayIconTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrayIconDestruction, RemovesAnActiveIconSilentlyAndIgnoresLateMessages) {
    const bool active = GetParam();
    BindEvents();
    icon->SetHint("Kalmet");
    if (active) icon->SetActive(true);
    ClearLog();

    icon.reset();

    // DeallocateHWnd of the fake delivers a right release and a shell restart on the way out.
    const Log expected = active ? Log{"NIM_DELETE", "Icon freed", "DeallocateHWnd 5150"}
                                : Log{"Icon freed", "DeallocateHWnd 5150"};
    EXPECT_EQ(world.log, expected);
    if (active) {
        EXPECT_EQ(LastRecord().hWnd, kWindow);
        EXPECT_EQ(LastRecord().uID, 1u);
    }
    EXPECT_FALSE(world.windowAlive);
}

INSTANTIATE_TEST_SUITE_P(States, TrayIconDestruction, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "active" : "inactive"; });

struct IconTypeCase {
    TIconType type;
    int index;
};

void PrintTo(const IconTypeCase& c, std::ostream* os) { *os << c.index; }

class TrayIconSystemIcon : public TrayIconTest, public ::testing::WithParamInterface<IconTypeCase> {};

TEST_P(TrayIconSystemIcon, LoadsTheIconAtItsIndexAndSendsItAtOnce) {
    Activate();

    icon->SetIconType(GetParam().type);

    EXPECT_EQ(world.log, (Log{"ExtractIcon %SystemRoot%\\system32\\User32.dll " + std::to_string(GetParam().index),
                              "NIM_MODIFY"}));
    EXPECT_EQ(LastRecord().hIcon, world.extractAnswer);
    EXPECT_EQ(LastRecord().uFlags, 7u);
    EXPECT_EQ(Tip(LastRecord()), u"My Tray Icon");
    EXPECT_EQ(icon->IconType(), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Types, TrayIconSystemIcon,
                         ::testing::Values(IconTypeCase{itDefault, 0}, IconTypeCase{itWarning, 1},
                                           IconTypeCase{itConfirmation, 2}, IconTypeCase{itError, 3},
                                           IconTypeCase{itInformation, 4}),
                         [](const auto& info) { return "index_" + std::to_string(info.param.index); });

TEST_F(TrayIconTest, CustomTypeOnANewComponentDoesNothing) {
    icon->SetIconType(itCustom);
    icon->SetActive(true);
    EXPECT_EQ(world.log, (Log{"AllocateHWnd", "NIM_ADD"}));
    EXPECT_EQ(LastRecord().uFlags, 0u);
}

TEST_F(TrayIconTest, TypeChangesGiveUpAndDestroyTheOldHandle) {
    OwnIcon().picture = 9;  // picture data, no handle yet
    ClearLog();

    icon->SetIconType(itWarning);
    // The handle is made from the data only to be given up and destroyed.
    EXPECT_EQ(world.log, (Log{"DestroyIcon 100", "ExtractIcon %SystemRoot%\\system32\\User32.dll 1"}));
    icon->SetActive(true);
    EXPECT_EQ(LastRecord().hIcon, 0xE0u);
    ClearLog();

    world.extractAnswer = 0;  // nothing found: the icon becomes empty, no error
    icon->SetIconType(itError);
    EXPECT_EQ(world.log, (Log{"DestroyIcon e0", "ExtractIcon %SystemRoot%\\system32\\User32.dll 3", "NIM_MODIFY"}));
    EXPECT_EQ(LastRecord().hIcon, 0u);
    ClearLog();

    icon->SetIconType(itCustom);  // loads nothing; the icon is empty since the system handle replaced the data
    EXPECT_EQ(world.log, Log{"NIM_MODIFY"});
    EXPECT_EQ(LastRecord().hIcon, 0u);
}

TEST_F(TrayIconTest, CustomTypeMakesANewHandleFromThePictureData) {
    FakeIcon picture(world, "picture");
    picture.picture = 5;
    icon->SetIconType(itInformation);
    icon->SetIcon(&picture);  // data again, handle on demand
    const uint64_t copyHandle = OwnIcon().handle;
    ClearLog();

    icon->SetIconType(itCustom);

    EXPECT_EQ(world.log, Log{"DestroyIcon " + testing::Hex(copyHandle)});
    icon->SetActive(true);
    EXPECT_NE(LastRecord().hIcon, 0u);
    EXPECT_NE(LastRecord().hIcon, copyHandle);
}

TEST_F(TrayIconTest, OwnIconObjectGivenToTheSetterDoesNothing) {
    OwnIcon().picture = 3;
    ClearLog();

    icon->SetIcon(&icon->Icon());
    icon->SetActive(true);

    EXPECT_EQ(world.log, Log{"NIM_ADD"});
    EXPECT_EQ(LastRecord().uFlags, 0u);
    EXPECT_EQ(LastRecord().hIcon, 0u);
}

TEST_F(TrayIconTest, IconSetterCopiesThePictureOrEmptiesIt) {
    FakeIcon picture(world, "picture");
    picture.picture = 5;
    Activate();

    icon->SetIcon(&picture);
    ASSERT_EQ(world.log, Log{"NIM_MODIFY"});
    EXPECT_NE(LastRecord().hIcon, 0u);
    EXPECT_EQ(picture.handle, 0u);  // the copy made its own handle; the source is untouched

    icon->SetIcon(nullptr);
    EXPECT_EQ(LastRecord().hIcon, 0u);
    EXPECT_EQ(LastRecord().uFlags, 7u);
}

struct ChangeCase {
    const char* label;
    std::function<void(TTrayIcon&, FakeIcon& picture)> change;
    std::function<void(const NotifyIconRecord&)> check;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.label; }

class TrayIconChange : public TrayIconTest, public ::testing::WithParamInterface<std::tuple<ChangeCase, bool>> {};

TEST_P(TrayIconChange, ReachesTheShellAtOnceOnlyWhileActive) {
    const auto& [c, active] = GetParam();
    FakeIcon picture(world, "picture");
    picture.picture = 5;
    icon->SetHint("Kalmet");
    if (active) icon->SetActive(true);
    ClearLog();

    c.change(*icon, picture);

    if (active) {
        ASSERT_EQ(world.shellCalls.size(), 1u);
        EXPECT_EQ(world.shellCalls[0].command, kNimModify);
    } else {
        EXPECT_TRUE(world.shellCalls.empty());
        icon->SetActive(true);  // the add carries what the change left in the record
        ASSERT_EQ(world.shellCalls.size(), 1u);
        EXPECT_EQ(world.shellCalls[0].command, kNimAdd);
    }
    c.check(LastRecord());
}

INSTANTIATE_TEST_SUITE_P(
    Setters, TrayIconChange,
    ::testing::Combine(
        ::testing::Values(
            ChangeCase{"hint", [](TTrayIcon& t, FakeIcon&) { t.SetHint("Зорвель"); },
                       [](const NotifyIconRecord& r) { EXPECT_EQ(Tip(r), u"Зорвель"); }},
            ChangeCase{"icon", [](TTrayIcon& t, FakeIcon& p) { t.SetIcon(&p); },
                       [](const NotifyIconRecord& r) { EXPECT_NE(r.hIcon, 0u); }},
            ChangeCase{"icon_type", [](TTrayIcon& t, FakeIcon&) { t.SetIconType(itInformation); },
                       [](const NotifyIconRecord& r) { EXPECT_EQ(r.hIcon, 0xE0u); }}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).label) + (std::get<1>(info.param) ? "_active" : "_inactive");
    });

TEST_F(TrayIconTest, FailedModifyIsIgnored) {
    Activate();
    world.shellAnswer = false;

    EXPECT_NO_THROW(icon->SetHint("Kalmet"));

    EXPECT_TRUE(icon->Active());
    EXPECT_EQ(icon->Hint(), "Kalmet");
    EXPECT_EQ(world.log, Log{"NIM_MODIFY"});
}

struct RestartCase {
    const char* label;
    std::function<void(TTrayIcon&, FakeWorld&)> setUp;
    bool readds;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.label; }

class TrayIconShellRestart : public TrayIconTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(TrayIconShellRestart, AddsTheIconAgainWhileActive) {
    const RestartCase& c = GetParam();
    BindEvents();
    icon->SetHint("Kalmet");
    c.setUp(*icon, world);
    const bool wasActive = icon->Active();
    const std::string hint = icon->Hint();
    ClearLog();

    EXPECT_EQ(world.Send(world.taskbarCreated, 0, 0), 0);

    if (c.readds) {
        EXPECT_EQ(world.log, Log{"NIM_ADD"});  // no OnShow: nothing changed as far as the owner knows
        EXPECT_EQ(LastRecord().hWnd, kWindow);
        EXPECT_EQ(LastRecord().uID, 1u);
        EXPECT_EQ(LastRecord().uFlags, 7u);
        EXPECT_EQ(LastRecord().uCallbackMessage, 1101u);
        EXPECT_EQ(Tip(LastRecord()), ToUtf16(hint));
    } else {
        EXPECT_EQ(world.log, Log{});
    }
    EXPECT_EQ(icon->Active(), wasActive);
}

INSTANTIATE_TEST_SUITE_P(
    States, TrayIconShellRestart,
    ::testing::Values(
        RestartCase{"active", [](TTrayIcon& t, FakeWorld&) { t.SetActive(true); }, true},
        RestartCase{"active_with_a_later_hint", [](TTrayIcon& t, FakeWorld&) { t.SetActive(true); t.SetHint("Зорвель"); },
                    true},
        RestartCase{"active_and_the_shell_refuses",
                    [](TTrayIcon& t, FakeWorld& w) { t.SetActive(true); w.shellAnswer = false; }, true},
        RestartCase{"never_active", [](TTrayIcon&, FakeWorld&) {}, false},
        RestartCase{"switched_off", [](TTrayIcon& t, FakeWorld&) { t.SetActive(true); t.SetActive(false); }, false},
        RestartCase{"designing", [](TTrayIcon& t, FakeWorld&) { t.SetDesigning(true); t.SetActive(true); }, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zorvel::tray
