// LZH archives built by hand, run through the extractor: listing, header chain end, extraction.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "lzh_fixtures.h"

namespace {

using quarn_test::Banner;
using quarn_test::LzhArchive;
using quarn_test::LzhMember;
using quarn_test::ReadFile;
using quarn_test::RunUnpack;
using quarn_test::TempDir;
using quarn_test::WriteFile;
namespace fs = std::filesystem;

// Its 12 bytes appear as both sizes in the expected listing, and its CRC-16 bytes 0x78 0x97 appear
// as characters of a name in ChainEndsAtDamagedHeader. A different text needs both expectations
// changed.
const std::string kHello = "hello world\n";

// Leaves the sizes, CRC, name length, size byte and checksum at their defaults, so LzhEntry
// derives them from name and data. A test then overrides just the field it is about.
LzhMember Stored(const std::string &name, const std::string &data = kHello)
{
    LzhMember m;
    m.name = name;
    m.data = data;
    return m;
}

// A -lh1- member whose stream is one literal 'Q' (the first code of a fresh tree).
LzhMember FrozenQ(const std::string &name)
{
    // The nine-bit code 111011101 packs to the two bytes 0xEE 0x80, so the packed size is 2 while
    // the length is 1. Length and CRC describe the decoded "Q" and have to be set, since their
    // defaults would be taken from the packed bytes.
    LzhMember m;
    m.name = name;
    m.method = "-lh1-";
    m.data = quarn_test::PackBits(quarn_test::FirstSymbolCode('Q'));
    m.length = 1;
    m.crc = quarn_test::Crc16("Q");
    return m;
}

TEST(LzhWalk, ListingIsExact)
{
    TempDir dir;
    // The 450 bytes are filler and not a meant -lh1- stream; a listing reads headers and decodes
    // nothing. The percentage is the space saved: 450 of 1000 gives 55%.
    LzhMember frozen;
    frozen.name = "B.DAT";
    frozen.method = "-lh1-";
    frozen.data = std::string(450, 'j');
    frozen.length = 1000;
    LzhMember other = Stored("SUB/C.BIN", "0123456789");
    other.method = "-lh5-";
    WriteFile(dir / "A.LZH", LzhArchive({Stored("A.TXT"), frozen, other}));

    // The name is given in lower case while the file on disk is A.LZH, so this also covers the
    // lookup without regard to case and the name printed as stored.
    auto result = RunUnpack(dir, {"-v", "a.lzh"});
    EXPECT_EQ(result.status, 0);
    // The totals take in the member of unknown method too: 12 + 450 + 10 = 472 packed and 12 +
    // 1000 + 10 = 1022 unpacked, a saving of 53.8% shown as 54%. The slash in SUB/C.BIN is listed
    // as a backslash.
    EXPECT_EQ(result.output, Banner() +
                                 "Listing file: A.LZH   \n\n"
                                 "  Size    Method   Length    %     Date      Time       Name\n"
                                 "--------  ------  --------  ---  --------  --------  ------------\n"
                                 "      12  Stored        12  00%   9/21/89  14:35:58  A.TXT\n"
                                 "     450  Frozen      1000  55%   9/21/89  14:35:58  B.DAT\n"
                                 "      10 Unknown!       10  00%   9/21/89  14:35:58  SUB\\C.BIN\n"
                                 "--------          --------  ---                      ------------\n"
                                 "     472              1022  54%                      Total:     3\n"
                                 "\n");
}

// The chain ends at the first header that is absent or damaged, silently; what came before counts.
TEST(LzhWalk, ChainEndsAtDamagedHeader)
{
    // Builds a B.TXT header of exactly the given size. Without extra bytes it takes 22 fixed bytes
    // plus 5 for the name, 27 in all, so 82 needs 55 bytes of filler. A size below 27 would turn
    // into a huge count in the cast.
    auto withExtra = [](int headerSize) {
        LzhMember m = Stored("B.TXT");
        m.extra = std::string(static_cast<size_t>(headerSize - 27), 'x');
        return m;
    };
    // Applies one change to an otherwise valid B.TXT. LzhEntry sums the header after the change,
    // so a false name length or packed size still carries a matching checksum and has to be caught
    // by its own check.
    auto modified = [](auto change) {
        LzhMember m = Stored("B.TXT");
        change(m);
        return m;
    };
    // The name length cases turn on 22 + length against the header size: 7 with two extra bytes
    // gives 29 of 29 and fits, 6 without them gives 28 of 27 and does not. In the case with size
    // byte 20 the two CRC bytes fall outside the header; they are set to 0 so that the checksum
    // still holds for the 20 bytes left.
    struct Case {
        const char *what;
        std::vector<LzhMember> members;
        bool terminated;
        std::vector<std::string> listed;
    } cases[] = {
        {"final zero byte", {Stored("A.TXT"), Stored("B.TXT"), Stored("C.TXT")}, true, {"A.TXT", "B.TXT", "C.TXT"}},
        {"no final zero byte", {Stored("A.TXT"), Stored("B.TXT")}, false, {"A.TXT", "B.TXT"}},
        {"header size 82, the largest", {Stored("A.TXT"), withExtra(82), Stored("C.TXT")}, true,
         {"A.TXT", "B.TXT", "C.TXT"}},
        {"header size 83", {Stored("A.TXT"), withExtra(83), Stored("C.TXT")}, true, {"A.TXT"}},
        {"size byte 0x90", {Stored("A.TXT"), modified([](LzhMember &m) { m.sizeByte = 0x90; }), Stored("C.TXT")},
         true, {"A.TXT"}},
        {"bad checksum", {Stored("A.TXT"), modified([](LzhMember &m) { m.checksumDelta = 1; }), Stored("C.TXT")},
         true, {"A.TXT"}},
        // The name then takes in the CRC bytes 0x78 0x97 ("x" and CP850 u-grave), the CRC comes from the two
        // bytes after them.
        {"name length up to the header's end",
         {Stored("A.TXT"), modified([](LzhMember &m) { m.nameLength = 7; m.extra = "zz"; }), Stored("C.TXT")}, true,
         {"A.TXT", "B.TXTx\xC3\xB9", "C.TXT"}},
        {"name length past the header",
         {Stored("A.TXT"), modified([](LzhMember &m) { m.nameLength = 6; }), Stored("C.TXT")}, true, {"A.TXT"}},
        {"name length past the header of the first member",
         {modified([](LzhMember &m) { m.nameLength = 255; }), Stored("C.TXT")}, true, {}},
        {"header too short for the name length byte",
         {Stored("A.TXT"), modified([](LzhMember &m) { m.name = ""; m.crc = 0; m.sizeByte = 20; }),
          Stored("C.TXT")}, true, {"A.TXT"}},
        {"packed size past the end of the file",
         {Stored("A.TXT"), modified([](LzhMember &m) { m.packed = 100000; }), Stored("C.TXT")}, true,
         {"A.TXT", "B.TXT"}},
        {"packed size wrapping around the 32-bit range",
         {Stored("A.TXT"), modified([](LzhMember &m) { m.packed = 0xFFFFFFF0; }), Stored("C.TXT")}, true, {"A.TXT"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / "A.LZH", LzhArchive(c.members, c.terminated));
        auto result = RunUnpack(dir, {"-v", "A.LZH"});
        // A chain that ends at a damaged header is no error for the exit status, even when the
        // first member is the one that ends it.
        ASSERT_EQ(result.status, 0);
        // rfind with position 0 matches at the start only, which makes it a prefix test.
        ASSERT_EQ(result.output.rfind(Banner() + "Listing file: A.LZH   \n\n", 0), 0u) << result.output;
        // 24 is the length of the "Listing file" line with its three trailing blanks and two
        // newlines.
        std::string body = result.output.substr(Banner().size() + 24);
        std::vector<std::string> listed;
        std::istringstream lines(body);
        // Only member rows carry the fixed time, so headings, rules and the total drop out. The
        // name starts 10 characters on, after the 8 of the time and two blanks.
        for (std::string line; std::getline(lines, line);)
            if (size_t at = line.find("14:35:58  "); at != std::string::npos)
                listed.push_back(line.substr(at + 10));
        EXPECT_EQ(listed, c.listed) << body;
        // With no member listed there is no table at all, just one newline; otherwise the total
        // has to agree with the number of names.
        if (c.listed.empty())
            EXPECT_EQ(body, "\n");
        else
            EXPECT_NE(body.find("Total:     " + std::to_string(c.listed.size()) + "\n\n"), std::string::npos)
                << body;
    }
}

// The first header decides whether the file is an LZH archive at all. The same damage further
// along just ends the chain with status 0, but here it gives status 3 and an error line.
TEST(LzhWalk, NotRecognisedWithoutValidFirstHeader)
{
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"first byte 0", std::string(1, '\0') + LzhArchive({Stored("A.TXT")})},
        {"first header fails its checksum", [] {
             LzhMember m = Stored("A.TXT");
             m.checksumDelta = 1;
             return LzhArchive({m});
         }()},
        {"first header size 83", [] {
             LzhMember m = Stored("A.TXT");
             // 27 bytes of header for A.TXT plus 56 make 83, one more than the largest size
             // accepted.
             m.extra = std::string(56, 'x');
             return LzhArchive({m});
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / "A.LZH", c.bytes);
        auto result = RunUnpack(dir, {"-v", "A.LZH"});
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.output, Banner() + "Error - file A.LZH is not an .ARC, .ZIP, or .LZH file\n\n");
    }
}

