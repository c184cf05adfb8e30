#pragma once

#include <windows.h>

#include "forms/Color.h"

namespace zorvel::forms {

COLORREF ColorToRGB(TColor color);
// A solid brush of the colour, made once and kept for the life of the process.
HBRUSH BrushOf(TColor color);
HINSTANCE ProgramInstance();

}  // namespace zorvel::forms
