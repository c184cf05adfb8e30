#include "tray/FormParts_win.h"

#include "core/Exception.h"
#include "core/Texts.h"

namespace zorvel::tray {

void TrayFormIcon::Assign(const TrayIconImage* source) {
    if (source == this) return;
    const auto* other = dynamic_cast<const TrayFormIcon*>(source);
    if (source && !other) throw Exception(Text(TextId::PictureNotAnIcon));
    TIcon::Assign(other);
}

}  // namespace zorvel::tray
