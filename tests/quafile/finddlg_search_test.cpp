// The search dialog's walk: what it lists for a pattern over drives, what it leaves out, and its limits.
#include "finddlg_session.h"

#include <algorithm>

namespace finddlg_test {
namespace {

// *.QDW on drive C: of the tree below, as a script's expect step writes it.
const std::string kDrawingsOnC =
    "\"C:\\n   A.QDW\\nC:\\\\DRAW\\n   B.QDW\\nC:\\\\DRAW\\\\SUB\\n   C.QDW\\nC:\\\\EMPTY\\\\DEEP\\n   E.QDW\"";

// C: and D: as a person's disks: drawings at the roots and in trees, a folder with no drawing of
// its own above one with a drawing, a host dot-folder and a hidden folder that both hold one.
class SearchTree : public FindDialog {
protected:
    void SetUp() override
    {
        FindDialog::SetUp();
        Files(c(), {"A.QDW", "NOTE.TXT", "DRAW/B.QDW", "DRAW/SUB/C.QDW", "EMPTY/DEEP/E.QDW", ".CACHE/H.QDW",
                    "SECRET/S.QDW"});
        Files(d(), {"D.QDW", "DRAW/G.QDW"});
        // The attribute goes on after S.QDW is written. Without it the folder is ordinary, and
        // S.QDW would join the listings that kDrawingsOnC and the Walks cases expect.
        ASSERT_EQ(DosSetFileMode("C:\\SECRET", FILE_HIDDEN, 0), NO_ERROR);
    }
};

// pattern and listed are pasted between quotes into a script, so they are escaped twice. C++
// "C:\\\\DRAW" reaches the script as C:\\DRAW and means C:\DRAW, while "\\n" reaches it as \n and
// means a line break.
struct Walk {
    const char *name;
    const char *pattern;
    bool fBothDrives;
    const char *listed;  // the result list's lines joined by \n
};

// Googletest finds this by its name and argument types and prints a failing case by its name
// instead of its raw bytes.
void PrintTo(const Walk &w, std::ostream *os) { *os << w.name; }

class Walks : public SearchTree, public testing::WithParamInterface<Walk> {};

TEST_P(Walks, ListMatchesUnderTheirDirectoriesInTheOrderOfTheWalk)
{
    FILEDLGDATA fdd = Record("*.QDW");
    // C: is already selected as the current drive, so selecting D: adds to it and both are walked.
    // Without that step the search stays on C:.
    std::string script = std::string("wait dialog 3\ntype 300 \"") + GetParam().pattern + "\"\n" +
                         (GetParam().fBothDrives ? "select 302 \"D:\"\n" : "") + "click 303\n";
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        // The steps are split here because the walk runs on the dialog's thread. Focus on the
        // result list marks a search that ended with matches, so the text is compared after that.
        StepResult r = Steps(a, script);
        if (r)
            r = WaitFocus(IDC_FOUNDLIST);
        if (r)
            r = Steps(a, std::string("expect 301 \"") + GetParam().listed + "\"\nkey Esc\n");
        return r;
    });
    EXPECT_EQ(usResult, 0);
    // With no message box between the show and close lines, a search that finds something ends
    // without a word. The 0 above is the result of leaving with Esc.
    EXPECT_EQ(Transcript(), (std::vector<std::string>{kShown, "close dialog 3 0"}));
}

// C:\EMPTY gets no heading because it holds no match itself, yet C:\EMPTY\DEEP below it does. In
// the last case the heading keeps the typed "draw" while the file line shows the name as stored,
// B.QDW. D: adds nothing there, since its DRAW holds just G.QDW.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Walks,
    testing::Values(
        Walk{"BothDrivesCFirstEachFromItsRoot", "*.QDW", true,
             "C:\\n   A.QDW\\nC:\\\\DRAW\\n   B.QDW\\nC:\\\\DRAW\\\\SUB\\n   C.QDW\\nC:\\\\EMPTY\\\\DEEP\\n   E.QDW\\n"
             "D:\\n   D.QDW\\nD:\\\\DRAW\\n   G.QDW"},
        Walk{"OnlyTheSelectedDrive", "*.TXT", false, "C:\\n   NOTE.TXT"},
        Walk{"DirectoryPartStartsTheWalkThereOnEachDrive", "DRAW\\\\*.QDW", true,
             "C:\\\\DRAW\\n   B.QDW\\nC:\\\\DRAW\\\\SUB\\n   C.QDW\\nD:\\\\DRAW\\n   G.QDW"},
        Walk{"PlainNameIsFoundWhereverItIs", "C.QDW", true, "C:\\\\DRAW\\\\SUB\\n   C.QDW"},
        Walk{"LowerCasePatternMatchesAsTheFileSystemDoes", "draw\\\\b.qdw", true, "C:\\\\draw\\n   B.QDW"}),
    [](const testing::TestParamInfo<Walk> &info) { return std::string(info.param.name); });

