// A fresh emulated machine for each kernel test: its own prefix, drive map and working directory.
#pragma once

#include "os2.h"
#include "os2_host.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace kernel_test {

namespace fs = std::filesystem;
using quarn_test::ReadFile;
using quarn_test::TempDir;
using quarn_test::WriteFile;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        had_ = std::getenv(name) != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

// The machine: prefix under the temporary folder, OS2_DRIVES as given (none: the default map),
// the host working directory at work/ unless the test changes it before Start().
class KernelTest : public ::testing::Test {
protected:
    KernelTest() : prefix_("OS2_PREFIX", (tmp_ / "prefix").c_str()), drives_("OS2_DRIVES", nullptr)
    {
        char buf[4096];
        oldCwd_ = getcwd(buf, sizeof buf) ? buf : "/";
        fs::create_directories(tmp_ / "work");
        Chdir(tmp_ / "work");
        Os2ResetMachine();
    }
    ~KernelTest() override
    {
        Os2ResetMachine();
        Chdir(oldCwd_);
    }

    // Starts the machine afresh with a drive map (nullptr: none).
    void Restart(const char *pszDrives)
    {
        setenv("OS2_DRIVES", pszDrives ? pszDrives : "", 1);
        if (!pszDrives)
            unsetenv("OS2_DRIVES");
        Os2ResetMachine();
    }

    static void Chdir(const fs::path &dir) { ASSERT_EQ(chdir(dir.c_str()), 0) << dir; }

    const fs::path &root() const { return tmp_.path(); }
    fs::path work() const { return tmp_ / "work"; }
    fs::path driveC() const { return tmp_ / "prefix" / "drive_c"; }

    TempDir tmp_;

private:
    ScopedEnv prefix_;
    ScopedEnv drives_;
    std::string oldCwd_;
};

// Runs `body` in a forked child whose files may grow to `cbLimit` bytes only, the way a full disk
// stops writes for root too; SIGXFSZ is ignored there, so a write past the limit fails with EFBIG
// instead of ending the process. A child still busy after `seconds` is ended by its alarm. Returns
// what the body reported ("" when all was well), or how the child ended otherwise.
inline std::string InChildWithFileLimit(rlim_t cbLimit, unsigned seconds, const std::function<std::string()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        signal(SIGXFSZ, SIG_IGN);
        alarm(seconds);
        struct rlimit rl {};
        getrlimit(RLIMIT_FSIZE, &rl);
        rl.rlim_cur = cbLimit;
        std::string report = setrlimit(RLIMIT_FSIZE, &rl) == 0 ? body() : "setrlimit failed";
        if (write(fds[1], report.data(), report.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return report + "child ended by signal " + std::to_string(WTERMSIG(status));
    return report;
}

// The host path that an OS/2 path stands for, or "error N".
inline std::string HostOf(const char *pszPath)
{
    char sz[4096];
    USHORT rc = Os2ResolvePath(pszPath, sz, sizeof sz);
    return rc == NO_ERROR ? std::string(sz) : "error " + std::to_string(rc);
}

}  // namespace kernel_test
