// The "Internal Error" box itself: caption, style, owner, and the parent each build gives it.
#include "pm_fixture.h"

namespace pm_test {
namespace {

class BoxStyle : public PmTest {};

TEST_F(BoxStyle, EveryBoxIsAnOkHandBoxCaptionedInternalError)
{
    const HWND hwndActive = 0x0BAD0001;
    SetActiveWindow(hwndActive);
    SEL sel = GlobalAlloc(0, 1);
    GlobalFree(sel);
    GlobalFree(sel);
    _lread(200, nullptr, 1);
    OpenFile(Name("missing").c_str(), nullptr, OPENFILE_READ);
    OpenFile(Name("missing").c_str(), nullptr, 3);
    ASSERT_EQ(Boxes().size(), 5u);
    for (const RecordedBox &box : Boxes()) {
        EXPECT_EQ(box.caption, "Internal Error") << box.text;
        EXPECT_EQ(box.flStyle, MB_OK | MB_ICONHAND) << box.text;
        EXPECT_EQ(box.idWindow, 0) << box.text;
        EXPECT_EQ(box.hwndOwner, HWND_DESKTOP) << box.text;
        // The installer's boxes sit on whatever window is active; the file dialog's on the desktop.
        EXPECT_EQ(box.hwndParent, kInstallerBuild ? hwndActive : HWND_DESKTOP) << box.text;
    }
    EXPECT_EQ(ActiveWindowAskedLocked(), kInstallerBuild);
}

}  // namespace
}  // namespace pm_test
