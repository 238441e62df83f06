// The title bar: the frame's title, centred, dark blue when its frame is active; dragging it moves the frame.
#include "win/controls.h"
#include "win/draw.h"
#include "win/input.h"
#include "win/wm.h"

namespace os2::win {
namespace {

bool FrameIsActive(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd && pwnd->hwndParent == ActiveLocked();
}

void PaintTitleBar(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    UseRgb(hps);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    bool fActive = FrameIsActive(hwnd);
    FillBox(hps, rcl, fActive ? kRgbActiveTitle : kRgbInactiveTitle);
    FillBox(hps, RECTL{rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yBottom + 1}, kRgbBorder);
    std::string text = WindowText(hwnd);
    RECTL rclText = Shrink(rcl, 2);
    WinDrawText(hps, static_cast<SHORT>(text.size()), text.c_str(), &rclText,
                static_cast<LONG>(fActive ? kRgbActiveTitleText : kRgbInactiveTitleText), 0, DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
}

// A drag in progress: where the pointer and the frame were when button 1 went down.
struct TitleBarData : ControlData {
    bool fTracking = false;
    POINTL ptlStart{0, 0};
    LONG xFrameStart = 0, yFrameStart = 0;
};

// Moves a frame and, as PM does, the top-level windows it owns (unless FS_NOMOVEWITHOWNER).
void MoveFrameBy(HWND hwndFrame, LONG dx, LONG dy)
{
    SWP swp;
    if (!WinQueryWindowPos(hwndFrame, &swp))
        return;
    WinSetWindowPos(hwndFrame, NULLHANDLE, static_cast<SHORT>(swp.x + dx), static_cast<SHORT>(swp.y + dy), 0, 0,
                    SWP_MOVE);
    for (HWND hwnd = WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE); hwnd != NULLHANDLE;
         hwnd = WinQueryWindow(hwnd, QW_NEXT, FALSE))
        if (hwnd != hwndFrame && WinQueryWindow(hwnd, QW_OWNER, FALSE) == hwndFrame &&
            !(WindowStyle(hwnd) & FS_NOMOVEWITHOWNER))
            MoveFrameBy(hwnd, dx, dy);
}

// The press is where the message says: the pointer may have moved on before it is handled.
void StartTracking(HWND hwnd, MPARAM mp1)
{
    SWP swp;
    if (!WinQueryWindowPos(WinQueryWindow(hwnd, QW_PARENT, FALSE), &swp))
        return;
    POINTL ptlPress{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptlPress, 1);
    auto data = std::make_unique<TitleBarData>();
    data->fTracking = true;
    data->ptlStart = ptlPress;
    data->xFrameStart = swp.x;
    data->yFrameStart = swp.y;
    SetControlData(hwnd, std::move(data));
}

// The frame goes where the pointer, wherever it is now, took the point it was grabbed by.
void Track(HWND hwnd, bool fEnd)
{
    TitleBarData *pData = ControlOf<TitleBarData>(hwnd);
    if (!pData || !pData->fTracking)
        return;
    HWND hwndFrame = WinQueryWindow(hwnd, QW_PARENT, FALSE);
    SWP swp;
    POINTL ptl = PointerPosition();
    if (WinQueryWindowPos(hwndFrame, &swp))
        MoveFrameBy(hwndFrame, pData->xFrameStart + ptl.x - pData->ptlStart.x - swp.x,
                    pData->yFrameStart + ptl.y - pData->ptlStart.y - swp.y);
    pData->fTracking = !fEnd;
}

}  // namespace

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        PaintTitleBar(hwnd);
        return nullptr;
    case WM_BUTTON1DOWN:
        WinSetActiveWindow(HWND_DESKTOP, hwnd);
        StartTracking(hwnd, mp1);
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
    case WM_BUTTON1UP:
        Track(hwnd, msg == WM_BUTTON1UP);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1DBLCLK:
        return MRFROMSHORT(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace os2::win
