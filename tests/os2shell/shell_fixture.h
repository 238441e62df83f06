// A fresh machine for each shell test: its own prefix, so each test starts with no profile.
#pragma once

#include "os2.h"
#include "os2_host.h"
#include "os2_shell.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace shell_test {

namespace fs = std::filesystem;
using quarn_test::TempDir;

class ShellTest : public ::testing::Test {
protected:
    ShellTest()
    {
        if (const char *old = std::getenv("OS2_PREFIX"))
            oldPrefix_ = old;
        setenv("OS2_PREFIX", prefix().c_str(), 1);
        Os2ResetMachine();
    }
    ~ShellTest() override
    {
        Os2ResetMachine();
        setenv("OS2_PREFIX", oldPrefix_.c_str(), 1);
    }

    fs::path prefix() const { return tmp_ / "prefix"; }
    fs::path database() const { return prefix() / "profile.db"; }

    // The profile text of a key, or "(none)" when the key is missing.
    static std::string Query(const char *pszApp, const char *pszKey)
    {
        char sz[512];
        USHORT cch = WinQueryProfileString(NULLHANDLE, pszApp, pszKey, nullptr, sz, sizeof sz);
        return cch == 0 ? "(none)" : std::string(sz);
    }

    // A list query (NULL application or key) as the bytes it returns.
    static std::string QueryList(const char *pszApp)
    {
        char sz[512];
        USHORT cb = WinQueryProfileString(NULLHANDLE, pszApp, nullptr, nullptr, sz, sizeof sz);
        return std::string(sz, cb);
    }

    TempDir tmp_;

private:
    std::string oldPrefix_;
};

}  // namespace shell_test
