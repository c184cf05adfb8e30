// The form layer's list view in a window of the test's own: it asks only for the texts it shows,
// hands them over whole or cut to its buffer, and keeps the selection as it is told.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UserInput_win.h"

namespace zorvel::forms {
namespace {

using namespace std::chrono_literals;

class ListViewWindow : public TForm {
public:
    ListViewWindow()
        : TForm(Definition()),
          list(*this, TListView::Settings{.bounds = {8, 8, 384, 240},
                                          .columns = {{"Имя", 200}, {"Размер", 80, true}, {"Где", 90}}}) {
        DoCreate();
        // Not activated: under Wine without a window manager an activation holds the thread a while.
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }
    TListView list;

private:
    static TFormDefinition Definition() {
        TFormDefinition definition;
        definition.className = L"ListViewTestWindow";
        definition.clientWidth = 400;
        definition.clientHeight = 256;
        return definition;
    }
};

std::string CellText(HWND list, int row, int column, int room) {
    std::wstring buffer(static_cast<size_t>(room) + 8, L'#');  // past the room: must stay untouched
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = room;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(buffer.substr(static_cast<size_t>(room)), std::wstring(8, L'#')) << "written past the buffer";
    return Narrow(buffer.c_str());
}

// Whole in the rows the list shows (Wine's own visibility query says no for a row that shows).
bool RowInView(HWND list, int row) {
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    const int perPage = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    return row >= top && row < top + perPage;
}

TEST(ListView, AHundredThousandRowsAskOnlyForTheTextsShown) {
    ListViewWindow window;
    std::set<int> rowsAsked;
    int asked = 0;
    window.list.OnGetText = [&](TObject&, int row, int column) {
        ++asked;
        rowsAsked.insert(row);
        return "строка " + std::to_string(row) + "/" + std::to_string(column);
    };
    window.list.SetItemCount(100000);
    UpdateWindow(window.list.Handle());
    Application.ProcessMessages();
    EXPECT_EQ(window.list.ItemCount(), 100000);
    const int perPage = static_cast<int>(SendMessageW(window.list.Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GT(asked, 0) << "nothing was drawn";
    ASSERT_FALSE(rowsAsked.empty());
    EXPECT_LE(*rowsAsked.rbegin(), perPage + 1) << "rows below the shown ones were asked for";
    EXPECT_LE(asked, 4 * 3 * (perPage + 2));

    EXPECT_EQ(CellText(window.list.Handle(), 99999, 2, 64), "строка 99999/2");
}

TEST(ListView, ATextLongerThanTheListsBufferIsCutToFit) {
    ListViewWindow window;
    const std::string longText = "E:\\" + std::string(600, 'x') + "ж";
    window.list.OnGetText = [&](TObject&, int, int) { return longText; };
    window.list.SetItemCount(1);
    struct Case {
        int room;
        std::string expected;
    };
    const Case cases[] = {{1, ""}, {16, longText.substr(0, 15)}, {1000, longText}};
    for (const Case& c : cases) EXPECT_EQ(CellText(window.list.Handle(), 0, 0, c.room), c.expected) << c.room;
}

TEST(ListView, TheSelectionIsWhatItWasToldAndANewCountClearsIt) {
    ListViewWindow window;
    window.list.OnGetText = [](TObject&, int row, int) { return std::to_string(row); };
    window.list.SetItemCount(100000);

    window.list.SetSelected({7, 1, 3, 100000, -1});
    EXPECT_EQ(window.list.Selected(), (std::vector<int>{1, 3, 7})) << "rows outside the list are left out";
    EXPECT_EQ(window.list.FocusedItem(), 7) << "the first row named keeps the focus mark";

    window.list.SelectOnly(90000);
    EXPECT_EQ(window.list.Selected(), std::vector<int>{90000});
    EXPECT_EQ(window.list.FocusedItem(), 90000);
    EXPECT_TRUE(RowInView(window.list.Handle(), 90000)) << "not scrolled into view";

    window.list.SetItemCount(10);
    EXPECT_TRUE(window.list.Selected().empty());
    EXPECT_EQ(window.list.FocusedItem(), std::nullopt);
}

TEST(ListView, KeysAndADoubleClickOnARowReachTheirEvents) {
    ListViewWindow window;
    window.list.OnGetText = [](TObject&, int row, int) { return "строка " + std::to_string(row); };
    window.list.SetItemCount(20);
    std::vector<WORD> keys;
    int activations = 0;
    window.list.OnKeyDown = [&](TObject&, WORD key) { keys.push_back(key); };
    window.list.OnActivate = [&](TObject&) { ++activations; };

    SendMessageW(window.list.Handle(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(keys, std::vector<WORD>{VK_DELETE});

    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(window.list.Handle(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row)));
    const POINT inRow{(row.left + row.right) / 4, (row.top + row.bottom) / 2};
    testing::MouseClick(window.list.Handle(), inRow);
    testing::MouseClick(window.list.Handle(), inRow);
    EXPECT_TRUE(testing::ProgramDriver::WaitUntil(
        [&] {
            Application.ProcessMessages();
            return activations > 0;
        },
        3s, 10ms))
        << "the double click reached no event";
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(window.list.Selected(), std::vector<int>{2});
}

}  // namespace
}  // namespace zorvel::forms
