// The insert and eject steps: the diskette drive's medium changes and the transcript says so.
#include "display/automation.h"
#include "os2_host.h"
#include "test_machine.h"

#include <gtest/gtest.h>

namespace {

// The test lists two folders as the media of diskette drive A: and gives C: a plain folder, then
// changes media through Automation and compares the transcript. Each medium is addressed by its
// place in the list, counted from 1. The drive list and the transcript path are in the environment
// before Os2ResetMachine, and are taken out again before the closing reset, so that later tests
// don't inherit this machine.
TEST(MediaSteps, ChangeTheDisketteAndWriteTheTranscript)
{
    quarn_test::TempDir dir;
    std::filesystem::create_directories(dir / "d1");
    std::filesystem::create_directories(dir / "d2");
    const std::string drives = "A:=diskette:" + (dir / "d1").string() + ",label=QUARN_D1|" + (dir / "d2").string() +
                               ",label=QUARN_D2;C:=" + dir.path().string();
    setenv("OS2_DRIVES", drives.c_str(), 1);
    setenv("OS2_TRANSCRIPT", (dir / "t.txt").c_str(), 1);
    Os2ResetMachine();

    os2::display::Automation a;
    EXPECT_TRUE(a.Insert('a', 2));
    EXPECT_TRUE(a.Eject('A'));
    EXPECT_TRUE(a.Insert('A', 1));
    os2::display::StepResult noSuchMedium = a.Insert('A', 3);
    EXPECT_FALSE(noSuchMedium);
    EXPECT_NE(noSuchMedium.failure.find("medium 3 in A: awaited"), std::string::npos) << noSuchMedium.failure;
    EXPECT_FALSE(a.Insert('C', 1)) << "C: is no diskette drive";
    EXPECT_FALSE(a.Eject('C'));
    // Three lines for three successful steps: the refused steps add none. The drive letter is
    // written in upper case even though the first step gave 'a'.
    EXPECT_EQ(quarn_test::ReadFile(dir / "t.txt"),
              "medium A: 2 \"QUARN_D2\"\nmedium A: none\nmedium A: 1 \"QUARN_D1\"\n");

    unsetenv("OS2_TRANSCRIPT");
    unsetenv("OS2_DRIVES");
    Os2ResetMachine();
}

}  // namespace
