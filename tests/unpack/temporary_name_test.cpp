// Members are written under a temporary name beside their place: what that name may not change.
#include <gtest/gtest.h>

#include "archive_builders.h"
#include "unpack_child.h"

using namespace quarn_test;

namespace {

// A program extracted is a program: the temporary file gets what the member's extension asks for.
TEST(TemporaryName, ProgramsStayStartable)
{
    UnpackSandbox box;
    WriteFile(box.Work() / "A.ZIP", build::Zip({{"RUN.EXE", "program"}, {"NOTE.TXT", "text"}}));
    RunResult r = box.Run({"A.ZIP"});
    ASSERT_EQ(r.status, 0) << r.output;
    struct stat st {};
    ASSERT_EQ(stat((box.Work() / "RUN.EXE").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    ASSERT_EQ(stat((box.Work() / "NOTE.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IXUSR, 0u);
}

// Members named like the temporary files, and a temporary file left by a run that was killed,
// meet no harm: each member lands whole, the leftover is not touched.
TEST(TemporaryName, NamesLikeTheTemporaryOnesAreMembersLikeAnyOther)
{
    for (const char *kind : {"ZIP", "LZH", "ARC"}) {
        SCOPED_TRACE(kind);
        std::vector<build::Member> members = {{"~UNP0000.TXT", "first"}, {"~UNP0001.TXT", "second"}, {"B.TXT", "third"}};
        std::string archive = std::string("A.") + kind;
        UnpackSandbox box;
        WriteFile(box.Work() / archive, kind[0] == 'Z'   ? build::Zip(members)
                                        : kind[0] == 'L' ? build::Lzh(members)
                                                         : build::Arc(members));
        fs::create_directories(box.Work() / "out");
        WriteFile(box.Work() / "out" / "~UNP0002.TXT", "left by a killed run");
        RunResult r = box.Run({"-o", archive, "out\\"});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(ReadFile(box.Work() / "out" / "~UNP0000.TXT"), "first");
        EXPECT_EQ(ReadFile(box.Work() / "out" / "~UNP0001.TXT"), "second");
        EXPECT_EQ(ReadFile(box.Work() / "out" / "B.TXT"), "third");
        EXPECT_EQ(ReadFile(box.Work() / "out" / "~UNP0002.TXT"), "left by a killed run");
        EXPECT_EQ(TemporaryFiles(box.Work() / "out").size(), 3u);
    }
}

}  // namespace
