// The quarantine window in this process over a fake quarantine: what its list shows, read through
// the list view's own messages, and what the keys and buttons do, pressed as the user presses them
// (the system's input queue), with a fake user answering its boxes.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "forms/Application.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/Screen_win.h"
#include "tests/support/UserInput_win.h"
#include "tests/windows/FakeQuarantine.h"
#include "windows/QuarantineWindow.h"

namespace zorvel::windows {
namespace {

using forms::Application;
using testing::PressKey;
using testing::ProgramDriver;
using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    return ProgramDriver::WaitUntil(
        [&] {
            Application.ProcessMessages();
            return condition();
        },
        timeout, 10ms);
}

// For what must not happen: the messages of a moment handled, then look.
void Settle() {
    WaitFor([] { return false; }, 300ms);
}

std::string Cell(HWND list, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
}

std::vector<std::string> Row(HWND list, int row) {
    std::vector<std::string> cells;
    for (int column = 0; column < 5; ++column) cells.push_back(Cell(list, row, column));
    return cells;
}

std::string Header(HWND list, int column) {
    wchar_t text[128] = {};
    LVCOLUMNW record{};
    record.mask = LVCF_TEXT;
    record.pszText = text;
    record.cchTextMax = 128;
    SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&record));
    return Narrow(text);
}

int Count(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

std::vector<int> SelectedRows(HWND list) {
    std::vector<int> rows;
    int row = -1;
    while ((row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, row, LVNI_SELECTED))) >= 0) rows.push_back(row);
    return rows;
}

// Whole in the rows the list shows (Wine's own visibility query says no for a row that shows).
bool RowInView(HWND list, int row) {
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    const int perPage = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    return row >= top && row < top + perPage;
}

const std::string kRun = "2026-12-17 23-21-19 E";

// A row whose texts go to `listing`.
Item MakeItem(Listing& listing, int number, ItemKind kind, const std::string& where, uint64_t size) {
    Item item;
    item.run = 0;  // kRun, the listing's only run
    item.number = number;
    const int second = number % 60;
    item.when = listing.Keep("2026-12-17 23:21:" + std::string(second < 10 ? "0" : "") + std::to_string(second));
    item.kind = kind;
    item.where = listing.Keep(where);
    item.size = size;
    return item;
}

// Files of one run, newest (the highest number) first, as the quarantine lists them.
Listing ManyFiles(int count) {
    Listing listing;
    listing.runs = {kRun};
    listing.items.reserve(static_cast<size_t>(count));
    for (int number = count; number >= 1; --number)
        listing.items.push_back(MakeItem(listing, number, ItemKind::File, "E:\\файл " + std::to_string(number) + ".vbs", 1024));
    return listing;
}

class QuarantineWindowTest : public ::testing::Test {
protected:
    void SetUp() override { service.listing = ManyFiles(5); }

    void Open(std::optional<ItemRef> select = std::nullopt) {
        if (!window) window = std::make_unique<QuarantineWindow>(
                          service, QuarantineWindow::Settings{
                                       .onLogLine = [this](const std::string& line) { logLines.push_back(line); },
                                       .asker = &asker});
        window->Open(select);
        Application.ProcessMessages();
    }
    // Opened with these rows selected, in front, ready for keys.
    void OpenWithSelected(const std::vector<int>& rows) {
        Open();
        window->Form()->lvItems->SetSelected(rows);
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == form()->Handle(); })) << "the window never came to the front";
    }
    TQuarantineForm* form() const { return window->Form(); }
    HWND list() const { return form()->lvItems->Handle(); }
    ItemRef RefAt(int row) const { return service.listing.RefOf(service.listing.items[static_cast<size_t>(row)]); }
    // Restored refs in the list's order.
    std::vector<ItemRef> Refs(const std::vector<int>& rows) const {
        std::vector<ItemRef> refs;
        for (int row : rows) refs.push_back(RefAt(row));
        return refs;
    }

    FakeQuarantine service;
    FakeAsker asker;
    std::vector<std::string> logLines;
    std::unique_ptr<QuarantineWindow> window;
};

