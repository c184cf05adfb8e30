#include "forms/CheckBox.h"

#include "core/Utf16.h"
#include "forms/Paint.h"

namespace zorvel::forms {

TCheckBox::TCheckBox(TForm& parent, const Settings& settings)
    : TWinControl(parent, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, settings.bounds),
      color_(settings.color) {
    SetFont(settings.font);
    if (!settings.caption.empty()) SetWindowTextW(handle_, Widen(settings.caption).c_str());
}

bool TCheckBox::Checked() const { return SendMessageW(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
    if (checked == Checked()) return;
    SendMessageW(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

HBRUSH TCheckBox::ControlColor(HDC dc) {
    SetBkColor(dc, ColorToRGB(color_));
    return BrushOf(color_);
}

}  // namespace zorvel::forms
