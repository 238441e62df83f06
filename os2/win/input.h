// The input router: keys to the focus window, mouse events to the window under the pointer.
#pragma once

#include "os2_win.h"

#include <cstdint>
#include <functional>

namespace os2::win {

// Callable from any thread: the automation thread and the window display's thread.
void InjectChar(USHORT fsKC, USHORT chr, USHORT vkey);
void InjectMouse(USHORT msg /* WM_BUTTON1DOWN ... */, int32_t x, int32_t y, USHORT fsKC);
// The program is closed as PM's shutdown closes it: WM_QUIT to every message queue.
void PostQuitToEveryQueue();
// Where the mouse was last, on the desktop.
POINTL PointerPosition();
// Has the thread of hwnd's queue run fn the next time it looks for a message, as it would handle
// a posted message; false when hwnd is no window of a queue. fn may run a modal loop: the caller
// does not wait for it.
bool PostCall(HWND hwnd, std::function<void()> fn);
// True when every PM thread waits for a message with nothing to do.
bool AllIdle();
// Returns when every PM thread waits for a message with nothing to do (best effort, short timeout).
void WaitIdle();

}  // namespace os2::win
