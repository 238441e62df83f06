// File handles, their lowest-free allocation and the sharing check among them.
#include "handle_table.h"

#include "errors.h"

#include "os2_dos.h"

#include <unistd.h>

#include <cerrno>

namespace os2 {
namespace {

// Open files sit in a vector whose index is the handle, and one mutex guards each access to it.
// Add checks sharing and fills the lowest empty slot, Get lends out a further reference, and Take
// empties the slot. A descriptor is closed by OpenFile::Close or, at the latest, when the last
// reference goes away.
constexpr size_t kMaxHandles = 255;  // the most a process could raise its limit to

}  // namespace

OpenFile::~OpenFile() { Close(); }

bool OpenFile::CanRead() const { return (fsOpenMode & kAccessMask) != OPEN_ACCESS_WRITEONLY; }

bool OpenFile::CanWrite() const { return (fsOpenMode & kAccessMask) != OPEN_ACCESS_READONLY; }

USHORT OpenFile::Close()
{
    // Console descriptors are not owned, and image files have none. A second call, such as the
    // destructor's after DosClose, also ends here because fd is then -1.
    if (kind == Kind::Console || fd < 0)
        return NO_ERROR;
    int rc = close(fd);
    fd = -1;
    return rc == 0 || errno == EINTR ? NO_ERROR : ErrorFromErrno(errno);
}

ShareFacts::ShareFacts(USHORT fsOpenMode)
{
    USHORT access = fsOpenMode & kAccessMask, share = fsOpenMode & kShareMask;
    reads = access != OPEN_ACCESS_WRITEONLY;
    writes = access != OPEN_ACCESS_READONLY;
    deniesRead = share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYREAD;
    deniesWrite = share == OPEN_SHARE_DENYREADWRITE || share == OPEN_SHARE_DENYWRITE;
}

bool ShareFacts::ConflictsWith(const ShareFacts &o) const
{
    // Checked both ways: a new writer conflicts with an open handle that denies writing, and a new
    // handle that denies writing conflicts with an open writer.
    return (reads && o.deniesRead) || (writes && o.deniesWrite) || (o.reads && deniesRead) ||
           (o.writes && deniesWrite);
}

HandleTable::HandleTable()
{
    USHORT fsStd = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE;
    for (int fd = 0; fd < 3; ++fd)
        slots_.push_back(std::make_shared<OpenFile>(OpenFile::Kind::Console, fd, fsStd));
}

USHORT HandleTable::Add(std::shared_ptr<OpenFile> file, HFILE &hf)
{
    std::lock_guard lock(mutex_);
    ShareFacts wanted(file->fsOpenMode);
    for (const auto &open : slots_)
        if (open && open->kind == OpenFile::Kind::File && open->dev == file->dev && open->ino == file->ino &&
            wanted.ConflictsWith(ShareFacts(open->fsOpenMode)))
            return ERROR_SHARING_VIOLATION;
    size_t i = 0;
    // With slots 0, 1, 2 and 4 in use, the new file gets 3. The vector grows only when there is no
    // gap.
    while (i < slots_.size() && slots_[i])
        ++i;
    if (i == kMaxHandles)
        return ERROR_TOO_MANY_OPEN_FILES;
    if (i == slots_.size())
        slots_.emplace_back();
    slots_[i] = std::move(file);
    hf = static_cast<HFILE>(i);
    return NO_ERROR;
}

std::shared_ptr<OpenFile> HandleTable::Get(HFILE hf) const
{
    std::lock_guard lock(mutex_);
    return hf < slots_.size() ? slots_[hf] : nullptr;
}

std::shared_ptr<OpenFile> HandleTable::Take(HFILE hf)
{
    std::lock_guard lock(mutex_);
    // Moving from the slot leaves it null, which marks it as free for Add.
    return hf < slots_.size() ? std::move(slots_[hf]) : nullptr;
}

bool HandleTable::IsOpen(dev_t dev, ino_t ino) const
{
    std::lock_guard lock(mutex_);
    for (const auto &open : slots_)
        if (open && open->kind == OpenFile::Kind::File && open->dev == dev && open->ino == ino)
            return true;
    return false;
}

}  // namespace os2
