#pragma once

#include <string>

#include "forms/Color.h"
#include "forms/Control.h"
#include "forms/Font.h"

namespace zorvel::forms {

// A check box on its own background colour: the box alone, or with a caption beside it.
class TCheckBox : public TWinControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        TColor color;
        TFont font;
        std::string caption{};  // empty: the box alone
    };
    TCheckBox(TForm& parent, const Settings& settings);

    bool Checked() const;
    void SetChecked(bool checked);
    HBRUSH ControlColor(HDC dc) override;

private:
    TColor color_;
};

}  // namespace zorvel::forms
