// FileOpenDlg called in-process, a person at the keyboard on a second thread: the Help button, Alt keys, the
// current directory it leaves, and the string helpers.
#include "opendlg_person.h"
#include "preview_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

namespace fs = std::filesystem;
using quarn_test::Automation;
using quarn_test::StepResult;

// A machine whose drive C: holds C:\WORK\SUB with a drawing, the current directory C:\WORK, and PM.
class OpenDlgSession : public quarn_test::PmSession {
protected:
    void SetUp() override
    {
        PmSession::SetUp();
        quarn_test::WriteFile(work() / "SUB" / "S1.QDW", "s1");
        quarn_test::WriteFile(work() / "A.QDW", "a");
        ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
        ASSERT_EQ(DosChDir("\\WORK", 0), NO_ERROR);
    }

    // Shows the dialog on this thread while person() plays on another; the person's failures count.
    USHORT Show(PCSZ pszShowSpec, PFNHELPPROC pfnHelp, const std::function<StepResult(Automation &, HWND)> &person)
    {
        CHAR szSpec[CCHMAXPATH];
        std::strncpy(szSpec, pszShowSpec, sizeof szSpec - 1);
        szSpec[sizeof szSpec - 1] = '\0';
        HFILE hf = 0;
        USHORT usAction = 0;
        USHORT usResult = 0;
        StepResult played = opendlg_test::PlayInOpenDialog(person, [&] {
            usResult = FileOpenDlg(HWND_DESKTOP, nullptr, nullptr, szSpec, 0, pfnHelp, szFile_, &hf, 0, &usAction, 0,
                                   OPEN_ACTION_OPEN_IF_EXISTS, fsOpenMode_, 0);
        });
        EXPECT_TRUE(played.ok) << played.failure;
        if (usResult == 1)
            DosClose(hf);
        return usResult;
    }

    fs::path work() const { return c() / "WORK"; }

    CHAR szFile_[CCHMAXPATH] = "";
    USHORT fsOpenMode_ = OPEN_SHARE_DENYWRITE;
};

StepResult Check(bool fOk, const std::string &what)
{
    StepResult r;
    r.ok = fOk;
    r.failure = fOk ? "" : what;
    return r;
}

VOID EXPENTRY NoHelp(HWND) {}

TEST_F(OpenDlgSession, HelpButtonOnlyWithAHelpProcedure)
{
    for (PFNHELPPROC pfn : {(PFNHELPPROC) nullptr, NoHelp}) {
        bool fHelp = pfn != nullptr;
        EXPECT_EQ(Show("*.*", pfn,
                       [&](Automation &, HWND hwndDlg) {
                           return Check((WinWindowFromID(hwndDlg, IDC_HELPBTN) != NULLHANDLE) == fHelp,
                                        fHelp ? "no Help button" : "a Help button");
                       }),
                  0);
    }
}

// Takes the '~' out of the texts of the dialog's windows, so that no mnemonic can move the focus
// and only the dialog's own Alt keys are left.
void DropMnemonics(HWND hwndDlg)
{
    for (HWND hwnd = WinQueryWindow(hwndDlg, QW_TOP, FALSE); hwnd != NULLHANDLE; hwnd = WinQueryWindow(hwnd, QW_NEXT, FALSE)) {
        CHAR sz[100];
        WinQueryWindowText(hwnd, sizeof sz, sz);
        std::string text = sz;
        text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
        WinSetWindowText(hwnd, text.c_str());
    }
}

// Alt with R, D, F or N (either case) moves the focus; another letter with Alt, or the key going
// up, is the dialog's own. The mnemonics are gone, and the keys reach the dialog procedure as the
// WM_CHAR a keyboard makes, so that only its Alt keys can move the focus.
TEST_F(OpenDlgSession, AltKeysMoveTheFocus)
{
    const struct {
        USHORT fs;
        CHAR ch;
        USHORT idFocus;  // 0: stays where it was
    } cases[] = {
        {KC_ALT | KC_CHAR, 'R', IDC_DRIVELIST}, {KC_ALT | KC_CHAR, 'D', IDC_DIRLIST},
        {KC_ALT | KC_CHAR, 'F', IDC_FILELIST},  {KC_ALT | KC_CHAR, 'N', IDC_FILENAME},
        {KC_ALT | KC_CHAR, 'r', IDC_DRIVELIST}, {KC_ALT | KC_CHAR, 'f', IDC_FILELIST},
        {KC_ALT | KC_CHAR, 'n', IDC_FILENAME},  {KC_ALT | KC_CHAR | KC_KEYUP, 'R', 0},
        {KC_ALT | KC_CHAR | KC_KEYUP, 'f', 0},  {KC_CHAR, 'R', 0},
        {KC_ALT | KC_CHAR, 'X', 0},
    };
    EXPECT_EQ(Show("*.*", nullptr,
                   [&](Automation &, HWND hwndDlg) {
                       DropMnemonics(hwndDlg);
                       StepResult r;
                       for (const auto &c : cases) {
                           // From the directory list each time (the file list for the directory list).
                           USHORT idFrom = c.idFocus == IDC_DIRLIST ? IDC_FILELIST : IDC_DIRLIST;
                           WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndDlg, idFrom));
                           WinSendMsg(hwndDlg, WM_CHAR, MPFROM2SHORT(c.fs, 1), MPFROM2SHORT(c.ch, 0));
                           USHORT idWant = c.idFocus ? c.idFocus : idFrom;
                           if (r)
                               r = Check(WinQueryFocus(HWND_DESKTOP, FALSE) == WinWindowFromID(hwndDlg, idWant),
                                         std::string("focus after ") + (c.fs & KC_ALT ? "Alt+" : "") + c.ch +
                                             (c.fs & KC_KEYUP ? " going up" : ""));
                       }
                       return r;
                   }),
              0);
}

