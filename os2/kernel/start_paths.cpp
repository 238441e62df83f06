// Start-up of every program on the layer: host paths made absolute, argv[0] in OS/2 form, the boot drive checked.
#include "start_paths.h"

#include "media/drive_map.h"

#include "drive_state.h"
#include "host_names.h"
#include "inheritance.h"
#include "machine.h"

#include "os2_errors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace os2 {
namespace {

// The host paths a person may give relative to where they stand.
constexpr const char *kHostPathVariables[] = {"OS2_SCRIPT", "OS2_TRANSCRIPT", "OS2_PREFIX"};

std::string *g_pStartDir = nullptr;
std::string *g_pProgramName = nullptr;  // what argv[0] points at; lives as long as the process

std::string CurrentDirectory()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string RealPath(const std::string &path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

bool IsFolder(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder named cp850Name in dir, made when there is none (any letter case counts).
bool EnsureFolder(std::string &dir, const char *pszName)
{
    std::string host;
    if (!FindHostName(dir, pszName, host)) {
        host = pszName;
        if (mkdir(JoinHost(dir, host).c_str(), 0777) != 0)
            return false;
    }
    dir = JoinHost(dir, host);
    return IsFolder(dir);
}

// The map as the machine will read it, with the media a parent handed down, told nothing twice.
DriveMap StartMap(const std::string &prefix, const std::string &startDir)
{
    DriveMap map = DriveMap::Load(prefix, startDir, true);
    for (auto [drive, n] : InheritedMedia())
        if (Drive *d = map.Find(drive); d != nullptr && d->kind() == Drive::Kind::Diskette) {
            if (n == 0)
                d->Eject();
            else
                d->Insert(n - 1);
        }
    return map;
}

void MakeHostPathsAbsolute()
{
    for (const char *pszName : kHostPathVariables)
        if (const char *psz = std::getenv(pszName); psz != nullptr && *psz != '\0' && *psz != '/')
            setenv(pszName, FromStartDirectory(psz).c_str(), 1);
}

// Run by the dynamic loader before main, with main's own argv: what main reads of argv[0] is
// already the OS/2 form.
__attribute__((constructor)) void AtProgramStart(int argc, char **argv, char **)
{
    g_pStartDir = new std::string(CurrentDirectory());
    MakeHostPathsAbsolute();
    const char *pszStartDir = std::getenv("OS2_STARTDIR");
    std::string mapBase = pszStartDir != nullptr && pszStartDir[0] == '/' ? pszStartDir : *g_pStartDir;
    std::string prefix = ConfiguredPrefix(mapBase);
    DriveMap map = StartMap(prefix, mapBase);
    if (std::string why = CheckBootDrive(map, prefix); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
        std::string name = ProgramNameOnDrives(argv[0], map, *g_pStartDir);
        if (name != argv[0]) {
            g_pProgramName = new std::string(std::move(name));
            argv[0] = g_pProgramName->data();
        }
    }
}

}  // namespace

const std::string &StartDirectory()
{
    static const std::string root = "/";
    return g_pStartDir != nullptr ? *g_pStartDir : root;
}

std::string FromStartDirectory(const std::string &path)
{
    if (path.empty() || path.front() == '/')
        return path;
    return JoinHost(StartDirectory(), path);
}

std::string ProgramNameOnDrives(const std::string &argv0, const DriveMap &map, const std::string &cwd)
{
    bool fOs2Form = argv0.size() >= 2 && std::isalpha(static_cast<unsigned char>(argv0[0])) && argv0[1] == ':';
    // With the default map no drive was mapped: host programs (tests among them) keep their path.
    if (argv0.find('/') == std::string::npos || fOs2Form || map.IsDefault())
        return argv0;
    // The folder is resolved, the file name kept: a link on a diskette is started from the diskette.
    std::string host = argv0.front() == '/' ? argv0 : JoinHost(cwd, argv0);
    size_t slash = host.rfind('/');
    std::string leaf = host.substr(slash + 1), dir = RealPath(slash == 0 ? "/" : host.substr(0, slash));
    std::string best;
    size_t cchBest = 0;
    for (int d = 1; d <= 26 && !dir.empty() && !leaf.empty(); ++d) {
        std::string root;
        std::vector<std::string> names;
        const Drive *drive = map.Find(d);
        // A drive of the whole host root (Z:=/) stands for the host itself, so that host paths
        // work as they are; a program in a host folder was started from no drive of the machine.
        if (drive == nullptr || drive->HostRoot(root) != NO_ERROR || (root = RealPath(root)).empty() || root == "/")
            continue;
        if ((best.empty() || root.size() > cchBest) && HostPathBelow(root, dir, names)) {
            cchBest = root.size();
            best = std::string(1, static_cast<char>('A' + d - 1)) + ":";
            for (const std::string &name : names)
                best += "\\" + name;
            best += "\\" + HostNameToCp850(leaf);
        }
    }
    return !best.empty() ? best : HostNameToCp850(leaf);
}

std::string CheckBootDrive(const DriveMap &map, const std::string &prefix)
{
    const Drive *c = map.Find(3);
    if (c == nullptr || c->kind() != Drive::Kind::Folder || c->Current() == nullptr)
        return {};
    const Medium &medium = *c->Current();
    if (map.IsDefault() || medium.place == prefix + "/drive_c" || IsFolder(medium.place))
        return {};  // the prefix's own drive_c is made by the machine
    struct stat st {};
    bool fMissing = stat(medium.place.c_str(), &st) != 0;
    return "os2: " + (map.source().empty() ? "" : map.source() + ": ") + "C:=" + medium.place + ": the boot drive's folder " +
           (fMissing ? "does not exist" : "is no folder") + "; make it, or map C: to a folder";
}

void MakeBootFolders(const DriveMap &map)
{
    const Drive *c = map.Find(3);
    if (c == nullptr || c->kind() != Drive::Kind::Folder || c->Current() == nullptr || c->Current()->readonly)
        return;
    std::string dir = c->Current()->place;
    if (IsFolder(dir) && EnsureFolder(dir, "OS2"))
        EnsureFolder(dir, "DLL");  // a drive that cannot be written goes without, as before
}

void PrepareSessionBootDrive()
{
    const char *pszStartDir = std::getenv("OS2_STARTDIR");
    std::string mapBase = pszStartDir != nullptr && pszStartDir[0] == '/' ? pszStartDir : StartDirectory();
    DriveMap map = DriveMap::Load(ConfiguredPrefix(mapBase), mapBase, true);
    if (!map.IsDefault())
        MakeBootFolders(map);
}

}  // namespace os2
