// The corpus ZIP archives made by other tools: testing and extraction against the expected contents.
#include <gtest/gtest.h>

#include <os2_host.h>

#include <algorithm>
#include <map>

#include "corpus_manifest.h"
#include "exit_status.h"
#include "sha256.h"
#include "zip_fixture.h"

using namespace quarn_test;

namespace {

// Runs the extractor on the corpus ZIP archives and checks what it prints and writes. CorpusZips()
// joins the archive table, the manifest and the departures below into one list of archives with an
// expected outcome for each member. The tests walk that list and turn outcomes into expected lines
// with TestLine() and Verb(), or into expected files by their SHA-256. Listings are compared with
// fixed texts instead. Each run gets a new bench holding a copy of one archive.
const fs::path kCorpus = QUARN_CORPUS_DIR;

// Member names are kept in code page 850 while the output is searched as UTF-8, so names pass
// through here before they are compared. A negative result from the conversion gives an empty
// string.
std::string Cp850ToUtf8(const std::string &s)
{
    char buf[1024];
    return Os2Cp850ToUtf8(s.c_str(), buf, sizeof buf) < 0 ? std::string() : std::string(buf);
}

// Ok and OkEmpty print the same line when tested; they differ on extraction, where OkEmpty expects
// a file without contents. Unknown and BadPassword members are skipped and must leave no file.
enum class Outcome { Ok, OkEmpty, Unknown, BadPassword };

struct Member {
    std::string stored;  // '/' turned into '\'
    int method = 0;
    std::string sha256;
    // Comes from the manifest's flags, not from the outcome: it decides which members must be
    // refused when no password is given.
    bool encrypted = false;
    Outcome outcome = Outcome::Ok;
};

// What the rules give for the corpus members that use later features of the format; every other
// member of methods 0 to 6 tests "ok" and extracts to its true contents.
const struct {
    const char *archive, *member;  // member nullptr: every member of the archive
    Outcome outcome;
} kDepartures[] = {
    {"sh_iz_enc_stored.zip", nullptr, Outcome::BadPassword},  // check bytes hold the time
    {"zipcrypto.zip", nullptr, Outcome::BadPassword},         // only byte 11 checks
    {"sh_iz_deflate.zip", nullptr, Outcome::Unknown},
    {"D2_utf8name_dd.zip", nullptr, Outcome::Unknown},
    {"Zip.deflate.pkware.zip", "Folder\\File.txt", Outcome::Unknown},
    {"Zip.none.datadescriptors.zip", nullptr, Outcome::OkEmpty},  // local sizes and CRC are 0
};

struct Archive {
    std::string name, password;
    std::vector<Member> members;
};

std::vector<Archive> CorpusZips()
{
    // The map joins the two tables by archive name and also gives the result its order, sorted by
    // name.
    std::map<std::string, Archive> byName;
    // This loop must run before the one over the manifest: it assigns whole entries with an empty
    // member list, so running it later would throw away the members already gathered.
    for (const corpus::ArchiveRow &row : corpus::Archives())
        if (row.format == "ZIP")
            byName[row.name] = {row.name, row.password, {}};
    for (const corpus::ManifestRow &row : corpus::Manifest()) {
        if (row.format != "ZIP" || row.sha256 == "-")  // "-": a directory entry
            continue;
        // The method text starts with the method number, which stoi reads up to the first
        // character that is not a digit. The flags may follow as "flags 0x" and four hex digits.
        // That prefix is 8 characters long, so for "flags 0x0009" the substring is "0009", and bit
        // 0, the ZIP encryption flag, is set. Without a flags part the member counts as not
        // encrypted.
        size_t flags = row.method.find("flags 0x");
        Member m{row.stored, std::stoi(row.method), row.sha256,
                 flags != std::string::npos && (std::stoi(row.method.substr(flags + 8, 4), nullptr, 16) & 1) != 0};
        // Must come before the search in kDepartures, whose member names are written with
        // backslashes.
        std::replace(m.stored.begin(), m.stored.end(), '/', '\\');
        // The general rule comes first and the departures after it, so that a matching row
        // overrides it. If several rows match a member, the last one wins.
        if (m.method > 6)
            m.outcome = Outcome::Unknown;
        for (const auto &d : kDepartures)
            if (row.archive == d.archive && (d.member == nullptr || m.stored == d.member))
                m.outcome = d.outcome;
        byName[row.archive].members.push_back(m);
    }
    std::vector<Archive> zips;
    for (auto &[name, a] : byName)
        zips.push_back(a);
    return zips;
}

// Gives the full line a member must produce under -t, line end included, so that a search for it
// cannot stop at a longer line with the same start. Spacing counts: the password line starts with
// eight blanks in place of the verb.
std::string TestLine(const Member &m)
{
    std::string shown = Cp850ToUtf8(m.stored);
    switch (m.outcome) {
    case Outcome::Unknown:
        return "Testing " + shown + " -  Unknown method - File not procsesed\n";
    case Outcome::BadPassword:
        return "        " + shown + " - incorrect password - skipped.\n";
    // Covers Ok and OkEmpty, which testing does not tell apart.
    default:
        return "Testing " + shown + " - ok\n";
    }
}

// Puts the password in front of the other arguments, joined to its switch: {"-t", "A.ZIP"} with
// password "pw" becomes {"-spw", "-t", "A.ZIP"}. Without a password the arguments stay as they
// are.
std::vector<std::string> Options(const Archive &a, std::vector<std::string> args)
{
    if (!a.password.empty())
        args.insert(args.begin(), "-s" + a.password);
    return args;
}

// Guards the tests below against passing on an empty table.
TEST(ZipCorpus, EveryArchiveHasItsFileAndMembers)
{
    // The other tests loop over this list, and a loop that runs zero times passes without checking
    // anything. The same holds for an archive without members.
    std::vector<Archive> zips = CorpusZips();
    EXPECT_FALSE(zips.empty());
    for (const Archive &a : zips) {
        EXPECT_TRUE(fs::exists(kCorpus / a.name)) << a.name;
        EXPECT_FALSE(a.members.empty()) << a.name;
    }
}

TEST(ZipCorpus, TestingGivesEachMembersVerdict)
{
    for (const Archive &a : CorpusZips()) {
        UnpackBench bench;
        fs::copy_file(kCorpus / a.name, bench.Work() / a.name);
        RunResult r = bench.Run(Options(a, {"-t", a.name}));
        // An archive may mix outcomes, so the expected status is worked out from the printed lines
        // rather than fixed at 0. The lines themselves are checked against the manifest below.
        EXPECT_EQ(r.status, StatusFromLines(r.output)) << a.name;
        EXPECT_EQ(r.output.find("Invalid header"), std::string::npos) << a.name << "\n" << r.output;
        // Each member's line is searched for on its own, so neither the order of the lines nor
        // additional output is checked here.
        for (const Member &m : a.members)
            EXPECT_NE(r.output.find(TestLine(m)), std::string::npos) << a.name << ": " << TestLine(m) << r.output;
    }
}

// Shared by all the listings below. The column widths are part of the expected text, so a change
// of spacing here changes what every listing must look like.
const char kListHeader[] =
    "  Size     Method    Length    %     Date      Time       Name\n"
    "--------  --------  --------  ---  --------  --------  ------------\n";
const char kTotalsRule[] = "--------            --------  ---                      ------------\n";

// Listings checked field by field against the manifest and the header bytes.
const struct {
    // The name as the corpus has it, used for the copy and on the command line. The listing shows
    // it in capitals, zipcrypto.zip as ZIPCRYPTO.ZIP, while member names such as brown.txt keep
    // their case.
    const char *archive;
    std::string listing;  // everything after the banner
} kListings[] = {
    {"IMPLODE.ZIP", std::string("Listing file: IMPLODE.ZIP - Test implode file.\n\n") + kListHeader +
                        "    6387  Imploded    750054  100%   9/12/24  11:13:22  TEST.BMP\n"
                        "    2353  Imploded      2646  12%   9/12/24  11:13:22  TEST.GIF\n"
                        "   10310  Imploded     16461  38%   9/12/24  11:13:22  TEST.JPG\n"
                        "    3740  Imploded     29530  88%   9/12/24  11:13:22  TEST.PCX\n"
                        "    3085  Imploded      4163  26%   9/12/24  11:13:22  TEST.PNG\n" +
                        kTotalsRule + "   25875              802854  97%                      Total:     5\n\n"},
    {"PKZ80B1.ZIP", std::string("Listing file: PKZ80B1.ZIP   \n\n") + kListHeader +
                        "      63   Shrunk         68  07%   9/19/12  14:21:52  TEST.ANS\n"
                        "      13   Stored         13  00%   9/19/12  14:17:52  TEST.ASC\n"
                        "    7168    (x1)      750054  100%   9/19/12  14:11:24  TEST.BMP\n"
                        "      13   Stored         13  00%   9/19/12  14:22:34  TEST.CAP\n"
                        "      13   Stored         13  00%   9/19/12  14:22:48  TEST.DIZ\n"
                        "      13   Stored         13  00%   9/19/12  14:23:00  TEST.DOC\n"
                        " 1011464    (x1)     2426368  59%   3/22/16   8:55:58  TEST.EXE\n"
                        "    2176    (x1)        2646  18%   9/19/12  14:11:38  TEST.GIF\n"
                        "    9862    (x1)       16461  41%   9/19/12  14:11:54  TEST.JPG\n"
                        "      12   Stored         12  00%   9/19/12  14:23:12  TEST.ME\n"
                        "      13   Stored         13  00%   9/19/12  14:23:24  TEST.NFO\n"
                        "    4607    (x1)       29530  85%   9/19/12  14:16:28  TEST.PCX\n"
                        "    2873    (x1)        4163  31%   9/19/12  14:14:04  TEST.PNG\n"
                        "      14   Stored         14  00%   9/19/12  14:23:36  TEST.TXT\n"
                        "    9862    (x1)       16461  41%   9/19/12  14:11:54  TEST~1.JPE\n" +
                        kTotalsRule + " 1048166             3245842  68%                      Total:    15\n\n"},
    {"zipcrypto.zip", std::string("Listing file: ZIPCRYPTO.ZIP   \n\n") + kListHeader +
                          "      18   Stored          6  65328%   4/25/21  14:44:50  brown.txt\n"
                          "      16   Stored          4  65224%   4/25/21  14:45:38  dog.txt\n"
                          "      16   Stored          4  65224%   4/25/21  14:45:00  fox.txt\n"
                          "      18   Stored          6  65328%   4/25/21  14:45:08  jumps.txt\n"
                          "      17   Stored          5  65286%   4/25/21  14:45:34  lazy.txt\n"
                          "      12   Stored          0  00%   4/25/21  14:45:18  over.txt\n"
                          "      18   Stored          6  65328%   4/25/21  14:44:38  quick.txt\n"
                          "      15   Stored          3  65120%   4/25/21  14:43:50  the.txt\n" +
                          kTotalsRule + "     130                  34  65253%                      Total:     8\n\n"},
    {"Zip.deflate.pkware.zip", std::string("Listing file: ZIP.DEFLATE.PKWARE.ZIP   \n\n") + kListHeader +
                                   "       0   Stored          0  00%  10/30/12  16:49:18  Folder\\\n"
                                   "      20  Unknown!        19  65529%  11/18/16  21:57:06  Folder\\File.txt\n" +
                                   kTotalsRule +
                                   "      20                  19  65529%                      Total:     2\n\n"},
};

TEST(ZipCorpus, ListingsAreByteExact)
{
    for (const auto &c : kListings) {
        UnpackBench bench;
        fs::copy_file(kCorpus / c.archive, bench.Work() / c.archive);
        // No password is passed, not even for zipcrypto.zip: listing must work without one and end
        // with status 0.
        RunResult r = bench.Run({"-v", c.archive});
        EXPECT_EQ(r.status, 0) << c.archive;
        // The expected texts start after the banner, so this comparison relies on the bench
        // returning output without it.
        EXPECT_EQ(r.output, c.listing) << c.archive;
    }
}

TEST(ZipCorpus, EncryptedMembersNeedAPassword)
{
    for (const Archive &a : CorpusZips()) {
        // Archives without a password in the table are left out, as the run below would not differ
        // from the plain test run.
        if (a.password.empty())
            continue;
        UnpackBench bench;
        fs::copy_file(kCorpus / a.name, bench.Work() / a.name);
        RunResult r = bench.Run({"-t", a.name});
        for (const Member &m : a.members) {
            std::string line = "        " + Cp850ToUtf8(m.stored) + " - no password given - skipped.\n";
            // Checks both directions: an encrypted member must have the line, and an unencrypted
            // member in the same archive must not.
            EXPECT_EQ(r.output.find(line) != std::string::npos, m.encrypted) << a.name << ": " << line << r.output;
        }
    }
}

// The method number is used directly as the index, so it must be 0 to 6; methods 2 to 5 share one
// verb. Each text is padded to 11 characters, which keeps the names in one column, and the padding
// is part of the line searched for.
const char *Verb(int method)
{
    static const char *const verbs[] = {"Extracting ", "UnShrinking", "UnReducing ", "UnReducing ",
                                        "UnReducing ", "UnReducing ", "Exploding  "};
    return verbs[method];
}

TEST(ZipCorpus, ExtractionGivesTheTrueContents)
{
    for (const Archive &a : CorpusZips()) {
        UnpackBench bench;
        fs::copy_file(kCorpus / a.name, bench.Work() / a.name);
        RunResult r = bench.Run(Options(a, {"-d", a.name, "out/"}));
        EXPECT_EQ(r.status, StatusFromLines(r.output)) << a.name << "\n" << r.output;
        for (const Member &m : a.members) {
            std::string shown = Cp850ToUtf8(m.stored);
            // Two forms of the name are needed: the printed line keeps the backslashes, while the
            // path on the host needs forward slashes.
            std::string hostPath = shown;
            std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
            fs::path file = bench.Work() / "out" / hostPath;
            // A skipped member must leave no file behind, not even an empty one. Leaving the loop
            // here also keeps methods marked Unknown away from Verb(), whose table ends at 6.
            if (m.outcome == Outcome::Unknown || m.outcome == Outcome::BadPassword) {
                EXPECT_FALSE(fs::exists(file)) << a.name << ": " << shown;
                continue;
            }
            std::string line = std::string(Verb(m.method)) + " out/" + shown + " - ok\n";
            EXPECT_NE(r.output.find(line), std::string::npos) << a.name << ": " << line << r.output;
            // An OkEmpty member has a digest in the manifest for its true contents, but the file
            // expected here is empty, so the digest of no bytes takes its place.
            std::string expected = m.outcome == Outcome::OkEmpty ? Sha256Hex("") : m.sha256;
            EXPECT_EQ(Sha256Hex(ReadFile(file)), expected) << a.name << ": " << shown;
        }
    }
}

}  // namespace
