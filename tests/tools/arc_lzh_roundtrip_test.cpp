// The ARC and LZH methods' encoders through the archive writer and the real extractor, and mkarchive's -m and -s.
#include "archive_writer.h"
#include "encoders.h"
#include "sample_shapes.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using namespace quarn_test;
using quarn_tools::ArchiveKind;
using quarn_tools::ArchiveMember;
using quarn_tools::ArchiveMethod;

struct MethodCase {
    ArchiveKind kind;
    ArchiveMethod method;
    std::string label;  // as the extractor's listing shows the method; empty when it varies
};

void PrintTo(const MethodCase &c, std::ostream *os) { *os << quarn_tools::MethodName(c.method); }

std::string PrintName(const ::testing::TestParamInfo<MethodCase> &info)
{
    std::string name = std::string(info.param.kind == ArchiveKind::Arc ? "Arc" : "Lzh") +
                       quarn_tools::MethodName(info.param.method);
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
}

// Symbols with weights of the Fibonacci numbers make the deepest Huffman trees; no byte comes
// twice in a row, so that the run-length stage keeps every one.
std::string FibonacciWeights()
{
    std::vector<size_t> left;
    for (size_t a = 1, b = 1; left.size() < 26; std::tie(a, b) = std::make_pair(b, a + b))
        left.push_back(a);
    std::string s;
    for (int last = -1;;) {
        int pick = -1;
        for (int i = 0; i < static_cast<int>(left.size()); ++i)
            if (i != last && left[i] != 0 && (pick < 0 || left[i] > left[pick]))
                pick = i;
        if (pick < 0)
            return s;
        --left[pick];
        s.push_back(static_cast<char>('A' + pick));
        last = pick;
    }
}

// Shapes beyond the common ones: data whose kind changes after the LZW tables have filled, so
// that method 8 and 9 clear them, and the deepest Huffman tree.
std::vector<SampleShape> Shapes()
{
    std::vector<SampleShape> shapes = SampleShapes(true);
    shapes.push_back({"text, random, text", SampleText(300000) + SampleRandom(200000) + SampleText(300000, 5)});
    shapes.push_back({"Fibonacci weights", FibonacciWeights()});
    return shapes;
}

std::string MemberName(size_t i)
{
    std::string digits = std::to_string(i);
    return "M" + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits + ".BIN";
}

// A temporary folder, with mkarchive and unpack run in it.
class Scratch {
public:
    RunResult Unpack(const std::vector<std::string> &args)
    {
        return RunProgram(UNPACK_EXE, args, tmp_.path(), {{"OS2_PREFIX", (tmp_ / "prefix").string()}});
    }
    RunResult MkArchive(const std::vector<std::string> &args)
    {
        std::vector<std::string> all = {"-C", (tmp_ / "src").string()};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(MKARCHIVE_EXE, all, tmp_.path());
    }
    fs::path Path(const std::string &name) const { return tmp_ / name; }
    std::string Out()
    {
        fs::create_directories(tmp_ / "out");
        return (tmp_ / "out").string() + "/";
    }

private:
    TempDir tmp_;
};

// How often text occurs in output.
size_t Count(const std::string &output, const std::string &text)
{
    size_t n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++n;
    return n;
}

class ArcLzhRoundTrip : public ::testing::TestWithParam<MethodCase> {};

