// The input router: WM_CHAR to the focus window, mouse messages to the window under the point.
#include "win/input.h"
#include "win/wm.h"

#include <chrono>
#include <cstdlib>

namespace os2::win {
namespace {

struct MouseState {
    HWND hwndCapture = NULLHANDLE;  // the window button 1 went down on gets the button going up
    HWND hwndLastDown = NULLHANDLE;
    std::chrono::steady_clock::time_point tpLastDown;
    int32_t xLastDown = 0, yLastDown = 0;
    POINTL ptlPointer{0, 0};  // where the last mouse event was, on the desktop
};

MouseState &Mouse()
{
    // Never destroyed: threads may still use it while the process exits.
    static MouseState *pMouseState = new MouseState;
    return *pMouseState;
}

bool Contains(Window *pwnd, int32_t x, int32_t y)
{
    gpi::PixelRect r = DesktopRectOf(pwnd);
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

Window *WindowAt(Window *pParent, int32_t x, int32_t y)
{
    for (HWND hwnd : pParent->children) {
        Window *pwnd = FindWindow(hwnd);
        if ((pwnd->flStyle & WS_VISIBLE) && Contains(pwnd, x, y)) {
            Window *pChild = WindowAt(pwnd, x, y);
            return pChild ? pChild : pwnd;
        }
    }
    return nullptr;
}

bool EnabledWithAncestors(Window *pwnd)
{
    for (; pwnd && pwnd->hwnd != HWND_DESKTOP; pwnd = FindWindow(pwnd->hwndParent))
        if (pwnd->flStyle & WS_DISABLED)
            return false;
    return true;
}

bool IsDoubleClick(HWND hwnd, int32_t x, int32_t y)
{
    MouseState &m = Mouse();
    auto now = std::chrono::steady_clock::now();
    bool fDouble = hwnd == m.hwndLastDown && now - m.tpLastDown < std::chrono::milliseconds(500) &&
                   std::abs(x - m.xLastDown) <= 4 && std::abs(y - m.yLastDown) <= 4;
    m.hwndLastDown = fDouble ? NULLHANDLE : hwnd;
    m.tpLastDown = now;
    m.xLastDown = x;
    m.yLastDown = y;
    return fDouble;
}

}  // namespace

void InjectChar(USHORT fsKC, USHORT chr, USHORT vkey)
{
    HWND hwnd;
    {
        WmLock lock(WmMutex());
        hwnd = FocusLocked() ? FocusLocked() : ActiveLocked();
    }
    if (hwnd)
        WinPostMsg(hwnd, WM_CHAR, MPFROMSH2CH(fsKC, 1, 0), MPFROM2SHORT(chr, vkey));
}

void InjectMouse(USHORT msg, int32_t x, int32_t y, USHORT fsKC)
{
    bool fDown = msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN;
    HWND hwnd = NULLHANDLE, hwndTop = NULLHANDLE;
    int32_t xWnd = 0, yWnd = 0;
    {
        WmLock lock(WmMutex());
        // While button 1 is down, the window it went down on follows the mouse (a drag).
        bool fCaptured = (msg == WM_BUTTON1UP || msg == WM_MOUSEMOVE) && Mouse().hwndCapture;
        Window *pwnd = fCaptured ? FindWindow(Mouse().hwndCapture) : WindowAt(Desktop(), x, y);
        Mouse().ptlPointer = POINTL{x, y};
        if (msg == WM_BUTTON1UP)
            Mouse().hwndCapture = NULLHANDLE;
        if (!pwnd || !EnabledWithAncestors(pwnd))
            return;
        hwnd = pwnd->hwnd;
        if (msg == WM_BUTTON1DOWN) {
            Mouse().hwndCapture = hwnd;
            if (IsDoubleClick(hwnd, x, y))
                msg = WM_BUTTON1DBLCLK;
        }
        Window *pTop = TopLevelOf(pwnd);
        if (fDown && pTop && pTop->hwnd != ActiveLocked())
            hwndTop = pTop->hwnd;
        gpi::PixelRect r = DesktopRectOf(pwnd);
        xWnd = x - r.xLeft;
        yWnd = y - r.yBottom;
    }
    if (hwndTop)
        WinSetActiveWindow(HWND_DESKTOP, hwndTop);
    WinPostMsg(hwnd, msg, MPFROM2SHORT(static_cast<SHORT>(xWnd), static_cast<SHORT>(yWnd)), MPFROM2SHORT(0, fsKC));
}

POINTL PointerPosition()
{
    WmLock lock(WmMutex());
    return Mouse().ptlPointer;
}

}  // namespace os2::win
