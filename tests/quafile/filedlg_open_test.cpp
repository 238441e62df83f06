// Opening a file from the open dialog with the caller's DosOpen parameters, the overwrite question and open errors.
#include "filedlg_run.h"

#include "os2.h"
#include "os2_host.h"

#include <cstdlib>
#include <sys/stat.h>

namespace filedlg_test {
namespace {

// The steps follow the opening of the dialog, and the result is compared with the host's whole
// last line, including the path and the action code.
struct OpenCase {
    const char *pszName;
    std::vector<std::string> args;
    std::string steps;
    std::string result;
};

TEST(FiledlgOpen, ChosenFileIsOpenedAndItsPathReturned)
{
    // Paths come back complete and in upper case, so note.txt returns as C:\WORK\NOTE.TXT. SUB
    // under *.QDW becomes SUB.QDW and is opened, although a folder SUB exists too. Lines of the
    // search list begin with three blanks, which the script must repeat. Action 1 means that the
    // file existed.
    const OpenCase cases[] = {
        {"double-click in the file list", {"*.QDW"}, "dblclick 106 \"B.QDW\"\n",
         "result=1 file=\"C:\\WORK\\B.QDW\" action=1"},
        {"Enter after a selection", {"*.QDW"}, "select 106 \"A.QDW\"\nkey Enter\n",
         "result=1 file=\"C:\\WORK\\A.QDW\" action=1"},
        {"Enter in the file list", {"*.QDW"}, "key Alt+F\nkey Down\nkey Enter\n",
         "result=1 file=\"C:\\WORK\\B.QDW\" action=1"},
        {"a typed name", {"*.*"}, "type 103 \"note.txt\"\nkey Enter\n", "result=1 file=\"C:\\WORK\\NOTE.TXT\" action=1"},
        {"a typed name takes the show spec's extension", {"*.QDW"}, "type 103 \"SUB\"\nclick \"Open\"\n",
         "result=1 file=\"C:\\WORK\\SUB.QDW\" action=1"},
        {"a typed path on another drive", {"*.QDW"}, "type 103 \"D:\\\\D1.QDW\"\nkey Enter\n",
         "result=1 file=\"D:\\D1.QDW\" action=1"},
        {"through the search dialog", {"*.QDW"},
         "click \"Search\"\nwait dialog 3\nclick \"Search\"\ndblclick 301 \"   A.QDW\"\n",
         "result=1 file=\"C:\\WORK\\A.QDW\" action=1"},
    };
    FiledlgMachine machine;
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.pszName);
        // No closing step is needed, since a successful open ends the dialog by itself. The host
        // then exits with 0, against 1 for a cancelled dialog.
        HostRun run = machine.Run(c.args, "wait dialog 1\n" + c.steps);
        EXPECT_EQ(run.status, 0) << Describe(run);
        EXPECT_EQ(run.ResultLine(), c.result) << Describe(run);
        EXPECT_TRUE(run.Saw("close dialog 1 1")) << Describe(run);
    }
}

// In save mode a new name is created with the caller's size and attribute.
TEST(FiledlgOpen, SaveCreatesANewFileWithTheCallersParameters)
{
    FiledlgMachine machine;
    // NEW takes its extension from the show spec and becomes NEW.QDW. Action 2 in the result line
    // means created.
    HostRun run = machine.Run({"--save", "--size", "300", "--attr", "0x01", "*.QDW"},
                              "wait dialog 1\ntype 103 \"NEW\"\nkey Enter\n");
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(run.ResultLine(), "result=1 file=\"C:\\WORK\\NEW.QDW\" action=2") << Describe(run);
    ASSERT_TRUE(fs::exists(machine.work() / "NEW.QDW"));
    // The new file has the requested size at once, though nothing was written to it.
    EXPECT_EQ(fs::file_size(machine.work() / "NEW.QDW"), 300u);
    // Attribute 0x01 is read-only, which appears on the host's file system as a missing owner
    // write permission.
    EXPECT_EQ(fs::status(machine.work() / "NEW.QDW").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(run.Saw("msgbox \"Open File\" \"File already exists. Overwrite?\" YESNOCANCEL QUESTION"));
}

// The question for an existing name in save mode: Yes replaces it, No stays in the dialog, Cancel ends it.
TEST(FiledlgOpen, OverwriteQuestionAnswers)
{
    // The path is returned even when the dialog ends with 0, so a caller must go by the result and
    // not by the file name. Action 3 is an existing file replaced; only this answer leaves A.QDW
    // empty.
    const struct {
        const char *pszAnswer;
        std::string after;  // what the person does once the answer is given
        std::string result;
        bool fEmptied;
    } cases[] = {
        {"Yes", "", "result=1 file=\"C:\\WORK\\A.QDW\" action=3", true},
        {"No", "wait dialog 1\nexpect 103 \"A.QDW\"\nkey Esc\n", "result=0 file=\"C:\\WORK\\A.QDW\" action=0", false},
        {"Cancel", "", "result=0 file=\"C:\\WORK\\A.QDW\" action=0", false},
    };
    const std::string question = "msgbox \"Open File\" \"File already exists. Overwrite?\" YESNOCANCEL QUESTION";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszAnswer);
        // Each answer gets a fresh machine, because Yes empties A.QDW and the next case needs its
        // contents again.
        FiledlgMachine machine;
        HostRun run = machine.Run({"--save", "*.QDW"}, std::string("wait dialog 1\ndblclick 106 \"A.QDW\"\n") +
                                                           "wait msgbox \"Overwrite?\"\nclick \"" + c.pszAnswer +
                                                           "\"\n" + c.after);
        EXPECT_EQ(run.ResultLine(), c.result) << Describe(run);
        EXPECT_TRUE(run.Saw(question)) << Describe(run);
        EXPECT_EQ(quarn_test::ReadFile(machine.work() / "A.QDW").empty(), c.fEmptied) << Describe(run);
    }
}

