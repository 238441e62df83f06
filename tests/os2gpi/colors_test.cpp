// Colours: the default table, system colours, RGB mode, colour tables, erase, mixes.
#include "gpi_support.h"

#include <gtest/gtest.h>

using namespace gpi_test;

namespace {

// Turns colour values into pixels under different colour tables and mixes and compares them with
// what reaches the desktop. Filling a small square and reading one pixel inside it shows what an
// index means at that moment; the read is in desktop coordinates, so the surface has to start at
// 0, 0. Table, colour and mix stay set in the space from call to call, so the steps within a test
// depend on those before them.
uint32_t FilledWith(HPS hps, LONG lColor)
{
    EXPECT_TRUE(os2::gpi::FillRect(hps, RECTL{0, 0, 4, 4}, static_cast<COLOR>(lColor)));
    return PixelAt(1, 1);
}

TEST(Colors, DefaultTableAndSystemColours)
{
    TestPS ps(MakeSurface(0, 0, 10, 10));
    const struct {
        LONG index;
        uint32_t rgb;
    } cases[] = {
        {CLR_WHITE, 0xFFFFFF}, {CLR_BLACK, 0x000000}, {CLR_BACKGROUND, 0xFFFFFF}, {CLR_BLUE, 0x0000FF},
        {CLR_RED, 0xFF0000},   {CLR_GREEN, 0x00FF00}, {CLR_NEUTRAL, 0x000000},    {CLR_DARKGRAY, 0x808080},
        {CLR_DARKBLUE, 0x000080}, {CLR_PALEGRAY, 0xCCCCCC}, {CLR_DEFAULT, 0xFFFFFF},
        {SYSCLR_WINDOW, 0xFFFFFF}, {SYSCLR_WINDOWTEXT, 0x000000}, {SYSCLR_ACTIVETITLE, 0x000080},
        {SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(FilledWith(ps, c.index), c.rgb);
    }
    // The fill above drew the same CLR_DEFAULT as white, so its meaning depends on the use it is
    // put to.
    EXPECT_EQ(GpiQueryRGBColor(ps, 0, CLR_DEFAULT), 0x000000) << "the foreground default is black";
    EXPECT_EQ(GpiQueryRGBColor(ps, 0, CLR_PINK), 0xFF00FF);
    // The default table ends at index 15, and -100 is no system colour.
    EXPECT_EQ(GpiQueryRGBColor(ps, 0, 16), GPI_ALTERROR);
    EXPECT_EQ(GpiQueryRGBColor(ps, 0, -100), GPI_ALTERROR);
}

TEST(Colors, RgbModeTakesTheIndexAsTheColour)
{
    TestPS ps(MakeSurface(0, 0, 10, 10));
    EXPECT_FALSE(GpiSetColor(ps, 0x123456)) << "no such index before RGB mode";
    ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    EXPECT_EQ(FilledWith(ps, 0x123456), 0x123456u);
    POINTL pt{2, 2};
    EXPECT_EQ(GpiQueryPel(ps, &pt), 0x123456);
    // CLR_WHITE is a negative special value, so it keeps its meaning in RGB mode and is not read
    // as colour bits.
    EXPECT_EQ(FilledWith(ps, CLR_WHITE), 0xFFFFFFu);
    ASSERT_TRUE(GpiSetColor(ps, 0xABCDEF));
    EXPECT_EQ(GpiQueryColor(ps), 0xABCDEF);
    // One more than 0xFFFFFF, the largest value that 24 bits can hold.
    EXPECT_FALSE(GpiSetColor(ps, 0x1000000));
    // Back to the default table: the RGB colour no longer exists and draws as the default.
    ASSERT_TRUE(GpiCreateLogColorTable(ps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
    ASSERT_EQ(GpiSetPel(ps, &pt), GPI_OK);
    EXPECT_EQ(PixelAt(2, 2), 0x000000u);
    // With an index table in force the query answers with an index instead of a colour, and black
    // is what CLR_NEUTRAL holds.
    EXPECT_EQ(GpiQueryPel(ps, &pt), CLR_NEUTRAL);
}

TEST(Colors, LogColorTableFormats)
{
    TestPS ps(MakeSurface(0, 0, 10, 10));
    LONG consec[] = {0x112233, 0x445566};
    // The two colours go to consecutive entries from 20 on, so 21 gets the second.
    ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_CONSECRGB, 20, 2, consec));
    EXPECT_EQ(FilledWith(ps, 21), 0x445566u);
    EXPECT_EQ(FilledWith(ps, CLR_BLUE), 0x0000FFu) << "the rest of the table stays";
    // Index and colour alternate, and the count passed is that of the values, 4, not of the pairs.
    // Index 0 is CLR_BACKGROUND, which the erase below depends on.
    LONG pairs[] = {CLR_BLUE, 0x010203, 0, 0x00FFFF};
    ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_INDRGB, 0, 4, pairs));
    EXPECT_EQ(FilledWith(ps, CLR_BLUE), 0x010203u);
    // Without LCOL_RESET a new table is laid over the old one, so entry 20 survives from the call
    // before.
    EXPECT_EQ(FilledWith(ps, 20), 0x112233u);
    ASSERT_TRUE(GpiErase(ps));
    EXPECT_EQ(PixelAt(5, 5), 0x00FFFFu) << "erase paints CLR_BACKGROUND";
    ASSERT_TRUE(GpiCreateLogColorTable(ps, LCOL_RESET, LCOLF_INDRGB, 0, 0, nullptr));
    EXPECT_EQ(FilledWith(ps, CLR_BLUE), 0x0000FFu);

