// The ZIP encoders: every shape through the real extractor, enciphered members, the streams' features.
#include "archive_writer.h"
#include "corpus_manifest.h"
#include "encoders.h"
#include "sample_shapes.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace quarn_test;
using quarn_tools::ArchiveKind;
using quarn_tools::ArchiveMethod;
using quarn_tools::ImplodeOptions;

const std::vector<std::string> kPackingMethods = {"shrink",    "reduce1",   "reduce2",       "reduce3",      "reduce4",
                                                  "implode4k", "implode8k", "implode4k-lit", "implode8k-lit"};

ArchiveMethod Method(const std::string &name)
{
    ArchiveMethod method = ArchiveMethod::Stored;
    EXPECT_TRUE(quarn_tools::MethodFromName(name, method)) << name;
    return method;
}

std::string Pack(const std::string &method, std::string_view data)
{
    return quarn_tools::PackData(Method(method), data);
}

struct Member {
    std::string name;
    std::string data;
    std::string method;
    std::string password = {};
};

std::string BuildZip(const std::vector<Member> &members)
{
    std::vector<quarn_tools::ArchiveMember> stored;
    for (const Member &m : members) {
        quarn_tools::ArchiveMember a;
        a.name = m.name;
        a.data = m.data;
        a.method = Method(m.method);
        a.password = m.password;
        stored.push_back(a);
    }
    EXPECT_EQ(quarn_tools::CheckArchive(ArchiveKind::Zip, stored), "");
    return quarn_tools::WriteArchive(ArchiveKind::Zip, stored);
}

std::string MemberName(size_t i)
{
    std::string digits = std::to_string(i);
    return "M" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits + ".BIN";
}

class ZipRun {
public:
    RunResult Unpack(const std::vector<std::string> &args)
    {
        return RunProgram(UNPACK_EXE, args, tmp_.path(), {{"OS2_PREFIX", (tmp_ / "prefix").string()}});
    }
    std::string Archive(const std::vector<Member> &members)
    {
        std::string path = (tmp_ / "TRIP.ZIP").string();
        WriteFile(path, BuildZip(members));
        return path;
    }
    fs::path Out() const { return tmp_ / "out"; }
    std::string OutArg() const { return Out().string() + "/"; }

    // Tests and extracts the archive (with -s when a password is given): every member "ok" and
    // its bytes as they were.
    void ExpectRoundTrip(const std::vector<Member> &members, const std::string &password = {})
    {
        std::string archive = Archive(members);
        std::vector<std::string> args;
        if (!password.empty())
            args.push_back("-s" + password);
        std::vector<std::string> test = args;
        test.insert(test.end(), {"-t", archive});
        RunResult tested = Unpack(test);
        EXPECT_EQ(tested.status, 0) << tested.output;
        fs::create_directories(Out());
        args.insert(args.end(), {archive, OutArg()});
        RunResult extracted = Unpack(args);
        EXPECT_EQ(extracted.status, 0) << extracted.output;
        for (const Member &m : members) {
            EXPECT_NE(tested.output.find("Testing " + m.name + " - ok"), std::string::npos)
                << m.method << " " << m.name << " (" << m.data.size() << " bytes)\n" << tested.output;
            EXPECT_NE(extracted.output.find(m.name + " - ok"), std::string::npos) << m.method << " " << m.name;
            EXPECT_TRUE(ReadFile(Out() / m.name) == m.data) << m.method << " " << m.name;
        }
    }

private:
    TempDir tmp_;
};

class ZipMethodTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(ZipMethodTrip, EveryShapeTestsOkAndExtractsByteForByte)
{
    std::vector<SampleShape> shapes = SampleShapes(true);
    std::vector<Member> members;
    for (size_t i = 0; i < shapes.size(); ++i)
        members.push_back({MemberName(i), shapes[i].data, GetParam()});
    ZipRun run;
    run.ExpectRoundTrip(members);
}

