#pragma once

#include <cstdint>

#include "forms/Icon.h"
#include "forms/PopupMenu.h"
#include "tray/TrayPlatform.h"
#include "tray/TrayPopupMenu.h"

namespace zorvel::tray {

// The form layer's icon as the tray icon's picture: the tray knows the form layer, never the
// other way round.
class TrayFormIcon final : public forms::TIcon, public TrayIconImage {
public:
    uint64_t Handle() override { return TIcon::Handle(); }
    void SetHandle(uint64_t handle) override { TIcon::SetHandle(handle); }
    uint64_t ReleaseHandle() override { return TIcon::ReleaseHandle(); }
    // Only another form icon can be copied; none empties the icon.
    void Assign(const TrayIconImage* source) override;
};

// The form layer's shortcut menu as the menu a right release opens.
class TrayFormMenu final : public forms::TPopupMenu, public TrayPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    void Popup(int x, int y) override { TPopupMenu::Popup(x, y); }
};

}  // namespace zorvel::tray
