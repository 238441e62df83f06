// The automation engine against real windows: a small dialog of the test's own driven step by step.
#include "automation_dialog.h"
#include "os2_resources.h"
#include "os2_win.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace automation_test;

// Drives one dialog with a text, an entry field, a list box and three buttons through the
// automation steps, by direct calls and by script files. AutoDlgProc copies what the controls hold
// into vSeen while the dialog exists, since the test looks only after Run has returned. Run's
// result is the value given to WinDismissDlg: the ID from the command, or 77 after a double click.
// Scripts that must end the whole program run in a death test's child through
// ShowDialogUnderScript.
constexpr USHORT kDlgAuto = 500;
constexpr USHORT kIdEntry = 11, kIdList = 31, kIdText = 40, kIdGo = 1, kIdCancel = 2, kIdAsk = 3;

const RESDLGITEM kAutoItems[] = {
    {WC_FRAME, kDlgAuto, "Auto", FS_DLGBORDER | WS_CLIPSIBLINGS, FCF_TITLEBAR | FCF_SYSMENU, 20, 20, 220, 110,
     nullptr, 0},
    {WC_STATIC, kIdText, "Hello", WS_VISIBLE | SS_TEXT | DT_LEFT, 0, 8, 92, 100, 8, nullptr, 0},
    {WC_ENTRYFIELD, kIdEntry, "C:\\OLD", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP, 0, 8, 78,
     150, 8, nullptr, 0},
    {WC_LISTBOX, kIdList, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 8, 24, 100, 48, nullptr, 0},
    {WC_BUTTON, kIdGo, "~Go", WS_VISIBLE | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 0, 8, 4, 40, 14, nullptr, 0},
    {WC_BUTTON, kIdCancel, "Cancel", WS_VISIBLE | WS_TABSTOP, 0, 56, 4, 40, 14, nullptr, 0},
    {WC_BUTTON, kIdAsk, "~Ask", WS_VISIBLE | WS_TABSTOP, 0, 104, 4, 40, 14, nullptr, 0},
};
const RESDIALOG kDialogs[] = {{kDlgAuto, kAutoItems, 7}};
const RESMODULE kModule = {"AUTOTEST", kDialogs, 1, nullptr, 0, nullptr, 0};

HMODULE Module()
{
    static const HMODULE hmod = Os2RegisterModule(&kModule, FALSE);
    return hmod;
}

// What the dialog saw, read by the test after the dialog ended.
struct Seen {
    std::string entry;
    SHORT selected = LIT_NONE;
    int enters = 0;
    USHORT answer = 0;
};
Seen vSeen;

MRESULT EXPENTRY AutoDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        for (const char *psz : {"alpha", "beta", "gamma"})
            WinSendDlgItemMsg(hwnd, kIdList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(psz));
        return MRFROMSHORT(FALSE);
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == kIdList && SHORT2FROMMP(mp1) == LN_ENTER) {
            ++vSeen.enters;
            // 77 is no button's ID, so a test can tell this end from one by WM_COMMAND.
            WinDismissDlg(hwnd, 77);
        }
        return nullptr;
    case WM_COMMAND: {
        char sz[64] = "";
        // Ask refreshes entry and selected as well, so after several commands vSeen holds the
        // values of the last one.
        WinQueryDlgItemText(hwnd, kIdEntry, sizeof sz, sz);
        vSeen.entry = sz;
        vSeen.selected = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, kIdList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
        if (SHORT1FROMMP(mp1) == kIdAsk) {
            vSeen.answer = WinMessageBox(HWND_DESKTOP, hwnd, "Are you sure?", "Question", 0, MB_YESNO | MB_ICONQUESTION);
            return nullptr;
        }
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    }
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// Runs the dialog on this thread while steps run on another, as a person would use it.
class AutomationTest : public AutomationDialogTest {
protected:
    AutomationTest() : AutomationDialogTest(AutoDlgProc, Module, kDlgAuto, 40) {}
    void SetUp() override
    {
        vSeen = Seen();
        AutomationDialogTest::SetUp();
    }
};

