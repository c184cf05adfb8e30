#pragma once

#include "forms/Bitmap.h"
#include "forms/Control.h"

namespace zorvel::forms {

// A picture at its own size, from the component's top-left or centred in it, cut at its edges.
class TImage : public TGraphicControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        const wchar_t* picture = nullptr;  // resource name
        bool autoSize = false;             // take the picture's size
        bool center = false;
        bool transparent = false;          // leave out the bottom-left pixel's colour
    };
    TImage(TForm& parent, const Settings& settings);
    const TBitmap& Picture() const { return picture_; }
    void Paint(HDC dc) override;

private:
    TBitmap picture_;
    bool center_;
    bool transparent_;
};

}  // namespace zorvel::forms
