// GpiBitBlt: raster operations on known bits, stretching, shrinking modes, flips, depth changes, windows.
#include "bitmap_support.h"

using namespace bitmap_test;
using namespace gpi_test;

namespace {

LONG Blit3(HPS dst, HPS src, POINTL t0, POINTL t1, POINTL s0, LONG rop)
{
    POINTL p[3] = {t0, t1, s0};
    return GpiBitBlt(dst, src, 3, p, rop, BBO_IGNORE);
}

LONG Blit4(HPS dst, HPS src, POINTL t0, POINTL t1, POINTL s0, POINTL s1, LONG rop, ULONG fl)
{
    POINTL p[4] = {t0, t1, s0, s1};
    return GpiBitBlt(dst, src, 4, p, rop, fl);
}

// Source 0011 and destination 0101 (white 0, black 1) give every source/destination pair;
// the pattern is the target's colour, white for 0 or black for 1. (On colour bitmaps white is all
// ones instead: the next tests.)
TEST(BitBlt, NamedRasterOperationsOnKnownBits)
{
    const struct {
        const char *name;
        LONG rop;
        LONG pattern;
        std::vector<uint32_t> result;
    } cases[] = {
        {"SRCCOPY", ROP_SRCCOPY, CLR_WHITE, {W, W, K, K}},    {"NOTSRCCOPY", ROP_NOTSRCCOPY, CLR_WHITE, {K, K, W, W}},
        {"SRCAND", ROP_SRCAND, CLR_WHITE, {W, W, W, K}},      {"SRCPAINT", ROP_SRCPAINT, CLR_WHITE, {W, K, K, K}},
        {"SRCINVERT", ROP_SRCINVERT, CLR_WHITE, {W, K, K, W}}, {"DSTINVERT", ROP_DSTINVERT, CLR_WHITE, {K, W, K, W}},
        {"ZERO", ROP_ZERO, CLR_WHITE, {W, W, W, W}},          {"ONE", ROP_ONE, CLR_WHITE, {K, K, K, K}},
        {"PATCOPY white", ROP_PATCOPY, CLR_WHITE, {W, W, W, W}}, {"PATCOPY black", ROP_PATCOPY, CLR_BLACK, {K, K, K, K}},
        {"PATINVERT black", ROP_PATINVERT, CLR_BLACK, {K, W, K, W}},
        {"MERGECOPY black", ROP_MERGECOPY, CLR_BLACK, {W, W, K, K}},
        {"MERGECOPY white", ROP_MERGECOPY, CLR_WHITE, {W, W, W, W}},
        {"SRCERASE", ROP_SRCERASE, CLR_WHITE, {W, W, K, W}},  {"NOTSRCERASE", ROP_NOTSRCERASE, CLR_WHITE, {K, W, W, W}},
    };
    {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            MemPS src(4, 1, 1), dst(4, 1, 1);
            src.Set({W, W, K, K});
            dst.Set({W, K, W, K});
            ASSERT_TRUE(GpiSetColor(dst, c.pattern));
            ASSERT_EQ(Blit3(dst, src, {0, 0}, {4, 1}, {0, 0}, c.rop), GPI_OK);
            EXPECT_EQ(dst.Get(), c.result);
        }
    }
}

// Every one of the 256 codes on one-bit bitmaps: bit (pattern * 4 + source * 2 + destination)
// of the code is the result.
TEST(BitBlt, EveryTernaryCodeOnBits)
{
    MemPS src(4, 1, 1), dst(4, 1, 1);
    for (LONG rop = 0; rop < 256; ++rop)
        for (int pattern = 0; pattern < 2; ++pattern) {
            src.Set({W, W, K, K});
            dst.Set({W, K, W, K});
            GpiSetColor(dst, pattern ? CLR_BLACK : CLR_WHITE);
            ASSERT_EQ(Blit3(dst, src, {0, 0}, {4, 1}, {0, 0}, rop), GPI_OK);
            std::vector<uint32_t> want;
            for (int i = 0; i < 4; ++i)
                want.push_back((rop >> (pattern * 4 + (i / 2) * 2 + i % 2)) & 1 ? K : W);
            ASSERT_EQ(dst.Get(), want) << "rop " << rop << " pattern " << pattern;
        }
}

