#include "forms/Image.h"

namespace zorvel::forms {

TImage::TImage(TForm& parent, const Settings& settings)
    : TGraphicControl(parent, settings.bounds),
      picture_(settings.picture),
      center_(settings.center),
      transparent_(settings.transparent) {
    if (settings.autoSize && !picture_.Empty())
        SetBounds(left_, top_, picture_.Width(), picture_.Height());
}

void TImage::Paint(HDC dc) {
    int x = left_;
    int y = top_;
    if (center_) {
        x += (width_ - picture_.Width()) / 2;
        y += (height_ - picture_.Height()) / 2;
    }
    if (transparent_)
        picture_.DrawTransparent(dc, x, y);
    else
        picture_.Draw(dc, x, y);
}

}  // namespace zorvel::forms
