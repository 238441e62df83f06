// Dialogs: WM_INITDLG, the keyboard of WinDefDlgProc, BM_CLICK, default-button moves, nested modal loops.
#include "pm_fixture.h"

#include <thread>

using namespace pm_test;

namespace {

// Modal dialogs from the test module run through RunDialog, while a callback inside them presses
// keys, sends or posts messages, or dismisses them. A second, optional callback sees each command
// and answers true to keep the dialog open. Results are read afterwards from the shared Log, from
// a variable the callback filled, or from the transcript, so Log and transcript are cleared before
// a run that checks them. A PmThread must exist before the first dialog, and something must end
// each dialog or RunDialog would not return.
HWND Item(HWND hwndDlg, USHORT id) { return WinWindowFromID(hwndDlg, id); }

// Tells which push button has BS_DEFAULT at this moment, as text so it can be joined with
// IdOfFocus, or "none". It looks at the dialog's direct children from the top of the z-order and
// stops at the first match.
std::string DefaultId(HWND hwndDlg)
{
    for (HWND hwnd = WinQueryWindow(hwndDlg, QW_TOP, FALSE); hwnd; hwnd = WinQueryWindow(hwnd, QW_NEXT, FALSE)) {
        char sz[8];
        WinQueryClassName(hwnd, sizeof sz, sz);
        // "#3" is the name PM gives the public class WC_BUTTON. The class is tested first because
        // the low style bits mean something else in other classes.
        if (std::string(sz) == "#3" && (WinQueryWindowULong(hwnd, QWL_STYLE) & BS_DEFAULT))
            return std::to_string(WinQueryWindowUShort(hwnd, QWS_ID));
    }
    return "none";
}

}  // namespace

TEST(Dialog, InitGetsTheCreateParameterAndTheFirstTabStopGetsTheFocus)
{
    PmThread pm;
    Log().Clear();
    USHORT us = RunDialog(kDlgCreate, {[](HWND hwndDlg) {
                              Log().Add("focus=" + IdOfFocus() + " active=" +
                                        std::to_string(WinQueryWindowUShort(WinQueryActiveWindow(HWND_DESKTOP, FALSE), QWS_ID)));
                              // The value given here is what RunDialog returns, 7.
                              WinDismissDlg(hwndDlg, 7);
                          }, nullptr},
                          reinterpret_cast<PVOID>(4));
    EXPECT_EQ(us, 7);
    // The order matters: WM_INITDLG already names 11 as the control to get the focus, then 11
    // reports with WM_CONTROL, and only then does the callback run.
    EXPECT_EQ(Log().Lines(), (std::vector<std::string>{"WM_INITDLG focus=11 param=4", "WM_CONTROL 11 1", "focus=11 active=100"}));
}

// A dialog keeps its program's record in QWL_USER, as every window of a public class can.
TEST(Dialog, KeepsAPointerInQwlUser)
{
    PmThread pm;
    // The dialog stores only the address, so the variable has to outlive the run. Its value is not
    // used.
    int record = 0;
    PVOID pvKept = nullptr;
    RunDialog(kDlgCreate, {[&](HWND hwndDlg) {
                              EXPECT_TRUE(WinSetWindowPtr(hwndDlg, QWL_USER, &record));
                              pvKept = WinQueryWindowPtr(hwndDlg, QWL_USER);
                              WinDismissDlg(hwndDlg, 0);
                          }, nullptr});
    EXPECT_EQ(pvKept, &record);
}

// Each row: what is pressed in dialog 100 (entry field 11 focused) and the command that results.
TEST(Dialog, KeysGiveTheCommandsPmGives)
{
    // The expected text holds the command's id and the focus when it arrived. A clicked button
    // takes the focus first, so Enter gives 1 and focus 1, while Esc clicks nothing and leaves the
    // focus on 11.
    struct Case {
        const char *pszName;
        std::function<void(HWND)> press;
        std::string expected;
    } cases[] = {
        {"Enter in the entry field clicks the default button, which takes the focus",
         [](HWND) { PressKey(VK_NEWLINE); }, "WM_COMMAND 1 focus=1"},
        {"Esc is DID_CANCEL", [](HWND) { PressKey(VK_ESC); }, "WM_COMMAND 2 focus=11"},
        {"Alt+C is the Create mnemonic", [](HWND) { PressChar('c', KC_ALT); }, "WM_COMMAND 1 focus=1"},
        {"Tab then Enter uses the focused button", [](HWND) { PressKey(VK_TAB); PressKey(VK_NEWLINE); },
         "WM_COMMAND 1 focus=1"},
        {"Space clicks the focused button",
         [](HWND hwndDlg) { WinSetFocus(HWND_DESKTOP, Item(hwndDlg, 2)); PressKey(VK_SPACE); },
         "WM_COMMAND 2 focus=2"},
    };
    PmThread pm;
    for (const Case &c : cases) {
        // One PmThread serves all rows, so the log is emptied for each, or a row would also see
        // the commands before it.
        Log().Clear();
        // With no second callback the resulting command ends the dialog, and each row starts again
        // with the focus on 11.
        RunDialog(kDlgCreate, {[&](HWND hwndDlg) { c.press(hwndDlg); }, nullptr});
        EXPECT_EQ(LogWith({"WM_COMMAND"}), std::vector<std::string>{c.expected}) << c.pszName;
    }
}

