// DosSetFileInfo and DosQFileInfo: DOS dates and times as local time, with TZ honoured.
#include "kernel_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace kernel_test {
namespace {

// Sets and queries the times of an open file and compares them with what the host reports through
// stat. Two helpers pack calendar values into the 16-bit DOS date and time words, without checking
// them, so that impossible dates can be built as well. The tests work on f.txt in the work folder
// and switch TZ for a limited scope, because DOS times are local while the host counts seconds in
// UTC. Where a query is tested, the host time is set first and then read back through
// DosQFileInfo.
FDATE Date(int year, int month, int day)
{
    // Day in the low five bits, month in the next four, years since 1980 on top: 2021-07-15 is 15
    // + 7*32 + 41*512 = 21231, or 0x52EF, stored low byte first as EF 52.
    USHORT w = static_cast<USHORT>(day | month << 5 | (year - 1980) << 9);
    FDATE d;
    std::memcpy(&d, &w, sizeof d);
    return d;
}

FTIME Time(int hours, int minutes, int seconds)
{
    // Seconds are held in steps of two, so an odd second is lost: 13:45:30 packs as 15 + 45*32 +
    // 13*2048 = 28079. A value of 60 becomes 30, which still fits the five bits.
    USHORT w = static_cast<USHORT>(seconds / 2 | minutes << 5 | hours << 11);
    FTIME t;
    std::memcpy(&t, &w, sizeof t);
    return t;
}

// The return type needs the word struct because the function stat hides the type's name. If the
// call fails, the zeroed structure comes back.
struct stat StatOf(const fs::path &path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

class FileTimes : public KernelTest {
protected:
    HFILE OpenFile(USHORT fsMode = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE)
    {
        HFILE hf = 0;
        USHORT usAction = 0;
        EXPECT_EQ(DosOpen("f.txt", &hf, &usAction, 0, 0, FILE_OPEN | FILE_CREATE, fsMode, 0), NO_ERROR);
        return hf;
    }
};

TEST_F(FileTimes, LastWriteIsLocalTimeInTheZoneOfTZ)
{
    struct Case {
        const char *tz;
        time_t expected;  // 2021-07-15 13:45:30 there, as seconds since 1970 UTC
    };
    // In a TZ string the offset is what must be added to local time to get UTC, so JST-9 lies nine
    // hours east: 1626356730 - 9*3600 = 1626324330.
    const Case cases[] = {
        {"UTC0", 1626356730},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1626349530},  // summer time: UTC+2
        {"EST5EDT,M3.2.0,M11.1.0", 1626371130},      // UTC-4
        {"JST-9", 1626324330},
    };
    for (const Case &c : cases) {
        ScopedEnv tz("TZ", c.tz);
        HFILE hf = OpenFile();
        FILESTATUS fst{};
        fst.fdateLastWrite = Date(2021, 7, 15);
        fst.ftimeLastWrite = Time(13, 45, 30);
        // Only the dates and times, as programs of the time passed them.
        ASSERT_EQ(DosSetFileInfo(hf, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst), 12), NO_ERROR) << c.tz;
        EXPECT_EQ(DosClose(hf), NO_ERROR);
        EXPECT_EQ(StatOf(work() / "f.txt").st_mtime, c.expected) << c.tz;
    }
}

TEST_F(FileTimes, ZeroPairsLeaveTimesAlone)
{
    ScopedEnv tz("TZ", "UTC0");
    HFILE hf = OpenFile();
    // The file exists only once OpenFile has created it, so the known times are set after the
    // open.
    struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (work() / "f.txt").c_str(), times, 0), 0);
    FILESTATUS fst{};
    fst.fdateLastAccess = Date(1999, 12, 31);
    fst.ftimeLastAccess = Time(23, 59, 58);
    ASSERT_EQ(DosSetFileInfo(hf, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst), sizeof fst), NO_ERROR);
    struct stat st = StatOf(work() / "f.txt");
    // Two seconds before 2000-01-01 00:00:00 UTC, which is 946684800.
    EXPECT_EQ(st.st_atime, 946684798);
    EXPECT_EQ(st.st_mtime, 1100000000) << "a zero last-write pair leaves it";
    DosClose(hf);
}

TEST_F(FileTimes, QueryGivesStatusOfTheOpenFile)
{
    ScopedEnv tz("TZ", "UTC0");
    WriteFile(work() / "f.txt", std::string(700, 'x'));
    struct timespec times[2] = {{1626356730, 0}, {1626356730, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (work() / "f.txt").c_str(), times, 0), 0);
    HFILE hf = OpenFile();
    FILESTATUS fst{};
    ASSERT_EQ(DosQFileInfo(hf, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst), sizeof fst), NO_ERROR);
    EXPECT_EQ(std::memcmp(&fst.fdateLastWrite, "\xEF\x52", 2), 0) << "2021-07-15 packed";
    EXPECT_EQ(fst.ftimeLastWrite.hours, 13);
    EXPECT_EQ(fst.ftimeLastWrite.minutes, 45);
    // Fifteen steps of two seconds are the 30 seconds set above.
    EXPECT_EQ(fst.ftimeLastWrite.twosecs, 15);
    EXPECT_EQ(fst.cbFile, 700u);
    EXPECT_EQ(fst.cbFileAlloc, 1024u);
    EXPECT_EQ(fst.attrFile, FILE_NORMAL);
    DosClose(hf);
}

