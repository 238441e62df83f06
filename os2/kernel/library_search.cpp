// Library lookup: the LIBPATH folders in order, the first file that one of a name's spellings finds.
#include "library_search.h"

#include "codepage.h"
#include "host_names.h"
#include "paths.h"
#include "program_search.h"

#include "os2_errors.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace os2 {
namespace {

constexpr const char *kDefaultLibPath = "C:\\OS2\\DLL";

std::string_view LastPart(std::string_view name)
{
    size_t cut = name.find_last_of("\\/:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool EndsWithNoCase(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && Cp850EqualNoCase(s.substr(s.size() - tail.size()), tail);
}

// A versioned library's file name (libquafile.so.1.0.0) without its version (libquafile.so).
std::string_view WithoutVersion(std::string_view leaf)
{
    size_t end = leaf.size();
    while (end > 0 && ((leaf[end - 1] >= '0' && leaf[end - 1] <= '9') || leaf[end - 1] == '.'))
        --end;
    std::string_view base = leaf.substr(0, end);
    return end < leaf.size() && leaf[end] == '.' && EndsWithNoCase(base, ".so") ? base : leaf;
}

// The name without "lib" and ".so" (and a version after it), or without its extension.
std::string_view Stem(std::string_view leaf)
{
    leaf = WithoutVersion(leaf);
    if (EndsWithNoCase(leaf, ".so") && leaf.size() > 6 && Cp850EqualNoCase(leaf.substr(0, 3), "lib"))
        return leaf.substr(3, leaf.size() - 6);
    size_t dot = leaf.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? leaf : leaf.substr(0, dot);
}

// The file names a load name may stand for, the one as spelt first.
std::vector<std::string> Spellings(std::string_view leaf)
{
    std::string stem(Stem(leaf));
    std::vector<std::string> names;
    if (leaf.find('.') != std::string_view::npos)
        names.emplace_back(leaf);
    names.push_back(stem + ".DLL");
    names.push_back("lib" + stem + ".so");
    return names;
}

bool IsFile(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FindInFolder(const std::string &dir, std::string_view leaf, std::string &hostPath)
{
    for (const std::string &name : Spellings(leaf)) {
        std::string host;
        if (FindHostName(dir, name, host) && IsFile(JoinHost(dir, host))) {
            hostPath = JoinHost(dir, host);
            return true;
        }
    }
    return false;
}

// The host folder of an OS/2 folder; folders that are missing or on an image do not count.
bool HostFolder(const std::string &os2Dir, std::string &hostDir)
{
    ResolvedPath path;
    HostStatus status;
    if (ResolvePath(os2Dir.c_str(), Leaf::Name, path) != NO_ERROR || path.image || !path.Stat(status) ||
        !S_ISDIR(status.st.st_mode))
        return false;
    hostDir = path.Host();
    return true;
}

std::vector<std::string> LibPathFolders()
{
    std::vector<std::string> folders;
    const char *env = std::getenv("OS2_LIBPATH");
    for (std::string_view rest = env ? env : kDefaultLibPath; !rest.empty();) {
        size_t end = rest.find(';');
        std::string hostDir;
        if (std::string_view dir = rest.substr(0, end); !dir.empty() && HostFolder(std::string(dir), hostDir))
            folders.push_back(hostDir);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (std::string self = RunningProgramFolder(); !self.empty())
        folders.push_back(self);
    return folders;
}

}  // namespace

std::string ModuleNameOf(PCSZ pszName)
{
    std::string name(Stem(LastPart(pszName)));
    for (char &c : name)
        c = static_cast<char>(Cp850Upper(static_cast<unsigned char>(c)));
    return name;
}

USHORT FindLibrary(PCSZ pszName, std::string &hostPath)
{
    std::string_view name = pszName;
    std::string_view leaf = LastPart(name);
    if (leaf.empty())
        return ERROR_FILE_NOT_FOUND;
    if (leaf.size() == name.size()) {
        for (const std::string &dir : LibPathFolders())
            if (FindInFolder(dir, leaf, hostPath))
                return NO_ERROR;
        return ERROR_FILE_NOT_FOUND;
    }
    ResolvedPath path;
    if (USHORT rc = ResolvePath(pszName, Leaf::Name, path); rc != NO_ERROR)
        return rc;
    // A library on an image would have to be copied out to be mapped: not done.
    if (path.image)
        return ERROR_FILE_NOT_FOUND;
    return FindInFolder(path.dirHost, path.leaf, hostPath) ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}

}  // namespace os2
