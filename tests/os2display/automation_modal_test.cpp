// Automation steps whose effect opens a modal box, gives a list the focus, or meets a program that does not answer.
#include "automation_dialog.h"
#include "os2_resources.h"
#include "os2_win.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace automation_test;

// Shows a small dialog with a list box and two buttons and drives it with steps whose effect keeps
// the dialog's thread busy: a message box opened from a selection, or a click that stalls.
// ModalDlgProc notes in vSeen what it met, and a test reads that after Run has returned the value
// given to WinDismissDlg. The stalled case runs in a child process under a script, because there
// the program itself has to end.
constexpr USHORT kDlgModal = 510;
constexpr USHORT kIdList = 31, kIdGo = 1, kIdStall = 4;

const RESDLGITEM kItems[] = {
    {WC_FRAME, kDlgModal, "Modal", FS_DLGBORDER | WS_CLIPSIBLINGS, FCF_TITLEBAR, 20, 20, 220, 110, nullptr, 0},
    {WC_LISTBOX, kIdList, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 8, 24, 100, 60, nullptr, 0},
    {WC_BUTTON, kIdGo, "~Go", WS_VISIBLE | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 0, 8, 4, 40, 14, nullptr, 0},
    {WC_BUTTON, kIdStall, "~Stall", WS_VISIBLE | WS_TABSTOP, 0, 56, 4, 40, 14, nullptr, 0},
};
const RESDIALOG kDialogs[] = {{kDlgModal, kItems, 4}};
const RESMODULE kModule = {"MODALTEST", kDialogs, 1, nullptr, 0, nullptr, 0};

HMODULE Module()
{
    static const HMODULE hmod = Os2RegisterModule(&kModule, FALSE);
    return hmod;
}

struct Seen {
    SHORT selected = LIT_NONE;
    int boxes = 0;
    USHORT answer = 0;
};
Seen vSeen;

// Selecting "boom" tells of it in a message box, as a file dialog tells of a damaged file.
MRESULT EXPENTRY ModalDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        // LIT_END appends, so boom gets index 2, the one WM_CONTROL looks for, and delta index 3.
        for (const char *psz : {"alpha", "beta", "boom", "delta"})
            WinSendDlgItemMsg(hwnd, kIdList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(psz));
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kIdGo));  // the list starts without the focus
        // TRUE says the focus is set already. With FALSE the dialog manager would give it to the
        // first tab stop, the list, and the Down test could pass even if Select never moved it.
        return MRFROMSHORT(TRUE);
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == kIdList && SHORT2FROMMP(mp1) == LN_SELECT) {
            SHORT i = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, kIdList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
            if (i == 2) {
                // Counted before the call, since WinMessageBox returns only once the box is
                // answered; until then the selection's notification is still being handled.
                ++vSeen.boxes;
                vSeen.answer = WinMessageBox(HWND_DESKTOP, hwnd, "The file is damaged.", "Boom", 0, MB_OK | MB_ICONHAND);
            }
        }
        return nullptr;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == kIdStall) {
            std::this_thread::sleep_for(std::chrono::seconds(60));  // a program busy, not answering
            return nullptr;
        }
        // Go and Esc both end here, but Esc brings DID_CANCEL, so a run cut short does not return
        // kIdGo.
        vSeen.selected = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, kIdList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// This dialog's steps get 60 ticks (3 seconds) before the person presses Esc.
class AutomationModal : public AutomationDialogTest {
protected:
    AutomationModal() : AutomationDialogTest(ModalDlgProc, Module, kDlgModal, 60) {}
    void SetUp() override
    {
        vSeen = Seen();
        AutomationDialogTest::SetUp();
    }
};

TEST_F(AutomationModal, SelectGivesTheListTheFocusSoAKeyMovesFromThere)
{
    USHORT result = Run([](Automation &a) {
        EXPECT_STEP(a.WaitDialog(kDlgModal));
        EXPECT_STEP(a.Select(kIdList, "alpha"));
        EXPECT_STEP(a.Key("Down"));
        EXPECT_STEP(a.Click("Go"));
    });
    EXPECT_EQ(result, kIdGo);
    EXPECT_EQ(vSeen.selected, 1) << "Down moved from alpha to beta";
}

// The box opens inside the handling of LN_SELECT and a later step answers it, so a Select that
// waited for its message to return would hold up the very click on OK it needs. Esc after 60 ticks
// would then be the way out, hence the limit of 3 seconds on took.
TEST_F(AutomationModal, SelectThatOpensAMessageBoxIsDoneOnceTheBoxIsUp)
{
    std::chrono::steady_clock::duration took{};
    USHORT result = Run([&](Automation &a) {
        EXPECT_STEP(a.WaitDialog(kDlgModal));
        auto start = std::chrono::steady_clock::now();
        EXPECT_STEP(a.Select(kIdList, "boom"));
        took = std::chrono::steady_clock::now() - start;
        EXPECT_STEP(a.WaitMsgBox("damaged"));
        EXPECT_STEP(a.Click("OK"));
        EXPECT_STEP(a.WaitDialog(kDlgModal));
        EXPECT_STEP(a.Select(kIdList, 3));
        EXPECT_STEP(a.Click("Go"));
    });
    EXPECT_EQ(result, kIdGo);
    EXPECT_EQ(vSeen.boxes, 1);
    EXPECT_EQ(vSeen.answer, MBID_OK);
    EXPECT_EQ(vSeen.selected, 3);
    EXPECT_LT(took, std::chrono::seconds(3)) << "the step did not wait for the box to close";
}

void ShowDialogUnderScript(const std::string &script)
{
    setenv("OS2_SCRIPT", script.c_str(), 1);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, ModalDlgProc, Module(), kDlgModal, nullptr);
    std::exit(0);
}

// The dialog's thread stalls inside a click; the next step cannot even look at the list. It
// ends the program with 70 soon after its timeout instead of hanging with it.
TEST(AutomationModalScript, StepThatCannotFinishEndsTheProgramWith70)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    quarn_test::DeathTestFolder folder;
    const std::string script = (folder.path() / "stall.script").string();
    quarn_test::WriteFile(script, "timeout 0.2\nwait dialog 510\nclick \"Stall\"\nselect 31 \"beta\"\n");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(ShowDialogUnderScript(script), testing::ExitedWithCode(70), "script:4: the step did not finish in time");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50)) << "before the stall ended";
    EXPECT_TRUE(std::filesystem::exists(script + ".failed.png"));
}

}  // namespace
