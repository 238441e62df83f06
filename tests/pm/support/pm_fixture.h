// A fresh machine and a temporary folder for each test of the support library, with the boxes cleared.
#pragma once

#include "fake_pm.h"
#include "os2_host.h"
#include "qualib.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pm_test {

using quarn_test::ReadFile;
using quarn_test::TempDir;
using quarn_test::WriteFile;

// The box texts as the two builds differ in them: only the installer's deletes.
#ifdef QUA_INSTALLER_BUILD
constexpr bool kInstallerBuild = true;
#else
constexpr bool kInstallerBuild = false;
#endif

class PmTest : public ::testing::Test {
protected:
    PmTest() : cwd_(std::filesystem::current_path())
    {
        Os2ResetMachine();
        ClearFakePm();
    }
    // A directory change moves the host working directory along: put it back.
    ~PmTest() override
    {
        Os2ResetMachine();
        std::filesystem::current_path(cwd_);
    }

    // The OS/2 name of a file in the temporary folder (the host root is drive Z:, the current one).
    std::string Name(const std::string &leaf) const { return (tmp_ / leaf).string(); }

    TempDir tmp_;

private:
    std::filesystem::path cwd_;
};

}  // namespace pm_test
