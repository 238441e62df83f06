// The real-archive corpus through the extractor: testing, extraction with and without paths, listings.
#include <gtest/gtest.h>

#include <os2_host.h>

#include <ctime>
#include <set>

#include "archive_bytes.h"
#include "corpus_manifest.h"
#include "sha256.h"
#include "unpack_sandbox.h"

using namespace quarn_test;

namespace {

const fs::path kCorpus = QUARN_CORPUS_DIR;
const std::string kBanner = "Unbox2 (tm) - An UnZIP/UnARC/UnLZH Utility for OS/2 - Ver. 1.7 - 09/21/89\n\n";

// What the extractor's rules give for one member.
enum class Result {
    Ok,           // tests "ok", extracts to its true contents
    Empty,        // tests "ok", extracts to an empty file
    Unknown,      // "Unknown method", no file left
    BadPassword,  // "incorrect password - skipped", no file
    CrcFails,     // a CRC error when testing; a warning and a kept file when extracting
};

// Members whose result is not the one their method gives, because they use what came after these
// formats (member nullptr: every member of the archive).
const struct {
    const char *archive, *member;
    Result result;
} kDepartures[] = {
    // The check bytes of the encryption header hold the file time (the data descriptor form),
    // not the CRC, so even the right password fails the check.
    {"sh_iz_enc_stored.zip", nullptr, Result::BadPassword},
    // Byte 10 of the check is random; only byte 11 is the CRC's.
    {"zipcrypto.zip", nullptr, Result::BadPassword},
    // Data descriptors: the local header's sizes and CRC are 0, so the members read as empty files
    // whose CRC matches.
    {"Zip.none.datadescriptors.zip", nullptr, Result::Empty},
    // A level-1 header counts 6 bytes of extended header in the packed size; they are decoded as
    // the start of the data.
    {"lhmelt_16536_h1_lh1.lzh", nullptr, Result::CrcFails},
};

// Archives the rules do not recognise: a level-2 LZH header's second byte is no checksum, and the
// file holds no ARC marker.
const char *const kNotArchives[] = {"lha_amiga_122_level2.lzh"};

bool IsRecognised(const std::string &archive)
{
    return std::find(std::begin(kNotArchives), std::end(kNotArchives), archive) == std::end(kNotArchives);
}

struct CorpusMember {
    std::string stored;  // the name's bytes as stored
    std::string method;  // the manifest's method column
    std::string sha256;  // of the true contents
    uint16_t date = 0, time = 0;
    Result result = Result::Ok;
};

// An archive as ARCHIVES.tsv lists it.
struct CorpusEntry {
    std::string name, format, password;
};

struct CorpusArchive : CorpusEntry {
    std::string comment;  // the ZIP archive comment (raw bytes)
    bool recognised = true;
    std::vector<CorpusMember> members;  // in archive order
};

// Names and texts reach the console and the host's file names as UTF-8.
std::string Utf8(const std::string &cp850)
{
    std::vector<char> buf(cp850.size() * 3 + 1);
    return Os2Cp850ToUtf8(cp850.c_str(), buf.data(), static_cast<ULONG>(buf.size())) < 0 ? "?" : buf.data();
}

// The stored name, date and time of every member in archive order, read from the headers here
// so that the extractor's own walk is no witness for itself.
struct Stamp {
    std::string name;
    uint16_t date, time;
};

std::vector<Stamp> ScanZip(const std::string &b, std::string &comment)
{
    std::vector<Stamp> out;
    size_t end = b.rfind("PK\5\6");
    if (end == std::string::npos)
        return out;
    comment = b.substr(end + 22, std::min<size_t>(GetLe(b, end + 20, 2), 1024));
    comment = comment.substr(0, comment.find('\0'));
    for (size_t p = GetLe(b, end + 16, 4); p + 46 <= b.size() && b.compare(p, 4, "PK\1\2") == 0;
         p += 46 + GetLe(b, p + 28, 2) + GetLe(b, p + 30, 2) + GetLe(b, p + 32, 2)) {
        size_t local = GetLe(b, p + 42, 4);
        if (local + 30 > b.size())
            break;
        out.push_back({b.substr(local + 30, GetLe(b, local + 26, 2)),
                       static_cast<uint16_t>(GetLe(b, local + 12, 2)), static_cast<uint16_t>(GetLe(b, local + 10, 2))});
    }
    return out;
}

std::vector<Stamp> ScanLzh(const std::string &b)
{
    std::vector<Stamp> out;
    for (size_t p = 0; p + 22 < b.size() && b[p] != 0; p += 2 + GetLe(b, p, 1) + GetLe(b, p + 7, 4))
        out.push_back({b.substr(p + 22, GetLe(b, p + 21, 1)), static_cast<uint16_t>(GetLe(b, p + 17, 2)),
                       static_cast<uint16_t>(GetLe(b, p + 15, 2))});
    return out;
}

std::vector<Stamp> ScanArc(const std::string &b)
{
    std::vector<Stamp> out;
    for (size_t p = 0; p + 29 <= b.size() && b[p] == 0x1A && b[p + 1] != 0; p += 29 + GetLe(b, p + 15, 4)) {
        std::string name = b.substr(p + 2, 12);
        out.push_back({name.substr(0, name.find('\0')), static_cast<uint16_t>(GetLe(b, p + 19, 2)),
                       static_cast<uint16_t>(GetLe(b, p + 21, 2))});
    }
    return out;
}

Result ResultOf(const std::string &archive, const std::string &stored)
{
    for (const auto &d : kDepartures)
        if (archive == d.archive && (d.member == nullptr || stored == d.member))
            return d.result;
    return Result::Ok;
}

// The archives of the corpus; their members are read only by the tests that need them.
const std::vector<CorpusEntry> &CorpusEntries()
{
    static const std::vector<CorpusEntry> entries = [] {
        std::vector<CorpusEntry> all;
        for (const corpus::ArchiveRow &row : corpus::Archives())
            all.push_back({row.name, row.format, row.password});
        return all;
    }();
    return entries;
}

// Joins the manifest's members to the headers, in the archive's order.
CorpusArchive LoadArchive(const CorpusEntry &entry)
{
    CorpusArchive a;
    static_cast<CorpusEntry &>(a) = entry;
    a.recognised = IsRecognised(a.name);
    if (!a.recognised)
        return a;
    std::string bytes = ReadFile(kCorpus / a.name);
    std::vector<Stamp> stamps =
        a.format == "ZIP" ? ScanZip(bytes, a.comment) : a.format == "LZH" ? ScanLzh(bytes) : ScanArc(bytes);
    for (const Stamp &s : stamps)
        if (const corpus::ManifestRow *m = corpus::FindMember(a.name, s.name))
            a.members.push_back({s.name, m->method, m->sha256, s.date, s.time, ResultOf(a.name, s.name)});
    return a;
}

// The extraction verb of a member's method; nullptr for a method the rules cannot decode.
const char *VerbOf(const std::string &format, const std::string &method)
{
    if (format == "LZH")
        return method.rfind("-lh0-", 0) == 0 ? "Extracting " : method.rfind("-lh1-", 0) == 0 ? " Melting   " : nullptr;
    int n = std::stoi(method);
    if (format == "ZIP") {
        static const char *const verbs[] = {"Extracting ", "UnShrinking", "UnReducing ", "UnReducing ",
                                            "UnReducing ", "UnReducing ", "Exploding  "};
        return n >= 0 && n <= 6 ? verbs[n] : nullptr;
    }
    static const char *const verbs[] = {"Extracting ", "UnPacking  ", "UnSqueezing", "UnCrunching",
                                        "UnCrunching", "UnCrunching", "UnCrunching", "UnSquashing"};
    return n >= 2 && n <= 9 ? verbs[n - 2] : nullptr;
}

Result EffectiveResult(const CorpusArchive &a, const CorpusMember &m)
{
    if (m.result == Result::Ok && VerbOf(a.format, m.method) == nullptr)
        return Result::Unknown;
    return m.result;
}

// The member's name as the walk holds it: ZIP and LZH turn '/' into '\'.
std::string Shown(const CorpusArchive &a, const CorpusMember &m)
{
    std::string name = m.stored;
    if (a.format != "ARC")
        std::replace(name.begin(), name.end(), '/', '\\');
    return Utf8(name);
}

std::string Upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Title(const CorpusArchive &a, const char *verb)
{
    return std::string(verb) + " file: " + Upper(a.name) + " " + (a.comment.empty() ? ' ' : '-') + " " +
           Utf8(a.comment) + "\n\n";
}

std::vector<std::string> WithPassword(const CorpusArchive &a, std::vector<std::string> args)
{
    if (!a.password.empty())
        args.insert(args.begin(), "-s" + a.password);
    return args;
}

std::string NotRecognised(const CorpusArchive &a)
{
    return kBanner + "Error - file " + Upper(a.name) + " is not an .ARC, .ZIP, or .LZH file\n\n";
}

// The exit status of a run that printed `expected`: 2 after any member that could not be read,
// tested or written, else 3 for a file that is no archive, else 0.
int StatusOf(const CorpusArchive &a, const std::string &expected)
{
    if (!a.recognised)
        return 3;
    for (const char *failure : {" - skipped.\n", "Unknown method", "Fails CRC check"})
        if (expected.find(failure) != std::string::npos)
            return 2;
    return 0;
}

// The seconds of a clock. A file's time comes from the clock the kernel keeps per tick, or, when
// a program has looked at file times lately, from the finer one, which can run up to a tick ahead
// of the seconds time() gives: the run's bounds are taken from the coarse clock before and the
// fine one after, so that every time the run gave a file lies between them.
time_t ClockSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec;
}

