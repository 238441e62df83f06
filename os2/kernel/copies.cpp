// DosCopy and DosMove: a copy lands whole or not at all; a move stays on its drive.
#include "attributes.h"
#include "codepage.h"
#include "errors.h"
#include "file_status.h"
#include "host_names.h"
#include "machine.h"
#include "paths.h"

#include "os2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace os2 {
namespace {

// Implements copying and renaming as a row of checks followed by one rename on the host, so a
// refused or failed call leaves the target name as it was. A copy resolves both paths, vets the
// target, opens the source as an ordinary reader, fills a temporary file in the target folder and
// renames that into place. A move never touches contents: it renames the entry directly. Each step
// returns its error at once, and open files are recognised by device and inode rather than by
// name.
constexpr USHORT kChunk = 0xF000;
// The attribute bits a copy takes over; any other bit of the source is masked off before
// SetAttributes sees it.
constexpr USHORT kCopiedAttrs = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;

// The source opened through DosOpen, so that images and sharing work as for any reader.
class SourceFile {
public:
    ~SourceFile()
    {
        if (open_)
            DosClose(hf_);
    }
    USHORT Open(PCSZ pszSrc)
    {
        USHORT usAction = 0;
        USHORT rc = DosOpen(pszSrc, &hf_, &usAction, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                            OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_NOINHERIT, 0);
        open_ = rc == NO_ERROR;
        return open_ ? DosQFileInfo(hf_, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst_), sizeof fst_) : rc;
    }
    USHORT Read(PVOID pv, USHORT cb, USHORT &cbRead) { return DosRead(hf_, pv, cb, &cbRead); }
    const FILESTATUS &status() const { return fst_; }
    // The permission bits the copy gets: the host file's own, or a new file's for an image.
    mode_t Permissions() const
    {
        std::shared_ptr<OpenFile> file = Machine::Get().handles().Get(hf_);
        HostStatus host;
        if (file && file->kind == OpenFile::Kind::File && StatFd(file->fd, host))
            return host.st.st_mode & 0777;
        return 0666;
    }
    // The last-write time to give the copy: the host's own for a host file, to the nanosecond.
    timespec WriteTime() const
    {
        std::shared_ptr<OpenFile> file = Machine::Get().handles().Get(hf_);
        HostStatus host;
        if (file && file->kind == OpenFile::Kind::File && StatFd(file->fd, host))
            return host.st.st_mtim;
        time_t t = 0;
        return FromDos(fst_.fdateLastWrite, fst_.ftimeLastWrite, t) ? timespec{t, 0} : timespec{0, UTIME_OMIT};
    }

private:
    HFILE hf_ = 0;
    bool open_ = false;
    FILESTATUS fst_{};
};

// The umask, read without changing it (another thread may be making files meanwhile).
mode_t ProcessUmask()
{
    if (FILE *f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                std::fclose(f);
                return static_cast<mode_t>(mask);
            }
        std::fclose(f);
    }
    return 022;
}

// A single write may take less than it was given: if 61440 bytes are asked for and 40960 taken,
// the loop goes on with the remaining 20480. An interrupted call is repeated from the same place.
USHORT WriteAll(int fd, const BYTE *pb, size_t cb)
{
    while (cb > 0) {
        ssize_t n = write(fd, pb, cb);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ErrorFromErrno(errno);
        pb += n;
        cb -= static_cast<size_t>(n);
    }
    return NO_ERROR;
}

// Copies the source into fd and gives it the source's last-write time.
USHORT Fill(SourceFile &src, int fd)
{
    // 0xF000 is 61440 bytes, which fits the 16-bit count of DosRead; a full 65536 would wrap to 0
    // and look like the end of the file.
    std::vector<BYTE> buf(kChunk);
    for (;;) {
        USHORT cbRead = 0;
        if (USHORT rc = src.Read(buf.data(), kChunk, cbRead); rc != NO_ERROR)
            return rc;
        // A successful read of no bytes is the end of the source; an empty source therefore still
        // gets its time set below.
        if (cbRead == 0)
            break;
        if (USHORT rc = WriteAll(fd, buf.data(), cbRead); rc != NO_ERROR)
            return rc;
    }
    // The time goes on after the last write, since each write would move it again; the access time
    // is left alone.
    timespec times[2] = {{0, UTIME_OMIT}, src.WriteTime()};
    // The data is forced to disk before the caller renames the file, so the final name does not
    // come to stand for contents still in memory.
    if (fsync(fd) != 0 || futimens(fd, times) != 0)
        return ErrorFromErrno(errno);
    return NO_ERROR;
}

// A new hidden file beside the target, in the folder held for it: ".dcpy-" and six random characters.
int MakeTemporary(int dir, std::string &name)
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (getentropy(random, sizeof random) != 0)
            return -1;
        name = ".dcpy-";
        for (unsigned char r : random)
            name += kChars[r % (sizeof kChars - 1)];
        int fd = openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes the copy under a hidden temporary name beside the target, then puts it in place.