INSTANTIATE_TEST_SUITE_P(Methods, ZipMethodTrip, ::testing::ValuesIn(kPackingMethods),
                         [](const auto &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 c = c == '-' ? '_' : c;
                             return name;
                         });

// Enciphered members of every method: the right password gives every byte, a wrong one is refused.
TEST(ZipEnciphered, EveryMethodDecipheredWithThePassword)
{
    std::vector<Member> members;
    std::string text = SampleText(20000, 5);
    std::vector<std::string> methods = kPackingMethods;
    methods.push_back("stored");
    for (const std::string &m : methods) {
        members.push_back({m + ".TXT", text, m, "Quarn 89"});
        members.push_back({m + ".BIN", "", m, "Quarn 89"});
    }
    ZipRun run;
    run.ExpectRoundTrip(members, "Quarn 89");

    RunResult wrong = run.Unpack({"-squarn 89", "-t", run.Archive(members)});
    EXPECT_EQ(wrong.status, 2);
    for (const Member &m : members)
        EXPECT_NE(wrong.output.find(m.name + " - incorrect password - skipped."), std::string::npos) << wrong.output;
}

TEST(ZipEnciphered, TheSeedAloneDecidesTheHeader)
{
    const std::string packed = "packed bytes";
    std::string a = quarn_tools::ZipEncrypt(packed, "pw", 0xA1B2C3D4u, 1);
    ASSERT_EQ(a.size(), 12 + packed.size());
    EXPECT_EQ(quarn_tools::ZipEncrypt(packed, "pw", 0xA1B2C3D4u, 1), a);
    EXPECT_NE(quarn_tools::ZipEncrypt(packed, "pw", 0xA1B2C3D4u, 2).substr(0, 10), a.substr(0, 10));
}

// The widenings and clearings of a shrunk stream, found as the extractor finds its code size.
struct ShrinkEscapes {
    std::vector<int> widenedTo;
    int clearings = 0;
    int others = 0;  // escapes followed by neither 1 nor 2
};

ShrinkEscapes ReadEscapes(const std::string &packed)
{
    ShrinkEscapes found;
    size_t bit = 0, total = packed.size() * 8;
    int size = 9;
    auto read = [&](int width) {
        uint32_t v = 0;
        for (int i = 0; i < width; ++i, ++bit)
            v |= static_cast<uint32_t>((static_cast<uint8_t>(packed[bit / 8]) >> (bit % 8)) & 1) << i;
        return v;
    };
    while (total - bit >= static_cast<size_t>(size)) {
        if (read(size) != 256)
            continue;
        if (total - bit < static_cast<size_t>(size))
            break;
        uint32_t what = read(size);
        if (what == 1)
            found.widenedTo.push_back(++size);
        else if (what == 2)
            ++found.clearings;
        else
            ++found.others;
    }
    return found;
}

// Each byte of text moved to the upper half: strings the table of the first text never held.
std::string Shifted(const std::string &text)
{
    std::string s = text;
    for (char &c : s)
        c = static_cast<char>(static_cast<uint8_t>(c) | 0x80);
    return s;
}

