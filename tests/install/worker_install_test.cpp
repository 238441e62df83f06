// Whole installations from four folder diskettes: files, library copy, INI files, group, profile.
#include "worker_run.h"

#include <algorithm>

namespace install_test {
namespace {

using quarn_test::ReadFile;
using quarn_test::WriteFile;

// Create was accepted: the target exists and the worker is running. Tests put these lines between
// the introduction and the worker's own.
const std::vector<std::string> kStarted = {kShowStatus, "close dialog 10 1"};
// Steps for an installation that went through, to be added after the last diskette. The success
// box has to be answered before the closing dialog can be reached.
const std::string kSucceed = "wait msgbox \"successfully\"\nclick \"OK\"\n" + kFinish;
// On success the status window is hidden before the message appears. When the group's titles are
// already taken it is hidden last, so that run cannot use this list.
const std::vector<std::string> kSucceeded = {kHideStatus, kInstalled, "press OK", kShowComplete, "close dialog 31 1"};

// Builds the four expected program entries in the order they are added, which the comparison
// checks too. For C:\QUARN the first one reads
// Quarn|QuarnDraw!|C:\QUARN\QUARNDRW.EXE|C:\QUARN||3|1. The target is passed with single
// backslashes and in upper case, as the installer stores it, not as it is typed in a script.
std::vector<std::string> EntriesFor(const std::string &target)
{
    return {"Quarn|QuarnDraw!|" + target + "\\QUARNDRW.EXE|" + target + "||3|1",
            "Quarn|Glyphus|" + target + "\\GLYPHUS.EXE|" + target + "||3|1",
            "Quarn|Quarntrc|" + target + "\\VECTRA.EXE|" + target + "||3|1",
            "Quarn|Tessera|" + target + "\\TESSERA.EXE|" + target + "||3|1"};
}

// What all four diskettes together leave in the target, in alphabetical order because lists are
// compared element by element. QUAFILE.DLL is not among them: it goes to OS2\DLL on the boot
// drive.
const std::vector<std::string> kAllFiles = {"CAR.QDW",      "GLYPHUS.EXE", "QUARNDRW.EXE", "QUARNDRW.INI",
                                            "SERIF.FNT",    "TESSERA.EXE", "VECTRA.EXE",   "WIN.INI"};

TEST(Installation, DefaultTargetUnpacksEveryDisketteCopiesTheLibraryAndMakesTheGroup)
{
    WorkerRun run;
    // An older library is put there first, so that the check below proves it was replaced and not
    // merely found.
    WriteFile(run.driveC() / "OS2" / "DLL" / "QUAFILE.DLL", "an older library");
    RunResult result = run.Run(CreateAndFeedDisks("C:\\\\QUARN") + kSucceed);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kStarted, Join(DisksFed(), kSucceeded))));
    EXPECT_EQ(Files(run.target()), kAllFiles);
    EXPECT_EQ(ReadFile(run.driveC() / "OS2" / "DLL" / "QUAFILE.DLL"), "library stand-in");
    // With the default target both INI files must stay byte for byte as they were unpacked.
    EXPECT_EQ(ReadFile(run.target() / "QUARNDRW.INI"), kQuarnIni);
    EXPECT_EQ(ReadFile(run.target() / "WIN.INI"), kWinIni);
    EXPECT_EQ(run.Entries(), EntriesFor("C:\\QUARN"));
    EXPECT_EQ(run.ProfileDir(), "C:\\QUARN");
    // The extractor saw the library and every archive, never the installer itself.
    EXPECT_NE(result.output.find("A:\\QUAFILE.DLL"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("INSTALL.EXE"), std::string::npos) << result.output;
}

TEST(Installation, DefaultTargetTypedInLowerCaseLeavesTheIniFilesAlone)
{
    // The typed path differs from the default only in case. It has to count as the default all the
    // same, and the profile must hold it in upper case.
    WorkerRun run;
    RunResult result = run.Run(CreateAndFeedDisks("c:\\\\quarn") + kSucceed);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadFile(run.target() / "QUARNDRW.INI"), kQuarnIni);
    EXPECT_EQ(ReadFile(run.target() / "WIN.INI"), kWinIni);
    EXPECT_EQ(run.ProfileDir(), "C:\\QUARN");
}