TEST_F(FileTimes, AChangeOfTzCountsFromTheNextQueryOn)
{
    // 2000-06-01 12:00:00 UTC, asked about with no setting in between.
    WriteFile(work() / "f.txt", "x");
    struct timespec times[2] = {{959860800, 0}, {959860800, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (work() / "f.txt").c_str(), times, 0), 0);
    HFILE hf = OpenFile();
    // One handle is asked in all three zones. XST-5 is five hours east, so 12 becomes 17, and the
    // return to UTC0 must give 12 again, which a zone remembered from the query before would
    // spoil.
    for (const auto &[tz, hours] : {std::pair{"UTC0", 12}, std::pair{"XST-5", 17}, std::pair{"UTC0", 12}}) {
        ScopedEnv zone("TZ", tz);
        FILESTATUS fst{};
        ASSERT_EQ(DosQFileInfo(hf, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst), sizeof fst), NO_ERROR);
        EXPECT_EQ(fst.ftimeLastWrite.hours, hours) << tz;
    }
    DosClose(hf);
}

TEST_F(FileTimes, DatesOutsideTheDosRangeAreShownAtItsEnds)
{
    ScopedEnv utc("TZ", "UTC0");
    struct Case {
        time_t t;
        int year, month, day, hours;
    };
    // The year field has seven bits, so 1980 + 127 = 2107 is the last year. A time beyond either
    // end shows as the first or last day of the range, with hour 0 or 23 to match, instead of
    // wrapping round.
    const Case cases[] = {
        {315532800 - 86400, 1980, 1, 1, 0},  // 1979-12-31
        {4354819200LL, 2107, 12, 31, 23},   // 2108-01-01
        {315532800, 1980, 1, 1, 0},
    };
    for (const Case &c : cases) {
        WriteFile(work() / "f.txt", "x");
        struct timespec times[2] = {{c.t, 0}, {c.t, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (work() / "f.txt").c_str(), times, 0), 0);
        HFILE hf = OpenFile();
        FILESTATUS fst{};
        ASSERT_EQ(DosQFileInfo(hf, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst), sizeof fst), NO_ERROR);
        EXPECT_EQ(fst.fdateLastWrite.year + 1980, c.year) << c.t;
        EXPECT_EQ(fst.fdateLastWrite.month, c.month) << c.t;
        EXPECT_EQ(fst.fdateLastWrite.day, c.day) << c.t;
        EXPECT_EQ(fst.ftimeLastWrite.hours, c.hours) << c.t;
        DosClose(hf);
    }
}

TEST_F(FileTimes, BadCallsAreRefused)
{
    HFILE hf = OpenFile();
    FILESTATUS fst{};
    PBYTE pb = reinterpret_cast<PBYTE>(&fst);
    EXPECT_EQ(DosSetFileInfo(hf, 2, pb, sizeof fst), ERROR_INVALID_LEVEL);
    // One byte less than the three pairs need. A query is stricter: it wants room for the whole
    // FILESTATUS, so there one byte less than that is refused.
    EXPECT_EQ(DosSetFileInfo(hf, FIL_STANDARD, pb, 11), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(DosSetFileInfo(99, FIL_STANDARD, pb, sizeof fst), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQFileInfo(hf, FIL_STANDARD, pb, sizeof fst - 1), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQFileInfo(hf, 3, pb, sizeof fst), ERROR_INVALID_LEVEL);
    // Dates that are no dates change nothing.
    const std::pair<FDATE, FTIME> bad[] = {
        {Date(2000, 13, 1), Time(1, 0, 0)}, {Date(2000, 0, 1), Time(1, 0, 0)}, {Date(2000, 1, 0), Time(1, 0, 0)},
        {Date(2000, 1, 1), Time(24, 0, 0)}, {Date(2000, 1, 1), Time(1, 60, 0)}, {Date(2000, 1, 1), Time(1, 0, 60)},
    };
    time_t before = StatOf(work() / "f.txt").st_mtime;
    for (const auto &[d, t] : bad) {
        fst.fdateLastWrite = d;
        fst.ftimeLastWrite = t;
        EXPECT_EQ(DosSetFileInfo(hf, FIL_STANDARD, pb, sizeof fst), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(StatOf(work() / "f.txt").st_mtime, before);
    DosClose(hf);
    hf = OpenFile(OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
    // A valid date again, so that the handle's missing write access is the only reason left for
    // the refusal.
    fst.fdateLastWrite = Date(2000, 1, 1);
    fst.ftimeLastWrite = Time(0, 0, 0);
    EXPECT_EQ(DosSetFileInfo(hf, FIL_STANDARD, pb, sizeof fst), ERROR_ACCESS_DENIED) << "needs write access";
    DosClose(hf);
}

}  // namespace
}  // namespace kernel_test
