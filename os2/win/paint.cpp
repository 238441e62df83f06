// Where windows draw: surfaces with their visible parts, invalidation, WM_PAINT and presentation spaces.
#include "win/draw.h"
#include "win/wm.h"

#include <algorithm>

namespace os2::win {
namespace {

using gpi::PixelRect;

// Decides which pixels a window may draw on and when it has to paint. InvalidateLocked collects
// damage in one rectangle per window and notes work for its queue, FindPaintWindow picks the next
// window to paint, and WinBeginPaint hands out a space limited to the damage that is still
// visible. The desktop gets no WM_PAINT: PaintDesktop fills it at once. The Win calls take WmMutex
// before they touch the window tree or the table of spaces, and the helpers they call rely on
// that.
struct PsRecord {
    HWND hwnd;
    bool fFromBeginPaint;  // made by WinBeginPaint and destroyed by WinEndPaint
    bool fPainting;        // a WinGetPS space lent to WinBeginPaint
};

std::map<HPS, PsRecord> &PresentationSpaces()
{
    static std::map<HPS, PsRecord> spaces;
    return spaces;
}

// Rectangles that do not meet give one with its edges crossed, so callers test Empty() before
// using the result.
PixelRect Intersect(const PixelRect &a, const PixelRect &b)
{
    return PixelRect{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
                     std::min(a.yTop, b.yTop)};
}

// Removes one rectangle from a set, splitting what it overlaps into at most four pieces.
void Subtract(std::vector<PixelRect> &rects, const PixelRect &cut)
{
    std::vector<PixelRect> out;
    for (const PixelRect &r : rects) {
        PixelRect in = Intersect(r, cut);
        if (in.Empty()) {
            out.push_back(r);
            continue;
        }
        // The strips below and above take the full width and the side pieces only the height of
        // the overlap, so no pixel is in two pieces. Cutting (4,4,6,6) from (0,0,10,10) leaves
        // (0,0,10,4), (0,6,10,10), (0,4,4,6) and (6,4,10,6).
        PixelRect pieces[] = {{r.xLeft, r.yBottom, r.xRight, in.yBottom},
                              {r.xLeft, in.yTop, r.xRight, r.yTop},
                              {r.xLeft, in.yBottom, in.xLeft, in.yTop},
                              {in.xRight, in.yBottom, r.xRight, in.yTop}};
        for (const PixelRect &piece : pieces)
            if (!piece.Empty())
                out.push_back(piece);
    }
    rects.swap(out);
}

PixelRect ScreenRect() { return PixelRect{0, 0, ScreenWidth(), ScreenHeight()}; }

// Moves a rectangle from window to desktop coordinates; ToWindow does the reverse. In a window at
// (100,50), (10,10,20,20) becomes (110,60,120,70).
PixelRect ToDesktop(Window *pwnd, const RECTL &rcl)
{
    PixelRect origin = DesktopRectOf(pwnd);
    return PixelRect{origin.xLeft + rcl.xLeft, origin.yBottom + rcl.yBottom, origin.xLeft + rcl.xRight,
                     origin.yBottom + rcl.yTop};
}

RECTL ToWindow(Window *pwnd, const PixelRect &r)
{
    PixelRect origin = DesktopRectOf(pwnd);
    return RECTL{r.xLeft - origin.xLeft, r.yBottom - origin.yBottom, r.xRight - origin.xLeft,
                 r.yTop - origin.yBottom};
}

void PaintDesktop(const PixelRect &area)
{
    Window *pDesk = Desktop();
    gpi::Surface surface = SurfaceOf(pDesk);
    std::vector<PixelRect> clipped;
    for (const PixelRect &r : surface.visible)
        if (PixelRect in = Intersect(r, area); !in.Empty())
            clipped.push_back(in);
    if (clipped.empty())
        return;
    // FillBox below covers the whole area, but only these pieces change on screen. SurfaceOf has
    // already taken the visible top-level windows out of the desktop's surface, so the fill does
    // not run over them.
    surface.visible = clipped;
    HPS hps = gpi::CreateWindowPS(HWND_DESKTOP, surface);
    UseRgb(hps);
    FillBox(hps, RECTL{area.xLeft, area.yBottom, area.xRight, area.yTop}, kRgbDesktop);
    gpi::DestroyWindowPS(hps);
}

// A parent comes before its children, because its painting may run over them. A hidden window ends
// the search of its whole subtree, while a window of another queue is passed over but its children
// are still searched.
Window *FindPaintIn(Window *pwnd, Queue *pq)
{
    if (!(pwnd->flStyle & WS_VISIBLE))
        return nullptr;
    if (pwnd->fInvalid && pwnd->pq == pq)
        return pwnd;
    // Children are listed from the top down, so going backwards paints the lowest one first.
    for (auto it = pwnd->children.rbegin(); it != pwnd->children.rend(); ++it)
        if (Window *pFound = FindPaintIn(FindWindow(*it), pq))
            return pFound;
    return nullptr;
}

}  // namespace

// Each window's position is relative to its parent, so the offsets are added up to the desktop: a
// child at (5,5) in a frame at (100,50) starts at (105,55). pwnd must not be null.
PixelRect DesktopRectOf(Window *pwnd)
{
    int32_t x = 0, y = 0;
    for (Window *p = pwnd; p && p->hwnd != HWND_DESKTOP; p = FindWindow(p->hwndParent)) {
        x += p->x;
        y += p->y;
    }
    return PixelRect{x, y, x + pwnd->cx, y + pwnd->cy};
}

// The surface has the window's full origin and size, and visible lists the parts that may be
// drawn. That list stays empty when the window is hidden or lies outside its ancestors or the
// screen.
gpi::Surface SurfaceOf(Window *pwnd)
{
    PixelRect self = DesktopRectOf(pwnd);
    gpi::Surface surface{self.xLeft, self.yBottom, pwnd->cx, pwnd->cy, {}};
    if (!IsVisibleLocked(pwnd))
        return surface;
    PixelRect clip = Intersect(self, ScreenRect());
    // A child does not show outside any of its ancestors, so all of them narrow the clip.
    for (Window *p = FindWindow(pwnd->hwndParent); p && p->hwnd != HWND_DESKTOP; p = FindWindow(p->hwndParent))
        clip = Intersect(clip, DesktopRectOf(p));
    if (clip.Empty())
        return surface;
    std::vector<PixelRect> rects{clip};
    // Whatever lies above the window at every level of the tree covers it.
    for (Window *p = pwnd; p->hwnd != HWND_DESKTOP;) {
        Window *pParent = FindWindow(p->hwndParent);
        // Siblings ahead of the window in the list lie above it, and the loop stops at the window
        // itself. Climbing then repeats this for each ancestor, since whatever covers a parent
        // covers its children too.
        for (HWND hwndSib : pParent->children) {
            if (hwndSib == p->hwnd)
                break;
            Window *pSib = FindWindow(hwndSib);
            if (pSib->flStyle & WS_VISIBLE)
                Subtract(rects, DesktopRectOf(pSib));
        }
        p = pParent;
    }
    // Other windows keep the area under their children and may draw over them, which is why
    // InvalidateLocked has such children paint again.
    if (pwnd->flStyle & WS_CLIPCHILDREN || pwnd->hwnd == HWND_DESKTOP)
        for (HWND hwndChild : pwnd->children)
            if (Window *pChild = FindWindow(hwndChild); pChild->flStyle & WS_VISIBLE)
                Subtract(rects, DesktopRectOf(pChild));
    surface.visible = rects;
    return surface;
}

// prcl is in window coordinates, and null means the whole window. A hidden window is not marked at
// all.
void InvalidateLocked(Window *pwnd, const RECTL *prcl, bool fChildren)
{
    if (!pwnd || !IsVisibleLocked(pwnd))
        return;
    RECTL whole{0, 0, pwnd->cx, pwnd->cy};
    RECTL r = whole;
    if (prcl)
        r = RECTL{std::max(prcl->xLeft, 0), std::max(prcl->yBottom, 0), std::min(prcl->xRight, whole.xRight),
                  std::min(prcl->yTop, whole.yTop)};
    // This also ends the recursion for children that the damage does not reach.
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop)
        return;
    if (pwnd->hwnd == HWND_DESKTOP) {
        PaintDesktop(ToDesktop(pwnd, r));
        return;
    }
    // Only one rectangle is kept, so separate damage grows into a box around both: (0,0,10,10) and
    // (20,20,30,30) become (0,0,30,30).
    if (pwnd->fInvalid)
        r = RECTL{std::min(r.xLeft, pwnd->rclInvalid.xLeft), std::min(r.yBottom, pwnd->rclInvalid.yBottom),
                  std::max(r.xRight, pwnd->rclInvalid.xRight), std::max(r.yTop, pwnd->rclInvalid.yTop)};
    pwnd->rclInvalid = r;
    pwnd->fInvalid = true;
    if (pwnd->pq)
        NoteQueueWork(pwnd->pq);
    // A parent that does not clip its children paints over them, so they paint again after it.
    if (!fChildren && (pwnd->flStyle & WS_CLIPCHILDREN))
        return;
    for (HWND hwndChild : pwnd->children) {
        Window *pChild = FindWindow(hwndChild);
        // The merged rectangle is moved into the child's coordinates and may stick out; the
        // recursive call trims it. For a child at (5,5), (0,0,20,20) becomes (-5,-5,15,15) and
        // then starts at (0,0).
        RECTL rc{r.xLeft - pChild->x, r.yBottom - pChild->y, r.xRight - pChild->x, r.yTop - pChild->y};
        InvalidateLocked(pChild, &rc, fChildren);
    }
}

