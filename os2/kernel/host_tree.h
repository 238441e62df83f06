// Host folders walked beneath a drive's root: each folder held open, links followed only while they stay in.
#pragma once

#include "file_status.h"

#include "os2_types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace os2 {

// One host descriptor, closed with its last owner.
class HostFd {
public:
    explicit HostFd(int fd) : fd_(fd) {}
    ~HostFd();
    HostFd(const HostFd &) = delete;
    HostFd &operator=(const HostFd &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};
using SharedFd = std::shared_ptr<const HostFd>;

// What a name of a drive stands for once its links are followed. Only files and folders inside
// the drive are entries; a link that leads out of it, loops or dangles, a FIFO, a socket or a
// device is Other: a name that exists but cannot be opened or created.
enum class EntryKind { Missing, File, Folder, Other };

struct HostEntry {
    EntryKind kind = EntryKind::Missing;
    SharedFd fd;        // File and Folder: the entry itself, opened with O_PATH, never a link
    SharedFd dir;       // the folder holding it, when the walk reached it by a name
    std::string name;   // that name in dir; for Missing the name a new entry gets
    HostStatus status;  // File and Folder
};

// The folders from a drive's root to the current one, each held open. A step into a name
// follows host links: relative ones from where they are, absolute ones when they point into
// the drive's folder; `..` goes up the folders held. Whatever would leave the drive's folder
// (the host root "/" holds everything) is not followed.
class HostWalk {
public:
    // Opens the drive's root; ERROR_NOT_READY when it cannot be opened.
    USHORT Open(const std::string &root);
    bool IsOpen() const { return !chain_.empty(); }

    int Folder() const { return chain_.back()->get(); }
    const SharedFd &FolderFd() const { return chain_.back(); }
    bool AtRoot() const { return chain_.size() == 1; }

    // What the name of the current folder stands for; the walk stays where it is.
    HostEntry Look(const std::string &name) const;
    // Steps into the folder the name stands for and answers Folder; any other answer says what
    // the name is instead, and the walk stays where it is.
    EntryKind Enter(const std::string &name);
    // The current folder, and its parent (the folder itself at the root), as entries.
    HostEntry Self() const;
    HostEntry Parent() const;

private:
    HostEntry Walk(std::vector<SharedFd> &chain, std::string_view path) const;
    bool InsideRoot(const std::string &target, std::string &rest) const;

    std::string root_;
    std::vector<SharedFd> chain_;
};

// The host path of a descriptor as the kernel resolves it, for calls that have no form taking one.
std::string FdPath(int fd);

}  // namespace os2
