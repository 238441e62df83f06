// The script language's parser: every step form, comments, texts with escapes, and bad lines.
#include "display/automation.h"
#include "display/keys.h"

#include <gtest/gtest.h>

namespace {

using os2::display::ParseKey;
using os2::display::ParseScript;
using os2::display::ScriptStep;
using Kind = ScriptStep::Kind;

// These tests hand script text to ParseScript and compare the resulting steps, or the error, with
// tables of expected values. OneStep wraps a single line for the tests of valid forms; it uses
// EXPECT because gtest's ASSERT macros can't be used in a function that returns a value, and falls
// back to a default step so that a failed parse doesn't index an empty list. A script with a bad
// line gives an error and no steps. Key steps keep the names as written, and ParseKey, tested
// last, turns a name into flags, character and virtual key.
ScriptStep OneStep(const std::string &line)
{
    auto script = ParseScript(line + "\n");
    EXPECT_EQ(script.error, "") << line;
    EXPECT_EQ(script.steps.size(), 1u) << line;
    return script.steps.empty() ? ScriptStep{} : script.steps[0];
}

TEST(ScriptParse, EveryStepForm)
{
    // Fields that a form doesn't use are expected to be zero or empty, so each row also checks
    // that nothing leaks into them. Texts are escaped twice here, once for C++ and once for the
    // script: four backslashes in the source are two in the script and one in the parsed text. IDs
    // may be decimal or hexadecimal, so 0x10 gives 16.
    const struct {
        const char *line;
        Kind kind;
        USHORT id;
        std::string text;
        int number;
        char drive;
    } cases[] = {
        {"wait dialog 20", Kind::WaitDialog, 20, "", 0, 0},
        {"wait window \"QuarnDraw Installation\"", Kind::WaitWindow, 0, "QuarnDraw Installation", 0, 0},
        {"wait msgbox \"Not enough\"", Kind::WaitMsgBox, 0, "Not enough", 0, 0},
        {"click 1", Kind::ClickId, 1, "", 0, 0},
        {"click 0x10", Kind::ClickId, 16, "", 0, 0},
        {"click \"Continue\"", Kind::ClickLabel, 0, "Continue", 0, 0},
        {"click \"~Yes\"", Kind::ClickLabel, 0, "~Yes", 0, 0},
        {"type 101 \"C:\\\\QUARN\"", Kind::Type, 101, "C:\\QUARN", 0, 0},
        {"type 101 \"\"", Kind::Type, 101, "", 0, 0},
        {"select 30 \"[..]\"", Kind::SelectItem, 30, "[..]", 0, 0},
        {"select 30 #2", Kind::SelectIndex, 30, "", 2, 0},
        {"dblclick 31 \"[-a-]\"", Kind::DoubleClick, 31, "[-a-]", 0, 0},
        {"expect 40 \"one\\ntwo\"", Kind::Expect, 40, "one\ntwo", 0, 0},
        {"expect 40 \"say \\\"hi\\\"\\t!\"", Kind::Expect, 40, "say \"hi\"\t!", 0, 0},
        {"insert A: 2", Kind::Insert, 0, "", 2, 'A'},
        {"insert b: 1", Kind::Insert, 0, "", 1, 'B'},
        {"eject A:", Kind::Eject, 0, "", 0, 'A'},
        {"screenshot dialog10.png", Kind::Screenshot, 0, "dialog10.png", 0, 0},
        {"screenshot \"two words.png\"", Kind::Screenshot, 0, "two words.png", 0, 0},
        {"   click   2   ", Kind::ClickId, 2, "", 0, 0},
        {"click 2 # the Cancel button", Kind::ClickId, 2, "", 0, 0},
        {"wait msgbox \"a # is no comment\"", Kind::WaitMsgBox, 0, "a # is no comment", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        ScriptStep step = OneStep(c.line);
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.id, c.id);
        EXPECT_EQ(step.text, c.text);
        EXPECT_EQ(step.number, c.number);
        // Drive letters are stored in upper case, so "insert b: 1" gives 'B'.
        EXPECT_EQ(step.drive, c.drive);
        EXPECT_EQ(step.line, 1);
    }
}

TEST(ScriptParse, KeysAndTimeout)
{
    ScriptStep keys = OneStep("key Tab Tab Alt+R Enter");
    EXPECT_EQ(keys.kind, Kind::Key);
    // The names stay in the order written, repeats included, and a combination such as Alt+R
    // remains one entry.
    EXPECT_EQ(keys.keys, (std::vector<std::string>{"Tab", "Tab", "Alt+R", "Enter"}));
    ScriptStep timeout = OneStep("timeout 2.5");
    EXPECT_EQ(timeout.kind, Kind::Timeout);
    EXPECT_DOUBLE_EQ(timeout.seconds, 2.5);
    // Zero is the lower end of the accepted range, not an error.
    EXPECT_DOUBLE_EQ(OneStep("timeout 0").seconds, 0);
}

TEST(ScriptParse, CommentsBlankLinesAndLineNumbers)
{
    auto script = ParseScript("# an unattended run\n\nwait dialog 20\r\n   # indented comment\n\t\nclick \"Continue\"\n");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[1].line, 6);
    EXPECT_TRUE(ParseScript("").steps.empty());
    EXPECT_EQ(ParseScript("click 1").steps.size(), 1u) << "the last line needs no line end";
}