// area is in desktop coordinates. Windows that overlap it are only marked for painting later,
// while the bare desktop is filled right away. Spaces from WinGetPS then get their visible parts
// worked out again.
void DesktopAreaChanged(const PixelRect &area)
{
    Window *pDesk = Desktop();
    for (HWND hwnd : pDesk->children) {
        Window *pwnd = FindWindow(hwnd);
        if (!(pwnd->flStyle & WS_VISIBLE) || Intersect(DesktopRectOf(pwnd), area).Empty())
            continue;
        RECTL r = ToWindow(pwnd, area);
        InvalidateLocked(pwnd, &r, true);
    }
    PaintDesktop(Intersect(area, ScreenRect()));
    RefreshPresentationSpaces();
}

Window *FindPaintWindow(Queue *pq)
{
    Window *pDesk = Desktop();
    for (auto it = pDesk->children.rbegin(); it != pDesk->children.rend(); ++it)
        if (Window *pwnd = FindPaintIn(FindWindow(*it), pq))
            return pwnd;
    return nullptr;
}

void ValidateLocked(Window *pwnd) { pwnd->fInvalid = false; }

void RefreshPresentationSpaces()
{
    // Spaces in use for painting are skipped because they are limited to the damage; a refresh
    // would widen them in the middle of a paint.
    for (auto &[hps, rec] : PresentationSpaces())
        if (!rec.fFromBeginPaint && !rec.fPainting)
            if (Window *pwnd = FindWindow(rec.hwnd))
                gpi::UpdateWindowPS(hps, SurfaceOf(pwnd));
}

}  // namespace os2::win