// A first header of 26 bytes starts with the byte that marks ARC headers; with its checksum
// byte also a valid ARC method (2 to 9), the file still reads as LZH, its method field being one.
TEST(LzhWalk, HeaderThatAlsoStartsLikeArcIsLzh)
{
    std::string archive;
    std::string data;
    // The data are not summed themselves, but their CRC and size are header fields, so each new
    // text moves the checksum in archive[1]. The loop goes on until it lands in 2 to 9. The
    // empty() test has to come first, as there is no byte to look at before the first round.
    for (int i = 0; archive.empty() || archive[1] < 2 || archive[1] > 9; ++i) {
        data = "data " + std::to_string(i) + "\n";
        archive = LzhArchive({Stored("A.TX", data)});
    }
    // 22 fixed bytes and the four of "A.TX" make 26, which is 0x1A; a name of another length would
    // miss the case.
    ASSERT_EQ(archive[0], '\x1A');
    TempDir dir;
    WriteFile(dir / "A.LZH", archive);
    auto listed = RunUnpack(dir, {"-v", "A.LZH"});
    EXPECT_NE(listed.output.find("  Stored  "), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("  A.TX\n"), std::string::npos) << listed.output;
    auto tested = RunUnpack(dir, {"-t", "A.LZH"});
    EXPECT_NE(tested.output.find("Testing A.TX - ok"), std::string::npos) << tested.output;
}

