// Counted string copy, block copy, fill and checksum, and the recorded anchor block and module handle.
#include "pm_fixture.h"

#include <cstring>

namespace pm_test {
namespace {

// Checks copies, fills and checksums at the limits of their counts, then the handles that
// QuaLibInit records. Destinations are filled with kFill beforehand, so a write outside the
// expected range shows up as a changed byte. The string and block tests need no machine and use
// plain gtest; the Module tests build on PmTest and its fake WinLoadString, and share handles that
// stay recorded between calls.
constexpr char kFill = '#';

TEST(Strings, LstrncpyStopsAfterTheNulOrTheCountAndAlwaysCopiesOne)
{
    const struct {
        const char *pszSource;
        SHORT cNum;
        // Where the terminator is copied, the string is built with an explicit length, since a
        // plain literal would end at its first NUL.
        std::string written;  // up to the first untouched byte
    } cases[] = {
        {"abcde", 3, "abc"},  // no terminator
        {"ab", 3, std::string("ab\0", 3)},
        {"abc", 3, "abc"},
        {"abc", 4, std::string("abc\0", 4)},
        {"abc", 1, "a"},
        {"abc", 0, "a"},
        {"abc", -7, "a"},
        {"", 0, std::string(1, '\0')},
        {"", 5, std::string(1, '\0')},
    };
    for (const auto &c : cases) {
        char sz[16];
        std::memset(sz, kFill, sizeof sz);
        lstrncpy(sz, c.pszSource, c.cNum);
        EXPECT_EQ(std::string(sz, c.written.size()), c.written) << c.pszSource << " " << c.cNum;
        // For "ab" with count 3, the bytes a, b and NUL are written, so sz[3] must still be '#'.
        EXPECT_EQ(sz[c.written.size()], kFill) << c.pszSource << " " << c.cNum << ": wrote past";
    }
}

// Blocks of 65536 bytes with a guard byte on either side.
class Blocks : public ::testing::Test {
protected:
    static constexpr size_t kGuard = 1;
    Blocks() : src_(65536 + 2), dst_(65536 + 2, kFill)
    {
        // Multiplying by the odd number 7 gives 256 neighbouring bytes 256 different values, so a
        // copy that starts a few bytes off does not compare equal.
        for (size_t i = 0; i < src_.size(); ++i)
            src_[i] = static_cast<BYTE>(i * 7 + 3);
    }
    std::vector<BYTE> src_, dst_;
};

TEST_F(Blocks, LmemcpyCopiesTheCountWithZeroMeaningWholeSegment)
{
    for (USHORT cb : {1, 2, 3, 0xFFFF, 0}) {
        std::fill(dst_.begin(), dst_.end(), kFill);
        // For a count of 0 the data fills indexes 1 to 65536, which leaves 0 and 65537 as the
        // guards.
        size_t cbAll = cb == 0 ? 65536 : cb;
        LMEMCPY(&dst_[kGuard], &src_[kGuard], cb);
        EXPECT_EQ(dst_[0], kFill) << cb;
        EXPECT_TRUE(std::equal(&dst_[kGuard], &dst_[kGuard] + cbAll, &src_[kGuard])) << cb;
        EXPECT_EQ(dst_[kGuard + cbAll], kFill) << cb;
    }
}

TEST_F(Blocks, LmemsetTakesTheCountBeforeTheLowByteOfTheValue)
{
    const struct {
        USHORT cb, usValue;
        // The high byte must not leak in: 0xFF00 fills with 0 and 0x0107 with 0x07.
        BYTE b;
    } cases[] = {{1, 0x41, 0x41}, {5, 0x1234, 0x34}, {0xFFFF, 0xFF00, 0}, {0, 0x0107, 0x07}};
    for (const auto &c : cases) {
        std::fill(dst_.begin(), dst_.end(), kFill);
        size_t cbAll = c.cb == 0 ? 65536 : c.cb;
        lmemset(&dst_[kGuard], c.cb, c.usValue);
        EXPECT_EQ(dst_[0], kFill) << c.cb;
        EXPECT_TRUE(std::all_of(&dst_[kGuard], &dst_[kGuard] + cbAll, [&](BYTE b) { return b == c.b; })) << c.cb;
        EXPECT_EQ(dst_[kGuard + cbAll], kFill) << c.cb;
    }
}

TEST_F(Blocks, ChecksumIsTheExclusiveOrOfTheBytes)
{
    const struct {
        std::string bytes;
        // For "abc": 0x61 ^ 0x62 = 0x03, and 0x03 ^ 0x63 = 0x60. Equal bytes cancel, so "\x81\x81"
        // gives 0.
        USHORT usSum;
    } cases[] = {{"abc", 0x60}, {"\x5A", 0x5A}, {"\xF0\x0F", 0xFF}, {"\x81\x81", 0}, {"\xFF\xFE\xFD", 0xFC}};
    for (const auto &c : cases)
        EXPECT_EQ(CHECKSUM(c.bytes.data(), static_cast<USHORT>(c.bytes.size())), c.usSum) << c.bytes;
    // A count of 0 covers the whole segment: every value 256 times cancels out, but the one
    // byte past 65535 counts.
    std::vector<BYTE> ab(65536 + 1);
    for (size_t i = 0; i < ab.size(); ++i)
        ab[i] = static_cast<BYTE>(i);
    EXPECT_EQ(CHECKSUM(ab.data(), 0), 0);
    // This count leaves out byte 65535, whose value is 0xFF. The full segment sums to 0, so the
    // rest must sum to 0xFF.
    EXPECT_EQ(CHECKSUM(ab.data(), 0xFFFF), 0xFF);
    // Flipping one bit inside the segment flips the same bit of the sum, from 0 to 0x80.
    ab[100] ^= 0x80;
    EXPECT_EQ(CHECKSUM(ab.data(), 0), 0x80);
}

class Module : public PmTest {
protected:
    // The recorded handles outlive a test, and the first test below expects to start with none, so
    // they are set back to 0.
    ~Module() override { QuaLibInit(0, 0); }
};

TEST_F(Module, HandlesAreReportedOnlyOnceRecorded)
{
    // Arbitrary nonzero values, so that a query writing 0 on failure would be noticed.
    HAB hab = 0x5555;
    HMODULE hmod = 0x66;
    EXPECT_EQ(QuaQueryHab(&hab), FALSE);
    EXPECT_EQ(QuaQueryHmod(&hmod), FALSE);
    EXPECT_EQ(hab, 0x5555u) << "untouched";
    EXPECT_EQ(hmod, 0x66);

    // A handle of 0 counts as not recorded, and each of the two is judged separately.
    QuaLibInit(0x12340001, 0);
    EXPECT_EQ(QuaQueryHab(&hab), TRUE);
    EXPECT_EQ(hab, 0x12340001u);
    EXPECT_EQ(QuaQueryHmod(&hmod), FALSE) << "no module handle yet";
    EXPECT_EQ(hmod, 0x66);

    // A later call replaces both handles, the anchor block already recorded included.
    QuaLibInit(0x12340002, 0x0042);
    EXPECT_EQ(QuaQueryHmod(&hmod), TRUE);
    EXPECT_EQ(hmod, 0x0042);
    EXPECT_EQ(QuaQueryHab(&hab), TRUE);
    EXPECT_EQ(hab, 0x12340002u);
}

TEST_F(Module, LoadStringAsksTheRecordedModuleAndIgnoresTheInstance)
{
    QuaLibInit(0x7001, 0x0033);
    SetLoadedString("Drive not ready");
    char sz[64];
    EXPECT_EQ(LoadString(0xBEEF, 17, sz, sizeof sz), 15);
    EXPECT_STREQ(sz, "Drive not ready");
    // A buffer of 6 leaves room for 5 characters and the terminator, and the result counts the
    // characters only.
    EXPECT_EQ(LoadString(0, 18, sz, 6), 5);
    EXPECT_STREQ(sz, "Drive");
    ASSERT_EQ(Loads().size(), 2u);
    // A reference into the fake's own list, valid until another load is recorded or the list is
    // cleared.
    const RecordedLoad &load = Loads()[1];
    EXPECT_EQ(load.hab, 0x7001u);
    EXPECT_EQ(load.hmod, 0x0033);
    EXPECT_EQ(load.id, 18);
    EXPECT_EQ(load.cchMax, 6);
}

}  // namespace
}  // namespace pm_test
