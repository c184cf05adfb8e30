#pragma once

// The real mouse and keyboard, as the user works them: the input goes through the system's input
// queue (SendInput) to whichever window is in the foreground and has the focus, as under Wine
// when sent from another process of the same session.

#include <windows.h>

#include <initializer_list>

namespace zorvel::testing {

// The pointer moved over a point of a window's client area, the left button pressed and released.
void MouseClick(HWND window, POINT client);

// A key pressed and released while `held` (Shift, Alt...) are held down, in that order.
void PressKey(WORD key, std::initializer_list<WORD> held = {});

}  // namespace zorvel::testing
