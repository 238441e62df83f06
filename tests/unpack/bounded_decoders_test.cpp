// Members whose headers claim far more than their packed bytes hold: every decoder stops where its data end.
#include <gtest/gtest.h>

#include <chrono>

#include "encoders.h"
#include "lzh_fixtures.h"
#include "zip_fixture.h"

namespace {

using namespace quarn_test;
namespace enc = quarn_tools;

constexpr uint32_t kTestClaim = 0xFFFFFFF0u;  // what -t is asked to check: hours of zero bits once
constexpr uint32_t kExtractClaim = 64u << 20; // what extraction is asked to write
const std::string kNoise("\xA5\x3C\x96\x0F\xE1\x5A\xC3\x78", 8);

struct HostileCase {
    const char *what;
    const char *archive;  // name; its extension gives the kind
    int method;           // ZIP or ARC method number; for LZH 0 is -lh0-, 1 is -lh1-
    uint16_t flags;       // ZIP general purpose flags
    std::string packed;
};

std::string Sample()
{
    std::string s;
    for (int i = 0; i < 12; ++i)
        s += "Bounded decoders stop where the packed bytes end, line " + std::to_string(i) + ".\n";
    return s;
}

std::string WithoutLastBytes(const std::string &s, size_t n) { return s.substr(0, s.size() - n); }

std::vector<HostileCase> Cases()
{
    return {
        {"ZIP stored", "S.ZIP", 0, 0, kNoise},
        {"ZIP shrink", "SH.ZIP", 1, 0, enc::ZipShrink(Sample())},
        {"ZIP shrink, noise", "SHN.ZIP", 1, 0, kNoise},
        {"ZIP reduce 1", "R1.ZIP", 2, 0, enc::ZipReduce(Sample(), 1)},
        {"ZIP reduce 4", "R4.ZIP", 5, 0, enc::ZipReduce(Sample(), 4)},
        {"ZIP reduce, noise", "RN.ZIP", 3, 0, kNoise},
        {"ZIP implode 4K", "I4.ZIP", 6, 0, enc::ZipImplode(Sample(), {false, false})},
        {"ZIP implode 8K literal tree", "I8.ZIP", 6, 6, enc::ZipImplode(Sample(), {true, true})},
        {"ZIP implode, noise", "IN.ZIP", 6, 6, kNoise},
        {"ARC stored", "S.ARC", 2, 0, kNoise},
        {"ARC packed", "P.ARC", 3, 0, enc::ArcPack(Sample())},
        {"ARC packed, a run at the end", "PR.ARC", 3, 0, std::string("A\x90\xFF", 3)},
        {"ARC squeezed", "Q.ARC", 4, 0, enc::ArcSqueeze(Sample())},
        {"ARC squeezed, no end code", "QN.ARC", 4, 0, WithoutLastBytes(enc::ArcSqueeze(Sample()), 2)},
        {"ARC crunched 5", "C5.ARC", 5, 0, enc::ArcCrunchOld(Sample(), 5)},
        {"ARC crunched 7", "C7.ARC", 7, 0, enc::ArcCrunchOld(Sample(), 7)},
        {"ARC crunched 8", "C8.ARC", 8, 0, enc::ArcCrunch(Sample())},
        {"ARC squashed", "SQ.ARC", 9, 0, enc::ArcSquash(Sample())},
        {"ARC squashed, noise", "SQN.ARC", 9, 0, kNoise},
        {"LZH -lh0-", "S.LZH", 0, 0, kNoise},
        {"LZH -lh1-", "L1.LZH", 1, 0, enc::LzhFreeze1(Sample())},
        {"LZH -lh1-, 8 bytes", "L1N.LZH", 1, 0, kNoise},
        {"LZH -lh1-, nothing", "L1E.LZH", 1, 0, ""},
    };
}

// The archive of one member named M.DAT whose header claims `length` bytes and a CRC that the
// sample does not have, so that no run can report it "ok".
std::string HostileArchive(const HostileCase &c, uint32_t length)
{
    std::string name = c.archive, ext = name.substr(name.size() - 3);
    if (ext == "ZIP") {
        ZipEntry e;
        e.name = "M.DAT";
        e.data = c.packed;
        e.method = static_cast<uint16_t>(c.method);
        e.flags = c.flags;
        e.crc = Crc32(Sample()) ^ 1u;
        e.length = length;
        return BuildZip({e}).bytes;
    }
    if (ext == "LZH") {
        LzhMember m;
        m.name = "M.DAT";
        m.data = c.packed;
        m.method = c.method == 0 ? "-lh0-" : "-lh1-";
        m.length = length;
        m.crc = Crc16(Sample()) ^ 1;
        return LzhArchive({m});
    }
    std::string h("\x1A", 1);
    h.push_back(static_cast<char>(c.method));
    h += std::string("M.DAT") + std::string(8, '\0');
    AppendLe(h, static_cast<uint32_t>(c.packed.size()), 4);
    AppendLe(h, 0x1335, 2);
    AppendLe(h, 0x7477, 2);
    AppendLe(h, static_cast<uint16_t>(Crc16(Sample()) ^ 1), 2);
    AppendLe(h, length, 4);
    return h + c.packed + std::string("\x1A\x00", 2);
}

// What the packed bytes can give at most: every byte of the sample they came from, or for
// made-up bytes a generous multiple of them, and the little a last code may add past its data.
size_t MostOutput(const HostileCase &c) { return Sample().size() + 1024 * c.packed.size() + 4096; }

RunResult RunBounded(const TempDir &dir, const std::vector<std::string> &args)
{
    std::vector<std::string> all = {"20", UNPACK_EXE};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/timeout", all, dir.path(), {{"OS2_PREFIX", (dir / "prefix").string()}});
}

// Testing a member that claims 4 GiB ends in moments with the CRC failure; before, the decoders
// that read missing data as zero bits ran on for the whole length.
TEST(BoundedDecoders, TestingEndsAtTheDataWithACrcFailure)
{
    for (const HostileCase &c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / c.archive, HostileArchive(c, kTestClaim));
        auto start = std::chrono::steady_clock::now();
        RunResult r = RunBounded(dir, {"-t", c.archive});
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(r.status, 124) << "still decoding after 20 s";
        EXPECT_LT(r.status, 128) << r.output;
        EXPECT_LT(seconds, 10.0);
        EXPECT_NE(r.output.find("Testing M.DAT - Error!  Fails CRC check\n"), std::string::npos) << r.output;
    }
}