TEST_F(AutomationTest, StepsFillTheDialogAndPressItsButton)
{
    USHORT result = Run([](Automation &a) {
        EXPECT_STEP(a.WaitDialog(kDlgAuto));
        EXPECT_STEP(a.WaitWindow("Auto"));
        EXPECT_STEP(a.Expect(kIdText, "Hello"));
        // A list box's text is its items in order, joined by newlines without one at the end.
        EXPECT_STEP(a.Expect(kIdList, "alpha\nbeta\ngamma"));
        EXPECT_STEP(a.Expect(kIdEntry, "C:\\OLD"));
        EXPECT_STEP(a.Type(kIdEntry, "D:\\NEW DIR"));
        EXPECT_STEP(a.Expect(kIdEntry, "D:\\NEW DIR"));
        EXPECT_STEP(a.Select(kIdList, "beta"));
        EXPECT_STEP(a.Click("Go"));
    });
    EXPECT_EQ(result, kIdGo);
    EXPECT_EQ(vSeen.entry, "D:\\NEW DIR");
    EXPECT_EQ(vSeen.selected, 1);
}

TEST_F(AutomationTest, ButtonsByIdLabelCaseAndIndexSelection)
{
    USHORT result = Run([](Automation &a) {
        EXPECT_STEP(a.Select(kIdList, 2));
        EXPECT_STEP(a.Click("cancel"));
    });
    EXPECT_EQ(result, kIdCancel);
    EXPECT_EQ(vSeen.selected, 2);
    // A second Run shows a new dialog, but SetUp does not clear vSeen in between. The new list has
    // no selection, so selected becomes LIT_NONE, and the check for 2 has to come first.
    EXPECT_EQ(Run([](Automation &a) { EXPECT_STEP(a.Click(kIdGo)); }), kIdGo);
}

TEST_F(AutomationTest, KeysReachTheDialog)
{
    // Esc becomes a command with DID_CANCEL, Enter presses Go for its BS_DEFAULT, and Alt+G
    // follows the tilde in ~Go. Each key ends the dialog, so every case needs a Run of its own.
    const struct {
        const char *key;
        USHORT result;
    } cases[] = {{"Esc", DID_CANCEL}, {"Enter", kIdGo}, {"Alt+G", kIdGo}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Run([&](Automation &a) {
                      EXPECT_STEP(a.WaitDialog(kDlgAuto));
                      EXPECT_STEP(a.Key(c.key));
                  }),
                  c.result);
    }
}

TEST_F(AutomationTest, DoubleClickTellsTheOwner)
{
    USHORT result = Run([](Automation &a) { EXPECT_STEP(a.DoubleClick(kIdList, "gamma")); });
    EXPECT_EQ(result, 77);
    EXPECT_EQ(vSeen.enters, 1);
}

TEST_F(AutomationTest, MessageBoxIsAwaitedAndAnswered)
{
    USHORT result = Run([](Automation &a) {
        EXPECT_STEP(a.Click("Ask"));
        EXPECT_STEP(a.WaitMsgBox("sure"));
        // Waiting does not answer the box, so the same one is found twice: first by part of its
        // text, then by its title.
        EXPECT_STEP(a.WaitMsgBox("Question"));
        EXPECT_STEP(a.Click("Yes"));
        EXPECT_STEP(a.WaitDialog(kDlgAuto));
        EXPECT_STEP(a.Click("Cancel"));
    });
    EXPECT_EQ(result, kIdCancel);
    EXPECT_EQ(vSeen.answer, MBID_YES);
}

TEST_F(AutomationTest, FailuresSayWhatWasAwaitedAndShown)
{
    // Nine steps below run into this timeout, 1.8 seconds in all at 0.2 each. That stays under the
    // fixture's 40 ticks, which are 2 seconds; a longer timeout could let Esc close the dialog in
    // the midst of them.
    automation_.SetTimeout(0.2);
    USHORT result = Run([](Automation &a) {
        EXPECT_STEP(a.WaitDialog(kDlgAuto));
        // Labels are shown without their tilde, in the order of the resource items.
        const std::string shown = "shown dialog 500 \"Auto\" [Go] [Cancel] [Ask]";
        StepResult r = a.WaitDialog(999);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.failure, "dialog 999 awaited, " + shown);
        EXPECT_EQ(a.WaitMsgBox("x").failure, "message box \"x\" awaited, " + shown);
        EXPECT_EQ(a.WaitWindow("Other").failure, "window \"Other\" awaited, " + shown);
        EXPECT_EQ(a.Click("Nope").failure, "button \"Nope\" awaited, " + shown);
        EXPECT_EQ(a.Click(99).failure, "button 99 awaited, " + shown);
        EXPECT_EQ(a.Type(kIdList, "x").failure, "entry field 31 awaited, " + shown) << "a list box is no entry field";
        EXPECT_EQ(a.Select(kIdList, "delta").failure, "item \"delta\" in list box 31 awaited, " + shown);
        EXPECT_EQ(a.Select(kIdList, 3).failure, "item #3 in list box 31 awaited, " + shown);
        EXPECT_EQ(a.Expect(kIdText, "Bye").failure,
                  "text \"Bye\" in control 40 awaited, " + shown + ", the control showing \"Hello\"");
        EXPECT_EQ(a.Key("Frob").failure, "unknown key \"Frob\"");
        EXPECT_STEP(a.Click(kIdCancel));
    });
    EXPECT_EQ(result, kIdCancel);
}

