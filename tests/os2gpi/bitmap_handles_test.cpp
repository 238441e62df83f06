// Memory contexts, micro spaces and bitmap handles: what each call accepts and refuses.
#include "bitmap_support.h"

using namespace bitmap_test;
using namespace gpi_test;

namespace {

// Opens memory device contexts, associates micro presentation spaces with them and selects
// bitmaps, trying refused variants beside the accepted calls. The handles build on one another: a
// context carries a space, the space holds a selected bitmap, and release has to run the other way
// round. The context tests make these calls directly, while the bitmap tests get the whole chain
// from MemPS, whose destructor takes it down. Refusals are read from the return values, and the
// failure value differs from call to call.
TEST(MemoryContexts, OpenOnlyMemoryWithTheStarTokenAndCloseWhenFree)
{
    EXPECT_EQ(DevOpenDC(0, 5, "*", 0, nullptr, NULLHANDLE), HDC(NULLHANDLE));
    EXPECT_EQ(DevOpenDC(0, OD_MEMORY, "DISPLAY", 0, nullptr, NULLHANDLE), HDC(NULLHANDLE));
    EXPECT_EQ(DevOpenDC(0, OD_MEMORY, nullptr, 0, nullptr, NULLHANDLE), HDC(NULLHANDLE));
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    ASSERT_NE(hdc, HDC(NULLHANDLE));
    SIZEL size{0, 0};
    EXPECT_EQ(GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO), HPS(GPI_ERROR)) << "needs GPIA_ASSOC";
    HPS hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, HPS(GPI_ERROR));
    EXPECT_EQ(GpiCreatePS(0, hdc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC), HPS(GPI_ERROR)) << "one space a DC";
    EXPECT_EQ(GpiQueryDevice(hps), hdc);
    // A refused close must leave the context open: the same handle still closes with DEV_OK once
    // the space is destroyed.
    EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR) << "a space is still associated";
    EXPECT_TRUE(GpiDestroyPS(hps));
    EXPECT_FALSE(GpiDestroyPS(hps));
    EXPECT_EQ(GpiQueryDevice(hps), HDC_ERROR);
    EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
    EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR);
}

TEST(MemoryContexts, OpenCompatibleWithAWindowSpace)
{
    TestPS window(MakeSurface(0, 0, 10, 10));
    // The window's own context serves only as the model for the new one. The space created below
    // must report the memory context, not this one.
    const HDC hdcWindow = GpiQueryDevice(window);
    EXPECT_NE(hdcWindow, HDC_ERROR);
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, hdcWindow);
    ASSERT_NE(hdc, HDC(NULLHANDLE));
    SIZEL size{0, 0};
    HPS hps = GpiCreatePS(0, hdc, &size, PU_HIENGLISH | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, HPS(GPI_ERROR));
    EXPECT_EQ(GpiQueryDevice(hps), hdc);
    EXPECT_TRUE(GpiDestroyPS(hps));
    EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
}

TEST(BitmapHandles, SelectOneSpaceAtATimeAndDeleteOnlyWhenFree)
{
    MemPS a(4, 3, 8), b(2, 2, 1);
    BITMAPINFOHEADER h{};
    ASSERT_TRUE(GpiQueryBitmapParameters(a.hbm(), &h));
    EXPECT_EQ(h.cbFix, 12u);
    EXPECT_EQ(h.cx, 4);
    EXPECT_EQ(h.cy, 3);
    EXPECT_EQ(h.cPlanes, 1);
    EXPECT_EQ(h.cBitCount, 8);
    EXPECT_EQ(GpiSetBitmap(b, a.hbm()), HBM_ERROR) << "selected in a already";
    EXPECT_FALSE(GpiDeleteBitmap(a.hbm()));
    // Space a has to give its bitmap up before b can take it. The two calls after that swap the
    // bitmaps back, b first because a's bitmap must be free again, so that each MemPS destructor
    // finds its own bitmap where it expects it.
    EXPECT_EQ(GpiSetBitmap(a, NULLHANDLE), a.hbm());
    EXPECT_EQ(GpiSetBitmap(b, a.hbm()), b.hbm()) << "the previous bitmap is returned";
    EXPECT_EQ(GpiSetBitmap(b, b.hbm()), a.hbm());
    EXPECT_EQ(GpiSetBitmap(a, a.hbm()), HBITMAP(NULLHANDLE));
    EXPECT_EQ(GpiSetBitmap(a, 0x1234), HBM_ERROR);
    EXPECT_EQ(GpiSetBitmap(0x1234, a.hbm()), HBM_ERROR);
}

TEST(BitmapHandles, RefuseBadHeadersAndBits)
{
    MemPS ps(4, 4, 24);
    const struct {
        const char *name;
        BITMAPINFOHEADER h;
    } bad[] = {
        {"cbFix", {16, 4, 4, 1, 8}},       {"no width", {12, 0, 4, 1, 8}}, {"no height", {12, 4, 0, 1, 8}},
        {"planes", {12, 4, 4, 2, 8}},      {"depth 2", {12, 4, 4, 1, 2}},  {"depth 32", {12, 4, 4, 1, 32}},
        {"too many pels", {12, 65535, 65535, 1, 1}},
    };
    // The first six rows each spoil one field of a usable header. The last has sides that fit a
    // USHORT and is refused for their product, about 4.29 billion pels.
    for (auto c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GpiCreateBitmap(ps, &c.h, 0, nullptr, nullptr), HBITMAP(GPI_ERROR));
    }
    BITMAPINFOHEADER good{12, 4, 4, 1, 8};
    EXPECT_EQ(GpiCreateBitmap(ps, &good, CBM_INIT, nullptr, nullptr), HBITMAP(GPI_ERROR)) << "init without bits";
    EXPECT_EQ(GpiCreateBitmap(0x1234, &good, 0, nullptr, nullptr), HBITMAP(GPI_ERROR));

    // Four rows of 4 pels at 24 bits need 4 * 12 = 48 bytes, so the buffer is large enough for the
    // whole bitmap.
    std::vector<BYTE> data(64);
    Info info(4, 4, 24);
    EXPECT_EQ(GpiQueryBitmapBits(ps, 5, 1, data.data(), info.get()), GPI_ALTERROR) << "start past the top";
    EXPECT_EQ(GpiQueryBitmapBits(ps, -1, 1, data.data(), info.get()), GPI_ALTERROR);
    // Rows run from 0 to 3, so ten rows asked for from row 3 give 4 - 3 = 1.
    EXPECT_EQ(GpiQueryBitmapBits(ps, 3, 10, data.data(), info.get()), 1) << "count cut at the top";
    Info wrong(4, 4, 16);
    EXPECT_EQ(GpiSetBitmapBits(ps, 0, 1, data.data(), wrong.get()), GPI_ALTERROR);
    GpiSetBitmap(ps, NULLHANDLE);
    EXPECT_EQ(GpiQueryBitmapBits(ps, 0, 1, data.data(), info.get()), GPI_ALTERROR) << "no bitmap selected";
    GpiSetBitmap(ps, ps.hbm());
}

}  // namespace
