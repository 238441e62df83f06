// Positions, sizes, z-order, visibility and enablement of windows.
#include "win/wm.h"

#include <algorithm>

namespace os2::win {
namespace {

// What a window uncovers when it moves or hides is painted again by what lies beneath.
void Uncovered(Window *pwnd, const gpi::PixelRect &area)
{
    // The area comes in desktop coordinates. A window with no parent, or one under the object
    // window, covers nothing on the screen, so there is nothing to repaint.
    Window *pParent = FindWindow(pwnd->hwndParent);
    if (!pParent || pParent->hwnd == HWND_OBJECT)
        return;
    if (pParent->hwnd == HWND_DESKTOP) {
        DesktopAreaChanged(area);
        return;
    }
    gpi::PixelRect origin = DesktopRectOf(pParent);
    // Shifts the area into the parent's own coordinates. With the parent at 100,50, an area from
    // 120,60 to 180,100 becomes 20,10 to 80,50.
    RECTL r{area.xLeft - origin.xLeft, area.yBottom - origin.yBottom, area.xRight - origin.xLeft,
            area.yTop - origin.yBottom};
    InvalidateLocked(pParent, &r, true);
    RefreshPresentationSpaces();
}

// The child list runs from top to bottom. Moving C behind A in A, B, C gives A, C, B. A sibling
// that is not in the list puts the window on top.
void Reorder(Window *pwnd, HWND hwndBehind)
{
    Window *pParent = FindWindow(pwnd->hwndParent);
    if (!pParent)
        return;
    auto &kids = pParent->children;
    // Removed before the search, both to avoid a duplicate entry and because erasing would
    // invalidate an iterator found earlier.
    std::erase(kids, pwnd->hwnd);
    auto it = std::find(kids.begin(), kids.end(), hwndBehind);
    if (hwndBehind == HWND_BOTTOM)
        kids.push_back(pwnd->hwnd);
    else if (hwndBehind != HWND_TOP && it != kids.end())
        kids.insert(it + 1, pwnd->hwnd);
    else
        kids.insert(kids.begin(), pwnd->hwnd);
}

// Carries what ApplyPos really changed out of the lock, so that WinSetWindowPos can send the
// matching messages afterwards.
struct PosChange {
    bool fSized = false, fMoved = false, fShown = false, fHidden = false, fMoveNotify = false;
    SHORT cxOld = 0, cyOld = 0, cxNew = 0, cyNew = 0;
};

bool ApplyPos(HWND hwnd, HWND hwndBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs, PosChange *pchg)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    if (!pwnd || hwnd == HWND_DESKTOP) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return false;
    }
    // Visibility and area are taken before any change, since afterwards the place the window has
    // left could no longer be worked out.
    bool fWasVisible = IsVisibleLocked(pwnd);
    gpi::PixelRect areaOld = DesktopRectOf(pwnd);
    pchg->cxOld = static_cast<SHORT>(pwnd->cx);
    pchg->cyOld = static_cast<SHORT>(pwnd->cy);
    // A request for the present size changes nothing and leads to no WM_SIZE. Negative sizes are
    // stored as 0.
    if ((fs & SWP_SIZE) && (cx != pwnd->cx || cy != pwnd->cy)) {
        pwnd->cx = std::max<SHORT>(cx, 0);
        pwnd->cy = std::max<SHORT>(cy, 0);
        pchg->fSized = true;
    }
    if ((fs & SWP_MOVE) && (x != pwnd->x || y != pwnd->y)) {
        pwnd->x = x;
        pwnd->y = y;
        pchg->fMoved = true;
        // WM_MOVE is sent only to windows whose class asked for it with CS_MOVENOTIFY.
        pchg->fMoveNotify = pwnd->pcls && (pwnd->pcls->flStyle & CS_MOVENOTIFY);
    }
    if (fs & SWP_ZORDER)
        Reorder(pwnd, hwndBehind);
    // Showing a window that already has the bit leaves fShown false, so no second WM_SHOW follows.
    if ((fs & SWP_SHOW) && !(pwnd->flStyle & WS_VISIBLE)) {
        pwnd->flStyle |= WS_VISIBLE;
        pchg->fShown = true;
    }
    if ((fs & SWP_HIDE) && (pwnd->flStyle & WS_VISIBLE)) {
        pwnd->flStyle &= ~WS_VISIBLE;
        pchg->fHidden = true;
    }
    pchg->cxNew = static_cast<SHORT>(pwnd->cx);
    pchg->cyNew = static_cast<SHORT>(pwnd->cy);
    // Reorder does not report whether the order changed, so any z-order request counts as a
    // change.
    bool fChanged = pchg->fSized || pchg->fMoved || pchg->fShown || pchg->fHidden || (fs & SWP_ZORDER);
    bool fVisible = IsVisibleLocked(pwnd);
    if (fChanged && fWasVisible)
        Uncovered(pwnd, areaOld);
    if (fChanged && fVisible && !(fs & SWP_NOREDRAW)) {
        InvalidateLocked(pwnd, nullptr, true);
        RefreshPresentationSpaces();
    }
    // The style bit alone is not enough: the window must also count as visible after the change to
    // be noted as shown.
    if (pchg->fShown && fVisible)
        NoteShown(hwnd);
    if (pchg->fHidden && fWasVisible)
        NoteHidden(hwnd);
    return true;
}

}  // namespace
}  // namespace os2::win