TEST_F(SearchTree, StartsWithTheShowSpecTheCurrentDriveSelectedAndOpenDisabled)
{
    // Disks count from A: as 1, so 4 is D:. This replaces the C: chosen in SetUp and must come
    // before the dialog opens, which takes its first selection from the current drive.
    ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
    FILEDLGDATA fdd = Record("*.QDW");
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        StepResult r = Steps(a, "wait dialog 3\nexpect 300 \"*.QDW\"\nexpect 302 \"C:\\nD:\"\nexpect 301 \"\"\n");
        // A googletest ASSERT needs a function returning void, so inside this lambda a fatal
        // problem is handed back as a failed StepResult, which also skips the later steps.
        if (r && (ControlEnabled(IDC_FINDOPEN) || !ControlEnabled(IDC_FINDSEARCH)))
            r = StepResult{false, "Open should start disabled and Search enabled"};
        HWND hwndDrives = WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP, FALSE), IDC_FINDDRIVES);
        // LIT_FIRST asks for the first selected item, and passing that index back asks for the
        // next one after it. Items count from 0, so C: is 0 and D: is 1, and LIT_NONE in the
        // second answer proves a single selection.
        SHORT sFirst = (SHORT)SHORT1FROMMR(WinSendMsg(hwndDrives, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
        SHORT sNext = (SHORT)SHORT1FROMMR(WinSendMsg(hwndDrives, LM_QUERYSELECTION, MPFROMSHORT(sFirst), MPVOID));
        EXPECT_EQ(sFirst, 1);  // D:, the current drive, alone
        EXPECT_EQ(sNext, LIT_NONE);
        // No drive is clicked before the search, so a list with D: alone shows that the initial
        // selection is what gets walked.
        if (r)
            r = Steps(a, "click 303\nexpect 301 \"D:\\n   D.QDW\\nD:\\\\DRAW\\n   G.QDW\"\nclick 305\n");
        return r;
    });
    EXPECT_EQ(usResult, 0);
}

TEST_F(SearchTree, NothingFoundSaysSoAndPutsTheFocusBackInThePattern)
{
    FILEDLGDATA fdd = Record("*.QDW");
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        // Both drives are searched, so the message stands for the whole walk and not for one
        // drive.
        StepResult r = Steps(a, "wait dialog 3\ntype 300 \"*.XYZ\"\nselect 302 \"D:\"\nclick 303\n"
                                "wait msgbox \"No files found.\"\nclick \"OK\"\nwait dialog 3\n");
        // The dialog's thread moves the focus after the box has closed, so it is polled for and
        // not read at once.
        if (r)
            r = WaitFocus(IDC_PATTERN);
        if (r)
            r = Steps(a, "expect 301 \"\"\nkey Esc\n");
        return r;
    });
    EXPECT_EQ(usResult, 0);
    EXPECT_EQ(Transcript(), (std::vector<std::string>{kShown,
                                                      "msgbox \"Search for a File\" \"No files found.\" OK EXCLAMATION",
                                                      "press OK", "close dialog 3 0"}));
}

TEST_F(SearchTree, AnotherSearchReplacesTheList)
{
    FILEDLGDATA fdd = Record("*.QDW");
    // The second search starts with Enter in the pattern field, where Search is the default
    // button. The four drawings and their headings must be gone, leaving the one text file.
    USHORT usResult = RunSearch(fdd, "wait dialog 3\nclick 303\nexpect 301 " + kDrawingsOnC +
                                         "\ntype 300 \"*.TXT\"\nkey Enter\nexpect 301 \"C:\\n   NOTE.TXT\"\nkey Esc\n");
    EXPECT_EQ(usResult, 0);
}

TEST_F(SearchTree, OnlyAFileLineEnablesOpen)
{
    struct Line {
        const char *item;
        bool fOpen;
    };
    // Headings and file lines alternate, so the button has to change at every step: off, on, off,
    // on, off. A state left over from the line before would show up at once. File lines are told
    // apart by their three leading spaces.
    const Line lines[] = {{"C:", false}, {"   A.QDW", true}, {"C:\\DRAW", false}, {"   B.QDW", true},
                          {"C:\\DRAW\\SUB", false}};
    FILEDLGDATA fdd = Record("*.QDW");
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        StepResult r = Steps(a, "wait dialog 3\nclick 303\n");
        if (r)
            r = WaitFocus(IDC_FOUNDLIST);
        for (const Line &line : lines) {
            if (r)
                r = a.Select(IDC_FOUNDLIST, line.item);
            if (r) {
                EXPECT_EQ(ControlEnabled(IDC_FINDOPEN), line.fOpen) << line.item;
            }
        }
        if (r)
            r = Steps(a, "click 305\n");
        return r;
    });
    EXPECT_EQ(usResult, 0);
}