TEST_F(QuarantineWindowTest, ShowsEveryKindOfItemInTheListsOrderWithItsStateAndTheProblems) {
    service.listing.items = {MakeItem(service.listing, 5, ItemKind::File, "E:\\WindowsServices\\helper.vbs", 1536),
                             MakeItem(service.listing, 4, ItemKind::Shortcut, "E:\\Фото.lnk", 1210),
                             MakeItem(service.listing, 3, ItemKind::StartupValue, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\helper", 0),
                             MakeItem(service.listing, 2, ItemKind::Folder, "E:\\WindowsServices", 0),
                             MakeItem(service.listing, 1, ItemKind::File, "C:\\Users\\user\\AppData\\Roaming\\x.vbs", 0)};
    service.listing.items[1].state = ItemState::Restored;
    service.listing.items[1].restoredTo = service.listing.Keep("C:\\Users\\user\\Desktop\\Фото.lnk");
    service.listing.items[4].state = ItemState::Damaged;
    service.listing.problems = {"2026-12-16 08-00-00 F: record.txt не читается", "2026-12-15 09-00-00 G: нет payload-2.bin"};
    Open();

    const std::vector<std::string> headers = {"Когда", "Что", "Где был", "Размер", "Состояние"};
    for (int column = 0; column < 5; ++column) EXPECT_EQ(Header(list(), column), headers[column]);
    ASSERT_EQ(Count(list()), 5);
    const std::vector<std::vector<std::string>> rows = {
        {"2026-12-17 23:21:05", "файл", "E:\\WindowsServices\\helper.vbs", "1,5 КБ", "в карантине"},
        {"2026-12-17 23:21:04", "ярлык", "E:\\Фото.lnk", "1,2 КБ", "возвращён: C:\\Users\\user\\Desktop\\Фото.lnk"},
        {"2026-12-17 23:21:03", "автозапуск", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\helper", "", "в карантине"},
        {"2026-12-17 23:21:02", "папка", "E:\\WindowsServices", "", "папка вируса удалена с диска"},
        {"2026-12-17 23:21:01", "файл", "C:\\Users\\user\\AppData\\Roaming\\x.vbs", "0 байт", "повреждён: запись о нём не читается"},
    };
    for (int row = 0; row < 5; ++row) EXPECT_EQ(Row(list(), row), rows[static_cast<size_t>(row)]) << "row " << row;
    const std::string line = form()->Label1->Caption();
    EXPECT_NE(line.find("record.txt не читается"), std::string::npos) << line;
    EXPECT_NE(line.find("и ещё 1"), std::string::npos) << line;
    EXPECT_TRUE(asker.errors.empty());
}

// A run's bytes are looked at when its rows are drawn, once a listing: the rows in view change
// from kept to damaged as the look finds, a run far below is left alone until it is scrolled to,
// and every listing (each opening, each action) looks anew.
TEST_F(QuarantineWindowTest, ARunsBytesAreLookedAtWhenItsRowsShowAndAgainAtTheNextListing) {
    const std::string older = "2026-12-16 08-00-00 F";
    Listing listing = ManyFiles(300);  // far more rows than the window shows
    listing.runs.push_back(older);
    Item old = MakeItem(listing, 1, ItemKind::File, "F:\\old.vbs", 0);
    old.run = 1;
    old.size = std::nullopt;  // recorded before lengths were kept
    listing.items.push_back(old);
    service.listing = listing;
    service.bytes[kRun].damaged = {{299, "нет файла payload-299.bin"}};
    service.bytes[older].sizes = {{1, 4096}};
    Open();
    Settle();
    EXPECT_EQ(service.bytesChecked, std::vector<std::string>{kRun}) << "only the run in view";
    EXPECT_EQ(Cell(list(), 1, 4), "повреждён: нет файла payload-299.bin");
    EXPECT_EQ(Cell(list(), 0, 4), "в карантине");
    EXPECT_EQ(Cell(list(), 300, 3), "4,0 КБ") << "the old run's file has its size from the look";
    EXPECT_EQ(Cell(list(), 300, 4), "в карантине");
    EXPECT_EQ(service.bytesChecked, (std::vector<std::string>{kRun, older})) << "each run looked at once";

    // The payload comes back, another goes, a look fails: the next opening shows what is now.
    service.bytes[kRun].damaged = {{300, "файл payload-300.bin другого размера"}};
    service.bytesFailure = "Диск не отвечает";
    service.bytesFailureRun = older;
    service.bytesChecked.clear();
    Open();
    Settle();
    EXPECT_EQ(Cell(list(), 1, 4), "в карантине");
    EXPECT_EQ(Cell(list(), 0, 4), "повреждён: файл payload-300.bin другого размера");
    EXPECT_EQ(Cell(list(), 300, 4), "повреждён: не удалось проверить: Диск не отвечает");
    EXPECT_EQ(Cell(list(), 300, 3), "") << "no size known";
    EXPECT_EQ(service.bytesChecked, (std::vector<std::string>{kRun, older}));
    EXPECT_TRUE(asker.errors.empty()) << "a look that fails is no box at each paint";
}

// Enter from the list, and from the check box after Space took the box off: the selection goes
// back to its places, each outcome reaches the Device log, the box sums it up, and the list shows
// the new states with the same rows still selected.
TEST_F(QuarantineWindowTest, EnterRestoresTheSelectionAndTheListShowsTheNewStates) {
    for (const bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "remembered as the user's" : "not remembered");
        SetUp();
        service.restores.clear();
        logLines.clear();
        asker.told.clear();
        OpenWithSelected({1, 3});
        if (!allow) {
            for (int i = 0; i < 4; ++i) PressKey(VK_TAB);
            ASSERT_TRUE(WaitFor([&] { return GetFocus() == form()->cbAllow->Handle(); }));
            PressKey(VK_SPACE);
            ASSERT_TRUE(WaitFor([&] { return !form()->cbAllow->Checked(); }));
        }
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return !service.restores.empty(); })) << "Enter restored nothing";
        Settle();
        ASSERT_EQ(service.checked.back(), Refs({1, 3})) << "checked first";
        ASSERT_EQ(service.restores.size(), 1u);
        EXPECT_EQ(service.restores[0], (FakeQuarantine::RestoreCall{Refs({1, 3}), "", allow}));
        EXPECT_EQ(logLines, (std::vector<std::string>{"Возвращён из карантина: E:\\файл 4.vbs",
                                                      "Возвращён из карантина: E:\\файл 2.vbs"}));
        ASSERT_EQ(asker.told.size(), 1u);
        EXPECT_EQ(asker.told[0].rfind("Возвращено: 2 из 2.", 0), 0u) << asker.told[0];
        EXPECT_EQ(Cell(list(), 1, 4), "возвращён: E:\\файл 4.vbs");
        EXPECT_EQ(Cell(list(), 2, 4), "в карантине");
        EXPECT_EQ(SelectedRows(list()), (std::vector<int>{1, 3}));
        EXPECT_EQ(GetFocus(), list()) << "the focus is back on the list";
        window.reset();
    }
}

