// The stored-archive writer: its archives read back by our extractor, its refusals, its CRCs.
#include "archive_writer.h"
#include "test_machine.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>

namespace {

using namespace quarn_test;

// Packs small sample files with the mkarchive program and reads the archives back with the
// extractor, comparing bytes, dates and folders. The MkArchive fixture keeps sources, archive and
// output under one temporary directory, and its parameter is the archive's extension. A test
// writes its files with Put, packs them with Make and then calls Unpack, each step needing the one
// before. The refusals are tested twice over: through the program, where no archive may be left,
// and through CheckArchive directly for names. The last test compares the CRC functions with known
// values.
struct File {
    std::string name;
    std::string data;
};

// A file of every byte value, long enough to cross the extractor's buffers.
std::string AllBytes(size_t size)
{
    std::string s(size, '\0');
    // As 7 is odd, each run of 256 bytes holds every value once, and i / 256 moves the next run on
    // by one: byte 0 is 0 and byte 256 is 1. Blocks read in the wrong order therefore show up.
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return s;
}

// The sizes are the point: 70000 bytes is past 64K, EMPTY.DAT has no data, and A is one byte under
// a name without an extension.
const std::vector<File> kFiles = {
    {"README.TXT", "QuarnDraw\r\nc:\\quarn\r\n"},
    {"DATA.BIN", AllBytes(70000)},
    {"EMPTY.DAT", ""},
    {"A", "x"},
};

time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t {};
    // struct tm counts years from 1900 and months from 0.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out summer time itself, so the hour stays the wall-clock
    // hour asked for.
    t.tm_isdst = -1;
    return mktime(&t);
}

