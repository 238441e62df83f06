// The preview and the message boxes around it: a box that does not cover the picture leaves it
// there, and one selection of a damaged drawing gives one box and then the empty mark.
#include "filedlg_run.h"
#include "opendlg_person.h"
#include "preview_session.h"

#include <functional>

namespace preview_test {
namespace {

using quarn_test::StepResult;

bool Overlap(const RECTL &a, const RECTL &b)
{
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

RECTL OnDesktop(HWND hwnd)
{
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    WinMapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&rcl), 2);
    return rcl;
}

class PreviewAndBoxes : public PreviewSession {
protected:
    void SetUp() override
    {
        PreviewSession::SetUp();
        WinDestroyWindow(hwndDlg_);  // the library's own dialog is the one shown here
        hwndDlg_ = NULLHANDLE;
        DrawPicture("FLAG.QDW", kFlag);
        Draw("BACK.QDW", {"--header-offset", "-8"});  // its image header lies before the file
    }
    static StepResult Open(const std::function<StepResult(Automation &, HWND)> &person)
    {
        CHAR szSpec[] = "C:\\*.QDW";
        CHAR szFile[CCHMAXPATH] = "";
        HFILE hf = 0;
        USHORT usAction = 0;
        // A box left up by a failed step is answered, so that the dialog's Esc can end it.
        auto played = [&](Automation &a, HWND hwndDlg) {
            StepResult r = person(a, hwndDlg);
            if (!r && WinQueryWindowUShort(WinQueryActiveWindow(HWND_DESKTOP, FALSE), QWS_ID) == MSGBOX_FRAME_ID)
                a.Click(std::string("OK"));
            return r;
        };
        return opendlg_test::PlayInOpenDialog(played, [&] {
            FileOpenDlg(HWND_DESKTOP, nullptr, nullptr, szSpec, 0, nullptr, szFile, &hf, 0, &usAction, 0,
                        OPEN_ACTION_OPEN_IF_EXISTS, OPEN_SHARE_DENYWRITE, 0);
        });
    }
};

TEST_F(PreviewAndBoxes, BoxThatDoesNotCoverThePictureLeavesIt)
{
    const StepResult played = Open([&](Automation &a, HWND hwndDlg) {
        const HWND hwndImage = WinWindowFromID(hwndDlg, IDC_IMAGE);
        // The person has moved the dialog up, so that the box in the middle of the screen stays
        // clear of the picture.
        SWP swp;
        WinQueryWindowPos(hwndDlg, &swp);
        WinSetWindowPos(hwndDlg, NULLHANDLE, swp.x, (SHORT)(swp.y + 80), 0, 0, SWP_MOVE);
        StepResult r = a.Key("Alt+F");
        if (r)
            r = a.Select(IDC_FILELIST, "FLAG.QDW");
        if (r)
            r = Check(ShowsPicture(ReadFrame(hwndImage), kFlag), "FLAG.QDW before the box");
        if (r)
            r = a.Type(IDC_FILENAME, "MISSING.QDW");
        if (r)
            r = a.Key("Enter");
        if (r)
            r = a.WaitMsgBox("cannot find");
        if (r && Overlap(OnDesktop(WinQueryActiveWindow(HWND_DESKTOP, FALSE)), OnDesktop(hwndImage)))
            r = Check(testing::AssertionFailure(), "the box covers the picture");
        if (r)
            r = a.Click(std::string("OK"));
        if (r)
            r = a.WaitDialog(IDD_OPENDLG);
        if (r)
            r = Check(ShowsPicture(ReadFrame(hwndImage), kFlag), "FLAG.QDW after the box");
        return r;
    });
    EXPECT_TRUE(played.ok) << played.failure;
}

TEST_F(PreviewAndBoxes, OneKeyOntoADamagedDrawingGivesOneBoxThenTheEmptyMark)
{
    const StepResult played = Open([&](Automation &a, HWND hwndDlg) {
        const HWND hwndImage = WinWindowFromID(hwndDlg, IDC_IMAGE);
        StepResult r = a.Key("Alt+F");
        if (r)
            r = a.Select(IDC_FILELIST, "FLAG.QDW");
        if (r)
            r = a.Key("Up");  // BACK.QDW, above
        if (r)
            r = a.WaitMsgBox("CFileSeek");
        if (r)
            r = a.Click(std::string("OK"));
        if (r)
            r = a.WaitDialog(IDD_OPENDLG);  // no second copy of the box
        if (r)
            r = a.Expect(IDC_FILENAME, "BACK.QDW");
        if (r)
            r = Check(IsEmptyMark(ReadFrame(hwndImage)), "BACK.QDW after its box");
        return r;
    });
    EXPECT_TRUE(played.ok) << played.failure;
}

}  // namespace
}  // namespace preview_test

namespace filedlg_test {
namespace {

// The real host: one key onto a damaged drawing, one box in the transcript.
TEST(FiledlgPreviewBox, OneKeyOntoADamagedDrawingGivesOneBox)
{
    FiledlgMachine machine;
    quarn_test::RunResult made =
        quarn_test::RunProgram(MKDRAWING_EXE, {"--header-offset", "-8", "BACK.QDW"}, machine.work());
    ASSERT_EQ(made.status, 0) << made.output;
    HostRun run = machine.Run({"*.QDW"}, "wait dialog 1\nkey Alt+F\nselect 106 \"B.QDW\"\nkey Down\n"
                                         "wait msgbox \"CFileSeek\"\nclick \"OK\"\nwait dialog 1\n"
                                         "expect 103 \"BACK.QDW\"\nkey Esc\n");
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_EQ(std::count(run.transcript.begin(), run.transcript.end(),
                         "msgbox \"Internal Error\" \"Error: CFileSeek Failed.\" OK HAND"),
              1)
        << Describe(run);
}

}  // namespace
}  // namespace filedlg_test