TEST(Installation, OtherTargetRewritesBothIniFilesQuarnDrawFirstAndLeavesNoTemporaryFile)
{
    WorkerRun run;
    // Writing this file also makes the target folder before the run. The leftover must neither
    // stop the rewriting nor survive it: kAllFiles below has no WININI.TMP.
    WriteFile(run.target("APPS") / "WININI.TMP", "left by an earlier run\r\n");
    RunResult result = run.Run(CreateAndFeedDisks("c:\\\\apps") + kSucceed);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kStarted, Join(DisksFed(), kSucceeded))));
    EXPECT_EQ(Files(run.target("APPS")), kAllFiles);
    // Both lines that name the directory are changed, and Colours is carried over as it was.
    EXPECT_EQ(ReadFile(run.target("APPS") / "QUARNDRW.INI"),
              "[QuarnDraw]\r\nDir=C:\\APPS\r\nFonts=C:\\APPS\r\nColours=16\r\n");
    // Only Path in the QuarnDraw section changes. The load line also starts with C:\QUARN but
    // belongs to another section and must be kept.
    EXPECT_EQ(ReadFile(run.target("APPS") / "WIN.INI"),
              "[windows]\r\nload=C:\\QUARN\\X.EXE\r\n[QuarnDraw]\r\nPath=C:\\APPS\r\n");
    // The modification times show the order of the two rewrites, which the transcript does not
    // record.
    EXPECT_LT(fs::last_write_time(run.target("APPS") / "QUARNDRW.INI"),
              fs::last_write_time(run.target("APPS") / "WIN.INI"));
    EXPECT_EQ(run.Entries(), EntriesFor("C:\\APPS"));
    EXPECT_EQ(run.ProfileDir(), "C:\\APPS");
}

// What the person does at the prompts, and what the installation then did.
struct Prompting {
    // Serves as the end of the test's name, so it must be unique and hold only letters and digits.
    const char *what;
    std::vector<std::string> labels;      // of media 1 to 4 in drive A:
    std::string steps;                    // after Create
    std::vector<std::string> transcript;  // after dialog 10 closed
    std::vector<std::string> files;       // in C:\QUARN afterwards
    // Decides only whether the group's entries are expected. The profile is checked in either
    // case.
    bool completed;
};

// The labels the installer accepts, in the order of its prompts. They are compared with their
// case, as the quarn_d1 case shows.
const std::vector<std::string> kLabels = {"QUARN_D1", "QUARN_D2", "QUARN_D3", "QUARN_D4"};

// Gives the steps for the diskettes after the first n. FeedFrom(1) answers the prompts for disks
// 2, 3 and 4, putting the matching medium into A: before each OK; with n at 4 or more nothing is
// left to do.
std::string FeedFrom(int n)
{
    std::string steps;
    for (; n < 4; n++)
        steps += "wait msgbox \"Disk " + std::to_string(n + 1) + " of 4\"\ninsert A: " + std::to_string(n + 1) +
                 "\nclick \"OK\"\n";
    return steps;
}

// The transcript's counterpart of FeedFrom: the lines of all diskettes without those of the first
// n. The first diskette has three lines because it is in the drive from the start, the others have
// four, so FedFrom(1) skips 3 lines and FedFrom(2) skips 7.
std::vector<std::string> FedFrom(int n)
{
    std::vector<std::string> all = DisksFed(), lines;
    // Each diskette's lines are its prompt, its medium (but the first) and "press OK", "alarm NOTE".
    size_t skip = n == 0 ? 0 : 3 + 4 * static_cast<size_t>(n - 1);
    lines.assign(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end());
    return lines;
}

// GoogleTest finds this by the type's namespace and prints the case's name in its messages;
// without it the parameter would appear as raw bytes.
void PrintTo(const Prompting &p, std::ostream *os) { *os << p.what; }

class Prompts : public testing::TestWithParam<Prompting> {};

