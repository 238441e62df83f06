// Frame windows: border, title bar, system menu, icon and client, and WinCreateStdWindow.
#include "win/controls.h"
#include "win/draw.h"
#include "win/wm.h"

#include <algorithm>

namespace os2::win {
namespace {

// Lays out, paints and runs the standard frame, whose title bar, system menu and client are child
// windows found by their FID_* identifiers. WinCreateStdWindow creates the hidden frame, then its
// controls and client at zero size, and shows it once FormatFrame has placed them. Later WM_SIZE
// and WM_FORMATFRAME repeat that layout. FrameWndProc passes closing, commands, help and the focus
// on to the client. FrameBorderWidth supplies the border to layout, painting and FrameRectAround,
// so the three agree.
HWND FrameChild(HWND hwndFrame, USHORT id) { return WinWindowFromID(hwndFrame, id); }

// Title bar and system menu along the top inside the border, the client in the rest.
void FormatFrame(HWND hwndFrame)
{
    // Coordinates count up from the bottom left. A 200 by 100 frame with a border of 4 and a title
    // height of 20 leaves 4..196 by 4..96 inside: the system menu goes to (4, 76) as a 20 by 20
    // square, the title bar to x 24 with width 172, and the client to (4, 4) with 192 by 72.
    RECTL rcl;
    WinQueryWindowRect(hwndFrame, &rcl);
    LONG cBorder = FrameBorderWidth(WindowStyle(hwndFrame));
    rcl = Shrink(rcl, cBorder);
    LONG cyTitle = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    HWND hwndTitle = FrameChild(hwndFrame, FID_TITLEBAR);
    HWND hwndSysMenu = FrameChild(hwndFrame, FID_SYSMENU);
    if (hwndTitle || hwndSysMenu) {
        LONG xTitle = rcl.xLeft;
        if (hwndSysMenu) {
            WinSetWindowPos(hwndSysMenu, NULLHANDLE, static_cast<SHORT>(rcl.xLeft),
                            static_cast<SHORT>(rcl.yTop - cyTitle), static_cast<SHORT>(cyTitle),
                            static_cast<SHORT>(cyTitle), SWP_MOVE | SWP_SIZE);
            xTitle += cyTitle;
        }
        // A frame narrower than its borders and system menu would give a negative width, so it is
        // cut to 0; the client's sizes are treated the same way.
        if (hwndTitle)
            WinSetWindowPos(hwndTitle, NULLHANDLE, static_cast<SHORT>(xTitle), static_cast<SHORT>(rcl.yTop - cyTitle),
                            static_cast<SHORT>(std::max<LONG>(rcl.xRight - xTitle, 0)), static_cast<SHORT>(cyTitle),
                            SWP_MOVE | SWP_SIZE);
        // The row is taken off once, whether one or both of the controls are there.
        rcl.yTop -= cyTitle;
    }
    if (HWND hwndClient = FrameChild(hwndFrame, FID_CLIENT))
        WinSetWindowPos(hwndClient, NULLHANDLE, static_cast<SHORT>(rcl.xLeft), static_cast<SHORT>(rcl.yBottom),
                        static_cast<SHORT>(std::max<LONG>(rcl.xRight - rcl.xLeft, 0)),
                        static_cast<SHORT>(std::max<LONG>(rcl.yTop - rcl.yBottom, 0)), SWP_MOVE | SWP_SIZE);
}

void PaintFrame(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    UseRgb(hps);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    ULONG flStyle = WindowStyle(hwnd);
    LONG cBorder = FrameBorderWidth(flStyle);
    FillBox(hps, rcl, kRgbWindow);
    if (cBorder > 0)
        FrameBox(hps, rcl, kRgbBorder, 1);
    // A wider border is three rings: one pixel of border colour, the face, and one pixel of
    // shadow. A width of 4 gives 1, 2 and 1.
    if (cBorder > 1) {
        FrameBox(hps, Shrink(rcl, 1), kRgbFace, cBorder - 2);
        FrameBox(hps, Shrink(rcl, cBorder - 1), kRgbShadow, 1);
    }
    WinEndPaint(hps);
}

void SetFrameIcon(HWND hwnd, HPOINTER hptr)
{
    WmLock lock(WmMutex());
    if (Window *pwnd = FindWindow(hwnd))
        pwnd->hptrIcon = hptr;
}

HPOINTER QueryFrameIcon(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd ? pwnd->hptrIcon : NULLHANDLE;
}

}  // namespace

// The FCF_* and FS_* bits are separate sets, so each is translated by itself. The title bar and
// system menu flags have no style here, because CreateFrameControls turns them into child windows.
ULONG FrameStyleFromFlags(ULONG fcf)
{
    ULONG fs = 0;
    if (fcf & FCF_DLGBORDER)
        fs |= FS_DLGBORDER;
    if (fcf & FCF_BORDER)
        fs |= FS_BORDER;
    if (fcf & FCF_SIZEBORDER)
        fs |= FS_SIZEBORDER;
    if (fcf & FCF_NOBYTEALIGN)
        fs |= FS_NOBYTEALIGN;
    if (fcf & FCF_ICON)
        fs |= FS_ICON;
    if (fcf & FCF_SYSMODAL)
        fs |= FS_SYSMODAL;
    return fs;
}

// The first match wins, dialog border before sizing border before thin border, and the one width
// serves all four sides.
LONG FrameBorderWidth(ULONG flStyle)
{
    if (flStyle & FS_DLGBORDER)
        return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    if (flStyle & FS_SIZEBORDER)
        return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    return (flStyle & FS_BORDER) ? WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER) : 0;
}

