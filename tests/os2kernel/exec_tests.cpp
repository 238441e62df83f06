// DosExecPgm: finding the program, splitting its arguments, its result, what the child inherits.
#include "fat_images.h"
#include "kernel_fixture.h"

#include <fstream>

namespace kernel_test {
namespace {

// Each test starts a probe program through DosExecPgm and judges the call by its return code, the
// RESULTCODES it fills, the failing name and the report the child writes. Run builds the argument
// block, makes the call and keeps the failing name in fail_; Report then reads the file whose path
// the child got as its first argument. The report can be read as soon as Run returns, because
// EXEC_SYNC waits for the child to end. BadCalls makes the call directly, to pass arguments that
// Run would not.
class Exec : public KernelTest {
protected:
    // Runs pszPgm with "REPORT rest" as its argument text; the report file's lines.
    USHORT Run(PCSZ pszPgm, const std::string &rest, RESULTCODES &res, PCSZ pszEnv = nullptr)
    {
        // The block is two strings and a closing empty one: the program's name, NUL, the report
        // path with the rest, NUL, NUL.
        std::string block = std::string("probe.exe") + '\0' + report().string() + " " + rest + '\0' + '\0';
        char szFail[128] = "unchanged";
        USHORT rc = DosExecPgm(szFail, sizeof szFail, EXEC_SYNC, block.data(), pszEnv, &res, pszPgm);
        fail_ = szFail;
        return rc;
    }
    fs::path report() const { return root() / "report.txt"; }
    std::string Report() const { return ReadFile(report()); }
    std::string fail_;
};

TEST_F(Exec, FindsTheProgramBesideTheRunningOneInAnySpelling)
{
    for (const char *name : {"PROBE.EXE", "probe", "Probe.Exe", "PROBE"}) {
        SCOPED_TRACE(name);
        // A report left by the previous spelling would satisfy the search below even if this run
        // wrote none.
        fs::remove(report());
        RESULTCODES res{9, 9};
        ASSERT_EQ(Run(name, "exit=0", res), NO_ERROR);
        EXPECT_EQ(res.codeTerminate, TC_EXIT);
        EXPECT_NE(Report().find("arg probe.exe\n"), std::string::npos) << "argv[0] as the block names it";
    }
}

TEST_F(Exec, SearchesPathAndReportsAMissingProgram)
{
    fs::create_directories(root() / "bin");
    fs::copy_file(PROBE_EXE, root() / "bin" / "OTHER.EXE");
    // The search must get past a relative entry that stands ahead of the folder holding the
    // program.
    ScopedEnv path("PATH", ("relative:" + (root() / "bin").string()).c_str());
    RESULTCODES res{};
    EXPECT_EQ(Run("other.exe", "exit=3", res), NO_ERROR);
    EXPECT_EQ(res.codeResult, 3);
    EXPECT_EQ(Run("MISSING.EXE", "", res), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(fail_, "MISSING.EXE");
    WriteFile(root() / "bin" / "plain.exe", "not runnable");
    EXPECT_EQ(Run("PLAIN.EXE", "", res), ERROR_FILE_NOT_FOUND) << "a file without execute bits is no program";
    fs::permissions(root() / "bin" / "plain.exe", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(Run("PLAIN.EXE", "", res), ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(fail_, "PLAIN.EXE");
}

TEST_F(Exec, SplitsTheArgumentTextAtBlanksWithoutAShell)
{
    RESULTCODES res{};
    // The double blank must give no empty argument, and the tab parts arguments like a blank.
    // Quotes do not group: "q r" arrives as two arguments, each keeping its quote character.
    ASSERT_EQ(Run("PROBE.EXE", "exit=0  A:\\X.ZIP\tC:\\QUARN\\ ;echo $(id) `x` \"q r\" *", res), NO_ERROR);
    std::string expected = "arg probe.exe\narg " + report().string() +
                           "\narg exit=0\narg A:\\X.ZIP\narg C:\\QUARN\\\narg ;echo\narg $(id)\narg `x`\narg \"q\narg r\"\narg *\n";
    EXPECT_EQ(Report().substr(0, expected.size()), expected);
}

TEST_F(Exec, TellsHowTheChildEnded)
{
    struct Case {
        const char *args;
        USHORT codeTerminate, codeResult;
    };
    for (const Case &c : {Case{"exit=0", TC_EXIT, 0}, Case{"exit=7", TC_EXIT, 7}, Case{"trap", TC_TRAP, 11},
                          Case{"kill", TC_KILLPROCESS, 9}}) {
        SCOPED_TRACE(c.args);
        RESULTCODES res{99, 99};
        // The call itself succeeds even when the child ends badly; how it ended is told only in
        // res, preset to 99 so that an untouched field shows.
        ASSERT_EQ(Run("PROBE.EXE", c.args, res), NO_ERROR);
        EXPECT_EQ(res.codeTerminate, c.codeTerminate);
        EXPECT_EQ(res.codeResult, c.codeResult);
    }
}

TEST_F(Exec, TheChildInheritsMediaCurrentDriveAndDirectories)
{
    std::string img = (root() / "d2.img").string();
    MakeImage(img, 12, "QUARN_D2");
    MakeDir(img, "::/SUB");
    fs::create_directories(root() / "d1");
    // The semicolon also parts the drives in the map given to Restart, so this name shows that a
    // current directory containing one reaches the child whole.
    fs::create_directories(root() / "c" / "Quarn Dir" / "data;1");
    // Relative places: the child starts elsewhere, yet its map must mean the same.
    Chdir(root());
    Restart("A:=diskette:d1,label=QUARN_D1|d2.img;C:=c");
    // The second medium is d2.img. It must be in the drive before the change to A:\SUB, which was
    // made only in that image.
    ASSERT_EQ(Os2ChangeMedium('A', 2), NO_ERROR);
    ASSERT_EQ(DosChDir("C:\\QUARN DIR\\DATA;1", 0), NO_ERROR);
    ASSERT_EQ(DosChDir("A:\\SUB", 0), NO_ERROR);
    ASSERT_EQ(DosSelectDisk(1), NO_ERROR);
    RESULTCODES res{};
    ASSERT_EQ(Run("PROBE.EXE", "exit=0", res), NO_ERROR);
    std::string report = Report();
    EXPECT_NE(report.find("current A:\\SUB\n"), std::string::npos) << report;
    EXPECT_NE(report.find("label A: QUARN_D2\n"), std::string::npos) << report;
    ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
    ASSERT_EQ(Os2ChangeMedium('A', 0), NO_ERROR);
    ASSERT_EQ(Run("PROBE.EXE", "exit=0", res), NO_ERROR);
    report = Report();
    EXPECT_NE(report.find("current C:\\Quarn Dir\\data;1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("label A: error 21\n"), std::string::npos) << report;
}

TEST_F(Exec, EnvironmentOfTheParentOrTheBlockGiven)
{
    ScopedEnv var("PROBE_VAR", "from parent");
    RESULTCODES res{};
    ASSERT_EQ(Run("PROBE.EXE", "exit=0", res), NO_ERROR);
    EXPECT_NE(Report().find("PROBE_VAR from parent\n"), std::string::npos);
    // The block ends with a second NUL after its one variable. It names nothing else, yet the
    // child still reports a current directory.
    std::string env = std::string("PROBE_VAR=given") + '\0' + '\0';
    ASSERT_EQ(Run("PROBE.EXE", "exit=0", res, env.data()), NO_ERROR);
    EXPECT_NE(Report().find("PROBE_VAR given\n"), std::string::npos);
    EXPECT_NE(Report().find("current "), std::string::npos) << "the machine comes along anyway";
}

TEST_F(Exec, BadCalls)
{
    RESULTCODES res{};
    char szFail[8];
    EXPECT_EQ(DosExecPgm(szFail, sizeof szFail, EXEC_SYNC, nullptr, nullptr, nullptr, "PROBE.EXE"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosExecPgm(szFail, sizeof szFail, 7, nullptr, nullptr, &res, "PROBE.EXE"), ERROR_INVALID_FUNCTION);
    // Eight bytes hold seven characters and the NUL, hence "A_VERY_".
    EXPECT_EQ(DosExecPgm(szFail, sizeof szFail, EXEC_SYNC, nullptr, nullptr, &res, "A_VERY_LONG_NAME.EXE"),
              ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(szFail, "A_VERY_") << "the failing name is cut to the buffer";
}

}  // namespace
}  // namespace kernel_test