TEST_F(AutomationTest, ScriptFileRunsAndAFailedStepLeavesAScreenshot)
{
    quarn_test::TempDir dir;
    const std::string good = (dir / "good.script").string(), bad = (dir / "bad.script").string();
    // The literal puts two backslashes between E: and X into the file, and the script's quoted
    // text turns them into one, so the entry field gets E:\X.
    quarn_test::WriteFile(good, "# fill in and go\nwait dialog 500\ntype 11 \"E:\\\\X\"\nscreenshot " +
                                    (dir / "auto.png").string() + "\nkey Enter\n");
    quarn_test::WriteFile(bad, "timeout 0.2\nwait dialog 500\n\nclick \"Missing\"\n");
    // Each starts as the opposite of what is expected, so a script that never ran fails the test.
    bool fGood = false, fBad = true;
    std::string stderrText;
    EXPECT_EQ(Run([&](Automation &) { fGood = os2::display::RunScript(good); }), kIdGo);
    EXPECT_TRUE(fGood);
    EXPECT_EQ(vSeen.entry, "E:\\X");
    EXPECT_TRUE(std::filesystem::exists(dir / "auto.png"));
    EXPECT_EQ(Run([&](Automation &a) {
                  testing::internal::CaptureStderr();
                  fBad = os2::display::RunScript(bad);
                  stderrText = testing::internal::GetCapturedStderr();
                  // RunScript returns false and leaves the dialog open, unlike a script started
                  // through OS2_SCRIPT, so this click has to end it.
                  a.Click(kIdCancel);
              }),
              kIdCancel);
    EXPECT_FALSE(fBad);
    EXPECT_EQ(stderrText, "script:4: button \"Missing\" awaited, shown dialog 500 \"Auto\" [Go] [Cancel] [Ask]\n");
    EXPECT_TRUE(std::filesystem::exists(bad + ".failed.png"));
}

// In a death test's child: the dialog shown under the script, as a scripted program would.
void ShowDialogUnderScript(const std::string &script)
{
    setenv("OS2_SCRIPT", script.c_str(), 1);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, AutoDlgProc, Module(), kDlgAuto, nullptr);
    std::exit(0);
}

// OS2_SCRIPT starts the script with WinInitialize; a step that fails ends the program with 70.
TEST(AutomationScript, FailedStepEndsTheProgramWithStatus70)
{
    // The threadsafe style starts the test program again for the child, which runs this test from
    // its beginning, so the lines before EXPECT_EXIT run in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    quarn_test::DeathTestFolder folder;
    const std::string script = (folder.path() / "wait.script").string();
    quarn_test::WriteFile(script, "timeout 0.3\nwait dialog 999\n");
    // The pattern may match any part of the child's stderr, so it can stop before the buttons,
    // whose square brackets would be read as a regular expression's character set.
    EXPECT_EXIT(
        ShowDialogUnderScript(script),
        testing::ExitedWithCode(70), "script:2: dialog 999 awaited, shown dialog 500 \"Auto\"");
    EXPECT_TRUE(std::filesystem::exists(script + ".failed.png"));
}

TEST(AutomationScript, BadScriptEndsTheProgramBeforeAnyStep)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    quarn_test::DeathTestFolder folder;
    const std::string script = (folder.path() / "bad.script").string();
    quarn_test::WriteFile(script, "wait dialog 500\nclick\n");
    EXPECT_EXIT(
        ShowDialogUnderScript(script),
        testing::ExitedWithCode(70), "script:2: click needs a button ID or \"LABEL\"");
}

}  // namespace