// The caller's open flags are DosOpen's: failing an existing file is reported after Yes, and the dialog stays.
TEST(FiledlgOpen, CallersFlagsDecideWhatAnExistingFileGives)
{
    FiledlgMachine machine;
    // Flags 0x10 create a missing file and fail on an existing one. The question is asked before
    // the open is tried, so Yes leads to the error box and B.QDW keeps its contents.
    HostRun run = machine.Run({"--save", "--flags", "0x10", "*.QDW"},
                              "wait dialog 1\ntype 103 \"B\"\nkey Enter\nwait msgbox \"Overwrite?\"\nclick \"Yes\"\n"
                              "wait msgbox \"cannot open\"\nclick \"OK\"\nwait dialog 1\nkey Esc\n");
    EXPECT_EQ(run.ResultLine(), "result=0 file=\"C:\\WORK\\B.QDW\" action=0") << Describe(run);
    EXPECT_TRUE(run.Saw(ErrorBox("The system cannot open the device or file specified."))) << Describe(run);
    EXPECT_EQ(quarn_test::ReadFile(machine.work() / "B.QDW"), "contents of B.QDW");
}

// Open errors keep the dialog: a missing name, and a file another process holds with deny-all.
TEST(FiledlgOpen, OpenErrorsShowTheirTextAndTheDialogStays)
{
    FiledlgMachine machine;
    quarn_test::WriteFile(machine.work() / "LOCKED.QDW", "busy");
    // This process uses the same drive map as the host it starts, so both mean the same
    // LOCKED.QDW.
    setenv("OS2_DRIVES", machine.drives().c_str(), 1);
    Os2ResetMachine();
    HFILE hf = 0;
    USHORT usAction = 0;
    // The handle stays open through both runs below. Its deny-all share mode is what makes the
    // host's own open of the file fail with a sharing error.
    ASSERT_EQ(DosOpen("C:\\WORK\\LOCKED.QDW", &hf, &usAction, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE, 0),
              NO_ERROR);
    const struct {
        const char *pszTyped;
        std::string error;
    } cases[] = {
        {"MISSING.QDW", "The system cannot find the file specified."},
        {"LOCKED.QDW", "The process cannot access the file because it is being used by another process."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszTyped);
        // The typed name and the directory are checked after the box is closed, so the person
        // could correct the name and try again.
        HostRun run = machine.Run({"*.QDW"}, std::string("wait dialog 1\ntype 103 \"") + c.pszTyped +
                                                 "\"\nkey Enter\nwait msgbox " + Quote(c.error) +
                                                 "\nclick \"OK\"\nwait dialog 1\n" +
                                                 Expects({{103, c.pszTyped}, {102, "C:\\WORK"}}) + "key Esc\n");
        EXPECT_EQ(run.ResultLine(), std::string("result=0 file=\"C:\\WORK\\") + c.pszTyped + "\" action=0")
            << Describe(run);
        EXPECT_TRUE(run.Saw(ErrorBox(c.error))) << Describe(run);
    }
    // The lock is released first, then the drive map is removed and the machine reset, so that
    // later tests in this process do not start with these drives.
    DosClose(hf);
    unsetenv("OS2_DRIVES");
    Os2ResetMachine();
}

}  // namespace
}  // namespace filedlg_test
