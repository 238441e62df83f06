// The focus window and the active frame, with WM_SETFOCUS and WM_ACTIVATE as PM sends them.
#include "win/wm.h"

#include <algorithm>

namespace os2::win {
namespace {

// Holds the focus window and the active frame, one of each for the whole process, and tells
// windows when they change. WinSetFocus does the work: it updates both handles and the window
// order under the WM mutex, then sends the messages with its lock released. WinSetActiveWindow
// picks a window inside the frame and goes through WinSetFocus, and ActivateNext finds a frame
// when the active one is gone or hidden. FocusLocked, ActiveLocked and ForgetWindow take no lock
// themselves.
struct FocusState {
    HWND hwndFocus = NULLHANDLE;
    HWND hwndActive = NULLHANDLE;
};

FocusState &State()
{
    // Never destroyed: threads may still use it while the process exits.
    static FocusState *pFocusState = new FocusState;
    return *pFocusState;
}

// A handle that no longer names a window is ignored, as the previously active frame may be gone.
void InvalidateTitleBar(HWND hwndFrame)
{
    Window *pwnd = FindWindow(hwndFrame);
    if (!pwnd)
        return;
    for (HWND hwnd : pwnd->children)
        if (Window *pChild = FindWindow(hwnd); pChild->id == FID_TITLEBAR)
            InvalidateLocked(pChild, nullptr, false);
}

// Activation itself changes only the title bar. A frame raised from below windows that covered
// it paints again where they lay, and nowhere else: what it shows elsewhere is still on the screen.
void RaiseToTop(Window *pTop)
{
    auto &kids = Desktop()->children;
    if (kids.empty() || kids.front() == pTop->hwnd)
        return;
    // The covered parts are collected before the reordering, since only windows listed ahead of
    // pTop lie above it.
    std::vector<RECTL> covered;
    gpi::PixelRect self = DesktopRectOf(pTop);
    for (HWND hwnd : kids) {
        if (hwnd == pTop->hwnd)
            break;
        Window *pAbove = FindWindow(hwnd);
        if (!(pAbove->flStyle & WS_VISIBLE))
            continue;
        gpi::PixelRect r = DesktopRectOf(pAbove);
        // The overlap, in pTop's own coordinates. If pTop spans 100,100 to 300,300 and the upper
        // window 200,50 to 400,200, the result is 100,0 to 200,100. Windows that don't meet give
        // an empty or reversed box, which the next test drops.
        RECTL over{std::max(r.xLeft, self.xLeft) - self.xLeft, std::max(r.yBottom, self.yBottom) - self.yBottom,
                   std::min(r.xRight, self.xRight) - self.xLeft, std::min(r.yTop, self.yTop) - self.yBottom};
        if (over.xLeft < over.xRight && over.yBottom < over.yTop)
            covered.push_back(over);
    }
    std::erase(kids, pTop->hwnd);
    kids.insert(kids.begin(), pTop->hwnd);
    for (const RECTL &r : covered)
        InvalidateLocked(pTop, &r, true);
    RefreshPresentationSpaces();
}

// A window being destroyed can still be found by its handle, but must no longer get the focus.
bool Usable(Window *pwnd) { return pwnd && !pwnd->fDestroying; }

// Where the focus goes when a frame is activated: back where it was, else the client, else the frame.
HWND FocusTargetOf(Window *pTop)
{
    // The saved handle may be stale or belong elsewhere by now, so it is checked again before use.
    Window *pSaved = FindWindow(pTop->hwndFocusSave);
    if (Usable(pSaved) && IsDescendant(pSaved->hwnd, pTop->hwnd))
        return pSaved->hwnd;
    for (HWND hwnd : pTop->children)
        if (FindWindow(hwnd)->id == FID_CLIENT)
            return hwnd;
    return pTop->hwnd;
}

}  // namespace

HWND FocusLocked() { return State().hwndFocus; }
HWND ActiveLocked() { return State().hwndActive; }

// Clears the handles without sending messages. Both are tested because a frame can hold the focus
// itself and be active too.
void ForgetWindow(HWND hwnd)
{
    if (State().hwndFocus == hwnd)
        State().hwndFocus = NULLHANDLE;
    if (State().hwndActive == hwnd)
        State().hwndActive = NULLHANDLE;
}

void ActivateNext(HWND hwndPreferred)
{
    HWND hwndChoice = NULLHANDLE;
    {
        WmLock lock(WmMutex());
        Window *pActive = FindWindow(State().hwndActive);
        if (Usable(pActive) && IsVisibleLocked(pActive))
            return;
        auto eligible = [](Window *pwnd) {
            return Usable(pwnd) && IsVisibleLocked(pwnd) && !(pwnd->flStyle & WS_DISABLED);
        };
        // The preferred window's frame comes first, then the desktop's children from front to
        // back.
        Window *pPreferred = TopLevelOf(FindWindow(hwndPreferred));
        if (eligible(pPreferred))
            hwndChoice = pPreferred->hwnd;
        for (HWND hwnd : Desktop()->children)
            if (!hwndChoice && eligible(FindWindow(hwnd)))
                hwndChoice = hwnd;
        if (!hwndChoice) {
            State().hwndActive = NULLHANDLE;
            return;
        }
    }
    // Called after the lock's scope ends, because it sends messages to window procedures.
    WinSetActiveWindow(HWND_DESKTOP, hwndChoice);
}

}  // namespace os2::win

