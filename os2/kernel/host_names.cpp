// Looking up host names without regard to letter case, as the file systems of the time did.
#include "host_names.h"

#include "codepage.h"
#include "name_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace os2 {
namespace {

// Turns host names into the code page 850 form that programs see, and finds the folder entry whose
// form matches a wanted name. The lookup tries the exact spelling first and reads the folder only
// when that misses. The scan compares converted forms, so what HostNameToCp850 yields decides what
// can be found.
bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

struct DirCloser {
    void operator()(DIR *d) const { closedir(d); }
};

}  // namespace

std::string HostNameToCp850(std::string_view host) { return IsAscii(host) ? std::string(host) : Utf8ToCp850(host, '_'); }

std::string JoinHost(const std::string &dir, std::string_view name)
{
    std::string path = dir;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// Looks through a folder's entries for the name; the one spelt exactly so wins.
static bool ScanFolder(std::unique_ptr<DIR, DirCloser> d, std::string_view cp850Name, std::string &host)
{
    if (!d)
        return false;
    bool found = false;
    while (const dirent *e = readdir(d.get())) {
        std::string_view name = e->d_name;
        // The 850 form of a name is never longer than the name.
        if (name == "." || name == ".." || name.size() < cp850Name.size())
            continue;
        std::string seen = HostNameToCp850(name);
        if (seen == cp850Name) {
            host = name;
            return true;
        }
        if (Cp850EqualNoCase(seen, cp850Name) && (!found || name < host)) {
            host = name;
            found = true;
        }
    }
    return found;
}

bool FindHostName(const std::string &dir, std::string_view cp850Name, std::string &host)
{
    std::string spelt = Cp850ToUtf8(cp850Name);
    struct stat st {};
    if (lstat(JoinHost(dir, spelt).c_str(), &st) == 0) {
        host = spelt;
        return true;
    }
    return ScanFolder(std::unique_ptr<DIR, DirCloser>(opendir(dir.c_str())), cp850Name, host);
}

bool FindHostNameAt(int dir, std::string_view cp850Name, std::string &host)
{
    // A program that fills a folder looks up each new name several times: scanning the folder
    // each time would make filling it quadratic.
    if (CachedAnswer a = FindCachedName(dir, cp850Name, host); a != CachedAnswer::Unknown)
        return a == CachedAnswer::Found;
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::unique_ptr<DIR, DirCloser> d(fdopendir(fd));
    if (!d) {
        close(fd);
        return false;
    }
    return ScanFolder(std::move(d), cp850Name, host);
}

}  // namespace os2
