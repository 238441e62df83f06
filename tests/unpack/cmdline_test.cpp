// The extractor's command line: member patterns, savings, dates, options and fatal errors.
#include <gtest/gtest.h>

#include <cstring>

#include "test_machine.h"
#include "unpack.h"

using namespace quarn_test;

namespace {

// A zero from match_member_name means a match, as with strcmp, hence the comparison here.
bool Matches(const char *pattern, const char *name)
{
    name_pattern p;
    // The record is cleared first, so whatever the pattern does not fill reads as NUL instead of
    // stack leftovers.
    std::memset(&p, 0, sizeof p);
    make_name_pattern(pattern, &p);
    return match_member_name(name, &p) == 0;
}

TEST(MemberPattern, FixedPositionsDecideTheMatch)
{
    struct Case {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"*", "README", true},          {"*", "README.TXT", false},      {"*.*", "README.TXT", true},
        {"*.*", "README", true},        {"*.TXT", "A.TXT", true},        {"*.TXT", "LONGNAME.TXT", true},
        {"*.TXT", "A.DOC", false},      {"readme", "README", true},      {"AB??", "AB", true},
        {"AB??", "ABC", true},          {"AB??", "ABCD", true},          {"AB??", "ABCDE", false},
        {"SUB\\*.*", "SUB\\A.TXT", true}, {"SUB\\*.*", "A.TXT", false},  {"SUB\\*.*", "SUB\\DEEP\\A.TXT", false},
        {"VERYLONG.TEX", "VERYLONGNAME.TEXT", true},                     {"*.TXT", "DIR\\A.TXT", true},
        {"sub\\a.txt", "SUB\\A.TXT", true}, {"A*B.TXT", "AXYZ.TXT", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Matches(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(MemberPattern, OnlyThePatternsGivenSelect)
{
    // The pattern table and its count are globals shared by the whole test process, so they are
    // emptied before use and again at the end. EXPECT macros do not return early, so a failed
    // check still reaches the second clearing.
    std::memset(member_patterns, 0, sizeof member_patterns);
    pattern_count = 0;
    EXPECT_TRUE(member_selected("PKG\\")) << "no pattern: every member";
    // The count must rise with each record, since with a count of zero every member is selected.
    make_name_pattern("NOTES.*", &member_patterns[pattern_count++]);
    EXPECT_TRUE(member_selected("NOTES.TXT"));
    EXPECT_FALSE(member_selected("PKG\\")) << "a directory entry has no base to match";
    EXPECT_FALSE(member_selected("PKG\\SRC\\"));
    EXPECT_FALSE(member_selected("README"));
    std::memset(member_patterns, 0, sizeof member_patterns);
    pattern_count = 0;
}

TEST(MemberPattern, RecordLayout)
{
    name_pattern p;
    std::memset(&p, 0, sizeof p);
    make_name_pattern("dir\\sub\\ab*.t", &p);
    EXPECT_STREQ(p.achDir, "DIR\\SUB\\");
    // A star becomes question marks up to the field's width: "ab*" gives AB and six of them. The
    // field is compared by length because nothing here ends it with a NUL.
    EXPECT_EQ(std::string(p.achBase, 8), "AB??????");
    // A short extension is padded with NULs, not question marks, so ".t" does not match ".TXT".
    EXPECT_EQ(std::string(p.achExt, 3), std::string("T\0\0", 3));

    std::memset(&p, 0, sizeof p);
    make_name_pattern("...", &p);
    EXPECT_EQ(p.achBase[0], '\0');

    std::string longDir(300, 'D');
    // The 301 characters of directory and backslash are cut, which drops the backslash too, yet
    // the base is still taken from after it.
    std::memset(&p, 0, sizeof p);
    make_name_pattern((longDir + "\\X").c_str(), &p);
    EXPECT_EQ(std::string(p.achDir), std::string(114, 'D')) << "the directory and its backslash, cut to 114";
    EXPECT_EQ(p.achBase[0], 'X');
}

TEST(Listing, SavingsPercent)
{
    // A member that grew wraps in the unsigned 16-bit result: 110 bytes from 100 is -10, stored as
    // 65536 - 10 = 65526. A length of zero gives 0 whatever the packed size, so there is no
    // division by it.
    struct Case {
        ULONG packed, length;
        USHORT percent;
    } cases[] = {
        {100, 100, 0}, {50, 100, 50}, {450, 1000, 55}, {110, 100, 65526}, {0, 0, 0}, {10, 0, 0}, {0, 100, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(savings_percent(c.packed, c.length), c.percent) << c.packed << "/" << c.length;
}

TEST(Listing, DosDateAndTime)
{
    // 21 September 1989, 14:35:58
    USHORT date = (USHORT)(((1989 - 1980) << 9) | (9 << 5) | 21);
    // DOS time counts seconds in twos, so 29 here must come back as 58.
    USHORT time = (USHORT)((14 << 11) | (35 << 5) | 29);
    USHORT parts[6];
    // The parts come back as month, day, two-digit year, hour, minute, second, the order in which
    // a listing prints them.
    split_dos_date_time(date, time, parts);
    char text[64];
    std::snprintf(text, sizeof text, "%2u/%2.2u/%2.2u  %2u:%2.2u:%2.2u", parts[0], parts[1], parts[2], parts[3], parts[4],
                  parts[5]);
    EXPECT_STREQ(text, " 9/21/89  14:35:58");
    // The year field is 21, and 1980 + 21 = 2001 must show as 1, not 101.
    split_dos_date_time((USHORT)(((2001 - 1980) << 9) | (1 << 5) | 1), 0, parts);
    EXPECT_EQ(parts[2], 1) << "years wrap at 100";
}

const char kBanner[] = "Unbox2 (tm) - An UnZIP/UnARC/UnLZH Utility for OS/2 - Ver. 1.7 - 09/21/89\n\n";

// The archive names in the arguments are relative to the temporary directory, and the prefix lies
// inside it too, so runs in different directories share no files.
RunResult Unpack(const TempDir &dir, const std::vector<std::string> &args)
{
    return RunProgram(UNPACK_EXE, args, dir.path(), {{"OS2_PREFIX", (dir / "prefix").string()}});
}

TEST(CommandLine, UsageWithoutArguments)
{
    TempDir dir;
    RunResult r = Unpack(dir, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, std::string(kBanner) +
                            "Usage: Unbox2 [options] infile[.ext] [d:path\\] [file] ... \n"
                            "\n"
                            "  -d = Retain dir info from infile (.ZIP or .LZH only)\n"
                            "  -n = Extract only new(er) members\n"
                            "  -o = Overwrite existing files while extracting\n"
                            "  -s<psw> = Specify password for encrypted member(s) (.ZIP only)\n"
                            "  -t = Test integrity of members in infile\n"
                            "  -v = Verbose listing of members in infile\n"
                            "  -x = Extract selected members from infile [default]\n"
                            "\n"
                            "infile = archive file name (wildcards ok). Default extensions are ZIP/ARC/LZH\n"
                            "[d:path\\] = Output drive and/or directory for extracted files\n"
                            "[file] = Member(s) to be extracted (wildcards ok).  Default is all members\n"
                            "\n");
}

TEST(CommandLine, FatalErrors)
{
    // Options may be grouped, repeated or begin with a slash: "-xx" and "/dX" pass and the run
    // fails only at the file search, while "-dxq" fails for its last letter.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-x", "-v", "A"}, "Mutually exclusive options entered. Select only one option per execution.\n"},
        {{"-q", "A"}, "Invalid option. Run Unbox2 with no parameters for a list of valid options.\n"},
        {{"-dxq"}, "Invalid option. Run Unbox2 with no parameters for a list of valid options.\n"},
        {{"A", "out1\\", "out2\\"}, "Must specify only ONE output path for extracted files!\n"},
        {{"-t"}, "Error!  No files found to process.\n"},
        {{"NOSUCH"}, "Error!  No files found to process.\n"},
        {{"-xx", "/dX", "NOSUCH.ZIP"}, "Error!  No files found to process.\n"},
        {{std::string(400, 'A')}, "Name too long: " + std::string(400, 'A') + "\n"},
    };
    // The directory stays empty, so "A" names no file. That the first rows still report their own
    // errors shows that arguments are checked before archives are looked for.
    TempDir dir;
    for (const auto &c : cases) {
        RunResult r = Unpack(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.output, kBanner + c.message);
    }
}

TEST(CommandLine, TooManyMemberPatternsIsRefused)
{
    TempDir dir;
    std::vector<std::string> args = {"A.ZIP"};
    // M0 to M23 make 24 patterns, one over the limit. A.ZIP does not exist, so the refusal must
    // also come before the file search.
    for (int i = 0; i < 24; i++)
        args.push_back("M" + std::to_string(i));
    RunResult r = Unpack(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, std::string(kBanner) + "Too many member names entered (at most 23).\n");
}

TEST(CommandLine, NonArchiveFilesAreReportedAndTheRunGoesOn)
{
    TempDir dir;
    WriteFile(dir / "a" / "NOTE.TXT", "just text, no archive here");
    WriteFile(dir / "a" / "EMPTY.DAT", "");
    // The trailing slash makes the second argument the output path and not a member pattern.
    RunResult r = Unpack(dir, {"a/*.*", "out/"});
    EXPECT_EQ(r.status, 3);
    // Messages show the name in upper case, unlike the file on disk. Each is searched for
    // separately, so the order in which the wildcard finds the files does not matter.
    EXPECT_NE(r.output.find("Error - file A/NOTE.TXT is not an .ARC, .ZIP, or .LZH file\n\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Error - file A/EMPTY.DAT is not an .ARC, .ZIP, or .LZH file\n\n"), std::string::npos);
    // The output folder is not made when no archive was there to extract.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(CommandLine, HostAbsolutePathIsAnArchiveNameNotAnOptionGroup)
{
    TempDir dir;
    WriteFile(dir / "x" / "NOTE.TXT", "text");
    // The path starts with a slash, which also introduces options. Status 3 shows that the file
    // was opened and judged; an invalid option would have ended the run with 1.
    RunResult r = Unpack(dir, {(dir / "x" / "NOTE.TXT").string()});
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("is not an .ARC, .ZIP, or .LZH file"), std::string::npos) << r.output;
}

}  // namespace