using namespace os2::win;

BOOL APIENTRY WinSetFocus(HWND, HWND hwndSetFocus)
{
    HWND hwndOld, hwndActiveOld, hwndActiveNew;
    {
        WmLock lock(WmMutex());
        Window *pNew = FindWindow(hwndSetFocus);
        // NULLHANDLE is accepted and takes the focus away; the desktop cannot have it.
        if (hwndSetFocus && (!Usable(pNew) || hwndSetFocus == HWND_DESKTOP)) {
            SetError(ErrorId(PMERR_INVALID_HWND));
            return FALSE;
        }
        if (hwndSetFocus == State().hwndFocus)
            return TRUE;
        Window *pTop = TopLevelOf(pNew);
        hwndOld = State().hwndFocus;
        hwndActiveOld = State().hwndActive;
        hwndActiveNew = pTop ? pTop->hwnd : NULLHANDLE;
        // The state changes before any message goes out, so a handler that asks for the focus
        // already sees the new window.
        State().hwndFocus = hwndSetFocus;
        if (pTop) {
            // Remembered per frame; FocusTargetOf returns here when the frame is activated again.
            pTop->hwndFocusSave = hwndSetFocus;
            if (hwndActiveNew != hwndActiveOld) {
                State().hwndActive = hwndActiveNew;
                RaiseToTop(pTop);
                InvalidateTitleBar(hwndActiveOld);
                InvalidateTitleBar(hwndActiveNew);
            }
        }
    }
    // The order is fixed: the old window loses the focus, the old frame is deactivated, the new
    // frame activated, and only then does the new window gain the focus.
    if (hwndOld)
        WinSendMsg(hwndOld, WM_SETFOCUS, MPFROMHWND(hwndSetFocus), MPFROMSHORT(FALSE));
    if (hwndActiveNew != hwndActiveOld) {
        if (hwndActiveOld)
            WinSendMsg(hwndActiveOld, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(hwndActiveNew));
        if (hwndActiveNew)
            WinSendMsg(hwndActiveNew, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(hwndActiveOld));
    }
    {
        // A handler above may have moved the focus on already; then this change is over.
        WmLock lock(WmMutex());
        if (State().hwndFocus != hwndSetFocus)
            return TRUE;
    }
    if (hwndSetFocus)
        WinSendMsg(hwndSetFocus, WM_SETFOCUS, MPFROMHWND(hwndOld), MPFROMSHORT(TRUE));
    DialogFocusMoved(hwndOld, hwndSetFocus);
    return TRUE;
}

HWND APIENTRY WinQueryFocus(HWND, BOOL)
{
    WmLock lock(WmMutex());
    return State().hwndFocus;
}

BOOL APIENTRY WinSetActiveWindow(HWND, HWND hwnd)
{
    HWND hwndTarget;
    {
        WmLock lock(WmMutex());
        Window *pTop = TopLevelOf(FindWindow(hwnd));
        if (!Usable(pTop)) {
            SetError(ErrorId(PMERR_INVALID_HWND));
            return FALSE;
        }
        // An active frame without any focus window goes on, so that one of its windows gets the
        // focus.
        if (pTop->hwnd == State().hwndActive && State().hwndFocus)
            return TRUE;
        hwndTarget = FocusTargetOf(pTop);
    }
    return WinSetFocus(HWND_DESKTOP, hwndTarget);
}

HWND APIENTRY WinQueryActiveWindow(HWND, BOOL)
{
    WmLock lock(WmMutex());
    return State().hwndActive;
}
