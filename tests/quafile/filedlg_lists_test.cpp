// What the open dialog lists for a show spec: drives, directories, files, the current directory, and bad specs.
#include "filedlg_run.h"

namespace filedlg_test {
namespace {

using Texts = std::vector<std::pair<int, std::string>>;

// One show spec with the texts expected for it. Only the control ids listed in a row are checked,
// so a row names just the controls its case is about.
struct ListCase {
    const char *pszName;
    std::string showSpec;
    Texts texts;
};

TEST(FiledlgLists, ShowSpecDecidesFolderAndFiles)
{
    const ListCase cases[] = {
        {"a folder and a pattern",
         "C:\\WORK\\*.QDW",
         {{104, "C:\nD:"}, {105, "..\nART\nSUB"}, {106, "A.QDW\nB.QDW\nSUB.QDW"}, {103, "*.QDW"}, {102, "C:\\WORK"}}},
        {"two patterns in one sorted list", "*.QDW,*.BAK", {{106, "A.QDW\nB.QDW\nOLD.BAK\nSUB.QDW"}}},
        {"blanks after the comma are skipped", "*.BAK,  *.TXT", {{106, "NOTE.TXT\nOLD.BAK\nSUB.TXT"}}},
        {"the root has no .. (OS2 is the boot drive's own)", "C:\\*.*", {{105, "OS2\nWORK"}, {106, ""}, {102, "C:\\"}}},
        {"another drive, lower case", "d:\\*.qdw", {{106, "D1.QDW"}, {103, "*.QDW"}, {102, "D:\\"}}},
        {"a folder below the current one", "SUB\\*.TXT", {{106, "S2.TXT"}, {102, "C:\\WORK\\SUB"}}},
        {"a folder alone lists everything in it", "C:\\WORK\\ART", {{103, "*.*"}, {106, "ART1.QDW"}}},
    };
    FiledlgMachine machine;
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.pszName);
        HostRun run = machine.Run({c.showSpec}, "wait dialog 1\n" + Expects(c.texts) + "key Esc\n");
        EXPECT_EQ(run.status, 1) << Describe(run);
        EXPECT_TRUE(run.Saw("close dialog 1 0")) << Describe(run);
        EXPECT_EQ(std::count_if(run.transcript.begin(), run.transcript.end(),
                                [](const std::string &l) { return l.rfind("msgbox", 0) == 0; }),
                  0)
            << Describe(run);
    }
}

// A spec that cannot be used is reported with the dialog's title, and the dialog lists *.* where it is.
TEST(FiledlgLists, BadShowSpecShowsTheErrorThenEverythingHere)
{
    const struct {
        const char *pszName;
        std::string showSpec;
        std::string error;
    } cases[] = {
        {"a drive that does not exist", "Q:\\NONE\\*.*", "The system cannot find the drive specified."},
        {"a pattern too long to split", "C:\\WORK\\" + std::string(125, 'A') + "*.QDW",
         "The filename or extension is too long."},
    };
    FiledlgMachine machine;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszName);
        // The error box comes before the dialog itself, so the script waits for the box first and
        // for dialog 1 only after OK.
        HostRun run = machine.Run({"--title", "Drawings", c.showSpec},
                                  "wait msgbox " + Quote(c.error) + "\nclick \"OK\"\nwait dialog 1\n" +
                                      Expects({{103, "*.*"}, {102, "C:\\WORK"}, {105, "..\nART\nSUB"}}) + "key Esc\n");
        EXPECT_EQ(run.status, 1) << Describe(run);
        // Guards the fixed indexes 0 and 2 used below.
        ASSERT_GE(run.transcript.size(), 3u) << Describe(run);
        EXPECT_EQ(run.transcript[0], ErrorBox(c.error, "Drawings")) << Describe(run);
        EXPECT_EQ(run.transcript[2], "show dialog 1 \"Drawings\"") << Describe(run);
    }
}

// A current directory wider than control 102 loses its leading folders to "...".
TEST(FiledlgLists, LongCurrentDirectoryIsShortened)
{
    FiledlgMachine machine;
    // The whole path has 61 characters: 8 for C:\WORK\, then 23, a backslash, 24, and 5 for \LAST.
    // The expected text drops WORK as well as both long names and keeps only the drive and the
    // last folder.
    const std::string first = "FIRSTVERYLONGFOLDERNAME", second = "SECONDVERYLONGFOLDERNAME";
    fs::create_directories(machine.work() / first / second / "LAST");
    HostRun run = machine.Run({"C:\\WORK\\" + first + "\\" + second + "\\LAST\\*.*"},
                              "wait dialog 1\n" + Expects({{102, "C:\\...\\LAST"}}) + "key Esc\n");
    EXPECT_EQ(run.status, 1) << Describe(run);
}

}  // namespace
}  // namespace filedlg_test
