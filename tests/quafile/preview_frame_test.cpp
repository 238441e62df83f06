// The drawing-file preview in a dialog's "Image" frame: pictures, the empty mark for every file that has none, save counts.
#include "preview_session.h"

namespace preview_test {
namespace {

// An outer ring of ink that the preview leaves out, a block at the top left, one at the bottom right.
const Picture kPicture = {
    "##################",
    "#########........#",
    "#########........#",
    "#########........#",
    "#########........#",
    "#########........#",
    "#................#",
    "#................#",
    "#............#####",
    "#............#####",
    "#............#####",
    "##################",
};

// Adds nothing to PreviewSession but a suite name; each test gets a fresh fixture, so boxes_
// starts empty.
class PreviewFrame : public PreviewSession {};

TEST_F(PreviewFrame, ShowsThePictureUprightBlackOnWhiteWithinTheMargin)
{
    // The two blocks differ in size and sit in opposite corners, so a picture drawn upside down or
    // mirrored puts paper where ShowsPicture expects ink.
    DrawPicture("PIC.QDW", kPicture);
    WhitenImage();
    EXPECT_EQ(Show("PIC.QDW"), 1);
    EXPECT_TRUE(ShowsPicture(Image(), kPicture));
    // Show joins the thread that answers boxes before it returns, so boxes_ can be read here
    // without a lock.
    EXPECT_TRUE(boxes_.empty());
}

// mkdrawing's sample pictures, as the demo diskettes carry them: each a picture with ink and paper.
TEST_F(PreviewFrame, ShowsEverySamplePicture)
{
    for (const char *pszSample : {"shapes", "house", "strokes", "flower"}) {
        SCOPED_TRACE(pszSample);
        Draw("SAMPLE.QDW", {"--picture", pszSample});
        WhitenImage();
        EXPECT_EQ(Show("SAMPLE.QDW"), 1);
        const Frame f = Image();
        size_t cInk = 0;
        for (uint32_t pel : f.pels)
            cInk += pel == kBlack;
        // Both bounds are shares of the whole frame, margin included: a frame left white fails the
        // first, one filled with black the second.
        EXPECT_GT(cInk, f.pels.size() / 20);
        EXPECT_LT(cInk, f.pels.size() / 2);
    }
}

TEST_F(PreviewFrame, EveryFileWithoutAPreviewShowsTheEmptyMarkWithoutABox)
{
    quarn_test::WriteFile(c() / "README.TXT", "Just a text file, longer than a drawing file's prolog of 69 bytes, "
                                              "so that the check of the ID is what refuses it.\r\n");
    // Two bytes: the file ends inside the prolog.
    quarn_test::WriteFile(c() / "SHORT.QDW", "KS");
    // The size cases work at one bit a pixel: 2048 pels are 256 bytes a row, and 256 rows make
    // 65,536, which is 0 in 16 bits. 4096x200 gives 512 * 200 = 102,400, which would wrap to
    // 36,864 and look like a usable size.
    const struct {
        const char *name;
        std::vector<std::string> args;
    } cases[] = {
        {"version 101 with an offset", {"--version", "101"}},
        {"no preview", {"--no-preview"}},
        {"image header type 0", {"--bmp-type", "0"}},
        {"image header type 2", {"--bmp-type", "2"}},
        {"header offset past the end", {"--header-offset", "100000"}},
        {"rows offset past the end", {"--bits-offset", "100000"}},
        {"rows cut short", {"--truncate", "300"}},
        {"image header cut short", {"--truncate", "150"}},
        {"zero width", {"--width", "0"}},
        {"negative height", {"--height", "-12"}},
        {"zero bytes a row", {"--width-bytes", "0"}},
        {"negative bytes a row", {"--width-bytes", "-4"}},
        {"rows narrower than the picture", {"--width-bytes", "2"}},
        {"no planes", {"--planes", "0"}},
        {"two planes", {"--planes", "2"}},
        {"four bits a pixel over rows of one bit", {"--bits-pixel", "4"}},
        {"width 2: nothing inside its outermost pels", {"--size", "2x12"}},
        {"rows of 65,536 bytes (0 as a 16-bit count)", {"--size", "2048x256"}},
        {"rows of more than 65,535 bytes", {"--size", "4096x200"}},
        {"rows of a gigabyte", {"--width-bytes", "32767", "--height", "32767"}},
    };
    // These two names must stay first and stay two: the trace below finds the case of names[i] at
    // cases[i - 2].
    std::vector<std::string> names = {"README.TXT", "SHORT.QDW"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        names.push_back("BAD" + std::to_string(i) + ".QDW");
        Draw(names.back(), cases[i].args);
    }
    DrawPicture("GOOD.QDW", kPicture);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i < 2 ? names[i] : cases[i - 2].name);
        // A good preview first, so that the mark is seen to replace it.
        ASSERT_EQ(Show("GOOD.QDW"), 1);
        EXPECT_EQ(Show(names[i].c_str()), 0);
        EXPECT_TRUE(IsEmptyMark(Image()));
        // The message is built only when the check fails, so front() is not reached on an empty
        // vector.
        EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        // Show only appends to boxes_, so without this one unexpected box would fail every later
        // case too.
        boxes_.clear();
    }
}

