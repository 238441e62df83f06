// The demo diskettes: labels, root files and archives, the same on folders and on FAT images.
#include "os2.h"
#include "os2_host.h"
#include "test_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#ifdef INSTALL_EXE

namespace {

using namespace quarn_test;

// Runs the diskette-making script, then checks what it made in two forms, folders and images,
// through the machine's own file calls and through the built extractor and installer. The kDisks
// table holds the expected labels, root files and members, and the tests draw their expectations
// from it. Drive-map text links the parts: the script leaves one map file per form, Medium picks
// one diskette out of it, and the result reaches this process through DriveA or a child program
// through OS2_DRIVES. The temporary directory and the script's result are static, so they must be
// filled in before a test reads them, and SetUp stops a test whose diskettes were not made.
struct Archive {
    std::string name;
    std::vector<std::string> members;
};

struct Disk {
    std::string label;
    std::set<std::string> loose;  // root files the extractor is not meant to unpack
    std::vector<Archive> archives;
};

// The order counts: entry n is compared with medium n of the drive map, and the installer asks for
// it as disk n + 1.
const Disk kDisks[] = {
    {"QUARN_D1",
     {"INSTALL.EXE", "UNPACK.EXE", "QUAFILE.DLL"},
     {{"PROGRAMS.ZIP", {"QUARNDRW.EXE", "GLYPHUS.EXE"}},
      {"TOOLS.LZH", {"VECTRA.EXE", "TESSERA.EXE"}},
      {"SETTINGS.ARC", {"QUARNDRW.INI", "WIN.INI"}}}},
    {"QUARN_D2", {}, {{"FONTS.LZH", {"SERIF.FNT", "SANS.FNT", "MONO.FNT", "SCRIPT.FNT"}}, {"SYMBOLS.ARC", {"SYMBOL.FNT"}}}},
    {"QUARN_D3", {}, {{"SAMPLES.ZIP", {"LOGO.QDW", "MAP.QDW", "FLOWER.QDW", "HOUSE.QDW"}}, {"CLIPART.ARC", {"CLOCK.EPS", "HOUSE.PCX"}}}},
    {"QUARN_D4", {}, {{"FILTERS.ARC", {"EPS.FLT", "PCX.FLT", "TIFF.FLT"}}, {"EXPORT.LZH", {"METAFILE.FLT"}}}},
};

// The diskettes, made once for every test here.
class Diskettes : public ::testing::TestWithParam<std::string> {
protected:
    // GoogleTest treats the parameterised Kinds/Diskettes and the plain Diskettes as separate
    // suites, so the script runs once for each, with the directory freed in between.
    static void SetUpTestSuite()
    {
        out_ = new TempDir;
        made_ = RunProgram("/bin/bash", {QUARN_SOURCE_DIR "/tools/make-diskettes.sh", out_->path().string(), QUARN_BUILD_DIR},
                           out_->path());
    }
    static void TearDownTestSuite() { delete out_; }

    void SetUp() override
    {
        // The script's status is checked here rather than in SetUpTestSuite, so every test reports
        // the script's output when it failed.
        ASSERT_EQ(made_.status, 0) << made_.output;
    }