TEST_P(Prompts, AskUntilTheRightLabelOrCancelAndTheProfileIsAlwaysWritten)
{
    const Prompting &p = GetParam();
    WorkerRun run;
    // The labels belong to the drive's set-up, so they have to be in place before the run starts.
    run.SetLabels(p.labels);
    RunResult result = run.Run(kToCrtDir + "click \"Create\"\n" + p.steps);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kStarted, p.transcript)));
    EXPECT_EQ(Files(run.target()), p.files);
    // A cancelled installation adds no entry at all, yet the profile already names the target.
    EXPECT_EQ(run.Entries(), p.completed ? EntriesFor("C:\\QUARN") : std::vector<std::string>{});
    EXPECT_EQ(run.ProfileDir(), "C:\\QUARN");
}

// A refused diskette sounds the ERROR alarm and brings a box that still says "Disk 1 of 4", so the
// script waits for the same text twice. After the right one the steps and lines go on with
// FeedFrom(1) and FedFrom(1). The cancelled cases end by hiding the status window, with no further
// message, and what earlier diskettes brought stays: five files after the first two.
INSTANTIATE_TEST_SUITE_P(
    Cases, Prompts,
    testing::Values(
        Prompting{"WrongDisketteThenTheRightOne", kLabels,
                  "wait msgbox \"Disk 1 of 4\"\ninsert A: 2\nclick \"OK\"\nwait msgbox \"Disk 1 of 4\"\n"
                  "insert A: 1\nclick \"OK\"\n" + FeedFrom(1) + kSucceed,
                  Join({Prompt(0), "medium A: 2 \"QUARN_D2\"", "press OK", "alarm ERROR", WrongDisk(0),
                        "medium A: 1 \"QUARN_D1\"", "press OK", "alarm NOTE"},
                       Join(FedFrom(1), kSucceeded)),
                  kAllFiles, true},
        Prompting{"LowerCaseLabelIsRefusedThenCancel", {"quarn_d1", "QUARN_D2", "QUARN_D3", "QUARN_D4"},
                  "wait msgbox \"Disk 1 of 4\"\nclick \"OK\"\nwait msgbox \"Disk 1 of 4\"\nclick \"Cancel\"\n",
                  {Prompt(0), "press OK", "alarm ERROR", WrongDisk(0), "press CANCEL", kHideStatus}, {}, false},
        Prompting{"NoDisketteIsRefused", kLabels,
                  "wait msgbox \"Disk 1 of 4\"\neject A:\nclick \"OK\"\nwait msgbox \"Disk 1 of 4\"\n"
                  "click \"Cancel\"\n",
                  {Prompt(0), "medium A: none", "press OK", "alarm ERROR", WrongDisk(0), "press CANCEL", kHideStatus},
                  {}, false},
        Prompting{"CancelAtTheThirdPromptKeepsWhatWasUnpacked", kLabels,
                  "wait msgbox \"Disk 1 of 4\"\nclick \"OK\"\nwait msgbox \"Disk 2 of 4\"\ninsert A: 2\n"
                  "click \"OK\"\nwait msgbox \"Disk 3 of 4\"\nclick \"Cancel\"\n",
                  {Prompt(0), "press OK", "alarm NOTE", Prompt(1), "medium A: 2 \"QUARN_D2\"", "press OK",
                   "alarm NOTE", Prompt(2), "press CANCEL", kHideStatus},
                  {"GLYPHUS.EXE", "QUARNDRW.EXE", "QUARNDRW.INI", "SERIF.FNT", "WIN.INI"}, false}),
    [](const testing::TestParamInfo<Prompting> &info) { return std::string(info.param.what); });

