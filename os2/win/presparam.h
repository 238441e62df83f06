// Reading presentation parameters inside the window manager.
#pragma once

#include "os2_win.h"

namespace os2::win {

// The RGB colour a window's presentation parameter (PP_*COLOR) gives, inherited from its owners.
bool PresColor(HWND hwnd, ULONG id, ULONG *prgb);

}  // namespace os2::win