TEST(BitBlt, ColourOperationsWorkOnEachBit)
{
    MemPS src(2, 1, 24), dst(2, 1, 24);
    src.Set({0xF0F000, 0x0F0F0F});
    dst.Set({0xFF00FF, 0x00FF00});
    ASSERT_EQ(Blit3(dst, src, {0, 0}, {2, 1}, {0, 0}, ROP_SRCINVERT), GPI_OK);
    EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{0x0FF0FF, 0x0FF00F}));
    ASSERT_EQ(Blit3(dst, src, {0, 0}, {2, 1}, {0, 0}, ROP_SRCAND), GPI_OK);
    EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{0x00F000, 0x0F000F}));
}

TEST(BitBlt, StretchUpAndDownAndFlip)
{
    MemPS src(2, 2, 24);
    src.Set({R, G, B, K}); // bottom row red green, top row blue black
    {
        MemPS dst(4, 4, 24);
        ASSERT_EQ(Blit4(dst, src, {0, 0}, {4, 4}, {0, 0}, {2, 2}, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{R, R, G, G, R, R, G, G, B, B, K, K, B, B, K, K}));
    }
    {
        MemPS dst(2, 2, 24);
        ASSERT_EQ(Blit3(dst, src, {2, 0}, {0, 2}, {0, 0}, ROP_SRCCOPY), GPI_OK) << "left and right reversed";
        EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{G, R, K, B}));
        ASSERT_EQ(Blit3(dst, src, {0, 2}, {2, 0}, {0, 0}, ROP_SRCCOPY), GPI_OK) << "top and bottom reversed";
        EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{B, K, R, G}));
        ASSERT_EQ(Blit4(dst, src, {0, 0}, {2, 2}, {2, 2}, {0, 0}, ROP_SRCCOPY, BBO_IGNORE), GPI_OK) << "source reversed";
        EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{K, B, G, R}));
    }
    {
        MemPS dst(1, 1, 24);
        ASSERT_EQ(Blit4(dst, src, {0, 0}, {1, 1}, {0, 0}, {2, 2}, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
        EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{K})) << "the pel nearest the middle";
    }
}

// Shrinking 0110 1000 (one bit, 1 black) to half: BBO_OR keeps a black pel of each pair, BBO_AND
// only pairs all black, BBO_IGNORE the pel at the middle of each pair (its second).
TEST(BitBlt, ShrinkingModes)
{
    const struct {
        const char *name;
        ULONG fl;
        std::vector<uint32_t> result;
    } cases[] = {
        {"OR", BBO_OR, {K, K, K, W}},
        {"AND", BBO_AND, {W, W, W, W}},
        {"IGNORE", BBO_IGNORE, {K, W, W, W}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemPS src(8, 1, 1), dst(4, 1, 1);
        src.Set({W, K, K, W, K, W, W, W});
        ASSERT_EQ(Blit4(dst, src, {0, 0}, {4, 1}, {0, 0}, {8, 1}, ROP_SRCCOPY, c.fl), GPI_OK);
        EXPECT_EQ(dst.Get(), c.result);
    }
    MemPS src(2, 1, 1), dst(1, 1, 1);
    src.Set({K, K});
    ASSERT_EQ(Blit4(dst, src, {0, 0}, {1, 1}, {0, 0}, {2, 1}, ROP_SRCCOPY, BBO_AND), GPI_OK);
    EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{K}));
}

TEST(BitBlt, OneBitAndColourConvert)
{
    {
        // One bits take the target's foreground, zero bits its background.
        MemPS mono(2, 1, 1), colour(2, 1, 24);
        mono.Set({W, K});
        ASSERT_TRUE(GpiSetColor(colour, CLR_RED));
        ASSERT_TRUE(GpiSetBackColor(colour, CLR_BLUE));
        ASSERT_EQ(Blit3(colour, mono, {0, 0}, {2, 1}, {0, 0}, ROP_SRCCOPY), GPI_OK);
        EXPECT_EQ(colour.Get(), (std::vector<uint32_t>{B, R}));
    }
    {
        // The source's background colour becomes 0 (white), every other colour 1 (black).
        MemPS colour(3, 1, 24), mono(3, 1, 1);
        colour.Set({W, G, R});
        ASSERT_EQ(Blit3(mono, colour, {0, 0}, {3, 1}, {0, 0}, ROP_SRCCOPY), GPI_OK);
        EXPECT_EQ(mono.Get(), (std::vector<uint32_t>{W, K, K}));
        ASSERT_TRUE(GpiSetBackColor(colour, CLR_GREEN));
        ASSERT_EQ(Blit3(mono, colour, {0, 0}, {3, 1}, {0, 0}, ROP_SRCCOPY), GPI_OK);
        EXPECT_EQ(mono.Get(), (std::vector<uint32_t>{K, W, K}));
    }
}

