// The target-directory dialog: the default path, Cancel, upper-casing, free space, creation and its errors.
#include "install_run.h"

namespace install_test {
namespace {

// Cancel in dialog 10 does not end the run by itself: these steps also answer Yes to the question
// that follows. The script waits for "terminate", a piece of the text in kAskTerminate, and
// kCancelled holds the lines this leaves behind.
const std::string kConfirmCancel = "click \"Cancel\"\nwait msgbox \"terminate\"\nclick \"Yes\"\n";
const std::vector<std::string> kCancelled = {kAskTerminate, "press YES", "close dialog 10 0"};
// The worker starts and asks for the first diskette; Cancel there ends the program.
const std::string kCancelFirstDisk = "wait msgbox \"Disk 1 of 4\"\nclick \"Cancel\"\n";
// The order can be fixed although the worker runs beside the main thread, because Transcript()
// moves the worker's prompt behind the status window and the closing of dialog 10. That dialog
// closes with 1 after Create and with 0 after a confirmed Cancel.
const std::vector<std::string> kCreated = {
    kShowStatus, "close dialog 10 1",
    "msgbox \"Insert The QUARN DRAW Programs Disk\" \"Disk 1 of 4\" OKCANCEL NOICON", "press CANCEL", kHideStatus};

TEST(TargetDirectory, ShowsTheDefaultPathAndYesToCancelEndsWithNothingWritten)
{
    InstallRun run;
    // Backslashes are escaped twice, for C++ and for the script: the four written here are the
    // single one of C:\QUARN in the field.
    RunResult result = run.Run(kToCrtDir + "expect 11 \"C:\\\\QUARN\"\n" + kConfirmCancel);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, kCancelled));
    EXPECT_TRUE(run.DriveCContents().empty());
}

TEST(TargetDirectory, NoToCancelReturnsToTheFieldAndEnterThenCreates)
{
    InstallRun run;
    // Esc raises the same question as the Cancel button, and Enter does what Create does. No
    // second kShowCrtDir is expected after No, since returning to dialog 10 does not show it anew.
    RunResult result = run.Run(kToCrtDir + "key Esc\nwait msgbox \"terminate\"\nclick \"No\"\n"
                                           "wait dialog 10\nkey Enter\n" + kCancelFirstDisk);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join({kAskTerminate, "press NO"}, kCreated)));
    // The directory is made before the first diskette is asked for, so Cancel at that prompt
    // leaves it behind, empty.
    EXPECT_EQ(run.DriveCContents(), std::vector<std::string>{"QUARN"});
}

TEST(TargetDirectory, LowerCasePathIsCreatedUpperCase)
{
    InstallRun run;
    RunResult result = run.Run(kToCrtDir + "type 11 \"c:\\\\quarn2\"\nclick \"Create\"\n" + kCancelFirstDisk);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, kCreated));
    // The names come from the host's folder as they are spelled there, so a folder made as quarn2
    // would not match.
    EXPECT_EQ(run.DriveCContents(), std::vector<std::string>{"QUARN2"});
}

TEST(TargetDirectory, ExistingDirectoryIsAcceptedAndKeepsItsFiles)
{
    InstallRun run;
    quarn_test::WriteFile(run.driveC() / "QUARN" / "KEEP.TXT", "kept");
    RunResult result = run.Run(kToCrtDir + "click \"Create\"\n" + kCancelFirstDisk);
    ASSERT_EQ(result.status, 0) << result.output;
    // These are the lines a new directory gives as well: one that already exists raises no
    // message.
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, kCreated));
    EXPECT_EQ(quarn_test::ReadFile(run.driveC() / "QUARN" / "KEEP.TXT"), "kept");
}

// The free space message comes in dialog 20, the same number as the introduction. Inside the raw
// strings \n stays a backslash and an n for the script to read, while in the ordinary strings it
// is a real line end that finishes a step.
const std::string kNoSpaceSteps =
    "wait dialog 20\n"
    R"(expect 1 "Your hard disk doesn't contain enough free space to install \nQUARN DRAW. You need at least )"
    R"(3.5 Megabytes of free space  \n so that there is enough room for all the files and space for \n )"
    R"(temporary files created while you're running QUARN DRAW.  \n ")"
    "\nexpect 2 \"Ok\"\nclick \"Ok\"\nwait dialog 10\n";
// Ok closes dialog 20 with 2, which tells this showing from the introduction's, closed with 3 by
// Continue.
const std::vector<std::string> kNoSpace = {"alarm ERROR", kShowIntro, "close dialog 20 2"};

TEST(TargetDirectory, FullDriveShowsTheFreeSpaceDialogAndKeepsTheTypedText)
{
    InstallRun run;
    run.SetDrives(",free=1000");
    // Space is checked before anything is made, so drive C: stays empty. The field must still read
    // c:\newdir afterwards: the upper-casing is not written back into it.
    RunResult result = run.Run(kToCrtDir + "type 11 \"c:\\\\newdir\"\nclick \"Create\"\n" + kNoSpaceSteps +
                               "expect 11 \"c:\\\\newdir\"\n" + kConfirmCancel);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kNoSpace, kCancelled)));
    EXPECT_TRUE(run.DriveCContents().empty());
}

