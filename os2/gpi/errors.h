// How the graphics calls report a failure to WinGetLastError and WinGetErrorInfo.
#pragma once

#include "win/wm.h"

namespace os2::gpi {

// Records the error for the calling thread and gives back the call's failure value.
template <class T>
T Failed(USHORT usCode, T result)
{
    win::SetError(win::ErrorId(usCode));
    return result;
}

}  // namespace os2::gpi