TEST(ScriptParse, BadLinesSayWhatIsWrong)
{
    // Step names are case-sensitive and must be bare words, so "Click" and a quoted "click" are
    // both unknown. An ID must fit 16 bits, which rules out 70000. A backslash as the last
    // character of a line counts as a text that isn't closed, not as an unknown escape. Key names
    // are checked while parsing, so a misspelt key is reported before a script starts.
    const struct {
        const char *line;
        const char *error;
    } cases[] = {
        {"frobnicate 3", "unknown step \"frobnicate\""},
        {"Click 1", "unknown step \"Click\""},
        {"\"click\" 1", "unknown step \"\""},
        {"wait", "wait needs dialog ID, window \"TITLE\" or msgbox \"TEXT\""},
        {"wait dialog", "wait needs dialog ID, window \"TITLE\" or msgbox \"TEXT\""},
        {"wait dialog twenty", "wait needs dialog ID, window \"TITLE\" or msgbox \"TEXT\""},
        {"wait dialog 70000", "wait needs dialog ID, window \"TITLE\" or msgbox \"TEXT\""},
        {"wait window Title", "wait needs dialog ID, window \"TITLE\" or msgbox \"TEXT\""},
        {"wait box \"x\"", "wait needs dialog ID, window \"TITLE\" or msgbox \"TEXT\""},
        {"click", "click needs a button ID or \"LABEL\""},
        {"click -1", "click needs a button ID or \"LABEL\""},
        {"click OK", "click needs a button ID or \"LABEL\""},
        {"click 1 2", "more than click takes at the end of the line"},
        {"click \"OK\" \"Cancel\"", "more than click takes at the end of the line"},
        {"click \"OK", "the text has no closing \""},
        {"click \"OK\\", "the text has no closing \""},
        {"click \"O\\qK\"", "unknown escape \\q in a text"},
        {"type 101", "type needs an entry field ID and a \"TEXT\""},
        {"type \"C:\\\\\"", "type needs an entry field ID and a \"TEXT\""},
        {"key", "key needs one or more keys"},
        {"key Tab Frob", "key needs key names: Enter Esc Tab Backtab Up Down Home End F1 ... Alt+R Ctrl+X ..."},
        {"key Hyper+A", "key needs key names: Enter Esc Tab Backtab Up Down Home End F1 ... Alt+R Ctrl+X ..."},
        {"key \"Tab\"", "key needs key names: Enter Esc Tab Backtab Up Down Home End F1 ... Alt+R Ctrl+X ..."},
        {"select 30", "select needs a list box ID and an \"ITEM\" or #N"},
        {"select 30 #", "select needs a list box ID and an \"ITEM\" or #N"},
        {"select 30 #x", "select needs a list box ID and an \"ITEM\" or #N"},
        {"select 30 2", "select needs a list box ID and an \"ITEM\" or #N"},
        {"dblclick 31", "dblclick needs a list box ID and an \"ITEM\""},
        {"expect \"x\"", "expect needs a control ID and a \"TEXT\""},
        {"insert A:", "insert needs a drive X: and a medium number from 1"},
        {"insert A: 0", "insert needs a drive X: and a medium number from 1"},
        {"insert A 1", "insert needs a drive X: and a medium number from 1"},
        {"insert 1: 1", "insert needs a drive X: and a medium number from 1"},
        {"eject", "eject needs a drive X:"},
        {"eject AB:", "eject needs a drive X:"},
        {"screenshot", "screenshot needs a FILE.png"},
        {"screenshot \"\"", "screenshot needs a FILE.png"},
        {"timeout", "timeout needs SECONDS from 0 to 86400"},
        {"timeout -1", "timeout needs SECONDS from 0 to 86400"},
        {"timeout 5s", "timeout needs SECONDS from 0 to 86400"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto script = ParseScript("# first line\n" + std::string(c.line) + "\nclick 1\n");
        EXPECT_EQ(script.error, std::string("script:2: ") + c.error);
        EXPECT_TRUE(script.steps.empty()) << "a bad script runs no step";
    }
}

TEST(KeyNames, GiveTheStrokesOfTheKeyboard)
{
    // A plain character has no virtual key and is given in lower case unless Shift is held: Alt+R
    // gives 'r', Shift+a gives 'A'. Enter, Esc, Tab, Space and Backspace carry both a character
    // and a virtual key. Shift+Tab is the same stroke as Backtab and loses its tab character. In
    // "Ctrl++" the first plus separates and the second is the key.
    const struct {
        const char *name;
        USHORT fs, chr, vkey;
    } cases[] = {
        {"Enter", KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE},
        {"enter", KC_VIRTUALKEY | KC_CHAR, '\r', VK_NEWLINE},
        {"Esc", KC_VIRTUALKEY | KC_CHAR, 0x1B, VK_ESC},
        {"Tab", KC_VIRTUALKEY | KC_CHAR, '\t', VK_TAB},
        {"Backtab", KC_VIRTUALKEY | KC_SHIFT, 0, VK_BACKTAB},
        {"Shift+Tab", KC_VIRTUALKEY | KC_SHIFT, 0, VK_BACKTAB},
        {"Up", KC_VIRTUALKEY, 0, VK_UP},
        {"Down", KC_VIRTUALKEY, 0, VK_DOWN},
        {"Home", KC_VIRTUALKEY, 0, VK_HOME},
        {"End", KC_VIRTUALKEY, 0, VK_END},
        {"Ctrl+Shift+Home", KC_VIRTUALKEY | KC_CTRL | KC_SHIFT, 0, VK_HOME},
        {"F1", KC_VIRTUALKEY, 0, VK_F1},
        {"F12", KC_VIRTUALKEY, 0, VK_F12},
        {"Space", KC_VIRTUALKEY | KC_CHAR, ' ', VK_SPACE},
        {"Backspace", KC_VIRTUALKEY | KC_CHAR, 0x08, VK_BACKSPACE},
        {"Delete", KC_VIRTUALKEY, 0, VK_DELETE},
        {"Alt+R", KC_CHAR | KC_ALT, 'r', 0},
        {"alt+r", KC_CHAR | KC_ALT, 'r', 0},
        {"Ctrl+X", KC_CHAR | KC_CTRL, 'x', 0},
        {"Shift+a", KC_CHAR | KC_SHIFT, 'A', 0},
        {"x", KC_CHAR, 'x', 0},
        {"Ctrl++", KC_CHAR | KC_CTRL, '+', 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto key = ParseKey(c.name);
        // The checks below dereference the result, so a name that isn't recognised has to end the
        // test here.
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->fs, c.fs);
        EXPECT_EQ(key->chr, c.chr);
        EXPECT_EQ(key->vkey, c.vkey);
    }
    // Refused are unknown names and modifiers, a combination with nothing before or after its
    // plus, one that ends in a modifier, and F13, one past the highest function key accepted
    // above.
    for (const char *bad : {"", "Frob", "Alt+", "Alt+Frob", "Meta+A", "+A", "F13", "Alt+Ctrl"})
        EXPECT_FALSE(ParseKey(bad).has_value()) << bad;
}

}  // namespace