    LONG negative[] = {-4, 0};
    const struct {
        const char *name;
        LONG format, start, count;
        LONG *table;
    } bad[] = {
        {"odd pairs", LCOLF_INDRGB, 0, 3, pairs},     {"negative index", LCOLF_INDRGB, 0, 2, negative},
        {"beyond the table", LCOLF_CONSECRGB, 255, 2, consec}, {"no table", LCOLF_CONSECRGB, 0, 2, nullptr},
        {"negative count", LCOLF_CONSECRGB, 0, -1, consec},    {"unknown format", 9, 0, 0, nullptr},
    };
    // With three values the first pair is complete and would turn CLR_BLUE into 0x010203, so the
    // check on blue shows that nothing is applied before the refusal. Start 255 with two colours
    // would reach entry 256, one past the end.
    for (const auto &b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(GpiCreateLogColorTable(ps, 0, b.format, b.start, b.count, b.table));
        EXPECT_EQ(FilledWith(ps, CLR_BLUE), 0x0000FFu) << "a refused table changes nothing";
    }
}

TEST(Colors, EraseIsWhiteByDefaultAndInRgbMode)
{
    TestPS ps(MakeSurface(5, 5, 10, 10));
    ASSERT_TRUE(GpiErase(ps));
    EXPECT_EQ(CountPixels(0xFFFFFF, {5, 5, 15, 15}), 100);
    EXPECT_EQ(PixelAt(4, 4), 0x000000u);
    // Black again, so that white left by the first erase cannot be counted for the second.
    PaintDesktop(0);
    ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    ASSERT_TRUE(GpiErase(ps));
    // Index 0 read as an RGB value would be black, yet erase must still give white.
    EXPECT_EQ(CountPixels(0xFFFFFF, {5, 5, 15, 15}), 100);
}

TEST(Colors, Mixes)
{
    TestPS ps(MakeSurface(0, 0, 10, 10));
    ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    ASSERT_TRUE(os2::gpi::FillRect(ps, RECTL{0, 0, 10, 10}, 0x0F0F0F));
    const struct {
        LONG mix;
        uint32_t expected;
    } cases[] = {
        {FM_OVERPAINT, 0xF0F000}, {FM_XOR, 0xFFFF0F}, {FM_OR, 0xFFFF0F},    {FM_AND, 0x000000},
        {FM_LEAVEALONE, 0x0F0F0F}, {FM_INVERT, 0xF0F0F0}, {FM_ZERO, 0x000000}, {FM_ONE, 0xFFFFFF},
    };
    POINTL pt{3, 3};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mix);
        // This fill must overpaint although the mix of the row before is still set: FM_AND leaves
        // 0, and FM_LEAVEALONE then expects 0x0F0F0F.
        ASSERT_TRUE(os2::gpi::FillRect(ps, RECTL{3, 3, 4, 4}, 0x0F0F0F));
        ASSERT_TRUE(GpiSetColor(ps, 0xF0F000));
        ASSERT_TRUE(GpiSetMix(ps, c.mix));
        EXPECT_EQ(GpiQueryMix(ps), c.mix);
        ASSERT_EQ(GpiSetPel(ps, &pt), GPI_OK);
        // For FM_XOR the bytes are F0 ^ 0F = FF, again FF, and 00 ^ 0F = 0F. FM_OR gives the same
        // because the two colours share no set bit, and for that reason FM_AND gives 0.
        EXPECT_EQ(PixelAt(3, 3), c.expected);
    }
    EXPECT_FALSE(GpiSetMix(ps, 99));
    EXPECT_FALSE(GpiSetBackMix(ps, FM_XOR));
    // XOR twice leaves what was there: the way a cursor is drawn and taken away.
    ASSERT_TRUE(os2::gpi::FillRect(ps, RECTL{0, 0, 10, 10}, 0x0F0F0F));
    ASSERT_TRUE(GpiSetMix(ps, FM_XOR));
    POINTL box{8, 8};
    ASSERT_TRUE(GpiMove(ps, &pt));
    // GpiBox leaves the current position at 3, 3, so both calls cover the same pixels and the
    // second cancels the first.
    ASSERT_EQ(GpiBox(ps, DRO_FILL, &box, 0, 0), GPI_OK);
    ASSERT_EQ(GpiBox(ps, DRO_FILL, &box, 0, 0), GPI_OK);
    EXPECT_EQ(CountPixels(0x0F0F0F, {0, 0, 10, 10}), 100);
}

}  // namespace