// One run of the extractor on a copy of the archive in a fresh sandbox; extraction goes to out\.
struct CorpusRun {
    UnpackSandbox box;
    RunResult result;
    std::vector<std::string> outside;  // what the run changed outside the output folder
    time_t started = 0, ended = 0;

    CorpusRun(const CorpusArchive &a, std::vector<std::string> options, bool toFolder)
    {
        fs::copy_file(kCorpus / a.name, box.Work() / a.name);
        fs::create_directories(box.Work() / "out");
        Snapshot before = box.Take();
        options = WithPassword(a, options);
        options.push_back(a.name);
        if (toFolder)
            options.push_back("out\\");
        started = ClockSeconds(CLOCK_REALTIME_COARSE);
        result = box.Run(options);
        ended = ClockSeconds(CLOCK_REALTIME);
        outside = ChangesOutside(before, box.Take(), "work/out");
    }
};

void PrintTo(const CorpusEntry &e, std::ostream *os) { *os << e.name; }

class CorpusArchiveTest : public ::testing::TestWithParam<CorpusEntry> {};

TEST_P(CorpusArchiveTest, TestingGivesEachMembersResult)
{
    const CorpusArchive a = LoadArchive(GetParam());
    CorpusRun run(a, {"-t"}, false);
    std::string expected = kBanner + Title(a, "Testing");
    for (const CorpusMember &m : a.members) {
        std::string shown = Shown(a, m);
        switch (EffectiveResult(a, m)) {
        case Result::Unknown:
            expected += "Testing " + shown + " -  Unknown method - File not procsesed\n";
            break;
        case Result::BadPassword:
            expected += "        " + shown + " - incorrect password - skipped.\n";
            break;
        case Result::CrcFails:
            expected += "Testing " + shown + " - Error!  Fails CRC check\n";
            break;
        default:
            expected += "Testing " + shown + " - ok\n";
        }
    }
    expected += "\n";
    EXPECT_EQ(run.result.status, StatusOf(a, expected));
    EXPECT_EQ(run.result.output, a.recognised ? expected : NotRecognised(a));
    EXPECT_EQ(run.outside, std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(run.box.Work() / "out")) << "testing wrote files";
}

