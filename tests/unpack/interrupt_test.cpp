// An interrupt or a termination mid-member: no cut file, no temporary file, the console written out.
#include <gtest/gtest.h>

#include "archive_bytes.h"
#include "unpack_child.h"

using namespace quarn_test;

namespace {

// One ARC member packed with runs (method 3) that grows to 256 MiB from 3 MiB of runs: long
// enough to be caught while it is written.
std::string LongPackedArc()
{
    std::string data;
    for (int i = 0; i < 3 * 1024 * 1024 / 3; i++)
        data += std::string("A\x90\xFF", 3);
    std::string out = "\x1A\x03";
    std::string name = "HUGE.DAT";
    name.resize(13, '\0');
    out += name;
    AppendLe(out, static_cast<uint32_t>(data.size()), 4);
    AppendLe(out, (9 << 9) | (9 << 5) | 21, 2);
    AppendLe(out, 0, 2);
    AppendLe(out, 0, 2);
    AppendLe(out, 255u * (data.size() / 3), 4);
    out += data;
    out += std::string("\x1A\x00", 2);
    return out;
}

struct Case {
    const char *label;
    int signal;
    bool existing;  // an older file is in the way and -o replaces it
};

const Case kCases[] = {
    {"InterruptNew", SIGINT, false},
    {"TerminateNew", SIGTERM, false},
    {"InterruptOverwrite", SIGINT, true},
};

class InterruptTest : public ::testing::TestWithParam<Case> {};

TEST_P(InterruptTest, MemberBeingWrittenIsRemovedAndTheLinesAreShown)
{
    const Case &c = GetParam();
    UnpackSandbox box;
    WriteFile(box.Work() / "BIG.ARC", LongPackedArc());
    fs::create_directories(box.Work() / "out");
    const std::string old = "the older file\n";
    if (c.existing)
        WriteFile(box.Work() / "out" / "HUGE.DAT", old);
    Snapshot before = box.Take();
    bool caught = false;
    ChildOptions options;
    options.whileRunning = [&](pid_t pid) {
        caught = WaitForPath(box.Work() / "out" / "~UNP0000.DAT");
        kill(pid, c.signal);
    };
    std::vector<std::string> args = {"BIG.ARC", "out\\"};
    if (c.existing)
        args.insert(args.begin(), "-o");
    RunResult r = RunUnpackChild(box, args, options);
    ASSERT_TRUE(caught) << "the member's temporary file never appeared\n" << r.output;
    EXPECT_EQ(r.status, 128 + c.signal) << r.output;
    // What was printed before the signal is not lost: the title and the member's first half.
    EXPECT_NE(r.output.find("Processing file: BIG.ARC"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("UnPacking   out\\HUGE.DAT "), std::string::npos) << r.output;
    if (c.existing)
        EXPECT_EQ(ReadFile(box.Work() / "out" / "HUGE.DAT"), old);
    else
        EXPECT_FALSE(fs::exists(box.Work() / "out" / "HUGE.DAT"));
    EXPECT_EQ(TemporaryFiles(box.Work() / "out"), std::vector<std::string>{});
    EXPECT_EQ(ChangesOutside(before, box.Take(), "work/out"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
