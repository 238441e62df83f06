// The file dialog in a window, worked by the X mouse alone: the drive list's scroll bar brings back
// the drives above the current one, and double-clicks choose a drive and a file.
#include <gtest/gtest.h>

#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace window_test;
constexpr auto kStepTimeout = std::chrono::seconds(20);
// In desktop pixels from the top left, as a headless screenshot of the dialog shows them: the
// drive list's up arrow, its first row, and the file list's first row.
constexpr int32_t kDriveUpX = 65, kDriveUpY = 304, kDriveRowX = 35, kDriveRowY = 305;
constexpr int32_t kFileRowX = 380, kFileRowY = 305;

TEST(WindowFiledlg, DriveListScrollBarReachesTheDrivesAboveTheCurrentOne)
{
    if (!XServer::Available())
        GTEST_SKIP() << "Xvfb, xdotool or xwd is missing";
    quarn_test::TempDir dir;
    fs::create_directories(dir.path() / "x");
    XServer x(dir.path() / "x");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    // Drives C: to I: and Z:, Z: current: the list opens scrolled to Z:, the others above the top.
    std::string drives;
    for (char ch : std::string("CDEFGHIZ")) {
        fs::create_directories(dir.path() / std::string(1, ch));
        drives += std::string(drives.empty() ? "" : ";") + ch + ":=" + (dir.path() / std::string(1, ch)).string();
    }
    quarn_test::WriteFile(dir.path() / "C" / "A.QDW", "a drawing");
    quarn_test::WriteFile(dir.path() / "Z" / "X.TXT", "not this one");
    Child filedlg(FILEDLG_EXE, {"Z:\\*.*"}, dir.path(),
                  {{"OS2_PREFIX", (dir.path() / "prefix").string()}, {"OS2_DRIVES", drives},
                   {"OS2_TRANSCRIPT", (dir.path() / "transcript.txt").string()}, {"OS2_DISPLAY", "window"},
                   {"OS2_SCALE", "1"}, {"DISPLAY", x.display()}, {"WAYLAND_DISPLAY", ""},
                   {"LSAN_OPTIONS", LeakCheckOfOurCodeOnly(dir.path() / "lsan.supp")}},
                  dir.path() / "output.txt");
    const std::string window = x.WaitWindow("filedlg", kStepTimeout);
    ASSERT_FALSE(window.empty()) << "no window named filedlg; it said:\n" << filedlg.Output();
    x.Tool("xdotool", {"windowfocus", "--sync", window});
    for (int i = 0; i < 200 && quarn_test::ReadFile(dir.path() / "transcript.txt").find("show dialog 1") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto clickAt = [&](int32_t xAt, int32_t yAt, int cClicks) {
        x.Tool("xdotool", {"mousemove", "--window", window, std::to_string(xAt), std::to_string(yAt), "click",
                           "--repeat", std::to_string(cClicks), "--delay", "120", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    clickAt(kDriveUpX, kDriveUpY, 7);    // seven rows up: C: on the first row
    clickAt(kDriveRowX, kDriveRowY, 2);  // a double-click on it changes to C:
    clickAt(kFileRowX, kFileRowY, 2);    // and one on its first file opens it
    std::optional<int> status = filedlg.Wait(kStepTimeout);
    ASSERT_TRUE(status) << "filedlg still runs:\n" << filedlg.Output();
    EXPECT_EQ(*status, 0) << filedlg.Output();
    EXPECT_NE(filedlg.Output().find("result=1 file=\"C:\\A.QDW\""), std::string::npos) << filedlg.Output();
}

}  // namespace
