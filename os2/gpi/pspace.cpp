// Presentation spaces on window surfaces: creation, surfaces and clipping, the handle table.
#include "gpi/pspace.h"

#include "display/framebuffer.h"
#include "gpi/draw.h"

#include <algorithm>
#include <map>

namespace os2::gpi {

namespace {

// The process's presentation spaces. Handles have their own range, apart from window handles.
class PsTable {
public:
    static PsTable &Get()
    {
        static PsTable *table = new PsTable(); // never destroyed: threads may draw at exit
        return *table;
    }

    // The methods below do not lock; the caller must hold this mutex, and for as long as it uses a
    // pointer from Find.
    std::mutex mutex;

    HPS Add(std::unique_ptr<PresentationSpace> ps)
    {
        // Numbers count up from the first handle and are not given back on removal, so a stale
        // handle finds nothing instead of a newer space.
        HPS hps = kFirstHandle + next_++;
        spaces_[hps] = std::move(ps);
        return hps;
    }
    PresentationSpace *Find(HPS hps)
    {
        auto it = spaces_.find(hps);
        return it == spaces_.end() ? nullptr : it->second.get();
    }
    void Remove(HPS hps) { spaces_.erase(hps); }

private:
    static constexpr HPS kFirstHandle = 0x50000000;
    HPS next_ = 0;
    std::map<HPS, std::unique_ptr<PresentationSpace>> spaces_;
};

}  // namespace

// Rectangles that do not meet give crossed edges, which Empty() reports: 0..10 and 20..30 give
// left 20, right 10.
PixelRect Intersect(const PixelRect &a, const PixelRect &b)
{
    return {std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
}

bool InRange(LONG x, LONG y)
{
    return x >= -kMaxCoordinate && x <= kMaxCoordinate && y >= -kMaxCoordinate && y <= kMaxCoordinate;
}

PresentationSpace::PresentationSpace(HWND hwnd, const Surface &surface) : hwnd_(hwnd)
{
    SetSurface(surface);
}

void PresentationSpace::SetSurface(const Surface &surface)
{
    // The limit of SetClip is kept in window coordinates, so recomputing the clip moves it along
    // with the window.
    surface_ = surface;
    ComputeClip();
}

display::Framebuffer &PresentationSpace::target() const
{
    return target_ != nullptr ? *target_ : display::Framebuffer::Desktop();
}

void PresentationSpace::SetTarget(display::Framebuffer *fb, const Surface &surface)
{
    // Must be set before SetSurface, which clips to the size of the target. The pointer is only
    // borrowed.
    target_ = fb;
    SetSurface(surface);
}

void PresentationSpace::SetClip(const RECTL *prcl)
{
    // A new limit replaces the previous one; the two are not intersected.
    limited_ = prcl != nullptr;
    if (prcl != nullptr)
        limit_ = *prcl;
    ComputeClip();
}

void PresentationSpace::ComputeClip()
{
    auto &fb = target();
    // Starting from the framebuffer's own size is what lets Painter index its rows unchecked. With
    // origin 100, a limit of 10..50 becomes 110..150, and a visible 0..130 leaves 110..130.
    PixelRect bounds{0, 0, fb.cx(), fb.cy()};
    if (limited_)
        bounds = Intersect(bounds, {surface_.originX + limit_.xLeft, surface_.originY + limit_.yBottom,
                                    surface_.originX + limit_.xRight, surface_.originY + limit_.yTop});
    clip_.clear();
    for (const PixelRect &visible : surface_.visible)
        if (PixelRect r = Intersect(visible, bounds); !r.Empty())
            clip_.push_back(r);
}

uint32_t PresentationSpace::Foreground() const
{
    // The stored index is resolved at each use, so a later change of the colour table takes
    // effect.
    return colors.Resolve(color).value_or(ColorTable::kRgbDefaultForeground);
}

uint32_t PresentationSpace::Background() const
{
    return colors.Resolve(backColor, ColorTable::kRgbDefaultBackground)
        .value_or(ColorTable::kRgbDefaultBackground);
}

// lock_ is declared before ps_, so the lookup happens under the lock, which is then held for the
// object's lifetime. The mutex is not recursive: a thread holding one PsAccess must not open
// another or call the functions below.
PsAccess::PsAccess(HPS hps) : lock_(PsTable::Get().mutex), ps_(PsTable::Get().Find(hps)) {}

HPS CreateWindowPS(HWND hwnd, const Surface &surface)
{
    // Built before locking, so that other threads do not wait for it.
    auto ps = std::make_unique<PresentationSpace>(hwnd, surface);
    PsTable &table = PsTable::Get();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.Add(std::move(ps));
}

void UpdateWindowPS(HPS hps, const Surface &surface)
{
    if (PsAccess ps(hps); ps)
        ps->SetSurface(surface);
}

void DestroyWindowPS(HPS hps)
{
    PsTable &table = PsTable::Get();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The lock waits for a PsAccess in use to end, so no space is deleted during drawing. An
    // unknown handle does nothing.
    table.Remove(hps);
}

HWND WindowOfPS(HPS hps)
{
    PsAccess ps(hps);
    return ps ? ps->hwnd() : NULLHANDLE;
}

void SetClipRect(HPS hps, const RECTL *prcl)
{
    if (PsAccess ps(hps); ps)
        ps->SetClip(prcl);
}

}  // namespace os2::gpi