// The result list makes Open the default button; the pattern and the drive list give it back to Search.
TEST_F(SearchTree, AltKeysMoveTheFocusAndTheDefaultButtonFollows)
{
    struct Move {
        const char *key;
        USHORT idFocus;
        USHORT idDefault;
    };
    // No two neighbouring rows lead to the same control, so a key that is ignored leaves the focus
    // behind and WaitFocus fails. Both letter cases occur for each of the three keys.
    const Move moves[] = {{"Alt+F", IDC_FOUNDLIST, IDC_FINDOPEN},   {"Alt+d", IDC_FINDDRIVES, IDC_FINDSEARCH},
                          {"Alt+f", IDC_FOUNDLIST, IDC_FINDOPEN},   {"Alt+P", IDC_PATTERN, IDC_FINDSEARCH},
                          {"Alt+F", IDC_FOUNDLIST, IDC_FINDOPEN},   {"Alt+p", IDC_PATTERN, IDC_FINDSEARCH},
                          {"Alt+D", IDC_FINDDRIVES, IDC_FINDSEARCH}};
    // Joins the ids of the buttons that carry the default style. No default gives an empty string
    // and two give their ids run together, so comparing with one id also proves that there is
    // exactly one.
    auto defaults = [] {
        std::string ids;
        HWND hwndDlg = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
        for (USHORT id : {IDC_FINDSEARCH, IDC_FINDOPEN, IDC_FINDCANCEL})
            if (WinQueryWindowULong(WinWindowFromID(hwndDlg, id), QWL_STYLE) & BS_DEFAULT)
                ids += std::to_string(id);
        return ids;
    };
    FILEDLGDATA fdd = Record("*.QDW");
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        StepResult r = a.WaitDialog(IDD_FINDDLG);
        for (const Move &move : moves) {
            if (r)
                r = a.Key(move.key);
            // The style is read after the focus has arrived, because the default button changes
            // along with the focus on the dialog's thread.
            if (r)
                r = WaitFocus(move.idFocus);
            if (r) {
                EXPECT_EQ(defaults(), std::to_string(move.idDefault)) << move.key;
            }
        }
        if (r)
            r = a.Key("Esc");
        return r;
    });
    EXPECT_EQ(usResult, 0);
}

TEST_F(SearchTree, EmptiedPatternDisablesSearchAndTheFieldStaysUsable)
{
    // An empty show spec leaves the pattern field blank from the start, so the disabled state is
    // checked once before any typing and again after the field is emptied.
    FILEDLGDATA fdd = Record("");
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        StepResult r = a.WaitDialog(IDD_FINDDLG);
        if (r && ControlEnabled(IDC_FINDSEARCH))
            r = StepResult{false, "Search enabled with an empty show spec"};
        if (r)
            r = Steps(a, "type 300 \"*.TXT\"\n");
        if (r && !ControlEnabled(IDC_FINDSEARCH))
            r = StepResult{false, "Search disabled with a pattern"};
        if (r)
            r = Steps(a, "type 300 \"\"\nkey Delete\nkey Enter\n");  // Enter on the disabled default does nothing
        if (r && (ControlEnabled(IDC_FINDSEARCH) || !ControlEnabled(IDC_PATTERN)))
            r = StepResult{false, "an empty pattern should disable Search and keep the field"};
        // The letters are sent as single keys without Shift, so the field holds "*.qdw", and the
        // search still finds the upper-case names. Typing key by key also shows that the emptied
        // field kept the focus.
        if (r)
            r = Steps(a, "expect 301 \"\"\nkey *\nkey .\nkey Q\nkey D\nkey W\nexpect 300 \"*.qdw\"\n"
                         "key Enter\nexpect 301 " + kDrawingsOnC + "\nkey Esc\n");
        return r;
    });
    EXPECT_EQ(usResult, 0);
    // A search started by the earlier Enter would have had no pattern to look for; the absence of
    // any box here supports that it did not run.
    EXPECT_EQ(Transcript(), (std::vector<std::string>{kShown, "close dialog 3 0"}));
}