TEST(Installation, SecondRunOnTheSameMachineFindsTheTitlesTakenAndStillShowsTheCompletion)
{
    WorkerRun run;
    ASSERT_EQ(run.Run(CreateAndFeedDisks("C:\\\\QUARN") + kSucceed).status, 0);
    // Here the box about the duplicate title takes the place of the success message, so kSucceed
    // would wait in vain. Cancel there still leads to the closing dialog.
    RunResult result = run.Run(CreateAndFeedDisks("C:\\\\QUARN") + "wait msgbox \"Duplicate\"\nclick \"Cancel\"\n" +
                               kFinish);
    ASSERT_EQ(result.status, 0) << result.output;
    // The transcript holds both runs; the second begins where the first one's lines end.
    std::vector<std::string> transcript = run.Transcript();
    // Adds up the lines of a plain successful run: 5 for the introduction, 2 for the start, 15 for
    // the diskettes and 5 for the end make 27. A change to one of those lists moves this border
    // along with it.
    size_t cFirst = kIntroContinued.size() + kStarted.size() + DisksFed().size() + kSucceeded.size();
    // Stops the test before the iterator below could be moved past the end, should the second run
    // have left no lines.
    ASSERT_GT(transcript.size(), cFirst);
    std::vector<std::string> second(transcript.begin() + static_cast<std::ptrdiff_t>(cFirst), transcript.end());
    EXPECT_EQ(second, Join(kIntroContinued, Join(kStarted, Join(DisksFed(), {kDuplicate, "press CANCEL",
                                                                             kShowComplete, "close dialog 31 1",
                                                                             kHideStatus}))));
    // Still four entries: the second run neither doubled nor removed what the first one had added.
    EXPECT_EQ(run.Entries(), EntriesFor("C:\\QUARN"));
    EXPECT_EQ(run.ProfileDir(), "C:\\QUARN");
}

TEST(Installation, LibraryCopyThatFailsStopsWithMessage2AndKeepsWhatIsThere)
{
    WorkerRun run;
    fs::path dll = run.driveC() / "OS2" / "DLL" / "QUAFILE.DLL";
    WriteFile(dll, "a read-only library");
    // The permission is taken away only after the contents are written, since the test has to
    // write the file itself.
    fs::permissions(dll, fs::perms::owner_read);
    WriteFile(run.target() / "KEEP.TXT", "kept");
    RunResult result = run.Run(kToCrtDir + "click \"Create\"\nwait msgbox \"Disk 1 of 4\"\nclick \"OK\"\n"
                                           "wait msgbox \"Unable to copy\"\nclick \"Cancel\"\n");
    ASSERT_EQ(result.status, 0) << result.output;
    // No "alarm NOTE" follows the first OK, because the diskette was not finished. Cancel then
    // ends the worker without the success box or the closing dialog.
    EXPECT_EQ(run.Transcript(),
              Join(kIntroContinued, Join(kStarted, {Prompt(0), "press OK", kCopyFailed, "press CANCEL", kHideStatus})));
    EXPECT_EQ(ReadFile(dll), "a read-only library");
    EXPECT_EQ(ReadFile(run.target() / "KEEP.TXT"), "kept");
    EXPECT_TRUE(run.Entries().empty());
    // The profile names the target although the installation stopped at its first diskette.
    EXPECT_EQ(run.ProfileDir(), "C:\\QUARN");
}

TEST(Installation, MissingExtractorShowsQuaExecThenMessage2)
{
    // The installer alone in a folder: no extractor beside it, none on the path.
    WorkerRun run;
    // The copy gets a folder to itself, and Run is given its path in place of the usual installer.
    fs::path lone = run.folder("lone") / "install";
    fs::create_directories(lone.parent_path());
    fs::copy_file(INSTALL_EXE, lone);
    RunResult result = run.Run(kToCrtDir + "click \"Create\"\nwait msgbox \"Disk 1 of 4\"\nclick \"OK\"\n"
                                           "wait msgbox \"QuaExec\"\nclick \"OK\"\n"
                                           "wait msgbox \"Unable to copy\"\nclick \"Cancel\"\n",
                               lone.string());
    ASSERT_EQ(result.status, 0) << result.output;
    // Two boxes follow each other: the first reports that the extractor could not be started, and
    // OK there leads on to the general copy message. The program still ends with status 0.
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kStarted, {Prompt(0), "press OK",
                                                                      Box("DISK", "QuaExec", "OKCANCEL", "HAND"),
                                                                      "press OK", kCopyFailed, "press CANCEL",
                                                                      kHideStatus})));
    EXPECT_TRUE(Files(run.target()).empty());
    EXPECT_TRUE(run.Entries().empty());
    EXPECT_EQ(run.ProfileDir(), "C:\\QUARN");
}

