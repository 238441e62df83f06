// The host tools' --help and --version, and filedlg's command line: unknown options and numbers.
#include "test_machine.h"

#include <gtest/gtest.h>

#include <regex>

#if defined(FILEDLG_EXE) && defined(OS2PROFILE_EXE) && defined(MKARCHIVE_EXE) && defined(QUARN_BUILD_DIR)

namespace {

using namespace quarn_test;

// Runs four host tools as child processes and checks their output and exit status. The help and
// version tests walk the kTools table through StdoutOf, which drops standard error, so the text
// must be on standard output. The filedlg tests run the program under a time limit, first with
// command lines it must refuse and then with ones that reach the dialog, where a script presses
// Cancel. The last test compares drawings made with the two spellings of one option. Every run
// gets its environment from HostOptions::Env, with the prefix inside the test's own directory.
struct Tool {
    const char *name;
    std::string exe;
};

// The names must be those the tools print, as the help and version tests match them. The order
// matters too: the mkdrawing test takes entry 3.
const std::vector<Tool> kTools = {
    {"filedlg", FILEDLG_EXE},
    {"os2profile", OS2PROFILE_EXE},
    {"mkarchive", MKARCHIVE_EXE},
    {"mkdrawing", std::string(QUARN_BUILD_DIR) + "/tools/mkdrawing"},
};

// The program's standard output alone (standard error dropped), and its status.
RunResult StdoutOf(const std::string &exe, const std::vector<std::string> &args, const fs::path &cwd,
                   const std::map<std::string, std::string> &env)
{
    // The first argument after the command text becomes $0 and the rest "$@", so names and
    // arguments pass through without splitting or wildcard expansion. With exec the tool replaces
    // the shell, and the status is its own.
    std::vector<std::string> shArgs = {"-c", "exec \"$0\" \"$@\" 2>/dev/null", exe};
    shArgs.insert(shArgs.end(), args.begin(), args.end());
    return RunProgram("/bin/sh", shArgs, cwd, env);
}

class HostOptions : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's files.
    TempDir dir_;
    std::map<std::string, std::string> Env() const
    {
        return {{"OS2_PREFIX", (dir_.path() / "prefix").string()}, {"OS2_DISPLAY", "headless"}};
    }
};

TEST_F(HostOptions, HelpPrintsTheUsageOnStandardOutput)
{
    for (const Tool &tool : kTools) {
        RunResult run = StdoutOf(tool.exe, {"--help"}, dir_.path(), Env());
        EXPECT_EQ(run.status, 0) << tool.name << ": " << run.output;
        EXPECT_EQ(run.output.rfind(std::string("usage: ") + tool.name, 0), 0u) << tool.name << ": " << run.output;
    }
}

TEST_F(HostOptions, VersionNamesTheToolAndTheRelease)
{
    for (const Tool &tool : kTools) {
        RunResult run = StdoutOf(tool.exe, {"--version"}, dir_.path(), Env());
        EXPECT_EQ(run.status, 0) << tool.name;
        // regex_match covers the whole output: "filedlg (QuarnDraw) 1.2.3" and a newline pass,
        // while a second line or a missing newline fails.
        EXPECT_TRUE(std::regex_match(run.output, std::regex(std::string(tool.name) + R"( \(QuarnDraw\) \d+\.\d+\.\d+\n)")))
            << tool.name << ": " << run.output;
    }
}

