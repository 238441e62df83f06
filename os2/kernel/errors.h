// Host errors turned into the OS/2 error codes that programs of the time saw.
#pragma once

#include "os2_types.h"

namespace os2 {

// The OS/2 error for an errno value of a failed host call on a file or directory.
USHORT ErrorFromErrno(int err);

// The flags of the last DosError call (HARDERROR_ENABLE, EXCEPTION_DISABLE).
USHORT HardErrorFlags();

}  // namespace os2