void SetMtime(const fs::path &path, time_t when)
{
    struct utimbuf times {when, when};
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

class MkArchive : public ::testing::TestWithParam<std::string> {
protected:
    fs::path Src(const std::string &name) const { return tmp_ / "src" / name; }

    void Put(const std::vector<File> &files)
    {
        for (const File &f : files)
            WriteFile(Src(f.name), f.data);
    }

    RunResult Make(const std::string &archive, const std::vector<std::string> &names)
    {
        // The names are looked up under the -C folder, so members are named relative to it, not by
        // their path in the temporary directory.
        std::vector<std::string> args = {"-C", (tmp_ / "src").string(), (tmp_ / archive).string()};
        args.insert(args.end(), names.begin(), names.end());
        return RunProgram(MKARCHIVE_EXE, args, tmp_.path());
    }

    RunResult Unpack(const std::vector<std::string> &args)
    {
        return RunProgram(UNPACK_EXE, args, tmp_.path(), {{"OS2_PREFIX", (tmp_ / "prefix").string()}});
    }

    TempDir tmp_;
};

std::vector<std::string> Names(const std::vector<File> &files)
{
    std::vector<std::string> names;
    for (const File &f : files)
        names.push_back(f.name);
    return names;
}

TEST_P(MkArchive, EveryMemberTestsOkAndExtractsAsItWas)
{
    std::string archive = "DISK." + GetParam();
    Put(kFiles);
    ASSERT_EQ(Make(archive, Names(kFiles)).status, 0);

    RunResult tested = Unpack({"-t", (tmp_ / archive).string()});
    EXPECT_EQ(tested.status, 0) << tested.output;
    for (const File &f : kFiles)
        EXPECT_NE(tested.output.find("Testing " + f.name + " - ok"), std::string::npos) << tested.output;

    fs::create_directories(tmp_ / "out");
    RunResult extracted = Unpack({(tmp_ / archive).string(), (tmp_ / "out").string() + "/"});
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    // Compared as a bool, so a mismatch does not print 70000 bytes.
    for (const File &f : kFiles)
        EXPECT_TRUE(ReadFile(tmp_ / "out" / f.name) == f.data) << f.name << "\n" << extracted.output;
    EXPECT_FALSE(fs::exists(tmp_ / (archive + ".part")));
}

TEST_P(MkArchive, KeepsTheFilesDateAndTimeInDosForm)
{
    // Stands before the cases because LocalTime goes through mktime, whose result depends on the
    // time zone in force.
    quarn_test::ScopedTimeZone zone;
    struct Case {
        time_t mtime;
        std::string shown;  // as the extractor's listing shows it
    };
    // Second 59 is kept as 59 / 2 = 29 steps and shown as 58. A date in 1975 comes out as the
    // first DOS date, at midnight.
    const Case cases[] = {
        {LocalTime(1995, 6, 15, 10, 20, 30), " 6/15/95  10:20:30"},
        {LocalTime(1989, 9, 21, 14, 35, 59), " 9/21/89  14:35:58"},  // DOS keeps two-second steps
        {LocalTime(1975, 3, 1, 12, 0, 0), " 1/01/80   0:00:00"},     // before DOS dates begin
    };
    for (const Case &c : cases) {
        Put({{"DATED.TXT", "d"}});
        // Must follow Put, since writing the file gives it the current time.
        SetMtime(Src("DATED.TXT"), c.mtime);
        std::string archive = "DATED." + GetParam();
        ASSERT_EQ(Make(archive, {"DATED.TXT"}).status, 0);
        RunResult listed = Unpack({"-v", (tmp_ / archive).string()});
        EXPECT_NE(listed.output.find(c.shown), std::string::npos) << c.shown << "\n" << listed.output;
    }
}

// "ZIP" beside "zip" shows that the extension's case does not matter.
INSTANTIATE_TEST_SUITE_P(Kinds, MkArchive, ::testing::Values("zip", "arc", "lzh", "ZIP"));

// A class of its own gives these tests their own list of kinds. ARC is left out because mkarchive
// refuses folders for it.
class MkArchiveFolders : public MkArchive {};

TEST_P(MkArchiveFolders, StoresFoldersThatTheExtractorKeepsWithD)
{
    std::string archive = "FOLDERS." + GetParam();
    Put({{"FONTS/SERIF.FNT", "serif"}, {"TOP.TXT", "top"}});
    ASSERT_EQ(Make(archive, {"FONTS/SERIF.FNT", "TOP.TXT"}).status, 0);
    fs::create_directories(tmp_ / "out");
    RunResult run = Unpack({"-d", (tmp_ / archive).string(), (tmp_ / "out").string() + "/"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile(tmp_ / "out" / "FONTS" / "SERIF.FNT"), "serif");
    EXPECT_EQ(ReadFile(tmp_ / "out" / "TOP.TXT"), "top");
}

INSTANTIATE_TEST_SUITE_P(Kinds, MkArchiveFolders, ::testing::Values("zip", "lzh"));

// Bad requests end with a message and no archive, never with an archive an extractor would
// write outside its folder.
TEST(MkArchiveRefuses, BadRequestsLeaveNoArchive)
{
    struct Case {
        std::string archive;
        std::vector<std::string> names;
        std::string message;
    };
    // The files written below make each refusal happen for its own reason: SUB exists but is a
    // folder, and both A.TXT and a.txt exist, so that pair fails for the clash and not for a
    // missing file. LONGERNAME.TXT has 14 characters, over the limit of 12.
    const Case cases[] = {
        {"X.TAR", {"A.TXT"}, "usage"},
        {"X.ZIP", {}, "usage"},
        {"X.ZIP", {"MISSING.TXT"}, "not a readable file"},
        {"X.ZIP", {"SUB"}, "not a readable file"},
        {"X.ZIP", {"../A.TXT"}, "'..'"},
        {"X.LZH", {"SUB/../A.TXT"}, "'..'"},
        {"X.ZIP", {"./A.TXT"}, "'.'"},
        {"X.ARC", {"SUB/B.TXT"}, "ARC keeps no folders"},
        {"X.ARC", {"LONGERNAME.TXT"}, "longer than 12"},
        {"X.ZIP", {"A.TXT", "a.txt"}, "given twice"},
        {"X.LZH", {"A.TXT", "A.TXT"}, "given twice"},
    };
    for (const Case &c : cases) {
        // A new directory for each case, so an archive left by one cannot affect the next.
        TempDir tmp;
        WriteFile(tmp / "src" / "A.TXT", "a");
        WriteFile(tmp / "src" / "a.txt", "a");
        WriteFile(tmp / "src" / "LONGERNAME.TXT", "l");
        WriteFile(tmp / "src" / "SUB" / "B.TXT", "b");
        std::vector<std::string> args = {"-C", (tmp / "src").string(), (tmp / c.archive).string()};
        args.insert(args.end(), c.names.begin(), c.names.end());
        RunResult run = RunProgram(MKARCHIVE_EXE, args, tmp.path());
        EXPECT_NE(run.status, 0) << c.archive << " " << c.message;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(tmp / c.archive)) << c.message;
        // The .part name is checked as well, so a half-written archive does not pass unseen.
        EXPECT_FALSE(fs::exists(tmp / (c.archive + ".part"))) << c.message;
    }
}

TEST(MkArchiveRefuses, NamesAKindCannotHold)
{
    using quarn_tools::ArchiveKind;
    struct Case {
        ArchiveKind kind;
        std::string name;
    };
    const Case cases[] = {
        {ArchiveKind::Zip, ""},
        {ArchiveKind::Zip, "/ETC/X"},
        {ArchiveKind::Zip, "C:X"},
        {ArchiveKind::Zip, "A\\..\\B"},  // a backslash in a ZIP name is a separator elsewhere
        {ArchiveKind::Lzh, "\\X"},
        {ArchiveKind::Lzh, "A/B"},
        {ArchiveKind::Lzh, std::string(234, 'N')},
        {ArchiveKind::Zip, std::string("A\nB")},
        {ArchiveKind::Arc, "A\\B"},
    };
    for (const Case &c : cases)
        EXPECT_NE(quarn_tools::CheckArchive(c.kind, {{c.name, "x"}}), "") << c.name;
    // One character less than the refused 234 is accepted, which pins the limit and shows that the
    // length was the reason.
    EXPECT_EQ(quarn_tools::CheckArchive(ArchiveKind::Lzh, {{std::string(233, 'N'), "x"}}), "");
}

TEST(MkArchiveCrc, CheckValues)
{
    // The digits 1 to 9 are the customary check input for CRCs, and a wrong polynomial, bit order
    // or starting value would change the result.
    EXPECT_EQ(quarn_tools::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(quarn_tools::Crc16("123456789"), 0xBB3D);
    EXPECT_EQ(quarn_tools::Crc32(""), 0u);
}

}  // namespace