// What extraction leaves at a member's place.
enum class Leaves { Contents, AnyFile, Nothing, NotChecked };

struct PlaceCheck {
    fs::path file;
    const CorpusMember *member;
    Leaves leaves;
};

// Where extraction puts a member, relative to the output folder, with '\\' separators.
std::string Place(const CorpusArchive &a, const CorpusMember &m, bool keepDirs)
{
    std::string shown = Shown(a, m);
    return keepDirs ? shown : shown.substr(shown.rfind('\\') + 1);
}

// The status line extraction prints for a member, and what it leaves where; `written` holds the
// places already taken, upper-cased since the host's names are found without regard to case.
std::string ExtractionLine(const CorpusArchive &a, const CorpusMember &m, bool keepDirs, std::set<std::string> &written,
                           Leaves &leaves)
{
    std::string shown = Shown(a, m), rel = Place(a, m, keepDirs);
    std::string printed = "out\\" + rel;
    Result result = EffectiveResult(a, m);
    leaves = Leaves::Nothing;
    if (result == Result::BadPassword)
        return "            " + shown + " - incorrect password - skipped.\n";
    if (rel.empty() || rel.back() == '\\') {  // a folder entry: no file of that name can be made
        leaves = Leaves::NotChecked;
        return "\nUnable to create output file " + printed + "\n";
    }
    if (written.count(Upper(rel))) {
        leaves = Leaves::NotChecked;
        return "            " + shown + " - not overwritten\n";
    }
    if (result == Result::Unknown)
        return "*Ignoring*  " + printed + " -  Unknown method - File not procsesed\n";
    written.insert(Upper(rel));
    leaves = result == Result::CrcFails ? Leaves::AnyFile : Leaves::Contents;
    return std::string(VerbOf(a.format, m.method)) + " " + printed +
           (result == Result::CrcFails ? " - Warning!  Fails CRC check\n" : " - ok\n");
}