TEST_F(PreviewFrame, FilesThatCannotBeReadShowTheLibrarysBoxThenTheEmptyMark)
{
    // An offset before the start makes the seek itself fail, hence a box; the offset of 100000 in
    // the test above gives the mark without one.
    Draw("BACK.QDW", {"--header-offset", "-8"});
    const struct {
        const char *name;
        const char *box;
    } cases[] = {
        {"MISSING.QDW", "OpenFile: DosOpen Failed"},
        {"BACK.QDW", "Error: CFileSeek Failed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        EXPECT_EQ(Show(c.name), 0);
        EXPECT_TRUE(IsEmptyMark(Image()));
        // Comparing the whole vector also proves that the box came up just once.
        EXPECT_EQ(boxes_, std::vector<std::string>{c.box});
    }
}

TEST_F(PreviewFrame, KeepsTheSaveCountFromVersion107On)
{
    // 107 and 106 stand on either side of the limit, and 200 does not fit a signed char.
    const struct {
        const char *version;
        const char *count;
        UCHAR expected;
    } cases[] = {
        {"107", "5", 5}, {"110", "200", 200}, {"106", "5", 0}, {"104", "9", 0}, {"101", "9", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        Draw("COUNT.QDW", {"--version", c.version, "--save-count", c.count});
        // 77 is none of the expected values, so a count that the call leaves untouched fails, also
        // where 0 is expected.
        cSaveCount = 77;
        Show("COUNT.QDW");
        EXPECT_EQ(cSaveCount, c.expected);
    }
}

TEST_F(PreviewFrame, OnlyTheLastFilesBitmapStaysAllocated)
{
    DrawPicture("ONE.QDW", kPicture);
    Draw("TWO.QDW", {"--picture", "house"});
    quarn_test::WriteFile(c() / "NOTE.TXT", "no drawing");
    // Leaves the preview without a bitmap before counting. If one were still held, ONE.QDW would
    // replace it and the count would not rise by 1.
    Show("NOTE.TXT");
    const size_t cBefore = os2::gpi::LiveBitmapCount();
    EXPECT_EQ(Show("ONE.QDW"), 1);
    EXPECT_EQ(os2::gpi::LiveBitmapCount(), cBefore + 1);
    EXPECT_EQ(Show("TWO.QDW"), 1);
    EXPECT_EQ(os2::gpi::LiveBitmapCount(), cBefore + 1) << "the first file's bitmap is gone";
    EXPECT_EQ(Show("NOTE.TXT"), 0);
    EXPECT_EQ(os2::gpi::LiveBitmapCount(), cBefore);
}

TEST_F(PreviewFrame, DrawsTheSamePictureAgainWithoutAFileName)
{
    DrawPicture("PIC.QDW", kPicture);
    ASSERT_EQ(Show("PIC.QDW"), 1);
    // The second round catches a redraw that spoils or frees the kept bitmap, which would show
    // only in the call after it.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        WhitenImage();
        EXPECT_EQ(Show(nullptr), 1);
        EXPECT_TRUE(ShowsPicture(Image(), kPicture)) << "neither turned back nor lost";
    }
}

TEST_F(PreviewFrame, MarkIsRedrawnWithoutAFileNameWhenThereIsNoPicture)
{
    quarn_test::WriteFile(c() / "NOTE.TXT", "no drawing");
    Show("NOTE.TXT");
    // Wipes the mark drawn for NOTE.TXT, so that the one found below must come from the call
    // without a name.
    WhitenImage();
    EXPECT_EQ(Show(nullptr), 0);
    EXPECT_TRUE(IsEmptyMark(Image()));
}

}  // namespace
}  // namespace preview_test
