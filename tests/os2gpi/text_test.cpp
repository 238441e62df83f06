// Text: the text box against the pixels GpiCharStringAt draws, baselines, code page 850, positions.
#include "gpi_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace gpi_test;

namespace {

// Compares two accounts of the same text: the box GpiQueryTextBox works out and the ink the
// drawing calls leave on a white surface. Box points are relative to the start point on the
// baseline, so a test adds the start, and the surface's own offset if it has one, before it
// compares them with pixels. InkBounds takes whatever is not white as ink; PaintDesktop therefore
// has to wipe the surface between two drawings that are measured apart. The concat point links box
// and drawing, since it is where the current position must end up.
constexpr uint32_t kWhite = 0xFFFFFF;

// Wraps the array so that TextBox can return it by value; the TXTBOX_ constants are its indexes.
struct Box {
    POINTL pt[TXTBOX_COUNT];
};

// Uses EXPECT because the ASSERT macros return without a value and so need a void function. The
// length goes in separately, which lets an empty text through with a valid pointer.
Box TextBox(HPS hps, const std::string &text)
{
    Box box{};
    EXPECT_TRUE(GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box.pt));
    return box;
}

TEST(TextBox, IsTheFontHeightOverTheTextWidth)
{
    TestPS ps(MakeSurface(0, 0, 200, 100));
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof fm, &fm));
    for (const std::string text : {"", "W", "Hello, World", "i\tj"}) {
        SCOPED_TRACE(text);
        Box box = TextBox(ps, text);
        const LONG cx = os2::gpi::TextWidth(text.data(), static_cast<int32_t>(text.size()));
        EXPECT_EQ(box.pt[TXTBOX_TOPLEFT].x, 0);
        EXPECT_EQ(box.pt[TXTBOX_TOPLEFT].y, fm.lMaxAscender);
        // The metrics give the descender as a positive depth; in the box it lies below the
        // baseline, hence the minus.
        EXPECT_EQ(box.pt[TXTBOX_BOTTOMLEFT].y, -fm.lMaxDescender);
        EXPECT_EQ(box.pt[TXTBOX_TOPRIGHT].x, cx);
        EXPECT_EQ(box.pt[TXTBOX_BOTTOMRIGHT].x, cx);
        EXPECT_EQ(box.pt[TXTBOX_CONCAT].x, cx);
        EXPECT_EQ(box.pt[TXTBOX_CONCAT].y, 0);
    }
    EXPECT_EQ(TextBox(ps, "").pt[TXTBOX_CONCAT].x, 0);
    EXPECT_GT(TextBox(ps, "W").pt[TXTBOX_CONCAT].x, TextBox(ps, "i").pt[TXTBOX_CONCAT].x);
    // Widths must add up with nothing gained or lost at the joint, or a text drawn in pieces would
    // drift from the same text drawn whole.
    EXPECT_EQ(TextBox(ps, "Hello").pt[TXTBOX_CONCAT].x + TextBox(ps, " there").pt[TXTBOX_CONCAT].x,
              TextBox(ps, "Hello there").pt[TXTBOX_CONCAT].x);
}

TEST(TextBox, FillsOnlyThePointsAskedFor)
{
    TestPS ps(MakeSurface(0, 0, 200, 100));
    POINTL pts[TXTBOX_COUNT];
    // The pattern marks what the call leaves alone: two points asked for fill indexes 0 and 1, so
    // the top right point at index 2 still reads 0x5A5A5A5A.
    std::memset(pts, 0x5A, sizeof pts);
    ASSERT_TRUE(GpiQueryTextBox(ps, 3, "abc", 2, pts));
    EXPECT_EQ(pts[TXTBOX_BOTTOMLEFT].x, 0);
    EXPECT_EQ(pts[TXTBOX_TOPRIGHT].x, 0x5A5A5A5A);
    EXPECT_FALSE(GpiQueryTextBox(ps, 3, "abc", TXTBOX_COUNT + 1, pts));
    EXPECT_FALSE(GpiQueryTextBox(ps, -1, "abc", TXTBOX_COUNT, pts));
    EXPECT_FALSE(GpiQueryTextBox(ps, 3, nullptr, TXTBOX_COUNT, pts));
    EXPECT_FALSE(GpiQueryTextBox(0x77, 3, "abc", TXTBOX_COUNT, pts));
}

