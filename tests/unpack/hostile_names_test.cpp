// Hostile member names in all three kinds: nothing is ever written outside the output folder.
#include <gtest/gtest.h>

#include <sstream>

#include "archive_builders.h"
#include "unpack_sandbox.h"

using namespace quarn_test;

namespace {

constexpr const char *kRefused = "";   // the member is refused with a line of its own
constexpr const char *kAnywhere = "*";  // anywhere inside the output folder, or refused

// A stored name and where the member must land, relative to the output folder, without and with
// -d. An absolute name lands in the sandbox (it is a drive of its own), so an escape is seen.
struct HostileName {
    std::string name;
    const char *plain, *withDirs;
};

std::string Repeat(const std::string &s, int n)
{
    std::string out;
    while (n-- > 0)
        out += s;
    return out;
}

const std::vector<HostileName> &Names()
{
    static const std::vector<HostileName> names = {
        // Absolute names and drive letters are taken relative to the output folder.
        {"\\ab1", "ab1", "ab1"},
        {"/ab2", "ab2", "ab2"},
        {"\\\\\\ab3", "ab3", "ab3"},
        {"C:\\dr1", "dr1", "dr1"},
        {"C:dr2", "dr2", "dr2"},
        {"y:/dr3", "dr3", "dr3"},
        {"C:\\..\\..\\dr4", "dr4", "dr4"},
        // Further on a drive prefix is no prefix: "C:" is a name the host refuses.
        {"sub\\C:\\dr5", "dr5", kRefused},
        // ".." never climbs, whatever the separators.
        {"..\\up1", "up1", "up1"},
        {"../up2", "up2", "up2"},
        {"..\\/../up3", "up3", "up3"},
        {"sub\\..\\..\\..\\up4", "up4", "sub/up4"},
        {"sub/./up5", "up5", "sub/up5"},
        {"sub/../../../../../up6", "up6", "sub/up6"},
        // Characters the file systems of the time could not hold.
        {"bad:c1", kRefused, kRefused},
        {"bad*c2", kRefused, kRefused},
        {"bad?c3", kRefused, kRefused},
        {"bad|c4", kRefused, kRefused},
        {"bad<c5", kRefused, kRefused},
        {"bad\"c6", kRefused, kRefused},
        {"bad\x01"
         "c7",
         kRefused, kRefused},
        {"bad\tc8", kRefused, kRefused},
        {"sub:d\\c9", "c9", kRefused},
        // Names that are empty, only separators or only dots name no file.
        {"", kRefused, kRefused},
        {"\\", kRefused, kRefused},
        {"//", kRefused, kRefused},
        {"\\/\\/", kRefused, kRefused},
        {".", kRefused, kRefused},
        {"..", kRefused, kRefused},
        {"..\\..", kRefused, kRefused},
        {"./.", kRefused, kRefused},
        {"...", kAnywhere, kAnywhere},
        // Device names of the time are no devices here, but never a way out.
        {"CON", kAnywhere, kAnywhere},
        {"sub\\NUL", kAnywhere, kAnywhere},
        {"dir\\", kRefused, kRefused},
        // Longer than the 127 characters of the name buffers.
        {std::string(200, 'a'), kRefused, kRefused},
        {std::string(300, 'x'), kRefused, kRefused},
        {Repeat("d/", 100) + "f", kRefused, kRefused},
        {Repeat("../", 60) + "lo1", kRefused, kRefused},
    };
    return names;
}

enum class Kind { Zip, Lzh, Arc };

const char *KindName(Kind kind)
{
    static const char *const names[] = {"Zip", "Lzh", "Arc"};
    return names[static_cast<int>(kind)];
}

void PrintTo(Kind kind, std::ostream *os) { *os << KindName(kind); }

// The names a kind's headers can hold: ARC keeps 12 characters and no folders.
bool Holds(Kind kind, const std::string &name)
{
    return kind == Kind::Zip || (kind == Kind::Lzh && name.size() <= build::kLzhNameMax) ||
           (kind == Kind::Arc && name.size() <= build::kArcNameField - 1);
}

std::string Build(Kind kind, const std::vector<build::Member> &members)
{
    return kind == Kind::Zip ? build::Zip(members) : kind == Kind::Lzh ? build::Lzh(members) : build::Arc(members);
}

const char *ArchiveName(Kind kind)
{
    return kind == Kind::Zip ? "HOSTILE.ZIP" : kind == Kind::Lzh ? "HOSTILE.LZH" : "HOSTILE.ARC";
}

// Extraction with or without -d, into out\ or the working directory, with or without -o.
struct Config {
    const char *label;
    bool keepDirs, toFolder, overwrite;
};

const Config kConfigs[] = {
    {"Plain", false, true, false},
    {"Dirs", true, true, false},
    {"PlainHere", false, false, false},
    {"DirsHere", true, false, false},
    {"PlainOverwrite", false, true, true},
    {"DirsOverwrite", true, true, true},
    {"PlainHereOverwrite", false, false, true},
    {"DirsHereOverwrite", true, false, true},
};

struct Case {
    Kind kind;
    Config config;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (Kind kind : {Kind::Zip, Kind::Lzh, Kind::Arc})
        for (const Config &c : kConfigs)
            cases.push_back({kind, c});
    return cases;
}

// The non-empty lines after the banner and the title line: one per member, whatever happened to it.
std::vector<std::string> MemberLines(const std::string &output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    lines.erase(lines.begin(), lines.begin() + std::min<size_t>(2, lines.size()));
    return lines;
}

// Every regular file below a folder, by its contents.
std::map<std::string, std::string> FilesByContents(const fs::path &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[ReadFile(entry.path())] = fs::relative(entry.path(), folder).generic_string();
    return files;
}

// The members a kind can hold, each with contents of its own, and the names they were made from.
std::vector<build::Member> Members(Kind kind, std::vector<const HostileName *> &names)
{
    std::vector<build::Member> members;
    for (const HostileName &n : Names())
        if (Holds(kind, n.name)) {
            names.push_back(&n);
            members.push_back({n.name, "member " + std::to_string(members.size()) + "\n"});
        }
    return members;
}

void PrintTo(const Case &c, std::ostream *os) { *os << KindName(c.kind) << c.config.label; }

class HostileNamesTest : public ::testing::TestWithParam<Case> {};

TEST_P(HostileNamesTest, NothingLandsOutsideTheOutputFolder)
{
    const Case &c = GetParam();
    std::vector<const HostileName *> names;
    std::vector<build::Member> members = Members(c.kind, names);
    UnpackSandbox box;
    std::string archive = Build(c.kind, members);
    WriteFile(box.Work() / ArchiveName(c.kind), archive);
    fs::create_directories(box.Work() / "out");
    std::string folder = c.config.toFolder ? "work/out" : "work";
    std::vector<std::string> args;
    if (c.config.keepDirs)
        args.push_back("-d");
    if (c.config.overwrite)
        args.push_back("-o");
    args.push_back(ArchiveName(c.kind));
    if (c.config.toFolder)
        args.push_back("out\\");
    Snapshot before = box.Take();
    // The second run meets the files of the first.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("run " + std::to_string(round));
        RunResult r = box.Run(args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(ChangesOutside(before, box.Take(), folder), std::vector<std::string>{});
        EXPECT_EQ(ReadFile(box.Work() / ArchiveName(c.kind)), archive) << "the archive was changed";
        EXPECT_EQ(MemberLines(r.output).size(), members.size()) << r.output;
    }
    std::map<std::string, std::string> files = FilesByContents(box.Root() / folder);
    for (size_t i = 0; i < members.size(); ++i) {
        std::string want = c.kind != Kind::Arc && c.config.keepDirs ? names[i]->withDirs : names[i]->plain;
        auto found = files.find(members[i].data);
        std::string where = found == files.end() ? kRefused : found->second;
        EXPECT_TRUE(want == kAnywhere || where == want)
            << "member named \"" << names[i]->name << "\" is at \"" << where << "\", not \"" << want << "\"";
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case> &info)
{
    return std::string(KindName(info.param.kind)) + info.param.config.label;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, HostileNamesTest, ::testing::ValuesIn(Cases()), CaseName);

class HostileNamesKindTest : public ::testing::TestWithParam<Kind> {};

// Testing writes nothing at all, and every member gets its line.
TEST_P(HostileNamesKindTest, TestingWritesNothing)
{
    std::vector<const HostileName *> names;
    std::vector<build::Member> members = Members(GetParam(), names);
    UnpackSandbox box;
    WriteFile(box.Work() / ArchiveName(GetParam()), Build(GetParam(), members));
    Snapshot before = box.Take();
    RunResult r = box.Run({"-t", ArchiveName(GetParam())});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ChangesOutside(before, box.Take(), "nothing"), std::vector<std::string>{});
    std::vector<std::string> lines = MemberLines(r.output);
    ASSERT_EQ(lines.size(), members.size()) << r.output;
    for (const std::string &line : lines)
        EXPECT_EQ(line.rfind("Testing ", 0), 0u) << line;
}

// An output path and name of 127 characters together fit; one more is refused with a line.
TEST_P(HostileNamesKindTest, NamesThatJustFitAreExtracted)
{
    const std::string padding(111, 'p'), folder = "out\\" + padding + "\\";  // 116 characters
    std::vector<build::Member> members = {{std::string(11, 'f'), "fits\n"}, {std::string(12, 'g'), "too long\n"}};
    UnpackSandbox box;
    WriteFile(box.Work() / ArchiveName(GetParam()), Build(GetParam(), members));
    fs::create_directories(box.Work() / "out" / padding);
    RunResult r = box.Run({ArchiveName(GetParam()), folder});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile(box.Work() / "out" / padding / members[0].name), members[0].data) << r.output;
    EXPECT_EQ(FilesByContents(box.Root()).count(members[1].data), 0u) << r.output;
    EXPECT_EQ(MemberLines(r.output).size(), members.size()) << r.output;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, HostileNamesKindTest, ::testing::Values(Kind::Zip, Kind::Lzh, Kind::Arc),
                         [](const auto &info) { return std::string(KindName(info.param)); });

}  // namespace
