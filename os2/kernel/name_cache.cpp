// The per-process copy of a few host folders' names, kept current through inotify.
#include "name_cache.h"

#include "codepage.h"
#include "host_names.h"
#include "host_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace os2 {
namespace {

constexpr size_t kMaxFolders = 4;  // the folders a program works in at once; each copy holds every name
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

// File systems whose every change, whoever makes it, is told through inotify. A network or user
// space file system changes behind the host's back: its folders are always scanned.
bool NoticesEveryChange(int dir)
{
    struct statfs sf {};
    if (fstatfs(dir, &sf) != 0)
        return false;
    switch (static_cast<uint32_t>(sf.f_type)) {
    case 0xEF53:      // ext2/3/4
    case 0x01021994:  // tmpfs
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
        return true;
    default:
        return false;
    }
}

std::string Fold(std::string_view cp850)
{
    std::string key(cp850);
    for (char &c : key)
        c = static_cast<char>(Cp850Upper(static_cast<unsigned char>(c)));
    return key;
}

struct Name {
    std::string host;  // as the host spells it
    std::string seen;  // its 850 form
};

struct Folder {
    dev_t dev = 0;
    ino_t ino = 0;
    int wd = -1;
    std::unordered_map<std::string, std::vector<Name>> byFold;

    void Add(std::string host)
    {
        std::string seen = HostNameToCp850(host);
        std::vector<Name> &bucket = byFold[Fold(seen)];
        for (const Name &n : bucket)
            if (n.host == host)
                return;
        bucket.push_back({std::move(host), std::move(seen)});
    }
    void Remove(const std::string &host)
    {
        auto it = byFold.find(Fold(HostNameToCp850(host)));
        if (it == byFold.end())
            return;
        std::vector<Name> &bucket = it->second;
        for (auto n = bucket.begin(); n != bucket.end(); ++n)
            if (n->host == host) {
                bucket.erase(n);
                break;
            }
        if (bucket.empty())
            byFold.erase(it);
    }
};

class NameCache {
public:
    NameCache() { pthread_atfork(&NameCache::Prepare, &NameCache::Parent, &NameCache::Child); }

    static NameCache &Get()
    {
        static NameCache *cache = new NameCache;  // never destroyed: threads may look up names at exit
        return *cache;
    }

    CachedAnswer Find(int dir, std::string_view cp850Name, std::string &host)
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (!Ready())
            return CachedAnswer::Unknown;
        Drain();
        struct stat st {};
        if (fstat(dir, &st) != 0)
            return CachedAnswer::Unknown;
        auto it = folders_.begin();
        while (it != folders_.end() && !(it->dev == st.st_dev && it->ino == st.st_ino))
            ++it;
        if (it != folders_.end())
            folders_.splice(folders_.begin(), folders_, it);  // most recently used first
        else if (!Fill(dir, st))
            return CachedAnswer::Unknown;
        return Answer(folders_.front(), cp850Name, host);
    }

private:
    static void Prepare() { Get().mu_.lock(); }
    static void Parent() { Get().mu_.unlock(); }
    // A child would read the notices from the same queue as its parent: it starts without.
    static void Child()
    {
        NameCache &c = Get();
        if (c.fd_ >= 0)
            close(c.fd_);
        c.fd_ = -1;
        c.failed_ = false;
        c.folders_.clear();
        c.mu_.unlock();
    }

    bool Ready()
    {
        if (fd_ < 0 && !failed_) {
            fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            failed_ = fd_ < 0;
        }
        return fd_ >= 0;
    }

    static CachedAnswer Answer(const Folder &f, std::string_view cp850Name, std::string &host)
    {
        auto it = f.byFold.find(Fold(cp850Name));
        if (it == f.byFold.end())
            return CachedAnswer::None;
        const Name *exact = nullptr, *first = nullptr;
        for (const Name &n : it->second) {
            if (n.seen == cp850Name) {
                if (exact)
                    return CachedAnswer::Unknown;  // the scan takes the first the host lists
                exact = &n;
            }
            if (!first || n.host < first->host)
                first = &n;
        }
        host = (exact ? exact : first)->host;
        return CachedAnswer::Found;
    }

    // Watches first, then reads: a change during the reading comes as a notice too, and each
    // notice says whether its name is there afterwards, so applying them in order gives the truth.
    bool Fill(int dir, const struct stat &st)
    {
        if (!NoticesEveryChange(dir))
            return false;
        int wd = inotify_add_watch(fd_, FdPath(dir).c_str(), kWatchMask);
        if (wd < 0)
            return false;
        for (auto it = folders_.begin(); it != folders_.end(); ++it)
            if (it->wd == wd) {  // the same folder by another identity: start it afresh
                folders_.erase(it);
                break;
            }
        Folder f;
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        f.wd = wd;
        int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *d = fd >= 0 ? fdopendir(fd) : nullptr;
        if (!d) {
            if (fd >= 0)
                close(fd);
            inotify_rm_watch(fd_, wd);
            return false;
        }
        while (const dirent *e = readdir(d)) {
            std::string_view name = e->d_name;
            if (name != "." && name != "..")
                f.Add(std::string(name));
        }
        closedir(d);
        folders_.push_front(std::move(f));
        while (folders_.size() > kMaxFolders) {
            inotify_rm_watch(fd_, folders_.back().wd);
            folders_.pop_back();
        }
        return true;
    }

    Folder *ByWatch(int wd)
    {
        for (Folder &f : folders_)
            if (f.wd == wd)
                return &f;
        return nullptr;
    }

    void DropAll()
    {
        for (const Folder &f : folders_)
            inotify_rm_watch(fd_, f.wd);
        folders_.clear();
    }

    void Drain()
    {
        alignas(inotify_event) char buf[64 * 1024];
        for (;;) {
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto *ev = reinterpret_cast<const inotify_event *>(buf + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                if (ev->mask & IN_Q_OVERFLOW) {
                    DropAll();  // notices were lost: nothing kept can be trusted
                    continue;
                }
                Folder *f = ByWatch(ev->wd);
                if (!f)
                    continue;
                if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_UNMOUNT)) {
                    inotify_rm_watch(fd_, f->wd);
                    folders_.remove_if([wd = ev->wd](const Folder &g) { return g.wd == wd; });
                } else if (ev->len > 0 && (ev->mask & (IN_CREATE | IN_MOVED_TO))) {
                    f->Add(ev->name);
                } else if (ev->len > 0 && (ev->mask & (IN_DELETE | IN_MOVED_FROM))) {
                    f->Remove(ev->name);
                }
            }
        }
    }

    std::mutex mu_;
    int fd_ = -1;
    bool failed_ = false;  // the host gives no notices (too many listeners): always scan
    std::list<Folder> folders_;
};

}  // namespace

CachedAnswer FindCachedName(int dir, std::string_view cp850Name, std::string &host)
{
    return NameCache::Get().Find(dir, cp850Name, host);
}

}  // namespace os2
