// The title bar: the frame's title, centred, dark blue when its frame is active.
#include "win/controls.h"
#include "win/draw.h"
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

}  // namespace

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        PaintTitleBar(hwnd);
        return nullptr;
    case WM_BUTTON1DOWN:
        WinSetActiveWindow(HWND_DESKTOP, hwnd);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1DBLCLK:
        return MRFROMSHORT(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace os2::win
