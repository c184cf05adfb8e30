#pragma once

#include <windows.h>

namespace zorvel::forms {

// A picture from the program's resources, in the program's language. One that is missing or does
// not decode throws Exception; a TBitmap made without a name is empty and draws nothing.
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

    // Into `place`: at its own size pixel for pixel; at another size (a display of another
    // density) smoothly scaled.
    void Draw(HDC dc, const RECT& place) const;
    // Leaves out every pixel of the transparent colour.
    void DrawTransparent(HDC dc, const RECT& place) const;

private:
    // The picture at another size, made once for the size last asked for.
    struct ScaledCopy {
        int width = 0;
        int height = 0;
        HBITMAP picture = nullptr;
        HBITMAP mask = nullptr;
        HBITMAP cutOut = nullptr;
    };
    const ScaledCopy& ScaledTo(int width, int height) const;
    static void Release(ScaledCopy& copy);
    mutable ScaledCopy scaled_;

    HBITMAP handle_ = nullptr;     // the program's, shared with every TBitmap of the same picture
    HBITMAP mask_ = nullptr;       // white where transparent
    HBITMAP cutOut_ = nullptr;     // the picture, black where transparent
    int width_ = 0;
    int height_ = 0;
    COLORREF transparentColor_ = 0;
};

}  // namespace zorvel::forms
