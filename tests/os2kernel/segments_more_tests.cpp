// Resizing, sizing, locking and unlocking segments by selector.
#include "kernel_fixture.h"

#include <cstring>
#include <thread>

namespace kernel_test {
namespace {

// Checks the calls that work on an existing segment through its selector. Patterned makes a
// segment with known contents and SizeOf reads its size back, so a test can resize and then
// compare every byte. A resize keeps the selector but may move the memory, so pointers must be
// taken again with MAKEP afterwards. A size of 0 stands for 65536 throughout, as that number does
// not fit in a USHORT.
class SegmentResize : public KernelTest {
protected:
    // A segment of usSize bytes whose byte i holds i mod 251.
    static SEL Patterned(USHORT usSize, USHORT fsAlloc = SEG_NONSHARED)
    {
        SEL sel = 0;
        EXPECT_EQ(DosAllocSeg(usSize, &sel, fsAlloc), NO_ERROR);
        auto *pb = static_cast<PBYTE>(MAKEP(sel, 0));
        size_t cb = usSize == 0 ? 65536 : usSize;
        // Because 251 is not a divisor of 256, the pattern does not line up with pages: byte 256
        // holds 5, not 0, so memory moved by a page shows.
        for (size_t i = 0; i < cb; ++i)
            pb[i] = static_cast<BYTE>(i % 251);
        return sel;
    }
    static ULONG SizeOf(SEL sel)
    {
        // A marker that no real size equals, so an output left unset is noticed.
        ULONG ul = 0xDEADBEEF;
        EXPECT_EQ(DosSizeSeg(sel, &ul), NO_ERROR);
        return ul;
    }
};

TEST_F(SegmentResize, SizeIsWhatWasAskedWithZeroMeaningFullSegment)
{
    const struct {
        USHORT usAsk;
        ULONG ulSize;
    } cases[] = {{1, 1}, {100, 100}, {0xFFFF, 0xFFFF}, {0, 65536}};
    for (const auto &c : cases) {
        SEL sel = 0;
        ASSERT_EQ(DosAllocSeg(c.usAsk, &sel, SEG_NONSHARED), NO_ERROR);
        EXPECT_EQ(SizeOf(sel), c.ulSize) << c.usAsk;
        EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
    }
}

TEST_F(SegmentResize, KeepsSelectorAndContentsAndZeroesNewBytes)
{
    // Covers growing, shrinking, growing to and shrinking from the full 65536 bytes, and asking
    // for the same size.
    const struct {
        USHORT usFrom, usTo;
    } cases[] = {{16, 1000}, {1000, 16}, {300, 0}, {0, 1}, {64, 64}};
    for (const auto &c : cases) {
        SEL sel = Patterned(c.usFrom);
        size_t cbFrom = c.usFrom ? c.usFrom : 65536, cbTo = c.usTo ? c.usTo : 65536;
        ASSERT_EQ(DosReallocSeg(c.usTo, sel), NO_ERROR) << c.usFrom << " -> " << c.usTo;
        EXPECT_EQ(SizeOf(sel), cbTo);
        // The memory may have moved: take the pointer again.
        auto *pb = static_cast<PBYTE>(MAKEP(sel, 0));
        ASSERT_NE(pb, nullptr);
        // The old contents last up to the smaller of the two sizes and the rest is zero. For 16 to
        // 1000, bytes 0 to 15 keep the pattern and 16 to 999 are 0.
        for (size_t i = 0; i < cbTo; ++i)
            ASSERT_EQ(pb[i], i < cbFrom ? i % 251 : 0) << c.usFrom << " -> " << c.usTo << " at " << i;
        EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
    }
}

TEST_F(SegmentResize, ShrunkThenGrownAgainGivesZeroesNotOldBytes)
{
    SEL sel = Patterned(512);
    // Bytes 8 to 511 are given up here. Growing back must not bring them out again, although byte
    // 8 held 8 before.
    ASSERT_EQ(DosReallocSeg(8, sel), NO_ERROR);
    ASSERT_EQ(DosReallocSeg(512, sel), NO_ERROR);
    auto *pb = static_cast<PBYTE>(MAKEP(sel, 0));
    EXPECT_EQ(pb[7], 7);
    for (size_t i = 8; i < 512; ++i)
        ASSERT_EQ(pb[i], 0) << i;
    EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
}

TEST_F(SegmentResize, SharedSegmentsGrowButDoNotShrink)
{
    for (USHORT fs : {SEG_GIVEABLE, SEG_GETTABLE}) {
        SEL sel = Patterned(100, fs);
        // A refused shrink has to leave the segment whole, so its size is still 100.
        EXPECT_EQ(DosReallocSeg(50, sel), ERROR_ACCESS_DENIED) << fs;
        EXPECT_EQ(SizeOf(sel), 100u);
        EXPECT_EQ(DosReallocSeg(200, sel), NO_ERROR) << fs;
        EXPECT_EQ(SizeOf(sel), 200u);
        EXPECT_EQ(static_cast<PBYTE>(MAKEP(sel, 0))[99], 99);
        EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
    }
    SEL sel = Patterned(100, SEG_DISCARDABLE);
    EXPECT_EQ(DosReallocSeg(50, sel), NO_ERROR) << "a discardable segment is not shared";
    EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
}

TEST_F(SegmentResize, LockAndUnlockLeaveTheSegmentAsItWas)
{
    SEL sel = Patterned(64, SEG_DISCARDABLE);
    PVOID pv = MAKEP(sel, 0);
    // Unlocking before any lock is accepted, and the calls below do not balance either: locks need
    // not pair up.
    EXPECT_EQ(DosUnlockSeg(sel), NO_ERROR);
    EXPECT_EQ(DosLockSeg(sel), NO_ERROR);
    EXPECT_EQ(DosLockSeg(sel), NO_ERROR);
    EXPECT_EQ(DosUnlockSeg(sel), NO_ERROR);
    EXPECT_EQ(MAKEP(sel, 0), pv);
    EXPECT_EQ(static_cast<PBYTE>(pv)[63], 63) << "never discarded";
    EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
}

TEST_F(SegmentResize, SelectorsThatNameNoSegmentAreRefused)
{
    // A selector that was good and has been freed must be refused just like one that was never
    // given out.
    SEL selFreed = Patterned(16);
    ASSERT_EQ(DosFreeSeg(selFreed), NO_ERROR);
    const SEL sels[] = {0, 1, 7, 0x0F, 0xFFFF, 0x1234, selFreed};
    for (SEL sel : sels) {
        ULONG ul = 0xDEADBEEF;
        EXPECT_EQ(DosSizeSeg(sel, &ul), ERROR_ACCESS_DENIED) << sel;
        EXPECT_EQ(ul, 0xDEADBEEF) << "left alone";
        EXPECT_EQ(DosReallocSeg(32, sel), ERROR_ACCESS_DENIED) << sel;
        EXPECT_EQ(DosLockSeg(sel), ERROR_ACCESS_DENIED) << sel;
        EXPECT_EQ(DosUnlockSeg(sel), ERROR_ACCESS_DENIED) << sel;
        // Checked after the resize above, which must not create a segment for an unknown selector.
        EXPECT_EQ(Os2SelectorToPointer(sel), nullptr) << "a resize of nothing makes nothing";
    }
    // A good selector, so that the null pointer is the only thing wrong with the call.
    SEL sel = Patterned(16);
    EXPECT_EQ(DosSizeSeg(sel, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
}

TEST_F(SegmentResize, ResizesOnTwoThreadsKeepEachSegmentWhole)
{
    auto work = [](BYTE bMark) {
        SEL sel = 0;
        ASSERT_EQ(DosAllocSeg(16, &sel, SEG_NONSHARED), NO_ERROR);
        // The segment is us bytes long at the start of each round and grows by 16, ending at 4096.
        for (USHORT us = 16; us < 4096; us += 16) {
            std::memset(MAKEP(sel, 0), bMark, us);
            ASSERT_EQ(DosReallocSeg(static_cast<USHORT>(us + 16), sel), NO_ERROR);
            auto *pb = static_cast<PBYTE>(MAKEP(sel, 0));
            // Looks at both sides of the old end: after the first round byte 15 holds the mark and
            // byte 16 is 0.
            ASSERT_EQ(pb[us - 1], bMark);
            ASSERT_EQ(pb[us], 0);
        }
        ASSERT_EQ(DosFreeSeg(sel), NO_ERROR);
    };
    // Different marks, so bytes that strayed from one thread's segment into the other's would
    // show.
    std::thread a(work, 0x11), b(work, 0x22);
    a.join();
    b.join();
}

}  // namespace
}  // namespace kernel_test