// The same keys pressed as a person would, the mnemonics left in place.
TEST_F(OpenDlgSession, AltKeysPressedMoveTheFocus)
{
    const struct {
        const char *pszKey;
        USHORT idFocus;
    } cases[] = {
        {"Alt+R", IDC_DRIVELIST}, {"Alt+D", IDC_DIRLIST}, {"Alt+F", IDC_FILELIST}, {"Alt+N", IDC_FILENAME},
    };
    EXPECT_EQ(Show("*.*", nullptr,
                   [&](Automation &a, HWND hwndDlg) {
                       StepResult r;
                       for (const auto &c : cases) {
                           if (r)
                               r = a.Key("Alt+D");  // from somewhere else each time
                           if (r)
                               r = a.Key(c.pszKey);
                           if (r)
                               r = Check(WinQueryFocus(HWND_DESKTOP, FALSE) == WinWindowFromID(hwndDlg, c.idFocus),
                                         std::string("focus after ") + c.pszKey);
                       }
                       return r;
                   }),
              0);
}

// When a list gets the focus, its remembered item is brought into the rows it shows (six for the
// directory list, nine for the file list) and selected: above them it becomes the top row, below
// them the last row shown.
TEST_F(OpenDlgSession, RememberedItemIsBroughtIntoTheRowsShown)
{
    for (int i = 0; i < 25; i++) {
        char sz[16];
        std::snprintf(sz, sizeof sz, "D%02d", i);
        fs::create_directories(work() / sz);
        std::snprintf(sz, sizeof sz, "F%02d.TXT", i);
        quarn_test::WriteFile(work() / sz, "text");
    }
    const struct {
        USHORT id;
        SHORT sRemembered, sTop, sSelected;
    } cases[] = {
        {IDC_DIRLIST, 10, 10, 10}, {IDC_DIRLIST, 9, 10, 10},  {IDC_DIRLIST, 2, 10, 10},
        {IDC_DIRLIST, 15, 10, 15}, {IDC_DIRLIST, 16, 10, 15}, {IDC_DIRLIST, 22, 10, 15},
        {IDC_FILELIST, 5, 5, 5},   {IDC_FILELIST, 4, 5, 5},   {IDC_FILELIST, 13, 5, 13},
        {IDC_FILELIST, 14, 5, 13}, {IDC_FILELIST, 20, 5, 13},
    };
    EXPECT_EQ(Show("*.TXT", nullptr,
                   [&](Automation &, HWND hwndDlg) {
                       StepResult r;
                       for (const auto &c : cases) {
                           HWND hwndList = WinWindowFromID(hwndDlg, c.id);
                           WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndDlg, IDC_FILENAME));
                           WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(c.sRemembered), MPFROMSHORT(TRUE));
                           WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(c.sRemembered), MPFROMSHORT(FALSE));
                           WinSendMsg(hwndList, LM_SETTOPINDEX, MPFROMSHORT(c.sTop), 0);
                           WinSetFocus(HWND_DESKTOP, hwndList);
                           SHORT sTop = SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYTOPINDEX, 0, 0));
                           SHORT sSelected =
                               SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
                           if (r)
                               r = Check(sTop == c.sTop && sSelected == c.sSelected,
                                         "list " + std::to_string(c.id) + ", item " + std::to_string(c.sRemembered) +
                                             " remembered, top " + std::to_string(sTop) + ": selected " +
                                             std::to_string(sSelected) + ", not " + std::to_string(c.sSelected));
                       }
                       return r;
                   }),
              0);
}

// Cancelling the search dialog comes back to the open dialog with the focus in the file name field.
TEST_F(OpenDlgSession, CancelledSearchGivesTheFocusToTheFileName)
{
    EXPECT_EQ(Show("*.*", nullptr,
                   [](Automation &a, HWND hwndDlg) {
                       StepResult r = a.Key("Alt+F");
                       if (r)
                           r = a.Click("Search");
                       if (r)
                           r = a.WaitDialog(IDD_FINDDLG);
                       if (r)
                           r = a.Key("Esc");
                       if (r)
                           r = a.WaitDialog(IDD_OPENDLG);
                       return r ? Check(WinQueryFocus(HWND_DESKTOP, FALSE) == WinWindowFromID(hwndDlg, IDC_FILENAME),
                                        "focus in the file name field")
                                : r;
                   }),
              0);
}

