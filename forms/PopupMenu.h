#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Component.h"

namespace zorvel::forms {

class TMenuItem : public TObject {
public:
    std::string Caption;  // UTF-8
    std::string Hint;
    std::function<void(TMenuItem& sender)> OnClick;
};

// A shortcut menu whose items belong to it. `owner` is the window the menu belongs to (the
// main window): it is brought to the foreground while the menu is open.
class TPopupMenu {
public:
    explicit TPopupMenu(HWND owner) : owner_(owner) {}
    virtual ~TPopupMenu() = default;

    // Appends an item; the pointer stays valid as long as the menu.
    TMenuItem* Add(const std::string& caption, std::function<void(TMenuItem& sender)> onClick = {});
    // Shows the menu at a screen point and waits for the user; the chosen item's OnClick runs
    // before this returns, and whatever it throws comes out of here.
    void Popup(int x, int y);

private:
    HWND owner_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

}  // namespace zorvel::forms