// Each command line is refused before any dialog, with its reason and the usage, status 2.
TEST_F(HostOptions, FiledlgRefusesWhatItsUsageDoesNotName)
{
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // The two large values are one past the limit: 0x10000 is 65535 + 1 and 0x100000000 is
    // 4294967295 + 1. A sign or a leading blank, which strtoul would accept, must be refused, and
    // so must "12h" for its trailing letter.
    const std::vector<Case> cases = {
        {{"--bogus", "*.*"}, "unknown option --bogus"},
        {{"--helpx"}, "unknown option --helpx"},
        {{"--flags"}, "option --flags wants a value"},
        {{"--flags", "0x10000", "*.*"}, "bad number for --flags: 0x10000"},
        {{"--mode", "12h", "*.*"}, "bad number for --mode: 12h"},
        {{"--attr", "-1", "*.*"}, "bad number for --attr: -1"},
        {{"--showattr", "+1", "*.*"}, "bad number for --showattr: +1"},
        {{"--size", " 18", "*.*"}, "bad number for --size:  18"},
        {{"--size", "0x100000000", "*.*"}, "bad number for --size: 0x100000000"},
        {{"*.*", "*.TXT"}, "one show spec only"},
        {{}, "no show spec"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"20", FILEDLG_EXE};  // a line taken would wait for a person
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = RunProgram("/usr/bin/timeout", args, dir_.path(), Env());
        EXPECT_EQ(run.status, 2) << c.reason << ": " << run.output;
        // The newline after the reason makes the quoted value match to its end. The blank of " 18"
        // stays, hence the two spaces in that message.
        EXPECT_NE(run.output.find("filedlg: " + c.reason + "\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("usage: filedlg [--save]"), std::string::npos) << c.reason << ": " << run.output;
    }
}

// Numbers as in C, hexadecimal and decimal, at their widths' limits: the dialog comes up and is cancelled.
TEST_F(HostOptions, FiledlgTakesNumbersAsInC)
{
    WriteFile(dir_.path() / "cancel.script", "wait dialog 1\nclick \"Cancel\"\n");
    std::map<std::string, std::string> env = Env();
    env["OS2_SCRIPT"] = (dir_.path() / "cancel.script").string();
    // 0xFFFF and 65535 are the same 16-bit limit in both notations, and 4294967295 is the 32-bit
    // one. 0 is the lower end, and 0X12 has the prefix in upper case.
    const std::vector<std::vector<std::string>> cases = {
        {"--flags", "0x0001", "--mode", "32", "*.*"},
        {"--attr", "0xFFFF", "--showattr", "65535", "*.*"},
        {"--save", "--size", "4294967295", "*.*"},
        {"--size", "0", "--attr", "0X12", "*.*"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"60", FILEDLG_EXE};
        args.insert(args.end(), c.begin(), c.end());
        RunResult run = RunProgram("/usr/bin/timeout", args, dir_.path(), env);
        // Status 1 is a cancelled dialog, as against 2 for a refused command line. A run stopped
        // by timeout would give 124.
        EXPECT_EQ(run.status, 1) << c[1] << ": " << run.output;
        EXPECT_NE(run.output.find("result=0 file=\"\" action=0"), std::string::npos) << c[1] << ": " << run.output;
    }
}

// --version alone is the program's; with a value it still sets the prolog's version, as
// --prolog-version does.
TEST_F(HostOptions, MkdrawingKeepsVersionWithAValueForTheProlog)
{
    const std::string mkdrawing = kTools[3].exe;
    const std::vector<std::pair<std::vector<std::string>, std::string>> drawings = {
        {{}, "DEFAULT.QDW"},
        {{"--prolog-version", "101"}, "NEW.QDW"},
        {{"--version", "101"}, "OLD.QDW"},
    };
    for (const auto &[args, name] : drawings) {
        std::vector<std::string> all = args;
        all.push_back(name);
        RunResult run = RunProgram(mkdrawing, all, dir_.path(), Env());
        ASSERT_EQ(run.status, 0) << name << ": " << run.output;
    }
    EXPECT_EQ(ReadFile(dir_.path() / "NEW.QDW"), ReadFile(dir_.path() / "OLD.QDW"));
    // Without this check the equality above would also hold if both options were ignored.
    EXPECT_NE(ReadFile(dir_.path() / "NEW.QDW"), ReadFile(dir_.path() / "DEFAULT.QDW"));
}

}  // namespace

#endif
