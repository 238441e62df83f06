// WinDefDlgProc: the keyboard of dialogs (Tab, arrows, mnemonics, Enter, Esc) and their defaults.
#include "win/controls.h"
#include "win/dialog.h"
#include "win/wm.h"

#include <vector>

namespace os2::win {
namespace {

// Handles the messages a dialog procedure leaves to the default, mainly by turning keys into focus
// moves, button clicks and commands. WinDefDlgProc hands WM_CHAR to DialogKey, which picks
// TabMove, GroupMove or Mnemonic; these work on a fresh list from ControlsOf, so the style in a
// Control is a snapshot meant for that one key. Esc and WM_CLOSE both become a posted WM_COMMAND,
// and a WM_COMMAND that reaches the default dismisses the dialog. Helpers that read window records
// hold the window manager's lock just for the lookup.
struct Control {
    HWND hwnd;
    ULONG flStyle;
};

// The dialog's own controls in z-order (the template's order), frame controls left out.
std::vector<Control> ControlsOf(HWND hwndDlg)
{
    std::vector<Control> controls;
    for (HWND hwnd = WinQueryWindow(hwndDlg, QW_TOP, FALSE); hwnd; hwnd = WinQueryWindow(hwnd, QW_NEXT, FALSE)) {
        USHORT id = WindowId(hwnd);
        if (id != FID_TITLEBAR && id != FID_SYSMENU && id != FID_MENU)
            controls.push_back(Control{hwnd, WindowStyle(hwnd)});
    }
    return controls;
}

// Returns its own string, so the caller can compare it after the lock is released.
std::string ClassOf(HWND hwnd)
{
    WmLock lock(WmMutex());
    return ClassNameOf(hwnd);
}

bool Usable(const Control &c) { return (c.flStyle & WS_VISIBLE) && !(c.flStyle & WS_DISABLED); }

bool IsDescendantOf(HWND hwnd, HWND hwndAncestor)
{
    WmLock lock(WmMutex());
    return IsDescendant(hwnd, hwndAncestor);
}

// Focus on a window inside a control counts as focus on that control. The result is -1 when the
// focus is outside the listed controls.
int IndexOf(const std::vector<Control> &controls, HWND hwnd)
{
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].hwnd == hwnd || IsDescendantOf(hwnd, controls[i].hwnd))
            return static_cast<int>(i);
    return -1;
}

void TabMove(HWND hwndDlg, bool fForward)
{
    std::vector<Control> controls = ControlsOf(hwndDlg);
    int n = static_cast<int>(controls.size());
    if (n == 0)
        return;
    int iFocus = IndexOf(controls, WinQueryFocus(HWND_DESKTOP, FALSE));
    // Without a focused control the start is chosen so that the first step lands on an end of the
    // list: with 4 controls, forward goes from 3 to 0 and backward from 0 to 3.
    int i = iFocus < 0 ? (fForward ? n - 1 : 0) : iFocus;
    for (int step = 0; step < n; ++step) {
        // Adding n - 1 steps back by one without a negative remainder. The n steps end on the
        // starting control, so the search stops even if no other control takes Tab.
        i = (i + (fForward ? 1 : n - 1)) % n;
        if (Usable(controls[i]) && (controls[i].flStyle & WS_TABSTOP)) {
            DialogSetFocus(controls[i].hwnd);
            return;
        }
    }
}

// Arrow keys move within the group that holds the focus: from a WS_GROUP control up to the next.
void GroupMove(HWND hwndDlg, bool fForward)
{
    std::vector<Control> controls = ControlsOf(hwndDlg);
    int iFocus = IndexOf(controls, WinQueryFocus(HWND_DESKTOP, FALSE));
    if (iFocus < 0)
        return;
    // A focused control that has WS_GROUP starts its own group. If no earlier control has it, the
    // group begins at index 0.
    int iFirst = iFocus;
    while (iFirst > 0 && !(controls[iFirst].flStyle & WS_GROUP))
        --iFirst;
    int iEnd = iFocus + 1;
    while (iEnd < static_cast<int>(controls.size()) && !(controls[iEnd].flStyle & WS_GROUP))
        ++iEnd;
    int n = iEnd - iFirst;
    for (int step = 1; step < n; ++step) {
        // Wraps within the group. For controls 2 to 4 with the focus on 4, forward gives 2 + (2 +
        // 1) % 3 = 2; from 2, backward gives 2 + (0 + 2) % 3 = 4. Step stays below n, so a group
        // of one does nothing.
        int i = iFirst + (iFocus - iFirst + (fForward ? step : n - step)) % n;
        if (Usable(controls[i]) && ClassOf(controls[i].hwnd) != "#5") {
            DialogSetFocus(controls[i].hwnd);
            return;
        }
    }
}

