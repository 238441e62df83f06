// A host folder as a medium: its size and free space as a volume of the time could report them.
#pragma once

#include "drive.h"

#include <cstdint>

namespace os2 {

struct VolumeSpace {
    uint64_t cbTotal;
    uint64_t cbFree;
};

// The space of the host file system holding the folder; free= of the medium wins over the host.
USHORT QueryFolderSpace(const Medium &medium, VolumeSpace &space);

}  // namespace os2
