#include "forms/Label.h"

#include "core/Utf16.h"
#include "forms/Form.h"
#include "forms/Paint.h"

namespace zorvel::forms {

TLabel::TLabel(TForm& parent, const Settings& settings)
    : TGraphicControl(parent, {settings.left, settings.top, 0, 0}),
      caption_(settings.caption),
      color_(settings.color),
      font_(settings.font ? *settings.font : parent.Font()),
      showAccelChar_(settings.showAccelChar) {
    AdjustSize();
}

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    AdjustSize();
    Invalidate();
}

void TLabel::SetPosition(int left, int top) {
    if (left == design_.left && top == design_.top) return;
    design_.left = left;
    design_.top = top;
    AdjustSize();
}

UINT TLabel::TextFormat() const {
    UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE;
    if (!showAccelChar_) format |= DT_NOPREFIX;
    if (parent_.RightToLeftReading()) format |= DT_RTLREADING;
    return format;
}

void TLabel::AdjustSize() {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, parent_.FontFor(font_));
    RECT extent{0, 0, 0, 0};
    const std::wstring text = Widen(caption_);
    DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &extent, TextFormat() | DT_CALCRECT);
    TEXTMETRICW metrics;
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    // An empty text still has the height of a line. The text is measured at the form's scale.
    const int left = parent_.Scaled(design_.left);
    const int top = parent_.Scaled(design_.top);
    Place({left, top, left + extent.right - extent.left, top + metrics.tmHeight});
}

void TLabel::Paint(HDC dc) {
    RECT bounds = BoundsRect();
    // Classic labels are opaque: the strip first, then the text.
    FillRect(dc, &bounds, BrushOf(color_));
    HGDIOBJ previous = SelectObject(dc, parent_.FontFor(font_));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(font_.color));
    const std::wstring text = Widen(caption_);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, TextFormat());
    SelectObject(dc, previous);
}

}  // namespace zorvel::forms
