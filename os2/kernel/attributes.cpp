// Attributes: read-only from the mode, hidden/system/archived from user.DOSATTRIB ("0x22").
#include "attributes.h"

#include "errors.h"
#include "file_status.h"
#include "paths.h"

#include "os2.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os2 {
namespace {

constexpr char kXattr[] = "user.DOSATTRIB";
// The bits taken from the extended attribute for files and folders alike. Read-only is left out
// because for a file the mode decides it.
constexpr USHORT kKeptBits = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
constexpr USHORT kSettable = FILE_READONLY | kKeptBits;

// The attribute text holds a hex number with 0x in front, as other hosts keep it too.
USHORT ParseXattr(const char *value, ssize_t cb)
{
    // Text without the 0x prefix or without a character after it counts as no attributes at all.
    if (cb < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X'))
        return 0;
    // An extended attribute has no terminating zero. Copying at most 15 bytes into 16 zeroed ones
    // supplies the end that strtoul needs.
    char text[16] = {};
    std::memcpy(text, value, static_cast<size_t>(cb < 15 ? cb : 15));
    // Skips the prefix, so "0x22" gives 0x22, hidden and archived. Reading stops at the first
    // character that is not a hex digit.
    return static_cast<USHORT>(std::strtoul(text + 2, nullptr, 16));
}

USHORT Compose(std::string_view name, const struct stat &st, USHORT usKept)
{
    USHORT usAttr = usKept & kKeptBits;
    // A folder takes read-only from the stored bits, because write bits on a host folder govern
    // creating and deleting entries in it.
    if (S_ISDIR(st.st_mode))
        usAttr |= FILE_DIRECTORY | (usKept & FILE_READONLY);
    else if (IsReadOnlyMode(st))
        usAttr |= FILE_READONLY;
    // A dot name is hidden whatever is stored, so clearing the hidden bit of such a file has no
    // visible effect.
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        usAttr |= FILE_HIDDEN;
    return usAttr;
}

}  // namespace

bool IsReadOnlyMode(const struct stat &st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

USHORT AttributesOfPath(const std::string &path, std::string_view name, const struct stat &st)
{
    char value[32];
    // A value longer than the buffer makes the call fail, and like a missing attribute it then
    // reads as no stored bits.
    ssize_t cb = getxattr(path.c_str(), kXattr, value, sizeof value);
    return Compose(name, st, cb > 0 ? ParseXattr(value, cb) : 0);
}

USHORT AttributesOfFd(int fd, std::string_view name, const struct stat &st)
{
    char value[32];
    ssize_t cb = fgetxattr(fd, kXattr, value, sizeof value);
    return Compose(name, st, cb > 0 ? ParseXattr(value, cb) : 0);
}

// Keeps hidden, system and archived (and a folder's read-only) in the extended attribute.
static USHORT WriteXattr(const std::string &path, USHORT usKept)
{
    int rc;
    if (usKept == 0) {
        rc = removexattr(path.c_str(), kXattr);
        // Having nothing to remove is the wanted state, so ENODATA counts as success.
        if (rc != 0 && errno == ENODATA)
            rc = 0;
    } else {
        char value[8];
        // The largest value is 0x27, which fits easily. The length from snprintf leaves out the
        // terminating zero, so just the text is stored.
        int cb = std::snprintf(value, sizeof value, "0x%x", usKept);
        rc = setxattr(path.c_str(), kXattr, value, static_cast<size_t>(cb), 0);
    }
    // Where the host file system has no extended attributes, the bits are dropped and the call
    // still succeeds.
    return rc == 0 || errno == ENOTSUP ? NO_ERROR : ErrorFromErrno(errno);
}

USHORT SetAttributes(const std::string &path, const struct stat &st, USHORT usAttr)
{
    // Bits outside the settable ones, FILE_DIRECTORY among them, are refused before anything is
    // changed.
    if (usAttr & ~kSettable)
        return ERROR_INVALID_PARAMETER;
    bool isDir = S_ISDIR(st.st_mode);
    bool readOnly = (usAttr & FILE_READONLY) != 0;
    USHORT usKept = usAttr & (isDir ? kSettable : kKeptBits);
    if (isDir || readOnly == IsReadOnlyMode(st))
        return WriteXattr(path, usKept);
    // Without write bits an ordinary user may no longer change the extended attribute.
    mode_t mode = st.st_mode & 07777;
    // Write permission comes back for the owner alone: 0664 becomes 0444 when made read-only and
    // 0644 when made writable again.
    mode = readOnly ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    // Write bits are added before the extended attribute is written and taken away after it, so
    // the file is writable in between. If the write fails, a file that was to become read-only
    // keeps its old mode.
    if (!readOnly && chmod(path.c_str(), mode) != 0)
        return ErrorFromErrno(errno);
    if (USHORT rc = WriteXattr(path, usKept); rc != NO_ERROR)
        return rc;
    return readOnly && chmod(path.c_str(), mode) != 0 ? ErrorFromErrno(errno) : NO_ERROR;
}

}  // namespace os2

using namespace os2;

namespace {

// The host status of an existing path, or the error a program saw; a drive's root is a folder.
USHORT StatExisting(PCSZ pszFname, ResolvedPath &path, HostStatus &status)
{
    if (USHORT rc = ResolvePath(pszFname, Leaf::Name, path); rc != NO_ERROR)
        return rc;
    if (!path.exists || !path.Stat(status))
        return ERROR_FILE_NOT_FOUND;
    return NO_ERROR;
}

}  // namespace

extern "C" {

USHORT APIENTRY DosQFileMode(PCSZ pszFname, PUSHORT pusAttr, ULONG)
{
    if (pusAttr == nullptr)
        return ERROR_INVALID_PARAMETER;
    ResolvedPath path;
    HostStatus status;
    if (USHORT rc = StatExisting(pszFname, path, status); rc != NO_ERROR)
        return rc;
    // An empty leaf is the root of a drive, which has no name and no stored attributes of its own.
    if (path.leaf.empty())
        *pusAttr = FILE_DIRECTORY;
    else
        *pusAttr = path.image ? path.entry.bAttr : AttributesOfPath(path.Host(), path.leafHost, status.st);
    return NO_ERROR;
}

USHORT APIENTRY DosSetFileMode(PCSZ pszFname, USHORT usAttr, ULONG)
{
    ResolvedPath path;
    HostStatus status;
    if (USHORT rc = StatExisting(pszFname, path, status); rc != NO_ERROR)
        return rc;
    if (path.leaf.empty())
        return ERROR_ACCESS_DENIED;
    if (path.readonly)
        return ERROR_WRITE_PROTECT;
    return SetAttributes(path.Host(), status.st, usAttr);
}
}