void CheckPlace(const PlaceCheck &c, const CorpusRun &run)
{
    if (c.leaves == Leaves::NotChecked)
        return;
    if (c.leaves == Leaves::Nothing) {
        EXPECT_FALSE(fs::exists(c.file)) << c.file << " is left behind";
        return;
    }
    ASSERT_TRUE(fs::is_regular_file(c.file)) << c.file;
    if (c.leaves == Leaves::Contents) {
        bool empty = c.member->result == Result::Empty;
        EXPECT_EQ(Sha256Hex(ReadFile(c.file)), empty ? Sha256Hex("") : c.member->sha256) << c.file;
    }
    struct stat st {};
    ASSERT_EQ(stat(c.file.c_str(), &st), 0);
    if (c.member->date == 0 && c.member->time == 0) {
        // A stamp of date 0 and time 0 leaves the time as it is: the time of the run.
        EXPECT_GE(st.st_mtime, run.started) << c.file;
        EXPECT_LE(st.st_mtime, run.ended) << c.file;
    } else
        EXPECT_EQ(st.st_mtime, LocalTime(c.member->date, c.member->time)) << c.file;
}

// Extraction into out\, with or without the stored paths: the status lines in full, then every
// file the rules leave, with its contents and time, and no file where the rules leave none.
void CheckExtraction(const CorpusArchive &a, bool keepDirs)
{
    ScopedTimeZone zone;
    CorpusRun run(a, keepDirs ? std::vector<std::string>{"-d"} : std::vector<std::string>{}, true);
    std::string expected = kBanner + Title(a, "Processing");
    std::set<std::string> written;
    std::vector<PlaceCheck> checks;
    for (const CorpusMember &m : a.members) {
        Leaves leaves;
        expected += ExtractionLine(a, m, keepDirs, written, leaves);
        std::string rel = Place(a, m, keepDirs);
        std::replace(rel.begin(), rel.end(), '\\', '/');
        checks.push_back({run.box.Work() / "out" / rel, &m, leaves});
    }
    expected += "\n";
    EXPECT_EQ(run.result.status, StatusOf(a, expected));
    EXPECT_EQ(run.result.output, a.recognised ? expected : NotRecognised(a));
    EXPECT_EQ(run.outside, std::vector<std::string>{});
    if (!a.recognised) {
        EXPECT_TRUE(fs::is_empty(run.box.Work() / "out"));
    }
    for (const PlaceCheck &c : checks)
        CheckPlace(c, run);
}