struct NotReadyCase {
    const char* what;
    std::vector<Destination::Check> checks;  // of rows 0 and 1, selected
    bool answer;
    std::optional<std::string> folder;
    std::vector<std::string> questionHas;
    std::optional<FakeQuarantine::RestoreCall> restored;
};

// While a stick is missing nothing goes back to its place: the user learns which stick to plug in
// and may restore into a folder instead; what cannot be restored at all is named first.
TEST_F(QuarantineWindowTest, ItemsNotReadyAreNamedAndNothingIsRestoredUnasked) {
    using C = Destination::Check;
    const std::string folder = "C:\\Users\\user\\Возвращённое";
    const ItemRef first{kRun, 5};
    const ItemRef second{kRun, 4};
    const NotReadyCase cases[] = {
        {"a stick missing, no folder wanted", {C::NoVolume, C::Ready}, false, folder, {"Вставьте флешку " + kRun}, {}},
        {"a stick missing, into a folder", {C::NoVolume, C::Ready}, true, folder, {"Вставьте флешку"},
         FakeQuarantine::RestoreCall{{first, second}, folder, true}},
        {"another volume at the letter, the picker cancelled", {C::OtherVolume, C::OtherVolume}, true, std::nullopt,
         {"сейчас другой диск"}, {}},
        {"one cannot be restored, the other goes back", {C::Impossible, C::Ready}, true, folder, {"Не вернуть: 5", "Вернуть остальное (1)"},
         FakeQuarantine::RestoreCall{{second}, "", true}},
        {"one cannot be restored, the user says no", {C::Impossible, C::Ready}, false, folder, {"Не вернуть: 5"}, {}},
    };
    for (const NotReadyCase& c : cases) {
        SCOPED_TRACE(c.what);
        service = FakeQuarantine{};
        service.listing = ManyFiles(5);
        service.checks = {{first, c.checks[0]}, {second, c.checks[1]}};
        asker = FakeAsker{};
        asker.answer = c.answer;
        asker.folder = c.folder;
        OpenWithSelected({0, 1});
        form()->btnRestore->Click();
        Application.ProcessMessages();
        ASSERT_EQ(asker.questions.size(), 1u);
        for (const std::string& part : c.questionHas) EXPECT_NE(asker.questions[0].find(part), std::string::npos) << asker.questions[0];
        if (c.restored) {
            ASSERT_EQ(service.restores.size(), 1u);
            EXPECT_EQ(service.restores[0], *c.restored);
        } else {
            EXPECT_TRUE(service.restores.empty());
        }
        EXPECT_EQ(GetFocus(), list());
        window.reset();
    }
}