TEST(ZipShrinkStream, WidensOneBitAtATimeUpToThirteen)
{
    ShrinkEscapes escapes = ReadEscapes(quarn_tools::ZipShrink(SampleText(200000)));
    EXPECT_EQ(escapes.widenedTo, (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(escapes.others, 0);
    EXPECT_EQ(quarn_tools::ZipShrink("x").size(), 2u);  // one 9-bit code
}

// Data that changes after the table has filled makes the encoder clear the leaves, and the new
// strings then pack nearly as well as they would alone.
TEST(ZipShrinkStream, ClearsTheLeavesWhenTheDataChanges)
{
    std::string first = SampleText(150000, 2), second = Shifted(SampleText(150000, 3));
    std::string packed = quarn_tools::ZipShrink(first + second);
    ShrinkEscapes escapes = ReadEscapes(packed);
    EXPECT_GE(escapes.clearings, 1);
    EXPECT_EQ(escapes.others, 0);
    size_t alone = quarn_tools::ZipShrink(first).size() + quarn_tools::ZipShrink(second).size();
    EXPECT_LT(packed.size(), alone + alone / 8);

    ZipRun run;
    run.ExpectRoundTrip({{"CHANGE.TXT", first + second, "shrink"},
                         {"TWICE.TXT", first + second + first + second, "shrink"}});
}

// The same 6000 bytes twice: only the 8K dictionary reaches back to the first copy.
TEST(ZipImplodeStream, OnlyTheBigDictionaryReachesPast4K)
{
    std::string block = SampleRandom(6000, 11), data = block + block;
    for (bool literals : {false, true}) {
        size_t small = quarn_tools::ZipImplode(data, ImplodeOptions{false, literals}).size();
        size_t big = quarn_tools::ZipImplode(data, ImplodeOptions{true, literals}).size();
        EXPECT_GT(small, data.size() * 9 / 10) << literals;
        EXPECT_LT(big, data.size() * 6 / 10) << literals;
    }
    ZipRun run;
    run.ExpectRoundTrip({{"TWICE4.BIN", data, "implode4k"}, {"TWICE8.BIN", data, "implode8k-lit"}});
}

// The bit lengths of the trees an imploded member starts with, from their descriptions.
std::vector<std::vector<int>> TreeLengths(const std::string &packed, int trees)
{
    std::vector<std::vector<int>> lengths;
    size_t pos = 0;
    for (int t = 0; t < trees && pos < packed.size(); ++t) {
        lengths.emplace_back();
        size_t bytes = static_cast<uint8_t>(packed[pos++]) + 1u;
        for (; bytes != 0 && pos < packed.size(); --bytes, ++pos) {
            uint8_t b = static_cast<uint8_t>(packed[pos]);
            lengths.back().insert(lengths.back().end(), (b >> 4) + 1u, (b & 0x0F) + 1);
        }
    }
    return lengths;
}

// Bytes whose counts grow as the Fibonacci numbers: an unbounded code would need far more than 16
// bits for the rarest.
std::string SkewedBytes()
{
    std::vector<double> weights;
    for (double a = 1, b = 1; weights.size() < 30; std::swap(a, b), b += a)
        weights.push_back(a);
    std::mt19937 rng(5);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::string s(400000, '\0');
    for (char &c : s)
        c = static_cast<char>(pick(rng));
    return s;
}

// Every tree holds all its symbols (256 literals, 64 lengths and distances) in 1 to 16 bits as a
// complete code: the extractor's codes come out right only for one.
TEST(ZipImplodeStream, TreesAreCompleteCodesOfAtMost16Bits)
{
    const std::string shapes[] = {"",  "x", std::string(5000, 'z'), SampleRandom(20000), SampleText(20000),
                                  SkewedBytes()};
    for (const std::string &data : shapes)
        for (bool literals : {false, true}) {
            std::vector<std::vector<int>> trees =
                TreeLengths(quarn_tools::ZipImplode(data, ImplodeOptions{true, literals}), literals ? 3 : 2);
            ASSERT_EQ(trees.size(), literals ? 3u : 2u);
            for (size_t t = 0; t < trees.size(); ++t) {
                uint64_t kraft = 0;
                for (int length : trees[t])
                    kraft += uint64_t{1} << (16 - length);
                EXPECT_EQ(trees[t].size(), literals && t == 0 ? 256u : 64u) << data.size() << " tree " << t;
                EXPECT_EQ(kraft, uint64_t{1} << 16) << data.size() << " tree " << t;
            }
        }
    std::vector<int> literalLengths = TreeLengths(Pack("implode8k-lit", SkewedBytes()), 1)[0];
    EXPECT_EQ(*std::max_element(literalLengths.begin(), literalLengths.end()), 16);
    ZipRun run;
    run.ExpectRoundTrip({{"SKEW4.BIN", SkewedBytes(), "implode4k-lit"}, {"SKEW8.BIN", SkewedBytes(), "implode8k-lit"}});
}

// A block of random bytes twice, the copy just within a factor's reach (256 bytes per value of
// the distance's high part): that factor finds the copy, the factor below it cannot. The 192
// bytes of empty follower sets come on top of either.
TEST(ZipReduceStream, EachFactorReachesAsFarAsItsDistanceBits)
{
    std::vector<Member> members;
    for (int factor = 1; factor <= 4; ++factor) {
        std::string block = SampleRandom((256u << factor) - 8, static_cast<uint32_t>(factor)), data = block + block;
        std::string method = "reduce" + std::to_string(factor);
        EXPECT_LT(Pack(method, data).size(), block.size() + 256) << method;
        if (factor > 1) {
            EXPECT_GT(Pack("reduce" + std::to_string(factor - 1), data).size(), data.size() * 9 / 10) << method;
        }
        members.push_back({"REACH" + std::to_string(factor) + ".BIN", data, method});
    }
    ZipRun run;
    run.ExpectRoundTrip(members);
}

// Real compression, never stored bytes in disguise: the sample text's small vocabulary packs to
// about a fifth by the dictionary methods, less well by reducing.
TEST(ZipMethodsCompress, SampleTextPacksAsTheMethodsAllow)
{
    struct Case {
        std::string method;
        unsigned percentAtMost;
    };
    const Case cases[] = {
        {"shrink", 24},    {"reduce1", 35},       {"reduce2", 34},       {"reduce3", 31},       {"reduce4", 29},
        {"implode4k", 25}, {"implode8k", 24},     {"implode4k-lit", 25}, {"implode8k-lit", 24},
    };
    std::string text = SampleText(1 << 18, 9);
    for (const Case &c : cases) {
        size_t packed = Pack(c.method, text).size();
        EXPECT_LE(packed * 100, text.size() * c.percentAtMost) << c.method << ": " << packed * 100 / text.size() << "%";
    }
}

// Our method for a corpus member packed by the archivers of the time; empty for one enciphered, with
// a data descriptor, or by another method.
std::string CorpusMethod(const corpus::ManifestRow &row)
{
    size_t at = row.method.find("(flags 0x");
    if (row.format != "ZIP" || at == std::string::npos)
        return {};
    int number = std::stoi(row.method);
    unsigned long flags = std::stoul(row.method.substr(at + 9), nullptr, 16);
    if ((flags & 0x9) != 0 || number < 1 || number > 6)
        return {};
    if (number == 1)
        return "shrink";
    if (number < 6)
        return "reduce" + std::to_string(number - 1);
    return std::string("implode") + ((flags & 2) ? "8k" : "4k") + ((flags & 4) ? "-lit" : "");
}

// The real files the archivers of the time packed, each by the method they used: ours are never
// clearly larger, all together no larger, and every one goes through the extractor.
TEST(ZipMethodsCompress, RealFilesPackAsTheArchiversOfTheTimeDid)
{
    const fs::path expected = fs::path(QUARN_CORPUS_DIR) / "expected";
    std::vector<Member> members;
    uint64_t ours = 0, theirs = 0;
    for (const corpus::ManifestRow &row : corpus::Manifest()) {
        std::string method = CorpusMethod(row);
        fs::path file = expected / row.archive / row.member;
        if (method.empty() || row.sha256 == "-" || !fs::is_regular_file(file))
            continue;
        std::string data = ReadFile(file);
        size_t packed = Pack(method, data).size(), reached = std::stoul(row.packedSize);
        EXPECT_LE(packed, reached + reached / 16 + 32) << row.archive << " " << row.member << " " << method;
        ours += packed;
        theirs += reached;
        members.push_back({MemberName(members.size()), data, method});
    }
    EXPECT_GE(members.size(), 20u);
    EXPECT_LE(ours, theirs);
    ZipRun run;
    run.ExpectRoundTrip(members);
}

}  // namespace
