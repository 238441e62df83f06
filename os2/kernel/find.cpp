// DosFindFirst, DosFindNext and DosFindClose: matching entries, filtered by attribute, packed.
#include "attributes.h"
#include "codepage.h"
#include "host_names.h"
#include "image_files.h"
#include "machine.h"
#include "paths.h"
#include "wildcard.h"
#include "work_share.h"

#include "os2.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace os2 {
namespace {

// Hidden, system and directory entries are found only when asked for.
constexpr USHORT kOnlyWhenAsked = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

// Lets a unique_ptr close the folder on every way out of ListFolder. A failed opendir leaves the
// pointer null, and the deleter is then not called.
struct DirCloser {
    void operator()(DIR *d) const { closedir(d); }
};

// Asking for an attribute adds entries and does not limit the result to them: a plain file passes
// whatever is asked. A hidden folder needs both FILE_HIDDEN and FILE_DIRECTORY, since either bit
// left over gives false.
bool Wanted(USHORT usAttr, USHORT usAsked) { return (usAttr & kOnlyWhenAsked & ~usAsked) == 0; }

void Add(std::string name, USHORT usAttr, const HostStatus &status, USHORT usAsked, std::vector<FoundEntry> &found)
{
    if (!Wanted(usAttr, usAsked))
        return;
    FoundEntry e{std::move(name), usAttr, {}};
    FillStatus(status, usAttr, e.fst);
    found.push_back(std::move(e));
}

// Adds a file or folder of the drive, when the attributes asked for allow it.
void Consider(const HostEntry &entry, std::string name, USHORT usAsked, std::vector<FoundEntry> &found)
{
    if (entry.kind != EntryKind::File && entry.kind != EntryKind::Folder)
        return;
    USHORT usAttr = AttributesOfEntry(entry, name);
    Add(std::move(name), usAttr, entry.status, usAsked, found);
}

// Sorted as the long-name file system of the time kept its folders: by name, case ignored.
void SortByName(std::vector<FoundEntry> &found)
{
    auto upper = [](const std::string &s) {
        std::string u = s;
        for (char &c : u)
            c = static_cast<char>(Cp850Upper(static_cast<unsigned char>(c)));
        return u;
    };
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i)
        keys.emplace_back(upper(found[i].name), i);
    std::sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : found[a.second].name < found[b.second].name;
    });
    std::vector<FoundEntry> sorted;
    sorted.reserve(found.size());
    for (const auto &key : keys)
        sorted.push_back(std::move(found[key.second]));
    found = std::move(sorted);
}

// The entries of the folder that match: one status call for each (from the folder's own
// descriptor) and one for its attribute, made for many entries at once; only a link is walked
// further, to see whether it stays in the drive.
void ListFolder(const ResolvedPath &path, USHORT usAsked, std::vector<FoundEntry> &found)
{
    int fd = openat(path.walk.Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::unique_ptr<DIR, DirCloser> d(fdopendir(fd));
    if (!d) {
        close(fd);
        return;
    }
    // What one entry needs from the host, filled in by whichever thread takes it.
    struct Match {
        std::string host, name;
        HostStatus status;
        USHORT usAttr = 0;
        bool ok = false;
    };
    std::vector<Match> matches;
    while (const dirent *e = readdir(d.get())) {
        std::string_view host = e->d_name;
        if (host == "." || host == "..")
            continue;
        // FIFOs, sockets and devices are no files.
        if (e->d_type != DT_UNKNOWN && e->d_type != DT_REG && e->d_type != DT_DIR && e->d_type != DT_LNK)
            continue;
        std::string name = HostNameToCp850(host);
        if (MatchPattern(path.leaf, name))
            matches.push_back({std::string(host), std::move(name), {}, 0, false});
    }
    ShareWork(matches.size(), [&](size_t i) {
        Match &m = matches[i];
        m.ok = StatAt(fd, m.host.c_str(), m.status);
        if (m.ok && (S_ISREG(m.status.st.st_mode) || S_ISDIR(m.status.st.st_mode)))
            m.usAttr = AttributesAt(fd, m.host, m.status.st);
    });
    // The times are converted here: the host's local-time conversion takes one lock for all threads.
    for (Match &m : matches) {
        if (!m.ok)
            continue;
        if (S_ISLNK(m.status.st.st_mode))
            Consider(path.walk.Look(m.host), std::move(m.name), usAsked, found);
        else if (S_ISREG(m.status.st.st_mode) || S_ISDIR(m.status.st.st_mode))
            Add(std::move(m.name), m.usAttr, m.status, usAsked, found);
    }
    SortByName(found);
    // OS/2 listed "." and ".." first in every folder but a root.
    if (!path.dirs.empty() && (usAsked & FILE_DIRECTORY)) {
        std::vector<FoundEntry> dots;
        if (MatchPattern(path.leaf, "."))
            Consider(path.walk.Self(), ".", usAsked, dots);
        if (MatchPattern(path.leaf, ".."))
            Consider(path.walk.Parent(), "..", usAsked, dots);
        found.insert(found.begin(), dots.begin(), dots.end());
    }
}

std::vector<FoundEntry> Collect(const ResolvedPath &path, USHORT usAsked)
{
    std::vector<FoundEntry> found;
    if (path.image) {
        found = CollectImage(path);
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [usAsked](const FoundEntry &e) { return !Wanted(e.usAttr, usAsked); }),
                    found.end());
        return found;
    }
    if (path.leaf.empty())
        return found;
    if (!HasWildcards(path.leaf)) {
        // A plain name finds the one entry that opening the name would open.
        if (path.exists)
            Consider(path.target, HostNameToCp850(path.leafHost), usAsked, found);
        return found;
    }
    ListFolder(path, usAsked, found);
    return found;
}