TEST_F(QuarantineWindowTest, WhatCannotBeRestoredAtAllIsToldWithoutAQuestion) {
    service.checks = {{RefAt(2), Destination::Check::Impossible}};
    OpenWithSelected({2});
    form()->btnRestore->Click();
    EXPECT_TRUE(asker.questions.empty());
    ASSERT_EQ(asker.told.size(), 1u);
    EXPECT_NE(asker.told[0].find("Не вернуть: 3"), std::string::npos) << asker.told[0];
    EXPECT_TRUE(service.restores.empty());
}

TEST_F(QuarantineWindowTest, TheFolderButtonRestoresIntoThePickedFolderAndACancelRestoresNothing) {
    for (const std::optional<std::string>& folder : {std::optional<std::string>("D:\\Спасённое"), std::optional<std::string>()}) {
        SCOPED_TRACE(folder ? "a folder picked" : "cancelled");
        service.restores.clear();
        asker.folder = folder;
        asker.picks = 0;
        OpenWithSelected({0, 2});
        // Tab to the button, and Enter on it: a focused button takes Enter itself.
        PressKey(VK_TAB);
        PressKey(VK_TAB);
        ASSERT_TRUE(WaitFor([&] { return GetFocus() == form()->btnRestoreTo->Handle(); }));
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return asker.picks == 1; })) << "no folder was asked for";
        Settle();
        if (folder) {
            ASSERT_EQ(service.restores.size(), 1u);
            EXPECT_EQ(service.restores[0], (FakeQuarantine::RestoreCall{Refs({0, 2}), *folder, true}));
        } else {
            EXPECT_TRUE(service.restores.empty());
        }
        EXPECT_TRUE(service.checked.empty()) << "a folder needs no stick";
        EXPECT_EQ(GetFocus(), list());
    }
}

TEST_F(QuarantineWindowTest, DeleteAsksFirstAndDeletesTheSelectionOnYes) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        asker.answer = yes;
        asker.questions.clear();
        OpenWithSelected({0, 4});
        PressKey(VK_DELETE);
        ASSERT_TRUE(WaitFor([&] { return !asker.questions.empty(); })) << "Delete asked nothing";
        Settle();
        EXPECT_NE(asker.questions[0].find("Удалить навсегда выбранное (2)"), std::string::npos) << asker.questions[0];
        if (yes) {
            ASSERT_EQ(service.deletes.size(), 1u);
            EXPECT_EQ(service.deletes[0], Refs({0, 4}));
            EXPECT_EQ(Cell(list(), 0, 4), "удалён");
            EXPECT_EQ(Cell(list(), 4, 4), "удалён");
            ASSERT_FALSE(asker.told.empty());
            EXPECT_EQ(asker.told.back().rfind("Удалено навсегда: 2 из 2.", 0), 0u) << asker.told.back();
            EXPECT_EQ(logLines.size(), 2u);
        } else {
            EXPECT_TRUE(service.deletes.empty());
            EXPECT_TRUE(logLines.empty());
        }
    }
}

