// What a program is given at start: argv[0] in OS/2 form, host paths fixed where the person stands, the boot drive checked.
#include "kernel_fixture.h"

#include "../../os2/kernel/start_paths.h"
#include "../../os2/media/drive_map.h"

namespace kernel_test {
namespace {

using os2::CheckBootDrive;
using os2::DriveMap;
using os2::ProgramNameOnDrives;
using quarn_test::RunProgram;
using quarn_test::RunResult;

// Folders a/, d/TOOLS, x/host:dir and c/ under a temporary one, for maps that name them.
class StartPaths : public testing::Test {
protected:
    // d/deep lies inside d so that two drives can hold the same file, and host:dir has a colon
    // that must not be taken for a drive letter's.
    StartPaths()
    {
        for (const char *psz : {"a", "d/TOOLS", "d/deep/er", "x/host:dir", "c"})
            fs::create_directories(tmp_ / psz);
    }
    // Only the temporary folder is resolved, and psz is added as it stands, so this also names
    // things that do not exist. at("") ends in a slash.
    std::string at(const char *psz) const { return fs::canonical(tmp_.path()).string() + "/" + psz; }
    DriveMap Map(const std::string &text) const
    {
        std::vector<std::string> errors;
        DriveMap map = DriveMap::Parse(text, at(""), &errors);
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(errors.empty());
        return map;
    }