TEST(Dialog, PlainLetterInAnEntryFieldIsTextNotAMnemonic)
{
    PmThread pm;
    Log().Clear();
    std::string text;
    RunDialog(kDlgCreate, {[&](HWND hwndDlg) {
                              PressChar('c');
                              PressChar('d');
                              // No control here is meant to give command 9; it marks the end of
                              // typing. It is posted, not sent, so it isn't handled inside this
                              // call, and the second callback can read the field while the dialog
                              // still exists.
                              WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(9), nullptr);
                          },
                          [&](HWND hwndDlg, USHORT id) {
                              char sz[20];
                              WinQueryDlgItemText(hwndDlg, 11, sizeof sz, sz);
                              text = sz;
                              return id != 9;
                          }});
    // c is the mnemonic of Create, but without Alt the entry field gets it as text.
    EXPECT_EQ(text, "cd");
    EXPECT_EQ(LogWith({"WM_COMMAND"}), std::vector<std::string>{"WM_COMMAND 9 focus=11"});
}

TEST(Dialog, BmClickFocusesTheButtonBeforeItsCommand)
{
    PmThread pm;
    Log().Clear();
    // The focus starts on another control, so focus=22 in the log shows that the click moved it
    // before the command went out.
    RunDialog(kDlgButtons, {[](HWND hwndDlg) { WinPostMsg(Item(hwndDlg, 22), BM_CLICK, nullptr, nullptr); }, nullptr});
    EXPECT_EQ(LogWith({"WM_COMMAND"}), std::vector<std::string>{"WM_COMMAND 22 focus=22"});
}

TEST(Dialog, HelpButtonSendsWmHelpAndTheDialogStays)
{
    PmThread pm;
    Log().Clear();
    RunDialog(kDlgButtons, {[](HWND hwndDlg) {
                               // Sent, so the help request is finished before the command that
                               // ends the dialog is posted.
                               WinSendMsg(Item(hwndDlg, 23), BM_CLICK, nullptr, nullptr);
                               WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(21), nullptr);
                           }, nullptr});
    // The command comes second, so the help button didn't end the dialog; focus=23 shows that
    // clicking it still took the focus.
    EXPECT_EQ(LogWith({"WM_HELP", "WM_COMMAND"}), (std::vector<std::string>{"WM_HELP 23", "WM_COMMAND 21 focus=23"}));
}

TEST(Dialog, F1AsksTheDialogForHelp)
{
    PmThread pm;
    Log().Clear();
    RunDialog(kDlgCreate, {[](HWND) {
                              PressKey(VK_F1);
                              PressKey(VK_ESC);
                          }, nullptr});
    // Help asked for by key carries 0, where the help button gives its own id. The focus is still
    // on 11 when Esc ends the dialog.
    EXPECT_EQ(LogWith({"WM_HELP", "WM_COMMAND"}), (std::vector<std::string>{"WM_HELP 0", "WM_COMMAND 2 focus=11"}));
}

// The default button follows the focus over push buttons and comes back to the BS_DEFAULT one.
TEST(Dialog, DefaultButtonMovesWithTheFocus)
{
    PmThread pm;
    std::vector<std::string> seen;
    RunDialog(kDlgButtons, {[&](HWND hwndDlg) {
                               seen.push_back(IdOfFocus() + ":" + DefaultId(hwndDlg));
                               for (int i = 0; i < 4; ++i) {
                                   // The key is sent to the focus window, so its effect is
                                   // complete when the call returns and the next line can record
                                   // it. The focus is asked for anew each round because the Tab
                                   // before has moved it.
                                   WinSendMsg(WinQueryFocus(HWND_DESKTOP, FALSE), WM_CHAR,
                                              MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_TAB));
                                   seen.push_back(IdOfFocus() + ":" + DefaultId(hwndDlg));
                               }
                               WinDismissDlg(hwndDlg, 0);
                           }, nullptr});
    // Each item is focus:default. The fourth Tab wraps from 23 to the entry field 11, which is no
    // button, so 21 is the default again.
    EXPECT_EQ(seen, (std::vector<std::string>{"11:21", "21:21", "22:22", "23:23", "11:21"}));
}

