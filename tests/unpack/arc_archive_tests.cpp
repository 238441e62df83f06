// ARC archives end to end: the corpus extracted, tested and listed, and hand-built walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "exit_status.h"
#include "arc_fixture.h"
#include "corpus_manifest.h"
#include "sha256.h"

namespace {

using namespace quarn_test;
using namespace quarn_test::arc;

// ---- the corpus ----

std::string CorpusFile(const std::string &name) { return ReadFile(fs::path(QUARN_CORPUS_DIR) / name); }

// Checks each member twice: its own "ok" line in the output, and a SHA-256 of the extracted file
// against the manifest. The hash covers the case where the extractor reports success but writes
// wrong bytes.
TEST(ArcCorpus, EveryMemberExtractsToItsTrueContents)
{
    auto archives = corpus::MembersByArchive("ARC");
    // Without this floor, an empty or badly filtered manifest would leave the loop with nothing to
    // do and the test would pass.
    ASSERT_GE(archives.size(), 10u);
    for (const auto &[archive, members] : archives) {
        SCOPED_TRACE(archive);
        // A fresh bench for each archive, so a file left by one archive cannot stand in for a
        // member of the next with the same name.
        ArcBench bench;
        bench.Write(archive, CorpusFile(archive));
        RunResult r = bench.Run({archive, "out/"});
        EXPECT_EQ(r.status, 0);
        for (const corpus::ManifestRow &m : members) {
            SCOPED_TRACE(m.stored);
            // The space before "out/" follows the verb, so the check holds for whatever method the
            // member uses. The newline makes sure nothing comes after "ok".
            EXPECT_NE(r.output.find(" out/" + m.stored + " - ok\n"), std::string::npos) << r.output;
            EXPECT_EQ(Sha256Hex(ReadFile(bench.Out(m.stored))), m.sha256);
        }
    }
}

TEST(ArcCorpus, TestModeChecksEveryMemberAndWritesNothing)
{
    for (const auto &[archive, members] : corpus::MembersByArchive("ARC")) {
        SCOPED_TRACE(archive);
        ArcBench bench;
        bench.Write(archive, CorpusFile(archive));
        RunResult r = bench.Run({"-t", archive, "out/"});
        EXPECT_EQ(r.status, 0);
        for (const corpus::ManifestRow &m : members)
            EXPECT_NE(r.output.find("\nTesting " + m.stored + " - ok\n"), std::string::npos)
                << m.stored << "\n" << r.output;
        // The failure messages contain "Fails CRC check", so the absence of "CRC" anywhere also
        // covers lines the loop above did not look for.
        EXPECT_EQ(r.output.find("CRC"), std::string::npos) << r.output;
        // The bench creates "out" itself and the command names it as the target, so an empty
        // folder shows that -t ignored a destination it was given.
        EXPECT_TRUE(fs::is_empty(bench.dir() / "out"));
    }
}

// Listings are compared byte for byte, so the spaces count, including the two that end the
// heading. A changed column width here must be matched in the rows, in StoredLine and in Totals.
const char kHeading[] =
    "    Name        Size     Method    Length    %     Date      Time  \n"
    "------------  --------  --------  --------  ---  --------  --------\n";
// Closes the rows. The method, date and time columns have no dashes, since the totals line below
// has nothing to put there.
const char kRule[] = "------------  --------            --------  ---\n";

// The whole output of a listing of one archive found under the name `upper`.
std::string ListingOutput(const std::string &upper, const std::string &lines, const std::string &totals)
{
    // The title is followed by three spaces and a blank line, and the whole output ends with an
    // empty line after the totals.
    return kBanner + "Listing file: " + upper + "   \n\n" + kHeading + lines + kRule + totals + "\n";
}

TEST(ArcCorpus, ListingsShowTheHeaders)
{
    // In these rows the percentage is the space saved, rounded up to a whole number. TEST.JPG
    // saves 477 of 40372 bytes, which is 1.18%, and shows 02%. A member of length 0 shows 00%.
    const struct {
        const char *archive;
        const char *upper;
        std::string lines;
        std::string totals;
    } cases[] = {
        {"sharcmix.arc", "SHARCMIX.ARC",
         "data.bin         34502  Squeezed     40960  16%  11/02/23   8:15:30\n"
         "manual.txt       21882  Crunched     61000  65%  11/02/23   8:15:30\n"
         "noise.bin         8192   Stored       8192  00%  11/02/23   8:15:30\n"
         "notes.txt         1732  Crunched      3300  48%  11/02/23   8:15:30\n"
         "pattern.bin       3945   Packed      12017  68%  11/02/23   8:15:30\n"
         "skew.bin          4556  Squeezed     10000  55%  11/02/23   8:15:30\n"
         "zero.len             0   Stored          0  00%  11/02/23   8:15:30\n",
         "Total:     7     74809              135469  45%\n"},
        {"ARC601.ARC", "ARC601.ARC",
         "TESTDAT1.TXT      1220  Crunched      2009  40%   2/14/25  13:21:10\n"
         "TESTDAT2.TXT       352  Crunched       469  25%   2/14/25  13:17:34\n"
         "TESTDAT3.TXT     33337  Crunched     81410  60%   2/14/25  13:21:02\n",
         "Total:     3     34909               83888  59%\n"},
        // Data after the end marker are never read.
        {"cpm_method2.arc", "CPM_METHOD2.ARC",
         "MAP104.ARC       11776   Stored      11776  00%   4/25/89   8:23:00\n"
         "PICS-QL.DOC       1933  Crunched      3584  47%   4/25/89   8:24:00\n",
         "Total:     2     13709               15360  11%\n"},
        // Junk after the NUL of the name fields.
        {"Arc.squashed.arc", "ARC.SQUASHED.ARC",
         "TECT.TXT          5390  Squashed     15498  66%   3/23/24  18:12:44\n"
         "TEST.EXE         25383  Crunched     45056  44%   3/23/24  18:12:44\n"
         "TEST.JPG         39895   Packed      40372  02%   3/23/24  18:12:44\n",
         "Total:     3     70668              100926  30%\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        ArcBench bench;
        bench.Write(c.archive, CorpusFile(c.archive));
        RunResult r = bench.Run({"-v", c.archive});
        EXPECT_EQ(r.status, 0);
        // The archive is passed under its own name but expected in upper case, as in
        // "sharcmix.arc" and "SHARCMIX.ARC".
        EXPECT_EQ(r.output, ListingOutput(c.upper, c.lines, c.totals));
    }
}

// ---- hand-built walks ----

ArcMember Member(int method, const std::string &name, const std::string &data, const std::string &content)
{
    // Date, time, packed size and CRC keep the fixture's defaults. The last two are -1 there, so
    // ArcHeader works them out from data and content; a test that wants a false header sets them
    // afterwards.
    ArcMember m;
    m.method = method;
    m.name = name;
    m.data = data;
    m.content = content;
    return m;
}

// "A.TXT" and friends as listed: stored, dated 9/21/89 14:35:46.
std::string StoredLine(const std::string &name, size_t size, const char *label = " Stored ")
{
    char line[128];
    // "%-12.12s" both pads and cuts the name to 12 characters, which is how the 13-byte name is
    // expected to show. The one size fills both number columns, so the line suits only members
    // whose packed size equals their length. Labels must be 8 characters wide.
    snprintf(line, sizeof line, "%-12.12s  %8zu  %s  %8zu  00%%   9/21/89  14:35:46\n", name.c_str(), size, label, size);
    return line;
}

std::string Totals(int count, size_t packed, size_t length)
{
    char line[128];
    // The 00%% is fixed, so this fits only totals where nothing was saved. The member that grew
    // spells out its own line instead.
    snprintf(line, sizeof line, "Total: %5d  %8zu            %8zu  00%%\n", count, packed, length);
    return line;
}

// A member of unknown method is listed only if a known header comes somewhere after it. M10 shows
// up when C.TXT follows, but not when only another unknown member and the end marker do.
TEST(ArcWalk, ListingsFollowTheHeaderChain)
{
    ArcMember oldStored = Member(1, "OLD.TXT", "xyz", "xyz");
    oldStored.crc = 0x4242;
    // The last stray 0x1A stands directly before the header's own 0x1A. A search that skipped both
    // bytes of a failed pair would step over the real header, so it has to try again from the
    // second byte.
    std::string stub = "MZ" + std::string(300, 'S') + "\x1A\x01\x1A\x7F\x1A\xFE\x1A";
    std::string endedJunk = ArcArchive({Stored("A.TXT", "aaaa")});
    // The end marker is the archive's last two bytes, so dropping them leaves A.TXT's data as the
    // end.
    endedJunk.resize(endedJunk.size() - 2);  // no end marker: junk, then an end marker, then a header
    // The NUL is added as a separate string because a literal joined to a std::string stops at its
    // first NUL. B.TXT is a valid member behind the marker, so it would be listed if the walk went
    // on.
    endedJunk += "junk\x1A" + std::string(1, '\0') + "junk" + ArcHeader(Stored("B.TXT", "bb")) + "bb";
    std::string noFurtherHeader = ArcArchive({Stored("A.TXT", "aaaa")});
    noFurtherHeader.resize(noFurtherHeader.size() - 2);
    // 40 bytes are more than the 29 of a header, so the walk ends because no marker is found and
    // not because too few bytes are left.
    noFurtherHeader += std::string(40, '#');
    // Eleven packed bytes for a length of ten. The saving is negative and the listing shows it as
    // a large positive percentage. The bytes are not real run-packed output for the content, which
    // does no harm because a listing does not decode them.
    ArcMember grown = Member(3, "GROWN.BIN", "0123456789a", "0123456789");
    const struct {
        const char *what;
        std::string archive;
        std::string lines;
        std::string totals;
    } cases[] = {
        {"plain archive", ArcArchive({Stored("A.TXT", "hello"), Stored("B.TXT", "")}),
         StoredLine("A.TXT", 5) + StoredLine("B.TXT", 0), Totals(2, 5, 5)},
        {"program stub with stray markers before the first header",
         ArcArchive({Stored("A.TXT", "hello")}, stub), StoredLine("A.TXT", 5), Totals(1, 5, 5)},
        {"a method 1 member is never the first header",
         ArcArchive({oldStored, Stored("A.TXT", "hello")}), StoredLine("A.TXT", 5), Totals(1, 5, 5)},
        {"a later method 1 member is listed and skipped",
         ArcArchive({Stored("A.TXT", "a"), oldStored, Stored("C.TXT", "cc")}),
         StoredLine("A.TXT", 1) + StoredLine("OLD.TXT", 3, "Unknown!") + StoredLine("C.TXT", 2), Totals(3, 6, 6)},
        {"methods outside 2 to 9 are unknown",
         ArcArchive({Stored("A.TXT", "a"), Member(10, "M10", "1", "1"), Member(0xFF, "MNEG1", "2", "2"),
                     Member(0x80, "MNEG128", "3", "3"), Stored("C.TXT", "c")}),
         StoredLine("A.TXT", 1) + StoredLine("M10", 1, "Unknown!") + StoredLine("MNEG1", 1, "Unknown!") +
             StoredLine("MNEG128", 1, "Unknown!") + StoredLine("C.TXT", 1),
         Totals(5, 5, 5)},
        // The search after a member passes over unknown headers and meets the end marker.
        {"unknown members at the end are not reached",
         ArcArchive({Stored("A.TXT", "a"), Member(10, "M10", "1", "1"), Member(1, "M1", "2", "2")}),
         StoredLine("A.TXT", 1), Totals(1, 1, 1)},
        {"a name filling all 13 bytes shows 12", ArcArchive({Stored("ABCDEFGHIJKLM", "x")}),
         StoredLine("ABCDEFGHIJKL", 1), Totals(1, 1, 1)},
        {"junk after the name's NUL", ArcArchive({Stored(std::string("A.TXT\0junk!!!", 13), "x")}),
         StoredLine("A.TXT", 1), Totals(1, 1, 1)},
        {"an end marker in junk after a member ends the archive", endedJunk, StoredLine("A.TXT", 4), Totals(1, 4, 4)},
        {"no header after a member ends the archive", noFurtherHeader, StoredLine("A.TXT", 4), Totals(1, 4, 4)},
        {"a member that grew", ArcArchive({grown}),
         "GROWN.BIN           11   Packed         10  65521%   9/21/89  14:35:46\n",
         "Total:     1        11                  10  65521%\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ArcBench bench;
        bench.Write("T.ARC", c.archive);
        RunResult r = bench.Run({"-v", "T.ARC"});
        // The status is 0 also where the walk stops at junk or finds no end marker, once a first
        // header has been found.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, ListingOutput("T.ARC", c.lines, c.totals));
    }
}

// The sum an LZH header's checksum byte is checked against, for a file that starts like one.
int LzhHeaderSum(const std::string &bytes)
{
    // In an LZH header byte 0 gives the number of header bytes and byte 1 their sum, so summing
    // starts at byte 2.
    int sum = 0;
    // An ARC file starts with 0x1A, which is 26, so bytes 2 to 27 are summed: the whole 29-byte
    // ARC header but its first two bytes and its last. The casts keep bytes above 0x7F from
    // counting as negative where char is signed.
    for (size_t i = 2; i < size_t{2} + static_cast<unsigned char>(bytes[0]) && i < bytes.size(); ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    return sum % 256;
}

// One ARC archive in 256 has a first header whose bytes pass the LZH header checksum; it is
// still read as ARC, listed, tested and extracted.
TEST(ArcWalk, FirstHeaderPassingTheLzhChecksumIsStillArc)
{
    std::string archive;
    std::string content;
    // Byte 1 of the archive is the method, 2 for a stored member, so the loop looks for a sum of 2
    // modulo 256. Each new number changes the content and with it the CRC in the header, which
    // moves the sum. The empty check comes first so that the sum is not taken before an archive
    // exists.
    for (int i = 0; archive.empty() || LzhHeaderSum(archive) != static_cast<unsigned char>(archive[1]); ++i) {
        content = "content " + std::to_string(i) + "\n";
        archive = ArcArchive({Stored("A.TXT", content), Stored("B.TXT", "b")});
    }
    ArcBench bench;
    bench.Write("T.ARC", archive);
    RunResult listed = bench.Run({"-v", "T.ARC"});
    EXPECT_EQ(listed.output, ListingOutput("T.ARC", StoredLine("A.TXT", content.size()) + StoredLine("B.TXT", 1),
                                           Totals(2, content.size() + 1, content.size() + 1)));
    RunResult tested = bench.Run({"-t", "T.ARC"});
    EXPECT_NE(tested.output.find("Testing A.TXT - ok"), std::string::npos) << tested.output;
    EXPECT_NE(tested.output.find("Testing B.TXT - ok"), std::string::npos) << tested.output;
}

TEST(ArcWalk, MemberPatternsChooseWhatIsListed)
{
    ArcBench bench;
    bench.Write("T.ARC", ArcArchive({Stored("A.TXT", "a"), Stored("B.DAT", "bb"), Stored("LONGNAME.TXT", "ccc")}));
    RunResult r = bench.Run({"-v", "T.ARC", "*.TXT"});
    // The totals count only the selected members: 1 + 3 bytes, without the 2 of B.DAT.
    EXPECT_EQ(r.output, ListingOutput("T.ARC", StoredLine("A.TXT", 1) + StoredLine("LONGNAME.TXT", 3), Totals(2, 4, 4)));
    // With nothing selected, only the title line is printed.
    r = bench.Run({"-v", "T.ARC", "NONE.*"});
    EXPECT_EQ(r.output, kBanner + "Listing file: T.ARC   \n\n\n");
}

TEST(ArcWalk, ArchivesThatAreNotArc)
{
    // The third case puts 16384 bytes before the header, so it starts at offset 16384, just out of
    // the search's reach. The last has a valid marker and method but 7 bytes in place of the 29 a
    // header takes.
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"only the end marker", std::string("\x1A\x00", 2)},
        {"end marker before the first header", "stub\x1A" + std::string(1, '\0') + ArcArchive({Stored("A", "a")})},
        {"first header beyond 16384 bytes", ArcArchive({Stored("A.TXT", "hello")}, std::string(16384, 'S'))},
        {"a header too short to read", std::string("\x1A\x02", 2) + "A.TXT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ArcBench bench;
        bench.Write("T.ARC", c.bytes);
        RunResult r = bench.Run({"-v", "T.ARC"});
        // Unlike a walk that breaks off after a good first header, finding no first header at all
        // is an error with its own status.
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.output, kBanner + "Error - file T.ARC is not an .ARC, .ZIP, or .LZH file\n\n");
    }
}

TEST(ArcWalk, LyingSizesEndTheWalk)
{
    // The first header is 29 bytes long at offset 0, so its data start at 29. In 32 bits, 29 +
    // 0xFFFFFFE3 is 0, and the walk would read the same header for ever; 29 + 0xFFFFFFFF is 28,
    // one byte before the data.
    const struct {
        const char *what;
        uint32_t packedSize;
        const char *shown;
    } cases[] = {
        {"the next header would wrap round to the start", 0xFFFFFFE3u, "4294967267"},
        {"the next header would wrap to just before the data", 0xFFFFFFFFu, "4294967295"},
        {"the data run past the end of the file", 5000, "    5000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ArcMember m = Stored("A.TXT", "hello");
        m.packedSize = c.packedSize;
        ArcBench bench;
        bench.Write("T.ARC", ArcArchive({m, Stored("B.TXT", "b")}));
        // The modes share one bench, and "-x" runs once and last, so it meets no file from an
        // earlier run.
        for (const char *mode : {"-v", "-t", "-x"}) {
            SCOPED_TRACE(mode);
            RunResult r = bench.Run({mode, "T.ARC", "out/"});
            // The expected status is worked out from the printed lines, so the test holds the two
            // to agree without fixing which result each mode must give.
            EXPECT_EQ(r.status, StatusFromLines(r.output)) << r.output;
            EXPECT_EQ(r.output.find("B.TXT"), std::string::npos) << r.output;
            // A listing must show the false size as it stands. The number column is 8 wide, so
            // 5000 is padded while the ten-digit sizes run over it. The other modes need only
            // print some result for A.TXT.
            if (std::string(mode) == "-v")
                EXPECT_NE(r.output.find(std::string("A.TXT         ") + c.shown), std::string::npos) << r.output;
            else
                EXPECT_NE(r.output.find("A.TXT - "), std::string::npos) << r.output;
        }
    }
}

TEST(ArcWalk, DamagedCorpusArchivesNeverCrashOrHang)
{
    for (const char *archive : {"sharcmix.arc", "Arc.squashed.arc", "cpm_method3.arc"}) {
        const std::string original = CorpusFile(archive);
        for (unsigned seed = 1; seed <= 12; seed++) {
            SCOPED_TRACE(testing::Message() << archive << " seed " << seed);
            std::string damaged = original;
            // The generator below stays at zero for ever once its state is zero. The multiplier is
            // odd and the seeds are 1 to 12, so the product modulo 2^32 is not zero.
            unsigned x = seed * 2654435761u;
            // A xorshift generator written out here, so a seed gives the same damage on every
            // machine and the seed in the trace is enough to repeat a failure.
            auto next = [&x] {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                return x;
            };
            // Odd seeds cut the archive short, all of them overwrite bytes, headers included.
            if (seed % 2)
                damaged.resize(next() % damaged.size());
            // A cut may leave zero bytes, and the empty check then keeps the modulo below from
            // dividing by zero.
            for (int i = 0; i < 24 && !damaged.empty(); i++) {
                // The first 8 of the 24 overwrites fall in the first 64 bytes, so damage near the
                // start of the archive is certain even in a large file.
                size_t at = i < 8 ? next() % std::min<size_t>(damaged.size(), 64) : next() % damaged.size();
                damaged[at] = static_cast<char>(next());
            }
            ArcBench bench;
            bench.Write("T.ARC", damaged);
            for (const char *mode : {"-v", "-t"}) {
                RunResult r = bench.Run({mode, "T.ARC"});
                // Damage may lead to any result, so no fixed status is expected. A run that
                // crashes or is stopped by the time limit should end with a status its printed
                // lines do not account for.
                EXPECT_EQ(r.status, StatusFromLines(r.output)) << mode << "\n" << r.output;
            }
        }
    }
}

// ---- hand-built extraction ----

std::string Repeat(const std::string &s, int n)
{
    std::string out;
    // A count of zero or less gives an empty string.
    while (n-- > 0)
        out += s;
    return out;
}

TEST(ArcExtract, EveryMethodDecodesWithItsVerb)
{
    // Holds 0x90, the run marker, as plain data. Methods 2 and 5 do not expand runs, so it must
    // come out unchanged.
    std::string text = Repeat("squeeze and crunch me, ", 40) + "\x90 marker";
    std::string noMarker = Repeat("crunch me without markers; ", 30);
    // The count after 0x90 includes the byte already written: "B", 0x90, 5 gives five Bs in all. A
    // count of 0 stands for a literal 0x90.
    std::string runs = "AB" + std::string("\x90\x05", 2) + "AB" + std::string("\x90\x00", 2);
    std::string expandedRuns = "ABBBBBAB\x90";
    // A=00 0x90=01 0x04=10 end=11
    std::string squeezed = Tree({{1, 2}, {Leaf('A'), Leaf(0x90)}, {Leaf(0x04), kEnd}}) + "\xD8";
    // The squeezed data end in 0xD8, read from the lowest bit up: 00, 01, 10, 11. That is A, 0x90,
    // 4 and the end code, and the run A, 0x90, 4 then expands to "AAAA".
    const struct {
        int method;
        const char *verb;
        std::string data;
        std::string content;
    } cases[] = {
        {2, "Extracting ", text, text},
        {3, "UnPacking  ", "Q" + std::string("\x90\x04", 2) + "!", "QQQQ!"},
        {4, "UnSqueezing", squeezed, "AAAA"},
        {5, "UnCrunching", CrunchPacker(false).Pack(text), text},
        {6, "UnCrunching", CrunchPacker(false).Pack(runs), expandedRuns},
        {7, "UnCrunching", CrunchPacker(true).Pack(noMarker + runs), noMarker + expandedRuns},
        {8, "UnCrunching", "\x0C" + Pack9({{'A', 0x90, 5, 'B'}}), "AAAAAB"},
        {9, "UnSquashing", Pack9({{'A', 'B', 257, 259}}), "ABABABA"},
    };
    // Method 8 expands runs after unpacking its codes, so A, 0x90, 5, B gives "AAAAAB". In the
    // method 9 case 257 is "AB", the first entry added. Code 259 arrives before its entry is
    // complete, so it must decode as the previous string plus its own first letter, "ABA".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        ArcBench bench;
        bench.Write("T.ARC", ArcArchive({Member(c.method, "M.BIN", c.data, c.content)}));
        RunResult r = bench.Run({"T.ARC", "out/"});
        EXPECT_EQ(r.output, kBanner + "Processing file: T.ARC   \n\n" + c.verb + " out/M.BIN - ok\n\n");
        // EXPECT_TRUE on a comparison keeps a failure from printing the binary contents.
        EXPECT_TRUE(ReadFile(bench.Out("M.BIN")) == c.content);
        r = bench.Run({"-t", "T.ARC"});
        EXPECT_EQ(r.output, kBanner + "Testing file: T.ARC   \n\nTesting M.BIN - ok\n\n");
    }
}

// Both kinds of slash and a drive prefix must be stripped, leaving the last part of the name. X5
// tries to come back into the output folder by way of "..", and still ends up as a plain out/X5.
TEST(ArcExtract, HostileNamesLandInTheOutputFolder)
{
    ArcBench bench;
    bench.Write("T.ARC", ArcArchive({Stored("..\\..\\X1", "1"), Stored("C:\\X2", "2"), Stored("/X3", "3"),
                                     Stored("a/b\\X4", "4"), Stored("..\\OUT\\X5", "5")}));
    // ARC keeps no directories, with -d or without.
    for (const char *dirs : {"-x", "-d"}) {
        SCOPED_TRACE(dirs);
        // Files from the "-x" round would otherwise still be there in the "-d" round and be kept
        // instead of written.
        fs::remove_all(bench.dir() / "out");
        fs::create_directories(bench.dir() / "out");
        RunResult r = bench.Run({dirs, "T.ARC", "out/"});
        EXPECT_EQ(r.status, 0);
        std::vector<std::string> found;
        // Walks the whole scratch folder and not just "out", so a file or folder made in any other
        // place breaks the comparison.
        for (const auto &entry : fs::recursive_directory_iterator(bench.dir().path()))
            found.push_back(fs::relative(entry.path(), bench.dir().path()).string());
        // Directory iteration has no set order, so the names are sorted before they are compared.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (std::vector<std::string>{"T.ARC", "out", "out/X1", "out/X2", "out/X3", "out/X4", "out/X5"}))
            << r.output;
        for (int i = 1; i <= 5; i++)
            EXPECT_EQ(ReadFile(bench.Out("X" + std::to_string(i))), std::to_string(i));
        // From "out", two steps up lead to the parent of the scratch folder, which the walk above
        // does not reach.
        EXPECT_FALSE(fs::exists(bench.dir().path().parent_path() / "X1"));
    }
}

TEST(ArcExtract, UnknownMethodLeavesNoFile)
{
    ArcBench bench;
    bench.Write("T.ARC", ArcArchive({Stored("A.TXT", "a"), Member(10, "ODD.BIN", "abc", "abc"), Stored("C.TXT", "c")}));
    RunResult r = bench.Run({"T.ARC", "out/"});
    // The text is compared letter for letter, so "procsesed" has to stay as the extractor prints
    // it.
    EXPECT_EQ(r.output, kBanner + "Processing file: T.ARC   \n\n"
                                  "Extracting  out/A.TXT - ok\n"
                                  "*Ignoring*  out/ODD.BIN -  Unknown method - File not procsesed\n"
                                  "Extracting  out/C.TXT - ok\n\n");
    EXPECT_FALSE(fs::exists(bench.Out("ODD.BIN")));
    EXPECT_EQ(ReadFile(bench.Out("C.TXT")), "c");
    r = bench.Run({"-t", "T.ARC"});
    EXPECT_NE(r.output.find("\nTesting ODD.BIN -  Unknown method - File not procsesed\nTesting C.TXT - ok\n"),
              std::string::npos)
        << r.output;
}

TEST(ArcExtract, DamagedMembersAreReportedAndTheWalkGoesOn)
{
    ArcMember badCrc = Stored("BAD.TXT", "payload");
    // A value of zero or more takes the place of the computed CRC, so the data stay good and only
    // the check fails.
    badCrc.crc = 0x1234;
    // A 0 bit leads from node 0 to node 1, and any bit leads back to node 0. The 16 zero bytes
    // therefore never reach a leaf or the end code, and decoding must stop when the input runs
    // out, with nothing written.
    ArcMember cycle = Member(4, "CYCLE.BIN", Tree({{1, kEnd}, {0, 0}}) + std::string(16, '\0'), "x");
    // After A and B the table holds one new entry, 257, so 300 is far beyond any code that could
    // be valid next. Decoding stops there.
    ArcMember corruptLzw = Member(9, "LZW.BIN", Pack9({{'A', 'B', 300}}), "ABC");
    ArcBench bench;
    bench.Write("T.ARC", ArcArchive({badCrc, cycle, corruptLzw, Stored("LAST.TXT", "last")}));
    RunResult r = bench.Run({"T.ARC", "out/"});
    EXPECT_EQ(r.output, kBanner + "Processing file: T.ARC   \n\n"
                                  "Extracting  out/BAD.TXT - Warning!  Fails CRC check\n"
                                  "UnSqueezing out/CYCLE.BIN - Warning!  Fails CRC check\n"
                                  "UnSquashing out/LZW.BIN - Warning!  Fails CRC check\n"
                                  "Extracting  out/LAST.TXT - ok\n\n");
    // A failed check does not remove the file. Whatever was decoded stays: all of BAD.TXT, nothing
    // for CYCLE.BIN, and the "AB" before the bad code in LZW.BIN.
    EXPECT_EQ(ReadFile(bench.Out("BAD.TXT")), "payload");
    EXPECT_EQ(ReadFile(bench.Out("CYCLE.BIN")), "");
    EXPECT_EQ(ReadFile(bench.Out("LZW.BIN")), "AB");
    r = bench.Run({"-t", "T.ARC"});
    // The same failure is an "Error!" when testing but a "Warning!" when extracting.
    EXPECT_NE(r.output.find("Testing BAD.TXT - Error!  Fails CRC check\n"), std::string::npos) << r.output;
}

TEST(ArcExtract, RepeatByteStartsAtZeroAndCarriesAcrossMembers)
{
    ArcBench bench;
    // The member order matters. ZEROS opens with a run and no byte before it, so count 5 adds four
    // zero bytes. XYQ leaves Q as the last byte, and the run that opens QQ, count 3, adds two more
    // of it.
    bench.Write("T.ARC", ArcArchive({Member(3, "ZEROS", std::string("\x90\x05", 2), std::string(4, '\0')),
                                     Member(3, "XYQ", "xyQ", "xyQ"),
                                     Member(3, "QQ", std::string("\x90\x03", 2), "QQ")}));
    RunResult r = bench.Run({"T.ARC", "out/"});
    // A repeat byte reset between members would give QQ two zero bytes, and its CRC would fail.
    EXPECT_EQ(r.output.find("CRC"), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(bench.Out("ZEROS")), std::string(4, '\0'));
    EXPECT_EQ(ReadFile(bench.Out("QQ")), "QQ");
}

TEST(ArcExtract, ExistingFilesAreKeptAndTheWalkGoesOn)
{
    ArcBench bench;
    bench.Write("T.ARC", ArcArchive({Stored("A.TXT", "new a"), Stored("RO.TXT", "new ro"), Stored("B.TXT", "b")}));
    // These stand in "out" before the first run, so that run finds two of its three targets taken
    // and only B.TXT free.
    bench.Write("out/A.TXT", "old a");
    bench.Write("out/RO.TXT", "old ro");
    fs::permissions(bench.Out("RO.TXT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunResult r = bench.Run({"T.ARC", "out/"});
    EXPECT_NE(r.output.find("            A.TXT - not overwritten\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Extracting  out/B.TXT - ok\n"), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(bench.Out("A.TXT")), "old a");
    // -o replaces files, but ARC members leave a read-only file's attributes alone.
    r = bench.Run({"-o", "T.ARC", "out/"});
    // This run builds on the first: A.TXT still has its old contents and B.TXT exists by now, so
    // both are replaced. Failing to create RO.TXT must not keep B.TXT from being extracted.
    EXPECT_NE(r.output.find("Extracting  out/A.TXT - ok\n\nUnable to create output file out/RO.TXT\n"
                            "Extracting  out/B.TXT - ok\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(ReadFile(bench.Out("A.TXT")), "new a");
    EXPECT_EQ(ReadFile(bench.Out("RO.TXT")), "old ro");
}

}  // namespace
