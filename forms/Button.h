#pragma once

#include <string>

#include "forms/Component.h"
#include "forms/Control.h"
#include "forms/Font.h"

namespace zorvel::forms {

// A push button of the system's own look with a caption: it takes the focus (Tab reaches it), and
// Space or Enter on it clicks it. The default button has the heavier frame and is the one Enter
// clicks from the form's other controls.
class TButton : public TWinControl {
public:
    struct Settings {
        TBounds bounds;  // in the form's client area
        std::string caption;
        const TFont* font = nullptr;  // null: the form's
        bool isDefault = false;
    };
    TButton(TForm& parent, const Settings& settings);

    TNotifyEvent OnClick;
    void Click();  // as a click by the user: OnClick, when set
    bool Command(WORD code) override;
    bool TakesEnter() const override { return true; }
    void EnterPressed() override { Click(); }
};

}  // namespace zorvel::forms
