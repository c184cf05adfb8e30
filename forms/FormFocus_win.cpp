// The form's keyboard focus: which windowed control has it, Tab and Shift+Tab, and keeping it
// while the form is inactive or hidden.

#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Control.h"
#include "forms/Form.h"

namespace zorvel::forms {

TabStops TForm::TabStopsNow() const {
    TabStops stops;
    for (const TWinControl* control : winControls_) stops.push_back(control->TakesFocus());
    return stops;
}

std::optional<size_t> TForm::ControlWithFocus() const {
    const HWND focus = GetFocus();
    for (size_t place = 0; place < winControls_.size(); ++place)
        if (focus && winControls_[place]->Handle() == focus) return place;
    return std::nullopt;
}

void TForm::FocusControl(std::optional<size_t> place) {
    if (place) SetFocus(winControls_[*place]->Handle());
}

// On deactivation and when hidden, before the system takes the focus away.
void TForm::SaveFocus() {
    if (const auto place = ControlWithFocus()) savedFocus_ = place;
}

bool TForm::RestoreFocus() {
    const auto place = FocusOnActivation(TabStopsNow(), savedFocus_);
    FocusControl(place);
    return place.has_value();
}

// As in a classic form opened with the mouse, the focused control draws no dotted frame until the
// keyboard is used in the form: the windows look as they always did until then.
void TForm::HideFocusCues() {
    SendMessageW(handle_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
}

void TForm::ShowFocusCues() {
    if (focusCuesShown_) return;
    focusCuesShown_ = true;
    SendMessageW(handle_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    for (TWinControl* control : winControls_) control->RevealFocus();
}

// As in a dialog box: a focused push button takes Enter itself, and from anywhere else Enter
// clicks the default button. A form with neither leaves Enter to its controls.
bool TForm::EnterKey() {
    const auto focused = ControlWithFocus();
    if (focused && winControls_[*focused]->TakesEnter()) {
        Application.Guarded([&] { winControls_[*focused]->EnterPressed(); });
        return true;
    }
    if (!defaultButton_ || !defaultButton_->TakesFocus()) return false;
    Application.Guarded([&] { defaultButton_->Click(); });
    return true;
}

bool TForm::DialogKey(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    switch (message.wParam) {
    case VK_RETURN:
        return EnterKey();
    case VK_ESCAPE:
        if (!closeOnEscape_) return false;
        Application.Guarded([&] { Close(); });
        return true;
    case VK_TAB:
        // Ctrl+Tab is left to the control.
        if (GetKeyState(VK_CONTROL) < 0) return false;
        ShowFocusCues();
        FocusControl(NextTabStop(TabStopsNow(), ControlWithFocus(), GetKeyState(VK_SHIFT) >= 0));
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        // A key that moves the selection is the control's; it shows the cues on the way.
        ShowFocusCues();
        return false;
    default:
        return false;
    }
}

}  // namespace zorvel::forms
