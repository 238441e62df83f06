// The introduction dialogs: their texts, Continue and Enter going on, Quit and Esc ending with nothing written.
#include "install_run.h"

namespace install_test {
namespace {

// The raw strings keep \n and \t as two characters each, for the script to interpret. The ordinary
// "\n" at the end is a real line end and closes the expect step.
const std::string kExpectIntro1 =
    R"(expect 1 " INSTALL prepares QUARN DRAW to run on your hard disk by:\n\n \t- installing QUARN DRAW program files\n )"
    R"(\t- installing the font files\n \t- installing the filters files\n \t- installing the sample files \n\n )"
    R"(INSTALL gives you step-by-step instructions\n\n ")"
    "\n";
const std::string kExpectIntro2 =
    R"(expect 1 " To Install QUARN DRAW on your hard disk you need:\n\n )"
    R"(\t   - the QUARN DRAW Programs         (disk 1 of 4)\n \t   - the QUARN DRAW Filters Disk      (disk 2 of 4)\n )"
    R"(\t   - the QUARN DRAW Samples Disk  (disk 3 of 4)\n \t   - the QUARN DRAW Fonts Disk  (disk 4 of 4)\n ")"
    "\n";

// Both introductions are dialog 20, so only their texts tell them apart. The first is left by the
// button's label and the second by its number, 3; both must record the same close line.
TEST(IntroDialogs, ShowTheirTextsAndButtonsAndGoOnWithContinue)
{
    InstallRun run;
    RunResult result = run.Run("wait dialog 20\n" + kExpectIntro1 +
                               "expect 2 \"Quit\"\nexpect 3 \"Continue\"\nclick \"Continue\"\n"
                               "wait dialog 20\n" +
                               kExpectIntro2 + "click 3\nwait dialog 10\nclick \"Cancel\"\n"
                                               "wait msgbox \"terminate\"\nclick \"Yes\"\n");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(),
              Join(kIntroContinued, {kAskTerminate, "press YES", "close dialog 10 0"}));
}

// A script that leaves the introduction early, and the complete transcript expected from it.
struct EndingCase {
    const char *name;
    const char *script;
    std::vector<std::string> transcript;
};

class IntroEnding : public testing::TestWithParam<EndingCase> {};

// The transcript is compared as a whole, so a status window shown at some point would fail the
// test as an extra line.
TEST_P(IntroEnding, EndsTheProgramWithNothingWrittenAndTheStatusWindowNeverShown)
{
    InstallRun run;
    RunResult result = run.Run(GetParam().script);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), GetParam().transcript);
    EXPECT_TRUE(run.DriveCContents().empty());
}

// Esc must give result 2 like Quit. EscInSecond also leaves the first dialog with Enter, which
// must give 3 like Continue.
INSTANTIATE_TEST_SUITE_P(
    QuitOrEsc, IntroEnding,
    testing::Values(
        EndingCase{"QuitInFirst", "wait dialog 20\nclick \"Quit\"\n", {kShowIntro, "close dialog 20 2"}},
        EndingCase{"EscInFirst", "wait dialog 20\nkey Esc\n", {kShowIntro, "close dialog 20 2"}},
        EndingCase{"QuitInSecond",
                   "wait dialog 20\nclick \"Continue\"\nwait dialog 20\nclick \"Quit\"\n",
                   {kShowIntro, "close dialog 20 3", kShowIntro, "close dialog 20 2"}},
        EndingCase{"EscInSecond",
                   "wait dialog 20\nkey Enter\nwait dialog 20\nkey Esc\n",
                   {kShowIntro, "close dialog 20 3", kShowIntro, "close dialog 20 2"}}),
    [](const testing::TestParamInfo<EndingCase> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install_test
