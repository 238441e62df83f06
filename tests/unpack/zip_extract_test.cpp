// ZIP member extraction: names and paths, passwords, unknown methods, CRC verdicts, attributes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "zip_fixture.h"

using namespace quarn_test;

namespace {

// Every file below a folder, as relative paths with '/'.
std::vector<std::string> FilesBelow(const fs::path &root)
{
    std::vector<std::string> files;
    // Folders are left out, so an empty out/ doesn't show up in the result and the expected lists
    // name files only.
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.push_back(fs::relative(e.path(), root).generic_string());
    // Directory iteration has no fixed order. Sorting by byte value makes exact comparison
    // possible and puts "A.ZIP" ahead of "out/...", because capitals sort before small letters.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads the owner's write bit from the mode instead of trying to open the file, so the answer is
// the same even for a user who may write regardless of mode. A path that can't be examined counts
// as not writable.
bool HostWritable(const fs::path &p)
{
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

// The archive name is fixed here, so a test that compares output through this helper has to store
// its archive as A.ZIP.
std::string Title(const char *verb) { return std::string(verb) + " file: A.ZIP   \n\n"; }

TEST(ZipNames, StoredPathsStayBelowTheOutputFolder)
{
    // Without -d only the last component of the stored name survives. With -d the folders are
    // kept, but leading "..", a drive and a leading separator are dropped: "../../UP/F.TXT" lands
    // at UP/F.TXT and "C:/ROOT/F.TXT" at ROOT/F.TXT.
    const struct {
        const char *stored;
        bool keepDirs;
        const char *file;  // where the member lands below out/
    } cases[] = {
        {"DIR/SUB/F.TXT", false, "F.TXT"},
        {"DIR/SUB/F.TXT", true, "DIR/SUB/F.TXT"},
        {"..\\F.TXT", false, "F.TXT"},
        {"..\\F.TXT", true, "F.TXT"},
        {"\\F.TXT", false, "F.TXT"},
        {"\\F.TXT", true, "F.TXT"},
        {"../../UP/F.TXT", true, "UP/F.TXT"},
        {"C:/ROOT/F.TXT", true, "ROOT/F.TXT"},
    };
    for (const auto &c : cases) {
        // Each case gets its own bench, because the exact listing below would otherwise include
        // files from earlier cases.
        UnpackBench bench;
        bench.Put("A.ZIP", BuildZip({{.name = c.stored, .data = "payload"}}).bytes);
        std::vector<std::string> args = {"A.ZIP", "out/"};
        if (c.keepDirs)
            args.insert(args.begin(), "-d");
        RunResult r = bench.Run(args);
        // The program shows the member's own path with backslashes but leaves the target folder as
        // typed, so DIR/SUB/F.TXT is reported as out/DIR\SUB\F.TXT.
        std::string shown = c.file;
        std::replace(shown.begin(), shown.end(), '/', '\\');
        EXPECT_EQ(r.output, Title("Processing") + "Extracting  out/" + shown + " - ok\n\n") << c.stored;
        EXPECT_EQ(FilesBelow(bench.Work()), (std::vector<std::string>{"A.ZIP", "out/" + std::string(c.file)}))
            << c.stored;
        EXPECT_EQ(ReadFile(bench.Work() / "out" / c.file), "payload") << c.stored;
        // The listing above covers the work folder only. This looks one level higher, where a
        // member that kept its ".." could have landed.
        for (const auto &e : fs::directory_iterator(bench.Root()))
            EXPECT_TRUE(e.path().filename() == "work" || e.path().filename() == "prefix") << e.path();
    }
}

TEST(ZipNames, DirectoryEntriesNeverBecomeFiles)
{
    // The archive holds the folder as an entry of its own ahead of the file inside it, so an
    // extractor that treated "DIR/" as a file would put a file where the folder has to go.
    ZipImage z = BuildZip({{.name = "DIR/", .data = ""}, {.name = "DIR/F.TXT", .data = "inside"}});
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> files;  // every file below the work folder afterwards
    } cases[] = {
        {{"-d", "A.ZIP", "out/"}, {"A.ZIP", "out/DIR/F.TXT"}},
        {{"-d", "A.ZIP", "new/"}, {"A.ZIP", "new/DIR/F.TXT"}},
        {{"A.ZIP", "out/"}, {"A.ZIP", "out/F.TXT"}},
        {{"A.ZIP", "new/"}, {"A.ZIP"}},  // without -d a missing folder is not made
    };
    for (const auto &c : cases) {
        UnpackBench bench;
        bench.Put("A.ZIP", z.bytes);
        RunResult r = bench.Run(c.args);
        EXPECT_EQ(FilesBelow(bench.Work()), c.files) << r.output;
        // A.ZIP sorts first, so files[1] is the extracted member. The case that extracts nothing
        // has no second element to read.
        if (c.files.size() > 1) {
            EXPECT_EQ(ReadFile(bench.Work() / c.files[1]), "inside") << r.output;
        }
    }
}

TEST(ZipNames, TestingShowsTheStoredPathWithBackslashes)
{
    UnpackBench bench;
    bench.Put("A.ZIP", BuildZip({{.name = "DIR/SUB/F.TXT", .data = "payload"}}).bytes);
    // Testing shows the whole stored path even without -d, unlike extraction, which would reduce
    // it to F.TXT.
    EXPECT_EQ(bench.Run({"-t", "A.ZIP"}).output, Title("Testing") + "Testing DIR\\SUB\\F.TXT - ok\n\n");
    EXPECT_EQ(FilesBelow(bench.Work()), std::vector<std::string>{"A.ZIP"});
}

// An encrypted member followed by a plain one, so that every case also shows the walk going on.
std::string SecretArchive(const std::string &data)
{
    return BuildZip({{.name = "SECRET.TXT", .data = data, .password = "Pass1"}, {.name = "PLAIN.TXT", .data = "plain"}})
        .bytes;
}

TEST(ZipPasswords, HeaderCheckDecidesBeforeAnythingIsWritten)
{
    const std::string secret = "the secret text";
    // The cases show that the password is case-sensitive and that a bare -s counts as giving none.
    // In the skip messages blanks stand where the verb would be: 12 for "Extracting  " and 8 for
    // "Testing ", so the names line up.
    const struct {
        std::vector<std::string> options;
        std::string line;
        bool extracted;
    } cases[] = {
        {{"-sPass1"}, "Extracting  out/SECRET.TXT - ok\n", true},
        {{"-spass1"}, "            SECRET.TXT - incorrect password - skipped.\n", false},
        {{}, "            SECRET.TXT - no password given - skipped.\n", false},
        {{"-s"}, "            SECRET.TXT - no password given - skipped.\n", false},
        {{"-t", "-sPass1"}, "Testing SECRET.TXT - ok\n", false},
        {{"-t", "-sWrong"}, "        SECRET.TXT - incorrect password - skipped.\n", false},
        {{"-t"}, "        SECRET.TXT - no password given - skipped.\n", false},
    };
    for (const auto &c : cases) {
        UnpackBench bench;
        bench.Put("A.ZIP", SecretArchive(secret));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"A.ZIP", "out/"});
        // Under -t the target folder is still passed, but it doesn't appear in the messages and
        // nothing is written there, so even the right password leaves no SECRET.TXT.
        bool testing = std::find(args.begin(), args.end(), "-t") != args.end();
        std::string plainLine = testing ? "Testing PLAIN.TXT - ok\n" : "Extracting  out/PLAIN.TXT - ok\n";
        std::string label = c.options.empty() ? "(none)" : c.options.back();
        EXPECT_EQ(bench.Run(args).output, Title(testing ? "Testing" : "Processing") + c.line + plainLine + "\n")
            << label;
        EXPECT_EQ(fs::exists(bench.Work() / "out" / "SECRET.TXT"), c.extracted) << label;
        if (c.extracted) {
            EXPECT_EQ(ReadFile(bench.Work() / "out" / "SECRET.TXT"), secret);
        }
    }
}

