// The bitmap layer on the real graphics engine: bitmaps made, described, turned, copied and read back as pels.
#include "bitmap_support.h"

#include <cstring>

using namespace bmp_test;

namespace {

// Draws pictures through the bitmap layer and reads them back as pels with the plain graphics
// calls, so that a wrong row order, polarity or offset shows up as a different text picture. A
// Canvas or a window's space serves as the compatible space, and the layer makes one-bit bitmaps
// with memory spaces of their own beside it. Some state outlives a single call: the kept error,
// the stretch mode and vfDIB. Where a test uses it, the order of calls and of table entries
// matters. A space goes before its bitmap, since a bitmap still selected cannot be deleted.
const Picture kArrow = {
    "#.......",
    "##......",
    "###.....",
    "........",
};

TEST(QuaCreateBitmap2, TakesOneBitRowsWithZeroWhiteAndOneBlackOrStartsWhite)
{
    Canvas compatible(4, 4);
    // Bottom row first, the picture becomes the leading bytes 0x00, 0xE0, 0xC0, 0x80, each
    // followed by three bytes of padding. The vector must outlive the table, which holds only a
    // pointer to it.
    const std::vector<BYTE> rows = MonoRows(kArrow);
    const struct {
        const char *name;
        PVOID pvBits;
        Picture expected;
    } cases[] = {
        {"with bits", (PVOID)rows.data(), kArrow},
        {"without bits", nullptr, Picture(4, std::string(8, '.'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HPS hps = NULLHANDLE;
        HBITMAP hbm = QuaCreateBitmap2(compatible, &hps, 8, 4, 1, 1, c.pvBits);
        ASSERT_NE(hbm, HBITMAP(NULLHANDLE));
        ASSERT_NE(hps, HPS(NULLHANDLE));
        BITMAPINFOHEADER h{};
        ASSERT_TRUE(GpiQueryBitmapParameters(hbm, &h));
        EXPECT_EQ(h.cx, 8);
        EXPECT_EQ(h.cy, 4);
        EXPECT_EQ(h.cBitCount, 1);
        EXPECT_EQ(ReadPels(hps, 8, 4), c.expected) << "the bitmap is selected in the new space";
        // The order matters: the deletion below succeeds only once the bitmap is no longer
        // selected in a space.
        DeleteDC(hps);
        EXPECT_TRUE(GpiDeleteBitmap(hbm));
    }
}

TEST(QuaCreateBitmap2, WorksBesideAWindowsSpace)
{
    HPS hpsWindow = WinGetPS(HWND_DESKTOP);
    ASSERT_NE(hpsWindow, HPS(NULLHANDLE));
    {
        // The inner scope destroys the bitmap and its memory space before the window's space is
        // released.
        LayerBitmap bm(hpsWindow, kArrow);
        EXPECT_EQ(bm.Pels(), kArrow);
    }
    WinReleasePS(hpsWindow);
}

TEST(QuaCreateBitmap2, RefusesWhatTheEngineCannotHoldAndKeepsTheError)
{
    Canvas compatible(4, 4);
    // Each entry breaks one limit. The second has sides that fit a SHORT, but 32767 pels need 4096
    // bytes a row, about 128 MB in all, so the refusal cannot rest on the sides alone.
    const struct {
        const char *name;
        SHORT cx, cy, nPlanes, nBitCount;
    } bad[] = {
        {"no width", 0, 4, 1, 1},   {"too many pels", 32767, 32767, 1, 1}, {"two planes", 8, 4, 2, 1},
        {"three bits", 8, 4, 1, 3}, {"32 bits", 8, 4, 1, 32},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        // A value other than null tells an output left alone from one that was set to null.
        HPS hps = 0x4711;
        EXPECT_EQ(QuaCreateBitmap2(compatible, &hps, c.cx, c.cy, c.nPlanes, c.nBitCount, nullptr), HBITMAP(NULLHANDLE));
        EXPECT_EQ(hps, HPS(0x4711)) << "no space is handed out";
        EXPECT_EQ(KeptError(), GpiError(PMERR_INV_BITMAP_DIMENSION));
    }
}

TEST(QuaCreateBitmap, FirstGivesBackTheSpaceItIsHanded)
{
    Canvas compatible(4, 4);
    HPS hps = NULLHANDLE;
    HBITMAP hbmFirst = QuaCreateBitmap2(compatible, &hps, 8, 4, 1, 1, nullptr);
    // The next call overwrites hps, so the old handle is kept here to ask about it afterwards.
    const HPS hpsFirst = hps;
    // The context must be fetched while the space lives; once that is destroyed the query gives
    // HDC_ERROR.
    const HDC hdcFirst = GpiQueryDevice(hpsFirst);
    HBITMAP hbmSecond = QuaCreateBitmap(compatible, &hps, 8, 4, 1, 1, nullptr);
    ASSERT_NE(hbmSecond, HBITMAP(NULLHANDLE));
    EXPECT_EQ(GpiQueryDevice(hpsFirst), HDC_ERROR) << "the first space is destroyed";
    EXPECT_EQ(DevCloseDC(hdcFirst), DEV_ERROR) << "and its context closed";
    EXPECT_TRUE(GpiDeleteBitmap(hbmFirst)) << "its bitmap is free again";
    DeleteDC(hps);
    EXPECT_TRUE(GpiDeleteBitmap(hbmSecond));
}

TEST(DeleteDC, LeavesNoContextOpenAndTheBitmapFree)
{
    Canvas compatible(4, 4);
    HPS hps = NULLHANDLE;
    HBITMAP hbm = QuaCreateBitmap2(compatible, &hps, 8, 4, 1, 1, nullptr);
    // Taken before DeleteDC, because afterwards the space can no longer name its context, and
    // closing it a second time is the proof that it was closed.
    const HDC hdc = GpiQueryDevice(hps);
    ASSERT_NE(hdc, HDC_ERROR);
    DeleteDC(hps);
    EXPECT_EQ(GpiQueryDevice(hps), HDC_ERROR);
    EXPECT_EQ(DevCloseDC(hdc), DEV_ERROR) << "closed already";
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
}

TEST(QuaQueryBitmap, DescribesTheBitmapAndKeepsItsBits)
{
    Canvas compatible(4, 4);
    // Rows are padded to 32 bits: 16 pels give (16 + 31) / 32 * 4 = 4 bytes, and 33 give (33 + 31)
    // / 32 * 4 = 8. In the second picture the last pel sits alone in the second word and differs
    // from its neighbour in the bottom row, so a lost word or a wrong width would show.
    const struct {
        Picture pic;
        SHORT sWidthBytes;
    } cases[] = {
        {Picture(8, std::string(16, '#')), 4},
        {{std::string(33, '.'), std::string(32, '#') + "."}, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pic[0].size());
        LayerBitmap bm(compatible, c.pic);
        ASSERT_EQ(QuaSelectBitmap(bm.hps(), bm.hbm()), 1);
        // Its address is a pointer the layer cannot produce by itself, so a write to bmBits would
        // be noticed.
        int iMarker = 0;
        WIN_SAVE_BITMAP wsb{};
        wsb.bmBits = &iMarker;
        ASSERT_EQ(QuaQueryBitmap(bm.hbm(), sizeof wsb, &wsb), 1);
        EXPECT_EQ(wsb.bmType, 12);
        EXPECT_EQ(wsb.bmWidth, SHORT(c.pic[0].size()));
        EXPECT_EQ(wsb.bmHeight, SHORT(c.pic.size()));
        EXPECT_EQ(wsb.bmWidthBytes, c.sWidthBytes);
        EXPECT_EQ(wsb.bmPlanes, 1);
        EXPECT_EQ(wsb.bmBitsPixel, 1);
        EXPECT_EQ(wsb.bmBits, &iMarker) << "left as it was";
        EXPECT_EQ(bm.Pels(), c.pic) << "the bits written back unchanged";
    }
    EXPECT_EQ(QuaQueryBitmap(0x1234, 0, nullptr), 0) << "a handle that is no bitmap";
}

TEST(QuaFlipBitmap, TurnsThePictureUpsideDownAndInvertsIt)
{
    Canvas compatible(4, 4);
    LayerBitmap bm(compatible, kArrow);
    EXPECT_EQ(QuaFlipBitmap(bm.hps(), 8, 4), 1);
    // The white bottom row of kArrow comes out on top and black, and its \"###.....\" row becomes
    // \"...#####\" just below.
    const Picture expected = {
        "########",
        "...#####",
        "..######",
        ".#######",
    };
    EXPECT_EQ(bm.Pels(), expected);
}

TEST(QuaEraseBitmap, SetsEveryBit)
{
    Canvas compatible(4, 4);
    LayerBitmap bm(compatible, kArrow);
    EXPECT_EQ(QuaEraseBitmap(bm.hps(), 8, 4), GPI_OK);
    // A set bit is black in these bitmaps, so erasing gives black and not white.
    EXPECT_EQ(bm.Pels(), Picture(4, std::string(8, '#')));
}

TEST(StretchBlt, ScalesWithTheStretchModeUntilDeleteDCResetsIt)
{
    Canvas compatible(4, 4);
    LayerBitmap bm(compatible, {"#.", "#."});
    {
        Canvas canvas(4, 2);
        // Only the width doubles, so each source pel covers two columns and \"#.\" becomes
        // \"##..\".
        StretchBlt(canvas, 0, 0, 4, 2, bm.hps(), 0, 0, 2, 2, ROP_SRCCOPY);
        EXPECT_EQ(canvas.Pels(), Picture({"##..", "##.."}));
    }
    // Shrinking two pels into one: BBO_OR keeps white (all bits of white are set), BBO_AND black.
    const struct {
        // A mode of -1 leaves the current one in place. The entries depend on their order: the
        // last one shows a reset only because \"and again\" has left BBO_AND behind.
        const char *name;
        LONG lMode;
        bool fDeleteDC;
        char chExpected;
    } modes[] = {
        {"start", -1, false, '.'}, {"and", BBO_AND, false, '#'}, {"or", BBO_OR, false, '.'},
        {"and again", BBO_AND, false, '#'}, {"after DeleteDC", -1, true, '.'},
    };
    for (const auto &m : modes) {
        SCOPED_TRACE(m.name);
        // No space is named, yet the mode holds for the canvas made below: it belongs to the layer
        // and not to a space.
        if (m.lMode >= 0)
            SetStretchBltMode(NULLHANDLE, m.lMode);
        if (m.fDeleteDC) {
            // A throwaway bitmap, just to have a space for DeleteDC. The source bm stays alive
            // over all rounds, since its destructor calls DeleteDC too and would reset the mode.
            HPS hps = NULLHANDLE;
            HBITMAP hbm = QuaCreateBitmap2(compatible, &hps, 2, 2, 1, 1, nullptr);
            DeleteDC(hps);
            GpiDeleteBitmap(hbm);
        }
        Canvas canvas(1, 1);
        // The two pels of the bottom row, black and white, fall on one: 0x000000 OR 0xFFFFFF is
        // white, AND is black.
        StretchBlt(canvas, 0, 0, 1, 1, bm.hps(), 0, 0, 2, 1, ROP_SRCCOPY);
        EXPECT_EQ(canvas.Pels(), Picture({std::string(1, m.chExpected)}));
    }
}

TEST(BitBlt, CopiesFromTheSourceOriginWithoutStretching)
{
    Canvas compatible(4, 4);
    LayerBitmap bm(compatible, {"#..", ".#.", "..#"});
    Canvas canvas(4, 4);
    // Coordinates count from the bottom left. Columns 1 and 2 of the source's two lowest rows are
    // \".#\" and, above it, \"#.\"; they land on rows 1 and 2 of the canvas, starting at column 1.
    EXPECT_EQ(BitBlt(canvas, 1, 1, 2, 2, bm.hps(), 1, 0, ROP_SRCCOPY), 1);
    const Picture expected = {
        "....",
        ".#..",
        "..#.",
        "....",
    };
    EXPECT_EQ(canvas.Pels(), expected);
}

TEST(FailedCalls, KeepTheErrorOfTheLastOne)
{
    // Each failure below has a different code from the one before it, so an error left over from
    // an earlier call cannot pass for a new one.
    Canvas canvas(2, 2);
    EXPECT_EQ(BitBlt(canvas, 0, 0, 2, 2, 0x1234, 0, 0, ROP_SRCCOPY), 0);
    EXPECT_EQ(KeptError(), GpiError(PMERR_INV_HPS));
    StretchBlt(canvas, 0, 0, 0, 2, canvas, 0, 0, 1, 1, ROP_SRCCOPY);
    EXPECT_EQ(KeptError(), GpiError(PMERR_INV_COORDINATE));
    EXPECT_EQ(QuaSelectBitmap(canvas, 0x1234), 0);
    EXPECT_EQ(KeptError(), GpiError(PMERR_INV_HBITMAP));
    EXPECT_EQ(QuaSelectBitmap(0x1234, NULLHANDLE), 0);
    EXPECT_EQ(KeptError(), GpiError(PMERR_INV_HPS));
    EXPECT_EQ(WinGetLastError(0), 0u) << "the layer took the error";
}

TEST(BitmapBits, RoundTripThroughTheLayerAndStayInsideTheBuffer)
{
    Canvas compatible(4, 4);
    LayerBitmap bm(compatible, kArrow);
    ASSERT_EQ(QuaSelectBitmap(bm.hps(), bm.hbm()), 1);
    // Four rows of four bytes. The 0xAA filling occurs in no row of the picture, so bytes that
    // were not written stand out.
    std::vector<BYTE> bits(16, 0xAA);
    EXPECT_EQ(GetBitmapBits(bm.hbm(), 16, bits.data()), 16u);
    EXPECT_EQ(bits, MonoRows(kArrow));
    // A buffer of a row and a half gets the bottom row only.
    std::vector<BYTE> part(8, 0xAA);
    // The call reports the six bytes asked for but fills only the four of the whole row. That row
    // is white, hence zeros, and the buffer's other four bytes keep their filling.
    EXPECT_EQ(GetBitmapBits(bm.hbm(), 6, part.data()), 6u);
    EXPECT_EQ(std::vector<BYTE>(part.begin(), part.begin() + 4), std::vector<BYTE>(4, 0));
    EXPECT_EQ(std::vector<BYTE>(part.begin() + 4, part.end()), std::vector<BYTE>(4, 0xAA));
    const Picture other = {"########", "#......#", "#......#", "########"};
    std::vector<BYTE> rows = MonoRows(other);
    EXPECT_EQ(QuaSetBitmapBits(bm.hps(), bm.hbm(), ULONG(rows.size()), rows.data()), rows.size());
    EXPECT_EQ(bm.Pels(), other);
}

TEST(QuaGetBitmapBits, GivesTheStripTopRowFirst)
{
    Canvas compatible(4, 4);
    LayerBitmap bm(compatible, kArrow); // its format becomes the layer's last created
    IMAGESTRIPINFO strip{0, 0, 0, 8, 4, 1, 1, 4};
    std::vector<BYTE> rows(16, 0xAA);
    EXPECT_EQ(QuaGetBitmapBits(bm.hps(), NULLHANDLE, 0, rows.data(), &strip), 1);
    const std::vector<BYTE> bottomUp = MonoRows(kArrow);
    // Eight pels fill one byte, so only the first of each row's four bytes is compared: for y = 0,
    // byte 0 against byte 12, both 0x80.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(rows[size_t(4 * y)], bottomUp[size_t(4 * (3 - y))]) << "row " << y;
}

// A device-independent one-bit header with a colour table of white and black.
struct Dib {
    // WIN_BITMAPINFO ends in a table of one colour, and the member after it supplies the second.
    // The two must stay adjacent, because callers pass only the address of info.
    WIN_BITMAPINFO info{};
    RGBQUAD more[1]{};
    Dib(LONG cx, LONG cy, ULONG cClrUsed)
    {
        // The positive height means rows run bottom first, as MonoRows lays them out.
        info.bmiHeader = WIN_BITMAPINFOHEADER{sizeof(WIN_BITMAPINFOHEADER), cx, cy, 1, 1, 0, 0, 0, 0, cClrUsed, 0};
        info.bmiColors[0] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
        more[0] = RGBQUAD{0, 0, 0, 0};
    }
};

TEST(SetDIBitsToDevice, BeginsDrawsBandsAndEndsWithoutDrawing)
{
    Canvas canvas(6, 4);
    Dib dib(4, 2, 2);
    std::vector<BYTE> first = MonoRows({"#..#", ".##."});
    // vfDIB is a global that tells the call which phase it is in; a successful first call moves it
    // on to DIB_BANDS by itself.
    vfDIB = DIB_BEGIN;
    EXPECT_EQ(SetDIBitsToDevice(canvas, 1, 1, 4, 2, 0, 0, 0, 2, first.data(), &dib.info, 0), 2);
    EXPECT_EQ(vfDIB, DIB_BANDS);
    EXPECT_EQ(canvas.Pels(), Picture({"......", ".#..#.", "..##..", "......"}));
    // The band of row 1 (the top row) only.
    std::vector<BYTE> band = MonoRows({"####"});
    // Start row 1 counts from the bottom of the picture, so the band lands on canvas row 1 + 1 =
    // 2, the second line of the text. The lower row keeps what the first call drew.
    EXPECT_EQ(SetDIBitsToDevice(canvas, 1, 1, 4, 2, 0, 0, 1, 1, band.data(), &dib.info, 0), 1);
    EXPECT_EQ(canvas.Pels(), Picture({"......", ".####.", "..##..", "......"}));
    // A fresh white canvas, so that a single pel drawn by the next two calls would show.
    Canvas untouched(6, 4);
    vfDIB = DIB_END;
    EXPECT_EQ(SetDIBitsToDevice(untouched, 1, 1, 4, 2, 0, 0, 0, 2, first.data(), &dib.info, 0), 0);
    EXPECT_EQ(untouched.Pels(), Picture(4, std::string(6, '.')));
    // Set by hand, without a new DIB_BEGIN, to ask for a band after the end.
    vfDIB = DIB_BANDS;
    EXPECT_EQ(SetDIBitsToDevice(untouched, 1, 1, 4, 2, 0, 0, 0, 2, first.data(), &dib.info, 0), 0)
        << "after the end there is nothing to draw from";
    EXPECT_EQ(untouched.Pels(), Picture(4, std::string(6, '.')));
}

TEST(SetDIBitsToDevice, TakesNoMoreColoursThanTheDepthHas)
{
    Canvas canvas(4, 2);
    Dib dib(4, 2, 100000); // the table is read only as far as one bit's two entries
    std::vector<BYTE> rows = MonoRows({"#..#", ".##."});
    vfDIB = DIB_BEGIN;
    EXPECT_EQ(SetDIBitsToDevice(canvas, 0, 0, 4, 2, 0, 0, 0, 2, rows.data(), &dib.info, 0), 2);
    EXPECT_EQ(canvas.Pels(), Picture({"#..#", ".##."}));
    // vfDIB outlives this test, so the sequence is ended here and not left at DIB_BANDS.
    vfDIB = DIB_END;
    SetDIBitsToDevice(canvas, 0, 0, 4, 2, 0, 0, 0, 2, rows.data(), &dib.info, 0);
}

TEST(WindowsNames, ThatDoNothingGiveTheirFixedResults)
{
    EXPECT_EQ(CreateBitmapIndirect(nullptr), HBITMAP(0));
    // The 1 passes a caller's test for null, though no bitmap was made.
    EXPECT_EQ(CreateBitmap(8, 8, 1, 1, nullptr), HBITMAP(1));
}

}  // namespace
