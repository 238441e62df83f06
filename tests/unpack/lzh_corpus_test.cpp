// The corpus LZH archives through the extractor: test verdicts, extracted contents, listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <os2_host.h>

#include "exit_status.h"
#include "corpus_manifest.h"
#include "lzh_fixtures.h"
#include "sha256.h"

namespace {

using quarn_test::Banner;
using quarn_test::ReadFile;
using quarn_test::RunUnpack;
using quarn_test::TempDir;
namespace corpus = quarn_test::corpus;
namespace fs = std::filesystem;

const fs::path kCorpus = QUARN_CORPUS_DIR;
// These strings are defined ahead of kArchives because objects in one file are initialised in
// order of definition, and the table copies them. kOk and kCrc are the text printed after the
// dash; kUnknown is only a marker that TestVerdicts turns into the longer message.
const std::string kOk = "ok";
const std::string kCrc = "Error!  Fails CRC check";
const std::string kUnknown = "Unknown";
const std::string kNbsp = "\xC2\xA0";  // CP850 0xFF on the console

// Names are in console form, with backslashes between folders and UTF-8 characters, so a stored
// name must go through Printed before it is compared.
struct Verdict {
    std::string name;  // as the extractor prints it
    std::string result;
};

// The file name is also the key into the manifest rows, so it must match there letter for letter,
// including case.
struct CorpusArchive {
    const char *file;
    std::vector<Verdict> members;  // empty: not recognised as an archive
};

// What -t gives for every LZH archive of the corpus. Level-1 headers are read by the level-0
// rules: with extended headers counted in the packed size the data start with them, so the CRC
// fails; newer methods and directory entries are unknown; a level-2 header fails the checksum.
const CorpusArchive kArchives[] = {
    {"lha_os2_208_lh1.lzh", {{"GPL-2", kOk}}},
    {"lhmelt_16536_h0_lh1.lzh", {{"gpl-2", kOk}}},
    {"lengths_lh1-64k.lzh", {{"65536.BIN", kOk}}},
    {"lharc113_lh0.lzh", {{"GPL-2.GZ", kOk}}},
    {"lha213_lh5.lzh", {{"GPL-2", kUnknown}}},
    {"sh_jlha_lh0.lzh", {{"notes.txt", kOk}, {"manual.txt", kOk}, {"zero.len", kOk}}},
    {"sh_jlha_lh5.lzh", {{"notes.txt", kUnknown}}},
    {"LH113.LZH", {{"TESTDAT1.TXT", kOk}, {"TESTDAT2.TXT", kOk}, {"TESTDAT3.TXT", kOk}}},
    {"LH0.LZH", {{"TESTDAT1.TXT", kOk}, {"TESTDAT2.TXT", kOk}, {"TESTDAT3.TXT", kOk}}},
    {"LH5.LZH", {{"TESTDAT1.TXT", kUnknown}, {"TESTDAT2.TXT", kUnknown}, {"TESTDAT3.TXT", kUnknown}}},
    {"lharc113_lh1.lzh", {{"GPL-2", kOk}}},
    {"lharc113_long.lzh", {{"LONG.TXT", kOk}}},
    {"lharc113_subdir.lzh", {{"SUBDIR\\SUBDIR2\\HELLO.TXT", kOk}}},
    {"lha_amiga_122_lh1.lzh", {{"gpl-2", kOk}}},
    {"lha_amiga_122_lh4.lzh", {{"gpl-2", kUnknown}}},
    {"lha_amiga_122_level2.lzh", {}},
    {"lha_os9_211c_h0_lh1.lzh", {{"gpl2", kOk}}},
    {"lha_osk_201_h0_lh1.lzh", {{"gpl-2", kOk}}},
    {"maclha_224_l0_lh1.lzh", {{"gpl-2", kOk}}},
    {"morphos_lha_2717_h1_lh1.lzh", {{"gpl-2", kOk}}},
    {"lhmelt_16536_h1_lh1.lzh", {{"gpl-2", kCrc}}},
    {"lengths_lh1-1m.lzh", {{"1M.BIN", kOk}}},
    {"lengths_lh1-0.lzh", {{"0.bin", kOk}}},
    {"lengths_lh1-1.lzh", {{"1.BIN", kOk}}},
    {"regression_unixsep.lzh", {{"SUBDIR\\SUBDIR2\\HELLO.TXT", kOk}}},
    {"regression_truncated.lzh", {{"GPL-2", kUnknown}}},
    {"test-msdos-l0.lha",
     {{"dir1\\", kUnknown},
      {"dir1\\dir1-1\\", kUnknown},
      {"dir1\\dir1-1\\test1.txt", kOk},
      {"dir1\\dir1-2\\", kUnknown},
      {"dir1\\dir1-2\\test2.txt", kOk}}},
    {"test-macos-l0.lha",
     {{"dir1" + kNbsp, kUnknown},
      {"dir1" + kNbsp + "dir1-1" + kNbsp, kUnknown},
      {"dir1" + kNbsp + "dir1-1" + kNbsp + "test1.txt", kOk},
      {"dir1" + kNbsp + "dir1-2" + kNbsp, kUnknown},
      {"dir1" + kNbsp + "dir1-2" + kNbsp + "test2.txt", kOk}}},
};

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can give.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A copy of the corpus archive in a fresh folder, so that the printed archive path is its name.
void CopyArchive(const TempDir &dir, const std::string &file)
{
    // copy_file throws when the source is missing, so an absent corpus file fails the test instead
    // of looking like an unrecognised archive.
    fs::copy_file(kCorpus / file, dir / file);
}

// The extractor shows the archive name in capitals, followed by three spaces and a blank line:
// lh0.lzh tested gives "Testing file: LH0.LZH   ".
std::string Title(const char *verb, const std::string &file) { return std::string(verb) + " file: " + Upper(file) + "   \n\n"; }

// The whole console output is rebuilt from the table and compared as one string, so an extra,
// missing or reordered line fails just as a wrong verdict does.
TEST(LzhCorpus, TestVerdicts)
{
    for (const auto &archive : kArchives) {
        SCOPED_TRACE(archive.file);
        TempDir dir;
        CopyArchive(dir, archive.file);
        auto result = RunUnpack(dir, {"-t", archive.file});
        // The expected status is worked out from the printed lines, which ties the exit code to
        // what the user was told.
        EXPECT_EQ(result.status, quarn_test::StatusFromLines(result.output));
        std::string expected = Banner();
        if (archive.members.empty())
            expected += "Error - file " + Upper(archive.file) + " is not an .ARC, .ZIP, or .LZH file\n";
        else
            expected += Title("Testing", archive.file);
        // The message text, with its spelling and double space, has to match the program's output
        // byte for byte. An archive with no members adds nothing here.
        for (const auto &m : archive.members)
            expected += "Testing " + m.name +
                        (m.result == kUnknown ? " -  Unknown method - File not procsesed\n" : " - " + m.result + "\n");
        EXPECT_EQ(result.output, expected + "\n");
    }
}

// Where a member lands below the output folder: its stored folders under -d, else its last part;
// the extractor speaks code page 850, the host keeps UTF-8 names.
fs::path HostPath(const std::string &stored, bool keepDirs)
{
    // Stored names may use either slash, so both become backslashes before splitting.
    // SUBDIR/SUBDIR2/HELLO.TXT gives three parts: under -d all three form the path, otherwise only
    // HELLO.TXT remains. A byte 0xFF is no separator, so dir1, dir1-1 and test1.txt joined by it
    // stay one long file name in both modes.
    std::string name = stored;
    std::replace(name.begin(), name.end(), '/', '\\');
    std::vector<std::string> parts;
    std::istringstream ss(name);
    // Empty parts, from a leading or doubled separator, are dropped.
    for (std::string part; std::getline(ss, part, '\\');)
        if (!part.empty())
            parts.push_back(part);
    // The name must hold at least one non-empty part, since end() - 1 of an empty vector is not a
    // valid position.
    if (!keepDirs)
        parts.erase(parts.begin(), parts.end() - 1);
    fs::path path;
    for (const auto &part : parts) {
        char utf8[1024];
        // The conversion is done part by part, after splitting, and a negative result means it
        // failed.
        EXPECT_GE(Os2Cp850ToUtf8(part.c_str(), utf8, sizeof utf8), 0);
        path /= utf8;
    }
    return path;
}

// The result points into kArchives, which lives as long as the program, so callers may keep it.
// Both names are compared exactly, with case.
const Verdict *FindVerdict(const std::string &archive, const std::string &printedName)
{
    for (const auto &a : kArchives)
        if (archive == a.file)
            for (const auto &m : a.members)
                if (m.name == printedName)
                    return &m;
    // Null means that the table has no such archive or member; the caller treats this as a
    // mismatch between manifest and table.
    return nullptr;
}

// The printed form of a stored name: '/' shown as '\', CP850 on a UTF-8 console.
std::string Printed(const std::string &stored)
{
    std::string name = stored;
    std::replace(name.begin(), name.end(), '/', '\\');
    char utf8[1024];
    // A failed conversion gives an empty name. No verdict has one, so the lookup then returns null
    // and the caller's assertion reports it.
    return Os2Cp850ToUtf8(name.c_str(), utf8, sizeof utf8) >= 0 ? utf8 : "";
}

// Table and manifest check each other here: the table says which members should succeed, the
// manifest gives the hash of their contents, and the count of ok lines shows that the program
// claimed neither more nor fewer.
TEST(LzhCorpus, ExtractedContentsMatch)
{
    // The map is not const because it is indexed with operator[] below, which adds an empty list
    // for an archive without rows.
    auto byArchive = corpus::MembersByArchive("LZH");
    ASSERT_FALSE(byArchive.empty());
    for (bool keepDirs : {false, true}) {
        for (const auto &archive : kArchives) {
            SCOPED_TRACE(std::string(archive.file) + (keepDirs ? " with -d" : " without -d"));
            // Each archive and mode gets its own folder, so no run meets files left by another;
            // several archives hold members of the same name.
            TempDir dir;
            CopyArchive(dir, archive.file);
            fs::create_directories(dir / "out");
            std::vector<std::string> args = {archive.file, "out/"};
            if (keepDirs)
                args.insert(args.begin(), "-d");
            auto result = RunUnpack(dir, args);
            EXPECT_EQ(result.status, quarn_test::StatusFromLines(result.output));
            size_t okCount = 0;
            for (const corpus::ManifestRow &row : byArchive[archive.file]) {
                if (archive.members.empty())
                    continue;  // an archive not recognised yields nothing
                // The manifest keeps the stored name and the table the printed one, hence the
                // conversion before the lookup.
                const Verdict *verdict = FindVerdict(archive.file, Printed(row.stored));
                // This assertion ends the entire test, not just the current archive, and it guards
                // the dereference that follows.
                ASSERT_NE(verdict, nullptr) << row.member;
                // Members with an unknown method or a CRC failure are neither hashed nor counted.
                if (verdict->result != kOk)
                    continue;
                okCount++;
                fs::path host = dir / "out" / HostPath(row.stored, keepDirs);
                EXPECT_EQ(quarn_test::Sha256Hex(ReadFile(host)), row.sha256) << host << "\n" << result.output;
            }
            size_t printedOk = 0;
            // Each hit moves the search on by one character, so it finds the next line. For
            // test-msdos-l0.lha the count is 2: the two text files, not the three folder entries.
            for (size_t at = 0; (at = result.output.find(" - ok\n", at)) != std::string::npos; at++)
                printedOk++;
            EXPECT_EQ(printedOk, okCount) << result.output;
            // Nothing lands beside the output folder, whatever the names hold.
            for (const auto &entry : fs::directory_iterator(dir.path()))
                EXPECT_TRUE(entry.path().filename() == archive.file || entry.path().filename() == "out" ||
                            entry.path().filename() == "prefix")
                    << entry.path();
        }
    }
}

// In these listings the percentage is 100 less the whole part of the packed share: 980 of 2009 is
// 48.7, cut to 48, which shows as 52%. A member of length 0 shows 00% even though 19 bytes are
// packed, so there is no division by zero.
TEST(LzhCorpus, ListingsAreExact)
{
    const std::string head = "  Size    Method   Length    %     Date      Time       Name\n"
                             "--------  ------  --------  ---  --------  --------  ------------\n";
    // The totals follow this rule, so each case adds it itself. Totals sum both size columns (980,
    // 312 and 24001 make 25293) and count every entry, folders of unknown method included: five
    // for test-msdos-l0.lha.
    const std::string foot = "--------          --------  ---                      ------------\n";
    struct Case {
        const char *file;
        std::string lines;
    } cases[] = {
        {"LH113.LZH",
         "     980  Frozen      2009  52%   2/14/25  13:21:10  TESTDAT1.TXT\n"
         "     312  Frozen       469  34%   2/14/25  13:17:34  TESTDAT2.TXT\n"
         "   24001  Frozen     81410  71%   2/14/25  13:21:02  TESTDAT3.TXT\n" +
             foot + "   25293             83888  70%                      Total:     3\n"},
        {"sh_jlha_lh0.lzh",
         "    3300  Stored      3300  00%  11/02/23   8:15:30  notes.txt\n"
         "   61000  Stored     61000  00%  11/02/23   8:15:30  manual.txt\n"
         "       0  Stored         0  00%  11/02/23   8:15:30  zero.len\n" +
             foot + "   64300             64300  00%                      Total:     3\n"},
        {"lengths_lh1-0.lzh",
         "      19  Frozen         0  00%   7/03/11  19:05:34  0.bin\n" + foot +
             "      19                 0  00%                      Total:     1\n"},
        {"lharc113_long.lzh",
         "  114249  Frozen   1241658  91%   6/09/11  20:18:28  LONG.TXT\n" + foot +
             "  114249           1241658  91%                      Total:     1\n"},
        {"test-msdos-l0.lha",
         "       0 Unknown!        0  00%   8/13/25  10:35:08  dir1\\\n"
         "       0 Unknown!        0  00%   8/13/25  10:35:36  dir1\\dir1-1\\\n"
         "      14  Stored        14  00%   8/13/25  10:34:36  dir1\\dir1-1\\test1.txt\n"
         "       0 Unknown!        0  00%   8/13/25  10:35:40  dir1\\dir1-2\\\n"
         "      14  Stored        14  00%   8/13/25  10:34:36  dir1\\dir1-2\\test2.txt\n" +
             foot + "      28                28  00%                      Total:     5\n"},
        {"test-macos-l0.lha",
         "       0 Unknown!        0  00%   8/13/25  13:11:30  dir1" + kNbsp + "\n" +
             "       0 Unknown!        0  00%   8/13/25  13:12:08  dir1" + kNbsp + "dir1-1" + kNbsp + "\n" +
             "      13  Stored        13  00%   8/13/25  13:12:08  dir1" + kNbsp + "dir1-1" + kNbsp + "test1.txt\n" +
             "       0 Unknown!        0  00%   8/13/25  13:13:32  dir1" + kNbsp + "dir1-2" + kNbsp + "\n" +
             "      13  Stored        13  00%   8/13/25  13:13:32  dir1" + kNbsp + "dir1-2" + kNbsp + "test2.txt\n" +
             foot + "      26                26  00%                      Total:     5\n"},
        {"regression_truncated.lzh",
         "    7004 Unknown!    18092  62%   1/01/10   0:00:00  GPL-2\n" + foot +
             "    7004             18092  62%                      Total:     1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        CopyArchive(dir, c.file);
        auto result = RunUnpack(dir, {"-v", c.file});
        // Listing succeeds even where a method is unknown, as for regression_truncated.lzh, whose
        // member -t reports as not processed.
        EXPECT_EQ(result.status, 0);
        // Column widths and padding are part of the comparison, as is the blank line at the end.
        EXPECT_EQ(result.output, Banner() + Title("Listing", c.file) + head + c.lines + "\n");
    }
}

}  // namespace
