// Current drive and per-drive current directories, with the host working directory following.
#include "drive_state.h"

#include "host_names.h"

#include "os2_errors.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace os2 {
namespace {

// Resolves links, "." and ".." through the host; an empty result means the path could not be
// resolved, which the constructor takes as a root to skip.
std::string RealPath(const std::string &path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

}  // namespace

// With root "/srv/c" and path "/srv/c/TOOLS/BIN", rest is "/TOOLS/BIN" and names becomes TOOLS,
// BIN. A path equal to root gives true with no names; on false, names keeps what it held.
bool HostPathBelow(const std::string &root, const std::string &path, std::vector<std::string> &names)
{
    if (root.empty() || path.compare(0, root.size(), root) != 0)
        return false;
    // A shared prefix is not enough: "/srv/cd" starts with "/srv/c" but lies beside it, so a slash
    // must follow. Root "/" already ends in one and is exempt.
    if (root != "/" && path.size() > root.size() && path[root.size()] != '/')
        return false;
    names.clear();
    std::string_view rest = std::string_view(path).substr(root.size());
    for (size_t start = 0; start < rest.size();) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (end > start)
            names.push_back(HostNameToCp850(rest.substr(start, end - start)));
        start = end + 1;
    }
    return true;
}

DriveState::DriveState(DriveMap map, const std::string &hostCwd) : map_(std::move(map))
{
    // If this comes back empty, no root matches below and the first drive with a resolvable root
    // becomes current.
    std::string cwd = RealPath(hostCwd);
    size_t best = 0;
    for (int d = 1; d <= 26; ++d) {
        std::string root;
        const Drive *drive = map_.Find(d);
        if (drive == nullptr || drive->HostRoot(root) != NO_ERROR || (root = RealPath(root)).empty())
            continue;
        // A provisional choice, kept unless some root holds cwd.
        if (current_ == 0)
            current_ = d;
        std::vector<std::string> names;
        // Strictly longer, so of two drives with the same root the lower letter wins.
        if (root.size() > best && HostPathBelow(root, cwd, names)) {
            best = root.size();
            current_ = d;
            dirs_[Index(d)] = std::move(names);
        }
    }
    // Reached when no root could be resolved: the first drive that exists is current, even if it
    // is not ready.
    for (int d = 1; d <= 26 && current_ == 0; ++d)
        if (map_.Find(d) != nullptr)
            current_ = d;
    // A shorter match found earlier has left its directory behind; only the winning drive keeps
    // one.
    for (int d = 1; d <= 26; ++d)
        if (d != current_)
            dirs_[Index(d)].clear();
}

int DriveState::Current() const
{
    std::lock_guard lock(mutex_);
    return current_;
}

ULONG DriveState::LogicalDrives() const
{
    std::lock_guard lock(mutex_);
    return map_.LogicalDrives();
}

USHORT DriveState::View(int drive, DriveView &view) const
{
    std::lock_guard lock(mutex_);
    if (drive == 0)
        drive = current_;
    const Drive *d = map_.Find(drive);
    if (d == nullptr)
        return ERROR_INVALID_DRIVE;
    // The caller may reuse a view, and an old image would make a host folder look like an image
    // and read-only.
    view.image.reset();
    // With no medium this is false, and HostRoot's error has to end the call before Current() is
    // dereferenced below.
    bool image = d->Current() != nullptr && d->Current()->image;
    if (USHORT rc = image ? d->Image(view.image) : d->HostRoot(view.root); rc != NO_ERROR)
        return rc;
    view.drive = drive;
    view.readonly = d->Current()->readonly || view.image;
    view.cwd = dirs_[Index(drive)];
    return NO_ERROR;
}

USHORT DriveState::Dir(int drive, std::vector<std::string> &dir) const
{
    std::lock_guard lock(mutex_);
    if (drive == 0)
        drive = current_;
    if (map_.Find(drive) == nullptr)
        return ERROR_INVALID_DRIVE;
    dir = dirs_[Index(drive)];
    return NO_ERROR;
}

USHORT DriveState::CurrentMedium(int drive, Medium &medium, std::shared_ptr<const FatImage> &image) const
{
    std::lock_guard lock(mutex_);
    const Drive *d = map_.Find(drive == 0 ? current_ : drive);
    if (d == nullptr)
        return ERROR_INVALID_DRIVE;
    if (d->Current() == nullptr)
        return ERROR_NOT_READY;
    // Copied under the lock, since a later medium change may alter what Current() points at.
    medium = *d->Current();
    image.reset();
    return medium.image ? d->Image(image) : NO_ERROR;
}

std::vector<std::pair<int, size_t>> DriveState::InsertedMedia() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::pair<int, size_t>> media;
    // Current() points into media(), so the difference is the index: the second medium gives 1 + 1
    // = 2, leaving 0 for an empty drive.
    for (int d = 1; d <= 26; ++d)
        if (const Drive *drive = map_.Find(d); drive != nullptr && drive->kind() == Drive::Kind::Diskette)
            media.emplace_back(d, drive->Current() ? size_t(drive->Current() - drive->media().data()) + 1 : 0);
    return media;
}

std::vector<std::vector<std::string>> DriveState::Dirs(int &current) const
{
    std::lock_guard lock(mutex_);
    current = current_;
    return {dirs_.begin(), dirs_.end()};
}

// Entry i belongs to drive i + 1. The host follows once, after both directories and current drive
// are set.
void DriveState::TakeOver(int current, const std::vector<std::vector<std::string>> &dirs)
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < dirs.size() && i < dirs_.size(); ++i)
        if (map_.Find(static_cast<int>(i) + 1) != nullptr)
            dirs_[i] = dirs[i];
    if (map_.Find(current) != nullptr)
        current_ = current;
    FollowOnHost();
}

// Callers hold mutex_, which is not recursive, so this must not lock it. Stored names are code
// page 850, so each is looked up in its host folder to get the real spelling.
void DriveState::FollowOnHost() const
{
    std::string path;
    const Drive *d = map_.Find(current_);
    if (d == nullptr || d->HostRoot(path) != NO_ERROR)
        return;
    for (const std::string &name : dirs_[Index(current_)]) {
        std::string host;
        if (!FindHostName(path, name, host))
            return;
        path = JoinHost(path, host);
    }
    // A folder that vanished leaves the host where it was; the OS/2 side stays as asked.
    (void)!chdir(path.c_str());
}

USHORT DriveState::Select(int drive)
{
    std::lock_guard lock(mutex_);
    if (map_.Find(drive) == nullptr)
        return ERROR_INVALID_DRIVE;
    current_ = drive;
    FollowOnHost();
    return NO_ERROR;
}

// Drive must be 1 to 26; 0 is not translated to the current drive here.
void DriveState::SetDir(int drive, std::vector<std::string> dir)
{
    std::lock_guard lock(mutex_);
    dirs_[Index(drive)] = std::move(dir);
    if (drive == current_)
        FollowOnHost();
}

// A failed insert returns before the directory is cleared, so the drive keeps its current
// directory.
USHORT DriveState::ChangeMedium(int drive, size_t n)
{
    std::lock_guard lock(mutex_);
    Drive *d = map_.Find(drive);
    if (d == nullptr || d->kind() != Drive::Kind::Diskette)
        return ERROR_INVALID_DRIVE;
    if (n == 0)
        d->Eject();
    else if (!d->Insert(n - 1))
        return ERROR_INVALID_PARAMETER;
    dirs_[Index(drive)].clear();
    if (drive == current_)
        FollowOnHost();
    return NO_ERROR;
}

}  // namespace os2
