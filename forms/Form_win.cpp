#include "forms/Form.h"

#include <windowsx.h>

#include <algorithm>
#include <set>

#include "core/Utf16.h"
#include "forms/Application.h"
#include "forms/Control.h"
#include "forms/Dpi.h"
#include "forms/Paint.h"
#include "forms/Placement.h"

namespace zorvel::forms {
namespace {

void RegisterFormClass(const TFormDefinition& definition, WNDPROC procedure) {
    static std::set<std::wstring> registered;
    if (!registered.insert(definition.className).second) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // No CS_DBLCLKS: a quick second click on a picture button is a second press, not a double click.
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ProgramInstance();
    if (definition.iconName) {
        windowClass.hIcon = static_cast<HICON>(LoadImageW(ProgramInstance(), definition.iconName, IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON),
                                                          GetSystemMetrics(SM_CYICON), 0));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(ProgramInstance(), definition.iconName, IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), 0));
    }
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = definition.className;
    RegisterClassExW(&windowClass);
}

// Every form alive, whoever owns it: the message loop finds the form a key is for among them.
std::vector<TForm*>& LiveForms() {
    static std::vector<TForm*> forms;
    return forms;
}

}  // namespace

TForm* TForm::FormOf(HWND window) {
    const HWND root = GetAncestor(window, GA_ROOT);
    for (TForm* form : LiveForms())
        if (root && form->handle_ == root) return form;
    return nullptr;
}

