#include "forms/ListBox.h"

#include <algorithm>

#include "core/Utf16.h"
#include "forms/Form.h"

namespace zorvel::forms {
namespace {

// The list draws an item a pixel in from its left edge; two more past the item's end keep its
// last letter whole when the list is scrolled right to the end.
constexpr int kEdgeRoom = 3;

}  // namespace

// The horizontal bar is asked for at creation; the list itself shows it only while the extent it
// is given exceeds its width, and takes the bar's height from the items' area while it shows.
TListBox::TListBox(TForm& parent, const Settings& settings)
    : TWinControl(parent, L"LISTBOX", WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                  WS_EX_CLIENTEDGE, settings.bounds),
      listFont_(settings.font ? *settings.font : parent.Font()),
      meter_(std::make_unique<LineMeter>(parent.FontFor(listFont_))) {
    SetFont(listFont_);
    WithholdFocusUntilCuesShow();
}

// The lines are measured again in the font at the new scale, for the sideways scrolling.
void TListBox::ScaleChanged() {
    TWinControl::ScaleChanged();
    meter_ = std::make_unique<LineMeter>(parent_.FontFor(listFont_));
    widest_ = 0;
    const int count = Count();
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        ReadItem(i, text);
        NoteWidth(text);
    }
    SendExtent();
}

// Each item is widened into the same buffer: under Wine an allocation costs about as much as the
// item's addition to the list, and a recovery or a start-up adds thousands.
void TListBox::Add(std::string_view item) {
    WidenInto(item, widened_);
    const LRESULT added = SendMessageW(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widened_.c_str()));
    if (added < 0) return;
    NoteWidth(widened_);
    if (updateCount_ == 0) SendExtent();
}

// A line too short to be wider than the widest one so far, whatever its letters, is not measured:
// after one long line, the many short ones cost nothing.
void TListBox::NoteWidth(std::wstring_view item) {
    if (meter_->WidestPossible(item.size()) <= widest_) return;
    widest_ = std::max(widest_, meter_->Width(item));
}

// The list box measures nothing itself: it scrolls sideways over whatever extent it is told of.
void TListBox::SendExtent() {
    const int extent = widest_ > 0 ? widest_ + kEdgeRoom : 0;
    if (extent == extentSent_) return;
    SendMessageW(handle_, LB_SETHORIZONTALEXTENT, extent, 0);
    extentSent_ = extent;
}

void TListBox::AddItems(const TextLines& items) {
    size_t bytes = 0;
    for (const std::string_view item : items) bytes += (item.size() + 1) * sizeof(wchar_t);
    // Room for all of them at once, rather than the list's own growth step by step.
    SendMessageW(handle_, LB_INITSTORAGE, items.size(), bytes);
    BeginUpdate();
    try {
        for (const std::string_view item : items) Add(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// While redrawing is on, every addition updates the scroll bar, and a visible one is redrawn
// there and then: under Wine about 7 ms an item, so a recovery of 10,000 entries took a minute.
void TListBox::BeginUpdate() {
    if (updateCount_++ == 0) SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
}

void TListBox::EndUpdate() {
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    // Once, and with redrawing back on, so that a bar it brings is drawn at once.
    SendExtent();
    // Windows' list box leaves the repaint after its redrawing is back on to the caller.
    ::InvalidateRect(handle_, nullptr, TRUE);
}

int TListBox::Count() const { return static_cast<int>(SendMessageW(handle_, LB_GETCOUNT, 0, 0)); }

void TListBox::ReadItem(int index, std::wstring& text) const {
    const LRESULT length = SendMessageW(handle_, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) {
        text.clear();
        return;
    }
    text.resize(static_cast<size_t>(length) + 1);
    const LRESULT copied = SendMessageW(handle_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
}

std::string TListBox::Item(int index) const {
    std::wstring text;
    ReadItem(index, text);
    return Narrow(text);
}

TextLines TListBox::Items() const {
    TextLines items;
    const int count = Count();
    std::wstring text;  // one buffer for every item
    for (int i = 0; i < count; ++i) {
        ReadItem(i, text);
        items.push_back(Narrow(text));
    }
    return items;
}

// The item is the one under the pointer where the click was: a double click below the last item
// leaves the selection where it was and is no item's.
bool TListBox::Command(WORD code) {
    if (code != LBN_DBLCLK) return false;
    const DWORD where = GetMessagePos();
    POINT point{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    ScreenToClient(handle_, &point);
    const LRESULT hit = SendMessageW(handle_, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    if (HIWORD(hit) != 0) return true;
    // The first click selected that item; its index from the selection is whole past 65,535 lines,
    // where the hit's word is not.
    const int index = static_cast<int>(SendMessageW(handle_, LB_GETCURSEL, 0, 0));
    if (index >= 0 && OnDblClick) OnDblClick(*this, index);
    return true;
}

}  // namespace zorvel::forms
