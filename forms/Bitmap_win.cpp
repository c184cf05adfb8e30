#include "forms/Bitmap.h"

#include "forms/Paint.h"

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
    handle_ = static_cast<HBITMAP>(
        LoadImageW(ProgramInstance(), resourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!handle_) return;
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
    if (cutOut_) DeleteObject(cutOut_);
    if (mask_) DeleteObject(mask_);
    if (handle_) DeleteObject(handle_);
}

void TBitmap::Draw(HDC dc, int x, int y) const {
    if (!handle_) return;
    SelectedBitmap picture(handle_);
    BitBlt(dc, x, y, width_, height_, picture.Dc(), 0, 0, SRCCOPY);
}

void TBitmap::DrawTransparent(HDC dc, int x, int y) const {
    if (!handle_) return;
    SelectedBitmap mask(mask_);
    SelectedBitmap cutOut(cutOut_);
    const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, width_, height_, mask.Dc(), 0, 0, SRCAND);     // clears where the picture shows
    BitBlt(dc, x, y, width_, height_, cutOut.Dc(), 0, 0, SRCPAINT);  // and puts it there
    SetBkColor(dc, background);
    SetTextColor(dc, text);
}

}  // namespace zorvel::forms
