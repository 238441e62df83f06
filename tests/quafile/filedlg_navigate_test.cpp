// Moving about in the open dialog: the drive and directory lists, typed folders and patterns, the keyboard.
#include "filedlg_run.h"

namespace filedlg_test {
namespace {

using Texts = std::vector<std::pair<int, std::string>>;

// A starting show spec, the steps taken from there, and the control texts expected afterwards.
// Controls that a row leaves out are not checked.
struct NavigateCase {
    const char *pszName;
    std::string showSpec;
    std::string steps;  // after the dialog is up
    Texts texts;        // what the controls show then
};

TEST(FiledlgNavigate, ListsFollowTheDriveAndDirectoryChosen)
{
    const NavigateCase cases[] = {
        {"double-click a folder", "*.QDW", "dblclick 105 \"SUB\"\n",
         {{102, "C:\\WORK\\SUB"}, {105, ".."}, {106, "S1.QDW"}, {103, "*.QDW"}}},
        {"double-click ..", "*.QDW", "dblclick 105 \"..\"\n", {{102, "C:\\"}, {105, "OS2\nWORK"}, {106, ""}}},
        {"double-click a drive", "*.QDW", "dblclick 104 \"D:\"\n", {{102, "D:\\"}, {104, "C:\nD:"}, {106, "D1.QDW"}}},
        {"Enter on a folder chosen with the keyboard", "*.QDW", "key Alt+D\nkey Down\nkey Enter\n",
         {{102, "C:\\WORK\\ART"}, {106, "ART1.QDW"}}},
        {"Enter on a drive chosen with the keyboard", "*.QDW", "key Alt+R\nkey Down\nkey Enter\n",
         {{102, "D:\\"}, {106, "D1.QDW"}}},
        {"a name without a dot takes the extension of *.*", "*.*", "type 103 \"SUB\"\nclick \"Open\"\n",
         {{102, "C:\\WORK"}, {103, "SUB.*"}, {106, "SUB.QDW\nSUB.TXT"}}},
        {"a folder with a pattern", "*.QDW", "type 103 \"SUB\\\\*.TXT\"\nkey Enter\n",
         {{102, "C:\\WORK\\SUB"}, {103, "*.TXT"}, {106, "S2.TXT"}}},
        {"a typed ..", "*.QDW", "type 103 \"..\"\nkey Enter\n", {{102, "C:\\"}, {103, "*.QDW"}, {105, "OS2\nWORK"}}},
        {"a folder path with a dot", "C:\\WORK\\SUB\\*.QDW", "type 103 \"..\\\\ART\"\nkey Enter\n",
         {{102, "C:\\WORK\\ART"}, {103, "*.QDW"}, {106, "ART1.QDW"}}},
        {"a pattern becomes the show spec", "*.QDW", "type 103 \"*.BAK\"\nkey Enter\n",
         {{102, "C:\\WORK"}, {103, "*.BAK"}, {106, "OLD.BAK"}}},
        {"Alt+F selects the first file, Down the next", "*.QDW", "key Alt+F\nkey Down\n",
         {{103, "B.QDW"}, {102, "C:\\WORK"}}},
    };
    FiledlgMachine machine;
    for (const NavigateCase &c : cases) {
        SCOPED_TRACE(c.pszName);
        HostRun run = machine.Run({c.showSpec}, "wait dialog 1\n" + c.steps + Expects(c.texts) + "key Esc\n");
        EXPECT_EQ(run.status, 1) << Describe(run);
        EXPECT_EQ(run.ResultLine().rfind("result=0 ", 0), 0u) << Describe(run);  // the file holds the last try
        EXPECT_TRUE(run.Saw("close dialog 1 0")) << Describe(run);
    }
}

// Steps that fail leave the lists as they were, after the error box.
TEST(FiledlgNavigate, FailedStepsShowTheErrorAndKeepTheLists)
{
    const struct {
        const char *pszName;
        std::string typed;
        std::string error;
    } cases[] = {
        {"a drive that does not exist", "Q:\\\\X.QDW", "The system cannot find the drive specified."},
        {"a folder that does not exist", "NONE\\\\*.QDW", "The system cannot find the path specified."},
        {"a name too long for the scratch buffer", std::string(260, 'N'), "The filename or extension is too long."},
        // The scratch buffer holds the system's path length and three more: 262 characters and the
        // terminator. A name of 258 fills it exactly with ".QDW" (the path is then too long to
        // open); one of 259 is refused before the extension is put on.
        {"a name that fills the scratch buffer with its extension", std::string(258, 'N'),
         "The filename or extension is too long."},
        {"a name one longer than that", std::string(259, 'N'), "The filename or extension is too long."},
        {"a pattern too long to split", "*" + std::string(125, 'P') + ".QDW", "The filename or extension is too long."},
    };
    FiledlgMachine machine;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszName);
        HostRun run = machine.Run({"*.QDW"}, "wait dialog 1\ntype 103 \"" + c.typed + "\"\nkey Enter\nwait msgbox " +
                                                 Quote(c.error) + "\nclick \"OK\"\nwait dialog 1\n" +
                                                 Expects({{102, "C:\\WORK"}, {106, "A.QDW\nB.QDW\nSUB.QDW"}}) +
                                                 "key Esc\n");
        EXPECT_EQ(run.status, 1) << Describe(run);
        EXPECT_TRUE(run.Saw(ErrorBox(c.error))) << Describe(run);
        EXPECT_TRUE(run.Saw("close dialog 1 0")) << Describe(run);
    }
}

}  // namespace
}  // namespace filedlg_test
