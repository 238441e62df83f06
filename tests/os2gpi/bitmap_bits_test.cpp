// Bitmap bits in and out: each depth's rows and tables, scans, initial bits, drawing on a bitmap.
#include "bitmap_support.h"

using namespace bitmap_test;

namespace {

// A 5 × 3 picture in each depth: odd width so that every row carries padding.
TEST(BitmapBits, RoundTripInEachDepthWithPaddedRows)
{
    const std::vector<uint32_t> table16 = {W, R, G, B, K, 0x808080, 0x00FFFF, 0xFF00FF,
                                           0x123456, 0x654321, 0xABCDEF, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555};
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const int cx = 5, cy = 3;
        std::vector<uint32_t> table;
        if (bits == 1)
            table = {W, K};
        else if (bits == 4)
            table = table16;
        else if (bits == 8)
            for (uint32_t i = 0; i < 256; ++i)
                table.push_back(i * 0x010203 & 0xFFFFFF);
        const size_t cb = RowBytes(bits, cx);
        // The output starts as 0xAA, so a byte that the query fails to write, padding included,
        // shows up as a difference.
        std::vector<BYTE> in(cb * cy, 0), out(cb * cy, 0xAA);
        for (int y = 0; y < cy; ++y)
            for (size_t i = 0; i < (static_cast<size_t>(bits) * cx + 7) / 8; ++i)
                in[y * cb + i] = BYTE(0x35 * (y + 1) + 0x4B * i);
        // Bits past the last pel of a row are padding and come back zero.
        for (int y = 0; y < cy; ++y) {
            // At 4 bits, 5 pels use 20 bits, so byte 2 is masked with 0xF0; at 1 bit, byte 0 is
            // masked with 0xF8. At 24 bits the row ends on a whole byte and needs no mask.
            const size_t used = static_cast<size_t>(bits) * cx;
            if (used % 8 != 0)
                in[y * cb + used / 8] &= BYTE(0xFF << (8 - used % 8));
        }
        MemPS ps(cx, cy, bits);
        // The second Info is given no table, so the entries compared below come from the query.
        Info set(cx, cy, bits, table), get(cx, cy, bits);
        ASSERT_EQ(GpiSetBitmapBits(ps, 0, cy, in.data(), set.get()), cy);
        ASSERT_EQ(GpiQueryBitmapBits(ps, 0, cy, out.data(), get.get()), cy);
        EXPECT_EQ(out, in);
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(get.Entry(i), table[i]) << "entry " << i;
    }
}

TEST(BitmapBits, OneBitPelsAreWhiteForZeroAndBlackForOne)
{
    // Rows bottom first: 1000 0000, 0100 0000.
    BYTE data[8] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
    MemPS ps(2, 2, 24);
    BITMAPINFOHEADER h{12, 2, 2, 1, 1};
    Info info(2, 2, 1, {W, K});
    HBITMAP hbm = GpiCreateBitmap(ps, &h, CBM_INIT, data, info.get());
    ASSERT_NE(hbm, HBITMAP(GPI_ERROR));
    HBITMAP old = GpiSetBitmap(ps, hbm);
    // The result is listed bottom row first, like the data: bits 10 give black, white and bits 01
    // give white, black.
    EXPECT_EQ(ps.Get(), (std::vector<uint32_t>{K, W, W, K}));
    // The previous bitmap goes back first, because a bitmap still selected into a presentation
    // space can't be deleted.
    GpiSetBitmap(ps, old);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
}

TEST(BitmapBits, ColoursGoToTheNearestEntryOfTheDepthAskedFor)
{
    MemPS ps(4, 1, 24);
    ps.Set({0xFE0101, 0x202020, 0xF0F0F0, 0x0000F0});
    std::vector<BYTE> data(4);
    Info mono(4, 1, 1);
    ASSERT_EQ(GpiQueryBitmapBits(ps, 0, 1, data.data(), mono.get()), 1);
    // The leftmost pel is the highest bit: black, black, white, black gives 1101, and the unused
    // low bits are zero.
    EXPECT_EQ(data[0], 0xD0) << "red, grey and blue are nearer black";
    EXPECT_EQ(mono.Entry(0), W);
    EXPECT_EQ(mono.Entry(1), K);
    Info four(4, 1, 4);
    ASSERT_EQ(GpiQueryBitmapBits(ps, 0, 1, data.data(), four.get()), 1);
    // Two pels share a byte, the left one in the high half, so entries 2 and 7 give 0x27.
    EXPECT_EQ(data[0], 0x27) << "red (2), black (7)";
    EXPECT_EQ(data[1], 0x01) << "white (0), blue (1)";
}

TEST(BitmapBits, ScansFromAStartRow)
{
    MemPS ps(1, 4, 24);
    ps.Set({R, R, R, R});
    // Each pel is stored blue, green, red, and one byte of padding fills the row to four.
    BYTE rows[8] = {0x00, 0xFF, 0x00, 0, 0xFF, 0x00, 0x00, 0}; // green, then blue
    Info info(1, 4, 24);
    ASSERT_EQ(GpiSetBitmapBits(ps, 1, 2, rows, info.get()), 2);
    EXPECT_EQ(ps.Get(), (std::vector<uint32_t>{R, G, B, R}));
    BYTE top[8] = {};
    // Five rows are asked for from row 2 of a bitmap with four, so just rows 2 and 3 are copied
    // and counted. This is why eight bytes are enough.
    ASSERT_EQ(GpiQueryBitmapBits(ps, 2, 5, top, info.get()), 2);
    EXPECT_EQ(top[0], 0xFF) << "blue";
    // The second row starts at byte 4, and red is its third byte.
    EXPECT_EQ(top[6], 0xFF) << "red";
}

TEST(BitmapBits, LinesDrawnOnAMemorySpace)
{
    {
        MemPS ps(4, 3, 24);
        LONG rgbMode[1] = {0};
        // In RGB mode a colour number is the colour itself, so 0x00FF00 below means green and not
        // a table index.
        ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, rgbMode));
        ASSERT_TRUE(GpiErase(ps));
        ASSERT_TRUE(GpiSetColor(ps, 0x00FF00));
        POINTL a{0, 1}, b{9, 1};
        ASSERT_TRUE(GpiMove(ps, &a));
        ASSERT_EQ(GpiLine(ps, &b), GPI_OK) << "clipped at the bitmap's edge";
        // Row 1 is entries 4 to 7. The line runs on to x = 9, but the rows above and below must
        // stay white.
        EXPECT_EQ(ps.Get(), (std::vector<uint32_t>{W, W, W, W, G, G, G, G, W, W, W, W}));
    }
    {
        MemPS ps(3, 1, 1);
        POINTL a{1, 0}, b{2, 0};
        ASSERT_TRUE(GpiMove(ps, &a));
        ASSERT_EQ(GpiLine(ps, &b), GPI_OK);
        BYTE row[4] = {};
        Info mono(3, 1, 1);
        ASSERT_EQ(GpiQueryBitmapBits(ps, 0, 1, row, mono.get()), 1);
        // Both end points are drawn: pels 1 and 2 of three give bits 0110 0000.
        EXPECT_EQ(row[0], 0x60) << "the default black line gives 1 bits";
    }
}

}  // namespace
