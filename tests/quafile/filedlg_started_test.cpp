// filedlg started by a person: relative script and screenshot from a folder C: maps, and headless with no script.
#include "filedlg_run.h"

#include <chrono>

namespace filedlg_test {
namespace {

using quarn_test::ReadLines;
using quarn_test::RunProgram;
using quarn_test::RunResult;

// The dialog moves to D:, and with it the host working directory: the names the person gave
// still mean the files where the person stands (C:\WORK).
TEST(FiledlgStarted, RelativeScriptAndScreenshotFromAFolderOfDriveC)
{
    FiledlgMachine machine;
    quarn_test::WriteFile(machine.work() / "s.txt", "wait dialog 1\nexpect 106 \"D1.QDW\"\nscreenshot d.png\nkey Esc\n");
    RunResult run = RunProgram("/usr/bin/timeout", {"60", FILEDLG_EXE, "D:\\*.QDW"}, machine.work(),
                               {{"OS2_PREFIX", "../../prefix"},
                                {"OS2_DRIVES", machine.drives()},
                                {"OS2_SCRIPT", "s.txt"},
                                {"OS2_TRANSCRIPT", "t.txt"},
                                {"OS2_DISPLAY", "headless"}});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(fs::exists(machine.work() / "d.png")) << run.output;
    EXPECT_FALSE(fs::exists(machine.driveD() / "d.png"));
    std::vector<std::string> lines = ReadLines(machine.work() / "t.txt");
    EXPECT_EQ(lines, (std::vector<std::string>{"show dialog 1 \"Open File\"", "close dialog 1 0"}));
}

TEST(FiledlgStarted, HeadlessWithNoScriptSaysNothingCanAnswerAndEnds)
{
    FiledlgMachine machine;
    auto start = std::chrono::steady_clock::now();
    RunResult run = RunProgram("/usr/bin/timeout", {"60", FILEDLG_EXE, "*.*"}, machine.work(),
                               {{"OS2_PREFIX", machine.folder("prefix").string()},
                                {"OS2_DRIVES", machine.drives()},
                                {"OS2_DISPLAY", "headless"}});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(run.status, 69);
    EXPECT_EQ(run.output, "filedlg: nothing can answer the dialog \"Open File\" on the headless desktop; give it a "
                          "script (OS2_SCRIPT=FILE) or a window (OS2_DISPLAY=window with a display)\n");
}

}  // namespace
}  // namespace filedlg_test
