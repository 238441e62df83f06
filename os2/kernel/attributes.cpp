// Attributes: read-only from the mode, hidden/system/archived from user.DOSATTRIB ("0x22").
#include "attributes.h"

#include "errors.h"
#include "file_status.h"
#include "paths.h"

#include "os2.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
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

// A call on the descriptor itself, or, for a descriptor opened with O_PATH (which the f- calls
// refuse), on the file the kernel's name for the descriptor stands for: never a link.
template <typename ByFd, typename ByPath> auto OnFd(int fd, ByFd byFd, ByPath byPath)
{
    auto rc = byFd(fd);
    if (rc < 0 && errno == EBADF)
        rc = byPath(FdPath(fd).c_str());
    return rc;
}

#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif

struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

std::atomic<bool> g_noGetXattrAt{false};

// The extended attribute of dir's entry name, never through a link, in one call where the host
// kernel has one for it; -1 with ENOSYS where it has none.
ssize_t GetXattrAt(int dir, const char *name, char *value, size_t cb)
{
    if (g_noGetXattrAt.load(std::memory_order_relaxed)) {
        errno = ENOSYS;
        return -1;
    }
    XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(cb), 0};
    long n = syscall(SYS_getxattrat, dir, name, AT_SYMLINK_NOFOLLOW, kXattr, &args, sizeof args);
    if (n < 0 && errno == ENOSYS)
        g_noGetXattrAt.store(true, std::memory_order_relaxed);
    return n;
}

}  // namespace

bool IsReadOnlyMode(const struct stat &st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

USHORT AttributesAt(int dir, const std::string &name, const struct stat &st)
{
    char value[32];
    ssize_t cb = GetXattrAt(dir, name.c_str(), value, sizeof value);
    if (cb < 0 && errno == ENOSYS)
        cb = lgetxattr((FdPath(dir) + "/" + name).c_str(), kXattr, value, sizeof value);
    return Compose(name, st, cb > 0 ? ParseXattr(value, cb) : 0);
}

USHORT AttributesOfFd(int fd, std::string_view name, const struct stat &st)
{
    char value[32];
    ssize_t cb = OnFd(
        fd, [&](int f) { return fgetxattr(f, kXattr, value, sizeof value); },
        [&](const char *path) { return getxattr(path, kXattr, value, sizeof value); });
    return Compose(name, st, cb > 0 ? ParseXattr(value, cb) : 0);
}

USHORT AttributesOfEntry(const HostEntry &entry, std::string_view name)
{
    // The host refuses an O_PATH descriptor to the f- calls: where the folder and the name are
    // known, one call on them reads the attribute.
    if (!entry.dir)
        return AttributesOfFd(entry.fd->get(), name, entry.status.st);
    char value[32];
    ssize_t cb = GetXattrAt(entry.dir->get(), entry.name.c_str(), value, sizeof value);
    if (cb < 0 && errno == ENOSYS)
        return AttributesOfFd(entry.fd->get(), name, entry.status.st);
    return Compose(name, entry.status.st, cb > 0 ? ParseXattr(value, cb) : 0);
}

// Keeps hidden, system and archived (and a folder's read-only) in the extended attribute.
static USHORT WriteXattr(int fd, USHORT usKept)
{
    int rc;
    if (usKept == 0) {
        rc = OnFd(
            fd, [](int f) { return fremovexattr(f, kXattr); }, [](const char *path) { return removexattr(path, kXattr); });
        if (rc != 0 && errno == ENODATA)
            rc = 0;
    } else {
        char value[8];
        size_t cb = static_cast<size_t>(std::snprintf(value, sizeof value, "0x%x", usKept));
        rc = OnFd(
            fd, [&](int f) { return fsetxattr(f, kXattr, value, cb, 0); },
            [&](const char *path) { return setxattr(path, kXattr, value, cb, 0); });
    }
    return rc == 0 || errno == ENOTSUP ? NO_ERROR : ErrorFromErrno(errno);
}

static int ChangeMode(int fd, mode_t mode)
{
    return OnFd(fd, [&](int f) { return fchmod(f, mode); }, [&](const char *path) { return chmod(path, mode); });
}

USHORT SetAttributes(int fd, const struct stat &st, USHORT usAttr)
{
    if (usAttr & ~kSettable)
        return ERROR_INVALID_PARAMETER;
    bool isDir = S_ISDIR(st.st_mode);
    bool readOnly = (usAttr & FILE_READONLY) != 0;
    USHORT usKept = usAttr & (isDir ? kSettable : kKeptBits);
    if (isDir || readOnly == IsReadOnlyMode(st))
        return WriteXattr(fd, usKept);
    // Without write bits an ordinary user may no longer change the extended attribute.
    mode_t mode = st.st_mode & 07777;
    mode = readOnly ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (!readOnly && ChangeMode(fd, mode) != 0)
        return ErrorFromErrno(errno);
    if (USHORT rc = WriteXattr(fd, usKept); rc != NO_ERROR)
        return rc;
    return readOnly && ChangeMode(fd, mode) != 0 ? ErrorFromErrno(errno) : NO_ERROR;
}

}  // namespace os2

using namespace os2;

namespace {

// The host status of an existing path, or the error a program saw; a drive's root is a folder.
USHORT StatExisting(PCSZ pszFname, ResolvedPath &path, HostStatus &status)
{
    if (USHORT rc = ResolvePath(pszFname, Leaf::Name, path); rc != NO_ERROR)
        return rc;
    return path.Existing(status, ERROR_FILE_NOT_FOUND);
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
    if (path.leaf.empty())
        *pusAttr = FILE_DIRECTORY;
    else
        *pusAttr = path.image ? path.entry.bAttr : AttributesOfEntry(path.target, path.leafHost);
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
    return SetAttributes(path.target.fd->get(), status.st, usAttr);
}
}
