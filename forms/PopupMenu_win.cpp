#include "forms/PopupMenu.h"

#include "core/Utf16.h"

namespace zorvel::forms {

TMenuItem* TPopupMenu::Add(const std::string& caption, std::function<void(TMenuItem& sender)> onClick) {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = caption;
    item->OnClick = std::move(onClick);
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TPopupMenu::Popup(int x, int y) {
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < items_.size(); ++i) {
        AppendMenuW(menu, MF_STRING, i + 1, Widen(items_[i]->Caption).c_str());
    }
    // Our window must be foreground before calling TrackPopupMenu or the menu will not
    // disappear when the user clicks away.
    SetForegroundWindow(owner_);
    const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    // TPM_RETURNCMD: the choice comes back here instead of as a WM_COMMAND to the owner.
    const UINT chosen = TrackPopupMenuEx(menu, align | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, owner_, nullptr);
    // Without a message after the menu's loop, the next right click on the icon may open the
    // menu only to close it at once.
    PostMessageW(owner_, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (chosen == 0 || chosen > items_.size()) return;  // closed without a choice
    TMenuItem& item = *items_[chosen - 1];
    if (item.OnClick) item.OnClick(item);
}

}  // namespace zorvel::forms
