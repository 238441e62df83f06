// A fresh emulated machine for each kernel test: its own prefix, drive map and working directory.
#pragma once

#include "os2.h"
#include "os2_host.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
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

// The host path that an OS/2 path stands for, or "error N".
inline std::string HostOf(const char *pszPath)
{
    char sz[4096];
    USHORT rc = Os2ResolvePath(pszPath, sz, sizeof sz);
    return rc == NO_ERROR ? std::string(sz) : "error " + std::to_string(rc);
}

}  // namespace kernel_test