// The Open command counts only while the Open button has the focus (a click gives it the focus).
TEST_F(OpenDlgSession, OpenCommandWithTheFocusElsewhereDoesNothing)
{
    EXPECT_EQ(Show("*.QDW", nullptr,
                   [](Automation &a, HWND hwndDlg) {
                       StepResult r = a.Type(IDC_FILENAME, "A.QDW");
                       WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(IDC_OPEN), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
                       return r ? a.Expect(IDC_FILENAME, "A.QDW") : r;
                   }),
              0);
}

// The reselection when the file list gets the focus draws no preview, moving with the keys does;
// once Enter was pressed in the list (here opening fails), selections draw none until the next dialog.
TEST_F(OpenDlgSession, PreviewIsSkippedOnFocusAndAfterEnter)
{
    quarn_test::RunResult made = quarn_test::RunProgram(MKDRAWING_EXE, {"--picture", "house", (work() / "HOUSE.QDW").string()},
                                                        work());
    ASSERT_EQ(made.status, 0) << made.output;
    fsOpenMode_ = 0x0003;  // no such access: every open fails
    EXPECT_EQ(Show("*.QDW", nullptr,
                   [](Automation &a, HWND hwndDlg) {
                       HWND hwndImage = WinWindowFromID(hwndDlg, IDC_IMAGE);
                       preview_test::Frame before = preview_test::ReadFrame(hwndImage);
                       StepResult r = a.Key("Alt+F");
                       if (r)
                           r = a.Expect(IDC_FILENAME, "A.QDW");
                       if (r)
                           r = Check(preview_test::ReadFrame(hwndImage).pels == before.pels, "a preview on focus");
                       if (r)
                           r = a.Key("Down");
                       preview_test::Frame house = preview_test::ReadFrame(hwndImage);
                       if (r)
                           r = Check(house.pels != before.pels, "no preview of HOUSE");
                       if (r)
                           r = a.Key("Up");
                       preview_test::Frame mark = preview_test::ReadFrame(hwndImage);
                       if (r)
                           r = Check(preview_test::IsEmptyMark(mark), "no empty mark for A.QDW");
                       if (r)
                           r = a.Key("Enter");
                       if (r)
                           r = a.WaitMsgBox("");
                       if (r)
                           r = a.Click("OK");
                       if (r)
                           r = a.WaitDialog(IDD_OPENDLG);
                       if (r)
                           r = a.Key("Down");
                       if (r)
                           r = a.Expect(IDC_FILENAME, "HOUSE.QDW");
                       // The box made the dialog repaint its frame; the picture must not come back.
                       if (!r || preview_test::ReadFrame(hwndImage).pels != house.pels)
                           return r;
                       // Kept for a person to look at, in a folder no other run shares.
                       std::string folder = (fs::temp_directory_path() / "opendlg-failed-XXXXXX").string();
                       if (mkdtemp(folder.data()) == nullptr)
                           return Check(false, "a preview after Enter");
                       std::string shot = folder + "/preview-after-enter.png";
                       a.Screenshot(shot);
                       return Check(false, "a preview after Enter, see " + shot);
                   }),
              0);
}

// The dialog moves the process into the folder shown, and leaves it there when cancelled.
TEST_F(OpenDlgSession, CurrentDirectoryStaysWhereTheDialogWent)
{
    EXPECT_EQ(Show("c:\\work\\sub\\*.qdw", nullptr,
                   [](Automation &a, HWND) { return a.Expect(IDC_FILELIST, "S1.QDW"); }),
              0);
    USHORT usDisk = 0;
    ULONG ulMap = 0;
    BYTE abDir[CCHMAXPATH];
    USHORT cb = sizeof abDir;
    ASSERT_EQ(DosQCurDisk(&usDisk, &ulMap), NO_ERROR);
    ASSERT_EQ(DosQCurDir(usDisk, abDir, &cb), NO_ERROR);
    EXPECT_EQ(usDisk, 3);
    EXPECT_STREQ(reinterpret_cast<char *>(abDir), "WORK\\SUB");
}

TEST(OpenDlgStrings, LstrcatAppendsAndLstrfindFindsNulToo)
{
    CHAR sz[16] = "C:\\WORK";
    lstrcat(sz, "\\A.QDW");
    EXPECT_STREQ(sz, "C:\\WORK\\A.QDW");
    const struct {
        const char *pszText;
        CHAR ch;
        USHORT usFound;
    } cases[] = {{"A.QDW", '.', 1}, {"SUB", '.', 0}, {"", 'A', 0}, {"SUB", '\0', 1}, {"", '\0', 1}};
    for (const auto &c : cases)
        EXPECT_EQ(lstrfind(c.pszText, c.ch), c.usFound) << c.pszText << " " << c.ch;
}

}  // namespace
