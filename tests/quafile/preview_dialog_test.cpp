// The preview in the Open File dialog itself: selecting files in the list draws their pictures or the empty mark.
#include "opendlg_person.h"
#include "preview_session.h"
#include "screenshots.h"

#include <functional>

namespace preview_test {
namespace {

using quarn_test::StepResult;

class PreviewInDialog : public PreviewSession {
protected:
    // Runs the Open File dialog on C:\ while person() plays on another thread; then Esc.
    static StepResult Open(const std::function<StepResult(Automation &, HWND)> &person)
    {
        CHAR szSpec[] = "C:\\*.*";
        CHAR szFile[CCHMAXPATH] = "";
        HFILE hf = 0;
        USHORT usAction = 0;
        return opendlg_test::PlayInOpenDialog(person, [&] {
            FileOpenDlg(HWND_DESKTOP, nullptr, nullptr, szSpec, 0, nullptr, szFile, &hf, 0, &usAction, 0,
                        OPEN_ACTION_OPEN_IF_EXISTS, OPEN_SHARE_DENYWRITE, 0);
        });
    }
};

TEST_F(PreviewInDialog, SelectingFilesShowsTheirPicturesOrTheEmptyMark)
{
    WinDestroyWindow(hwndDlg_); // the library's own dialog is the one shown here
    hwndDlg_ = NULLHANDLE;
    DrawPicture("FLAG.QDW", kFlag);
    Draw("HOUSE.QDW", {"--picture", "house"});
    quarn_test::WriteFile(c() / "NOTES.TXT", "Notes: not a drawing.\r\n");
    quarn_test::Screens shots;
    const StepResult played = Open([&](Automation &a, HWND hwndDlg) {
        const HWND hwndImage = WinWindowFromID(hwndDlg, IDC_IMAGE);
        StepResult r = a.Select(IDC_FILELIST, "FLAG.QDW");
        if (r)
            r = a.Screenshot(shots.Path("preview_flag.png"));
        if (r)
            r = Check(ShowsPicture(ReadFrame(hwndImage), kFlag), "FLAG.QDW");
        if (r)
            r = a.Select(IDC_FILELIST, "NOTES.TXT");
        if (r)
            r = a.Screenshot(shots.Path("preview_none.png"));
        if (r)
            r = Check(IsEmptyMark(ReadFrame(hwndImage)), "NOTES.TXT");
        if (r)
            r = a.Select(IDC_FILELIST, "HOUSE.QDW");
        if (r)
            r = a.Screenshot(shots.Path("preview.png"));
        return r;
    });
    EXPECT_TRUE(played.ok) << played.failure;
}

}  // namespace
}  // namespace preview_test