TForm::TForm(const TFormDefinition& definition)
    : font_(definition.font),
      color_(definition.color),
      rightToLeft_(definition.rightToLeft),
      formStyle_(definition.formStyle),
      closeOnEscape_(definition.closeOnEscape),
      classicStyle_(definition.classicStyle) {
    // Made for the session's density; a window that comes up on a display of another one is
    // scaled again at once, before any control exists.
    dpi_ = SystemDpi();
    RegisterFormClass(definition, WindowProc);
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (definition.borderStyle) {
    case TBorderStyle::bsNone:
        style |= WS_POPUP;
        break;
    case TBorderStyle::bsToolWindow:
        style |= WS_CAPTION | WS_SYSMENU;
        exStyle |= WS_EX_TOOLWINDOW;
        break;
    case TBorderStyle::bsSizeable:
        style |= WS_OVERLAPPEDWINDOW;
        // Owned by the hidden application window, it would have no taskbar button to come back by.
        exStyle |= WS_EX_APPWINDOW;
        break;
    }
    if (formStyle_ == TFormStyle::fsStayOnTop) exStyle |= WS_EX_TOPMOST;
    if (RightToLeftReading()) exStyle |= WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;
    style_ = style;
    exStyle_ = exStyle;
    sizeable_ = definition.borderStyle == TBorderStyle::bsSizeable;
    designClient_ = {definition.clientWidth, definition.clientHeight};
    minClient_ = {definition.minClientWidth, definition.minClientHeight};
    NoteSmallestSize();
    LiveForms().push_back(this);
    const SIZE frame = FirstSize();
    // Owned by the application window: no taskbar button of its own, and above its owner.
    CreateWindowExW(exStyle, definition.className, Widen(definition.caption).c_str(), style, 0, 0, frame.cx,
                    frame.cy, Application.Handle(), nullptr, ProgramInstance(), this);
    if (handle_ && WindowDpi(handle_) != dpi_) {
        dpi_ = WindowDpi(handle_);
        NoteSmallestSize();
        const SIZE scaled = FirstSize();
        SetWindowPos(handle_, nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int TForm::Scaled(int designPixels) const { return ScalePixels(designPixels, dpi_); }

RECT TForm::Scaled(const TBounds& design) const {
    return {Scaled(design.left), Scaled(design.top), Scaled(design.left + design.width),
            Scaled(design.top + design.height)};
}

HFONT TForm::FontFor(const TFont& font) const {
    TFont scaled = font;
    scaled.height = Scaled(font.height);
    return FontHandle(scaled);
}

SIZE TForm::FrameFor(int clientWidth, int clientHeight) const {
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectForDpi(frame, style_, exStyle_, dpi_);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// A sizeable window comes up no larger than the screen's work area, which its layout at a high
// scale may exceed (780x500 at 150 % on a 1366x768 laptop); the user may make it larger.
SIZE TForm::FirstSize() const {
    SIZE size = FrameFor(Scaled(designClient_.cx), Scaled(designClient_.cy));
    RECT work{};
    if (sizeable_ && SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        size.cx = std::min<LONG>(size.cx, work.right - work.left);
        size.cy = std::min<LONG>(size.cy, work.bottom - work.top);
    }
    return size;
}

void TForm::NoteSmallestSize() {
    if (minClient_.cx > 0 || minClient_.cy > 0) minTrackSize_ = FrameFor(Scaled(minClient_.cx), Scaled(minClient_.cy));
}

// Everything is placed and its fonts made again at the new density; a window of fixed size takes
// its client area at that density, a sizeable one the system's suggestion, which keeps its size as
// the user left it, in layout pixels.
void TForm::ChangeDpi(int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    dpi_ = dpi;
    NoteSmallestSize();
    for (TGraphicControl* control : graphicControls_) control->ScaleChanged();
    for (TWinControl* control : winControls_) control->ScaleChanged();
    SIZE size{suggested.right - suggested.left, suggested.bottom - suggested.top};
    if (!sizeable_) size = FrameFor(Scaled(designClient_.cx), Scaled(designClient_.cy));
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame as the system really draws it may differ from its measure for the new density
    // (a system that scales no frames): the client area is what must come out right.
    RECT client{};
    GetClientRect(handle_, &client);
    if (!sizeable_ && (client.right != Scaled(designClient_.cx) || client.bottom != Scaled(designClient_.cy))) {
        SetWindowPos(handle_, nullptr, 0, 0, size.cx + Scaled(designClient_.cx) - client.right,
                     size.cy + Scaled(designClient_.cy) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::InvalidateRect(handle_, nullptr, FALSE);
}

TForm::~TForm() {
    std::erase(LiveForms(), this);
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

bool TForm::RightToLeftReading() const { return rightToLeft_ && GetSystemMetrics(SM_MIDEASTENABLED) != 0; }

void TForm::DoCreate() {
    created_ = true;
    for (TGraphicControl* control : graphicControls_) control->CreateStandIn();
    HideFocusCues();
    if (OnCreate) Application.Guarded([&] { OnCreate(*this); });
}

void TForm::DestroyHandle() {
    if (!handle_) return;
    ShowWindow(handle_, SW_HIDE);
    if (OnDestroy) Application.Guarded([&] { OnDestroy(*this); });
    // From here on no message reaches the object, which is about to go.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    HWND window = handle_;
    handle_ = nullptr;
    DestroyWindow(window);
}

int TForm::ClientWidth() const {
    RECT client{};
    if (handle_) GetClientRect(handle_, &client);
    return UnscalePixels(client.right, dpi_);
}

int TForm::ClientHeight() const {
    RECT client{};
    if (handle_) GetClientRect(handle_, &client);
    return UnscalePixels(client.bottom, dpi_);
}

bool TForm::Visible() const { return handle_ && IsWindowVisible(handle_); }

void TForm::PlaceOnFirstShowing() {
    if (placed_) return;
    placed_ = true;
    RECT window;
    GetWindowRect(handle_, &window);
    const Point place = ScreenCentre(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                     window.right - window.left, window.bottom - window.top);
    SetWindowPos(handle_, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetVisible(bool visible) {
    if (!handle_ || visible == Visible()) return;
    if (visible) PlaceOnFirstShowing();
    ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
}

void TForm::Show() {
    if (!handle_) return;
    SetVisible(true);
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::SetFormStyle(TFormStyle style) {
    if (style == formStyle_) return;
    formStyle_ = style;
    SetWindowPos(handle_, style == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(*this, canClose);
    return canClose;
}

void TForm::Close() {
    if (!CloseQuery()) return;
    if (this == Application.MainForm())
        Application.Terminate();
    else
        SetVisible(false);
}

// The stand-ins over the place are painted by the form too, in their own windows.
void TForm::InvalidateRect(const RECT& rect) {
    if (!handle_) return;
    ::InvalidateRect(handle_, &rect, FALSE);
    for (TGraphicControl* control : graphicControls_) {
        const RECT bounds = control->BoundsRect();
        RECT overlap;
        if (!control->StandIn() || !IntersectRect(&overlap, &bounds, &rect)) continue;
        OffsetRect(&overlap, -bounds.left, -bounds.top);
        ::InvalidateRect(control->StandIn(), &overlap, FALSE);
    }
}

bool TForm::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TForm* form;
    if (message == WM_NCCREATE) {
        form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    } else {
        form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    // No exception may unwind through the system's code that called us.
    try {
        return form->Dispatch(message, wParam, lParam);
    } catch (...) {
        Application.HandleCurrentException();
        return 0;
    }
}

TWinControl* TForm::WinControlOf(HWND window) const {
    for (TWinControl* control : winControls_)
        if (window && control->Handle() == window) return control;
    return nullptr;
}

LRESULT TForm::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // The window's own handlers run only once the whole object exists and until shutdown starts.
    if (created_ && !Application.Terminated()) {
        LRESULT result = 0;
        if (HandleMessage(message, wParam, lParam, result)) return result;
    }
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the paint fills everything, through a buffer, so nothing flickers
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        MouseMessage(message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        if (mouseControl_ && reinterpret_cast<HWND>(lParam) != handle_) {
            TGraphicControl* control = mouseControl_;
            mouseControl_ = nullptr;
            control->MouseLost();
        }
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        for (TWinControl* control : winControls_) {
            if (control->Handle() != reinterpret_cast<HWND>(lParam)) continue;
            if (HBRUSH brush = control->ControlColor(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        }
        break;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType != ODT_BUTTON) break;
        DrawStandIn(item);
        return TRUE;
    }
    case WM_DPICHANGED:
        ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam) {
            for (TGraphicControl* control : graphicControls_) {
                if (control->StandIn() != reinterpret_cast<HWND>(lParam)) continue;
                if (created_ && !Application.Terminated()) control->AccessibleClick();
                return 0;
            }
        }
        if (TWinControl* control = WinControlOf(reinterpret_cast<HWND>(lParam)); control && control->Command(HIWORD(wParam)))
            return 0;
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        LRESULT answer = 0;
        if (TWinControl* control = WinControlOf(header.hwndFrom); control && control->Notify(header, answer))
            return answer;
        break;
    }
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED && created_ && !Application.Terminated() && OnResize) OnResize(*this);
        return 0;
    case WM_GETMINMAXINFO:
        if (minTrackSize_.cx > 0 || minTrackSize_.cy > 0) {
            auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
            limits.ptMinTrackSize = {minTrackSize_.cx, minTrackSize_.cy};
            return 0;
        }
        break;
    case WM_ACTIVATE: {
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveFocus();
            break;
        }
        // Left to the system, the focus would go to the form itself, where no key does anything.
        const bool focused = !HIWORD(wParam) && RestoreFocus();
        if (created_ && !Application.Terminated() && OnActivate) OnActivate(*this);
        if (focused) return 0;
        break;
    }
    case WM_SHOWWINDOW:
        if (!wParam) SaveFocus();
        break;
    case WM_CLOSE:
        if (!Application.Terminated()) Close();
        return 0;
    case WM_QUERYENDSESSION:
        return CloseQuery() ? TRUE : FALSE;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void TForm::Paint() {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(handle_, &paint);
    PaintControls(target, paint.rcPaint, {0, 0});
    EndPaint(handle_, &paint);
}

// A stand-in shows what the form paints at its place: the picture button and what lies beneath.
void TForm::DrawStandIn(const DRAWITEMSTRUCT& item) {
    for (TGraphicControl* control : graphicControls_) {
        if (control->StandIn() != item.hwndItem) continue;
        const RECT bounds = control->BoundsRect();
        RECT area = item.rcItem;
        OffsetRect(&area, bounds.left, bounds.top);
        PaintControls(item.hDC, area, {bounds.left, bounds.top});
        return;
    }
}

void TForm::PaintControls(HDC target, const RECT& dirty, POINT origin) {
    RECT client;
    GetClientRect(handle_, &client);
    HDC buffer = CreateCompatibleDC(target);
    HBITMAP surface = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(buffer, surface);
    IntersectClipRect(buffer, dirty.left, dirty.top, dirty.right, dirty.bottom);
    FillRect(buffer, &dirty, BrushOf(color_));
    for (TGraphicControl* control : graphicControls_) {
        const RECT bounds = control->BoundsRect();
        RECT overlap;
        if (!IntersectRect(&overlap, &bounds, &dirty)) continue;
        const int saved = SaveDC(buffer);
        IntersectClipRect(buffer, bounds.left, bounds.top, bounds.right, bounds.bottom);
        control->Paint(buffer);
        RestoreDC(buffer, saved);
    }
    BitBlt(target, dirty.left - origin.x, dirty.top - origin.y, dirty.right - dirty.left, dirty.bottom - dirty.top,
           buffer, dirty.left, dirty.top, SRCCOPY);
    SelectObject(buffer, previous);
    DeleteObject(surface);
    DeleteDC(buffer);
}

TGraphicControl* TForm::ControlAt(int x, int y) const {
    // The one painted last lies on top and takes the mouse, whether or not it reacts to it.
    for (auto it = graphicControls_.rbegin(); it != graphicControls_.rend(); ++it) {
        const RECT bounds = (*it)->BoundsRect();
        if (PtInRect(&bounds, POINT{x, y})) return *it;
    }
    return nullptr;
}

void TForm::MouseMessage(UINT message, int x, int y) {
    switch (message) {
    case WM_LBUTTONDOWN:
        if (TGraphicControl* control = ControlAt(x, y); control && control->TakesMouse()) {
            mouseControl_ = control;
            SetCapture(handle_);
            control->MouseDown(x, y);
        }
        break;
    case WM_MOUSEMOVE:
        if (mouseControl_) mouseControl_->MouseMove(x, y);
        break;
    case WM_LBUTTONUP:
        if (TGraphicControl* control = mouseControl_) {
            mouseControl_ = nullptr;
            ReleaseCapture();
            control->MouseUp(x, y);
        }
        break;
    default:
        break;
    }
}

}  // namespace zorvel::forms