using namespace os2::win;

BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd ? hwnd : HWND_DESKTOP);
    if (!pwnd) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return FALSE;
    }
    // The desktop route always includes the children, whatever fIncludeChildren says.
    if (pwnd->hwnd == HWND_DESKTOP) {
        DesktopAreaChanged(prcl ? os2::gpi::PixelRect{prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop}
                                : os2::gpi::PixelRect{0, 0, ScreenWidth(), ScreenHeight()});
        return TRUE;
    }
    InvalidateLocked(pwnd, prcl, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL APIENTRY WinUpdateWindow(HWND hwnd)
{
    // Paints the window and its children now, parents first, on the calling thread.
    for (;;) {
        HWND hwndPaint = NULLHANDLE;
        {
            WmLock lock(WmMutex());
            Window *pwnd = FindWindow(hwnd);
            // A window of another queue is left to its own thread and still counts as success;
            // only an unknown handle returns FALSE.
            if (!pwnd || pwnd->pq != ThreadQueue())
                return pwnd != nullptr;
            Window *pFound = FindPaintIn(pwnd, ThreadQueue());
            if (!pFound)
                return TRUE;
            hwndPaint = pFound->hwnd;
        }
        // The lock has been released by now, so the window procedure does not run under it. The
        // handler has to clear fInvalid, as WinBeginPaint does, or the next pass finds the same
        // window again.
        QMSG qmsg{hwndPaint, WM_PAINT, nullptr, nullptr, 0, {0, 0}};
        WinDispatchMsg(NULLHANDLE, &qmsg);
    }
}

HPS APIENTRY WinGetPS(HWND hwnd)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd ? hwnd : HWND_DESKTOP);
    if (!pwnd) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return NULLHANDLE;
    }
    // This space covers all that is visible of the window, not just its damage, and
    // RefreshPresentationSpaces keeps it current until it is released.
    HPS hps = os2::gpi::CreateWindowPS(pwnd->hwnd, SurfaceOf(pwnd));
    if (hps)
        PresentationSpaces()[hps] = PsRecord{pwnd->hwnd, false, false};
    return hps;
}