// The limit is 3500 KiB, 3,584,000 bytes. The drive tells its space in 512-byte units, so anything
// below the limit reads as 6999 units at most.
TEST(TargetDirectory, FreeSpaceOfExactlyTheLimitIsEnoughAndOneByteLessIsNot)
{
    // In units of 512 bytes, 3584000 is exactly 7000 and passes. 3583999 is cut down to 6999 and
    // fails just as 3583488 does, which is 6999 units with nothing over. 3584512 makes 7001.
    const struct {
        const char *free;
        bool enough;
    } cases[] = {{"3584000", true}, {"3583999", false}, {"3583488", false}, {"3584512", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("free=") + c.free);
        // Each case gets a machine of its own, so a QUARN made by an earlier case cannot be taken
        // for this one's result.
        InstallRun run;
        run.SetDrives(std::string(",free=") + c.free);
        RunResult result = run.Run(kToCrtDir + "click \"Create\"\n" +
                                   (c.enough ? kCancelFirstDisk : kNoSpaceSteps + kConfirmCancel));
        ASSERT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(run.Transcript(), Join(kIntroContinued, c.enough ? kCreated : Join(kNoSpace, kCancelled)));
        EXPECT_EQ(run.DriveCContents(), c.enough ? std::vector<std::string>{"QUARN"} : std::vector<std::string>{});
    }
}

TEST(TargetDirectory, PathWithoutDriveIsCheckedOnTheLastDriveTyped)
{
    // C: is full and D: roomy: "\QUARN" is checked on C:, then D:\QUARN names D:, and a later
    // path without a drive is checked on D: while it is made on the current drive.
    InstallRun run;
    fs::create_directories(run.folder("d"));
    run.SetDrives(",free=1000", "D:=" + run.folder("d").string());
    // The script fails once for space on C: and once for the missing parent D:\NO. That second box
    // also shows that D: passed the space check, which comes before the attempt to create.
    RunResult result = run.Run(kToCrtDir + "type 11 \"\\\\QUARN\"\nclick \"Create\"\n" + kNoSpaceSteps +
                               "type 11 \"D:\\\\NO\\\\SUCH\"\nclick \"Create\"\n"
                               "wait msgbox \"PATH NOT FOUND\"\nclick \"Retry\"\nwait dialog 10\n"
                               "type 11 \"D:\\\\QUARN\"\nclick \"Create\"\n" + kCancelFirstDisk);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(),
              Join(kIntroContinued, Join(kNoSpace, Join({kPathNotFound, "press RETRY"}, kCreated))));
    EXPECT_TRUE(fs::is_directory(run.folder("d") / "QUARN"));
    EXPECT_TRUE(run.DriveCContents().empty());
}

TEST(TargetDirectory, RetryAfterAMissingParentLetsAnotherPathBeCreated)
{
    InstallRun run;
    // Only the last part of a path is created: C:\NO\SUCH fails while C:\NO is missing, and C:\NO
    // itself then succeeds. Retry brings back the field with the refused text still in it.
    RunResult result = run.Run(kToCrtDir + "type 11 \"C:\\\\NO\\\\SUCH\"\nclick \"Create\"\n"
                                           "wait msgbox \"PATH NOT FOUND\"\nclick \"Retry\"\nwait dialog 10\n"
                                           "expect 11 \"C:\\\\NO\\\\SUCH\"\n"
                                           "type 11 \"C:\\\\NO\"\nclick \"Create\"\n" + kCancelFirstDisk);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join({kPathNotFound, "press RETRY"}, kCreated)));
    EXPECT_EQ(run.DriveCContents(), std::vector<std::string>{"NO"});
}

// The awaited text has to be a piece of the message, or the script would wait for a box that never
// matches. The name becomes the end of the test's name, so it may hold only letters and digits.
struct CreationError {
    const char *name;
    const char *typed;   // the path typed into the field (script escapes)
    const char *awaited; // part of the message box text
    std::string message; // its transcript line
};

class CreationFails : public testing::TestWithParam<CreationError> {};

// Cancel in either error box closes dialog 10 with 0 at once: kAskTerminate is not among the
// expected lines, unlike after Cancel in the dialog itself.
TEST_P(CreationFails, CancelToTheMessageEndsTheProgramWithNothingMade)
{
    InstallRun run;
    // Every case runs on the same preparation, a file named FILE on C: and a read-only D:, though
    // each one trips over a single obstacle at most. That lets the checks at the end be the same
    // for all.
    quarn_test::WriteFile(run.driveC() / "FILE", "in the way");
    fs::create_directories(run.folder("d"));
    run.SetDrives("", "D:=" + run.folder("d").string() + ",readonly");
    RunResult result = run.Run(kToCrtDir + "type 11 \"" + GetParam().typed + "\"\nclick \"Create\"\n" +
                               "wait msgbox \"" + GetParam().awaited + "\"\nclick \"Cancel\"\n");
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, {GetParam().message, "press CANCEL", "close dialog 10 0"}));
    EXPECT_EQ(run.DriveCContents(), std::vector<std::string>{"FILE"});
    EXPECT_TRUE(fs::is_empty(run.folder("d")));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, CreationFails,
    testing::Values(CreationError{"MissingParent", "C:\\\\NO\\\\SUCH", "PATH NOT FOUND", kPathNotFound},
                    CreationError{"FileInTheWay", "C:\\\\FILE", "QuarnDraw! directory", kCreateFailed},
                    CreationError{"ReadOnlyDrive", "D:\\\\QUARN", "QuarnDraw! directory", kCreateFailed},
                    // The extractor's arguments split at a blank: nothing could be unpacked there.
                    CreationError{"BlankInName", "C:\\\\MY APPS", "QuarnDraw! directory", kCreateFailed}),
    [](const testing::TestParamInfo<CreationError> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install_test
