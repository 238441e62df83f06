// Opening, reading, writing, seeking and closing files; deleting them; making and removing folders.
#include "attributes.h"
#include "codepage.h"
#include "console.h"
#include "errors.h"
#include "file_status.h"
#include "image_files.h"
#include "machine.h"
#include "paths.h"
#include "share_locks.h"

#include "os2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace os2 {
namespace {

// The two halves of the open flags are chosen independently: 0x0012 splits into 0x0002 for a file
// that exists and 0x0010 for one that does not. CheckRequest refuses flags outside these masks, so
// both open paths can compare a masked half with a single action.
constexpr USHORT kIfExistsMask = 0x000F;
constexpr USHORT kIfNewMask = 0x00F0;
// CheckRequest refuses a mode with a bit outside this set, so a newly supported mode flag has to
// be added here as well as in HostFlags.
constexpr USHORT kKnownModeBits = kAccessMask | kShareMask | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_FAIL_ON_ERROR |
                                  OPEN_FLAGS_WRITE_THROUGH;

// DosOpen fills this by position, so the order of the fields matters: the first three share one
// type, and swapping them would still compile.
struct OpenRequest {
    USHORT fsOpenFlags, fsOpenMode, usAttr;
    ULONG ulFSize;
    // Asks the same ShareFacts that AddHandle passes to ClaimShare, so the read-only checks and
    // the sharing locks agree on what counts as writing.
    bool Writes() const { return ShareFacts(fsOpenMode).writes; }
    bool Replaces() const { return (fsOpenFlags & kIfExistsMask) == OPEN_ACTION_REPLACE_IF_EXISTS; }
};

// Judges the request by its bits alone, before DosOpen resolves the name, so a malformed call gets
// the same error whether or not the file exists.
USHORT CheckRequest(const OpenRequest &rq)
{
    USHORT access = rq.fsOpenMode & kAccessMask, share = rq.fsOpenMode & kShareMask;
    USHORT ifExists = rq.fsOpenFlags & kIfExistsMask, ifNew = rq.fsOpenFlags & kIfNewMask;
    // Tested ahead of the general mask check, which does not list this flag and would answer
    // ERROR_INVALID_PARAMETER instead.
    if (rq.fsOpenMode & OPEN_FLAGS_DASD)
        return ERROR_NOT_SUPPORTED;
    // The share mode has a lower bound too, since leaving it at zero is not a valid choice. Flags
    // of zero would mean failing both when the file exists and when it does not, so such an open
    // could never succeed.
    if ((rq.fsOpenMode & ~kKnownModeBits) || access > OPEN_ACCESS_READWRITE || share < OPEN_SHARE_DENYREADWRITE ||
        share > OPEN_SHARE_DENYNONE || ifExists > OPEN_ACTION_REPLACE_IF_EXISTS || ifNew > OPEN_ACTION_CREATE_IF_NEW ||
        (rq.fsOpenFlags & ~(kIfExistsMask | kIfNewMask)) || rq.fsOpenFlags == 0)
        return ERROR_INVALID_PARAMETER;
    return NO_ERROR;
}

int HostFlags(const OpenRequest &rq)
{
    // Write-only handles read on the host too where they may, to hold the sharing locks.
    int flags = (rq.fsOpenMode & kAccessMask) == OPEN_ACCESS_READONLY ? O_RDONLY : O_RDWR;
    // Handles without this flag stay open across an exec, which is how a started program inherits
    // them.
    if (rq.fsOpenMode & OPEN_FLAGS_NOINHERIT)
        flags |= O_CLOEXEC;
    if (rq.fsOpenMode & OPEN_FLAGS_WRITE_THROUGH)
        flags |= O_SYNC;
    return flags;
}

// Opens an entry of a folder held beneath the drive's root, never through a link. Without
// O_NONBLOCK a FIFO that slipped in would block the open until a writer came.
int OpenHost(int dir, const std::string &name, const OpenRequest &rq, int extra, mode_t mode)
{
    // O_NOFOLLOW makes the open fail if the last name has become a link since the path was
    // resolved. O_NOCTTY keeps a terminal from becoming the controlling terminal before the file
    // type is checked below.
    extra |= O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd;
    do
        fd = openat(dir, name.c_str(), HostFlags(rq) | extra, mode);
    while (fd < 0 && errno == EINTR);
    // HostFlags asks for read and write even for a write-only request, which fails on a file the
    // user may write but not read. The second try drops the read access and asks for just what the
    // program wanted.
    if (fd < 0 && errno == EACCES && (rq.fsOpenMode & kAccessMask) == OPEN_ACCESS_WRITEONLY)
        fd = openat(dir, name.c_str(), (HostFlags(rq) & ~O_RDWR) | O_WRONLY | extra, mode);
    if (fd < 0)
        return fd;
    // Only files are files: what is there now must still be one.
    struct stat st {};
    // A read-only open of a folder succeeds on the host, so the type has to be checked on the
    // descriptor itself. O_NONBLOCK served only the open and is cleared again here, so that it
    // does not stay on the handle.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        // Set after close, which may change errno; the callers turn this value into the OS/2
        // error.
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Registers an open descriptor under a handle, honouring sharing in and across processes.
// The descriptor belongs to the handle from here on, and is closed with it on failure.
USHORT AddHandle(int fd, const OpenRequest &rq, const ResolvedPath &path, HFILE &hf)
{
    auto file = std::make_shared<OpenFile>(OpenFile::Kind::File, fd, rq.fsOpenMode);
    file->name = path.leafHost;
    HostStatus status;
    if (!StatFd(fd, status))
        return ErrorFromErrno(errno);
    // The device and inode identify the file whatever name it was opened by; DosDelete looks for
    // this pair among the open handles.
    file->dev = status.st.st_dev;
    file->ino = status.st.st_ino;
    HandleTable &table = Machine::Get().handles();
    if (USHORT rc = table.Add(file, hf); rc != NO_ERROR)
        return rc;
    // The handle is already in the table at this point, so a refused claim has to take it out
    // again or the program's handle number would stay in use.
    if (!ClaimShare(fd, ShareFacts(rq.fsOpenMode))) {
        table.Take(hf);
        return ERROR_SHARING_VIOLATION;
    }
    return NO_ERROR;
}

// Opens a file that ResolvePath found. The refusals come first, then the host open, then the
// sharing claim, and the contents are touched last.
USHORT OpenExisting(const ResolvedPath &path, const OpenRequest &rq, HFILE &hf, USHORT &usAction)
{
    HostStatus status;
    if (USHORT rc = path.Existing(status, ERROR_FILE_NOT_FOUND); rc != NO_ERROR)
        return rc;
    if (S_ISDIR(status.st.st_mode))
        return ERROR_ACCESS_DENIED;
    if ((rq.fsOpenFlags & kIfExistsMask) == OPEN_ACTION_FAIL_IF_EXISTS)
        return ERROR_OPEN_FAILED;
    // Replacing changes the contents just as writing does, so both are refused on a read-only
    // drive or file before the host is asked.
    if ((rq.Writes() || rq.Replaces()) && path.readonly)
        return ERROR_WRITE_PROTECT;
    if ((rq.Writes() || rq.Replaces()) && IsReadOnlyMode(status.st))
        return ERROR_ACCESS_DENIED;
    // Opens the resolved target, which for a link is the entry it leads to; DosDelete uses the
    // link's own name instead.
    int fd = OpenHost(path.target.dir->get(), path.target.name, rq, 0, 0);
    if (fd < 0)
        return ErrorFromErrno(errno);
    if (USHORT rc = AddHandle(fd, rq, path, hf); rc != NO_ERROR)
        return rc;
    usAction = FILE_EXISTED;
    if (rq.Replaces()) {
        // Resizing waits until AddHandle has been granted the sharing: done earlier, an open
        // refused with ERROR_SHARING_VIOLATION would already have cut a file another program is
        // using.
        if (ftruncate(fd, rq.ulFSize) != 0) {
            USHORT rc = ErrorFromErrno(errno);
            Machine::Get().handles().Take(hf);
            return rc;
        }
        usAction = FILE_TRUNCATED;
    }
    return NO_ERROR;
}

// Gives a new file its size and attributes; a read-only one stays writable through this handle.
USHORT SetUpNew(int fd, const OpenRequest &rq)
{
    // A size of zero needs no ftruncate, as the file has just been created empty. Attribute bits
    // other than the four listed, such as the directory bit, are dropped. The host checks
    // permissions when a file is opened, so making it read-only now does not affect this
    // descriptor.
    HostStatus status;
    if ((rq.ulFSize > 0 && ftruncate(fd, rq.ulFSize) != 0) || !StatFd(fd, status))
        return ErrorFromErrno(errno);
    return SetAttributes(fd, status.st, rq.usAttr & (FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED));
}

// OS/2 starts a program by its name's extension: a new .EXE or .COM file gets the host's execute
// bits, so that an installed program can be started.
mode_t NewFileMode(const std::string &host)
{
    // "setup.exe" gives "EXE" and 0777, "run.exe.bak" gives "BAK" and 0666, and a name without a
    // dot gives 0666. A dot followed by a slash belongs to a folder's name and is not counted. The
    // process umask still takes bits away from the result.
    size_t dot = host.rfind('.');
    std::string ext = dot == std::string::npos || host.find('/', dot) != std::string::npos ? "" : host.substr(dot + 1);
    for (char &c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == "EXE" || ext == "COM" ? 0777 : 0666;
}

USHORT CreateNew(const ResolvedPath &path, const OpenRequest &rq, HFILE &hf, USHORT &usAction)
{
    if ((rq.fsOpenFlags & kIfNewMask) == OPEN_ACTION_FAIL_IF_NEW)
        return ERROR_FILE_NOT_FOUND;
    if (path.readonly)
        return ERROR_WRITE_PROTECT;
    int dir = path.walk.Folder();
    // O_EXCL makes the open fail if someone created the name after ResolvePath looked, so a file
    // that skipped the checks of OpenExisting is never taken for a new one.
    int fd = OpenHost(dir, path.leafHost, rq, O_CREAT | O_EXCL, NewFileMode(path.leafHost));
    if (fd < 0)
        return ErrorFromErrno(errno);
    // No handle owns the descriptor yet, so it is closed by hand, and the name is removed so that
    // a failed open leaves no half-made file behind.
    if (USHORT rc = SetUpNew(fd, rq); rc != NO_ERROR) {
        close(fd);
        unlinkat(dir, path.leafHost.c_str(), 0);
        return rc;
    }
    usAction = FILE_CREATED;
    return AddHandle(fd, rq, path, hf);
}

// An image file has no host descriptor, hence the -1. DosRead and DosChgFilePtr branch on
// Kind::Image before they would use it.
USHORT OpenOnImage(const ResolvedPath &path, const OpenRequest &rq, HFILE &hf, USHORT &usAction)
{
    std::shared_ptr<ImageFile> image;
    if (USHORT rc = OpenImageFile(path, rq.fsOpenFlags, rq.fsOpenMode, image); rc != NO_ERROR)
        return rc;
    auto file = std::make_shared<OpenFile>(OpenFile::Kind::Image, -1, rq.fsOpenMode);
    file->name = path.leafHost;
    file->image = std::move(image);
    if (USHORT rc = Machine::Get().handles().Add(file, hf); rc != NO_ERROR)
        return rc;
    usAction = FILE_EXISTED;
    return NO_ERROR;
}

// A name ending in a separator names a folder, never a file: an existing folder cannot be
// opened as a file, and anything else is a missing folder.
USHORT NotAFileName(const ResolvedPath &path)
{
    // The trailing separator decides, not the entry: "CONFIG.SYS\" gets ERROR_PATH_NOT_FOUND even
    // when a file CONFIG.SYS exists.
    HostStatus status;
    return path.exists && path.Stat(status) && S_ISDIR(status.st.st_mode) ? ERROR_ACCESS_DENIED
                                                                                     : ERROR_PATH_NOT_FOUND;
}

// A folder that holds its drive's current directory cannot go, as on OS/2.
bool IsCurrentDirOrAbove(const ResolvedPath &path)
{
    // True when the folder's parts are a leading run of the current directory's parts. With
    // WORK\SRC current, "work" and WORK\SRC match, while WORK\SRC\OLD does not, being longer. The
    // size test must come before std::equal, which would otherwise read past the end of view.cwd.
    DriveView view;
    std::vector<std::string> dir = path.AsDir();
    return Machine::Get().drives().View(path.drive, view) == NO_ERROR && view.cwd.size() >= dir.size() &&
           std::equal(dir.begin(), dir.end(), view.cwd.begin(),
                      [](const std::string &a, const std::string &b) { return Cp850EqualNoCase(a, b); });
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

// The handle and action go to locals first, and the program's variables are written only on
// success.
USHORT APIENTRY DosOpen(PCSZ pszFname, PHFILE phf, PUSHORT pusAction, ULONG ulFSize, USHORT usAttr,
                        USHORT fsOpenFlags, USHORT fsOpenMode, ULONG)
{
    OpenRequest rq{fsOpenFlags, fsOpenMode, usAttr, ulFSize};
    if (phf == nullptr || pusAction == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (USHORT rc = CheckRequest(rq); rc != NO_ERROR)
        return rc;
    ResolvedPath path;
    if (USHORT rc = ResolvePath(pszFname, Leaf::Name, path); rc != NO_ERROR)
        return rc;
    if (path.leaf.empty())
        return ERROR_ACCESS_DENIED;
    if (path.folderOnly)
        return NotAFileName(path);
    HFILE hf = 0;
    USHORT usAction = 0;
    // Image paths branch off first, whether or not the name exists, so neither host path sees
    // them.
    USHORT rc = path.image    ? OpenOnImage(path, rq, hf, usAction)
                : path.exists ? OpenExisting(path, rq, hf, usAction)
                              : CreateNew(path, rq, hf, usAction);
    if (rc == NO_ERROR) {
        *phf = hf;
        *pusAction = usAction;
    }
    return rc;
}

USHORT APIENTRY DosRead(HFILE hf, PVOID pBuf, USHORT cbBuf, PUSHORT pcbBytesRead)
{
    // The shared pointer keeps the file object alive if another thread closes the handle while
    // this read is blocked.
    std::shared_ptr<OpenFile> file = Machine::Get().handles().Get(hf);
    if (file == nullptr)
        return ERROR_INVALID_HANDLE;
    if (pcbBytesRead == nullptr || (pBuf == nullptr && cbBuf > 0))
        return ERROR_INVALID_PARAMETER;
    if (!file->CanRead())
        return ERROR_ACCESS_DENIED;
    if (file->kind == OpenFile::Kind::Image)
        return ReadImageFile(*file->image, pBuf, cbBuf, *pcbBytesRead);
    // Reading at the end of the file is no error: it returns NO_ERROR with a count of 0. The count
    // is at most cbBuf, so it fits a USHORT.
    ssize_t n;
    do
        n = read(file->fd, pBuf, cbBuf);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return ErrorFromErrno(errno);
    *pcbBytesRead = static_cast<USHORT>(n);
    return NO_ERROR;
}

USHORT APIENTRY DosWrite(HFILE hf, const void *pBuf, USHORT cbBuf, PUSHORT pcbBytesWritten)
{
    std::shared_ptr<OpenFile> file = Machine::Get().handles().Get(hf);
    if (file == nullptr)
        return ERROR_INVALID_HANDLE;
    if (pcbBytesWritten == nullptr || (pBuf == nullptr && cbBuf > 0))
        return ERROR_INVALID_PARAMETER;
    if (!file->CanWrite())
        return ERROR_ACCESS_DENIED;
    // Console output goes through the Console object, and its count is all or nothing; a file may
    // report fewer bytes than asked.
    if (file->kind == OpenFile::Kind::Console) {
        USHORT rc = Console::Get().Write(file->fd, pBuf, cbBuf);
        *pcbBytesWritten = rc == NO_ERROR ? cbBuf : 0;
        return rc;
    }
    ssize_t n;
    do
        n = write(file->fd, pBuf, cbBuf);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return ErrorFromErrno(errno);
    *pcbBytesWritten = static_cast<USHORT>(n);
    return NO_ERROR;
}

USHORT APIENTRY DosChgFilePtr(HFILE hf, LONG lOffset, USHORT fsMethod, PULONG pulNewOffset)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    std::shared_ptr<OpenFile> file = Machine::Get().handles().Get(hf);
    if (file == nullptr)
        return ERROR_INVALID_HANDLE;
    // Must precede the lseek, because fsMethod indexes kWhence.
    if (fsMethod > FILE_END || pulNewOffset == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (file->kind == OpenFile::Kind::Image)
        return SeekImageFile(*file->image, lOffset, fsMethod, *pulNewOffset);
    if (file->kind == OpenFile::Kind::Console)
        Console::Get().Flush();
    off_t pos = lseek(file->fd, lOffset, kWhence[fsMethod]);
    // The method is already known to be valid, so EINVAL points to the position: an offset of -10
    // from the start of the file gives ERROR_NEGATIVE_SEEK.
    if (pos < 0)
        return errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorFromErrno(errno);
    if (pos > 0xFFFFFFFF)
        return ERROR_SEEK;
    *pulNewOffset = static_cast<ULONG>(pos);
    return NO_ERROR;
}

USHORT APIENTRY DosClose(HFILE hf)
{
    // Taking the handle out of the table first means that a second DosClose, or a call that starts
    // later, finds no file under this number.
    std::shared_ptr<OpenFile> file = Machine::Get().handles().Take(hf);
    if (file == nullptr)
        return ERROR_INVALID_HANDLE;
    if (file->kind == OpenFile::Kind::Console) {
        Console::Get().Flush();
        return NO_ERROR;
    }
    // Another thread still inside a call on this handle closes it when it is done.
    return file.use_count() == 1 ? file->Close() : NO_ERROR;
}

USHORT APIENTRY DosDelete(PCSZ pszFname, ULONG)
{
    ResolvedPath path;
    if (USHORT rc = ResolvePath(pszFname, Leaf::Name, path); rc != NO_ERROR)
        return rc;
    if (path.folderOnly)
        return NotAFileName(path);
    HostStatus status;
    if (USHORT rc = path.Existing(status, ERROR_FILE_NOT_FOUND); rc != NO_ERROR)
        return rc;
    if (S_ISDIR(status.st.st_mode) || IsReadOnlyMode(status.st))
        return ERROR_ACCESS_DENIED;
    if (path.readonly)
        return ERROR_WRITE_PROTECT;
    // The host would let an open file lose its name, so the OS/2 refusal is made here. Going by
    // device and inode also catches a file opened through another hard link.
    if (Machine::Get().handles().IsOpen(status.st.st_dev, status.st.st_ino))
        return ERROR_SHARING_VIOLATION;
    // The name goes, as the program named it: a link inside the drive, not what it points at.
    return unlinkat(path.walk.Folder(), path.leafHost.c_str(), 0) == 0 ? NO_ERROR : ErrorFromErrno(errno);
}

USHORT APIENTRY DosMkDir(PCSZ pszDirName, ULONG)
{
    ResolvedPath path;
    if (USHORT rc = ResolvePath(pszDirName, Leaf::Name, path); rc != NO_ERROR)
        return rc;
    // A file of that name blocks the call just as a folder does. A trailing separator is not
    // refused, since the name is meant for a folder.
    if (path.leaf.empty() || path.exists)
        return ERROR_ACCESS_DENIED;
    if (path.readonly)
        return ERROR_WRITE_PROTECT;
    return mkdirat(path.walk.Folder(), path.leafHost.c_str(), 0777) == 0 ? NO_ERROR : ErrorFromErrno(errno);
}

USHORT APIENTRY DosRmDir(PCSZ pszDirName, ULONG)
{
    ResolvedPath path;
    if (USHORT rc = ResolvePath(pszDirName, Leaf::Name, path); rc != NO_ERROR)
        return rc;
    HostStatus status;
    if (USHORT rc = path.Existing(status, ERROR_PATH_NOT_FOUND); rc != NO_ERROR)
        return rc;
    // An empty leaf means the path names a root, which cannot be removed.
    if (path.leaf.empty() || !S_ISDIR(status.st.st_mode))
        return ERROR_ACCESS_DENIED;
    if (path.readonly)
        return ERROR_WRITE_PROTECT;
    if (IsCurrentDirOrAbove(path))
        return ERROR_CURRENT_DIRECTORY;
    if (unlinkat(path.walk.Folder(), path.leafHost.c_str(), AT_REMOVEDIR) == 0)
        return NO_ERROR;
    // Hosts may report a folder that is not empty with either of these codes.
    return errno == ENOTEMPTY || errno == EEXIST ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno);
}
}