TEST(Dialog, StaticMnemonicFocusesTheNextControlAndArrowsStayInTheGroup)
{
    PmThread pm;
    std::vector<std::string> seen;
    // Clicking Beta produces a command. The second callback answers true to it, or the dialog
    // would end before the remaining keys are tried.
    RunDialog(kDlgButtons, {[&](HWND hwndDlg) {
                               // Sends one key press straight to whatever has the focus. A
                               // character goes in chr with KC_CHAR, a virtual key in vk with
                               // KC_VIRTUALKEY, and the unused one is 0.
                               auto send = [](USHORT fs, USHORT chr, USHORT vk) {
                                   WinSendMsg(WinQueryFocus(HWND_DESKTOP, FALSE), WM_CHAR, MPFROMSH2CH(fs, 1, 0),
                                              MPFROM2SHORT(chr, vk));
                               };
                               send(KC_CHAR | KC_ALT, 'b', 0);  // Beta clicked: focus and command
                               seen.push_back(IdOfFocus());
                               send(KC_VIRTUALKEY, 0, VK_RIGHT);
                               seen.push_back(IdOfFocus());
                               send(KC_VIRTUALKEY, 0, VK_RIGHT);  // wraps within the group 21..23
                               seen.push_back(IdOfFocus());
                               // This mnemonic belongs to a static text, which can't take the
                               // focus itself and passes it to the control after it, 11.
                               send(KC_CHAR | KC_ALT, 'n', 0);
                               seen.push_back(IdOfFocus());
                               WinDismissDlg(hwndDlg, 0);
                           },
                           [](HWND, USHORT) { return true; }});
    EXPECT_EQ(seen, (std::vector<std::string>{"22", "23", "21", "11"}));
}

TEST(Dialog, CloseIsCancelAndResourcesThatAreMissingFail)
{
    PmThread pm;
    Log().Clear();
    // The callback only posts WM_CLOSE, so DID_CANCEL as the result comes from how the dialog
    // treats closing.
    EXPECT_EQ(RunDialog(kDlgCreate, {[](HWND hwndDlg) { WinPostMsg(hwndDlg, WM_CLOSE, nullptr, nullptr); }, nullptr}),
              DID_CANCEL);
    // The test module has no dialog 999. The call returns DID_ERROR at once, and the reason is
    // read on the next line.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, TestModule(), 999, nullptr), DID_ERROR);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm.hab())), PMERR_RESOURCE_NOT_FOUND);
}

// A message box from a dialog from a dialog: each loop ends with its own answer, the owners are
// disabled while what they own runs, and the transcript tells it in order.
TEST(Dialog, ModalLoopsNestAndTheTranscriptFollows)
{
    PmThread pm;
    ClearTranscript();
    std::vector<std::string> seen;
    USHORT usOuter = RunDialog(kDlgCreate, {[&](HWND hwndOuter) {
        // The inner dialog runs inside the outer one's callback, with the outer one as its owner,
        // so the outer loop waits until the inner result is there.
        USHORT usInner = RunDialog(kDlgButtons, {[&](HWND hwndInner) {
            seen.push_back(std::string("outer enabled=") + (WinIsWindowEnabled(hwndOuter) ? "1" : "0"));
            // WinMessageBox keeps this thread until it is answered, so the thread that clicks has
            // to be started before it.
            std::thread clicker = ClickWhenShown(MSGBOX_FRAME_ID, MBID_NO);
            USHORT usBox = WinMessageBox(HWND_DESKTOP, hwndInner, "Sure?", "Ask", 0, MB_YESNO | MB_ICONQUESTION);
            // A std::thread that is still joinable when destroyed terminates the program, so it is
            // joined once the box has returned.
            clicker.join();
            // MBID_NO is 7. The inner dialog must already be enabled again when the box returns,
            // not only when its own loop goes on.
            seen.push_back("box=" + std::to_string(usBox) + " inner enabled=" +
                           (WinIsWindowEnabled(hwndInner) ? "1" : "0"));
            WinDismissDlg(hwndInner, 4);
        }, nullptr}, nullptr, hwndOuter);
        // Once the inner dialog is gone, its owner, dialog 100, has to be the active window again.
        seen.push_back("inner=" + std::to_string(usInner) + " active=" +
                       std::to_string(WinQueryWindowUShort(WinQueryActiveWindow(HWND_DESKTOP, FALSE), QWS_ID)));
        WinDismissDlg(hwndOuter, 5);
    }, nullptr});
    EXPECT_EQ(usOuter, 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer enabled=0", "box=7 inner enabled=1", "inner=4 active=100"}));
    // Openings are listed from the outside in and closings from the inside out, each with the
    // value given to WinDismissDlg. The box has a press line instead of a close line.
    EXPECT_EQ(ReadTranscript(), "show dialog 100 \"Create Test\"\n"
                                "show dialog 101 \"Buttons\"\n"
                                "msgbox \"Ask\" \"Sure?\" YESNO QUESTION\n"
                                "press NO\n"
                                "close dialog 101 4\n"
                                "close dialog 100 5\n");
}