    // The drive-map text of medium n (from 0) of the kind this test takes.
    std::string Medium(size_t n) const
    {
        std::string map = ReadFile(out_->path() / ("drives." + GetParam()));
        // With "A:=diskette:a|b|c|d" and n = 2, this keeps "a|b|c|d", the loop drops "a|" and
        // "b|", and the return cuts "c|d" down to "c". The 9 is the length of "diskette:". The
        // last medium has no bar after it, so find gives npos and substr keeps the rest.
        std::string list = map.substr(map.find("diskette:") + 9);
        list = list.substr(0, list.find('\n'));
        for (size_t i = 0; i < n; ++i)
            list = list.substr(list.find('|') + 1);
        return list.substr(0, list.find('|'));
    }

public:
    // Public and static because Unpacked, a free function, needs it without a test object.
    static fs::path Folder(const std::string &disk) { return out_->path() / "folders" / disk; }

protected:
    static TempDir *out_;
    static RunResult made_;
};

TempDir *Diskettes::out_ = nullptr;
RunResult Diskettes::made_;

// A machine whose drive A: holds medium n.
class DriveA {
public:
    explicit DriveA(const std::string &medium, const fs::path &prefix)
    {
        // The text is kept as a member so that drives() can hand child processes the same map this
        // process uses.
        drives_ = "A:=diskette:" + medium + ";Z:=/";
        setenv("OS2_DRIVES", drives_.c_str(), 1);
        setenv("OS2_PREFIX", prefix.c_str(), 1);
        // The reset follows the two setenv calls, so the machine starts over with the new map
        // already in the environment. The destructor keeps the same order: variable first, then
        // reset.
        Os2ResetMachine();
    }
    ~DriveA()
    {
        unsetenv("OS2_DRIVES");
        Os2ResetMachine();
    }
    const std::string &drives() const { return drives_; }

private:
    std::string drives_;
};

std::string Label()
{
    // Drive number 1 is A:. A failed call gives "?", which is no label in kDisks, so the
    // comparison fails instead of passing on an empty name.
    FSINFO info{};
    return DosQFSInfo(1, FSIL_VOLSER, reinterpret_cast<PBYTE>(&info), sizeof info) == 0 ? info.szVolLabel : "?";
}

std::set<std::string> RootNames()
{
    std::set<std::string> names;
    // HDIR_CREATE asks for a search handle of its own, which DosFindNext goes on with and
    // DosFindClose must release.
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF found{};
    // The count goes in as the number of entries wanted and comes back as the number found. The
    // loop goes on only while it is 1, so it is still right for the next call.
    USHORT count = 1;
    // FILE_DIRECTORY adds folders to the ordinary files, so a stray folder in the root would show
    // up in the set too.
    for (USHORT rc = DosFindFirst("A:\\*.*", &hdir, FILE_DIRECTORY, &found, sizeof found, &count, 0); rc == 0 && count == 1;
         rc = DosFindNext(hdir, &found, sizeof found, &count))
        names.insert(found.achName);
    DosFindClose(hdir);
    return names;
}

TEST_P(Diskettes, EachHoldsItsLabelFilesAndSoundArchives)
{
    TempDir work;
    for (size_t n = 0; n < std::size(kDisks); ++n) {
        const Disk &disk = kDisks[n];
        // Built anew in each round, so its destructor resets the machine before the next diskette
        // goes in.
        DriveA drive(Medium(n), work / "prefix");
        EXPECT_EQ(Label(), disk.label);
        std::set<std::string> expected = disk.loose;
        for (const Archive &a : disk.archives)
            expected.insert(a.name);
        // The sets must be equal, so an extra file fails as a missing one does. QUARN_D1 should
        // give six names: three loose files and three archives.
        EXPECT_EQ(RootNames(), expected) << disk.label;
        for (const Archive &a : disk.archives) {
            RunResult tested = RunProgram(UNPACK_EXE, {"-t", "A:\\" + a.name}, work.path(),
                                          {{"OS2_DRIVES", drive.drives()}, {"OS2_PREFIX", (work / "prefix").string()}});
            EXPECT_EQ(tested.status, 0) << tested.output;
            RunResult listed = RunProgram(UNPACK_EXE, {"-v", "A:\\" + a.name}, work.path(),
                                          {{"OS2_DRIVES", drive.drives()}, {"OS2_PREFIX", (work / "prefix").string()}});
            EXPECT_EQ(listed.output.find("Stored"), std::string::npos) << "every archive is packed\n" << listed.output;
            for (const std::string &m : a.members)
                EXPECT_NE(tested.output.find("Testing " + m + " - ok"), std::string::npos) << a.name << "\n" << tested.output;
        }
    }
}

// What the four diskettes unpack into the target directory.
std::set<std::string> AllMembers()
{
    // Loose files are left out, since they do not come out of an archive.
    std::set<std::string> names;
    for (const Disk &disk : kDisks)
        for (const Archive &a : disk.archives)
            names.insert(a.members.begin(), a.members.end());
    return names;
}

TEST_P(Diskettes, InstallTheWholeBundleUnattended)
{
    TempDir work;
    fs::path c = work / "c";
    fs::create_directories(c / "OS2" / "DLL");  // as every OS/2 system has it
    std::string script = "timeout 30\nwait dialog 20\nclick \"Continue\"\nwait dialog 20\nclick \"Continue\"\n"
                         "wait dialog 10\nclick \"Create\"\n";
    // Each round waits for the request, changes the diskette and only then presses OK, so the
    // installer goes on with the right one in the drive. Numbers here start at 1, unlike Medium's.
    for (int n = 1; n <= 4; ++n)
        script += "wait msgbox \"Disk " + std::to_string(n) + " of 4\"\ninsert A: " + std::to_string(n) + "\nclick \"OK\"\n";
    script += "wait msgbox \"successfully installed\"\nclick \"OK\"\nwait dialog 31\nclick \"OK\"\n";
    WriteFile(work / "install.script", script);
    std::string drives = ReadFile(out_->path() / ("drives." + GetParam()));
    // The first line is taken whole, with all the media of A:, because the script changes between
    // them. C: is added as a host folder that the test can look into afterwards.
    drives = drives.substr(0, drives.find('\n')) + ";C:=" + c.string();
    const std::map<std::string, std::string> machine = {{"OS2_PREFIX", (work / "prefix").string()},
                                                        {"OS2_DRIVES", drives}};
    // The script and transcript go into a copy. The plain map is used again below to run the
    // profile tool on the same prefix without replaying the clicks.
    std::map<std::string, std::string> scripted = machine;
    scripted.insert({{"OS2_SCRIPT", (work / "install.script").string()},
                     {"OS2_TRANSCRIPT", (work / "transcript.txt").string()}});
    // From the folder diskettes the installer is started from diskette 1 itself, with nothing on
    // the path: it finds its extractor beside it.
    const bool fromDiskette = GetParam() == "folders";
    if (fromDiskette)
        scripted["PATH"] = "/usr/bin:/bin";
    // The host cannot start a program from inside an image, so that form runs the built installer.
    // TheFirstCarriesTheBuiltInstaller checks that the folder diskette holds the same bytes.
    std::string installer = fromDiskette ? (Folder("disk1") / "INSTALL.EXE").string() : std::string(INSTALL_EXE);
    // If the installer hangs, timeout ends it after 120 seconds with status 124, and the assertion
    // below fails.
    RunResult run = RunProgram("/usr/bin/timeout", {"120", installer}, work.path(), scripted);
    ASSERT_EQ(run.status, 0) << run.output;
    // Closing dialog 31 answers the script's last click, so this shows the run got to its end.
    EXPECT_NE(ReadFile(work / "transcript.txt").find("close dialog 31 1"), std::string::npos);
    std::set<std::string> installed;
    for (const auto &entry : fs::directory_iterator(c / "QUARN"))
        installed.insert(entry.path().filename().string());
    // The extractor also runs on QUAFILE.DLL; should the library's bytes hold what the ARC search
    // takes for a header, that gives a stray member too, so only the members are asked for.
    for (const std::string &member : AllMembers())
        EXPECT_EQ(installed.count(member), 1u) << member;
    EXPECT_EQ(run.output.find("UNPACK.EXE"), std::string::npos) << "the extractor was given itself\n" << run.output;
    // EXPECT_TRUE on a comparison keeps a mismatch from printing two whole binaries.
    EXPECT_TRUE(ReadFile(c / "OS2" / "DLL" / "QUAFILE.DLL") == ReadFile(QUAFILE_SO));
    RunResult profile = RunProgram(OS2PROFILE_EXE, {}, work.path(), machine);
    // The whole output is compared, so a further key or section would fail as well.
    EXPECT_EQ(profile.output, "[QuarnDraw]\nDir=C:\\QUARN\n");
    RunResult groups = RunProgram(OS2PROFILE_EXE, {"--groups"}, work.path(), machine);
    // The tabs on both sides make the title match as a whole field of group Quarn, not as part of
    // a longer one.
    for (const char *title : {"QuarnDraw!", "Glyphus", "Quarntrc", "Tessera"})
        EXPECT_NE(groups.output.find(std::string("Quarn\t") + title + "\t"), std::string::npos) << groups.output;
}

// The values are more than labels: each is the ending of a drives file, and "folders" also decides
// how the installer is started.
INSTANTIATE_TEST_SUITE_P(Kinds, Diskettes, ::testing::Values("folders", "images"));

// A TEST_F on this fixture has no parameter, so it must not call GetParam or Medium. These tests
// use Folder or out_ instead.
TEST_F(Diskettes, TheFirstCarriesTheBuiltInstaller)
{
    EXPECT_TRUE(ReadFile(out_->path() / "folders" / "disk1" / "INSTALL.EXE") == ReadFile(INSTALL_EXE));
}

// Diskette 1's UNPACK.EXE is the extractor, and it runs from there.
TEST_F(Diskettes, TheFirstCarriesTheExtractor)
{
    TempDir work;
    fs::path unpack = Folder("disk1") / "UNPACK.EXE";
    RunResult usage = RunProgram(unpack.string(), {}, work.path(), {{"OS2_PREFIX", (work / "prefix").string()}});
    EXPECT_EQ(usage.status, 1);
    // rfind from position 0 can match only at the start, so the banner must be the first thing
    // printed.
    EXPECT_EQ(usage.output.rfind("Unbox2 (tm) - An UnZIP/UnARC/UnLZH Utility for OS/2", 0), 0u) << usage.output;
}

// Unpacks one archive of the folder diskettes into a fresh folder.
fs::path Unpacked(const TempDir &work, const std::string &disk, const std::string &archive)
{
    // The folder takes the archive's name, so several archives can be unpacked under one work
    // directory without mixing.
    fs::path out = work / archive;
    fs::create_directories(out);
    RunResult run = RunProgram(UNPACK_EXE, {(Diskettes::Folder(disk) / archive).string(), out.string() + "/"}, work.path(),
                               {{"OS2_PREFIX", (work / "prefix").string()}});
    // An ASSERT needs a function returning void, so a failure is recorded here and the caller
    // still gets the path.
    EXPECT_EQ(run.status, 0) << run.output;
    return out;
}

TEST_F(Diskettes, CarryTheFileDialogLibraryItsHostAndDrawingsWithPreviews)
{
    EXPECT_TRUE(ReadFile(Folder("disk1") / "QUAFILE.DLL") == ReadFile(QUAFILE_SO));
    TempDir work;
    EXPECT_TRUE(ReadFile(Unpacked(work, "disk1", "PROGRAMS.ZIP") / "QUARNDRW.EXE") == ReadFile(FILEDLG_EXE));
    fs::path samples = Unpacked(work, "disk3", "SAMPLES.ZIP");
    for (const char *name : {"LOGO.QDW", "MAP.QDW", "FLOWER.QDW", "HOUSE.QDW"})
        EXPECT_EQ(ReadFile(samples / name).substr(0, 2), "KS") << name;
}

// The installer rewrites only the lines naming c:\quarn in lower case; the others must be there too.
TEST_F(Diskettes, TheIniFilesNameTheDefaultDirectoryInSeveralCases)
{
    TempDir work;
    fs::create_directories(work / "out");
    RunResult run = RunProgram(UNPACK_EXE, {(out_->path() / "folders" / "disk1" / "SETTINGS.ARC").string(), (work / "out").string() + "/"},
                               work.path(), {{"OS2_PREFIX", (work / "prefix").string()}});
    ASSERT_EQ(run.status, 0) << run.output;
    struct Case {
        std::string file, line;
    };
    // The closing \r\n pins the end of each value: "Dir=c:\quarn" does not pass on a line that
    // goes on with a subfolder. Three of the six lines have the path in lower case and three in
    // other cases.
    const Case cases[] = {
        {"QUARNDRW.INI", "Dir=c:\\quarn\r\n"},      {"QUARNDRW.INI", "Fonts=c:\\quarn\\fonts\r\n"},
        {"QUARNDRW.INI", "Samples=C:\\QUARN\\SAMPLES\r\n"}, {"QUARNDRW.INI", "Filters=c:\\Quarn\\filters\r\n"},
        {"WIN.INI", "Path=c:\\quarn\r\n"},           {"WIN.INI", "Help=C:\\Quarn\\HELP\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_NE(ReadFile(work / "out" / c.file).find(c.line), std::string::npos) << c.file << ": " << c.line;
}

}  // namespace

#endif
