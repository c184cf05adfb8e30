#include "forms/Paint.h"

#include <map>

namespace zorvel::forms {

COLORREF ColorToRGB(TColor color) {
    if (color & kSystemColor) return GetSysColor(static_cast<int>(color & 0xFF));
    return color;
}

HBRUSH BrushOf(TColor color) {
    static std::map<COLORREF, HBRUSH> made;
    const COLORREF rgb = ColorToRGB(color);
    if (auto it = made.find(rgb); it != made.end()) return it->second;
    HBRUSH brush = CreateSolidBrush(rgb);
    made.emplace(rgb, brush);
    return brush;
}

HINSTANCE ProgramInstance() { return GetModuleHandleW(nullptr); }

}  // namespace zorvel::forms