    TempDir tmp_;
};

TEST_F(StartPaths, ArgvZeroTakesTheDriveThatHoldsTheProgramFile)
{
    // D: lies inside E: and Z: holds the whole host, so a file can be on several drives.
    // d/deep/er/P.EXE would be \deep\er\P.EXE on E:, but D: has the longer root and gives
    // D:\er\P.EXE. Z: is not used for an answer: a file on no other drive gets its bare name.
    const std::string map = "A:=diskette:" + at("a") + "|" + at("c") + ";C:=" + at("c") + ";D:=" + at("d/deep") +
                            ";E:=" + at("d") + ";Z:=/";
    const struct {
        const char *pszWhat;
        std::string argv0, expected;
    } cases[] = {
        {"a diskette by its medium's folder", at("a") + "/INSTALL.EXE", "A:\\INSTALL.EXE"},
        {"a folder below a drive's root", at("d/TOOLS") + "/INSTDIR.EXE", "E:\\TOOLS\\INSTDIR.EXE"},
        {"the longest root wins", at("d/deep/er") + "/P.EXE", "D:\\er\\P.EXE"},
        {"relative to the working directory", "d/TOOLS/instdir", "E:\\TOOLS\\instdir"},
        {"dots are resolved", at("d/TOOLS") + "/../TOOLS/./X", "E:\\TOOLS\\X"},
        {"on no drive but the host root: the bare name", at("x/host:dir") + "/install", "install"},
        {"a folder that is not there: the bare name", at("gone") + "/install", "install"},
        {"a bare name stays", "INSTALL.EXE", "INSTALL.EXE"},
        {"an OS/2 path stays", "B:\\INSTALL.EXE", "B:\\INSTALL.EXE"},
        {"an OS/2 path with a slash stays", "b:/INSTALL.EXE", "b:/INSTALL.EXE"},
    };
    DriveMap drives = Map(map);
    for (const auto &c : cases)
        EXPECT_EQ(ProgramNameOnDrives(c.argv0, drives, at("")), c.expected) << c.pszWhat;
}

TEST_F(StartPaths, ArgvZeroFollowsTheMediumNowInTheDrive)
{
    DriveMap drives = Map("A:=diskette:" + at("c") + "|" + at("a"));
    EXPECT_EQ(ProgramNameOnDrives(at("a") + "/INSTALL.EXE", drives, "/"), "INSTALL.EXE") << "medium 2 is out";
    // Drives count from 1 and media from 0: this puts the second medium, folder a, into A:.
    drives.Find(1)->Insert(1);
    EXPECT_EQ(ProgramNameOnDrives(at("a") + "/INSTALL.EXE", drives, "/"), "A:\\INSTALL.EXE");
}

TEST_F(StartPaths, WithTheDefaultMapHostProgramsKeepTheirPath)
{
    DriveMap drives = DriveMap::Default(at("prefix"));
    // Unlike the bare name a given map yields, the default map leaves the host path whole.
    EXPECT_EQ(ProgramNameOnDrives(at("d/TOOLS") + "/INSTDIR.EXE", drives, "/"), at("d/TOOLS") + "/INSTDIR.EXE");
}

TEST_F(StartPaths, BootDriveMustBeAFolder)
{
    // An empty string means that the start may go on; otherwise the result is the message for the
    // person.
    EXPECT_EQ(CheckBootDrive(Map("C:=" + at("c")), at("prefix")), "");
    EXPECT_EQ(CheckBootDrive(Map("A:=" + at("a")), at("prefix")), "") << "no C: at all";
    EXPECT_EQ(CheckBootDrive(DriveMap::Default(at("prefix")), at("prefix")), "") << "the prefix makes its own";
    EXPECT_EQ(CheckBootDrive(Map("C:=" + at("missing")), at("prefix")),
              "os2: C:=" + at("missing") + ": the boot drive's folder does not exist; make it, or map C: to a folder");
    WriteFile(tmp_ / "file", "x");
    EXPECT_NE(CheckBootDrive(Map("C:=" + at("file")), at("prefix")).find("is no folder"), std::string::npos);
}

// The kernel's probe program run as a person runs a program: from a folder, by a host path.
class StartedProgram : public StartPaths {
protected:
    RunResult Probe(const std::string &exe, const char *pszCwd, std::map<std::string, std::string> env)
    {
        // emplace does not replace a key that is there, so a test can give its own OS2_PREFIX.
        env.emplace("OS2_PREFIX", at("prefix"));
        // The report's path is absolute, so the probe finds it whatever folder it is started in.
        return RunProgram(exe, {at("report.txt")}, at(pszCwd), env);
    }
    std::string Report() const { return ReadFile(tmp_ / "report.txt"); }
};

TEST_F(StartedProgram, StartedByAHostPathOnAMappedDriveSeesItsOs2Path)
{
    fs::copy_file(PROBE_EXE, tmp_ / "d" / "TOOLS" / "PROBE.EXE");
    const std::string drives = "C:=" + at("c") + ";D:=" + at("d") + ";Z:=/";
    // The probe opens its report with "w", so the second start replaces the first one's lines and
    // each round checks its own.
    for (const std::string &exe : {at("d/TOOLS") + "/PROBE.EXE", std::string("./PROBE.EXE")}) {
        RunResult run = Probe(exe, "d/TOOLS", {{"OS2_DRIVES", drives}});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(Report().find("arg D:\\TOOLS\\PROBE.EXE\n"), std::string::npos) << exe << "\n" << Report();
        // The working folder lies on both D: and Z:, and D: must be the one chosen.
        EXPECT_NE(Report().find("current D:\\TOOLS\n"), std::string::npos) << Report();
    }
    RunResult run = Probe(PROBE_EXE, "d/TOOLS", {{"OS2_DRIVES", drives}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(Report().find("arg probe\n"), std::string::npos) << "a program of no drive: its bare name\n" << Report();
}

TEST_F(StartedProgram, RelativeHostPathsAreTakenFromWhereItWasStarted)
{
    RunResult run = Probe(PROBE_EXE, "d",
                          {{"OS2_DRIVES", "D:=" + at("d")},
                           {"OS2_SCRIPT", "s.script"},
                           {"OS2_TRANSCRIPT", "TOOLS/t.txt"},
                           {"OS2_PREFIX", "../prefix"}});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string d = fs::canonical(tmp_ / "d").string();
    EXPECT_NE(Report().find("OS2_SCRIPT " + d + "/s.script\n"), std::string::npos) << Report();
    EXPECT_NE(Report().find("OS2_TRANSCRIPT " + d + "/TOOLS/t.txt\n"), std::string::npos) << Report();
    // The path is joined to the starting folder and not tidied: "../prefix" keeps its dots. None
    // of these files has to exist for that.
    EXPECT_NE(Report().find("OS2_PREFIX " + d + "/../prefix\n"), std::string::npos) << Report();
}

TEST_F(StartedProgram, MissingBootDriveFolderEndsTheStartWithTheEntry)
{
    RunResult run = Probe(PROBE_EXE, "d", {{"OS2_DRIVES", "D:=" + at("d") + ";C:=" + at("nothing")}});
    // The probe's own early failure would be 100, so 1 comes from the start itself.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "os2: OS2_DRIVES: C:=" + at("nothing") +
                              ": the boot drive's folder does not exist; make it, or map C: to a folder\n");
    // main opens the report before anything else, so a missing file shows that it was not reached.
    EXPECT_FALSE(fs::exists(tmp_ / "report.txt")) << "main never ran";
}

TEST_F(StartedProgram, TextModeProgramLeavesABareBootDriveAsItIs)
{
    RunResult run = Probe(PROBE_EXE, "d", {{"OS2_DRIVES", "C:=" + at("c")}});
    ASSERT_EQ(run.status, 0) << run.output;
    // The fixture makes c empty, so anything found in it now was put there by the start.
    EXPECT_TRUE(fs::is_empty(tmp_ / "c")) << "only a Presentation Manager program makes OS2\\DLL";
}

}  // namespace
}  // namespace kernel_test
