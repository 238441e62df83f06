// instdir started by its host path, as a person starts it: the drive that holds the file, and no wait for anything.
#include "os2.h"
#include "os2_host.h"
#include "os2_shell.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

namespace fs = std::filesystem;
using quarn_test::RunProgram;
using quarn_test::RunResult;
using quarn_test::TempDir;

// D: maps d/, which holds TOOLS/INSTDIR.EXE; Z: is the host root; the profile in a prefix of its own.
class InstdirByHostPath : public testing::Test {
protected:
    InstdirByHostPath()
    {
        fs::create_directories(tmp_ / "d" / "TOOLS");
        fs::create_directories(tmp_ / "c");
        fs::copy_file(INSTDIR_EXE, tmp_ / "d" / "TOOLS" / "INSTDIR.EXE");
        if (const char *old = std::getenv("OS2_PREFIX"))
            oldPrefix_ = old;
        setenv("OS2_PREFIX", prefix().c_str(), 1);
        Os2ResetMachine();
    }
    ~InstdirByHostPath() override
    {
        Os2ResetMachine();
        setenv("OS2_PREFIX", oldPrefix_.c_str(), 1);
    }
    std::string prefix() const { return (tmp_ / "prefix").string(); }

    // Runs exe headless with no script, from cwd; the value recorded.
    std::string Recorded(const std::string &exe, const char *pszCwd)
    {
        auto start = std::chrono::steady_clock::now();
        RunResult run = RunProgram("/usr/bin/timeout", {"20", exe}, tmp_ / pszCwd,
                                   {{"OS2_PREFIX", prefix()},
                                    {"OS2_DISPLAY", "headless"},
                                    {"OS2_DRIVES", "C:=" + (tmp_ / "c").string() + ";D:=" + (tmp_ / "d").string() + ";Z:=/"}});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "") << "it shows nothing, so nothing waits";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        Os2ResetMachine();
        char sz[400];
        WinQueryProfileString(NULLHANDLE, "QuarnDraw", "Dir", "(none)", sz, sizeof sz);
        return sz;
    }

    TempDir tmp_;

private:
    std::string oldPrefix_;
};

TEST_F(InstdirByHostPath, RecordsTheDriveThatHoldsItAndThatDrivesDirectory)
{
    const std::string exe = (tmp_ / "d" / "TOOLS" / "INSTDIR.EXE").string();
    EXPECT_EQ(Recorded(exe, "d/TOOLS"), "D:\\TOOLS");
    EXPECT_EQ(Recorded("./INSTDIR.EXE", "d/TOOLS"), "D:\\TOOLS");
    EXPECT_EQ(Recorded("TOOLS/INSTDIR.EXE", "d"), "D:\\");
    EXPECT_EQ(Recorded(exe, "c"), "D:\\") << "D: is not current: its root";
}

TEST_F(InstdirByHostPath, AProgramOnNoDriveButTheHostRootCountsAsABareName)
{
    fs::create_directories(tmp_ / "bin:x");
    fs::copy_file(INSTDIR_EXE, tmp_ / "bin:x" / "instdir");
    EXPECT_EQ(Recorded((tmp_ / "bin:x" / "instdir").string(), "c"), "A:\\") << "never the letter before a host colon";
}

}  // namespace
