// Pointers and icons inside the window manager: the message box icons and the current pointer.
#pragma once

#include "os2_win.h"

namespace os2::win {

void DrawSystemIcon(HPS hps, LONG x, LONG y, LONG cx, SHORT iptr);  // iptr: SPTR_ICON*
HPOINTER CurrentPointer();  // for a display that draws the pointer

}  // namespace os2::win
