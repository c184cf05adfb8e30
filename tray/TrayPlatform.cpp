#include "tray/TrayPlatform.h"
#include "tray/TrayPopupMenu.h"

namespace zorvel::tray {

TrayPopupMenu::~TrayPopupMenu() = default;
TrayIconImage::~TrayIconImage() = default;
TrayPlatform::~TrayPlatform() = default;

}  // namespace zorvel::tray