// All shapes in one archive: listed with the method, tested "ok", extracted byte for byte.
TEST_P(ArcLzhRoundTrip, EveryShapeComesBackWhole)
{
    const MethodCase &c = GetParam();
    std::vector<SampleShape> shapes = Shapes();
    std::vector<ArchiveMember> members;
    for (size_t i = 0; i < shapes.size(); ++i)
        members.push_back({MemberName(i), shapes[i].data, 0, 0, false, c.method});
    ASSERT_EQ(quarn_tools::CheckArchive(c.kind, members), "");
    Scratch run;
    std::string archive = run.Path(c.kind == ArchiveKind::Arc ? "TRIP.ARC" : "TRIP.LZH").string();
    WriteFile(archive, quarn_tools::WriteArchive(c.kind, members));

    RunResult listed = run.Unpack({"-v", archive});
    if (!c.label.empty()) {
        EXPECT_EQ(Count(listed.output, " " + c.label + " "), members.size()) << listed.output;
    }
    char total[32];
    snprintf(total, sizeof total, "Total: %5zu", members.size());
    EXPECT_NE(listed.output.find(total), std::string::npos) << listed.output;
    RunResult tested = run.Unpack({"-t", archive});
    EXPECT_EQ(tested.status, 0) << tested.output;
    std::string out = run.Out();
    RunResult extracted = run.Unpack({archive, out});
    EXPECT_EQ(extracted.status, 0) << extracted.output;
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::string name = MemberName(i);
        EXPECT_NE(tested.output.find("Testing " + name + " - ok"), std::string::npos) << shapes[i].name << "\n" << tested.output;
        EXPECT_NE(extracted.output.find(name + " - ok"), std::string::npos) << shapes[i].name;
        EXPECT_TRUE(ReadFile(fs::path(out) / name) == shapes[i].data) << shapes[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ArcLzhRoundTrip,
                         ::testing::Values(MethodCase{ArchiveKind::Arc, ArchiveMethod::Stored, " Stored "},
                                           MethodCase{ArchiveKind::Arc, ArchiveMethod::Pack, " Packed "},
                                           MethodCase{ArchiveKind::Arc, ArchiveMethod::Squeeze, "Squeezed"},
                                           MethodCase{ArchiveKind::Arc, ArchiveMethod::Crunch5, "Crunched"},
                                           MethodCase{ArchiveKind::Arc, ArchiveMethod::Crunch6, "Crunched"},
                                           MethodCase{ArchiveKind::Arc, ArchiveMethod::Crunch7, "Crunched"},
                                           MethodCase{ArchiveKind::Arc, ArchiveMethod::Crunch8, "Crunched"},
                                           MethodCase{ArchiveKind::Arc, ArchiveMethod::Squash, "Squashed"},
                                           MethodCase{ArchiveKind::Arc, ArchiveMethod::Best, ""},
                                           MethodCase{ArchiveKind::Lzh, ArchiveMethod::Lh0, " Stored "},
                                           MethodCase{ArchiveKind::Lzh, ArchiveMethod::Lh1, " Frozen "},
                                           MethodCase{ArchiveKind::Lzh, ArchiveMethod::Best, ""}),
                         PrintName);

// Real compression: each method packs text to what the packers of the time reached, or better.
TEST(ArcLzhRatios, TextPacksSmall)
{
    struct Case {
        ArchiveMethod method;
        double most;  // packed size over text size
    };
    const Case cases[] = {
        {ArchiveMethod::Squeeze, 0.60}, {ArchiveMethod::Crunch5, 0.25}, {ArchiveMethod::Crunch6, 0.25},
        {ArchiveMethod::Crunch7, 0.25}, {ArchiveMethod::Crunch8, 0.25}, {ArchiveMethod::Squash, 0.25},
        {ArchiveMethod::Lh1, 0.25},
    };
    std::string text = SampleText(1u << 20);
    for (const Case &c : cases)
        EXPECT_LT(quarn_tools::PackData(c.method, text).size(), c.most * text.size()) << quarn_tools::MethodName(c.method);
    std::string run(70000, 'z');
    EXPECT_LT(quarn_tools::ArcPack(run).size(), run.size() / 100);
}

// The run-length code as the extractor reads it: a count holds the byte already written, and
// 0x90 itself never repeats, since the extractor repeats the last other byte.
TEST(ArcPack, RunsAndTheMarker)
{
    struct Case {
        std::string data;
        std::string packed;
    };
    const Case cases[] = {
        {"", ""},
        {"AAA", "AAA"},
        {"AAAA", "A\x90\x04"},
        {std::string(255, 'A'), "A\x90\xFF"},
        {std::string(300, 'A'), "A\x90\xFF\x90\x2E"},  // 255, then 45 more
        {std::string(257, 'A'), "A\x90\xFF" "AA"},
        {"\x90", std::string("\x90\x00", 2)},
        {"A\x90\x90\x90", std::string("A\x90\x00\x90\x00\x90\x00", 7)},
        {std::string(5, '\0'), std::string("\0\x90\x05", 3)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quarn_tools::ArcPack(c.data), c.packed) << c.data.size() << " bytes";
}

// The deepest code of a squeezed member's tree, read as the extractor reads it.
int SqueezeDepth(const std::string &packed)
{
    auto le16 = [&](size_t at) { return static_cast<int16_t>(static_cast<uint8_t>(packed[at]) | static_cast<uint8_t>(packed[at + 1]) << 8); };
    int count = le16(0), deepest = 0;
    std::function<void(int, int)> walk = [&](int node, int depth) {
        for (int bit = 0; bit < 2; ++bit) {
            int child = le16(2 + 4 * static_cast<size_t>(node) + 2 * static_cast<size_t>(bit));
            if (child < 0)
                deepest = std::max(deepest, depth);
            else if (child < count && depth < count)
                walk(child, depth + 1);
        }
    };
    if (count > 0)
        walk(0, 1);
    return deepest;
}

TEST(ArcSqueeze, TreesStayWithinSixteenBitCodes)
{
    EXPECT_LE(SqueezeDepth(quarn_tools::ArcSqueeze(FibonacciWeights())), 16);
    EXPECT_EQ(quarn_tools::ArcSqueeze(""), std::string(2, '\0'));  // no nodes: the end code at once
}

TEST(ArcCrunch, LeadsWithItsCodeWidth)
{
    EXPECT_EQ(quarn_tools::ArcCrunch("abc").substr(0, 1), "\x0C");
    EXPECT_EQ(quarn_tools::ArcSquash("").size(), 0u);
}

// mkarchive names every method of every kind; the listing shows the method the header holds.
TEST(MkArchiveMethods, EveryNameMakesAnArchiveThatTestsOk)
{
    struct Case {
        std::string archive;
        std::string method;
        std::string label;
    };
    const Case cases[] = {
        {"M.ZIP", "stored", " Stored "},      {"M.ZIP", "shrink", " Shrunk "},     {"M.ZIP", "reduce1", "  (x1)  "},
        {"M.ZIP", "reduce2", "  (x2)  "},     {"M.ZIP", "reduce3", "  (x3)  "},    {"M.ZIP", "reduce4", "  (x4)  "},
        {"M.ZIP", "implode4k", "Imploded"},   {"M.ZIP", "implode8k", "Imploded"},  {"M.ZIP", "implode4k-lit", "Imploded"},
        {"M.ZIP", "IMPLODE8K-LIT", "Imploded"}, {"M.ARC", "stored", " Stored "},   {"M.ARC", "pack", " Packed "},
        {"M.ARC", "squeeze", "Squeezed"},     {"M.ARC", "crunch5", "Crunched"},    {"M.ARC", "crunch6", "Crunched"},
        {"M.ARC", "crunch7", "Crunched"},     {"M.ARC", "crunch8", "Crunched"},    {"M.ARC", "squash", "Squashed"},
        {"M.LZH", "stored", " Stored "},      {"M.LZH", "lh0", " Stored "},        {"M.LZH", "lh1", " Frozen "},
    };
    std::string text = SampleText(20000) + std::string(3000, ' ');
    for (const Case &c : cases) {
        Scratch run;
        WriteFile(run.Path("src/README.TXT"), text);
        RunResult made = run.MkArchive({"-m", c.method, run.Path(c.archive).string(), "README.TXT"});
        ASSERT_EQ(made.status, 0) << c.method << "\n" << made.output;
        RunResult listed = run.Unpack({"-v", run.Path(c.archive).string()});
        EXPECT_NE(listed.output.find(c.label), std::string::npos) << c.method << "\n" << listed.output;
        RunResult tested = run.Unpack({"-t", run.Path(c.archive).string()});
        EXPECT_NE(tested.output.find("Testing README.TXT - ok"), std::string::npos) << c.method << "\n" << tested.output;
        std::string out = run.Out();
        run.Unpack({run.Path(c.archive).string(), out});
        EXPECT_TRUE(ReadFile(fs::path(out) / "README.TXT") == text) << c.method;
        if (c.label != " Stored " && c.label != " Packed ") {  // runs alone do not shrink text
            EXPECT_LT(fs::file_size(run.Path(c.archive)), text.size() / 2) << c.method;
        }
    }
}

// Each file takes the options before it; best keeps a member stored only when nothing packs it smaller.
TEST(MkArchiveMethods, OptionsApplyToTheFilesAfterThem)
{
    Scratch run;
    WriteFile(run.Path("src/A.TXT"), SampleText(10000));
    WriteFile(run.Path("src/B.BIN"), SampleRandom(3000));
    WriteFile(run.Path("src/C.TXT"), SampleText(10000, 9));
    std::string archive = run.Path("MIX.ARC").string();
    ASSERT_EQ(run.MkArchive({"-m", "squeeze", archive, "A.TXT", "-m", "best", "B.BIN", "C.TXT"}).status, 0);
    RunResult listed = run.Unpack({"-v", archive});
    EXPECT_NE(listed.output.find("A.TXT         "), std::string::npos);
    EXPECT_EQ(Count(listed.output, "Squeezed"), 1u) << listed.output;
    EXPECT_EQ(Count(listed.output, " Stored "), 1u) << listed.output;   // random bytes
    EXPECT_EQ(Count(listed.output, "Squashed"), 1u) << listed.output;  // the best of ARC's on text
    EXPECT_EQ(Count(run.Unpack({"-t", archive}).output, " - ok"), 3u);
}

// Best stores the random bytes, which nothing packs smaller, and packs the text, in every kind.
TEST(MkArchiveMethods, BestStoresOnlyWhatNothingPacks)
{
    for (const char *archive : {"BEST.ZIP", "BEST.ARC", "BEST.LZH"}) {
        Scratch run;
        std::string text = SampleText(12000);
        WriteFile(run.Path("src/A.TXT"), text);
        WriteFile(run.Path("src/B.BIN"), SampleRandom(3000));
        ASSERT_EQ(run.MkArchive({"-m", "best", run.Path(archive).string(), "A.TXT", "B.BIN"}).status, 0) << archive;
        RunResult listed = run.Unpack({"-v", run.Path(archive).string()});
        EXPECT_EQ(Count(listed.output, " Stored "), 1u) << listed.output;
        EXPECT_LT(fs::file_size(run.Path(archive)), 3000 + text.size() / 3) << archive;
        EXPECT_EQ(Count(run.Unpack({"-t", run.Path(archive).string()}).output, " - ok"), 2u) << archive;
    }
}

// -s enciphers the ZIP members after it: they test ok with the password, and not without it.
TEST(MkArchiveMethods, PasswordEnciphersZipMembers)
{
    Scratch run;
    std::string text = SampleText(8000);
    WriteFile(run.Path("src/OPEN.TXT"), text);
    WriteFile(run.Path("src/SECRET.TXT"), text);
    std::string archive = run.Path("LOCKED.ZIP").string();
    ASSERT_EQ(run.MkArchive({"-m", "implode8k-lit", archive, "OPEN.TXT", "-s", "Quarn89", "-m", "stored", "SECRET.TXT"}).status, 0);
    EXPECT_EQ(ReadFile(archive).find(text.substr(0, 40)), std::string::npos);  // a stored member, enciphered

    RunResult none = run.Unpack({"-t", archive});
    EXPECT_NE(none.output.find("Testing OPEN.TXT - ok"), std::string::npos) << none.output;
    EXPECT_NE(none.output.find("SECRET.TXT - no password given - skipped."), std::string::npos) << none.output;
    RunResult wrong = run.Unpack({"-sQuarn88", "-t", archive});
    EXPECT_NE(wrong.output.find("SECRET.TXT - incorrect password - skipped."), std::string::npos) << wrong.output;
    std::string out = run.Out();
    RunResult right = run.Unpack({"-sQuarn89", archive, out});
    EXPECT_NE(right.output.find("SECRET.TXT - ok"), std::string::npos) << right.output;
    EXPECT_TRUE(ReadFile(fs::path(out) / "SECRET.TXT") == text);
}

// A method the name does not give, or the kind cannot hold, ends with a message and no archive.
TEST(MkArchiveMethods, RefusesMethodsTheKindCannotHold)
{
    struct Case {
        std::vector<std::string> args;  // ARCHIVE stands for the archive's path
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"-m", "crunch9", "X.ARC", "A.TXT"}, 2, "unknown method: crunch9"},
        {{"-m", "lh1", "X.ZIP", "A.TXT"}, 1, "ZIP archives cannot hold method lh1"},
        {{"-m", "lh0", "X.ZIP", "A.TXT"}, 1, "ZIP archives cannot hold method lh0"},
        {{"-m", "shrink", "X.ARC", "A.TXT"}, 1, "ARC archives cannot hold method shrink"},
        {{"-m", "squash", "X.LZH", "A.TXT"}, 1, "LZH archives cannot hold method squash"},
        {{"X.ARC", "A.TXT", "-m", "implode8k", "B.TXT"}, 1, "ARC archives cannot hold method implode8k: B.TXT"},
        {{"-s", "pw", "X.ARC", "A.TXT"}, 1, "ARC members cannot be enciphered"},
        {{"-s", "pw", "X.LZH", "A.TXT"}, 1, "LZH members cannot be enciphered"},
        {{"X.ZIP", "A.TXT", "-m"}, 2, "usage"},
        {{"X.ZIP", "A.TXT", "-m", "shrink"}, 2, "usage"},  // an option for no file
    };
    for (const Case &c : cases) {
        Scratch run;
        WriteFile(run.Path("src/A.TXT"), "a");
        WriteFile(run.Path("src/B.TXT"), "b");
        std::vector<std::string> args;
        std::string archive;
        for (const std::string &a : c.args) {
            bool fArchive = a.rfind("X.", 0) == 0;
            args.push_back(fArchive ? run.Path(a).string() : a);
            if (fArchive)
                archive = a;
        }
        RunResult made = run.MkArchive(args);
        EXPECT_EQ(made.status, c.status) << c.message << "\n" << made.output;
        EXPECT_NE(made.output.find(c.message), std::string::npos) << made.output;
        EXPECT_FALSE(fs::exists(run.Path(archive))) << c.message;
    }
}

}  // namespace