// Packs entries back to back, each cut after its name's NUL.
USHORT Pack(Search &search, PFILEFINDBUF pffb, USHORT cbBuf, USHORT &cSearch)
{
    // Threads may share a search handle; the lock covers both reading and advancing search.next,
    // so no two calls return the same entry.
    std::lock_guard lock(search.mutex);
    USHORT cWanted = cSearch, cDone = 0;
    size_t off = 0;
    auto *pb = reinterpret_cast<PBYTE>(pffb);
    cSearch = 0;
    while (cDone < cWanted && search.next < search.entries.size()) {
        const FoundEntry &e = search.entries[search.next];
        size_t cb = offsetof(FILEFINDBUF, achName) + e.name.size() + 1;
        // "A.TXT" needs the fixed part plus 6 bytes. If not even the first entry fits, the call
        // fails without advancing, so a larger buffer gets the same entry next time. If a later
        // one does not fit, it waits for the next call and those already packed are returned.
        if (off + cb > cbBuf) {
            if (cDone == 0)
                return ERROR_BUFFER_OVERFLOW;
            break;
        }
        // Copied as bytes, because names of varying length leave the next entry at an offset that
        // may not be aligned.
        std::memcpy(pb + off, &e.fst, sizeof e.fst);
        pb[off + offsetof(FILEFINDBUF, cchName)] = static_cast<BYTE>(e.name.size());
        std::memcpy(pb + off + offsetof(FILEFINDBUF, achName), e.name.c_str(), e.name.size() + 1);
        off += cb;
        ++cDone;
        ++search.next;
    }
    cSearch = cDone;
    // Both callers refuse a count of 0, so nothing packed at this point means the list is used up.
    return cDone == 0 ? ERROR_NO_MORE_FILES : NO_ERROR;
}

}  // namespace
}  // namespace os2

using namespace os2;

// Pack copies a whole FILESTATUS to the start of each entry, which is right only while the two
// layouts agree.
static_assert(offsetof(FILEFINDBUF, cbFile) == offsetof(FILESTATUS, cbFile) &&
                  offsetof(FILEFINDBUF, attrFile) == offsetof(FILESTATUS, attrFile),
              "a find entry begins with a file status");

extern "C" {

USHORT APIENTRY DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttr, PFILEFINDBUF pffb, USHORT cbBuf,
                             PUSHORT pcSearch, ULONG)
{
    if (phdir == nullptr || pffb == nullptr || pcSearch == nullptr || *pcSearch == 0)
        return ERROR_INVALID_PARAMETER;
    ResolvedPath path;
    if (USHORT rc = ResolvePath(pszFSpec, Leaf::Pattern, path); rc != NO_ERROR)
        return rc;
    auto search = std::make_shared<Search>();
    RefreshTimeZone();
    search->entries = Collect(path, usAttr);
    SearchTable &table = Machine::Get().searches();
    HDIR hdir = *phdir;
    if (USHORT rc = table.Start(hdir, search); rc != NO_ERROR)
        return rc;
    USHORT rc = Pack(*search, pffb, cbBuf, *pcSearch);
    if (rc == ERROR_NO_MORE_FILES && *phdir == HDIR_CREATE)
        table.Close(hdir);
    else
        *phdir = hdir;
    return rc;
}

USHORT APIENTRY DosFindNext(HDIR hdir, PFILEFINDBUF pffb, USHORT cbBuf, PUSHORT pcSearch)
{
    // The reference keeps the list alive if another thread closes the search during this call.
    std::shared_ptr<Search> search = Machine::Get().searches().Get(hdir);
    if (search == nullptr)
        return ERROR_INVALID_HANDLE;
    if (pffb == nullptr || pcSearch == nullptr || *pcSearch == 0)
        return ERROR_INVALID_PARAMETER;
    return Pack(*search, pffb, cbBuf, *pcSearch);
}

USHORT APIENTRY DosFindClose(HDIR hdir) { return Machine::Get().searches().Close(hdir); }
}