TEST(ZipPasswords, MissingPasswordIsReportedEvenOverAnExistingFile)
{
    UnpackBench bench;
    bench.Put("A.ZIP", SecretArchive("new"));
    // With the file already present two reasons to skip apply. Expecting the password message, not
    // "not overwritten", fixes which of them is reported.
    bench.Put("out/SECRET.TXT", "old");
    EXPECT_EQ(bench.Run({"A.ZIP", "out/"}).output, Title("Processing") +
                                                       "            SECRET.TXT - no password given - skipped.\n"
                                                       "Extracting  out/PLAIN.TXT - ok\n\n");
    EXPECT_EQ(ReadFile(bench.Work() / "out" / "SECRET.TXT"), "old");
}

TEST(ZipPasswords, KeysRunOnAcrossInputBlocks)
{
    // The cipher's keys depend on every plain byte before them, so state lost between two reads
    // would garble the rest of the member. The i / 7 term keeps the pattern from simply repeating
    // every 256 bytes, which makes misplaced data visible.
    std::string big(40000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 31 + i / 7) & 0xFF);
    UnpackBench bench;
    bench.Put("A.ZIP", SecretArchive(big));
    EXPECT_EQ(bench.Run({"-sPass1", "A.ZIP"}).output,
              Title("Processing") + "Extracting  SECRET.TXT - ok\nExtracting  PLAIN.TXT - ok\n\n");
    EXPECT_EQ(ReadFile(bench.Work() / "SECRET.TXT"), big);
}

