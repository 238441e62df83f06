// Memory device contexts and the micro presentation spaces on them, and bitmaps selected into them.
#include "gpi/errors.h"
#include "gpi/memory.h"
#include "gpi/pspace.h"

#include <cstring>
#include <map>

namespace os2::gpi {

namespace {

struct MemorySpace {
    HDC hdc = NULLHANDLE;
    HBITMAP hbm = NULLHANDLE; // the bitmap selected, or none
};

struct MemoryState {
    std::map<HDC, HPS> dcs; // each memory DC and the space associated with it (or none)
    std::map<HPS, MemorySpace> spaces;
    HDC nextDc = 0x60000000;
};

MemoryState &State()
{
    static MemoryState *state = new MemoryState(); // never destroyed: threads may draw at exit
    return *state;
}

}  // namespace

std::mutex &MemoryMutex()
{
    static std::mutex *mutex = new std::mutex();
    return *mutex;
}

bool IsMemoryPS(HPS hps)
{
    return State().spaces.count(hps) != 0;
}

Bitmap *BitmapOfPS(HPS hps)
{
    auto it = State().spaces.find(hps);
    return it == State().spaces.end() || it->second.hbm == NULLHANDLE ? nullptr : FindBitmap(it->second.hbm);
}

}  // namespace os2::gpi

using namespace os2::gpi;

HDC APIENTRY DevOpenDC(HAB /*hab*/, LONG lType, PCSZ pszToken, LONG /*lCount*/, PDEVOPENDATA /*pdopData*/,
                       HDC /*hdcComp*/)
{
    if (lType != OD_MEMORY || pszToken == nullptr || std::strcmp(pszToken, "*") != 0)
        return Failed(PMERR_INV_DC_TYPE, HDC(NULLHANDLE));
    std::lock_guard<std::mutex> lock(MemoryMutex());
    HDC hdc = State().nextDc++;
    State().dcs[hdc] = NULLHANDLE;
    return hdc;
}

// A context with a space still associated stays open.
HMF APIENTRY DevCloseDC(HDC hdc)
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    auto it = State().dcs.find(hdc);
    if (it == State().dcs.end() || it->second != NULLHANDLE)
        return DEV_ERROR;
    State().dcs.erase(it);
    return DEV_OK;
}

HPS APIENTRY GpiCreatePS(HAB /*hab*/, HDC hdc, PSIZEL psizlSize, ULONG flOptions)
{
    if (psizlSize == nullptr || (flOptions & GPIA_ASSOC) == 0)
        return Failed(PMERR_INV_HDC, HPS(GPI_ERROR));
    std::lock_guard<std::mutex> lock(MemoryMutex());
    auto it = State().dcs.find(hdc);
    if (it == State().dcs.end() || it->second != NULLHANDLE)
        return Failed(PMERR_INV_HDC, HPS(GPI_ERROR));
    // Without a bitmap the space has nothing to draw on.
    HPS hps = CreateWindowPS(NULLHANDLE, Surface{});
    it->second = hps;
    State().spaces[hps] = MemorySpace{hdc, NULLHANDLE};
    return hps;
}

BOOL APIENTRY GpiDestroyPS(HPS hps)
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    auto it = State().spaces.find(hps);
    if (it == State().spaces.end())
        return FALSE;
    if (Bitmap *bm = BitmapOfPS(hps); bm != nullptr)
        bm->hpsSelected = NULLHANDLE;
    State().dcs[it->second.hdc] = NULLHANDLE;
    State().spaces.erase(it);
    DestroyWindowPS(hps);
    return TRUE;
}

HDC APIENTRY GpiQueryDevice(HPS hps)
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    auto it = State().spaces.find(hps);
    if (it != State().spaces.end())
        return it->second.hdc;
    return PsAccess(hps) ? NULLHANDLE : HDC_ERROR;
}

// Returns the bitmap selected before (NULLHANDLE for none). A bitmap is selected in one space at a time.
HBITMAP APIENTRY GpiSetBitmap(HPS hps, HBITMAP hbm)
{
    std::lock_guard<std::mutex> lock(MemoryMutex());
    Bitmap *next = hbm == NULLHANDLE ? nullptr : FindBitmap(hbm);
    if (!IsMemoryPS(hps))
        return Failed(PMERR_INV_HPS, HBM_ERROR);
    if (hbm != NULLHANDLE && next == nullptr)
        return Failed(PMERR_INV_HBITMAP, HBM_ERROR);
    if (next != nullptr && next->hpsSelected != NULLHANDLE && next->hpsSelected != hps)
        return Failed(PMERR_BITMAP_IS_SELECTED, HBM_ERROR);
    MemorySpace &space = State().spaces[hps];
    if (Bitmap *old = BitmapOfPS(hps); old != nullptr)
        old->hpsSelected = NULLHANDLE;
    const HBITMAP previous = space.hbm;
    space.hbm = hbm;
    Surface surface;
    if (next != nullptr) {
        next->hpsSelected = hps;
        surface.cx = next->cx;
        surface.cy = next->cy;
        surface.visible.push_back({0, 0, next->cx, next->cy});
    }
    if (PsAccess ps(hps); ps)
        ps->SetTarget(next != nullptr ? next->pixels.get() : nullptr, surface);
    return previous;
}
