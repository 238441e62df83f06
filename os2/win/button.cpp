// The push button: raised face, default mark, focus, BM_CLICK and the commands it sends its owner.
#include "win/controls.h"
#include "win/draw.h"
#include "win/wm.h"

namespace os2::win {
namespace {

// Draws a push button and turns clicks and the space bar into one message posted to the owner.
// ButtonWndProc attaches a ButtonData to the window at WM_CREATE; painting and mouse code look it
// up by handle and cope with its absence. Mouse sets fPressed and the highlight on a press and
// clears both on release, calling Fire only if the pointer is still inside. BM_CLICK and the space
// bar reach Fire without touching either flag. Disabled, default and help behaviour come from the
// window style, read when needed.
struct ButtonData : ControlData {
    bool fHilite = false;
    bool fPressed = false;  // button 1 went down on it
};

void PaintButton(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    UseRgb(hps);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    ULONG flStyle = WindowStyle(hwnd);
    ButtonData *pbd = ControlOf<ButtonData>(hwnd);
    bool fHilite = pbd && pbd->fHilite;
    // The face is shrunk by this width even with BS_NOBORDER, so leaving out the border does not
    // move the bevel or the text.
    LONG cBorder = (flStyle & BS_DEFAULT) ? 2 : 1;
    FillBox(hps, rcl, kRgbFace);
    if (!(flStyle & BS_NOBORDER))
        FrameBox(hps, rcl, kRgbBorder, cBorder);
    RECTL rclFace = Shrink(rcl, cBorder);
    Bevel(hps, rclFace, fHilite);
    std::string text = WindowText(hwnd);
    RECTL rclText = Shrink(rclFace, 2);
    // The text moves one pixel right and, as y grows upwards here, one down, so that it seems to
    // sink with the bevel.
    if (fHilite) {
        rclText.xLeft += 1;
        rclText.xRight += 1;
        rclText.yTop -= 1;
        rclText.yBottom -= 1;
    }
    USHORT fsDT = DT_CENTER | DT_VCENTER | DT_MNEMONIC | ((flStyle & WS_DISABLED) ? DT_HALFTONE : 0);
    WinDrawText(hps, static_cast<SHORT>(text.size()), text.c_str(), &rclText, static_cast<LONG>(kRgbText), 0, fsDT);
    if (WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd)
        DottedFrame(hps, Shrink(rclFace, 3), kRgbText);
    WinEndPaint(hps);
}

// The command goes to the owner as a posted message, as PM sends it; a help button asks for help.
void Fire(HWND hwnd, bool fPointer)
{
    ULONG flStyle = WindowStyle(hwnd);
    if (flStyle & WS_DISABLED)
        return;
    // BS_HELP wins over BS_SYSCOMMAND when both are set. Whichever message is chosen, the
    // parameters are the same: the button's id, then its source and whether the pointer caused it.
    USHORT msg = (flStyle & BS_HELP) ? WM_HELP : (flStyle & BS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    WinPostMsg(WinQueryWindow(hwnd, QW_OWNER, FALSE), msg, MPFROMSHORT(WindowId(hwnd)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, fPointer));
}

// Repaints only on a real change, so setting the same state twice costs no drawing.
void SetHilite(HWND hwnd, bool fHilite)
{
    ButtonData *pbd = ControlOf<ButtonData>(hwnd);
    if (pbd && pbd->fHilite != fHilite) {
        pbd->fHilite = fHilite;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

// The style bit is the one record of being the default; PaintButton and WM_QUERYDLGCODE both read
// it from there.
void SetDefault(HWND hwnd, bool fDefault)
{
    ULONG flStyle = WindowStyle(hwnd);
    ULONG flNew = fDefault ? (flStyle | BS_DEFAULT) : (flStyle & ~BS_DEFAULT);
    if (flNew != flStyle)
        WinSetWindowULong(hwnd, QWL_STYLE, flNew);
}

bool Inside(HWND hwnd, MPARAM mp1)
{
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    // The casts keep the sign: a pointer one pixel left of the window arrives as 0xFFFF and must
    // compare as -1. The right and top edges are outside, so with a width of 50, x = 49 is a hit
    // and 50 is not.
    SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return x >= rcl.xLeft && x < rcl.xRight && y >= rcl.yBottom && y < rcl.yTop;
}

// Answers TRUE even when disabled or without data, so the mouse message counts as handled.
MRESULT Mouse(HWND hwnd, USHORT msg, MPARAM mp1)
{
    ButtonData *pbd = ControlOf<ButtonData>(hwnd);
    if (!pbd || (WindowStyle(hwnd) & WS_DISABLED))
        return MRFROMSHORT(TRUE);
    // A double click counts as another press; otherwise the second of two quick clicks would find
    // fPressed false at its release and send nothing.
    if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
        if (!(WindowStyle(hwnd) & BS_NOPOINTERFOCUS))
            WinSetFocus(HWND_DESKTOP, hwnd);
        pbd->fPressed = true;
        SetHilite(hwnd, true);
    } else if (msg == WM_BUTTON1UP && pbd->fPressed) {
        // Cleared whether or not the pointer is inside, so releasing elsewhere cancels the click
        // and a later stray release does nothing.
        pbd->fPressed = false;
        SetHilite(hwnd, false);
        if (Inside(hwnd, mp1))
            Fire(hwnd, true);
    }
    return MRFROMSHORT(TRUE);
}

}  // namespace

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        SetControlData(hwnd, std::make_unique<ButtonData>());
        return nullptr;
    case WM_PAINT:
        PaintButton(hwnd);
        return nullptr;
    case BM_CLICK:
        if (WindowStyle(hwnd) & WS_DISABLED)
            return nullptr;
        // The focus moves before the command is posted, so the owner finds it on the button when
        // the command arrives.
        if (!(WindowStyle(hwnd) & BS_NOPOINTERFOCUS))
            WinSetFocus(HWND_DESKTOP, hwnd);
        Fire(hwnd, SHORT1FROMMP(mp1) != 0);
        return nullptr;
    case BM_SETDEFAULT:
        SetDefault(hwnd, SHORT1FROMMP(mp1) != 0);
        return MRFROMSHORT(TRUE);
    case BM_SETHILITE:
        SetHilite(hwnd, SHORT1FROMMP(mp1) != 0);
        return MRFROMSHORT(TRUE);
    case BM_QUERYHILITE: {
        ButtonData *pbd = ControlOf<ButtonData>(hwnd);
        return MRFROMSHORT(pbd && pbd->fHilite);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
        return Mouse(hwnd, msg, mp1);
    // Space fires on the way down. Its release is answered TRUE as well, which keeps it from the
    // default procedure.
    case WM_CHAR:
        if ((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) {
            if (!(SHORT1FROMMP(mp1) & KC_KEYUP))
                Fire(hwnd, false);
            return MRFROMSHORT(TRUE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Both change the look: focus adds or removes the dotted frame, and enabling switches the text
    // between solid and halftone.
    case WM_SETFOCUS:
    case WM_ENABLE:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return nullptr;
    case WM_QUERYDLGCODE:
        return MRFROMSHORT(DLGC_BUTTON | DLGC_PUSHBUTTON |
                           ((WindowStyle(hwnd) & BS_DEFAULT) ? DLGC_DEFAULT : 0));
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace os2::win
