// Previews of every depth the bitmap layer makes: 1, 4, 8 and 24 bits a pixel are drawn alike.
#include "preview_session.h"

namespace preview_test {
namespace {

const Picture kPicture = {
    "##############",
    "#######......#",
    "#######......#",
    "#######......#",
    "#............#",
    "#.........####",
    "#.........####",
    "##############",
};

class PreviewDepth : public PreviewSession, public testing::WithParamInterface<const char *> {};

TEST_P(PreviewDepth, IsDrawnUprightBlackOnWhite)
{
    DrawPicture("DEPTH.QDW", kPicture, {"--depth", GetParam()});
    WhitenImage();
    EXPECT_EQ(Show("DEPTH.QDW"), 1);
    EXPECT_TRUE(ShowsPicture(Image(), kPicture));
    EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(Bits, PreviewDepth, testing::Values("1", "4", "8", "24"));

}  // namespace
}  // namespace preview_test