TEST(BitBlt, ToAWindowWithinItsVisibleArea)
{
    // Window at (10, 20), 6 × 4, of which only x < 13 (desktop) is visible.
    TestPS window(MakeSurface(10, 20, 6, 4, {{10, 20, 13, 24}}), 0x5F7F9F);
    MemPS src(4, 2, 24);
    src.Set({R, G, B, W, K, K, K, K});
    ASSERT_EQ(Blit3(window, src, {1, 1}, {5, 3}, {0, 0}, ROP_SRCCOPY), GPI_OK);
    EXPECT_EQ(PixelAt(11, 21), R);
    EXPECT_EQ(PixelAt(12, 21), G);
    EXPECT_EQ(PixelAt(12, 22), K);
    EXPECT_EQ(PixelAt(13, 21), 0x5F7F9Fu) << "hidden part of the window";
    EXPECT_EQ(PixelAt(10, 21), 0x5F7F9Fu) << "outside the target";
    EXPECT_EQ(InkBounds(0x5F7F9F).xRight, 13);
}

TEST(BitBlt, RefusesBadCalls)
{
    MemPS src(2, 2, 24), dst(2, 2, 24);
    POINTL p[4] = {{0, 0}, {2, 2}, {0, 0}, {2, 2}};
    EXPECT_EQ(GpiBitBlt(dst, src, 1, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(dst, src, 5, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(dst, src, 2, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR) << "a source without its corner";
    EXPECT_EQ(GpiBitBlt(dst, src, 3, nullptr, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(dst, src, 3, p, 0x100, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(dst, src, 3, p, ROP_SRCCOPY, 3), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(dst, 0x1234, 3, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    GpiSetBitmap(src, NULLHANDLE);
    EXPECT_EQ(GpiBitBlt(dst, src, 3, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR) << "a source without a bitmap";
    EXPECT_EQ(GpiBitBlt(src, dst, 3, p, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR) << "a target without a bitmap";
    GpiSetBitmap(src, src.hbm());
    POINTL far[3] = {{0, 0}, {1L << 30, 2}, {0, 0}};
    EXPECT_EQ(GpiBitBlt(dst, src, 3, far, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(dst, NULLHANDLE, 2, p, ROP_DSTINVERT, BBO_IGNORE), GPI_OK) << "no source needed";
    EXPECT_EQ(dst.Get(), (std::vector<uint32_t>{K, K, K, K}));
    // A source far larger than the bitmap reads only what exists.
    POINTL huge[4] = {{0, 0}, {2, 2}, {-100000, -100000}, {100000, 100000}};
    EXPECT_EQ(GpiBitBlt(dst, src, 4, huge, ROP_SRCCOPY, BBO_OR), GPI_OK);
}

// What the file dialog's bitmap helpers do on one space: turn the picture upside down and invert
// it in place, then set every bit.
TEST(BitBlt, FlipInPlaceAndSetEveryBit)
{
    MemPS ps(3, 2, 1);
    ps.Set({K, W, W, W, K, K}); // bottom row K W W, top row W K K
    POINTL flip[4] = {{0, 2}, {3, 0}, {0, 0}, {3, 2}};
    ASSERT_EQ(GpiBitBlt(ps, ps, 4, flip, ROP_NOTSRCCOPY, BBO_AND), GPI_OK);
    EXPECT_EQ(ps.Get(), (std::vector<uint32_t>{K, W, W, W, K, K}));
    ps.Set({K, W, W, W, W, K});
    ASSERT_EQ(GpiBitBlt(ps, ps, 4, flip, ROP_NOTSRCCOPY, BBO_AND), GPI_OK);
    EXPECT_EQ(ps.Get(), (std::vector<uint32_t>{K, K, W, W, K, K}));
    POINTL all[2] = {{0, 0}, {3, 2}};
    ASSERT_EQ(GpiBitBlt(ps, NULLHANDLE, 2, all, ROP_ONE, BBO_OR), GPI_OK);
    EXPECT_EQ(ps.Get(), (std::vector<uint32_t>(6, K)));
}

}  // namespace
