// Pictures of the open, the save and the search dialog as a person sees them, drawings with previews in the list.
#include "filedlg_run.h"
#include "screenshots.h"

namespace filedlg_test {
namespace {

using quarn_test::Screens;

// Runs the drawing generator with the target path as its last argument, in the target's folder.
// The assertion leaves only this helper: a failed drawing marks the test as failed, but the caller
// goes on.
void MakeDrawing(const fs::path &path, const char *pszPicture)
{
    quarn_test::RunResult made =
        quarn_test::RunProgram(MKDRAWING_EXE, {"--picture", pszPicture, path.string()}, path.parent_path());
    ASSERT_EQ(made.status, 0) << made.output;
}

TEST(FiledlgGallery, OpenSaveAndTheirBoxes)
{
    // Each row is a fresh run of the host, and each ends without opening a file, so one machine
    // serves them all.
    const struct {
        const char *pszFile;
        std::vector<std::string> args;
        std::string steps;  // up to the moment of the picture
        std::string close;  // what the person then does
    } shots[] = {
        {"filedlg-open.png", {"--help-proc", "C:\\WORK\\*.QDW"}, "select 106 \"HOUSE.QDW\"\n", "key Esc\n"},
        {"filedlg-save.png", {"--save", "--title", "Save Drawing As", "*.QDW,*.BAK"},
         "select 106 \"FLOWER.QDW\"\ntype 103 \"NEWDRAW\"\n", "key Esc\n"},
        {"filedlg-overwrite.png", {"--save", "*.QDW"}, "dblclick 106 \"A.QDW\"\nwait msgbox \"Overwrite?\"\n",
         "click \"Cancel\"\n"},
        {"filedlg-search.png", {"*.QDW"},
         "click \"Search\"\nwait dialog 3\nclick \"Search\"\nselect 301 \"   HOUSE.QDW\"\n",
         "click \"Cancel\"\nwait dialog 1\nkey Esc\n"},
        {"filedlg-error.png", {"*.QDW"}, "type 103 \"MISSING\"\nkey Enter\nwait msgbox \"cannot find\"\n",
         "click \"OK\"\nwait dialog 1\nkey Esc\n"},
    };
    Screens screens;
    FiledlgMachine machine;
    MakeDrawing(machine.work() / "HOUSE.QDW", "house");
    MakeDrawing(machine.work() / "FLOWER.QDW", "flower");
    for (const auto &shot : shots) {
        SCOPED_TRACE(shot.pszFile);
        fs::path picture = screens.Path(shot.pszFile);
        // The screenshot step stands between the two halves of the script because the box must
        // still be up when the picture is taken.
        HostRun run = machine.Run(shot.args, "wait dialog 1\n" + shot.steps + "screenshot " + Quote(picture.string()) + "\n" +
                                                 shot.close);
        // Status 1 is a cancelled dialog.
        EXPECT_EQ(run.status, 1) << Describe(run);
        // The existence check comes first since file_size throws for a missing file.
        EXPECT_TRUE(fs::exists(picture) && fs::file_size(picture) > 0) << Describe(run);
    }
}

}  // namespace
}  // namespace filedlg_test
