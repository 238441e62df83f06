// The status window: its three rows stand in quarters of the client height, its columns in average characters.
#include "install_session.h"

#include <string.h>

namespace install_test {
namespace {

class StatusWindow : public InstallSession {
protected:
    // Pump lets the window paint before the pixels are read. The background colour is taken at (1,
    // 1), near the bottom left corner and below the lowest row of text.
    void Repaint()
    {
        WinInvalidateRect(vhwndClient, NULL, FALSE);
        Pump();
        hps_ = WinGetPS(vhwndClient);
        POINTL ptlBlank = {1, 1};
        lBackground_ = GpiQueryPel(hps_, &ptlBlank);
    }
    // The presentation space belongs to the client window, so it is released before the base class
    // destroys the frame.
    void TearDown() override
    {
        if (hps_ != NULLHANDLE)
            WinReleasePS(hps_);
        InstallSession::TearDown();
    }

    // A pixel that cannot be queried, such as one outside the window, counts as blank.
    bool Ink(LONG x, LONG y)
    {
        POINTL ptl = {x, y};
        LONG l = GpiQueryPel(hps_, &ptl);
        return l != GPI_ALTERROR && l != lBackground_;
    }

    // The lowest and leftmost inked pixels of the first character cell at (x, baseline).
    struct Cell {
        // -1 means that no ink was found, which the tests use to tell an empty cell from a drawn
        // one.
        LONG yLowest = -1;
        LONG xLeftmost = -1;
    };
    // Presentation Manager counts y upwards, so the first inked row met is the lowest. The scan
    // starts 6 pixels below the baseline and is 2 pixels wider than an average character.
    Cell FirstCharacter(LONG x, LONG yBaseline)
    {
        Cell cell;
        for (LONG y = yBaseline - 6; y < yBaseline + 18; y++)
            for (LONG dx = 0; dx < vcxAveChar + 2; dx++)
                if (Ink(x + dx, y)) {
                    if (cell.yLowest < 0)
                        cell.yLowest = y;
                    if (cell.xLeftmost < 0 || x + dx < cell.xLeftmost)
                        cell.xLeftmost = x + dx;
                }
        return cell;
    }

    // Held from Repaint until TearDown, which skips the release when a test never painted.
    HPS hps_ = NULLHANDLE;
    LONG lBackground_ = 0;
};

TEST_F(StatusWindow, TextsStandInQuartersOfTheClientHeightAndColumnsOfAverageCharacters)
{
    // A height of 103 is not a multiple of 4: the row height must be 103 / 4 = 25 with the
    // remainder dropped.
    SizeClient(160, 240, 320, 103);
    WinShowWindow(vhwndFrame, TRUE);
    ASSERT_EQ(vcyRow, 25);
    FONTMETRICS fm;
    HPS hps = WinGetPS(vhwndClient);
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    WinReleasePS(hps);
    ASSERT_EQ(vcxAveChar, (SHORT)fm.lAveCharWidth);
    ASSERT_GT(vcxAveChar, 0);

    // The test fills the two global texts itself, with no worker running, and then repaints.
    strcpy(vszFrom, "A:\\QUARN1.ZIP");
    strcpy(vszTo, "C:\\QUARN\\QUARN1.ZIP");
    Repaint();
    struct {
        LONG sColumn, sRow;
        const char *pszText;
    } aTexts[] = {{10, 3, "Installing"}, {3, 2, "From:"}, {12, 2, vszFrom}, {3, 1, "To:"}, {12, 1, vszTo}};
    for (const auto &text : aTexts) {
        SCOPED_TRACE(text.pszText);
        // The baseline of row 3 is expected at y 75, row 2 at 50 and row 1 at 25. The tolerances
        // leave room for the shape of the first letter.
        Cell cell = FirstCharacter(text.sColumn * vcxAveChar, text.sRow * 25);
        EXPECT_NEAR(cell.yLowest, text.sRow * 25, 1);
        EXPECT_NEAR(cell.xLeftmost, text.sColumn * vcxAveChar, 2);
    }
}

// SetUp leaves both texts empty, so from column 12 on each cell of rows 2 and 1 must be blank, up
// to 10 pixels before the 320-pixel frame width.
TEST_F(StatusWindow, RowsShowOnlyTheirLabelsUntilTheWorkerWritesTheTexts)
{
    SizeClient(160, 240, 320, 103);
    WinShowWindow(vhwndFrame, TRUE);
    Repaint();
    for (LONG sRow : {2, 1}) {
        EXPECT_GE(FirstCharacter(3 * vcxAveChar, sRow * 25).yLowest, 0) << "label of row " << sRow;
        for (LONG x = 12 * vcxAveChar; x < 320 - 10; x += vcxAveChar)
            EXPECT_LT(FirstCharacter(x, sRow * 25).yLowest, 0) << "row " << sRow << " at x " << x;
    }
}

}  // namespace
}  // namespace install_test
