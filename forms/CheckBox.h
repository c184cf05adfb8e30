#pragma once

#include "forms/Color.h"
#include "forms/Control.h"
#include "forms/Font.h"

namespace zorvel::forms {

// The box alone, without a caption, on its own background colour.
class TCheckBox : public TWinControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        TColor color;
        TFont font;
    };
    TCheckBox(TForm& parent, const Settings& settings);

    bool Checked() const;
    void SetChecked(bool checked);
    HBRUSH ControlColor(HDC dc) override;

private:
    TColor color_;
};

}  // namespace zorvel::forms
