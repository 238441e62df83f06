// The extractor's exit status says how the run went: 0 all handled, 1 fatal, 2 failures, 3 no archive.
#include <gtest/gtest.h>

#include <functional>

#include "archive_builders.h"
#include "exit_status.h"
#include "unpack_sandbox.h"

using namespace quarn_test;

namespace {

using Files = std::map<std::string, std::string>;

// The helpers below patch fields at fixed offsets, which works because the one member's local
// header starts at offset 0 of the archive.
std::string OneZip(const std::string &name, const std::string &data) { return build::Zip({{name, data}}); }

// The local header's uncompressed size claims `claimed` bytes.
std::string ZipClaiming(const std::string &data, uint32_t claimed)
{
    std::string zip = OneZip("A.TXT", data);
    // Only the local header's copy of the size changes. The CRC, the packed size and the central
    // directory still describe `data`, so the claimed length is the one thing that does not fit.
    PutLe(zip, 22, claimed, 4);
    return zip;
}

// Does for LZH what ZipClaiming does for ZIP, with one step more: this header carries a checksum
// over its own bytes, and the size field is among them.
std::string LzhClaiming(const std::string &data, uint32_t claimed)
{
    std::string lzh = build::Lzh({{"A.TXT", data}});
    PutLe(lzh, 11, claimed, 4);
    unsigned sum = 0;
    // Byte 0 holds the header's length counted from byte 2, so the sum runs over bytes 2 to 1 +
    // lzh[0]. Its low 8 bits go into byte 1. With the old sum left in place the header itself
    // would be wrong, and the run would not get as far as the length.
    for (size_t i = 2; i < 2u + static_cast<unsigned char>(lzh[0]); i++)
        sum += static_cast<unsigned char>(lzh[i]);
    lzh[1] = static_cast<char>(sum & 0xFF);
    return lzh;
}

std::string ArcClaiming(const std::string &data, uint32_t claimed)
{
    std::string arc = build::Arc({{"A.TXT", data}});
    // The original length is the last field of the ARC header, at offset 25 behind the CRC. The
    // header has no checksum of its own, so nothing else needs patching.
    PutLe(arc, 25, claimed, 4);
    return arc;
}

// The first byte of `data` inside the archive changed: the CRC no longer fits.
std::string Spoiled(std::string archive, const std::string &data)
{
    // `data` must be non-empty and lie in the archive verbatim, that is, stored without
    // compression. For an empty string find() gives 0 and the archive's signature would be hit
    // instead. Flipping one bit keeps all lengths as they were, and a CRC detects any single-bit
    // change.
    archive[archive.find(data)] ^= 0x20;
    return archive;
}

std::string ZipWithFlagsAndMethod(uint16_t flags, uint16_t method)
{
    std::string zip = OneZip("A.TXT", "some enciphered-looking bytes");
    // Bit 0 of the flags marks a member as encrypted. The ZIP format then puts a 12-byte
    // encryption header before the data, and the 29 bytes of text are long enough to stand in for
    // it.
    PutLe(zip, 6, flags, 2);
    PutLe(zip, 8, method, 2);
    return zip;
}

// `copies` central directory entries that all point at the one member's local header.
std::string ZipWithRepeatedEntry(int copies)
{
    std::string zip = OneZip("A.TXT", std::string(1000, 'x'));
    // The end record takes 22 bytes when the archive has no comment. Its field at +16 gives the
    // offset of the central directory, so the one entry is what lies between that offset and the
    // end record.
    size_t end = zip.size() - 22, central = GetLe(zip, end + 16, 4);
    std::string entry = zip.substr(central, end - central), entries;
    for (int i = 0; i < copies; i++)
        entries += entry;
    std::string out = zip.substr(0, central) + entries + zip.substr(end);
    size_t newEnd = out.size() - 22;
    // The entry counts for this disk and for the whole archive have two bytes each, so `copies`
    // can be at most 65535. The directory's size at +12 grows too, while its offset at +16 stays
    // right because the copies begin where the single entry did.
    PutLe(out, newEnd + 8, static_cast<uint32_t>(copies), 2);
    PutLe(out, newEnd + 10, static_cast<uint32_t>(copies), 2);
    PutLe(out, newEnd + 12, entries.size(), 4);
    return out;
}

std::string ZipWithCentralAt(uint32_t offset)
{
    std::string zip = OneZip("A.TXT", "text\n");
    // The end record's directory offset is replaced. With 1 it points into the local header's
    // signature, where no central directory entry can begin.
    PutLe(zip, zip.size() - 22 + 16, offset, 4);
    return zip;
}

struct Case {
    // Also becomes the end of the test's name, so labels must be unique and made of letters,
    // digits and underscores.
    const char *label;
    // A function, so the archives are built when the case runs and not while the table is being
    // initialised.
    std::function<Files()> files;
    std::vector<std::string> args;
    int status;
    const char *line;  // a line the run must print
};

const std::string kData = "the member's data\n";

// Lines are matched byte for byte, so a change to the extractor's wording must be made here too.
// The Short rows use empty data, whose CRC fits, leaving the claimed 100 bytes as the sole sign of
// damage; LongerZip claims 3 of 18 bytes. The last NoArchive row shows that a failure (2) outranks
// a file that is no archive (3).
const Case kCases[] = {
    {"AllOk", [] { return Files{{"A.ZIP", OneZip("A.TXT", kData)}}; }, {"A.ZIP", "out\\"}, 0, "out\\A.TXT - ok\n"},
    {"TestedOk", [] { return Files{{"A.LZH", build::Lzh({{"A.TXT", kData}})}}; }, {"-t", "A.LZH"}, 0,
     "Testing A.TXT - ok\n"},
    {"ListedOk", [] { return Files{{"A.ARC", build::Arc({{"A.TXT", kData}})}}; }, {"-v", "A.ARC"}, 0, "A.TXT"},
    {"FolderEntry", [] { return Files{{"A.ZIP", OneZip("DIR/", "")}}; }, {"-d", "A.ZIP", "out\\"}, 0,
     "\nUnable to create output file out\\DIR\\\n"},
    {"CrcZip", [] { return Files{{"A.ZIP", Spoiled(OneZip("A.TXT", kData), kData)}}; }, {"A.ZIP", "out\\"}, 2,
     "out\\A.TXT - Warning!  Fails CRC check\n"},
    {"CrcLzh", [] { return Files{{"A.LZH", Spoiled(build::Lzh({{"A.TXT", kData}}), kData)}}; }, {"-t", "A.LZH"}, 2,
     "Testing A.TXT - Error!  Fails CRC check\n"},
    {"CrcArc", [] { return Files{{"A.ARC", Spoiled(build::Arc({{"A.TXT", kData}}), kData)}}; }, {"-t", "A.ARC"}, 2,
     "Testing A.TXT - Error!  Fails CRC check\n"},
    // Output shorter than the header says is damage, even where the CRC of what came fits.
    {"ShortZip", [] { return Files{{"A.ZIP", ZipClaiming("", 100)}}; }, {"-t", "A.ZIP"}, 2,
     "Testing A.TXT - Error!  Fails CRC check\n"},
    {"ShortZipExtracted", [] { return Files{{"A.ZIP", ZipClaiming("", 100)}}; }, {"A.ZIP", "out\\"}, 2,
     "out\\A.TXT - Warning!  Fails CRC check\n"},
    {"ShortLzh", [] { return Files{{"A.LZH", LzhClaiming("", 100)}}; }, {"-t", "A.LZH"}, 2,
     "Testing A.TXT - Error!  Fails CRC check\n"},
    {"ShortArc", [] { return Files{{"A.ARC", ArcClaiming("", 100)}}; }, {"-t", "A.ARC"}, 2,
     "Testing A.TXT - Error!  Fails CRC check\n"},
    {"LongerZip", [] { return Files{{"A.ZIP", ZipClaiming(kData, 3)}}; }, {"-t", "A.ZIP"}, 2,
     "Testing A.TXT - Error!  Fails CRC check\n"},
    {"UnknownMethod", [] { return Files{{"A.ZIP", ZipWithFlagsAndMethod(0, 7)}}; }, {"-t", "A.ZIP"}, 2,
     "-  Unknown method - File not procsesed\n"},
    {"NoPassword", [] { return Files{{"A.ZIP", ZipWithFlagsAndMethod(1, 0)}}; }, {"-t", "A.ZIP"}, 2,
     "A.TXT - no password given - skipped.\n"},
    {"WrongPassword", [] { return Files{{"A.ZIP", ZipWithFlagsAndMethod(1, 0)}}; }, {"-sWrong", "-t", "A.ZIP"}, 2,
     "A.TXT - incorrect password - skipped.\n"},
    {"CannotCreate", [] { return Files{{"A.ZIP", OneZip("bad*name", kData)}}; }, {"A.ZIP", "out\\"}, 2,
     "\nUnable to create output file out\\bad*name\n"},
    {"NameTooLong", [] { return Files{{"A.ZIP", OneZip(std::string(130, 'n'), kData)}}; }, {"A.ZIP", "out\\"}, 2,
     " - name too long - skipped.\n"},
    {"InvalidHeader", [] { return Files{{"A.ZIP", ZipWithCentralAt(1)}}; }, {"-t", "A.ZIP"}, 2,
     "\nInvalid header detected - error in ZIP file!\n"},
    {"NoArchive", [] { return Files{{"NOTE.TXT", "plain text\n"}}; }, {"-t", "*.TXT"}, 3,
     "Error - file NOTE.TXT is not an .ARC, .ZIP, or .LZH file\n"},
    {"NoArchiveBesideAGoodOne",
     [] { return Files{{"A.DAT", OneZip("A.TXT", kData)}, {"B.DAT", "plain text\n"}}; }, {"-t", "*.DAT"}, 3,
     "Testing A.TXT - ok\n"},
    {"NoArchiveBesideAFailure",
     [] { return Files{{"A.DAT", ZipClaiming("", 100)}, {"B.DAT", "plain text\n"}}; }, {"-t", "*.DAT"}, 2,
     "is not an .ARC, .ZIP, or .LZH file\n"},
    {"NoFiles", [] { return Files{}; }, {"-t", "NONE.ZIP"}, 1, "Error!  No files found to process.\n"},
    {"BadOption", [] { return Files{}; }, {"-q", "A.ZIP"}, 1, "Invalid option."},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.label; }

class ExitStatusTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExitStatusTest, StatusSaysHowTheRunWent)
{
    const Case &c = GetParam();
    UnpackSandbox box;
    for (const auto &[name, bytes] : c.files())
        WriteFile(box.Work() / name, bytes);
    fs::create_directories(box.Work() / "out");
    // Taken after the archives and the output folder are in place, so that the setup does not
    // count as a change made by the run.
    Snapshot before = box.Take();
    RunResult r = box.Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    EXPECT_EQ(ChangesOutside(before, box.Take(), "work/out"), std::vector<std::string>{});
    // StatusFromLines returns 0, 2 or 3 and has no answer for a fatal run. For the other rows this
    // also checks that helper against statuses known beforehand.
    if (c.status != 1) {
        EXPECT_EQ(StatusFromLines(r.output), c.status) << "the lines and the status disagree\n" << r.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitStatusTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.label); });

