// A write that fails (the file-size limit stands for a full disk): the member's file never stays cut.
#include <gtest/gtest.h>

#include "archive_builders.h"
#include "unpack_child.h"

using namespace quarn_test;

namespace {

enum class Kind { Zip, Lzh, Arc };

std::string Build(Kind kind, const std::vector<build::Member> &members)
{
    return kind == Kind::Zip ? build::Zip(members) : kind == Kind::Lzh ? build::Lzh(members) : build::Arc(members);
}

struct Case {
    const char *label;
    Kind kind;
    const char *archive;
    bool existing;  // an older file is in the way and -o replaces it
};

const Case kCases[] = {
    {"ZipNew", Kind::Zip, "A.ZIP", false}, {"LzhNew", Kind::Lzh, "A.LZH", false},
    {"ArcNew", Kind::Arc, "A.ARC", false}, {"ZipOverwrite", Kind::Zip, "A.ZIP", true},
    {"LzhOverwrite", Kind::Lzh, "A.LZH", true}, {"ArcOverwrite", Kind::Arc, "A.ARC", true},
};

class WriteFailureTest : public ::testing::TestWithParam<Case> {};

// A member longer than the limit fails with the disk-full error; its temporary file goes, the
// file in its place (if any) stays as it was, and the next member is extracted.
TEST_P(WriteFailureTest, FailedMemberLeavesNoFileAndTheRunGoesOn)
{
    const Case &c = GetParam();
    constexpr rlim_t kLimit = 64 * 1024;
    std::string big(200 * 1024, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = static_cast<char>('a' + i % 23);
    UnpackSandbox box;
    WriteFile(box.Work() / c.archive, Build(c.kind, {{"BIG.DAT", big}, {"SMALL.TXT", "small\n"}}));
    fs::create_directories(box.Work() / "out");
    const std::string old = "the older file\n";
    if (c.existing)
        WriteFile(box.Work() / "out" / "BIG.DAT", old);
    Snapshot before = box.Take();
    std::vector<std::string> args = {c.archive, "out\\"};
    if (c.existing)
        args.insert(args.begin(), "-o");
    ChildOptions options;
    options.fileSizeLimit = kLimit;
    RunResult r = RunUnpackChild(box, args, options);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("out\\BIG.DAT - Error (112) writing file\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("out\\SMALL.TXT - ok\n"), std::string::npos) << r.output;
    if (c.existing)
        EXPECT_EQ(ReadFile(box.Work() / "out" / "BIG.DAT"), old);
    else
        EXPECT_FALSE(fs::exists(box.Work() / "out" / "BIG.DAT"));
    EXPECT_EQ(ReadFile(box.Work() / "out" / "SMALL.TXT"), "small\n");
    EXPECT_EQ(TemporaryFiles(box.Work() / "out"), std::vector<std::string>{});
    EXPECT_EQ(ChangesOutside(before, box.Take(), "work/out"), std::vector<std::string>{});

    // Without the limit the same member is written whole: nothing of the failure remains, so
    // that even -n (only over older files) repairs a new one.
    RunResult again = RunUnpackChild(box, {c.existing ? "-o" : "-n", c.archive, "out\\"});
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(ReadFile(box.Work() / "out" / "BIG.DAT"), big);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, WriteFailureTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