TEST(ZipPasswords, MemberShorterThanItsHeaderNeverMatches)
{
    ZipImage z = BuildZip({{.name = "SHORT.TXT", .data = "", .password = "Pass1"}, {.name = "PLAIN.TXT", .data = "p"}});
    // Offset 18 of the local header is the packed size. An empty encrypted member really packs to
    // 12 bytes, its encryption header alone, so 11 leaves the header one byte short and even the
    // right password is refused. Stepping on by that size would land one byte before the next
    // local header, yet PLAIN.TXT must still be reported.
    PutLe(z.bytes, z.local[0] + 18, 11, 4);
    UnpackBench bench;
    bench.Put("A.ZIP", z.bytes);
    EXPECT_EQ(bench.Run({"-t", "-sPass1", "A.ZIP"}).output, Title("Testing") +
                                                                "        SHORT.TXT - incorrect password - skipped.\n"
                                                                "Testing PLAIN.TXT - ok\n\n");
}

TEST(ZipPasswords, EmptyEncryptedMemberIsOnlyItsHeader)
{
    UnpackBench bench;
    // Here the packed size is 12 and the length 0: the header is complete, the password matches,
    // and an empty file has to be created.
    bench.Put("A.ZIP", BuildZip({{.name = "EMPTY.TXT", .data = "", .password = "Pass1"}}).bytes);
    EXPECT_EQ(bench.Run({"-sPass1", "A.ZIP"}).output, Title("Processing") + "Extracting  EMPTY.TXT - ok\n\n");
    EXPECT_EQ(fs::file_size(bench.Work() / "EMPTY.TXT"), 0u);
}

TEST(ZipMethods, UnknownMethodLeavesNoFile)
{
    for (uint16_t method : {7, 8, 12, 0xFFFF}) {
        UnpackBench bench;
        bench.Put("A.ZIP",
                  BuildZip({{.name = "ODD.BIN", .data = "???", .method = method}, {.name = "B.TXT", .data = "b"}}).bytes);
        // Messages are compared byte for byte, so the spelling here must follow the program's own
        // text. The stored member behind the odd one shows that the walk carries on.
        EXPECT_EQ(bench.Run({"A.ZIP", "out/"}).output, Title("Processing") +
                                                           "*Ignoring*  out/ODD.BIN -  Unknown method - File not "
                                                           "procsesed\nExtracting  out/B.TXT - ok\n\n")
            << method;
        EXPECT_EQ(FilesBelow(bench.Work()), (std::vector<std::string>{"A.ZIP", "out/B.TXT"})) << method;
        EXPECT_EQ(bench.Run({"-t", "A.ZIP"}).output,
                  Title("Testing") + "Testing ODD.BIN -  Unknown method - File not procsesed\nTesting B.TXT - ok\n\n")
            << method;
    }
}

