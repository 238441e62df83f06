// How the shell calls report a failure to WinGetLastError: through the window manager's per-thread error.
#pragma once

#include "win/wm.h"

namespace os2::shell {

inline void SetShellError(USHORT usCode) { win::SetError(win::ErrorId(usCode)); }

}  // namespace os2::shell
