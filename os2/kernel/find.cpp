// DosFindFirst, DosFindNext and DosFindClose: matching entries, filtered by attribute, packed.
#include "attributes.h"
#include "codepage.h"
#include "host_names.h"
#include "image_files.h"
#include "machine.h"
#include "paths.h"
#include "wildcard.h"

#include "os2.h"

#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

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

// Adds a host entry when it exists and the attributes asked for allow it.
void Consider(const std::string &host, std::string name, USHORT usAsked, std::vector<FoundEntry> &found)
{
    HostStatus status;
    // An entry may vanish between the listing and this call; it is then left out, and the search
    // goes on.
    if (!StatPath(host, status))
        return;
    USHORT usAttr = AttributesOfPath(host, name, status.st);
    if (!Wanted(usAttr, usAsked))
        return;
    FoundEntry e{std::move(name), usAttr, {}};
    FillStatus(status, usAttr, e.fst);
    found.push_back(std::move(e));
}

// Sorted as the long-name file system of the time kept its folders: by name, case ignored.
bool NameOrder(const FoundEntry &a, const FoundEntry &b)
{
    auto upper = [](const std::string &s) {
        std::string u = s;
        for (char &c : u)
            c = static_cast<char>(Cp850Upper(static_cast<unsigned char>(c)));
        return u;
    };
    std::string ua = upper(a.name), ub = upper(b.name);
    // Names that differ only in case can share a host folder, so a tie is settled by their bytes:
    // "README" comes before "readme". This keeps the order the same from one search to the next.
    return ua != ub ? ua < ub : a.name < b.name;
}

void ListFolder(const ResolvedPath &path, USHORT usAsked, std::vector<FoundEntry> &found)
{
    std::unique_ptr<DIR, DirCloser> d(opendir(path.dirHost.c_str()));
    if (!d)
        return;
    while (const dirent *e = readdir(d.get())) {
        std::string_view host = e->d_name;
        // Left out here so that the sort cannot put them among the other names; they are added at
        // the front below.
        if (host == "." || host == "..")
            continue;
        std::string name = HostNameToCp850(host);
        if (MatchPattern(path.leaf, name))
            Consider(JoinHost(path.dirHost, host), std::move(name), usAsked, found);
    }
    std::sort(found.begin(), found.end(), NameOrder);
    // OS/2 listed "." and ".." first in every folder but a root.
    if (!path.dirs.empty() && (usAsked & FILE_DIRECTORY)) {
        // Gathered in a list of their own, so that one insert puts both ahead of the sorted
        // entries in the right order. They still have to match the pattern and pass the attribute
        // test.
        std::vector<FoundEntry> dots;
        for (const char *dot : {".", ".."})
            if (MatchPattern(path.leaf, dot))
                Consider(JoinHost(path.dirHost, dot), dot, usAsked, dots);
        found.insert(found.begin(), dots.begin(), dots.end());
    }
}

std::vector<FoundEntry> Collect(const ResolvedPath &path, USHORT usAsked)
{
    std::vector<FoundEntry> found;
    if (path.image) {
        found = CollectImage(path);
        // CollectImage is not given the attributes asked for, so its entries are filtered here by
        // the same rule as host entries.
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
            Consider(path.Host(), HostNameToCp850(path.leafHost), usAsked, found);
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
    // The full list is made now, so DosFindNext does not see names added to the folder later.
    search->entries = Collect(path, usAttr);
    SearchTable &table = Machine::Get().searches();
    HDIR hdir = *phdir;
    if (USHORT rc = table.Start(hdir, search); rc != NO_ERROR)
        return rc;
    USHORT rc = Pack(*search, pffb, cbBuf, *pcSearch);
    // A new search that finds nothing is closed again and the caller's handle stays HDIR_CREATE.
    // In other cases the handle is handed over, even after ERROR_BUFFER_OVERFLOW, so that
    // DosFindNext can carry on with it.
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
