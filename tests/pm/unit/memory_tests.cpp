// Segment memory through the memory handles: allocation, resizing, sizes, locks and every failure value.
#include "pm_fixture.h"

#include <cstring>
#include <functional>

namespace pm_test {
namespace {

// Puts the segment wrappers through success and failure on a machine that the fixture resets for
// each test. A handle is a selector, and GlobalLock turns it into a pointer to the segment's first
// byte. Successful sequences must end with no box recorded, while a failing call must leave
// exactly one, along with a failure value that differs from call to call.
class Memory : public PmTest {};

TEST_F(Memory, AllocGivesZeroFilledSegmentsOfTheSizeAsked)
{
    const struct {
        USHORT wFlags, usSize;
        // Wider than the size asked for, because a usSize of 0 means 65536 bytes, which a USHORT
        // cannot hold.
        ULONG ulSize;
    } cases[] = {
        {GLOBAL_ZEROINIT, 0, 65536}, {GLOBAL_ZEROINIT, 10, 10}, {0, 100, 100},
        {0x0002 | GLOBAL_ZEROINIT, 0xFFFF, 0xFFFF}, {0xFFBF, 1, 1},  // other bits are ignored
    };
    for (const auto &c : cases) {
        SEL sel = GlobalAlloc(c.wFlags, c.usSize);
        ASSERT_NE(sel, 0) << c.wFlags << " " << c.usSize;
        EXPECT_EQ(GlobalSize(sel), c.ulSize);
        auto *pb = static_cast<PBYTE>(GlobalLock(sel));
        ASSERT_NE(pb, nullptr);
        // Rows without GLOBAL_ZEROINIT are checked too: the contents are zero whatever the flags.
        // ASSERT stops at the first wrong byte instead of reporting up to 65536 of them.
        for (ULONG i = 0; i < c.ulSize; ++i)
            ASSERT_EQ(pb[i], 0) << i;
        EXPECT_EQ(GlobalUnlock(sel), 0);
        EXPECT_EQ(GlobalFree(sel), 0);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Memory, ReAllocKeepsHandleAndContentsAndIgnoresFlags)
{
    SEL sel = GlobalAlloc(0, 4);
    std::memcpy(GlobalLock(sel), "QUAR", 4);
    // The size comes second and the flags last. Even with every flag bit set, the call only
    // resizes.
    EXPECT_EQ(GlobalReAlloc(sel, 5000, 0xFFFF), sel);
    EXPECT_EQ(GlobalSize(sel), 5000u);
    // The memory may have moved: lock again for the pointer.
    auto *pb = static_cast<PBYTE>(GlobalLock(sel));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(pb), 4), "QUAR");
    EXPECT_EQ(pb[4999], 0);
    // Size 0 grows the segment to 65536 bytes, as in GlobalAlloc; it does not free it.
    EXPECT_EQ(GlobalReAlloc(sel, 0, 0), sel);
    EXPECT_EQ(GlobalSize(sel), 65536u);
    EXPECT_EQ(GlobalReAlloc(sel, 2, 0), sel);
    EXPECT_EQ(GlobalSize(sel), 2u);
    EXPECT_EQ(GlobalFree(sel), 0);
    EXPECT_TRUE(Boxes().empty());
}

// A selector that names no segment: each call shows its own box and gives its failure value.
TEST_F(Memory, EachCallOnAFreedHandleShowsItsBoxAndGivesItsFailureValue)
{
    SEL sel = GlobalAlloc(0, 16);
    // No allocation may come between this and the calls below, since a new segment might be given
    // the same selector and make the handle valid again.
    ASSERT_EQ(GlobalFree(sel), 0);
    const struct {
        const char *pszCall;
        // One return type wide enough for selectors, sizes, status codes and pointers, so that all
        // five calls fit one table.
        std::function<uintptr_t()> call;
        uintptr_t ulFailure;
        const char *pszText;
    } cases[] = {
        {"GlobalReAlloc", [&] { return GlobalReAlloc(sel, 32, 0); }, 0, "Error: In DLL, DosReallocSeg failed "},
        {"GlobalSize", [&] { return GlobalSize(sel); }, 0, "Error: In DLL,  GlobalSize failed "},
        {"GlobalFree", [&] { return GlobalFree(sel); }, sel, "Error: DOS Free Segment failure !"},
        // The pointer comes back even so: the start of the selector's segment, here none.
        {"GlobalLock", [&] { return reinterpret_cast<uintptr_t>(GlobalLock(sel)); }, 0,
         "Error: DOS Lock Segment failure !"},
        {"GlobalUnlock", [&] { return GlobalUnlock(sel); }, 0xFFFF, "Error: DOS UnLock Segment failure !"},
    };
    for (const auto &c : cases) {
        ClearFakePm();
        EXPECT_EQ(c.call(), c.ulFailure) << c.pszCall;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.pszText}) << c.pszCall;
    }
}

TEST_F(Memory, AllocWhenNoSegmentIsLeftShowsItsBoxAndGivesZero)
{
    std::vector<SEL> sels;
    SEL sel = 0;
    // Calls the kernel directly, because a failing GlobalAlloc would add a box of its own and the
    // check below expects just one.
    while (DosAllocSeg(1, &sel, SEG_NONSHARED) == NO_ERROR)
        sels.push_back(sel);
    EXPECT_EQ(GlobalAlloc(GLOBAL_ZEROINIT, 0), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: DosAllocSeg failed "});
    for (SEL s : sels)
        DosFreeSeg(s);
}

TEST_F(Memory, LockGivesTheStartOfTheSegment)
{
    SEL sel = GlobalAlloc(0, 64);
    EXPECT_EQ(GlobalLock(sel), MAKEP(sel, 0));
    EXPECT_EQ(GlobalLock(sel), MAKEP(sel, 0)) << "locks nest";
    // One unlock for each of the two locks, before the segment is freed.
    EXPECT_EQ(GlobalUnlock(sel), 0);
    EXPECT_EQ(GlobalUnlock(sel), 0);
    EXPECT_EQ(GlobalFree(sel), 0);
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace pm_test