// The border on every side and the title row on top, as FormatFrame lays them out.
RECTL FrameRectAround(const RECTL &rclInner, ULONG flStyle, ULONG fcf)
{
    // The inverse of FormatFrame: an inner box of (0, 0) to (100, 50) with a border of 4 and a
    // title height of 20 becomes (-4, -4) to (104, 74). Either flag adds the title row, just as
    // either control takes it there.
    LONG cBorder = FrameBorderWidth(flStyle);
    LONG cyTitle = (fcf & (FCF_TITLEBAR | FCF_SYSMENU)) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
    return RECTL{rclInner.xLeft - cBorder, rclInner.yBottom - cBorder, rclInner.xRight + cBorder,
                 rclInner.yTop + cBorder + cyTitle};
}

void CreateFrameControls(HWND hwndFrame, ULONG fcf)
{
    // The controls start at zero size and stay so until FormatFrame runs. The frame is both their
    // parent and their owner.
    if (fcf & FCF_SYSMENU)
        WinCreateWindow(hwndFrame, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP, FID_SYSMENU, nullptr,
                        nullptr);
    if (fcf & FCF_TITLEBAR)
        WinCreateWindow(hwndFrame, WC_TITLEBAR, WindowText(hwndFrame).c_str(), WS_VISIBLE, 0, 0, 0, 0, hwndFrame,
                        HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
}

MRESULT EXPENTRY FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_SIZE:
    case WM_FORMATFRAME:
        FormatFrame(hwnd);
        return nullptr;
    case WM_PAINT:
        PaintFrame(hwnd);
        return nullptr;
    case WM_SETWINDOWPARAMS: {
        // The frame handles the change first and its result is the one returned; the title bar
        // then gets the same message, so that its text follows the frame's.
        MRESULT mr = WinDefWindowProc(hwnd, msg, mp1, mp2);
        if (HWND hwndTitle = FrameChild(hwnd, FID_TITLEBAR))
            WinSendMsg(hwndTitle, msg, mp1, mp2);
        return mr;
    }
    case WM_SETICON:
        SetFrameIcon(hwnd, LONGFROMMP(mp1));
        return MRFROMSHORT(TRUE);
    case WM_QUERYICON:
        return MRFROMLONG(QueryFrameIcon(hwnd));
    case WM_SYSCOMMAND:
        // Posted, not sent, so the system command is finished before the closing begins.
        if (SHORT1FROMMP(mp1) == SC_CLOSE)
            WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
        return nullptr;
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_HELP:
        // A frame's commands are the client's to handle.
        if (HWND hwndClient = FrameChild(hwnd, FID_CLIENT))
            return WinSendMsg(hwndClient, msg, mp1, mp2);
        // With no client, only WM_CLOSE gets default processing; commands and help end here.
        return msg == WM_CLOSE ? WinDefWindowProc(hwnd, msg, mp1, mp2) : nullptr;
    case WM_SETFOCUS:
        // Only a gain is passed on. Acting on a loss as well would pull the focus back from the
        // window that is just receiving it.
        if (SHORT1FROMMP(mp2))
            if (HWND hwndClient = FrameChild(hwnd, FID_CLIENT))
                WinSetFocus(HWND_DESKTOP, hwndClient);
        return nullptr;
    case WM_CHAR:
        return nullptr;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace os2::win

using namespace os2::win;

HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                 PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, USHORT idResources,
                                 PHWND phwndClient)
{
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    // Made hidden, so that it is shown whole once its controls exist.
    HWND hwndFrame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, (flStyle & ~WS_VISIBLE) | FrameStyleFromFlags(fcf),
                                     0, 0, 0, 0, NULLHANDLE, HWND_TOP, idResources, nullptr, nullptr);
    if (!hwndFrame)
        return NULLHANDLE;
    // The controls come before the client, so the client's creation code can already find them in
    // the frame.
    CreateFrameControls(hwndFrame, fcf);
    if (fcf & FCF_ICON)
        WinSendMsg(hwndFrame, WM_SETICON, MPFROMLONG(WinLoadPointer(HWND_DESKTOP, hmod, idResources)), nullptr);
    HWND hwndClient = NULLHANDLE;
    if (pszClientClass && *pszClientClass) {
        // The client is shown with its frame, whatever style the caller gave it.
        hwndClient = WinCreateWindow(hwndFrame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, 0, 0, 0, 0,
                                     hwndFrame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        // Without its client the window is of no use, so the frame goes too and the caller's
        // client handle is left unwritten.
        if (!hwndClient) {
            WinDestroyWindow(hwndFrame);
            return NULLHANDLE;
        }
    }
    if (phwndClient)
        *phwndClient = hwndClient;
    // Everything so far has zero size, so the layout must run before the frame is shown.
    FormatFrame(hwndFrame);
    if (flStyle & WS_VISIBLE)
        WinShowWindow(hwndFrame, TRUE);
    return hwndFrame;
}