TEST_P(CorpusArchiveTest, ExtractionGivesContentsAndTimes) { CheckExtraction(LoadArchive(GetParam()), false); }

TEST_P(CorpusArchiveTest, ExtractionWithPathsPutsMembersAtTheirStoredPaths)
{
    CheckExtraction(LoadArchive(GetParam()), true);
}

// Test names may hold only letters, digits and '_'.
std::string TestName(std::string name)
{
    for (char &c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Without the corpus there is no archive to run these on (CoversEveryArchiveAndMember says so).
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusArchiveTest);
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusArchiveTest, ::testing::ValuesIn(CorpusEntries()),
                         [](const auto &info) { return TestName(info.param.name); });

// The suite covers the whole corpus: every archive file is listed, and every manifest member was
// found in its archive's headers.
TEST(CorpusTest, CoversEveryArchiveAndMember)
{
    QUARN_SKIP_WITHOUT_CORPUS();
    std::set<std::string> listed;
    size_t members = 0;
    for (const CorpusEntry &e : CorpusEntries()) {
        CorpusArchive a = LoadArchive(e);
        listed.insert(a.name);
        members += a.members.size();
        EXPECT_TRUE(fs::is_regular_file(kCorpus / a.name)) << a.name;
    }
    for (const auto &entry : fs::directory_iterator(kCorpus)) {
        std::string name = entry.path().filename().string(), ext = entry.path().extension().string();
        bool archive = entry.is_regular_file() && ext != ".tsv" && ext != ".md";
        EXPECT_TRUE(!archive || listed.count(name)) << name << " is not in ARCHIVES.tsv";
    }
    size_t manifestRows = 0;
    for (const corpus::ManifestRow &row : corpus::Manifest())
        manifestRows += IsRecognised(row.archive);
    EXPECT_EQ(members, manifestRows) << "manifest members not found in their archive's headers";
}

// Listings written from the header values, one archive of each kind.
struct ListingCase {
    const char *archive;
    std::string listing;  // everything after the banner
};

