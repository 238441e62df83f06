// Every dialog and message of the installer, shown in turn: exact texts, the answer of its button, a screenshot.
#include "install_session.h"
#include "screenshots.h"

#include <functional>

namespace install_test {
namespace {

namespace fs = std::filesystem;
using quarn_test::Automation;
using quarn_test::StepResult;

// A table of dialogs and message boxes drives one test: for each row the modal call runs on the
// test's thread while Play waits for the window, compares its texts, takes a screenshot and closes
// it. The value the call returns is then checked against the row. A second test takes the status
// window, which needs no answer, straight from the test's thread. Rows run in table order, and the
// one that posts WM_QUIT has to stay last.
const char kComplete1[] =
    "               QUARN DRAW Installation is now complete!\n\n  Please note that the clipart files have not been "
    "installed onto\nyour hard disk. This extensive library of sample images would\nrequire approximately 7 "
    "Megabytes of hard disk space. You may\nuse the clipart samples directly from the floppy disks by "
    "IMPORTing\nthem into QUARN DRAW. When you import the images, note which\nformat they are in. The Clipart "
    "manual has every image printed in it to\nspeed up your selection process. The images are in either CGM,";
// Carries on in mid-sentence from kComplete1, because the dialog spreads the text over two
// controls. The spaces before the line breaks and at the very end belong to the expected text.
const char kComplete2[] =
    "QDW, EPS or PCX format. Each of these extensions indicates the choice \n you must make in the IMPORT dialog "
    "box while in QUARN DRAW. \n For example, if the image you want has the extension .QDW, then \n choose the "
    "Quarn Draw option in the IMPORT dialog box. \n\n   You may also choose to create clipart directories on your "
    "hard\n disk and copy the clipart files into these directories. We \n recommend that you put the images into "
    "separate subdirectories \n on your hard disk.\n ";

// Rows are filled in by position, so the order of the fields matters.
struct Shown {
    const char *file;                                    // screenshot name
    std::function<USHORT()> show;                        // runs the dialog or box on the test's thread
    std::function<StepResult(Automation &)> wait;        // until it is up
    std::vector<std::pair<USHORT, std::string>> texts;   // what its controls must hold
    std::function<StepResult(Automation &)> close;       // what the person does to close it
    USHORT usAnswer;                                     // what the call then returns
};

// The type number travels in the pointer argument, which a dialog procedure receives with
// WM_INITDLG; it is a plain value, not an address. Module 0 means the templates come from the
// program's own resources.
USHORT Dialog(PFNWP pfn, USHORT id, uintptr_t type)
{
    return WinDlgBox(HWND_DESKTOP, vhwndFrame, pfn, 0, id, (PVOID)type);
}

std::function<StepResult(Automation &)> WaitDialog(USHORT id)
{
    return [id](Automation &a) { return a.WaitDialog(id); };
}

// Only the pointer is captured, so the text must outlive the table; string literals do.
std::function<StepResult(Automation &)> WaitMsgBox(const char *text)
{
    return [text](Automation &a) { return a.WaitMsgBox(text); };
}

std::function<StepResult(Automation &)> Click(const char *label)
{
    return [label](Automation &a) { return a.Click(std::string(label)); };
}

// The same text serves twice, to recognise the box and to check its text control. The button must
// be one that the style provides and must match the answer: message 8 has MB_YESNO, so "No" goes
// with MBID_NO.
Shown Message(const char *file, USHORT id, USHORT style, const char *text, const char *button, USHORT answer)
{
    return {file, [=] { return StringMessageBox(id, style); }, WaitMsgBox(text), {{MSGBOX_TEXT_ID, text}},
            Click(button), answer};
}

const std::vector<Shown> &Shows()
{
    // Built on the first call and kept, so references to rows stay valid. In the intro dialogs the
    // answer equals the id of the button clicked: "Continue" is control 3 and returns 3, "Quit" is
    // control 2 and returns 2.
    static const std::vector<Shown> shown = {
        {"intro1.png", [] { return Dialog(INTRODLGPROC, IDD_INTRO, DLGTYPE_INTRO1); }, WaitDialog(IDD_INTRO),
         {{2, "Quit"}, {3, "Continue"}}, Click("Continue"), 3},
        {"intro2.png", [] { return Dialog(INTRODLGPROC, IDD_INTRO, DLGTYPE_INTRO2); }, WaitDialog(IDD_INTRO),
         {{2, "Quit"}}, Click("Quit"), 2},
        {"nospace.png", [] { return NoSpaceMessage(); }, WaitDialog(IDD_INTRO), {{2, "Ok"}}, Click("Ok"), 2},
        {"complete.png", [] { return Dialog(BIGSCREENDLGPROC, IDD_BIGSCREEN, DLGTYPE_COMPLETE); },
         WaitDialog(IDD_BIGSCREEN), {{IDC_BIGOK, "OK"}, {IDC_BIGTEXT1, kComplete1}, {IDC_BIGTEXT2, kComplete2}},
         Click("OK"), 1},
        Message("msg1.png", 1, MB_CANCEL | MB_ICONHAND, "Unable to create the QuarnDraw! directory due to an error.",
                "Cancel", MBID_CANCEL),
        Message("msg2.png", 2, MB_CANCEL | MB_ICONHAND,
                "Unable to copy files to the QuarnDraw! directory due to  an error.", "Cancel", MBID_CANCEL),
        Message("msg3.png", 3, MB_CANCEL | MB_ICONHAND, "Error creating  a new Program Group.  ", "Cancel",
                MBID_CANCEL),
        Message("msg4.png", 4, MB_CANCEL | MB_ICONHAND,
                "Failed.  Unable to add QuarnDraw! Program entry into  install Group.", "Cancel", MBID_CANCEL),
        Message("msg5.png", 5, MB_RETRYCANCEL | MB_ICONHAND,
                "Drive not ready. Please insert diskette in drive and press RETRY.", "Retry", MBID_RETRY),
        Message("msg6.png", 6, MB_CANCEL | MB_ICONHAND,
                "Failed.  Unable to add QuarnDraw! Program entry due to a Duplicate Title.", "Cancel", MBID_CANCEL),
        Message("msg7.png", 7, MB_OK | MB_ICONASTERISK,
                "The installation program has successfully installed the programs under the Quarn Group.", "OK",
                MBID_OK),
        Message("msg8.png", 8, MB_YESNO | MB_ICONQUESTION, "Do you wish to terminate the program installation?",
                "No", MBID_NO),
        Message("msg9.png", 9, MB_RETRYCANCEL | MB_ICONHAND,
                "Unable to create the directory due to a PATH NOT FOUND error.", "Cancel", MBID_CANCEL),
        // Last: its Yes posts WM_QUIT, which would end the modal loops of any dialog after it.
        {"crtdir.png", [] { return Dialog(CRTDIRDLGPROC, IDD_CRTDIR, 0); }, WaitDialog(IDD_CRTDIR),
         {{IDC_PATH, "C:\\QUARN"}, {IDC_CREATE, "~Create"}, {IDC_CANCEL, "Cancel"}},
         [](Automation &a) {
             // Cancel first brings up a question, so closing takes two clicks. Each step runs only
             // if the one before it worked, and the first failure is what gets reported.
             StepResult result = a.Click(std::string("Cancel"));
             if (result)
                 result = a.WaitMsgBox("terminate");
             return result ? a.Click(std::string("Yes")) : result;
         },
         0},
    };
    return shown;
}

using quarn_test::Screens;

// Plays the person in front of one dialog or box; closes it whatever went wrong, so that the
// test's thread comes back.
StepResult Play(Automation &a, const Shown &shown, const std::string &screenshot)
{
    // Set before the first wait so that it covers that wait too.
    a.SetTimeout(10);
    StepResult result = shown.wait(a);
    // After a mismatch the remaining texts are skipped, which keeps the first failure as the
    // result.
    for (const auto &[id, text] : shown.texts)
        if (result)
            result = a.Expect(id, text);
    if (result)
        result = a.Screenshot(screenshot);
    // Runs even after a failure, since the modal call on the test's thread returns only once its
    // window is closed. A failure to close is reported only when nothing failed earlier.
    StepResult closed = shown.close(a);
    if (!closed && result)
        result = closed;
    // A last attempt to end the modal loop, whichever failure is being reported; its own outcome
    // is not looked at.
    if (!closed)
        a.Key("Esc");
    return result;
}

class Gallery : public InstallSession {};

TEST_F(Gallery, EveryDialogAndMessageShowsItsTextsAndAnswersWithItsButton)
{
    Screens screens;
    for (const Shown &shown : Shows()) {
        SCOPED_TRACE(shown.file);
        // Play gets the window from the other side while shown.show blocks in its modal loop; the
        // answer is what that call returned.
        USHORT usAnswer = RunWith([&](Automation &a) { return Play(a, shown, screens.Path(shown.file)); }, shown.show);
        EXPECT_EQ(usAnswer, shown.usAnswer);
        // The file must exist and hold data; what the picture shows is not compared.
        EXPECT_TRUE(fs::file_size(screens.Path(shown.file)) > 0);
    }
}

TEST_F(Gallery, StatusWindowWhileInstalling)
{
    Screens screens;
    SizeClient(160, 240, 320, 120);
    // Both names are filled in before the window is shown, so they are in place when Pump lets it
    // paint. There is no modal loop here, so the messages have to be pumped by hand before the
    // screenshot.
    strcpy(vszFrom, "A:\\QUARNDRW.ZIP");
    strcpy(vszTo, "C:\\QUARN\\QUARNDRW.ZIP");
    WinShowWindow(vhwndFrame, TRUE);
    Pump();
    Automation a;
    StepResult result = a.Screenshot(screens.Path("status.png"));
    EXPECT_TRUE(result.ok) << result.failure;
}

}  // namespace
}  // namespace install_test
