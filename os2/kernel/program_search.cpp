// Program lookup: own folder, then PATH, names compared without case and without ".EXE".
#include "program_search.h"

#include "codepage.h"
#include "host_names.h"
#include "paths.h"

#include "os2_errors.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace os2 {
namespace {

// Finds the host executable for an OS/2 program name. FindProgram tries a bare name in each of
// SearchFolders' folders, and the first folder with a match wins; a name with a separator or colon
// goes through ResolvePath, and just the folder it names is searched. Both ways end in
// FindInFolder, which reads the whole folder before it chooses. DirCloser lets the unique_ptr
// there close the folder on every return.
struct DirCloser {
    void operator()(DIR *d) const { closedir(d); }
};

std::string WithoutExe(const std::string &name)
{
    // A name that is nothing but ".exe" stays whole, as its stem would be empty.
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0)
        return name.substr(0, name.size() - 4);
    return name;
}

// Folders usually carry the execute bit too, hence the test for a regular file. stat follows
// links, so a link to a program counts.
bool IsProgram(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program in dir that name (UTF-8) stands for.
bool FindInFolder(const std::string &dir, const std::string &name, std::string &hostPath)
{
    std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
    if (!d)
        return false;
    std::string stem = WithoutExe(name);
    std::vector<std::string> matches;
    while (const dirent *e = readdir(d.get())) {
        std::string host = e->d_name;
        // The stem is compared with the host name both whole and shortened: UNPACK.EXE gives
        // UNPACK, which matches unpack and Unpack.exe.
        bool same = strcasecmp(host.c_str(), stem.c_str()) == 0 || strcasecmp(WithoutExe(host).c_str(), stem.c_str()) == 0;
        if (same && IsProgram(JoinHost(dir, host)))
            matches.push_back(host);
    }
    if (matches.empty())
        return false;
    // readdir has no fixed order, so sorting makes the choice repeatable. For "Unpack", with
    // UNPACK and unpack present, UNPACK wins.
    std::sort(matches.begin(), matches.end());
    auto exact = std::find(matches.begin(), matches.end(), name);
    hostPath = JoinHost(dir, exact != matches.end() ? *exact : matches.front());
    return true;
}

std::vector<std::string> SearchFolders()
{
    std::vector<std::string> folders;
    if (std::string self = RunningProgramFolder(); !self.empty())
        folders.push_back(self);
    // Only absolute folders: an empty or relative PATH entry would mean the working directory.
    if (const char *path = std::getenv("PATH"))
        for (std::string_view rest = path; !rest.empty();) {
            size_t end = rest.find(':');
            std::string_view dir = rest.substr(0, end);
            if (!dir.empty() && dir.front() == '/')
                folders.emplace_back(dir);
            // Without the npos case, end + 1 would wrap to 0 and the last folder would be read
            // forever.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    return folders;
}

}  // namespace

std::string RunningProgramFolder()
{
    char self[PATH_MAX];
    ssize_t cb = readlink("/proc/self/exe", self, sizeof self - 1);
    if (cb <= 0)
        return {};
    // readlink writes no NUL, so the length has to come from cb.
    std::string exe(self, static_cast<size_t>(cb));
    // "/usr/bin/x" gives "/usr/bin". For a program in the root, "/x", the slash is at 0 and the
    // minimum of 1 keeps "/".
    return exe.substr(0, std::max<size_t>(exe.rfind('/'), 1));
}

USHORT FindProgram(PCSZ pszPgmName, std::string &hostPath)
{
    std::string name(pszPgmName);
    if (name.find_first_of("\\/:") == std::string::npos) {
        if (name.empty())
            return ERROR_FILE_NOT_FOUND;
        std::string host = Cp850ToUtf8(name);
        for (const std::string &dir : SearchFolders())
            if (FindInFolder(dir, host, hostPath))
                return NO_ERROR;
        return ERROR_FILE_NOT_FOUND;
    }
    ResolvedPath path;
    // The last part may be missing without an error, which matters here: "C:\BIN\UNPACK" need not
    // exist as such when the folder holds unpack.exe.
    if (USHORT rc = ResolvePath(pszPgmName, Leaf::Name, path); rc != NO_ERROR)
        return rc;
    // A program on an image would have to be copied out to run: not done.
    if (path.image || path.leaf.empty())
        return ERROR_FILE_NOT_FOUND;
    return FindInFolder(path.dirHost, Cp850ToUtf8(path.leaf), hostPath) ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}

}  // namespace os2