TEST(Installation, TemporaryNameTakenByAFolderKeepsThatIniFileAndTheInstallationGoesOn)
{
    WorkerRun run;
    // A folder of this name keeps the temporary file from being opened. Making it also creates the
    // target itself, which the installer then accepts as an existing directory.
    fs::create_directories(run.target("APPS") / "QUARNINI.TMP");
    // The library's box stands inside the status window: its OK is pressed there.
    RunResult result = run.Run(CreateAndFeedDisks("C:\\\\APPS") + "click \"OK\"\n" + kSucceed);
    ASSERT_EQ(result.status, 0) << result.output;
    // The file that could not be rewritten keeps its unpacked contents, still naming the default
    // directory. The failure is confined to it, as WIN.INI below is rewritten normally.
    EXPECT_EQ(ReadFile(run.target("APPS") / "QUARNDRW.INI"), kQuarnIni);
    EXPECT_EQ(ReadFile(run.target("APPS") / "WIN.INI"),
              "[windows]\r\nload=C:\\QUARN\\X.EXE\r\n[QuarnDraw]\r\nPath=C:\\APPS\r\n");
    // The folder that was in the way is not cleaned up, while the temporary file of the rewrite
    // that worked is gone.
    EXPECT_TRUE(fs::is_directory(run.target("APPS") / "QUARNINI.TMP"));
    EXPECT_FALSE(fs::exists(run.target("APPS") / "WININI.TMP"));
    EXPECT_EQ(run.Entries(), EntriesFor("C:\\APPS"));
}

}  // namespace
}  // namespace install_test

namespace install_test {
namespace {

// The text is compared whole, so its doubled blanks have to stay as they are.
const std::string kAddFailed =
    Message("Failed.  Unable to add QuarnDraw! Program entry into  install Group.", "CANCEL", "HAND");

// A target too long for a buffer: what does not fit is refused, the rest is installed.
struct LongTarget {
    const char *what;
    size_t cchName;                       // of the folder under C:\ .
    std::string boxes;                    // the steps that answer the boxes before the group's message
    std::vector<std::string> entryTitles; // that were added
    std::vector<std::string> files;       // unpacked into the target
    // When false, the contents of WIN.INI are not looked at, and the file list alone tells what
    // became of it.
    bool iniRewritten;
};

void PrintTo(const LongTarget &t, std::ostream *os) { *os << t.what; }

class LongTargets : public testing::TestWithParam<LongTarget> {};

TEST_P(LongTargets, AreInstalledWithoutWhatTheirBuffersCannotHold)
{
    const LongTarget &t = GetParam();
    WorkerRun run;
    // Upper-case letters, so that the installer's upper-casing leaves the name as it is and the
    // same string serves for the folder, the INI text and the profile.
    std::string name(t.cchName, 'L');
    RunResult result = run.Run(CreateAndFeedDisks("C:\\\\" + name) + t.boxes +
                               "wait msgbox \"Program entry into\"\nclick \"Cancel\"\n" + kFinish);
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<std::string> transcript = run.Transcript();
    // Only these two lines are looked for, not the whole transcript, because the boxes in between
    // may differ from case to case.
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), kAddFailed), transcript.end());
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), kShowComplete), transcript.end());
    EXPECT_EQ(Files(run.target(name)), t.files) << result.output;
    std::vector<std::string> titles;
    for (const std::string &entry : run.Entries())
        titles.push_back(entry.substr(6, entry.find('|', 6) - 6));
    EXPECT_EQ(titles, t.entryTitles);
    if (t.iniRewritten) {
        EXPECT_EQ(ReadFile(run.target(name) / "WIN.INI"),
                  "[windows]\r\nload=C:\\QUARN\\X.EXE\r\n[QuarnDraw]\r\nPath=C:\\" + name + "\r\n");
    }
    // The profile takes the full name even where a program path was too long to be added.
    EXPECT_EQ(run.ProfileDir(), "C:\\" + name);
}

