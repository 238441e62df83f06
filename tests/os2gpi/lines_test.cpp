// Lines and boxes: end points, current position, outlines and fills, long lines, bad coordinates.
#include "gpi_support.h"

#include <gtest/gtest.h>

using namespace gpi_test;

namespace {

// Draws on a small white surface through a presentation space and judges each call by its result
// code and the pixels left behind. GpiMove sets the current position, GpiLine draws from there and
// carries it to the end point, and GpiBox draws from there without moving it. No test picks a
// colour, so black is what counts as ink. Pixel rectangles include their left and bottom edges and
// exclude the right and top ones.
constexpr uint32_t kInk = 0x000000;

TEST(Lines, DrawBothEndsAndMoveTheCurrentPosition)
{
    const struct {
        const char *name;
        POINTL from, to;
        // One pel for each step along the longer axis, plus the start: "shallow back" goes 40 left
        // and 4 up, so 41.
        int pels;
    } cases[] = {
        {"horizontal", {10, 10}, {30, 10}, 21}, {"vertical down", {5, 40}, {5, 20}, 21},
        {"diagonal", {0, 0}, {9, 9}, 10},       {"steep", {20, 5}, {23, 25}, 21},
        {"shallow back", {60, 10}, {20, 14}, 41}, {"a point", {7, 7}, {7, 7}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestPS ps(MakeSurface(0, 0, 100, 100), 0xFFFFFF);
        POINTL from = c.from, to = c.to;
        ASSERT_TRUE(GpiMove(ps, &from));
        ASSERT_EQ(GpiLine(ps, &to), GPI_OK);
        EXPECT_EQ(PixelAt(c.from.x, c.from.y), kInk);
        EXPECT_EQ(PixelAt(c.to.x, c.to.y), kInk);
        EXPECT_EQ(CountPixels(kInk, {0, 0, 100, 100}), c.pels);
        PixelRect ink = InkBounds(0xFFFFFF);
        EXPECT_EQ(ink.xLeft, std::min(c.from.x, c.to.x));
        // The top bound is exclusive: a line at y 10 gives 11.
        EXPECT_EQ(ink.yTop, std::max(c.from.y, c.to.y) + 1);
        POINTL pos{};
        ASSERT_TRUE(GpiQueryCurrentPosition(ps, &pos));
        EXPECT_EQ(pos.x, c.to.x);
        EXPECT_EQ(pos.y, c.to.y);
    }
}

TEST(Lines, ConnectedLinesShareTheirCorner)
{
    TestPS ps(MakeSurface(0, 0, 50, 50), 0xFFFFFF);
    POINTL pts[] = {{10, 10}, {30, 10}, {30, 30}, {10, 10}};
    ASSERT_TRUE(GpiMove(ps, &pts[0]));
    for (int i = 1; i < 4; ++i)
        ASSERT_EQ(GpiLine(ps, &pts[i]), GPI_OK);
    // A shared corner counts once: 21 pels, then 20 because (30,10) is already black, then 19 for
    // the diagonal, whose two ends are both drawn.
    EXPECT_EQ(CountPixels(kInk, {0, 0, 50, 50}), 21 + 20 + 19);
}

TEST(Lines, LongLineShowsOnlyWhatIsVisible)
{
    TestPS ps(MakeSurface(0, 0, 100, 100), 0xFFFFFF);
    // The surface lies at the middle of the line, where y has risen from 50 to 51. Over 100
    // columns the slope adds a millionth of a pel, so row 51 holds all the ink.
    POINTL from{-100000000, 50}, to{100000000, 52};
    ASSERT_TRUE(GpiMove(ps, &from));
    ASSERT_EQ(GpiLine(ps, &to), GPI_OK);
    EXPECT_EQ(CountPixels(kInk, {0, 0, 100, 100}), 100);
    EXPECT_EQ(CountPixels(kInk, {0, 51, 100, 52}), 100);
}

TEST(Boxes, OutlineAndFillIncludeBothCorners)
{
    const struct {
        const char *name;
        LONG control;
        POINTL corner;
        // The outline spans x 10 to 19 and y 10 to 14: two full rows of 10 and two pels in each of
        // the 3 rows between. At two pels high no row lies between, so 5 * 2.
        int pels;
    } cases[] = {
        {"outline", DRO_OUTLINE, {19, 14}, 10 * 2 + 3 * 2}, {"fill", DRO_FILL, {19, 14}, 50},
        {"outline and fill", DRO_OUTLINEFILL, {19, 14}, 50}, {"backwards fill", DRO_FILL, {1, 1}, 100},
        {"one pel outline", DRO_OUTLINE, {10, 10}, 1},       {"two pel high outline", DRO_OUTLINE, {14, 11}, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestPS ps(MakeSurface(0, 0, 50, 50), 0xFFFFFF);
        POINTL start{10, 10}, corner = c.corner;
        ASSERT_TRUE(GpiMove(ps, &start));
        ASSERT_EQ(GpiBox(ps, c.control, &corner, 0, 0), GPI_OK);
        EXPECT_EQ(CountPixels(kInk, {0, 0, 50, 50}), c.pels);
        EXPECT_EQ(PixelAt(c.corner.x, c.corner.y), kInk);
        EXPECT_EQ(PixelAt(10, 10), kInk);
        POINTL pos{};
        ASSERT_TRUE(GpiQueryCurrentPosition(ps, &pos));
        EXPECT_EQ(pos.x, 10) << "a box leaves the current position";
    }
}

TEST(Lines, RefuseBadCalls)
{
    TestPS ps(MakeSurface(0, 0, 50, 50), 0xFFFFFF);
    // far is one past the limit, while pt is valid, so the box with control 0 can fail only for
    // its control.
    POINTL far{os2::gpi::kMaxCoordinate + 1, 0}, pt{1, 1};
    EXPECT_FALSE(GpiMove(ps, &far));
    EXPECT_FALSE(GpiMove(ps, nullptr));
    EXPECT_EQ(GpiLine(ps, &far), GPI_ERROR);
    EXPECT_EQ(GpiBox(ps, 0, &pt, 0, 0), GPI_ERROR);
    EXPECT_EQ(GpiBox(ps, DRO_FILL, &far, 0, 0), GPI_ERROR);
    EXPECT_EQ(GpiSetPel(ps, &far), GPI_ERROR);
    EXPECT_FALSE(os2::gpi::FillRect(ps, RECTL{0, 0, os2::gpi::kMaxCoordinate + 1, 5}, CLR_RED));
    EXPECT_EQ(CountPixels(kInk, {0, 0, 50, 50}), 0);
}

}  // namespace
