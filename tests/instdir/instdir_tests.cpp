// The recorder run as a program: the drive from its own path (or A:/B:) and that drive's directory.
#include "os2.h"
#include "os2_host.h"
#include "os2_shell.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;
using quarn_test::TempDir;

// Runs the recorder with the argv[0] given, as a program started by that name would see it.
int RunInstdir(const std::string &argv0, const fs::path &cwd, const std::string &prefix, const std::string &drives)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        setenv("OS2_PREFIX", prefix.c_str(), 1);
        setenv("OS2_DRIVES", drives.c_str(), 1);
        char *argv[] = {const_cast<char *>(argv0.c_str()), nullptr};
        execv(INSTDIR_EXE, argv);
        _exit(127);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Drives A:, B:, C: and D: as folders; the profile in a prefix of its own.
class InstdirTest : public ::testing::Test {
protected:
    InstdirTest()
    {
        for (const char *psz : {"a/SUB", "b", "c/QUARN/DEEP", "d"})
            fs::create_directories(tmp_ / psz);
        drives_ = "A:=" + (tmp_ / "a").string() + ";B:=" + (tmp_ / "b").string() + ";C:=" +
                  (tmp_ / "c").string() + ";D:=" + (tmp_ / "d").string();
        if (const char *old = std::getenv("OS2_PREFIX"))
            oldPrefix_ = old;
        setenv("OS2_PREFIX", prefix().c_str(), 1);
        Os2ResetMachine();
    }
    ~InstdirTest() override
    {
        Os2ResetMachine();
        setenv("OS2_PREFIX", oldPrefix_.c_str(), 1);
    }

    std::string prefix() const { return (tmp_ / "prefix").string(); }

    // Runs the recorder from a host folder (which sets the current drive and its directory).
    std::string Recorded(const std::string &argv0, const char *pszCwd)
    {
        EXPECT_EQ(RunInstdir(argv0, tmp_ / pszCwd, prefix(), drives_), 0) << argv0;
        char sz[400];
        USHORT cch = WinQueryProfileString(NULLHANDLE, "QuarnDraw", "Dir", "(none)", sz, sizeof sz);
        EXPECT_GT(cch, 0);
        return sz;
    }

    TempDir tmp_;
    std::string drives_;

private:
    std::string oldPrefix_;
};

TEST_F(InstdirTest, RecordsTheDriveOfItsPathAndThatDrivesDirectory)
{
    struct Case {
        const char *pszArgv0;
        const char *pszCwd;  // host folder the program starts in
        const char *pszExpected;
    } cases[] = {
        {"C:\\QUARN\\INSTDIR.EXE", "c/QUARN", "C:\\QUARN"},
        {"C:\\QUARN\\INSTDIR.EXE", "c/QUARN/DEEP", "C:\\QUARN\\DEEP"},
        {"C:INSTDIR.EXE", "c/QUARN", "C:\\QUARN"},
        // D: is not the current drive: its directory is its root.
        {"D:\\INSTDIR.EXE", "c/QUARN", "D:\\"},
        {"C:\\INSTDIR.EXE", "c", "C:\\"},
        // A lower-case letter is taken as the drive it names.
        {"c:\\quarn\\instdir.exe", "c/QUARN", "C:\\QUARN"},
        // A drive that is not there: the letter and the root alone.
        {"Q:\\INSTDIR.EXE", "c/QUARN", "Q:\\"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Recorded(c.pszArgv0, c.pszCwd), c.pszExpected) << c.pszArgv0 << " from " << c.pszCwd;
}

TEST_F(InstdirTest, ABareNameRecordsADisketteDriveNeverAHardDisk)
{
    struct Case {
        const char *pszArgv0;
        const char *pszCwd;
        const char *pszExpected;
    } cases[] = {
        {"INSTDIR.EXE", "c/QUARN", "A:\\"},  // current drive C: counts as A:
        {"INSTDIR.EXE", "d", "A:\\"},
        {"INSTDIR.EXE", "a/SUB", "A:\\SUB"},  // A:'s own directory
        {"INSTDIR.EXE", "b", "B:\\"},
        {":INSTDIR.EXE", "c/QUARN", "A:\\"},  // a colon with no letter before it names no drive
    };
    for (const Case &c : cases)
        EXPECT_EQ(Recorded(c.pszArgv0, c.pszCwd), c.pszExpected) << c.pszArgv0 << " from " << c.pszCwd;
}

TEST_F(InstdirTest, OverwritesWhatTheInstallerWrote)
{
    ASSERT_TRUE(WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "E:\\INSTALLED"));
    ASSERT_TRUE(WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Other", "kept"));
    EXPECT_EQ(Recorded("C:\\QUARN\\INSTDIR.EXE", "c/QUARN"), "C:\\QUARN");
    char sz[64];
    WinQueryProfileString(NULLHANDLE, "QuarnDraw", "Other", "", sz, sizeof sz);
    EXPECT_STREQ(sz, "kept");
    USHORT cb = 0;
    ASSERT_TRUE(WinQueryProfileSize(NULLHANDLE, "QuarnDraw", nullptr, &cb));
    std::string keys(cb, '\0');
    WinQueryProfileString(NULLHANDLE, "QuarnDraw", nullptr, nullptr, keys.data(), cb);
    EXPECT_EQ(keys, std::string("Dir\0Other\0\0", 11));
}

}  // namespace