TEST_F(QuarantineWindowTest, OpensWithTheFocusOnTheListTabGoesRoundAndEscHidesIt) {
    service.allowed = {{std::string(64, 'a'), 10, "E:\\мой.exe"}};
    OpenWithSelected({0});
    ASSERT_EQ(GetFocus(), list()) << "at opening";
    const HWND order[] = {form()->btnRestore->Handle(), form()->btnRestoreTo->Handle(), form()->btnDelete->Handle(),
                          form()->cbAllow->Handle(),    form()->lvAllowed->Handle(),    form()->btnForget->Handle(),
                          list()};
    for (const HWND control : order) {
        PressKey(VK_TAB);
        ASSERT_TRUE(WaitFor([&] { return GetFocus() == control; })) << "Tab went to another control";
    }
    for (int i = 5; i >= 0; --i) {
        PressKey(VK_TAB, {VK_SHIFT});
        ASSERT_TRUE(WaitFor([&] { return GetFocus() == order[i]; })) << "Shift+Tab to the control " << i;
    }
    EXPECT_TRUE(form()->cbAllow->Checked()) << "passing over the box leaves it on";

    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !form()->Visible(); })) << "Esc left the window open";
    EXPECT_TRUE(service.restores.empty() && service.deletes.empty());
    Open();
    EXPECT_TRUE(form()->Visible());
    EXPECT_EQ(GetFocus(), list()) << "at opening again";
}

