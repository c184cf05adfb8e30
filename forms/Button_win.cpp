#include "forms/Button.h"

#include "core/Utf16.h"
#include "forms/Form.h"

namespace zorvel::forms {

TButton::TButton(TForm& parent, const Settings& settings)
    : TWinControl(parent, L"BUTTON", WS_TABSTOP | (settings.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                  settings.bounds) {
    SetFont(settings.font ? *settings.font : parent.Font());
    SetWindowTextW(handle_, Widen(settings.caption).c_str());
    if (settings.isDefault) parent.SetDefaultButton(this);
}

void TButton::Click() {
    if (OnClick) OnClick(*this);
}

bool TButton::Command(WORD code) {
    if (code != BN_CLICKED) return false;
    Click();
    return true;
}

}  // namespace zorvel::forms
