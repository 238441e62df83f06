// The support library's "Internal Error" box in a real installation: its parent is the small status
// window, and a person (or a script) must still see it and answer it.
#include "screenshots.h"
#include "worker_run.h"

#include <algorithm>

namespace install_test {
namespace {

using quarn_test::Screens;
using quarn_test::WriteFile;

// Diskette 1 brings no QUARNDRW.INI: rewriting it for another target fails to open it.
TEST(InternalErrorBox, MissingIniFileShowsTheBoxOverTheStatusWindowAndTheInstallationGoesOn)
{
    WorkerRun run;
    WriteFile(run.disk(1) / "PROGRAMS.ZIP",
              build::Zip({{"QUARNDRW.EXE", "draw"}, {"GLYPHUS.EXE", "glyphs"}, {"WIN.INI", kWinIni}}));
    fs::create_directories(run.target("APPS"));
    Screens screens;
    const fs::path picture = screens.Path("internal-error.png");
    RunResult result = run.Run(CreateAndFeedDisks("C:\\\\APPS\\\\QD") + "wait msgbox \"OpenFile: DosOpen Failed\"\n" +
                               "screenshot \"" + picture.string() + "\"\nclick \"OK\"\n" +
                               "wait msgbox \"successfully\"\nclick \"OK\"\n" + kFinish);
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<std::string> lines = run.Transcript();
    auto box = std::find(lines.begin(), lines.end(),
                         Box("Internal Error", "OpenFile: DosOpen Failed", "OK", "HAND"));
    ASSERT_NE(box, lines.end()) << result.output;
    EXPECT_EQ(*(box + 1), "press OK");
    EXPECT_TRUE(fs::file_size(picture) > 0);
    // WIN.INI was still rewritten after the box.
    EXPECT_EQ(quarn_test::ReadFile(run.target("APPS") / "QD" / "WIN.INI"),
              "[windows]\r\nload=C:\\QUARN\\X.EXE\r\n[QuarnDraw]\r\nPath=C:\\APPS\\QD\r\n");
}

}  // namespace
}  // namespace install_test