// The user's choice not to replace a file is no failure, in all three kinds.
TEST(ExitStatus, NotOverwrittenIsNoFailure)
{
    UnpackSandbox box;
    // The member names differ because all three archives extract into the same working folder.
    // With a shared name, the first run of the second archive would already meet an existing file.
    WriteFile(box.Work() / "A.ZIP", OneZip("A.TXT", kData));
    WriteFile(box.Work() / "B.LZH", build::Lzh({{"B.TXT", kData}}));
    WriteFile(box.Work() / "C.ARC", build::Arc({{"C.TXT", kData}}));
    for (const char *archive : {"A.ZIP", "B.LZH", "C.ARC"}) {
        SCOPED_TRACE(archive);
        EXPECT_EQ(box.Run({archive}).status, 0);
        // The first run left the file behind, so this one meets it and must report that it was
        // kept. The run with -n starts from the same state.
        RunResult again = box.Run({archive});
        EXPECT_EQ(again.status, 0) << again.output;
        EXPECT_NE(again.output.find(" - not overwritten\n"), std::string::npos) << again.output;
        RunResult newer = box.Run({"-n", archive});
        EXPECT_EQ(newer.status, 0) << newer.output;
    }
}

// 1,000 entries pointing at one member: the member once, then one line, and the walk stops.
TEST(ExitStatus, OverlappingZipEntriesEndTheWalk)
{
    // Testing, listing and extracting must all refuse the repeated entry.
    for (const char *mode : {"-t", "-v", "-o"}) {
        SCOPED_TRACE(mode);
        UnpackSandbox box;
        WriteFile(box.Work() / "A.ZIP", ZipWithRepeatedEntry(1000));
        fs::create_directories(box.Work() / "out");
        Snapshot before = box.Take();
        RunResult r = box.Run({mode, "A.ZIP", "out\\"});
        EXPECT_EQ(r.status, 2) << r.output;
        size_t count = 0;
        // Counting the name shows where the walk stopped: going through all 1,000 entries would
        // print it far more than twice.
        for (size_t at = r.output.find("A.TXT"); at != std::string::npos; at = r.output.find("A.TXT", at + 1))
            count++;
        EXPECT_EQ(count, 2u) << r.output;  // the member's own line and the refusal
        EXPECT_NE(r.output.find("\nOverlapping member A.TXT detected - error in ZIP file!\n"), std::string::npos)
            << r.output;
        // The closing totals must be absent as well, since the walk ended early.
        EXPECT_EQ(r.output.find("Total:"), std::string::npos) << r.output;
        EXPECT_EQ(ChangesOutside(before, box.Take(), "work/out"), std::vector<std::string>{});
    }
}

