// Size and free space of a host folder medium.
#include "host_folder.h"

#include "kernel/errors.h"

#include "os2_errors.h"

#include <sys/statvfs.h>

#include <cerrno>

namespace os2 {

// Takes the total and the space open to unprivileged users from statvfs; a free= value replaces
// the latter and raises a smaller total to match. A path that is gone counts as a drive not ready.
USHORT QueryFolderSpace(const Medium &medium, VolumeSpace &space)
{
    struct statvfs vfs {};
    if (statvfs(medium.place.c_str(), &vfs) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_NOT_READY : ErrorFromErrno(errno);
    space.cbTotal = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    space.cbFree = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    if (medium.free) {
        space.cbFree = *medium.free;
        if (space.cbTotal < space.cbFree)
            space.cbTotal = space.cbFree;
    }
    return NO_ERROR;
}

}  // namespace os2