TEST(ZipMethods, CrcMismatchIsReportedAndTheFileKept)
{
    UnpackBench bench;
    // The given CRC replaces only the value in the local header. The data is stored intact, so the
    // mismatch comes from the header alone and the extracted bytes can still be compared.
    bench.Put("A.ZIP", BuildZip({{.name = "F.TXT", .data = "damaged", .crc = 0x12345678}}).bytes);
    EXPECT_EQ(bench.Run({"-t", "A.ZIP"}).output, Title("Testing") + "Testing F.TXT - Error!  Fails CRC check\n\n");
    // The same mismatch is an error when testing but only a warning when extracting, since the
    // file stays on disk.
    EXPECT_EQ(bench.Run({"A.ZIP"}).output, Title("Processing") + "Extracting  F.TXT - Warning!  Fails CRC check\n\n");
    EXPECT_EQ(ReadFile(bench.Work() / "F.TXT"), "damaged");
}

TEST(ZipMethods, StoredMembersOfEverySizeComeOutWhole)
{
    std::vector<ZipEntry> entries;
    // The sizes sit just below, at and just above 16384, then at 32768, which is one full output
    // buffer, and 70001 needs several buffers with a partial one at the end. Size 0 must still
    // give a file.
    for (size_t size : {0u, 1u, 16383u, 16384u, 16385u, 32768u, 70001u}) {
        std::string data(size, '\0');
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>((i * 13 + size) & 0xFF);
        entries.push_back({.name = "S" + std::to_string(size) + ".BIN", .data = data});
    }
    UnpackBench bench;
    bench.Put("A.ZIP", BuildZip(entries).bytes);
    RunResult r = bench.Run({"A.ZIP", "out/"});
    for (const ZipEntry &e : entries) {
        // The searched text runs through "- ok" and the newline, so a member that came out with a
        // CRC warning would not match.
        EXPECT_NE(r.output.find("Extracting  out/" + e.name + " - ok\n"), std::string::npos) << r.output;
        EXPECT_EQ(ReadFile(bench.Work() / "out" / e.name), e.data) << e.name;
    }
}

TEST(ZipExistingFiles, ReadOnlyFileInTheWayIsReplacedOnlyUnderO)
{
    UnpackBench bench;
    bench.Put("A.ZIP", BuildZip({{.name = "F.TXT", .data = "new contents"}}).bytes);
    bench.Put("F.TXT", "old");
    // Taking away the owner's write permission means that -o has to get past a read-only file, not
    // merely an existing one.
    fs::permissions(bench.Work() / "F.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // The refused run has to come first, because the -o run replaces the old contents it checks
    // for.
    EXPECT_EQ(bench.Run({"A.ZIP"}).output, Title("Processing") + "            F.TXT - not overwritten\n\n");
    EXPECT_EQ(ReadFile(bench.Work() / "F.TXT"), "old");

    EXPECT_EQ(bench.Run({"-o", "A.ZIP"}).output, Title("Processing") + "Extracting  F.TXT - ok\n\n");
    EXPECT_EQ(ReadFile(bench.Work() / "F.TXT"), "new contents");
}

TEST(ZipExistingFiles, ExternalAttributesAreSetAfterClosing)
{
    // Only the lowest bit decides: 0x21 and 0x81A40001 give a read-only file, 0x20 and 0x81A40000
    // a writable one, so the high half has no effect on the result. BuildZip writes this value to
    // the central entry, not to the local header.
    const struct {
        uint32_t attributes;
        bool writable;
    } cases[] = {{0x00000020, true}, {0x00000021, false}, {0x81A40001, false}, {0x81A40000, true}};
    for (const auto &c : cases) {
        UnpackBench bench;
        bench.Put("A.ZIP", BuildZip({{.name = "F.TXT", .data = "x", .attributes = c.attributes}}).bytes);
        EXPECT_EQ(bench.Run({"A.ZIP"}).output, Title("Processing") + "Extracting  F.TXT - ok\n\n") << c.attributes;
        EXPECT_EQ(HostWritable(bench.Work() / "F.TXT"), c.writable) << std::hex << c.attributes;
        // The contents must be complete in the read-only cases too, which would fail if the
        // attribute got in the way of writing the data.
        EXPECT_EQ(ReadFile(bench.Work() / "F.TXT"), "x");
    }
}

}  // namespace