// More lines than the list's 64 KB of texts hold, then a drawing on D: that the stopped walk never reaches.
TEST_F(FindDialog, FullListIsSaidOnceKeepsTheLinesFoundAndStopsTheWalk)
{
    // A line is three spaces and a 12-character name, 16 bytes with its terminating null. 4200 of
    // them take 67200 bytes, more than the 65536 of 64 KB.
    const int cFiles = 4200;
    for (int i = 0; i < cFiles; i++) {
        char szName[16];
        snprintf(szName, sizeof szName, "F%07d.QDW", i);
        quarn_test::WriteFile(c() / "MANY" / szName, "");
    }
    Files(d(), {"LATE.QDW"});
    FILEDLGDATA fdd = Record("*.QDW");
    // The pointer is sampled before the dialog, while the box is up and after the end, to show
    // that the wait pointer is set during the walk and taken back afterwards.
    HPOINTER hptrBefore = WinQueryPointer(HWND_DESKTOP);
    HPOINTER hptrDuring = NULLHANDLE;
    LONG cLines = 0;
    std::string first, last;
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        StepResult r = Steps(a, "wait dialog 3\nselect 302 \"D:\"\nclick 303\nwait msgbox \"List box is full.\"\n");
        // This must be read before OK is clicked, while the search is still held up by its message
        // box.
        hptrDuring = WinQueryPointer(HWND_DESKTOP);
        if (r)
            r = Steps(a, "click \"OK\"\nwait dialog 3\n");
        // A full list sends the focus to the pattern although lines were found, unlike a completed
        // search, which sends it to the list.
        if (r)
            r = WaitFocus(IDC_PATTERN);
        HWND hwndList = WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP, FALSE), IDC_FOUNDLIST);
        cLines = (SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        char sz[300] = "";
        WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof sz), MPFROMP(sz));
        first = sz;
        WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(cLines - 1, sizeof sz), MPFROMP(sz));
        last = sz;
        if (r)
            r = a.Key("Esc");
        return r;
    });
    EXPECT_EQ(usResult, 0);
    EXPECT_EQ(hptrDuring, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), hptrBefore);
    EXPECT_EQ(first, "C:\\MANY");
    EXPECT_GT(cLines, 1000);
    // One heading and all the files would make 4201 lines, so fewer proves that the list was cut
    // short.
    EXPECT_LT(cLines, cFiles + 1);
    char szLast[20];
    snprintf(szLast, sizeof szLast, "   F%07d.QDW", static_cast<int>(cLines - 2));
    EXPECT_EQ(last, szLast);
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{kShown, "msgbox \"Search for a File\" \"List box is full.\" OK EXCLAMATION",
                                        "press OK", "close dialog 3 0"}));
}

// Two branches that go deeper than a path can name, and a folder walked after them: what the
// path can hold is listed, the deeper folders are said once, and the walk goes on.
TEST_F(FindDialog, DirectoriesBeyondThePathLengthAreSaidOnceAndSkipped)
{
    // "C:\A" has 4 characters and each level adds 9. Level 20 comes to 184, which fits, and level
    // 29 to 265, beyond the 260 of CCHMAXPATH.
    std::string branchA = "A", branchB = "B";
    for (int level = 1; level < 30; level++) {
        branchA += "/DIRECTRY";
        branchB += "/DIRECTRY";
        // Only these two depths get drawings, one that a path can reach and one that it cannot.
        // The levels between are plain folders on the way down.
        if (level == 20 || level == 29)
            Files(c(), {branchA + "/L" + std::to_string(level) + ".QDW",
                        branchB + "/M" + std::to_string(level) + ".QDW"});
    }
    Files(c(), {"ZZ/Y.QDW"});
    FILEDLGDATA fdd = Record("*.QDW");
    std::string listed;
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        // "too long" is just a part of the message; the transcript below checks the full text.
        StepResult r = Steps(a, "wait dialog 3\nclick 303\nwait msgbox \"too long\"\nclick \"OK\"\nwait dialog 3\n");
        if (r)
            r = WaitFocus(IDC_FOUNDLIST);
        HWND hwndList = WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP, FALSE), IDC_FOUNDLIST);
        SHORT cLines = (SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        for (SHORT i = 0; i < cLines; i++) {
            char sz[300] = "";
            WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), MPFROMP(sz));
            // Headings start with a drive letter and file lines with three spaces, so this keeps
            // the files and drops the spaces: "   L20.QDW" becomes "L20.QDW ".
            if (sz[0] == ' ')
                listed += std::string(sz + 3) + " ";
        }
        if (r)
            r = a.Key("Esc");
        return r;
    });
    EXPECT_EQ(usResult, 0);
    // L29 and M29 are missing because their folders are too deep. M20 and Y after L20 show that
    // the walk continued with the next branch and then with ZZ.
    EXPECT_EQ(listed, "L20.QDW M20.QDW Y.QDW ");
    // Both branches run too deep, yet a single box is recorded.
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{
                  kShown, "msgbox \"Search for a File\" \"The filename or extension is too long.\" OK EXCLAMATION",
                  "press OK", "close dialog 3 0"}));
}

}  // namespace
}  // namespace finddlg_test
