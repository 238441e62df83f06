// Opening a found file from the search dialog: the caller's open parameters, the errors, and both dialogs ending.
#include "finddlg_session.h"

namespace finddlg_test {
namespace {

// The result list of *.QDW over the fixture, as a script's expect step writes it.
const std::string kListed = "\"C:\\n   A.QDW\\nC:\\\\DRAW\\n   B.QDW\\nC:\\\\DRAW\\\\SUB\\n   C.QDW\"";

// Three files at different depths: one at the root, one in DRAW and one in DRAW\SUB. Each holds
// its own relative path as its content, so reading an opened handle tells which file it belongs
// to.
class FoundFiles : public FindDialog {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the files are then made below its drive C:.
        FindDialog::SetUp();
        Files(c(), {"A.QDW", "DRAW/B.QDW", "DRAW/SUB/C.QDW"});
    }

    // What the open handle reads, closed afterwards.
    std::string ReadAndClose()
    {
        // The text is built from the count that was read, as the buffer gets no terminating zero.
        // The handle is closed here, so this can be called once per opened file.
        char ach[64];
        USHORT cbRead = 0;
        EXPECT_EQ(DosRead(hf_, ach, sizeof ach, &cbRead), NO_ERROR);
        EXPECT_EQ(DosClose(hf_), NO_ERROR);
        return std::string(ach, cbRead);
    }

    // Asks for drive 3, which is C:. DosQCurDir gives the path without drive or leading backslash,
    // so the root is an empty string and C:\DRAW\SUB is DRAW\SUB.
    static std::string CurrentDir()
    {
        BYTE ab[CCHMAXPATH] = "";
        USHORT cb = sizeof ab;
        EXPECT_EQ(DosQCurDir(3, ab, &cb), NO_ERROR);
        return reinterpret_cast<char *>(ab);
    }
};

// One way of opening a found file, with the caller's flags and mode and everything the call must
// leave behind: path, current directory, action and handle.
struct Opening {
    const char *name;
    const char *steps;    // after the search, with the focus on the result list
    USHORT fsOpenFlags;
    USHORT fsOpenMode;
    const char *path;     // what pszFile holds
    const char *curdir;   // drive C:'s current directory afterwards
    USHORT usAction;
    const char *content;  // what the handle reads
};

// Lets GoogleTest print a case by its name instead of the bytes of the struct.
void PrintTo(const Opening &o, std::ostream *os) { *os << o.name; }

class Openings : public FoundFiles, public testing::WithParamInterface<Opening> {};

TEST_P(Openings, OpenTheFileWithTheCallersParametersAndEndWithOne)
{
    const Opening &o = GetParam();
    FILEDLGDATA fdd = Record("*.QDW", o.fsOpenFlags, o.fsOpenMode);
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        StepResult r = Steps(a, "wait dialog 3\nclick 303\n");
        // The steps begin with keys in some rows, so the result list must have the focus before
        // they are sent.
        if (r)
            r = WaitFocus(IDC_FOUNDLIST);
        if (r)
            r = Steps(a, o.steps);
        return r;
    });
    // The handle is read below only when the dialog reports an opened file.
    ASSERT_EQ(usResult, 1);
    EXPECT_STREQ(szFile_.data(), o.path);
    EXPECT_EQ(usAction_, o.usAction);
    EXPECT_EQ(ReadAndClose(), o.content);
    EXPECT_EQ(CurrentDir(), o.curdir);
    // No overwrite question, also with the flags of a save dialog.
    EXPECT_EQ(Transcript(), (std::vector<std::string>{kShown, "close dialog 3 1"}));
}

// Focus selects the header C:, so one Down reaches A.QDW. Opening C.QDW also makes its folder
// current, as the expected DRAW\SUB shows. The last row replaces B.QDW, hence the empty content,
// and still no question appears.
INSTANTIATE_TEST_SUITE_P(
    Lines, Openings,
    testing::Values(
        Opening{"EnterOnAFileAtTheRoot", "key Down\nkey Enter\n", 0x0001, 0x0020, "C:\\A.QDW", "", FILE_EXISTED,
                "A.QDW"},
        Opening{"DoubleClickInASubdirectoryMakesItCurrent", "dblclick 301 \"   C.QDW\"\n", 0x0001, 0x0040,
                "C:\\DRAW\\SUB\\C.QDW", "DRAW\\SUB", FILE_EXISTED, "DRAW/SUB/C.QDW"},
        Opening{"SaveFlagsReplaceWithoutAsking", "select 301 \"   B.QDW\"\nclick 304\n", 0x0012, 0x0022,
                "C:\\DRAW\\B.QDW", "DRAW", FILE_TRUNCATED, ""}),
    [](const testing::TestParamInfo<Opening> &info) { return std::string(info.param.name); });