using namespace os2::win;

// ApplyPos changes the window under the lock and releases it on return; the messages go out after
// that, because a window procedure may call back into functions here that take the same lock. They
// are sent in the order size, move, show.
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs)
{
    PosChange chg;
    if (!ApplyPos(hwnd, hwndInsertBehind, x, y, cx, cy, fs, &chg))
        return FALSE;
    if (chg.fSized)
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(chg.cxOld, chg.cyOld), MPFROM2SHORT(chg.cxNew, chg.cyNew));
    if (chg.fMoveNotify)
        WinSendMsg(hwnd, WM_MOVE, nullptr, nullptr);
    if (chg.fShown || chg.fHidden)
        WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(chg.fShown), nullptr);
    if (fs & SWP_ACTIVATE) {
        WmLock lock(WmMutex());
        // Looked up again by handle, because the procedures called above may have destroyed the
        // window. Activation applies to the top-level window, so a child passes it on to the one
        // it belongs to.
        Window *pTop = TopLevelOf(FindWindow(hwnd));
        HWND hwndTop = pTop ? pTop->hwnd : NULLHANDLE;
        // Released before WinSetActiveWindow so that the lock is not held while activation runs.
        lock.unlock();
        if (hwndTop)
            WinSetActiveWindow(HWND_DESKTOP, hwndTop);
    }
    if (chg.fHidden)
        ActivateNext(WinQueryWindow(hwnd, QW_OWNER, FALSE));
    return TRUE;
}

// The flags reflect the window's own WS_VISIBLE bit, so a visible-styled child of a hidden parent
// still reports SWP_SHOW.
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    if (!pwnd || !pswp) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return FALSE;
    }
    *pswp = SWP{static_cast<USHORT>(pwnd->flStyle & WS_VISIBLE ? SWP_SHOW : SWP_HIDE),
                static_cast<SHORT>(pwnd->cy), static_cast<SHORT>(pwnd->cx), static_cast<SHORT>(pwnd->y),
                static_cast<SHORT>(pwnd->x), HWND_TOP, hwnd};
    return TRUE;
}

// The rectangle is in the window's own coordinates, so its lower left corner is 0,0; callers
// wanting a screen position map it with WinMapWindowPoints.
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    if (!pwnd || !prclDest) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return FALSE;
    }
    *prclDest = RECTL{0, 0, pwnd->cx, pwnd->cy};
    return TRUE;
}

// A null handle stands for the desktop. Points move by the difference of the two origins: from a
// window at 100,50 to one at 30,20, the point 5,5 becomes 75,35.
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt)
{
    WmLock lock(WmMutex());
    Window *pFrom = FindWindow(hwndFrom ? hwndFrom : HWND_DESKTOP);
    Window *pTo = FindWindow(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!pFrom || !pTo) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return FALSE;
    }
    os2::gpi::PixelRect a = DesktopRectOf(pFrom), b = DesktopRectOf(pTo);
    for (SHORT i = 0; i < cwpt; ++i) {
        prgptl[i].x += a.xLeft - b.xLeft;
        prgptl[i].y += a.yBottom - b.yBottom;
    }
    return TRUE;
}

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow)
{
    // Without SWP_SIZE, SWP_MOVE or SWP_ZORDER, the zeros and the null handle are ignored.
    return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL APIENTRY WinIsWindowVisible(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd && IsVisibleLocked(pwnd);
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    {
        WmLock lock(WmMutex());
        Window *pwnd = FindWindow(hwnd);
        if (!pwnd) {
            SetError(ErrorId(PMERR_INVALID_HWND));
            return FALSE;
        }
        bool fEnabled = !(pwnd->flStyle & WS_DISABLED);
        // Any nonzero fEnable counts as true. If the state already matches, the call succeeds
        // without a message; past this point the two differ, so flipping the bit gives the wanted
        // state.
        if (fEnabled == (fEnable != FALSE))
            return TRUE;
        // A window whose look follows its enablement repaints on WM_ENABLE: a dialog disabled
        // under its message box keeps what it shows.
        pwnd->flStyle ^= WS_DISABLED;
    }
    // Sent outside the block above, whose end released the lock, so the procedure can call window
    // functions.
    WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    return TRUE;
}

// Looks only at the window's own bit, not at its parents. An unknown handle gives FALSE without
// setting an error.
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    return pwnd && !(pwnd->flStyle & WS_DISABLED);
}