BOOL APIENTRY WinReleasePS(HPS hps)
{
    WmLock lock(WmMutex());
    // Erasing comes first, so a second release of the same handle fails here and does not reach
    // the destroy call.
    if (!PresentationSpaces().erase(hps))
        return FALSE;
    os2::gpi::DestroyWindowPS(hps);
    return TRUE;
}

HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint)
{
    WmLock lock(WmMutex());
    Window *pwnd = FindWindow(hwnd);
    if (!pwnd) {
        SetError(ErrorId(PMERR_INVALID_HWND));
        return NULLHANDLE;
    }
    os2::gpi::Surface surface = SurfaceOf(pwnd);
    // If nothing is invalid the rectangle is empty, and so is the clipped visible list: the caller
    // gets a space on which nothing shows.
    RECTL rcl = pwnd->fInvalid ? pwnd->rclInvalid : RECTL{0, 0, 0, 0};
    os2::gpi::PixelRect update = ToDesktop(pwnd, rcl);
    std::vector<os2::gpi::PixelRect> clipped;
    for (const auto &r : surface.visible)
        if (auto in = Intersect(r, update); !in.Empty())
            clipped.push_back(in);
    surface.visible = clipped;
    // The damage is cleared when painting begins, not when it ends, so anything invalidated during
    // the paint leads to another WM_PAINT.
    pwnd->fInvalid = false;
    pwnd->fBeganPaint = true;
    if (prclPaint)
        *prclPaint = rcl;
    auto it = PresentationSpaces().find(hps);
    // A known space passed in is limited to the damage and lent out until WinEndPaint. Null or an
    // unknown handle gets a new space instead.
    if (hps && it != PresentationSpaces().end()) {
        os2::gpi::UpdateWindowPS(hps, surface);
        it->second.fPainting = true;
        return hps;
    }
    HPS hpsNew = os2::gpi::CreateWindowPS(hwnd, surface);
    if (hpsNew)
        PresentationSpaces()[hpsNew] = PsRecord{hwnd, true, false};
    return hpsNew;
}

BOOL APIENTRY WinEndPaint(HPS hps)
{
    WmLock lock(WmMutex());
    auto it = PresentationSpaces().find(hps);
    if (it == PresentationSpaces().end())
        return FALSE;
    // A space made for this paint ends with it. A lent one stays alive and gets back the window's
    // full visible area below.
    if (it->second.fFromBeginPaint) {
        PresentationSpaces().erase(it);
        os2::gpi::DestroyWindowPS(hps);
        return TRUE;
    }
    it->second.fPainting = false;
    if (Window *pwnd = FindWindow(it->second.hwnd))
        os2::gpi::UpdateWindowPS(hps, SurfaceOf(pwnd));
    return TRUE;
}
