#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/Color.h"
#include "forms/Component.h"
#include "forms/Font.h"
#include "forms/TabOrder.h"

namespace zorvel::forms {

class TButton;
class TGraphicControl;
class TWinControl;
struct TBounds;

// bsSizeable: an ordinary window, with a title bar, a frame to resize it by, the minimise,
// maximise and close boxes and a taskbar button of its own.
enum class TBorderStyle { bsNone, bsToolWindow, bsSizeable };
enum class TFormStyle { fsNormal, fsStayOnTop };

// A window's own settings, as its definition gives them.
struct TFormDefinition {
    const wchar_t* className = nullptr;  // the window class, by which the window can be found
    std::string caption;
    TBorderStyle borderStyle = TBorderStyle::bsNone;
    TFormStyle formStyle = TFormStyle::fsNormal;
    int clientWidth = 0;
    int clientHeight = 0;
    TColor color = clBtnFace;
    TFont font;
    bool rightToLeft = false;              // BiDiMode bdRightToLeftNoAlign
    const wchar_t* iconName = nullptr;     // a resource icon, or none
    // A sizeable window's smallest client area; 0: no limit.
    int minClientWidth = 0;
    int minClientHeight = 0;
    bool closeOnEscape = false;  // Esc closes the window (as its close box does)
    // Its controls in the classic style, as it was designed in, not in the system's visual style.
    bool classicStyle = false;
};

// A top-level window of the program, owned by the application window. Its non-windowed
// controls are painted by it in definition order; its windowed controls lie above them and take
// the keyboard focus in the order they were made in (their tab order), as in a dialog box.
class TForm : public TObject {
public:
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return handle_; }
    void Show();  // visible, then brought to the front
    bool Visible() const;
    void SetVisible(bool visible);  // nothing happens when unchanged; not raised
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    void Close();  // a close request: OnCloseQuery decides; a window other than the main one hides

    const TFont& Font() const { return font_; }
    // The display density the window is drawn at, and the layouts' numbers (pixels at 96 DPI)
    // at it: a place by its edges, a length, a font of the layout's height.
    int Dpi() const { return dpi_; }
    int Scaled(int designPixels) const;
    RECT Scaled(const TBounds& design) const;
    HFONT FontFor(const TFont& font) const;
    TColor Color() const { return color_; }
    bool ClassicStyle() const { return classicStyle_; }
    // Right-to-left reading takes effect only where the system has Middle East support.
    bool RightToLeftReading() const;

    std::function<void(TObject& sender)> OnCreate;
    std::function<void(TObject& sender)> OnActivate;
    std::function<void(TObject& sender, bool& canClose)> OnCloseQuery;
    std::function<void(TObject& sender)> OnDestroy;
    // The client area changed size (not while minimised): the controls are laid out again.
    std::function<void(TObject& sender)> OnResize;
    // The client area's size in layout pixels (96 DPI), to lay the controls out by.
    int ClientWidth() const;
    int ClientHeight() const;

    // The life steps the application runs: after construction, and at shutdown (hide, OnDestroy,
    // then the window goes; no message reaches the object after this).
    void DoCreate();
    void DestroyHandle();

    // For the controls.
    void AddControl(TGraphicControl* control) { graphicControls_.push_back(control); }
    void AddControl(TWinControl* control) { winControls_.push_back(control); }
    // The button Enter clicks while the focus is on a control that is no push button itself.
    void SetDefaultButton(TButton* button) { defaultButton_ = button; }
    void InvalidateRect(const RECT& rect);

    // A key pressed in the form, seen by the message loop before the control with the focus gets
    // it; true when the form used it up (Tab and Shift+Tab move the focus on; Enter clicks the
    // focused push button or the default one; Esc closes a window that asks for it).
    bool DialogKey(const MSG& message);
    // The form whose window it is or lies in, or null.
    static TForm* FormOf(HWND window);
    // The focused control shows its dotted frame only once the keyboard has moved the focus or a
    // selection in the form (Tab, the arrows, Page Up/Down, Home, End); a mouse click does not.
    bool FocusCuesShown() const { return focusCuesShown_; }

protected:
    explicit TForm(const TFormDefinition& definition);
    // The messages a window handles besides the form's own; true when handled, with the answer.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The close query's answer (OnCloseQuery; true when unset).
    bool CloseQuery();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    TWinControl* WinControlOf(HWND window) const;
    bool EnterKey();
    void Paint();
    // Paints the non-windowed controls over `area` of the client area into `target`, whose
    // top-left stands at `origin` of the client area.
    void PaintControls(HDC target, const RECT& area, POINT origin);
    void DrawStandIn(const DRAWITEMSTRUCT& item);
    // The window moved to a display of another density: `suggested` is the system's new place.
    void ChangeDpi(int dpi, const RECT& suggested);
    SIZE FrameFor(int clientWidth, int clientHeight) const;  // the whole window's size
    void NoteSmallestSize();
    SIZE FirstSize() const;
    void PlaceOnFirstShowing();
    TGraphicControl* ControlAt(int x, int y) const;
    void MouseMessage(UINT message, int x, int y);
    // The keyboard focus among the windowed controls, by their places in the tab order.
    TabStops TabStopsNow() const;
    std::optional<size_t> ControlWithFocus() const;
    void FocusControl(std::optional<size_t> place);
    void SaveFocus();
    bool RestoreFocus();
    void HideFocusCues();
    void ShowFocusCues();

    HWND handle_ = nullptr;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    int dpi_ = 96;
    bool sizeable_ = false;
    SIZE designClient_{0, 0};  // in layout pixels
    TFont font_;
    TColor color_;
    bool rightToLeft_;
    TFormStyle formStyle_;
    bool created_ = false;
    bool placed_ = false;
    std::vector<TGraphicControl*> graphicControls_;
    std::vector<TWinControl*> winControls_;
    TGraphicControl* mouseControl_ = nullptr;  // the control holding the mouse between press and release
    std::optional<size_t> savedFocus_;  // the control that had the focus when the form was left
    bool focusCuesShown_ = false;
    TButton* defaultButton_ = nullptr;
    bool closeOnEscape_ = false;
    bool classicStyle_ = false;
    SIZE minClient_{0, 0};     // in layout pixels
    SIZE minTrackSize_{0, 0};  // the whole window's, from the smallest client area at the window's scale
};

}  // namespace zorvel::forms
