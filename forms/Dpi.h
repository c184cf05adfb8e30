#pragma once

#include <windows.h>

namespace zorvel::forms {

// The display density in dots per inch, from the newest call the system has: the calls that know
// each monitor's own came with Windows 10, so they are looked up at run time, and older systems
// give the one density of the whole session.
int SystemDpi();
int WindowDpi(HWND window);
// The whole window's rectangle for a client rectangle, with the frame at that density.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

}  // namespace zorvel::forms