// One member for each outcome: stored, melted, unknown method, wrong CRC and read-only. Both the
// extraction and the test mode runs expect its exact output, so a change here touches both.
std::string MixedArchive()
{
    LzhMember unknown = Stored("C.TXT");
    unknown.method = "-lh5-";
    LzhMember badCrc = Stored("D.TXT");
    badCrc.crc = 0x1234;
    LzhMember readOnly = Stored("E.TXT", "read only\n");
    // 0x20 is the default archive attribute, and 0x01 adds read-only.
    readOnly.attributes = 0x21;
    return LzhArchive({Stored("A.TXT"), FrozenQ("B.TXT"), unknown, badCrc, readOnly});
}

TEST(LzhExtract, MethodsVerbsAndResults)
{
    quarn_test::ScopedTimeZone zone;
    TempDir dir;
    WriteFile(dir / "A.LZH", MixedArchive());
    auto result = RunUnpack(dir, {"A.LZH"});
    // The unknown method and the failed CRC show in the status but do not stop the run: E.TXT
    // after them is still extracted.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, Banner() +
                                 "Processing file: A.LZH   \n\n"
                                 "Extracting  A.TXT - ok\n"
                                 " Melting    B.TXT - ok\n"
                                 "*Ignoring*  C.TXT -  Unknown method - File not procsesed\n"
                                 "Extracting  D.TXT - Warning!  Fails CRC check\n"
                                 "Extracting  E.TXT - ok\n"
                                 "\n");
    EXPECT_EQ(ReadFile(dir / "A.TXT"), kHello);
    EXPECT_EQ(ReadFile(dir / "B.TXT"), "Q");
    EXPECT_FALSE(fs::exists(dir / "C.TXT"));
    EXPECT_EQ(ReadFile(dir / "D.TXT"), kHello);  // a CRC warning keeps the file
    EXPECT_EQ(ReadFile(dir / "E.TXT"), "read only\n");

    struct stat st {};
    ASSERT_EQ(stat((dir / "A.TXT").c_str(), &st), 0);
    std::tm when = *std::localtime(&st.st_mtime);
    // tm counts years from 1900 and months from 0, so 9/21/89 reads 89, 8, 21. DOS time holds
    // seconds in units of two, so the stored 29 comes back as 58.
    EXPECT_EQ(std::vector<int>({when.tm_year, when.tm_mon, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec}),
              std::vector<int>({89, 8, 21, 14, 35, 58}));
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    ASSERT_EQ(stat((dir / "E.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);  // the header's read-only attribute
}

TEST(LzhExtract, TestModeWritesNothing)
{
    TempDir dir;
    WriteFile(dir / "A.LZH", MixedArchive());
    auto result = RunUnpack(dir, {"-t", "A.LZH"});
    EXPECT_EQ(result.status, 2);
    // A CRC failure is called an error here and a warning when extracting, where the file is kept;
    // the status is 2 in both.
    EXPECT_EQ(result.output, Banner() +
                                 "Testing file: A.LZH   \n\n"
                                 "Testing A.TXT - ok\n"
                                 "Testing B.TXT - ok\n"
                                 "Testing C.TXT -  Unknown method - File not procsesed\n"
                                 "Testing D.TXT - Error!  Fails CRC check\n"
                                 "Testing E.TXT - ok\n"
                                 "\n");
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order. The prefix folder is the machine prefix that
    // RunUnpack places below dir, not something taken from the archive.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.LZH", "prefix"}));
}

TEST(LzhExtract, ReadOnlyFileInTheWayIsNotReplacedEvenWithOverwrite)
{
    TempDir dir;
    LzhMember readOnly = Stored("E.TXT", "read only\n");
    readOnly.attributes = 0x21;
    WriteFile(dir / "A.LZH", LzhArchive({readOnly}));
    // This run puts the read-only E.TXT in place for the two that follow. With -o the extractor
    // goes as far as creating the file and fails there; without it the member is passed over with
    // a different message.
    ASSERT_EQ(RunUnpack(dir, {"A.LZH"}).status, 0);
    auto again = RunUnpack(dir, {"-o", "A.LZH"});
    EXPECT_EQ(again.output, Banner() + "Processing file: A.LZH   \n\n\nUnable to create output file E.TXT\n\n");
    auto without = RunUnpack(dir, {"A.LZH"});
    EXPECT_EQ(without.output, Banner() + "Processing file: A.LZH   \n\n            E.TXT - not overwritten\n\n");
}

TEST(LzhExtract, CutDataGivesCrcWarningAndKeepsWhatWasThere)
{
    TempDir dir;
    // Without the final zero byte the archive ends in member data, so cutting 1000 bytes leaves
    // exactly 4000 of the 5000 the header still promises. With the zero byte 4001 would be left.
    std::string archive = LzhArchive({Stored("A.TXT", std::string(5000, 'a'))}, false);
    archive.resize(archive.size() - 1000);
    WriteFile(dir / "A.LZH", archive);
    auto result = RunUnpack(dir, {"A.LZH"});
    EXPECT_EQ(result.output, Banner() + "Processing file: A.LZH   \n\nExtracting  A.TXT - Warning!  Fails CRC check\n\n");
    EXPECT_EQ(ReadFile(dir / "A.TXT"), std::string(4000, 'a'));
}

TEST(LzhExtract, StoredPathsStayInsideTheOutputFolder)
{
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::vector<std::string> files;  // below out/, '/' between folders
    } cases[] = {
        {"with -d every stored folder is kept", {"-d", "A.LZH", "out/"},
         {"E1.TXT", "E2.TXT", "ROOT/E3.TXT", "SUB/DEEP/E4.TXT", "UNIX/E5.TXT"}},
        {"without -d only the last part of the name", {"A.LZH", "out/"},
         {"E1.TXT", "E2.TXT", "E3.TXT", "E4.TXT", "E5.TXT"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directories(dir / "out");
        // The names try parent folders, a drive, a root with either slash and a plain path. With
        // -d the drive, the root and the parent steps are dropped and the real folders kept.
        WriteFile(dir / "A.LZH", LzhArchive({Stored("..\\..\\E1.TXT"), Stored("C:\\E2.TXT"), Stored("\\ROOT\\E3.TXT"),
                                             Stored("SUB\\DEEP\\E4.TXT"), Stored("/UNIX/E5.TXT")}));
        auto result = RunUnpack(dir, c.args);
        EXPECT_EQ(result.status, 0) << result.output;
        std::vector<std::string> found;
        // The walk also yields the folders made by -d, so they are filtered out. generic_string
        // gives '/' between the parts, as the expected names have it.
        for (const auto &entry : fs::recursive_directory_iterator(dir / "out"))
            if (entry.is_regular_file())
                found.push_back(fs::relative(entry.path(), dir / "out").generic_string());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.files) << result.output;
        for (const auto &name : found)
            EXPECT_EQ(ReadFile(dir / "out" / name), kHello);
        // This finds files left beside out. Two steps up from out would lead above dir, so an
        // E1.TXT that went there shows as missing from the list checked before.
        std::vector<std::string> top;
        for (const auto &entry : fs::directory_iterator(dir.path()))
            top.push_back(entry.path().filename().string());
        std::sort(top.begin(), top.end());
        EXPECT_EQ(top, (std::vector<std::string>{"A.LZH", "out", "prefix"}));
    }
}

TEST(LzhExtract, OnlySelectedMembersAreExtracted)
{
    TempDir dir;
    WriteFile(dir / "A.LZH", LzhArchive({Stored("A.TXT"), FrozenQ("B.DAT"), Stored("SUB/C.DAT")}));
    // The lower-case pattern selects the upper-case names, including the one stored under SUB.
    // A.TXT, which does not match, is passed over without a line of output.
    auto result = RunUnpack(dir, {"A.LZH", "*.dat"});
    EXPECT_EQ(result.output, Banner() + "Processing file: A.LZH   \n\n"
                                        " Melting    B.DAT - ok\n"
                                        "Extracting  C.DAT - ok\n"
                                        "\n");
    EXPECT_FALSE(fs::exists(dir / "A.TXT"));
}

}  // namespace
