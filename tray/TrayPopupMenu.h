#pragma once

namespace zorvel::tray {

// The menu a right release opens. The chosen item's command runs inside Popup.
class TrayPopupMenu {
public:
    virtual ~TrayPopupMenu();
    virtual void Popup(int x, int y) = 0;
};

}  // namespace zorvel::tray