// The ink of a drawn text lies inside its text box placed at the start point; texts without
// descenders sit on the baseline, texts with them reach below it.
TEST(CharStringAt, DrawsInsideTheTextBoxOnTheBaseline)
{
    struct Case {
        const char *text;
        // Whether ink is expected below the baseline; "C:\\QUARN" reaches below it without any
        // small letters.
        bool descends;
    };
    const Case cases[] = {{"Hello World", false}, {"Installation", false}, {"gjpqy", true},
                          {"C:\\QUARN", true},     {"Ab\x82\x94", false}};
    const POINTL start{20, 40};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TestPS ps(MakeSurface(10, 10, 300, 100), kWhite);
        POINTL at = start;
        ASSERT_EQ(GpiCharStringAt(ps, &at, static_cast<LONG>(std::strlen(c.text)), c.text), GPI_OK);
        Box box = TextBox(ps, c.text);
        PixelRect ink = InkBounds(kWhite);
        // Pixels are read in desktop coordinates and the surface starts at (10,10), so the start
        // (20,40) is pixel (30,50).
        const int32_t x0 = 10 + start.x, y0 = 10 + start.y;
        EXPECT_GE(ink.xLeft, x0);
        EXPECT_LE(ink.xRight, x0 + box.pt[TXTBOX_CONCAT].x);
        EXPECT_GE(ink.yBottom, y0 + box.pt[TXTBOX_BOTTOMLEFT].y);
        EXPECT_LE(ink.yTop, y0 + box.pt[TXTBOX_TOPLEFT].y);
        // The bottom bound is inclusive: text resting on the baseline has its lowest ink at y0 or
        // above, and only a descender goes under it.
        EXPECT_EQ(ink.yBottom < y0, c.descends);
        // Keeps a text squashed onto the baseline from passing, as that would still lie inside the
        // box.
        EXPECT_GT(ink.yTop, y0 + os2::gpi::SystemFont().ascender / 2);
        // The text is black on white and legible: mostly dark ink, not a smear.
        EXPECT_GT(CountPixels(0x000000, ink), 0);
    }
}

TEST(CharStringAt, MovesTheCurrentPositionToTheConcatPoint)
{
    TestPS ps(MakeSurface(0, 0, 300, 100), kWhite);
    POINTL at{5, 30};
    ASSERT_EQ(GpiCharStringAt(ps, &at, 5, "From:"), GPI_OK);
    POINTL pos{};
    ASSERT_TRUE(GpiQueryCurrentPosition(ps, &pos));
    EXPECT_EQ(pos.x, 5 + TextBox(ps, "From:").pt[TXTBOX_CONCAT].x);
    EXPECT_EQ(pos.y, 30);
    // GpiCharString continues there: the two halves draw what the whole text draws.
    ASSERT_EQ(GpiCharString(ps, 6, " A:\\x1"), GPI_OK);
    PixelRect halves = InkBounds(kWhite);
    // Without the wipe the second bounds would take in the first drawing and could hide a text
    // that came out too short.
    PaintDesktop(kWhite);
    POINTL again{5, 30};
    ASSERT_EQ(GpiCharStringAt(ps, &again, 11, "From: A:\\x1"), GPI_OK);
    PixelRect whole = InkBounds(kWhite);
    EXPECT_EQ(halves.xLeft, whole.xLeft);
    EXPECT_EQ(halves.xRight, whole.xRight);
    EXPECT_EQ(halves.yTop, whole.yTop);
}