// Expects an upper-cased character, as MnemonicOf returns one. The first usable match in z-order
// wins, except that a static with no usable control after it is passed over and the search goes
// on.
bool Mnemonic(HWND hwndDlg, char chUpper)
{
    std::vector<Control> controls = ControlsOf(hwndDlg);
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!Usable(controls[i]) || MnemonicOf(WindowText(controls[i].hwnd)) != chUpper)
            continue;
        std::string cls = ClassOf(controls[i].hwnd);
        if (cls == "#3") {
            WinSendMsg(controls[i].hwnd, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
            return true;
        }
        if (cls != "#5") {
            DialogSetFocus(controls[i].hwnd);
            return true;
        }
        // A static's mnemonic gives the focus to the control that follows it.
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (Usable(controls[j]) && ClassOf(controls[j].hwnd) != "#5") {
                DialogSetFocus(controls[j].hwnd);
                return true;
            }
    }
    return false;
}

// Returns whether the key was used, which becomes the answer to WM_CHAR. Tab, arrows and Enter
// count as used even when nothing could move or be pressed.
bool DialogKey(HWND hwndDlg, USHORT fs, USHORT chr, USHORT vkey)
{
    if (fs & KC_KEYUP)
        return false;
    if (fs & KC_VIRTUALKEY) {
        switch (vkey) {
        case VK_TAB:
            TabMove(hwndDlg, !(fs & KC_SHIFT));
            return true;
        case VK_BACKTAB:
            TabMove(hwndDlg, false);
            return true;
        case VK_LEFT:
        case VK_UP:
            GroupMove(hwndDlg, false);
            return true;
        case VK_RIGHT:
        case VK_DOWN:
            GroupMove(hwndDlg, true);
            return true;
        case VK_ENTER:
        case VK_NEWLINE:
            if (HWND hwndDefault = DefaultButtonOf(hwndDlg); hwndDefault && WinIsWindowEnabled(hwndDefault) &&
                                                             WinIsWindowVisible(hwndDefault))
                // Pressed as a click would: the button takes the focus before its command comes.
                WinSendMsg(hwndDefault, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
            return true;
        case VK_F1:
            WinPostMsg(hwndDlg, WM_HELP, MPFROMSHORT(0), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return true;
        case VK_ESC:
            // Posted as a command instead of dismissing here, so the dialog's own procedure sees
            // the cancel first and may keep the dialog open.
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return true;
        default:
            break;
        }
    }
    // Virtual keys not handled above also come here; without a character or Alt they are left
    // unused.
    if (!(fs & KC_CHAR) && !(fs & KC_ALT))
        return false;
    unsigned char ch = static_cast<unsigned char>(chr);
    // Only a to z are raised, so 'q' (0x71) becomes 'Q' (0x51); other bytes are compared as they
    // came.
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<unsigned char>(ch - 'a' + 'A');
    if (!ch || ch == ' ')
        return false;
    // A plain letter typed into an entry field is text, not a mnemonic.
    if (!(fs & KC_ALT) && IsEntryField(WinQueryFocus(HWND_DESKTOP, FALSE)))
        return false;
    return Mnemonic(hwndDlg, static_cast<char>(ch));
}

// The lock ends with this function, so the procedure it returns is called without it. An unknown
// window or one without a class falls back to the frame's procedure.
PFNWP ClassProcOf(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd && pwnd->pcls ? pwnd->pcls->pfnwp : FrameWndProc;
}

}  // namespace
}  // namespace os2::win

using namespace os2::win;

MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
    case WM_CONTROL:
        return nullptr;
    case WM_CHAR:
        return MRFROMSHORT(DialogKey(hwndDlg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)));
    case WM_COMMAND:
        // The command's id becomes the dialog's result. A dialog that must stay open on a command
        // has to handle it and not pass it here.
        WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
        return nullptr;
    case WM_CLOSE:
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return nullptr;
    case WM_HELP:
        return nullptr;
    // Acts only when focus is gained, and not when it comes from inside the dialog, so focus
    // coming from one of its own controls is not sent to the first.
    case WM_SETFOCUS:
        // A dialog that gets the focus itself hands it to its first control.
        if (SHORT1FROMMP(mp2) && !IsDescendantOf(HWNDFROMMP(mp1), hwndDlg))
            if (HWND hwndFirst = FirstTabStop(hwndDlg))
                DialogSetFocus(hwndFirst);
        return nullptr;
    default:
        return ClassProcOf(hwndDlg)(hwndDlg, msg, mp1, mp2);
    }
}