const ListingCase kListings[] = {
    {"IMPLODE.ZIP",
     "Listing file: IMPLODE.ZIP - Test implode file.\n"
     "\n"
     "  Size     Method    Length    %     Date      Time       Name\n"
     "--------  --------  --------  ---  --------  --------  ------------\n"
     "    6387  Imploded    750054  100%   9/12/24  11:13:22  TEST.BMP\n"
     "    2353  Imploded      2646  12%   9/12/24  11:13:22  TEST.GIF\n"
     "   10310  Imploded     16461  38%   9/12/24  11:13:22  TEST.JPG\n"
     "    3740  Imploded     29530  88%   9/12/24  11:13:22  TEST.PCX\n"
     "    3085  Imploded      4163  26%   9/12/24  11:13:22  TEST.PNG\n"
     "--------            --------  ---                      ------------\n"
     "   25875              802854  97%                      Total:     5\n"
     "\n"},
    // Encrypted members grow by their 12-byte header; an empty one saves nothing.
    {"zipcrypto.zip",
     "Listing file: ZIPCRYPTO.ZIP   \n"
     "\n"
     "  Size     Method    Length    %     Date      Time       Name\n"
     "--------  --------  --------  ---  --------  --------  ------------\n"
     "      18   Stored          6  65328%   4/25/21  14:44:50  brown.txt\n"
     "      16   Stored          4  65224%   4/25/21  14:45:38  dog.txt\n"
     "      16   Stored          4  65224%   4/25/21  14:45:00  fox.txt\n"
     "      18   Stored          6  65328%   4/25/21  14:45:08  jumps.txt\n"
     "      17   Stored          5  65286%   4/25/21  14:45:34  lazy.txt\n"
     "      12   Stored          0  00%   4/25/21  14:45:18  over.txt\n"
     "      18   Stored          6  65328%   4/25/21  14:44:38  quick.txt\n"
     "      15   Stored          3  65120%   4/25/21  14:43:50  the.txt\n"
     "--------            --------  ---                      ------------\n"
     "     130                  34  65253%                      Total:     8\n"
     "\n"},
    {"sh_iz_deflate.zip",
     "Listing file: SH_IZ_DEFLATE.ZIP   \n"
     "\n"
     "  Size     Method    Length    %     Date      Time       Name\n"
     "--------  --------  --------  ---  --------  --------  ------------\n"
     "    1468  Unknown!      3300  56%  11/02/23   8:15:30  notes.txt\n"
     "--------            --------  ---                      ------------\n"
     "    1468                3300  56%                      Total:     1\n"
     "\n"},
    {"sharcmix.arc",
     "Listing file: SHARCMIX.ARC   \n"
     "\n"
     "    Name        Size     Method    Length    %     Date      Time  \n"
     "------------  --------  --------  --------  ---  --------  --------\n"
     "data.bin         34502  Squeezed     40960  16%  11/02/23   8:15:30\n"
     "manual.txt       21882  Crunched     61000  65%  11/02/23   8:15:30\n"
     "noise.bin         8192   Stored       8192  00%  11/02/23   8:15:30\n"
     "notes.txt         1732  Crunched      3300  48%  11/02/23   8:15:30\n"
     "pattern.bin       3945   Packed      12017  68%  11/02/23   8:15:30\n"
     "skew.bin          4556  Squeezed     10000  55%  11/02/23   8:15:30\n"
     "zero.len             0   Stored          0  00%  11/02/23   8:15:30\n"
     "------------  --------            --------  ---\n"
     "Total:     7     74809              135469  45%\n"
     "\n"},
    {"test-msdos-l0.lha",
     "Listing file: TEST-MSDOS-L0.LHA   \n"
     "\n"
     "  Size    Method   Length    %     Date      Time       Name\n"
     "--------  ------  --------  ---  --------  --------  ------------\n"
     "       0 Unknown!        0  00%   8/13/25  10:35:08  dir1\\\n"
     "       0 Unknown!        0  00%   8/13/25  10:35:36  dir1\\dir1-1\\\n"
     "      14  Stored        14  00%   8/13/25  10:34:36  dir1\\dir1-1\\test1.txt\n"
     "       0 Unknown!        0  00%   8/13/25  10:35:40  dir1\\dir1-2\\\n"
     "      14  Stored        14  00%   8/13/25  10:34:36  dir1\\dir1-2\\test2.txt\n"
     "--------          --------  ---                      ------------\n"
     "      28                28  00%                      Total:     5\n"
     "\n"},
};

void PrintTo(const ListingCase &c, std::ostream *os) { *os << c.archive; }

class CorpusListingTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(CorpusListingTest, MatchesTheHeaders)
{
    QUARN_SKIP_WITHOUT_CORPUS();
    UnpackSandbox box;
    fs::copy_file(kCorpus / GetParam().archive, box.Work() / GetParam().archive);
    RunResult r = box.Run({"-v", GetParam().archive});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kBanner + GetParam().listing);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusListingTest, ::testing::ValuesIn(kListings),
                         [](const auto &info) { return TestName(info.param.archive); });

}  // namespace