TEST_F(QuarantineWindowTest, OpeningAMinimisedWindowBringsItBackToItsSize) {
    Open();
    ShowWindow(form()->Handle(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(form()->Handle()));
    Open(RefAt(2));
    EXPECT_FALSE(IsIconic(form()->Handle()));
    EXPECT_EQ(SelectedRows(list()), std::vector<int>{2});
    EXPECT_GT(form()->ClientHeight(), 300);
}

int QuarantineWindowsOfThisThread() {
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM counter) {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == L"TQuarantineForm") ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Opening it again (from the Device log, say) reads the quarantine anew in the same window, and
// the item asked for is the one selected, scrolled into view.
TEST_F(QuarantineWindowTest, OpenSelectsTheItemInTheOneWindowAndScrollsToIt) {
    service.listing = ManyFiles(500);
    Open(RefAt(450));
    EXPECT_EQ(SelectedRows(list()), std::vector<int>{450});
    EXPECT_EQ(SendMessageW(list(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 450);
    EXPECT_TRUE(RowInView(list(), 450));
    EXPECT_EQ(GetFocus(), list());

    service.listing.items.insert(service.listing.items.begin(), MakeItem(service.listing, 501, ItemKind::Shortcut, "F:\\Новый.lnk", 900));
    const int reads = service.listCalls;
    Open(RefAt(3));
    EXPECT_EQ(service.listCalls, reads + 1) << "the quarantine was not read again";
    EXPECT_EQ(Count(list()), 501);
    EXPECT_EQ(Cell(list(), 0, 2), "F:\\Новый.lnk");
    EXPECT_EQ(SelectedRows(list()), std::vector<int>{3});
    EXPECT_TRUE(RowInView(list(), 3));
    EXPECT_EQ(QuarantineWindowsOfThisThread(), 1);

    Open(ItemRef{"no such run", 1});
    EXPECT_TRUE(SelectedRows(list()).empty()) << "an item gone from the quarantine selects nothing";
    EXPECT_EQ(QuarantineWindowsOfThisThread(), 1);
}

// Each text the list view asks for, counted as it reaches the window: a hundred thousand rows ask
// for no more than the screen shows.
int textRequests = 0;
LRESULT CALLBACK CountTextRequests(int code, WPARAM wParam, LPARAM lParam) {
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call.message == WM_NOTIFY &&
        reinterpret_cast<const NMHDR*>(call.lParam)->code == LVN_GETDISPINFOW)
        ++textRequests;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(QuarantineWindowTest, AHundredThousandRowsOpenAskingOnlyForTheRowsShown) {
    service.listing = ManyFiles(100000);
    textRequests = 0;
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CountTextRequests, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    Open(RefAt(0));
    UpdateWindow(form()->Handle());
    UpdateWindow(list());
    Application.ProcessMessages();
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(Count(list()), 100000);
    const int rowsShown = static_cast<int>(SendMessageW(list(), LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GT(textRequests, 0) << "the list showed no text at all";
    EXPECT_LE(textRequests, 4 * 5 * (rowsShown + 2)) << rowsShown << " rows shown";
    EXPECT_EQ(Row(list(), 99999), (std::vector<std::string>{"2026-12-17 23:21:01", "файл", "E:\\файл 1.vbs", "1,0 КБ", "в карантине"}));
}

TEST_F(QuarantineWindowTest, AFailingQuarantineShowsTheErrorBoxAndTheWindowGoesOn) {
    service.listFailure = "Папка карантина не читается";
    Open();
    ASSERT_EQ(asker.errors, std::vector<std::string>{"Папка карантина не читается"});
    EXPECT_TRUE(form()->Visible());
    EXPECT_EQ(Count(list()), 0);

    service.listFailure.clear();
    Open();
    ASSERT_EQ(Count(list()), 5);
    service.restoreFailure = "Нет места на диске E:";
    form()->lvItems->SetSelected({0});
    form()->btnRestore->Click();
    ASSERT_EQ(asker.errors.size(), 2u);
    EXPECT_EQ(asker.errors[1], "Нет места на диске E:");
    EXPECT_EQ(Count(list()), 5) << "the list as it was";
    EXPECT_TRUE(logLines.empty());
}

TEST_F(QuarantineWindowTest, TheUsersFilesAreShownAndForgottenOnlyAfterAYes) {
    service.allowed = {{std::string(64, 'a'), 1536, "E:\\setup.exe"}, {std::string(64, 'b'), 30, "E:\\tool.bat"}};
    Open();
    HWND allowedList = form()->lvAllowed->Handle();
    ASSERT_EQ(Count(allowedList), 2);
    EXPECT_EQ(Cell(allowedList, 0, 0), "E:\\setup.exe");
    EXPECT_EQ(Cell(allowedList, 0, 1), "1,5 КБ");
    EXPECT_EQ(Cell(allowedList, 1, 0), "E:\\tool.bat");

    // Through the button's own click, as the system reports it to the window.
    asker.answer = false;
    SendMessageW(form()->btnForget->Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_NE(asker.questions[0].find("Забыть ваши файлы (2)"), std::string::npos) << asker.questions[0];
    EXPECT_EQ(service.forgets, 0);
    EXPECT_EQ(Count(allowedList), 2);

    asker.answer = true;
    SendMessageW(form()->btnForget->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(service.forgets, 1);
    EXPECT_EQ(Count(allowedList), 0);
    EXPECT_TRUE(asker.errors.empty());
}

TEST_F(QuarantineWindowTest, AFailedForgetIsShownAndTheFilesStay) {
    service.allowed = {{std::string(64, 'a'), 1536, "E:\\setup.exe"}};
    service.forgetWorks = false;
    Open();
    form()->btnForget->Click();
    EXPECT_EQ(service.forgets, 1);
    EXPECT_EQ(Count(form()->lvAllowed->Handle()), 1);
    EXPECT_EQ(asker.errors.size(), 1u);
}

RECT PlaceIn(HWND control, HWND form) {
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The list takes what the window gains; the buttons and the user's files keep to the bottom; the
// frame goes no smaller than the controls need.
TEST_F(QuarantineWindowTest, ResizingGivesTheListTheRoomAndStopsAtTheSmallestSize) {
    Open();
    const HWND frame = form()->Handle();
    const RECT listBefore = PlaceIn(list(), frame);
    const RECT buttonBefore = PlaceIn(form()->btnRestore->Handle(), frame);
    const RECT forgetBefore = PlaceIn(form()->btnForget->Handle(), frame);
    RECT window;
    GetWindowRect(frame, &window);
    SetWindowPos(frame, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 60,
                 SWP_NOMOVE | SWP_NOZORDER);
    Application.ProcessMessages();
    const RECT listAfter = PlaceIn(list(), frame);
    EXPECT_EQ(listAfter.right - listAfter.left, listBefore.right - listBefore.left + 100);
    EXPECT_EQ(listAfter.bottom - listAfter.top, listBefore.bottom - listBefore.top + 60);
    EXPECT_EQ(PlaceIn(form()->btnRestore->Handle(), frame).top, buttonBefore.top + 60);
    const RECT forgetAfter = PlaceIn(form()->btnForget->Handle(), frame);
    EXPECT_EQ(forgetAfter.left, forgetBefore.left + 100);
    EXPECT_EQ(forgetAfter.top, forgetBefore.top + 60);

    MINMAXINFO limits{};
    SendMessageW(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    SetWindowPos(frame, nullptr, 0, 0, limits.ptMinTrackSize.x, limits.ptMinTrackSize.y, SWP_NOMOVE | SWP_NOZORDER);
    Application.ProcessMessages();
    const RECT smallestList = PlaceIn(list(), frame);
    EXPECT_GE(smallestList.bottom - smallestList.top, 100) << "at the smallest size the list still shows rows";
    const RECT deleteButton = PlaceIn(form()->btnDelete->Handle(), frame);
    RECT client;
    GetClientRect(frame, &client);
    EXPECT_LE(deleteButton.right, client.right) << "the buttons fit";
    EXPECT_LE(PlaceIn(form()->btnForget->Handle(), frame).right, client.right);
}

// Dark text ink in a rectangle of the shot: the control drew its words.
int InkIn(const testing::Pixels& shot, const RECT& area) {
    int ink = 0;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, shot.Height()); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, shot.Width()); ++x) {
            const testing::Rgb pixel = shot.At(x, y);
            ink += (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 3 * 100;
        }
    return ink;
}

// On the screen every control shows its words, the list its rows on the window colour, and the
// label its line above the list.
TEST_F(QuarantineWindowTest, OnTheScreenEveryControlShowsItsWords) {
    service.listing.items = {MakeItem(service.listing, 3, ItemKind::File, "E:\\WindowsServices\\helper.vbs", 1536),
                             MakeItem(service.listing, 2, ItemKind::Shortcut, "E:\\Фото.lnk", 1210),
                             MakeItem(service.listing, 1, ItemKind::StartupValue, "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\helper", 0)};
    service.listing.problems = {"2026-12-16 08-00-00 F: record.txt не читается"};
    service.allowed = {{std::string(64, 'a'), 1536, "E:\\setup.exe"}};
    OpenWithSelected({1});
    const HWND frame = form()->Handle();
    UpdateWindow(frame);
    testing::Pixels shot;
    const auto drawn = [&] {
        shot = testing::CaptureClient(frame);
        return InkIn(shot, PlaceIn(form()->btnForget->Handle(), frame)) > 0 && InkIn(shot, PlaceIn(list(), frame)) > 0;
    };
    WaitFor(drawn, 3s);
    const std::pair<const char*, HWND> controls[] = {
        {"the list", list()},
        {"Вернуть", form()->btnRestore->Handle()},
        {"Вернуть в папку…", form()->btnRestoreTo->Handle()},
        {"Удалить навсегда", form()->btnDelete->Handle()},
        {"the check box", form()->cbAllow->Handle()},
        {"the user's files", form()->lvAllowed->Handle()},
        {"Забыть мои файлы", form()->btnForget->Handle()},
    };
    for (const auto& [name, control] : controls)
        EXPECT_GT(InkIn(shot, PlaceIn(control, frame)), 20) << name << " shows no words; " << testing::SaveForLooking(shot, "quarantine-window");
    const RECT label{8, 8, 400, 8 + 13};
    EXPECT_GT(InkIn(shot, label), 50) << "the line above the list; " << testing::SaveForLooking(shot, "quarantine-window");

    // Below its last row the list is the window colour.
    RECT last{};
    last.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&last)));
    RECT listPlace = PlaceIn(list(), frame);
    const int y = listPlace.top + last.bottom + 20;
    EXPECT_EQ(shot.At(listPlace.left + 40, y), testing::SystemColour(COLOR_WINDOW))
        << testing::SaveForLooking(shot, "quarantine-window");
}

}  // namespace
}  // namespace zorvel::windows