// The other three programs just fit: \GLYPHUS.EXE and \TESSERA.EXE bring the 47 characters of the
// target to 59, \VECTRA.EXE to 58. Cancel in the message about the first entry does not keep them
// from being added. The steps for other boxes are empty because none comes before that message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongTargets,
    testing::Values(
        // C:\ and 44 characters, then \QUARNDRW.EXE: 60 characters, one more than the path buffer takes.
        LongTarget{"OnlyTheLongestProgramPathDoesNotFit", 44, "", {"Glyphus", "Quarntrc", "Tessera"}, kAllFiles,
                   true}),
    [](const testing::TestParamInfo<LongTarget> &info) { return std::string(info.param.what); });

// 149 characters, the longest the dialog takes: the extractor refuses so long an output folder
// (status 1), so the installation stops at the first diskette with message 2.
TEST(Installation, TargetTooLongForTheExtractorStopsTheInstallation)
{
    WorkerRun run;
    std::string name(146, 'L');
    RunResult result = run.Run(kToCrtDir + "type 11 \"C:\\\\" + name + "\"\nclick \"Create\"\n" +
                               "wait msgbox \"Disk 1 of 4\"\nclick \"OK\"\nwait msgbox \"Unable to copy\"\nclick \"Cancel\"\n");
    ASSERT_EQ(result.status, 0) << result.output;
    // kStarted shows that the dialog took the name and closed, so it is the extractor that refuses
    // it, later on.
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kStarted, {Prompt(0), "press OK", kCopyFailed,
                                                                      "press CANCEL", kHideStatus})));
    // The extractor's own complaint is in the program's output. It tells this failure from a
    // library that could not be copied, which brings the same box.
    EXPECT_NE(result.output.find("Name too long: C:\\" + name + "\\"), std::string::npos) << result.output;
    EXPECT_TRUE(Files(run.target(name)).empty());
    EXPECT_TRUE(run.Entries().empty());
    EXPECT_EQ(run.ProfileDir(), "C:\\" + name);
}

}  // namespace
}  // namespace install_test

namespace install_test {
namespace {

// An extractor beside a copy of the installer that runs the real one, then takes diskette 1 out of
// the drive (its folder goes away) when it was given the library: the copy that follows finds the
// drive not ready.
fs::path InstallerWhoseExtractorTakesTheDisketteOut(WorkerRun &run)
{
    // The installer is copied into a folder of its own so that the script named unpack beside it
    // is the one it starts.
    fs::path lone = run.folder("lone") / "install";
    fs::create_directories(lone.parent_path());
    fs::copy_file(INSTALL_EXE, lone);
    fs::path fake = lone.parent_path() / "unpack";
    // The real extractor runs first with the same arguments, and its status is saved at once,
    // since the case and mv commands would overwrite it. The diskette's folder is renamed only
    // when the first argument ends in QUAFILE.DLL. Handing back the saved status lets the
    // installer go on to the copy as after any good run.
    WriteFile(fake, "#!/bin/sh\n\"" + std::string(UNPACK_EXE) + "\" \"$@\"\nstatus=$?\n"
                    "case \"$1\" in *QUAFILE.DLL) mv '" + run.disk(1).string() + "' '" + run.disk(1).string() +
                    ".out' ;; esac\nexit $status\n");
    // Without the execute permission the script could not be started.
    fs::permissions(fake, fs::perms::owner_all);
    return lone;
}

TEST(Installation, DisketteTakenOutWhileTheExtractorRunsAsksToRetryTheLibraryCopy)
{
    WorkerRun run;
    fs::path dll = run.driveC() / "OS2" / "DLL" / "QUAFILE.DLL";
    WriteFile(dll, "the library installed before");
    // Medium 5 is diskette 1 again, as the person puts it back.
    fs::copy(run.disk(1), run.folder("d1again"));
    // The extra text adds a fifth medium to the four in drive A:, under the label of diskette 1.
    // Its folder was copied beforehand, because the original is gone once the extractor has run.
    run.SetLabels({"QUARN_D1", "QUARN_D2", "QUARN_D3", "QUARN_D4"}, "|" + run.folder("d1again").string() + ",label=QUARN_D1");
    fs::path installer = InstallerWhoseExtractorTakesTheDisketteOut(run);
    const std::string retry = "wait msgbox \"Drive not ready\"\n";
    const std::string feedRest = FeedDisks(1);
    // The first Retry is pressed with the drive still empty and must bring the same box again.
    // Only then is medium 5 inserted, and the second Retry succeeds.
    RunResult result = run.Run(kToCrtDir + "click \"Create\"\nwait msgbox \"Disk 1 of 4\"\nclick \"OK\"\n" + retry +
                                   "click \"Retry\"\n" + retry + "insert A: 5\nclick \"Retry\"\n" + feedRest + kSucceed,
                               installer.string());
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string notReady = Message("Drive not ready. Please insert diskette in drive and press RETRY.",
                                         "RETRYCANCEL", "HAND");
    std::vector<std::string> disks = DisksFed();
    // The diskette's alarm sounds when its last file is done, after the retried copy.
    std::vector<std::string> expected = {disks.begin(), disks.begin() + 2};
    // Both rounds of the box go between "press OK" and "alarm NOTE", the second and third lines of
    // the first diskette.
    expected.insert(expected.end(),
                    {notReady, "press RETRY", notReady, "medium A: 5 \"QUARN_D1\"", "press RETRY"});
    expected.insert(expected.end(), disks.begin() + 2, disks.end());
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kStarted, Join(expected, kSucceeded))));
    // The older text is gone, so the retried copy really read the diskette that was put back.
    EXPECT_EQ(ReadFile(dll), "library stand-in");
    EXPECT_EQ(Files(run.target()), kAllFiles);
    EXPECT_EQ(run.Entries(), EntriesFor("C:\\QUARN"));
}

