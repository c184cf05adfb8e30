#pragma once

#include <windows.h>

namespace zorvel::forms {

// A picture from the program's resources. A picture that is missing leaves it empty, and an
// empty picture draws nothing.
class TBitmap {
public:
    TBitmap() = default;
    explicit TBitmap(const wchar_t* resourceName);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    bool Empty() const { return handle_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The colour left out of a transparent drawing: that of the bottom-left pixel.
    COLORREF TransparentColor() const { return transparentColor_; }

    void Draw(HDC dc, int x, int y) const;
    // Leaves out every pixel of the transparent colour.
    void DrawTransparent(HDC dc, int x, int y) const;

private:
    HBITMAP handle_ = nullptr;
    HBITMAP mask_ = nullptr;       // white where transparent
    HBITMAP cutOut_ = nullptr;     // the picture, black where transparent
    int width_ = 0;
    int height_ = 0;
    COLORREF transparentColor_ = 0;
};

}  // namespace zorvel::forms
