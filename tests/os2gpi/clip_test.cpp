// Drawing stays inside a surface's visible rectangles, its clip rectangle and the desktop.
#include "gpi_support.h"

#include <gtest/gtest.h>

using namespace gpi_test;

namespace {

// Fills, writes and draws lines through window spaces that are partly hidden, cut or off the
// screen, then reads the desktop to see which pixels changed. TestPS paints the desktop black
// first, so any other colour afterwards is ink from the test. Drawing calls and clip rectangles
// use window coordinates, while visible rectangles and the pixel helpers use desktop coordinates,
// so expected values include the surface's origin.
constexpr uint32_t kRed = 0xFF0000;

// RGB mode comes first so that kRed is taken as a colour and not as a table index. The space stays
// in that mode for whatever the caller draws next.
void FillWindow(HPS hps, LONG cx, LONG cy)
{
    ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
    ASSERT_TRUE(os2::gpi::FillRect(hps, RECTL{0, 0, cx, cy}, kRed));
}

// Right and top edges are exclusive: {100, 100, 140, 160} holds 40 * 60 = 2400 pixels.
int Area(const PixelRect &r) { return (r.xRight - r.xLeft) * (r.yTop - r.yBottom); }

// Each case: a window at 100,100 of 80 × 60 with some of it visible; filling all of it must
// change exactly the visible pixels.
TEST(Clip, FillsOnlyTheVisibleRectangles)
{
    struct Case {
        const char *name;
        std::vector<PixelRect> visible;
    };
    const Case cases[] = {
        {"left half", {{100, 100, 140, 160}}},
        {"two strips", {{100, 100, 180, 110}, {100, 150, 180, 160}}},
        {"an L around a covering window", {{100, 100, 180, 120}, {100, 120, 120, 160}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestPS ps(MakeSurface(100, 100, 80, 60, c.visible));
        FillWindow(ps, 80, 60);
        int expected = 0;
        for (const PixelRect &r : c.visible) {
            EXPECT_EQ(CountPixels(kRed, r), Area(r));
            expected += Area(r);
        }
        // Counting over the whole desktop finds red outside the visible parts too. The rectangles
        // of a case do not overlap, so their areas add up: the two strips give 800 + 800 = 1600.
        EXPECT_EQ(CountPixels(kRed, {0, 0, Desktop().cx(), Desktop().cy()}), expected);
    }
}

TEST(Clip, NothingVisibleDrawsNothing)
{
    os2::gpi::Surface hidden = MakeSurface(100, 100, 80, 60);
    // The list is cleared afterwards because MakeSurface takes an empty one to mean that the whole
    // window is visible.
    hidden.visible.clear();
    TestPS ps(hidden);
    FillWindow(ps, 80, 60);
    POINTL at{5, 20};
    EXPECT_EQ(GpiCharStringAt(ps, &at, 4, "Text"), GPI_OK);
    EXPECT_TRUE(GpiErase(ps));
    // InkBounds starts xRight at INT32_MIN and raises it only for a pixel that differs, so this
    // value means the desktop is untouched.
    EXPECT_EQ(InkBounds(0x000000).xRight, INT32_MIN);
}

TEST(Clip, TextIsCutAtTheVisibleEdge)
{
    TestPS ps(MakeSurface(0, 0, 200, 40, {{0, 0, 30, 40}}));
    ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
    ASSERT_TRUE(GpiSetColor(ps, 0xFFFFFF));
    POINTL at{2, 15};
    ASSERT_EQ(GpiCharStringAt(ps, &at, 20, "WWWWWWWWWWWWWWWWWWWW"), GPI_OK);
    PixelRect ink = InkBounds(0x000000);
    // The window is 200 wide but visible only up to 30. The bound is exclusive, so the last inked
    // column is 29.
    EXPECT_EQ(ink.xRight, 30);
}

TEST(Clip, ClipRectangleLimitsAndIsLifted)
{
    TestPS ps(MakeSurface(50, 50, 100, 100));
    const RECTL limit{10, 20, 30, 50};
    os2::gpi::SetClipRect(ps, &limit);
    FillWindow(ps, 100, 100);
    // With the window at 50, 50, the limit's columns 10 to 30 become 60 to 80 and its rows 20 to
    // 50 become 70 to 100.
    PixelRect ink = InkBounds(0x000000);
    EXPECT_EQ(ink.xLeft, 60);
    EXPECT_EQ(ink.yBottom, 70);
    EXPECT_EQ(ink.xRight, 80);
    EXPECT_EQ(ink.yTop, 100);
    os2::gpi::SetClipRect(ps, nullptr);
    FillWindow(ps, 100, 100);
    EXPECT_EQ(CountPixels(kRed, {50, 50, 150, 150}), 100 * 100);
}

TEST(Clip, SurfaceUpdateMovesTheDrawing)
{
    TestPS ps(MakeSurface(0, 0, 20, 20));
    os2::gpi::UpdateWindowPS(ps, MakeSurface(300, 200, 20, 20));
    FillWindow(ps, 20, 20);
    PixelRect ink = InkBounds(0x000000);
    EXPECT_EQ(ink.xLeft, 300);
    EXPECT_EQ(ink.yBottom, 200);
    EXPECT_EQ(Area(ink), 400);
    EXPECT_EQ(os2::gpi::WindowOfPS(ps), 0x1234u);
}

// A window partly off the desktop, with visible rectangles the window manager did not cut.
TEST(Clip, StaysInsideTheDesktop)
{
    const int32_t cx = Desktop().cx(), cy = Desktop().cy();
    // The window spans columns -30 to cx + 30 and rows cy - 20 to cy + 30, which leaves cx columns
    // and 20 rows on the desktop.
    TestPS ps(MakeSurface(-30, cy - 20, cx + 60, 50));
    FillWindow(ps, cx + 60, 50);
    EXPECT_EQ(CountPixels(kRed, {0, cy - 20, cx, cy}), cx * 20);
    ASSERT_TRUE(GpiSetColor(ps, 0x0000FF));
    POINTL from{0, 0}, to{cx + 59, 49};
    ASSERT_TRUE(GpiMove(ps, &from));
    EXPECT_EQ(GpiLine(ps, &to), GPI_OK);
    POINTL at{0, 10};
    EXPECT_EQ(GpiCharStringAt(ps, &at, 8, "Overflow"), GPI_OK);
    PixelRect ink = InkBounds(0x000000);
    EXPECT_EQ(ink.xLeft, 0);
    EXPECT_EQ(ink.yBottom, cy - 20);
    EXPECT_EQ(ink.xRight, cx);
    EXPECT_EQ(ink.yTop, cy);
    EXPECT_GT(CountPixels(0x0000FF, {0, cy - 20, cx, cy}), 0);
}

TEST(Clip, DestroyedSpaceRefusesEverything)
{
    // The space is made without TestPS, whose destructor would destroy the handle a second time.
    HPS hps = os2::gpi::CreateWindowPS(7, MakeSurface(0, 0, 10, 10));
    os2::gpi::DestroyWindowPS(hps);
    POINTL pt{1, 1};
    EXPECT_FALSE(GpiErase(hps));
    EXPECT_FALSE(GpiSetColor(hps, CLR_RED));
    EXPECT_EQ(GpiLine(hps, &pt), GPI_ERROR);
    EXPECT_FALSE(os2::gpi::FillRect(hps, RECTL{0, 0, 5, 5}, CLR_RED));
    EXPECT_EQ(os2::gpi::WindowOfPS(hps), NULLHANDLE);
}

TEST(Clip, DrawingMarksTheDesktopChanged)
{
    TestPS ps(MakeSurface(10, 20, 50, 50));
    // Taking the changed area also empties it, so the next take reports the fill alone: 5 to 15
    // and 5 to 25, moved by the origin 10, 20.
    Desktop().TakeChanged();
    ASSERT_TRUE(os2::gpi::FillRect(ps, RECTL{5, 5, 15, 25}, CLR_BLUE));
    PixelRect changed = Desktop().TakeChanged();
    EXPECT_EQ(changed.xLeft, 15);
    EXPECT_EQ(changed.yBottom, 25);
    EXPECT_EQ(changed.xRight, 25);
    EXPECT_EQ(changed.yTop, 45);
    EXPECT_TRUE(Desktop().TakeChanged().Empty());
}

}  // namespace