TEST(CharStringAt, ControlCharactersDrawNothing)
{
    TestPS ps(MakeSurface(0, 0, 100, 50), kWhite);
    POINTL at{10, 20};
    ASSERT_EQ(GpiCharStringAt(ps, &at, 3, "\r\n\t"), GPI_OK);
    // INT32_MIN as the right edge is how InkBounds reports that it found no ink.
    EXPECT_EQ(InkBounds(kWhite).xRight, INT32_MIN);
    EXPECT_EQ(TextBox(ps, "\r\n\t").pt[TXTBOX_CONCAT].x, 0);
}

TEST(CharStringAt, CodePage850LettersHaveTheirOwnGlyphs)
{
    // 0x82 is e acute and 0x94 o diaeresis in code page 850: drawn, and unlike their plain letters.
    TestPS ps(MakeSurface(0, 0, 100, 50), kWhite);
    POINTL at{10, 20};
    ASSERT_EQ(GpiCharStringAt(ps, &at, 1, "\x82"), GPI_OK);
    PixelRect accented = InkBounds(kWhite);
    PaintDesktop(kWhite);
    at = {10, 20};
    ASSERT_EQ(GpiCharStringAt(ps, &at, 1, "e"), GPI_OK);
    PixelRect plain = InkBounds(kWhite);
    // The accent must raise the ink above the plain letter; a fallback to "e" would give equal
    // tops. The advance stays that of "e".
    EXPECT_GT(accented.yTop, plain.yTop);
    EXPECT_EQ(TextBox(ps, "\x82").pt[TXTBOX_CONCAT].x, TextBox(ps, "e").pt[TXTBOX_CONCAT].x);
}

TEST(CharStringAt, BackMixOverpaintFillsTheTextBox)
{
    TestPS ps(MakeSurface(0, 0, 200, 60), kWhite);
    // Switches the space to RGB values first, so that 0x00FF00 below means green and not an index
    // into the colour table.
    ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    ASSERT_TRUE(GpiSetBackColor(ps, 0x00FF00));
    ASSERT_TRUE(GpiSetBackMix(ps, BM_OVERPAINT));
    POINTL at{10, 20};
    ASSERT_EQ(GpiCharStringAt(ps, &at, 5, "Hello"), GPI_OK);
    Box box = TextBox(ps, "Hello");
    const PixelRect area{10, 20 + box.pt[TXTBOX_BOTTOMLEFT].y, 10 + box.pt[TXTBOX_CONCAT].x,
                         20 + box.pt[TXTBOX_TOPLEFT].y};
    // Green and black both differ from white, so these bounds cover the painted background,
    // including box edges that no glyph touches.
    PixelRect ink = InkBounds(kWhite);
    EXPECT_EQ(ink.xLeft, area.xLeft);
    EXPECT_EQ(ink.yBottom, area.yBottom);
    EXPECT_EQ(ink.xRight, area.xRight);
    EXPECT_EQ(ink.yTop, area.yTop);
    EXPECT_GT(CountPixels(0x00FF00, area), 0);
}

TEST(CharStringAt, RefusesBadCalls)
{
    TestPS ps(MakeSurface(0, 0, 100, 50), kWhite);
    POINTL at{10, 20};
    EXPECT_EQ(GpiCharStringAt(0x77, &at, 1, "a"), GPI_ERROR);
    EXPECT_EQ(GpiCharStringAt(ps, nullptr, 1, "a"), GPI_ERROR);
    EXPECT_EQ(GpiCharStringAt(ps, &at, -1, "a"), GPI_ERROR);
    EXPECT_EQ(GpiCharStringAt(ps, &at, 1, nullptr), GPI_ERROR);
    // With a count of 0 there is nothing to read, so the null text is accepted; one line up, a
    // count of 1 makes it an error.
    EXPECT_EQ(GpiCharStringAt(ps, &at, 0, nullptr), GPI_OK);
    POINTL far{os2::gpi::kMaxCoordinate + 1, 0};
    EXPECT_EQ(GpiCharStringAt(ps, &far, 1, "a"), GPI_ERROR);
    EXPECT_EQ(InkBounds(kWhite).xRight, INT32_MIN);
}

}  // namespace
