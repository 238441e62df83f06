// ZIP end record search, central directory walk and listing, on archives built byte by byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "exit_status.h"
#include "zip_fixture.h"

using namespace quarn_test;

namespace {

// Builds ZIP images in memory, spoils chosen bytes, runs the unpacker on them and compares its
// whole printed output with text written out by hand. Most tests go through RunOn, while those
// that need an argument after the archive name, several runs or a look at the written files drive
// an UnpackBench themselves. Expected output is assembled as title line, blank line, body and
// closing newline. This header belongs to the body only when at least one member is listed, so a
// change in spacing here breaks every listing test at once.
const char kListHeader[] =
    "  Size     Method    Length    %     Date      Time       Name\n"
    "--------  --------  --------  ---  --------  --------  ------------\n";
const char kInvalid[] = "\nInvalid header detected - error in ZIP file!\n";

// The archive name goes in last, so args can hold options only; a name pattern or output folder
// has to follow the archive and needs its own bench. The status check is an EXPECT, so a mismatch
// is reported and the output still reaches the caller's comparison.
std::string RunOn(const std::string &archive, std::vector<std::string> args)
{
    UnpackBench bench;
    bench.Put("A.ZIP", archive);
    args.push_back("A.ZIP");
    RunResult r = bench.Run(args);
    EXPECT_EQ(r.status, StatusFromLines(r.output)) << r.output;
    return r.output;
}

ZipImage OneMember() { return BuildZip({{.name = "A.TXT", .data = "hello"}}); }

TEST(ZipEndRecord, ArchiveOfOnlyAnEndRecordShowsOnlyTheTitle)
{
    // 22 bytes is the fixed part of an end record, so the size check proves that no member,
    // directory entry or comment slipped in.
    std::string bare = BuildZip({}).bytes;
    ASSERT_EQ(bare.size(), 22u);
    const struct {
        const char *option, *title;
    } cases[] = {{"-v", "Listing"}, {"-t", "Testing"}, {"-x", "Processing"}};
    for (const auto &c : cases)
        EXPECT_EQ(RunOn(bare, {c.option}), std::string(c.title) + " file: A.ZIP   \n\n\n") << c.option;
}

TEST(ZipEndRecord, CommentIsShownInTheTitle)
{
    // The letters cycle so that a cut in the wrong place shows: index 1023, the last one kept, is
    // 'j' (1023 % 26 = 9), and the first one dropped is 'k'.
    std::string longComment;
    for (int i = 0; i < 1030; ++i)
        longComment.push_back(static_cast<char>('a' + i % 26));
    // The explicit length 12 keeps the zero byte and what follows it in the comment; built from
    // the bare literal, the string would already end at "first".
    const struct {
        const char *what;
        std::string comment, shown;
    } cases[] = {
        {"plain", "Disk 1 of 4", "Disk 1 of 4"},
        {"longer than 1024", longComment, longComment.substr(0, 1024)},
        {"zero byte ends it", std::string("first\0second", 12), "first"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunOn(BuildZip({}, c.comment).bytes, {"-v"}), "Listing file: A.ZIP - " + c.shown + "\n\n\n")
            << c.what;
}

TEST(ZipEndRecord, CommentLengthPastTheFileShowsWhatIsThere)
{
    ZipImage z = BuildZip({}, "short");
    // Offset 20 of the end record is the comment length: 60000 is claimed while 5 bytes remain.
    PutLe(z.bytes, z.end + 20, 60000, 2);
    EXPECT_EQ(RunOn(z.bytes, {"-v"}), "Listing file: A.ZIP - short\n\n\n");
}

TEST(ZipEndRecord, TheRecordNearestTheEndWins)
{
    // A stale record pointing nowhere, then the real one with its own comment.
    ZipImage z = OneMember();
    std::string stale = z.bytes.substr(z.end, 22);
    // Offset 16 holds the directory offset. A search that settled on this copy would find no entry
    // there, and the A.TXT line would be missing.
    PutLe(stale, 16, 0x00FFFFF0, 4);
    z.bytes.insert(z.end, stale);
    // The insertion moved the real record 22 bytes on, while z.end still names the old place,
    // where the stale copy now sits. The directory lies before both, so the real record's offset
    // to it still holds.
    PutLe(z.bytes, z.end + 22 + 20, 6, 2);
    z.bytes += "second";
    EXPECT_EQ(RunOn(z.bytes, {"-t"}), "Testing file: A.ZIP - second\n\nTesting A.TXT - ok\n\n");
}

TEST(ZipEndRecord, RecordOutsideTheLast5120BytesIsNotZip)
{
    ZipImage z = OneMember();
    // The record now starts 22 + 5120 = 5142 bytes from the end, so its signature lies outside the
    // searched tail.
    z.bytes += std::string(5120, 'z');  // bytes after the record that no length accounts for
    ASSERT_EQ(z.bytes.find('\x1a'), std::string::npos);  // nothing an ARC header search could take
    EXPECT_EQ(RunOn(z.bytes, {"-v"}), "Error - file A.ZIP is not an .ARC, .ZIP, or .LZH file\n\n");
}

TEST(ZipListing, LinesAndTotalsAreByteExact)
{
    // The packed size comes from data and the unpacked one from length, so any ratio can be set
    // without real compressed bytes; a listing never unpacks them. The last two members hold the
    // extremes of the DOS date and time fields.
    std::vector<ZipEntry> entries = {
        {.name = "A.TXT", .data = std::string(100, 'a')},
        {.name = "DIR/B.DAT", .data = std::string(25, 'b'), .method = 1, .length = 100},
        {.name = "C.X1", .data = std::string(60, 'c'), .method = 2, .length = 200},
        {.name = "D.X4", .data = "d", .method = 5, .length = 3},
        {.name = "GROWN.IMP", .data = std::string(110, 'e'), .method = 6, .length = 100},
        {.name = "EMPTY.7", .data = "", .method = 7, .time = 0, .date = 0},
        {.name = "HIGH.BIN", .data = std::string(10, 'f'), .method = 0xFFFF, .time = (23 << 11) | (59 << 5) | 29,
         .date = (127 << 9) | (12 << 5) | 31, .length = 0},
    };
    // GROWN.IMP saves 100 - 110 = -10 percent, printed as an unsigned 16-bit number: 65536 - 10 =
    // 65526. A length of 0 gives 00% instead of a division. The year shows two digits, so 1980 +
    // 127 = 2107 becomes 07, and 29 two-second units become 58. Zero month and day are printed as
    // they are.
    std::string expected = std::string("Listing file: A.ZIP   \n\n") + kListHeader +
                           "     100   Stored        100  00%   9/21/89  13:45:30  A.TXT\n"
                           "      25   Shrunk        100  75%   9/21/89  13:45:30  DIR\\B.DAT\n"
                           "      60    (x1)         200  70%   9/21/89  13:45:30  C.X1\n"
                           "       1    (x4)           3  50%   9/21/89  13:45:30  D.X4\n"
                           "     110  Imploded       100  65526%   9/21/89  13:45:30  GROWN.IMP\n"
                           "       0  Unknown!         0  00%   0/00/80   0:00:00  EMPTY.7\n"
                           "      10  Unknown!         0  00%  12/31/07  23:59:58  HIGH.BIN\n"
                           "--------            --------  ---                      ------------\n"
                           "     306                 503  40%                      Total:     7\n"
                           "\n";
    EXPECT_EQ(RunOn(BuildZip(entries).bytes, {"-v"}), expected);
}

TEST(ZipListing, ReducedLabelsFollowTheFactor)
{
    std::vector<ZipEntry> entries;
    for (uint16_t m = 2; m <= 5; ++m)
        entries.push_back({.name = "R" + std::to_string(m), .data = "x", .method = m});
    std::string out = RunOn(BuildZip(entries).bytes, {"-v"});
    // The factor is the method less one, so method 3 must show (x2). The member names hold no
    // parentheses and cannot satisfy the search.
    for (int f = 1; f <= 4; ++f)
        EXPECT_NE(out.find("  (x" + std::to_string(f) + ")   "), std::string::npos) << out;
}

TEST(ZipListing, OnlySelectedMembersAreListedAndCounted)
{
    ZipImage z = BuildZip({{.name = "A.TXT", .data = "aa"}, {.name = "B.DAT", .data = "bbb"},
                           {.name = "C.TXT", .data = "cccc"}});
    std::string expected = std::string("Listing file: A.ZIP   \n\n") + kListHeader +
                           "       2   Stored          2  00%   9/21/89  13:45:30  A.TXT\n"
                           "       4   Stored          4  00%   9/21/89  13:45:30  C.TXT\n"
                           "--------            --------  ---                      ------------\n"
                           "       6                   6  00%                      Total:     2\n"
                           "\n";
    // The pattern has to come after the archive name, which RunOn cannot do. With no match even
    // the column header and the totals are left out.
    UnpackBench bench;
    bench.Put("A.ZIP", z.bytes);
    EXPECT_EQ(bench.Run({"-v", "A.ZIP", "*.TXT"}).output, expected);
    EXPECT_EQ(bench.Run({"-v", "A.ZIP", "*.BAK"}).output, "Listing file: A.ZIP   \n\n\n");
}

TEST(ZipWalk, BadSignatureStopsTheWalkWithoutTotals)
{
    ZipImage z = BuildZip({{.name = "A.TXT", .data = "aa"}, {.name = "B.TXT", .data = "bb"}});
    // Changes the last of the four signature bytes of the second entry. A.TXT has been listed by
    // then and stays in the output.
    z.bytes[z.central[1] + 3] = 9;
    std::string expected = std::string("Listing file: A.ZIP   \n\n") + kListHeader +
                           "       2   Stored          2  00%   9/21/89  13:45:30  A.TXT\n" + kInvalid + "\n";
    EXPECT_EQ(RunOn(z.bytes, {"-v"}), expected);
}

// Each case spoils one archive and names what the walk must print after the title line.
struct Spoiled {
    const char *what;
    // Captureless lambdas convert to this pointer, so each archive is built when its case runs,
    // not during static initialisation.
    std::string (*make)();
    // Empty means that the walk ends without any message.
    std::string shown;
};

// Offset 16 of the end record is where the directory starts. 0xFFFFFFF0 would be -16 if read as a
// signed 32-bit number.
std::string WithCentralOffset(uint32_t offset)
{
    ZipImage z = OneMember();
    PutLe(z.bytes, z.end + 16, offset, 4);
    return z.bytes;
}

const Spoiled kSpoiled[] = {
    {"directory offset past the end", [] { return WithCentralOffset(0x7FFFFFF0); }, ""},
    {"directory offset above 2 GiB", [] { return WithCentralOffset(0xFFFFFFF0); }, ""},
    {"directory offset at the end record", [] { return WithCentralOffset(static_cast<uint32_t>(OneMember().end)); },
     ""},
    {"directory offset at a local header", [] { return WithCentralOffset(0); }, kInvalid},
    {"local header offset past the end",
     [] {
         ZipImage z = OneMember();
         // Offset 42 of a central entry points to the member's local header; 0x10000 is far beyond
         // this small file.
         PutLe(z.bytes, z.central[0] + 42, 0x10000, 4);
         return z.bytes;
     },
     kInvalid},
    {"local name length past the end",
     [] {
         ZipImage z = OneMember();
         // Offset 26 is the local name length. The name cannot be read whole, so no "Testing" line
         // appears.
         PutLe(z.bytes, z.local[0] + 26, 60000, 2);
         return z.bytes;
     },
     kInvalid},
    {"local extra length past the end",
     [] {
         ZipImage z = OneMember();
         // Offset 28 is the local extra length. The name before it is intact and gets printed, but
         // the data would start past the end, which surfaces as a CRC failure.
         PutLe(z.bytes, z.local[0] + 28, 60000, 2);
         return z.bytes;
     },
     "Testing A.TXT - Error!  Fails CRC check\n"},
    {"packed size past the end",
     [] {
         ZipImage z = OneMember();
         // Only the local header's packed size changes and the central one stays right, so the
         // failure shows that unpacking goes by the local value.
         PutLe(z.bytes, z.local[0] + 18, 100000, 4);
         return z.bytes;
     },
     "Testing A.TXT - Error!  Fails CRC check\n"},
    {"central comment length past the end",
     [] {
         ZipImage z = OneMember();
         // This length matters only for finding the next entry, so the member is tested first and
         // the walk then ends quietly beyond the file.
         PutLe(z.bytes, z.central[0] + 32, 65535, 2);
         return z.bytes;
     },
     "Testing A.TXT - ok\n"},
    {"file ends inside the end record",
     [] {
         ZipImage z = OneMember();
         // Keeps just the four signature bytes: the record is still found, but its directory
         // offset is gone.
         return z.bytes.substr(0, z.end + 4);
     },
     kInvalid},
    {"file ends inside a central entry",
     [] {
         ZipImage z = OneMember();
         // Taken before the append, so it is the offset of the cut copy. Its signature is whole,
         // but only 20 of the 46 fixed bytes follow the record.
         size_t entry = z.bytes.size();
         z.bytes += z.bytes.substr(z.central[0], 20);  // a cut copy of the entry after the record
         PutLe(z.bytes, z.end + 16, static_cast<uint32_t>(entry), 4);
         return z.bytes;
     },
     kInvalid},
};

TEST(ZipWalk, LyingHeadersEndCleanly)
{
    for (const Spoiled &c : kSpoiled)
        EXPECT_EQ(RunOn(c.make(), {"-t"}), "Testing file: A.ZIP   \n\n" + c.shown + "\n") << c.what;
}

TEST(ZipWalk, ArchiveCutBeforeItsEndRecordIsNotZip)
{
    ZipImage z = OneMember();
    std::string cut = z.bytes.substr(0, z.central[0] + 10);
    ASSERT_EQ(cut.find('\x1a'), std::string::npos);  // nothing an ARC header search could take
    EXPECT_EQ(RunOn(cut, {"-t"}), "Error - file A.ZIP is not an .ARC, .ZIP, or .LZH file\n\n");
}

TEST(ZipWalk, ExtraFieldsAndCommentsOnlyMoveTheWalk)
{
    // The local and central extra fields of A.TXT differ in length, so the data start must come
    // from the local header. The signatures planted in the central extra field and comment catch a
    // walk that scans for the next "PK" instead of adding up lengths.
    ZipImage z = BuildZip({{.name = "A.TXT",
                            .data = "first member",
                            .localExtra = std::string(37, '\x55'),
                            .centralExtra = "PK\5\6x",
                            .centralComment = "PK\1\2 note"},
                           {.name = "B.TXT", .data = "second", .localExtra = "UT\x05\x00\x01\x02\x03\x04\x05"}});
    UnpackBench bench;
    bench.Put("A.ZIP", z.bytes);
    RunResult r = bench.Run({"A.ZIP", "out/"});
    EXPECT_EQ(r.output, "Processing file: A.ZIP   \n\n"
                        "Extracting  out/A.TXT - ok\n"
                        "Extracting  out/B.TXT - ok\n\n");
    EXPECT_EQ(ReadFile(bench.Work() / "out" / "A.TXT"), "first member");
    EXPECT_EQ(ReadFile(bench.Work() / "out" / "B.TXT"), "second");
}

TEST(ZipWalk, LongNamesAreListedAndTestedCutButNeverExtracted)
{
    std::string longName = std::string(126, 'N') + ".TXT";  // 130 characters
    // 126 letters and the dot remain, so the extension is lost from the printed name.
    std::string cut = longName.substr(0, 127);
    ZipImage z = BuildZip({{.name = longName, .data = "long"}, {.name = "NEXT.TXT", .data = "next"}});
    UnpackBench bench;
    bench.Put("A.ZIP", z.bytes);

    std::string listed = bench.Run({"-v", "A.ZIP"}).output;
    EXPECT_NE(listed.find("13:45:30  " + cut + "\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Total:     2"), std::string::npos) << listed;

    EXPECT_EQ(bench.Run({"-t", "A.ZIP"}).output,
              "Testing file: A.ZIP   \n\nTesting " + cut + " - ok\nTesting NEXT.TXT - ok\n\n");

    EXPECT_EQ(bench.Run({"A.ZIP"}).output, "Processing file: A.ZIP   \n\n            " + cut +
                                               " - name too long - skipped.\nExtracting  NEXT.TXT - ok\n\n");
    // Listing the whole folder also rules out a file written under the cut name. The iterator's
    // order is unspecified, hence the sort; in byte order "out" comes after the capitals.
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(bench.Work()))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"A.ZIP", "NEXT.TXT", "out"}));
}

TEST(ZipWalk, NameOf127CharactersIsExtracted)
{
    // 123 + 4 = 127 characters, exactly the length to which longer names are cut, so this one must
    // pass whole.
    std::string name = std::string(123, 'M') + ".TXT";
    UnpackBench bench;
    bench.Put("A.ZIP", BuildZip({{.name = name, .data = "fits"}}).bytes);
    EXPECT_EQ(bench.Run({"A.ZIP"}).output, "Processing file: A.ZIP   \n\nExtracting  " + name + " - ok\n\n");
    EXPECT_EQ(ReadFile(bench.Work() / name), "fits");
}

}  // namespace