USHORT CopyInto(SourceFile &src, const ResolvedPath &dst, bool replace)
{
    int dir = dst.walk.Folder();
    std::string temp;
    int fd = MakeTemporary(dir, temp);
    if (fd < 0)
        return ErrorFromErrno(errno);
    // The temporary name is made private; the copy gets the source's bits as the umask allows.
    USHORT rc = fchmod(fd, src.Permissions() & ~ProcessUmask()) == 0 ? NO_ERROR : ErrorFromErrno(errno);
    if (rc == NO_ERROR)
        rc = Fill(src, fd);
    HostStatus status;
    if (rc == NO_ERROR && !StatFd(fd, status))
        rc = ErrorFromErrno(errno);
    if (rc == NO_ERROR)
        rc = SetAttributes(fd, status.st, src.status().attrFile & kCopiedAttrs);
    if (close(fd) != 0 && rc == NO_ERROR)
        rc = ErrorFromErrno(errno);
    int flags = replace ? 0 : RENAME_NOREPLACE;
    if (rc == NO_ERROR && renameat2(dir, temp.c_str(), dir, dst.leafHost.c_str(), flags) != 0)
        rc = errno == EEXIST ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno);
    if (rc != NO_ERROR)
        unlinkat(dir, temp.c_str(), 0);
    return rc;
}

// An existing target may be replaced only when asked, and only when it could be deleted.
USHORT CheckTarget(const ResolvedPath &dst, USHORT usOpt)
{
    if (dst.leaf.empty() || dst.folderOnly)
        return ERROR_PATH_NOT_FOUND;
    if (dst.readonly)
        return ERROR_WRITE_PROTECT;
    if (!dst.exists)
        return NO_ERROR;
    HostStatus status;
    if (USHORT rc = dst.Existing(status, ERROR_FILE_NOT_FOUND); rc != NO_ERROR)
        return rc;
    if (!(usOpt & DCPY_EXISTING) || S_ISDIR(status.st.st_mode) || IsReadOnlyMode(status.st))
        return ERROR_ACCESS_DENIED;
    return Machine::Get().handles().IsOpen(status.st.st_dev, status.st.st_ino) ? ERROR_SHARING_VIOLATION : NO_ERROR;
}

// A target naming an existing folder means the source's name inside it.
USHORT ResolveTarget(PCSZ pszDst, const ResolvedPath &src, ResolvedPath &dst)
{
    if (USHORT rc = ResolvePath(pszDst, Leaf::Name, dst); rc != NO_ERROR)
        return rc;
    HostStatus status;
    if (!dst.exists || !dst.Stat(status) || !S_ISDIR(status.st.st_mode))
        return NO_ERROR;
    // Copying notes.txt to D:\OUT, an existing folder, gives D:\OUT\notes.txt. Names inside an
    // image are used as they are; host names must first be converted to code page 850.
    std::string inside = std::string(pszDst) + "\\" + (src.image ? src.leafHost : HostNameToCp850(src.leafHost));
    // Resolved afresh, because the name inside the folder may exist too; if that is again a
    // folder, CheckTarget refuses it.
    return ResolvePath(inside.c_str(), Leaf::Name, dst);
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

USHORT APIENTRY DosCopy(PCSZ pszSrc, PCSZ pszDst, USHORT usOpt, ULONG)
{
    if (usOpt & ~DCPY_EXISTING)
        return ERROR_INVALID_PARAMETER;
    ResolvedPath src, dst;
    if (USHORT rc = ResolvePath(pszSrc, Leaf::Name, src); rc != NO_ERROR)
        return rc;
    HostStatus status;
    if (USHORT rc = src.Existing(status, ERROR_FILE_NOT_FOUND); rc != NO_ERROR)
        return rc;
    if (src.leaf.empty() || S_ISDIR(status.st.st_mode))
        return ERROR_ACCESS_DENIED;
    if (USHORT rc = ResolveTarget(pszDst, src, dst); rc != NO_ERROR)
        return rc;
    if (USHORT rc = CheckTarget(dst, usOpt); rc != NO_ERROR)
        return rc;
    SourceFile file;
    if (USHORT rc = file.Open(pszSrc); rc != NO_ERROR)
        return rc;
    return CopyInto(file, dst, (usOpt & DCPY_EXISTING) != 0);
}

USHORT APIENTRY DosMove(PCSZ pszOld, PCSZ pszNew, ULONG)
{
    ResolvedPath from, to;
    if (USHORT rc = ResolvePath(pszOld, Leaf::Name, from); rc != NO_ERROR)
        return rc;
    HostStatus status, target;
    if (from.leaf.empty())
        return ERROR_FILE_NOT_FOUND;
    if (USHORT rc = from.Existing(status, ERROR_FILE_NOT_FOUND); rc != NO_ERROR)
        return rc;
    if (USHORT rc = ResolvePath(pszNew, Leaf::Name, to); rc != NO_ERROR)
        return rc;
    if (to.drive != from.drive)
        return ERROR_NOT_SAME_DEVICE;
    if (from.readonly)
        return ERROR_WRITE_PROTECT;
    if (to.leaf.empty())
        return ERROR_ACCESS_DENIED;
    // The same entry under another spelling is a change of letter case, which is allowed.
    bool sameEntry = to.exists && to.Stat(target) && target.st.st_dev == status.st.st_dev &&
                     target.st.st_ino == status.st.st_ino;
    if (to.exists && !sameEntry)
        return ERROR_ACCESS_DENIED;
    if (Machine::Get().handles().IsOpen(status.st.st_dev, status.st.st_ino))
        return ERROR_SHARING_VIOLATION;
    // The names move as the program named them: a link inside the drive, not what it points at.
    std::string newName = sameEntry ? Cp850ToUtf8(to.leaf) : to.leafHost;
    if (renameat2(from.walk.Folder(), from.leafHost.c_str(), to.walk.Folder(), newName.c_str(),
                  sameEntry ? 0 : RENAME_NOREPLACE) == 0)
        return NO_ERROR;
    return errno == EEXIST || errno == EINVAL ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno);
}
}
