#include "forms/Bitmap.h"

#include <initializer_list>

#include "forms/ResourcePicture.h"

namespace zorvel::forms {
namespace {

// A memory DC with a bitmap selected, for the length of a block.
class SelectedBitmap {
public:
    explicit SelectedBitmap(HBITMAP bitmap)
        : dc_(CreateCompatibleDC(nullptr)), previous_(SelectObject(dc_, bitmap)) {}
    ~SelectedBitmap() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace

TBitmap::TBitmap(const wchar_t* resourceName) {
    if (!resourceName) return;
    handle_ = ProgramPicture(resourceName);
    BITMAP info;
    GetObjectW(handle_, sizeof info, &info);
    width_ = info.bmWidth;
    height_ = info.bmHeight;

    SelectedBitmap picture(handle_);
    transparentColor_ = GetPixel(picture.Dc(), 0, height_ - 1);

    // Made once: a monochrome mask of the transparent colour, and the picture with those pixels
    // black, so that a transparent drawing is two raster operations.
    mask_ = CreateBitmap(width_, height_, 1, 1, nullptr);
    SelectedBitmap mask(mask_);
    SetBkColor(picture.Dc(), transparentColor_);
    BitBlt(mask.Dc(), 0, 0, width_, height_, picture.Dc(), 0, 0, SRCCOPY);

    HDC screen = GetDC(nullptr);
    cutOut_ = CreateCompatibleBitmap(screen, width_, height_);
    ReleaseDC(nullptr, screen);
    SelectedBitmap cutOut(cutOut_);
    BitBlt(cutOut.Dc(), 0, 0, width_, height_, picture.Dc(), 0, 0, SRCCOPY);
    SetBkColor(cutOut.Dc(), RGB(0, 0, 0));
    SetTextColor(cutOut.Dc(), RGB(255, 255, 255));
    BitBlt(cutOut.Dc(), 0, 0, width_, height_, mask.Dc(), 0, 0, SRCAND);
}

TBitmap::~TBitmap() {
    Release(scaled_);
    if (cutOut_) DeleteObject(cutOut_);
    if (mask_) DeleteObject(mask_);
}

void TBitmap::Release(ScaledCopy& copy) {
    for (HBITMAP bitmap : {copy.picture, copy.mask, copy.cutOut})
        if (bitmap) DeleteObject(bitmap);
    copy = {};
}

// The colours by the system's smoothing filter (HALFTONE); the mask by nearest pixels, so that a
// pixel is either the picture's or left out, and the cut-out black exactly where the mask is white.
const TBitmap::ScaledCopy& TBitmap::ScaledTo(int width, int height) const {
    if (scaled_.picture && scaled_.width == width && scaled_.height == height) return scaled_;
    Release(scaled_);
    scaled_.width = width;
    scaled_.height = height;
    HDC screen = GetDC(nullptr);
    scaled_.picture = CreateCompatibleBitmap(screen, width, height);
    scaled_.cutOut = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    scaled_.mask = CreateBitmap(width, height, 1, 1, nullptr);

    SelectedBitmap source(handle_);
    SelectedBitmap picture(scaled_.picture);
    SetStretchBltMode(picture.Dc(), HALFTONE);
    SetBrushOrgEx(picture.Dc(), 0, 0, nullptr);
    StretchBlt(picture.Dc(), 0, 0, width, height, source.Dc(), 0, 0, width_, height_, SRCCOPY);

    SelectedBitmap sourceMask(mask_);
    SelectedBitmap mask(scaled_.mask);
    SetStretchBltMode(mask.Dc(), COLORONCOLOR);
    StretchBlt(mask.Dc(), 0, 0, width, height, sourceMask.Dc(), 0, 0, width_, height_, SRCCOPY);

    SelectedBitmap cutOut(scaled_.cutOut);
    BitBlt(cutOut.Dc(), 0, 0, width, height, picture.Dc(), 0, 0, SRCCOPY);
    SetBkColor(cutOut.Dc(), RGB(0, 0, 0));
    SetTextColor(cutOut.Dc(), RGB(255, 255, 255));
    BitBlt(cutOut.Dc(), 0, 0, width, height, mask.Dc(), 0, 0, SRCAND);
    return scaled_;
}

void TBitmap::Draw(HDC dc, const RECT& place) const {
    if (!handle_) return;
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (width <= 0 || height <= 0) return;
    SelectedBitmap picture(width == width_ && height == height_ ? handle_ : ScaledTo(width, height).picture);
    BitBlt(dc, place.left, place.top, width, height, picture.Dc(), 0, 0, SRCCOPY);
}

void TBitmap::DrawTransparent(HDC dc, const RECT& place) const {
    if (!handle_) return;
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (width <= 0 || height <= 0) return;
    const bool ownSize = width == width_ && height == height_;
    SelectedBitmap mask(ownSize ? mask_ : ScaledTo(width, height).mask);
    SelectedBitmap cutOut(ownSize ? cutOut_ : ScaledTo(width, height).cutOut);
    const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, place.left, place.top, width, height, mask.Dc(), 0, 0, SRCAND);     // clears where the picture shows
    BitBlt(dc, place.left, place.top, width, height, cutOut.Dc(), 0, 0, SRCPAINT);  // and puts it there
    SetBkColor(dc, background);
    SetTextColor(dc, text);
}

}  // namespace zorvel::forms
