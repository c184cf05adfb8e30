#include "forms/ListView.h"

#include <commctrl.h>

#include <algorithm>

#include "core/Utf16.h"
#include "forms/Form.h"

namespace zorvel::forms {
namespace {

void LoadListViewClass() {
    static const bool loaded = [] {
        INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)loaded;
}

const wchar_t* ListViewClass() {
    LoadListViewClass();
    return WC_LISTVIEWW;
}

void SetState(HWND list, int row, UINT state, UINT mask) {
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

// LVS_OWNERDATA: the list keeps only the count and the selection; LVS_SHOWSELALWAYS keeps the
// selection in sight while a button has the focus, as the buttons act on it.
TListView::TListView(TForm& parent, const Settings& settings)
    : TWinControl(parent, ListViewClass(), LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP,
                  WS_EX_CLIENTEDGE, settings.bounds) {
    SetFont(settings.font ? *settings.font : parent.Font());
    SendMessageW(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (size_t i = 0; i < settings.columns.size(); ++i) {
        const TListColumn& column = settings.columns[i];
        std::wstring caption = Widen(column.caption);
        LVCOLUMNW record{};
        record.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        record.fmt = column.rightAligned && i > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;  // the first is always left
        record.cx = parent.Scaled(column.width);
        columnWidths_.push_back(column.width);
        record.pszText = caption.data();
        record.iSubItem = static_cast<int>(i);
        SendMessageW(handle_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&record));
    }
}

// The list's own "every row" form of the call walks all the rows, a hundred thousand of them in a
// large quarantine, with notices for each: only the rows selected or focused are changed.
void TListView::ClearSelection() {
    for (int row : Selected()) SetState(handle_, row, 0, LVIS_SELECTED);
}

void TListView::SetItemCount(int count) {
    ClearSelection();
    if (const auto focused = FocusedItem()) SetState(handle_, *focused, 0, LVIS_FOCUSED);
    SendMessageW(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(std::max(count, 0)), LVSICF_NOSCROLL);
    // The rows' texts may all have changed, not only the count.
    ::InvalidateRect(handle_, nullptr, TRUE);
}

int TListView::ItemCount() const { return static_cast<int>(SendMessageW(handle_, LVM_GETITEMCOUNT, 0, 0)); }

void TListView::SetColumnWidth(int column, int width) {
    if (column >= 0 && static_cast<size_t>(column) < columnWidths_.size()) columnWidths_[static_cast<size_t>(column)] = width;
    SendMessageW(handle_, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(parent_.Scaled(width), 0));
}

void TListView::ScaleChanged() {
    TWinControl::ScaleChanged();
    for (size_t i = 0; i < columnWidths_.size(); ++i) SetColumnWidth(static_cast<int>(i), columnWidths_[i]);
}

std::vector<int> TListView::Selected() const {
    std::vector<int> rows;
    int row = -1;
    while ((row = static_cast<int>(SendMessageW(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0)
        rows.push_back(row);
    return rows;
}

void TListView::SetSelected(const std::vector<int>& rows) {
    ClearSelection();
    const int count = ItemCount();
    bool first = true;
    for (int row : rows) {
        if (row < 0 || row >= count) continue;
        // The first keeps the focus mark, so the arrows go on from the selection.
        SetState(handle_, row, first ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED,
                 first ? LVIS_SELECTED | LVIS_FOCUSED : LVIS_SELECTED);
        first = false;
    }
}

void TListView::SelectOnly(int row) {
    if (row < 0 || row >= ItemCount()) return;
    ClearSelection();
    SetState(handle_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(handle_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

std::optional<int> TListView::FocusedItem() const {
    const int row = static_cast<int>(SendMessageW(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (row < 0) return std::nullopt;
    return row;
}

// The list gives a buffer of its own with room for so many characters: the text is cut to fit.
void TListView::FillText(void* record) {
    LVITEMW& item = static_cast<NMLVDISPINFOW*>(record)->item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    const std::wstring text = OnGetText ? Widen(OnGetText(*this, item.iItem, item.iSubItem)) : std::wstring();
    const size_t length = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::copy_n(text.data(), length, item.pszText);
    item.pszText[length] = L'\0';
}

bool TListView::Notify(const NMHDR& header, LRESULT&) {
    switch (header.code) {
    case LVN_GETDISPINFOW:
        FillText(const_cast<NMHDR*>(&header));
        return true;
    case LVN_KEYDOWN:
        if (OnKeyDown) OnKeyDown(*this, reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
        return true;
    case NM_DBLCLK:
        if (reinterpret_cast<const NMITEMACTIVATE&>(header).iItem >= 0 && OnActivate) OnActivate(*this);
        return true;
    case NM_RETURN:
        if (OnActivate) OnActivate(*this);
        return true;
    default:
        return false;
    }
}

}  // namespace zorvel::forms
