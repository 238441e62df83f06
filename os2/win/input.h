// The input router: keys to the focus window, mouse events to the window under the pointer.
#pragma once

#include "os2_win.h"

#include <cstdint>

namespace os2::win {

// Callable from any thread: the automation thread and the window display's thread.
void InjectChar(USHORT fsKC, USHORT chr, USHORT vkey);
void InjectMouse(USHORT msg /* WM_BUTTON1DOWN ... */, int32_t x, int32_t y, USHORT fsKC);
// The program is closed as PM's shutdown closes it: WM_QUIT to every message queue.
void PostQuitToEveryQueue();
// Where the mouse was last, on the desktop.
POINTL PointerPosition();
// Returns when every PM thread waits for a message with nothing to do (best effort, short timeout).
void WaitIdle();

}  // namespace os2::win