TEST_F(FoundFiles, EnterOnAHeaderOpensNothing)
{
    FILEDLGDATA fdd = Record("*.QDW");
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        StepResult r = Steps(a, "wait dialog 3\nclick 303\n");
        if (r)
            r = WaitFocus(IDC_FOUNDLIST);  // which selects the first line, the header C:
        // The list runs C:, A.QDW, C:\DRAW, B.QDW and so on. The first Enter is on line one, and
        // two Downs pass A.QDW to the header C:\DRAW for the second.
        if (r)
            r = Steps(a, "key Enter\nkey Down\nkey Down\nkey Enter\n");  // C: then C:\DRAW
        if (r)
            r = WaitFocus(IDC_FOUNDLIST);
        if (r)
            r = Steps(a, "wait dialog 3\nkey Esc\n");
        return r;
    });
    EXPECT_EQ(usResult, 0);
    // Nothing stands between showing and closing: Enter on a header neither opens a file nor
    // brings up an error box.
    EXPECT_EQ(Transcript(), (std::vector<std::string>{kShown, "close dialog 3 0"}));
}

// A change that makes a listed file impossible to open, and the error text it must give. The
// change is a plain function pointer, so the lambdas below cannot capture anything and get the
// drive folder as their argument.
struct Failure {
    const char *name;
    void (*spoil)(const fs::path &c);  // done between the search and the open
    const char *text;
};

void PrintTo(const Failure &f, std::ostream *os) { *os << f.name; }

class OpenFailures : public FoundFiles, public testing::WithParamInterface<Failure> {};

TEST_P(OpenFailures, ShowTheErrorWithTheCallersTitleAndKeepTheDialog)
{
    FILEDLGDATA fdd = Record("*.QDW", 0x0001, 0x0022);
    USHORT usResult = RunSearch(fdd, [&](Automation &a) {
        // Checking the full list first proves that the search found B.QDW before the file or its
        // folder is spoiled.
        StepResult r = Steps(a, "wait dialog 3\nclick 303\nexpect 301 " + kListed + "\n");
        GetParam().spoil(c());
        if (r)
            r = Steps(a, "dblclick 301 \"   B.QDW\"\nwait msgbox \"" + std::string(GetParam().text) +
                             "\"\nclick \"OK\"\nwait dialog 3\n");
        if (r)
            r = WaitFocus(IDC_FOUNDLIST);
        // The list still shows every line, even when DRAW has been removed: a failed open does not
        // search again.
        if (r)
            r = Steps(a, "expect 301 " + kListed + "\nkey Esc\n");
        return r;
    });
    EXPECT_EQ(usResult, 0);
    EXPECT_EQ(Transcript(),
              (std::vector<std::string>{
                  kShown, "msgbox \"" + std::string(kTitle) + "\" \"" + GetParam().text + "\" OK EXCLAMATION",
                  "press OK", "close dialog 3 0"}));
}

INSTANTIATE_TEST_SUITE_P(
    Spoiled, OpenFailures,
    testing::Values(
        Failure{"ReadOnlyFileForWriting",
                [](const fs::path &c) {
                    // Removes all three write permissions and leaves the others. The mode 0x0022
                    // asks for reading and writing, so the open is denied.
                    fs::permissions(c / "DRAW" / "B.QDW", fs::perms::owner_write | fs::perms::group_write |
                                                              fs::perms::others_write, fs::perm_options::remove);
                },
                "The system will not allow access to the file specified."},
        Failure{"DirectoryGoneSinceTheSearch", [](const fs::path &c) { fs::remove_all(c / "DRAW"); },
                "The system cannot find the path specified."}),
    [](const testing::TestParamInfo<Failure> &info) { return std::string(info.param.name); });

// From the Open File dialog's Search button: the show spec is the pattern, and opening a found
// file ends both dialogs with 1.
TEST_F(FoundFiles, OpeningFromTheOpenDialogEndsBothDialogsWithOne)
{
    // The first function plays the person and the second makes the call under test. The search
    // dialog must show *.QDW in control 300, taken over from the open dialog.
    USHORT usResult = RunWith(
        [&](Automation &a) {
            return Steps(a, "wait dialog 1\nclick 107\nwait dialog 3\nexpect 300 \"*.QDW\"\nclick 303\n"
                            "dblclick 301 \"   B.QDW\"\n");
        },
        [&] {
            // A local array, because the parameter is a pointer to writable characters and a
            // literal would not do.
            char szShowSpec[] = "*.QDW";
            return FileOpenDlg(HWND_DESKTOP, nullptr, nullptr, szShowSpec, 0, nullptr, szFile_.data(), &hf_, 0,
                               &usAction_, 0, 0x0001, 0x0020, 0);
        });
    ASSERT_EQ(usResult, 1);
    EXPECT_STREQ(szFile_.data(), "C:\\DRAW\\B.QDW");
    EXPECT_EQ(ReadAndClose(), "DRAW/B.QDW");
    std::vector<std::string> lines = Transcript();
    // Makes sure that the two iterators before the end exist. The search dialog has to close first
    // and the open dialog after it, both with 1.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"close dialog 3 1", "close dialog 1 1"}));
}

}  // namespace
}  // namespace finddlg_test
