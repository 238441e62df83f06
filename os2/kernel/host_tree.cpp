// The walk beneath a drive's root: one held folder per step, host links read and checked here.
#include "host_tree.h"

#include "os2_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace os2 {
namespace {

constexpr int kMaxLinks = 40;  // as the host's own limit: more is a loop

int OpenEntry(int dir, const char *name, int extra)
{
    int fd;
    do
        fd = openat(dir, name, O_PATH | O_NOFOLLOW | O_CLOEXEC | extra);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Pushes the parts of a path onto todo, whose back is the next part to walk.
void PushParts(std::vector<std::string> &todo, std::string_view path)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

bool ReadLink(int fd, std::string &target)
{
    char buf[PATH_MAX];
    ssize_t n = readlinkat(fd, "", buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf)
        return false;
    target.assign(buf, static_cast<size_t>(n));
    return true;
}

// A host path without empty and "." parts and without a trailing '/'; "/" stays "/".
std::string Tidy(const std::string &path)
{
    std::vector<std::string> parts;
    PushParts(parts, path);
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        if (*it != ".")
            out += "/" + *it;
    return out.empty() ? "/" : out;
}

bool Beneath(const std::string &root, const std::string &target, std::string &rest)
{
    if (root == "/") {
        rest = target;
        return true;
    }
    if (target.compare(0, root.size(), root) != 0 || (target.size() > root.size() && target[root.size()] != '/'))
        return false;
    rest = target.substr(root.size());
    return true;
}

HostEntry OtherEntry()
{
    HostEntry e;
    e.kind = EntryKind::Other;
    return e;
}

HostEntry FolderEntry(const SharedFd &fd)
{
    HostEntry e;
    if (!StatFd(fd->get(), e.status))
        return OtherEntry();
    e.kind = EntryKind::Folder;
    e.fd = fd;
    return e;
}

}  // namespace

HostFd::~HostFd()
{
    if (fd_ >= 0)
        close(fd_);
}

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

USHORT HostWalk::Open(const std::string &root)
{
    chain_.clear();
    root_ = Tidy(root);
    int fd;
    do
        fd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return ERROR_PATH_NOT_FOUND;
    chain_.push_back(std::make_shared<const HostFd>(fd));
    return NO_ERROR;
}

// An absolute link target counts when it lies in the drive's folder, as the drive map names it
// or as the host resolves that name.
bool HostWalk::InsideRoot(const std::string &target, std::string &rest) const
{
    std::string tidy = Tidy(target);
    if (Beneath(root_, tidy, rest))
        return true;
    char buf[PATH_MAX];
    return realpath(root_.c_str(), buf) != nullptr && Beneath(Tidy(buf), tidy, rest);
}

// Walks the parts of path from the end of chain. Every part but the last must be a folder,
// which chain then ends at; the result tells what the last part is, and chain ends at the
// folder that holds it (or at it, for a last part "." or "..", with no dir in the result).
// A name that does not exist is Missing only as the path's own last part; in a link's
// target it makes the link dangle, which is Other.
HostEntry HostWalk::Walk(std::vector<SharedFd> &chain, std::string_view path) const
{
    std::vector<std::string> todo;
    PushParts(todo, path);
    int links = 0;
    while (!todo.empty()) {
        std::string part = std::move(todo.back());
        todo.pop_back();
        bool last = todo.empty();
        if (part == "." || part == "..") {
            if (part == ".." && chain.size() > 1)
                chain.pop_back();
            else if (part == ".." && root_ != "/")
                return OtherEntry();  // above the drive's root
            if (last)
                return FolderEntry(chain.back());
            continue;
        }
        int dir = chain.back()->get();
        if (!last) {
            // Most steps are plain folders: one call.
            int fd = OpenEntry(dir, part.c_str(), O_DIRECTORY);
            if (fd >= 0) {
                chain.push_back(std::make_shared<const HostFd>(fd));
                continue;
            }
        }
        int fd = OpenEntry(dir, part.c_str(), 0);
        if (fd < 0) {
            if (!last || links > 0 || errno != ENOENT)
                return OtherEntry();
            HostEntry e;
            e.dir = chain.back();
            e.name = std::move(part);
            return e;
        }
        auto held = std::make_shared<const HostFd>(fd);
        HostStatus status;
        if (!StatFd(fd, status))
            return OtherEntry();
        if (S_ISLNK(status.st.st_mode)) {
            std::string target, rest;
            if (++links > kMaxLinks || !ReadLink(fd, target))
                return OtherEntry();
            if (target[0] == '/') {
                if (!InsideRoot(target, rest))
                    return OtherEntry();
                chain.resize(1);
                PushParts(todo, rest);
            } else {
                PushParts(todo, target);
            }
            if (todo.empty())
                return FolderEntry(chain.back());
            continue;
        }
        if (!last) {
            if (!S_ISDIR(status.st.st_mode))
                return OtherEntry();
            chain.push_back(std::move(held));
            continue;
        }
        HostEntry e;
        e.kind = S_ISDIR(status.st.st_mode) ? EntryKind::Folder
                 : S_ISREG(status.st.st_mode) ? EntryKind::File
                                              : EntryKind::Other;
        if (e.kind != EntryKind::Other) {
            e.fd = std::move(held);
            e.status = status;
        }
        e.dir = chain.back();
        e.name = std::move(part);
        return e;
    }
    return FolderEntry(chain.back());
}

HostEntry HostWalk::Look(const std::string &name) const
{
    std::vector<SharedFd> chain = chain_;
    return Walk(chain, name);
}

EntryKind HostWalk::Enter(const std::string &name)
{
    std::vector<SharedFd> chain = chain_;
    HostEntry e = Walk(chain, name);
    if (e.kind != EntryKind::Folder)
        return e.kind;
    if (e.dir)
        chain.push_back(e.fd);
    chain_ = std::move(chain);
    return EntryKind::Folder;
}

HostEntry HostWalk::Self() const { return FolderEntry(chain_.back()); }

HostEntry HostWalk::Parent() const { return FolderEntry(chain_[chain_.size() > 1 ? chain_.size() - 2 : 0]); }

}  // namespace os2
