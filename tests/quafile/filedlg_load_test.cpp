// Where the host finds the library: beside itself in a build, C:\OS2\DLL\QUAFILE.DLL after an installation.
#include "filedlg_run.h"

namespace filedlg_test {
namespace {

// A copy of the host alone in a folder, so that only the LIBPATH can give it the library.
std::string LoneHost(const FiledlgMachine &machine)
{
    fs::path exe = machine.folder("bin") / "filedlg";
    fs::create_directories(exe.parent_path());
    fs::copy_file(FILEDLG_EXE, exe, fs::copy_options::overwrite_existing);
    return exe.string();
}

TEST(FiledlgLoad, InstalledLibraryInOs2DllIsFound)
{
    FiledlgMachine machine;
    fs::create_directories(machine.driveC() / "OS2" / "DLL");
    fs::copy_file(QUAFILE_SO, machine.driveC() / "OS2" / "DLL" / "QUAFILE.DLL");
    HostRun run = machine.Run({"*.QDW"}, "wait dialog 1\ndblclick 106 \"A.QDW\"\n", {}, LoneHost(machine));
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(run.ResultLine(), "result=1 file=\"C:\\WORK\\A.QDW\" action=1") << Describe(run);
}

TEST(FiledlgLoad, MissingLibraryIsReported)
{
    FiledlgMachine machine;
    HostRun run = machine.Run({"*.QDW"}, "", {}, LoneHost(machine));
    EXPECT_EQ(run.status, 2) << Describe(run);
    EXPECT_NE(run.output.find("filedlg: QUAFILE not loaded (error 2"), std::string::npos) << Describe(run);
    EXPECT_TRUE(run.transcript.empty()) << Describe(run);
}

}  // namespace
}  // namespace filedlg_test
