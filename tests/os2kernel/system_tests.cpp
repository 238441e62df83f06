// Segments and selectors, DosQSysInfo, DosError and DosErrClass.
#include "kernel_fixture.h"

#include <cstring>
#include <set>
#include <thread>

namespace kernel_test {
namespace {

// Checks segment allocation through selectors, then the system information and error calls. The
// Segments tests follow a selector from DosAllocSeg through Os2SelectorToPointer or MAKEP to
// DosFreeSeg, after which it must name nothing. They run on the fixture's fresh machine, while the
// SysInfo and ErrorHandling tests go without it.
class Segments : public KernelTest {};

TEST_F(Segments, SelectorsGiveZeroedMemoryOfTheSizeAsked)
{
    const USHORT sizes[] = {1, 16384, 32768, 0};  // 0 is 65536
    // The segments stay allocated until the loop is done, so their selectors have to differ.
    std::set<SEL> seen;
    for (USHORT usSize : sizes) {
        SEL sel = 0;
        ASSERT_EQ(DosAllocSeg(usSize, &sel, SEG_NONSHARED), NO_ERROR);
        EXPECT_NE(sel, 0);
        EXPECT_TRUE(seen.insert(sel).second) << "every selector is new";
        size_t cb = usSize == 0 ? 65536 : usSize;
        auto *pb = static_cast<PBYTE>(Os2SelectorToPointer(sel));
        ASSERT_NE(pb, nullptr);
        for (size_t i = 0; i < cb; ++i)
            ASSERT_EQ(pb[i], 0);
        std::memset(pb, 0xAB, cb);  // the whole segment is ours
        EXPECT_EQ(MAKEP(sel, 10), pb + 10);
        // Only the address is worked out and nothing is read, so the offset may lie beyond the
        // 1-byte segment.
        EXPECT_EQ(MAKEP(sel, 0xFFFF), pb + 0xFFFF);
    }
    for (SEL sel : seen)
        EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
    // A second pass once all are freed: each selector must have stopped working, and a second free
    // is refused.
    for (SEL sel : seen) {
        EXPECT_EQ(Os2SelectorToPointer(sel), nullptr);
        EXPECT_EQ(DosFreeSeg(sel), ERROR_ACCESS_DENIED);
    }
}

TEST_F(Segments, UnknownSelectorsAndBadCalls)
{
    const SEL sels[] = {0, 1, 7, 0x0F, 0xFFFF, 0x1234};
    for (SEL sel : sels) {
        EXPECT_EQ(Os2SelectorToPointer(sel), nullptr) << sel;
        EXPECT_EQ(DosFreeSeg(sel), ERROR_ACCESS_DENIED) << sel;
    }
    SEL sel = 0;
    EXPECT_EQ(DosAllocSeg(16, nullptr, SEG_NONSHARED), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosAllocSeg(16, &sel, 0x0100), ERROR_INVALID_PARAMETER);
}

TEST_F(Segments, RunningOutGivesNotEnoughMemory)
{
    std::vector<SEL> sels;
    USHORT rc = NO_ERROR;
    // The limit is above the 65536 values a 16-bit selector can have, so the loop ends even if
    // allocation never fails.
    while (rc == NO_ERROR && sels.size() < 70000) {
        SEL sel = 0;
        rc = DosAllocSeg(1, &sel, SEG_NONSHARED);
        if (rc == NO_ERROR)
            sels.push_back(sel);
    }
    EXPECT_EQ(rc, ERROR_NOT_ENOUGH_MEMORY);
    ASSERT_FALSE(sels.empty());
    EXPECT_EQ(DosFreeSeg(sels.back()), NO_ERROR);
    SEL again = 0;
    EXPECT_EQ(DosAllocSeg(1, &again, SEG_NONSHARED), NO_ERROR) << "a freed selector can be had again";
    // Just one selector was freed after the table ran full, so the next allocation can only return
    // that one.
    EXPECT_EQ(again, sels.back());
    // Keeps the list true for the clean-up below even if the check above failed.
    sels.back() = again;
    for (SEL sel : sels)
        DosFreeSeg(sel);
}

TEST_F(Segments, TwoThreadsAllocateAndFree)
{
    auto work = [] {
        for (int i = 0; i < 2000; ++i) {
            SEL sel = 0;
            ASSERT_EQ(DosAllocSeg(64, &sel, SEG_NONSHARED), NO_ERROR);
            auto *pb = static_cast<PBYTE>(MAKEP(sel, 0));
            ASSERT_NE(pb, nullptr);
            // Touches the last of the 64 bytes while the other thread allocates and frees.
            pb[63] = 1;
            ASSERT_EQ(DosFreeSeg(sel), NO_ERROR);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
}

TEST(SysInfo, MaximumPathLength)
{
    USHORT usMax = 0;
    EXPECT_EQ(DosQSysInfo(Q_MAX_PATH_LENGTH, reinterpret_cast<PBYTE>(&usMax), sizeof usMax), NO_ERROR);
    EXPECT_EQ(usMax, 260);
    BYTE b = 0;
    // The value is a USHORT, so a buffer of one byte cannot take it.
    EXPECT_EQ(DosQSysInfo(Q_MAX_PATH_LENGTH, &b, 1), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQSysInfo(1, reinterpret_cast<PBYTE>(&usMax), sizeof usMax), ERROR_INVALID_PARAMETER);
}

TEST(ErrorHandling, DosErrorTakesTheKnownFlags)
{
    EXPECT_EQ(DosError(HARDERROR_DISABLE), NO_ERROR);
    EXPECT_EQ(DosError(HARDERROR_ENABLE | EXCEPTION_DISABLE), NO_ERROR);
    EXPECT_EQ(DosError(0x0004), ERROR_INVALID_PARAMETER);
    // Leaves hard errors enabled again for tests that run later in the same process.
    EXPECT_EQ(DosError(HARDERROR_ENABLE), NO_ERROR);
}

TEST(ErrorHandling, ClassesOfErrors)
{
    struct Case {
        USHORT usError, usClass, usAction, usLocus;
    };
    // Each row gives an error with its class, the advised action and the place. The number 9999 is
    // not a known error and gets the unknown class and place.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, ERRCLASS_NOTFND, ERRACT_USER, ERRLOC_DISK},
        {ERROR_PATH_NOT_FOUND, ERRCLASS_NOTFND, ERRACT_USER, ERRLOC_DISK},
        {ERROR_ACCESS_DENIED, ERRCLASS_AUTH, ERRACT_USER, ERRLOC_UNK},
        {ERROR_NOT_ENOUGH_MEMORY, ERRCLASS_OUTRES, ERRACT_ABORT, ERRLOC_MEM},
        {ERROR_NOT_READY, ERRCLASS_HRDFAIL, ERRACT_INTRET, ERRLOC_DISK},
        {ERROR_SHARING_VIOLATION, ERRCLASS_LOCKED, ERRACT_DLYRET, ERRLOC_DISK},
        {ERROR_DISK_FULL, ERRCLASS_OUTRES, ERRACT_USER, ERRLOC_DISK},
        {ERROR_INVALID_NAME, ERRCLASS_BADFMT, ERRACT_USER, ERRLOC_DISK},
        {ERROR_INVALID_PARAMETER, ERRCLASS_APPERR, ERRACT_ABORT, ERRLOC_UNK},
        {9999, ERRCLASS_UNK, ERRACT_ABORT, ERRLOC_UNK},
    };
    for (const Case &c : cases) {
        USHORT usClass = 0, usAction = 0, usLocus = 0;
        ASSERT_EQ(DosErrClass(c.usError, &usClass, &usAction, &usLocus), NO_ERROR);
        EXPECT_EQ(usClass, c.usClass) << c.usError;
        EXPECT_EQ(usAction, c.usAction) << c.usError;
        EXPECT_EQ(usLocus, c.usLocus) << c.usError;
    }
    USHORT us = 0;
    // The error number and the other two pointers are good, so the refusal comes from the null
    // class pointer alone.
    EXPECT_EQ(DosErrClass(2, nullptr, &us, &us), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace kernel_test
