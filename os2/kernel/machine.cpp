// Making the machine on first use: the prefix with its C: folders, then the drive map.
#include "machine.h"

#include "console.h"
#include "inheritance.h"
#include "start_paths.h"

#include "os2_errors.h"
#include "os2_host.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace os2 {
namespace {

std::atomic<Machine *> g_machine{nullptr};
std::mutex g_machineMutex;
bool g_fReset = false;  // a machine made again is made where the process stands then

std::string WorkingDirectory()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// The first machine takes relative places from the folder the program was started in, even
// when something changed directory before the first call.
std::string StartDir(const std::string &cwd)
{
    const char *env = std::getenv("OS2_STARTDIR");
    return env != nullptr && env[0] == '/' ? std::string(env) : g_fReset ? cwd : StartDirectory();
}

}  // namespace

std::string ConfiguredPrefix(const std::string &base)
{
    if (const char *env = std::getenv("OS2_PREFIX"); env != nullptr && *env != '\0')
        return env[0] == '/' ? std::string(env) : base + "/" + env;
    const char *home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd *pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "/tmp";
    }
    return std::string(home) + "/.os2";
}

namespace {

// mkdir -p; failures show later, when the folders are used.
void MakeFolders(const std::string &path)
{
    // Starting at 1 skips the leading '/': "/a/b" makes "/a", then "/a/b".
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0777);
}

std::string MakePrefix(const std::string &cwd)
{
    std::string prefix = ConfiguredPrefix(cwd);
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    MakeFolders(prefix + "/drive_c/OS2/DLL");
    return prefix;
}

}  // namespace

// Members are set in the order they are declared, so prefix_ and startDir_ are ready for
// DriveMap::Load; the parameters have been moved from by then.
Machine::Machine(std::string prefix, std::string startDir, const std::string &cwd)
    : prefix_(std::move(prefix)), startDir_(std::move(startDir)), drives_(DriveMap::Load(prefix_, startDir_), cwd)
{
    TakeInheritance(drives_);
}

Machine &Machine::Get()
{
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // finished machine.
    if (Machine *m = g_machine.load(std::memory_order_acquire))
        return *m;
    std::lock_guard lock(g_machineMutex);
    // Another thread may have made the machine while this one waited for the lock.
    if (Machine *m = g_machine.load(std::memory_order_relaxed))
        return *m;
    std::string cwd = WorkingDirectory(), start = StartDir(cwd);
    auto *m = new Machine(MakePrefix(start), start, cwd);
    g_machine.store(m, std::memory_order_release);
    return *m;
}

void Machine::Reset()
{
    std::lock_guard lock(g_machineMutex);
    Console::Get().Flush();
    delete g_machine.exchange(nullptr);
    g_fReset = true;
}

}  // namespace os2

extern "C" VOID APIENTRY Os2ResetMachine(VOID) { os2::Machine::Reset(); }

extern "C" USHORT APIENTRY Os2QueryPrefix(PSZ pszOut, ULONG cbOut)
{
    const std::string &prefix = os2::Machine::Get().prefix();
    // The closing zero needs room too: a prefix of 5 characters needs cbOut of at least 6.
    if (pszOut == nullptr || prefix.size() >= cbOut)
        return ERROR_BUFFER_OVERFLOW;
    prefix.copy(pszOut, prefix.size());
    pszOut[prefix.size()] = '\0';
    return NO_ERROR;
}
