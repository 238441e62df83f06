// The system font's metrics: the FONTMETRICS record's layout and values consistent with the drawn font.
#include "gpi_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using namespace gpi_test;

namespace {

// Checks the FONTMETRICS record from three sides: its layout in memory, the values reported for
// the system font, and how the query treats short buffers and bad arguments. The values are held
// to ranges that suit dialogs, to relations among themselves, and to the internal SystemFont
// summary and TextWidth. Metrics and text measurement therefore have to change together if the
// font does.
TEST(FontMetricsRecord, KeepsTheHistoricalLayout)
{
    // The last listed field, lMatch, starts at 204 and takes 4 bytes, so the record ends there
    // without padding.
    EXPECT_EQ(sizeof(FONTMETRICS), 208u);
    struct Field {
        const char *name;
        size_t offset, expected;
    };
    const Field fields[] = {
        {"szFacename", offsetof(FONTMETRICS, szFacename), 32},
        {"idRegistry", offsetof(FONTMETRICS, idRegistry), 64},
        {"lEmHeight", offsetof(FONTMETRICS, lEmHeight), 68},
        {"lAveCharWidth", offsetof(FONTMETRICS, lAveCharWidth), 100},
        {"lMaxBaselineExt", offsetof(FONTMETRICS, lMaxBaselineExt), 112},
        {"sCharSlope", offsetof(FONTMETRICS, sCharSlope), 116},
        {"fsCapabilities", offsetof(FONTMETRICS, fsCapabilities), 150},
        {"lSubscriptXSize", offsetof(FONTMETRICS, lSubscriptXSize), 152},
        {"lStrikeoutPosition", offsetof(FONTMETRICS, lStrikeoutPosition), 196},
        {"sKerningPairs", offsetof(FONTMETRICS, sKerningPairs), 200},
        {"lMatch", offsetof(FONTMETRICS, lMatch), 204},
    };
    for (const Field &f : fields)
        EXPECT_EQ(f.offset, f.expected) << f.name;
}

TEST(FontMetrics, SizeSuitsDialogsOnTheScreen)
{
    TestPS ps(MakeSurface(0, 0, 100, 100));
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof fm, &fm));
    EXPECT_GE(fm.lAveCharWidth, 6);
    EXPECT_LE(fm.lAveCharWidth, 7);
    EXPECT_GE(fm.lMaxBaselineExt, 15);
    EXPECT_LE(fm.lMaxBaselineExt, 16);
    // The installer's largest dialog, 356 × 191 dialog units, fits a 640 × 480 screen.
    EXPECT_LE(356 * fm.lAveCharWidth / 4, 640);
    // A dialog unit is a quarter of the average width across and an eighth of the character height
    // up. At the upper limits of 7 and 16, the dialog takes 356 * 7 / 4 = 623 by 191 * 16 / 8 =
    // 382 pixels.
    EXPECT_LE(191 * fm.lMaxBaselineExt / 8, 480);
    EXPECT_EQ(fm.usCodePage, 850);
    EXPECT_STRNE(fm.szFacename, "");
}

TEST(FontMetrics, AgreeWithEachOtherAndTheInternalSummary)
{
    TestPS ps(MakeSurface(0, 0, 100, 100));
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof fm, &fm));
    // Ascender and descender must fill the line height exactly, and the internal leading is what
    // remains of it above the em height.
    EXPECT_EQ(fm.lMaxAscender + fm.lMaxDescender, fm.lMaxBaselineExt);
    EXPECT_EQ(fm.lMaxBaselineExt - fm.lEmHeight, fm.lInternalLeading);
    EXPECT_GT(fm.lXHeight, 0);
    EXPECT_LT(fm.lXHeight, fm.lLowerCaseAscent);
    EXPECT_LE(fm.lLowerCaseAscent, fm.lMaxAscender);
    EXPECT_LE(fm.lLowerCaseDescent, fm.lMaxDescender);
    EXPECT_GE(fm.lMaxCharInc, fm.lAveCharWidth);

    const auto &summary = os2::gpi::SystemFont();
    // The summary and the record describe one font, so a change to either alone fails here.
    EXPECT_EQ(summary.aveCharWidth, fm.lAveCharWidth);
    EXPECT_EQ(summary.maxBaselineExtent, fm.lMaxBaselineExt);
    EXPECT_EQ(summary.ascender, fm.lMaxAscender);
    EXPECT_EQ(summary.descender, fm.lMaxDescender);

    // The average width is the lower-case letters' average advance.
    const char *pszLower = "abcdefghijklmnopqrstuvwxyz";
    // Adding 13, half of 26, rounds to the nearest whole pixel: a total of 169 gives 182 / 26 = 7,
    // while 168 gives 6.
    EXPECT_EQ((os2::gpi::TextWidth(pszLower, 26) + 13) / 26, fm.lAveCharWidth);
}

TEST(FontMetrics, ShortBufferGetsOnlyItsLength)
{
    TestPS ps(MakeSurface(0, 0, 100, 100));
    unsigned char buf[sizeof(FONTMETRICS)];
    // The fill pattern makes any byte written past the requested length visible.
    std::memset(buf, 0xA5, sizeof buf);
    // 64 bytes cover the two 32-byte names and stop just before idRegistry, so the text at the
    // start must be filled in and the rest left alone.
    ASSERT_TRUE(GpiQueryFontMetrics(ps, 64, reinterpret_cast<PFONTMETRICS>(buf)));
    EXPECT_STRNE(reinterpret_cast<const char *>(buf), "");
    for (size_t i = 64; i < sizeof buf; ++i)
        ASSERT_EQ(buf[i], 0xA5) << "byte " << i;
}

TEST(FontMetrics, RefusesBadCalls)
{
    FONTMETRICS fm{};
    // Length and buffer are good here, which leaves the handle as the only reason to refuse.
    EXPECT_FALSE(GpiQueryFontMetrics(0x77, sizeof fm, &fm));
    TestPS ps(MakeSurface(0, 0, 100, 100));
    EXPECT_FALSE(GpiQueryFontMetrics(ps, sizeof fm, nullptr));
    // The length is signed, so a negative one must be refused and not turn into a huge copy size.
    EXPECT_FALSE(GpiQueryFontMetrics(ps, -1, &fm));
}

}  // namespace
