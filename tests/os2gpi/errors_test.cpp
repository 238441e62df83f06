// What failing device, bitmap and blit calls leave for WinGetLastError, and what WinFillRect leaves of a space.
#include "bitmap_support.h"

#include <functional>

using namespace bitmap_test;
using namespace gpi_test;

namespace {

// Makes device, bitmap and blit calls fail one at a time and reads the error each leaves for the
// thread, then checks that a good blit leaves none and that WinFillRect keeps a space's drawing
// state. An expected id has the error code in its low half and the severity in its high half, as
// Error builds it. Reading an error also clears it, so the error tests empty the slot just before
// the call they are about.
ERRORID Error(USHORT usCode) { return MAKEULONG(usCode, SEVERITY_ERROR); }

TEST(GpiErrors, EachRefusalLeavesItsErrorForTheThread)
{
    // Two spaces are needed so that the bitmap selected in one can be offered to the other.
    MemPS mem(4, 4, 1), other(2, 2, 1);
    BITMAPINFOHEADER bad{12, 0, 4, 1, 1};
    // The first two points are corners of the target and the last two of the source. Here the
    // target runs from 0, 0 to 0, 4 and so has no width.
    POINTL aptlSame[4] = {{0, 0}, {0, 4}, {0, 0}, {4, 4}};
    POINTL aptl[4] = {{0, 0}, {4, 4}, {0, 0}, {4, 4}};
    SIZEL size{0, 0};
    const struct {
        const char *name;
        // Each call waits in a function until the loop has cleared the thread's error. Run while
        // the table is built, the calls would overwrite one another's errors.
        std::function<bool()> fails;
        USHORT usError;
    } cases[] = {
        {"DevOpenDC of no memory type", [] { return DevOpenDC(0, 5, "*", 0, nullptr, NULLHANDLE) == NULLHANDLE; },
         PMERR_INV_DC_TYPE},
        {"GpiCreatePS on no context", [&] { return GpiCreatePS(0, 0x1234, &size, GPIT_MICRO | GPIA_ASSOC) == GPI_ERROR; },
         PMERR_INV_HDC},
        {"GpiCreateBitmap without width", [&] { return GpiCreateBitmap(mem, &bad, 0, nullptr, nullptr) == GPI_ERROR; },
         PMERR_INV_BITMAP_DIMENSION},
        {"GpiSetBitmap of no bitmap", [&] { return GpiSetBitmap(mem, 0x1234) == HBM_ERROR; }, PMERR_INV_HBITMAP},
        {"GpiSetBitmap of one selected elsewhere", [&] { return GpiSetBitmap(other, mem.hbm()) == HBM_ERROR; },
         PMERR_BITMAP_IS_SELECTED},
        {"GpiSetBitmap in no memory space", [&] { return GpiSetBitmap(0x1234, NULLHANDLE) == HBM_ERROR; },
         PMERR_INV_HPS},
        {"GpiBitBlt of one point", [&] { return GpiBitBlt(mem, mem, 1, aptl, ROP_SRCCOPY, BBO_OR) == GPI_ERROR; },
         PMERR_INV_LENGTH_OR_COUNT},
        {"GpiBitBlt to no area", [&] { return GpiBitBlt(mem, mem, 4, aptlSame, ROP_SRCCOPY, BBO_OR) == GPI_ERROR; },
         PMERR_INV_COORDINATE},
        {"GpiBitBlt with no raster operation", [&] { return GpiBitBlt(mem, mem, 4, aptl, 0x100, BBO_OR) == GPI_ERROR; },
         PMERR_INV_BITBLT_MIX},
        {"GpiBitBlt with no option", [&] { return GpiBitBlt(mem, mem, 4, aptl, ROP_SRCCOPY, 7) == GPI_ERROR; },
         PMERR_INV_BITBLT_STYLE},
        {"GpiBitBlt from no space", [&] { return GpiBitBlt(mem, 0x1234, 4, aptl, ROP_SRCCOPY, BBO_OR) == GPI_ERROR; },
         PMERR_INV_HPS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WinGetLastError(0);
        EXPECT_TRUE(c.fails());
        PERRINFO pInfo = WinGetErrorInfo(0);
        // A fatal check, since the next line reads through the pointer.
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->idError, Error(c.usError));
        // WinGetErrorInfo hands over a block that the caller has to free.
        WinFreeErrorInfo(pInfo);
        EXPECT_EQ(WinGetLastError(0), 0u) << "taken by WinGetErrorInfo";
    }
}

TEST(GpiErrors, ASuccessfulBlitLeavesNone)
{
    MemPS mem(4, 4, 1);
    POINTL aptl[4] = {{0, 0}, {4, 4}, {0, 0}, {4, 4}};
    // Drops whatever the setup may have left, so that the null below speaks for the blit alone.
    WinGetLastError(0);
    EXPECT_EQ(GpiBitBlt(mem, mem, 4, aptl, ROP_SRCCOPY, BBO_OR), GPI_OK);
    EXPECT_EQ(WinGetErrorInfo(0), nullptr);
}

// A window's owner draws on after filling: the colour and position it had set stay.
TEST(WinFillRect, LeavesTheSpacesColourAndPosition)
{
    TestPS ps(MakeSurface(0, 0, 8, 8));
    ASSERT_TRUE(GpiSetColor(ps, CLR_RED));
    POINTL ptl{3, 5};
    ASSERT_TRUE(GpiMove(ps, &ptl));
    RECTL rcl{0, 0, 8, 8};
    EXPECT_TRUE(WinFillRect(ps, &rcl, CLR_WHITE));
    // The white pixel shows that the fill took place, so the colour and position below were kept
    // through real drawing and not through a refused call.
    EXPECT_EQ(PixelAt(4, 4), 0xFFFFFFu);
    EXPECT_EQ(GpiQueryColor(ps), CLR_RED);
    // Starts away from 3, 5, so a query that wrote nothing would be noticed.
    POINTL ptlNow{0, 0};
    ASSERT_TRUE(GpiQueryCurrentPosition(ps, &ptlNow));
    EXPECT_EQ(ptlNow.x, 3);
    EXPECT_EQ(ptlNow.y, 5);
}

}  // namespace