// A pattern that finds more archives than one run takes: the first 128 and one line for the rest.
TEST(ExitStatus, ArchivesLeftOutAreSaid)
{
    struct Limit {
        int archives, status;
        const char *line;
    };
    // 128 archives fill the limit exactly and give status 0 with no extra line; 130 leave 130 -
    // 128 = 2 over, which makes the status 2.
    for (const Limit &l : {Limit{128, 0, nullptr}, Limit{130, 2, "\n2 more archive files were not processed: one run "
                                                                 "takes at most 128.\n"}}) {
        SCOPED_TRACE(l.archives);
        UnpackSandbox box;
        // Numbers from 1000 up give names of equal length, A1000.LZH to A1129.LZH in the larger
        // case, that still fit the 8.3 form.
        for (int i = 0; i < l.archives; i++)
            WriteFile(box.Work() / ("A" + std::to_string(1000 + i) + ".LZH"), build::Lzh({{"A.TXT", kData}}));
        RunResult r = box.Run({"-t", "*.LZH"});
        EXPECT_EQ(r.status, l.status) << r.output;
        size_t titles = 0;
        for (size_t at = r.output.find("Testing file: "); at != std::string::npos;
             at = r.output.find("Testing file: ", at + 1))
            titles++;
        // The same count holds for both limits: the surplus archives do not get a title, and they
        // do not keep the first 128 from being tested.
        EXPECT_EQ(titles, 128u);
        if (l.line)
            EXPECT_NE(r.output.find(l.line), std::string::npos) << r.output.substr(r.output.size() - 300);
        else
            EXPECT_EQ(r.output.find("not processed"), std::string::npos);
    }
}

}  // namespace