// Extraction writes what the data hold, never the claimed length, and warns of the CRC.
TEST(BoundedDecoders, ExtractionWritesOnlyWhatTheDataHold)
{
    for (const HostileCase &c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / c.archive, HostileArchive(c, kExtractClaim));
        RunResult r = RunBounded(dir, {c.archive});
        EXPECT_NE(r.status, 124) << "still decoding after 20 s";
        EXPECT_NE(r.output.find("M.DAT - Warning!  Fails CRC check\n"), std::string::npos) << r.output;
        ASSERT_TRUE(fs::exists(dir / "M.DAT")) << r.output;
        EXPECT_LE(fs::file_size(dir / "M.DAT"), MostOutput(c));
    }
}

// The members made from the sample give all of it: stopping at the end of the data loses none of
// the codes before it.
TEST(BoundedDecoders, TheDataBeforeTheEndAreAllDecoded)
{
    for (const HostileCase &c : Cases()) {
        if (c.packed == kNoise || c.packed.size() < 12 || std::string(c.what).find(',') != std::string::npos)
            continue;
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / c.archive, HostileArchive(c, kExtractClaim));
        RunResult r = RunBounded(dir, {c.archive});
        ASSERT_TRUE(fs::exists(dir / "M.DAT")) << r.output;
        std::string out = ReadFile(dir / "M.DAT");
        ASSERT_GE(out.size(), Sample().size());
        EXPECT_EQ(out.substr(0, Sample().size()), Sample());
        // A last code may take a few of the zero bits: one more character or match at most.
        EXPECT_LE(out.size(), Sample().size() + 1024);
    }
}

}  // namespace
