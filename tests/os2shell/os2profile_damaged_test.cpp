// os2profile on a profile database that is damaged: said on standard error with the file's name, status 1.
#include "shell_fixture.h"

namespace shell_test {
namespace {

using quarn_test::RunProgram;
using quarn_test::RunResult;
using quarn_test::WriteFile;

// Each test writes one profile key from the test process, then runs the os2profile program as a
// child on the same prefix and checks its exit status and output. The damage test keeps the good
// file's bytes and plants a spoiled version before each pair of runs, one plain and one with
// --groups.
class Os2ProfileDamaged : public ShellTest {
protected:
    RunResult Run(std::vector<std::string> args = {})
    {
        return RunProgram(OS2PROFILE_EXE, args, tmp_.path(), {{"OS2_PREFIX", prefix().string()}});
    }
};

TEST_F(Os2ProfileDamaged, IsToldNamingTheFileNeverShownAsAnEmptyProfile)
{
    ASSERT_TRUE(WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "C:\\QUARN"));
    std::string good = quarn_test::ReadFile(database());
    // The overwritten case needs bytes past the first 4096: a file of 8192 keeps its first half
    // and gets 4096 bytes of 0xA5. A shorter file would make the unsigned subtraction wrap.
    ASSERT_GT(good.size(), 4096u);
    const struct {
        const char *pszWhat;
        std::string bytes;
    } cases[] = {
        {"no database at all", std::string(3000, 'x')},
        {"its pages cut off", good.substr(0, 100)},
        {"a page overwritten", good.substr(0, 4096) + std::string(good.size() - 4096, '\xA5')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Os2ResetMachine();
        // A write-ahead log left beside the database could supply good pages in place of the
        // planted ones.
        std::filesystem::remove(prefix() / "profile.db-wal");
        std::filesystem::remove(prefix() / "profile.db-shm");
        WriteFile(database(), c.bytes);
        for (const std::vector<std::string> &args : {std::vector<std::string>{}, std::vector<std::string>{"--groups"}}) {
            RunResult r = Run(args);
            EXPECT_EQ(r.status, 1) << r.output;
            // Searching backwards from position 0 can match only at the start, so a result of 0
            // means the output begins with this text.
            EXPECT_EQ(r.output.rfind("os2profile: the profile database " + database().string() + " is damaged: ", 0), 0u)
                << r.output;
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        }
    }
}

TEST_F(Os2ProfileDamaged, AGoodDatabaseStillPrints)
{
    ASSERT_TRUE(WinWriteProfileString(NULLHANDLE, "QuarnDraw", "Dir", "C:\\QUARN"));
    RunResult r = Run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "[QuarnDraw]\nDir=C:\\QUARN\n");
}

}  // namespace
}  // namespace shell_test
