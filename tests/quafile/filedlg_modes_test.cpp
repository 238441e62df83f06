// The host's dialog in open and save mode: title, instructions, the Open button's caption, help and cancelling.
#include "filedlg_run.h"

namespace filedlg_test {
namespace {

// One command line with the title, instructions and button caption it must give. The tilde in a
// caption marks the mnemonic letter and is part of the compared text.
struct ModeCase {
    const char *pszName;
    std::vector<std::string> args;
    const char *pszTitle;
    const char *pszIns;
    const char *pszOpenCaption;
};

TEST(FiledlgModes, TitleInstructionsAndOpenCaptionFollowTheArguments)
{
    // Both save rows expect the title Open File: the mode changes only the caption, and the title
    // changes only when the caller passes one.
    const ModeCase cases[] = {
        {"open mode with the defaults", {"*.*"}, "Open File", "Select file or type filename.", "~Open"},
        {"save mode keeps the default title", {"--save", "*.*"}, "Open File", "Select file or type filename.", "~Save"},
        {"open flags other than 1 save", {"--flags", "0x11", "*.*"}, "Open File", "Select file or type filename.",
         "~Save"},
        {"the caller's title and instructions", {"--title", "Load a Drawing", "--ins", "Pick one.", "*.*"},
         "Load a Drawing", "Pick one.", "~Open"},
    };
    FiledlgMachine machine;
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.pszName);
        // Caption and instructions are read from the live controls, so these steps must precede
        // the click on Cancel. The title is checked afterwards from the transcript's show line.
        HostRun run = machine.Run(c.args, std::string("wait dialog 1\n") + "expect 108 \"" + c.pszOpenCaption +
                                              "\"\nexpect 101 \"" + c.pszIns + "\"\nclick \"Cancel\"\n");
        EXPECT_EQ(run.status, 1) << Describe(run);
        EXPECT_EQ(run.ResultLine(), "result=0 file=\"\" action=0");
        EXPECT_TRUE(run.Saw(std::string("show dialog 1 \"") + c.pszTitle + "\"")) << Describe(run);
        EXPECT_TRUE(run.Saw("close dialog 1 0")) << Describe(run);
    }
}

// Esc and the Cancel button both end the dialog with 0; nothing is opened.
TEST(FiledlgModes, EscCancels)
{
    FiledlgMachine machine;
    HostRun run = machine.Run({"--save", "*.QDW"}, "wait dialog 1\nkey Esc\n");
    EXPECT_EQ(run.status, 1) << Describe(run);
    EXPECT_EQ(run.ResultLine(), "result=0 file=\"\" action=0");
}

// With a help procedure the Help button and F1 reach it; without one F1 does nothing.
TEST(FiledlgModes, HelpGoesToTheCallersProcedure)
{
    FiledlgMachine machine;
    // The expected two help lines are one for the button and one for F1. Esc still has to close
    // the dialog afterwards.
    HostRun withProc = machine.Run({"--help-proc", "*.*"}, "wait dialog 1\nclick \"Help\"\nkey F1\nkey Esc\n");
    EXPECT_EQ(std::count(withProc.transcript.begin(), withProc.transcript.end(), "help"), 2) << Describe(withProc);
    EXPECT_TRUE(withProc.Saw("close dialog 1 0")) << Describe(withProc);

    // The script still reaches Esc after F1, which shows that the key neither closes the dialog
    // nor opens a box in its way.
    HostRun without = machine.Run({"*.*"}, "wait dialog 1\nkey F1\nkey Esc\n");
    EXPECT_FALSE(without.Saw("help")) << Describe(without);
    EXPECT_TRUE(without.Saw("close dialog 1 0")) << Describe(without);
}

// Refused arguments must stop the host before any dialog: status 2, the usage text and an empty
// transcript.
TEST(FiledlgModes, BadCommandLinesAreRefused)
{
    // In order: no show spec, an option without its value, a digit that is not hexadecimal, a
    // number above the 16-bit limit of 65535, an unknown option, and two show specs.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--flags"}, {"--flags", "0x1G", "*.*"}, {"--mode", "70000", "*.*"}, {"--bogus", "1", "*.*"},
        {"*.*", "*.QDW"},
    };
    FiledlgMachine machine;
    for (const auto &args : cases) {
        // The script is empty because there is no dialog to drive. Run removes the transcript of
        // the run before, so lines from an earlier case cannot be mistaken for this one's.
        HostRun run = machine.Run(args, "");
        EXPECT_EQ(run.status, 2) << Describe(run);
        EXPECT_NE(run.output.find("usage: filedlg"), std::string::npos) << Describe(run);
        EXPECT_TRUE(run.transcript.empty()) << Describe(run);
    }
}

}  // namespace
}  // namespace filedlg_test