// Cancel to "Drive not ready" gives up the library copy and goes on with the next file: the
// installation ends as it would have, the library installed before left as it was.
TEST(Installation, DisketteTakenOutWhileTheExtractorRunsAndCancelGoesOnWithoutTheLibrary)
{
    WorkerRun run;
    fs::path dll = run.driveC() / "OS2" / "DLL" / "QUAFILE.DLL";
    WriteFile(dll, "the library installed before");
    fs::path installer = InstallerWhoseExtractorTakesTheDisketteOut(run);
    const std::string feedRest = FeedDisks(1);
    // The box is answered once and diskette 1 never returns: the next medium inserted is the
    // second one.
    RunResult result = run.Run(kToCrtDir + "click \"Create\"\nwait msgbox \"Disk 1 of 4\"\nclick \"OK\"\n" +
                                   "wait msgbox \"Drive not ready\"\nclick \"Cancel\"\n" + feedRest + kSucceed,
                               installer.string());
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string notReady = Message("Drive not ready. Please insert diskette in drive and press RETRY.",
                                         "RETRYCANCEL", "HAND");
    std::vector<std::string> disks = DisksFed();
    // Two iterators in braces do not convert to strings, so this is the range constructor: it
    // takes the prompt and "press OK" and stops before the alarm.
    std::vector<std::string> expected = {disks.begin(), disks.begin() + 2};
    expected.insert(expected.end(), {notReady, "press CANCEL"});
    // The diskette's NOTE alarm still sounds: giving up the library does not count as a failed
    // diskette, unlike the copy error that ends the installation.
    expected.insert(expected.end(), disks.begin() + 2, disks.end());
    EXPECT_EQ(run.Transcript(), Join(kIntroContinued, Join(kStarted, Join(expected, kSucceeded))));
    EXPECT_EQ(ReadFile(dll), "the library installed before");
    // Everything is there although diskette 1 stays out, so what it brings to the target was
    // unpacked before the library's turn came.
    EXPECT_EQ(Files(run.target()), kAllFiles);
    EXPECT_EQ(run.Entries(), EntriesFor("C:\\QUARN"));
}

}  // namespace
}  // namespace install_test
