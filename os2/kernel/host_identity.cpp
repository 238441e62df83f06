// The host identity of what an OS/2 path names: the device and inode of the host file or folder.
#include "paths.h"

#include "os2.h"
#include "os2_host.h"

#include <sys/stat.h>

extern "C" USHORT APIENTRY Os2QueryHostIdentity(PCSZ pszPath, POS2HOSTID pid)
{
    if (pszPath == nullptr || pid == nullptr)
        return ERROR_INVALID_PARAMETER;
    os2::ResolvedPath path;
    if (USHORT rc = os2::ResolvePath(pszPath, os2::Leaf::Name, path); rc != NO_ERROR)
        return rc;
    if (path.image)
        return ERROR_NOT_SUPPORTED;  // an image holds no links: nothing in it is reached twice
    // Links inside the drive are followed, as the walks that ask follow them into folders; a link
    // that leads out is no file or folder of the drive (ERROR_ACCESS_DENIED).
    os2::HostStatus status;
    if (USHORT rc = path.Existing(status, ERROR_FILE_NOT_FOUND); rc != NO_ERROR)
        return rc;
    pid->ullDevice = static_cast<unsigned long long>(status.st.st_dev);
    pid->ullInode = static_cast<unsigned long long>(status.st.st_ino);
    return NO_ERROR;
}
