// The installer as a person starts it: from a folder of their own, by the diskette's host path, with relative names, a bare C:, or no script.
#include "archive_builders.h"
#include "test_machine.h"
#include "worker_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace build = quarn_test::build;
using install_test::kDiskettes;
using quarn_test::ReadFile;
using quarn_test::ReadLines;
using quarn_test::RunProgram;
using quarn_test::RunResult;
using quarn_test::TempDir;
using quarn_test::WriteFile;

// A person's folder work/ holding four folder diskettes (the real installer on the first), a bare
// drive C: and nothing else; every name the run is given is relative to work/.
class PersonsFolder : public testing::Test {
protected:
    PersonsFolder()
    {
        fs::create_directories(work() / "c");
        WriteFile(disk(1) / "QUAFILE.DLL", "the library");
        fs::permissions(disk(1) / "QUAFILE.DLL", fs::perms(0644));
        WriteFile(disk(1) / "PROGRAMS.ZIP", build::Zip({{"QUARNDRW.EXE", "draw"}}));
        WriteFile(disk(2) / "FONTS.LZH", build::Lzh({{"SERIF.FNT", "serif font"}}));
        WriteFile(disk(3) / "SAMPLES.ARC", build::Arc({{"CAR.QDW", "a car"}}));
        WriteFile(disk(4) / "FILTERS.ZIP", build::Zip({{"VECTRA.EXE", "tracer"}}));
        fs::copy_file(INSTALL_EXE, disk(1) / "INSTALL.EXE");
    }

    fs::path work() const { return tmp_ / "work"; }
    fs::path disk(int n) const { return work() / "disks" / ("d" + std::to_string(n)); }

    // Diskette drive X: with the four diskettes, named relative to work/.
    static std::string Diskettes(char drive)
    {
        std::string map = std::string(1, drive) + ":=diskette:";
        for (int n = 1; n <= 4; n++)
            map += (n > 1 ? "|" : "") + ("disks/d" + std::to_string(n)) + ",label=" + kDiskettes[n - 1].label;
        return map;
    }

    // The whole installation into C:\QUARN with the diskettes fed from drive X:.
    static std::string Installation(char drive)
    {
        std::string steps = install_test::kToCrtDir + "click \"Create\"\n";
        for (int n = 1; n <= 4; n++) {
            steps += "wait msgbox \"Disk " + std::to_string(n) + " of 4\"\n";
            if (n > 1)
                steps += "insert " + std::string(1, drive) + ": " + std::to_string(n) + "\n";
            if (n == 3)
                steps += "screenshot shot.png\n";  // while the working directory is elsewhere
            steps += "click \"OK\"\n";
        }
        return steps + "wait msgbox \"successfully\"\nclick \"OK\"\n" + install_test::kFinish;
    }

    // Runs exe (as given: argv[0] is that text) in work/ with the relative names of a person.
    RunResult Run(const std::string &exe, const std::vector<std::string> &args, const std::string &drives,
                  const std::string &script, std::map<std::string, std::string> env = {})
    {
        if (!script.empty()) {
            WriteFile(work() / "steps.script", script);
            env.emplace("OS2_SCRIPT", "steps.script");
        }
        env.emplace("OS2_PREFIX", "prefix");
        env.emplace("OS2_DRIVES", drives);
        env.emplace("OS2_TRANSCRIPT", "transcript.txt");
        env.emplace("OS2_DISPLAY", "headless");
        env.emplace("PATH", fs::path(UNPACK_EXE).parent_path().string() + ":/usr/bin:/bin");
        std::vector<std::string> argv = {"60", exe};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram("/usr/bin/timeout", argv, work(), env);
    }

    std::vector<std::string> Transcript() const { return ReadLines(work() / "transcript.txt"); }

    // Every transcript file under work/, relative.
    std::vector<std::string> TranscriptFiles() const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::recursive_directory_iterator(work()))
            if (entry.path().filename() == "transcript.txt")
                found.push_back(fs::relative(entry.path(), work()).string());
        return found;
    }

    TempDir tmp_;
};

bool Saw(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The person stands in the folder C: maps, so the current drive is C: and only the program's own
// path can tell B:.
TEST_F(PersonsFolder, StartedByTheDiskettesHostPathInDriveBTakesBAndKeepsEveryNameWhereThePersonIs)
{
    RunResult run = Run("disks/d1/INSTALL.EXE", {}, Diskettes('B') + ";C:=.", Installation('B'));
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines = Transcript();
    EXPECT_EQ(lines.size(), 27u);
    EXPECT_TRUE(Saw(lines, "close dialog 31 1"));
    EXPECT_EQ(TranscriptFiles(), std::vector<std::string>{"transcript.txt"}) << "none in a diskette or on C:";
    EXPECT_TRUE(fs::exists(work() / "shot.png"));
    EXPECT_TRUE(fs::exists(work() / "QUARN" / "CAR.QDW"));
    EXPECT_TRUE(fs::exists(work() / "OS2" / "DLL" / "QUAFILE.DLL"));
    EXPECT_TRUE(fs::is_directory(work() / "prefix")) << "the prefix where the person stands";
}

TEST_F(PersonsFolder, BareBootDriveGetsItsSystemFoldersAndTheLibraryIsReadableByOthers)
{
    RunResult run = Run("disks/d1/INSTALL.EXE", {}, Diskettes('A') + ";C:=c", Installation('A'));
    ASSERT_EQ(run.status, 0) << run.output;
    fs::path library = work() / "c" / "OS2" / "DLL" / "QUAFILE.DLL";
    ASSERT_TRUE(fs::exists(library)) << run.output;
    mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(library.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644 & ~mask) << "the source's bits as the umask allows";
}

TEST_F(PersonsFolder, AColonInAHostFolderNameIsNoDrive)
{
    fs::create_directories(work() / "host:dir");
    fs::copy_file(INSTALL_EXE, work() / "host:dir" / "install");
    RunResult run = Run((work() / "host:dir" / "install").string(), {}, Diskettes('A') + ";C:=c", Installation('A'));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Saw(Transcript(), "close dialog 31 1"));
}

TEST_F(PersonsFolder, BootDriveFolderThatDoesNotExistIsAStartUpError)
{
    RunResult run = Run("disks/d1/INSTALL.EXE", {}, Diskettes('A') + ";C:=missing", "wait dialog 20\n");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("C:=" + (work() / "missing").string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("does not exist"), std::string::npos) << run.output;
    EXPECT_TRUE(Transcript().empty()) << "no dialog was shown";
    EXPECT_FALSE(fs::exists(work() / "missing"));
}

// Headless and without a script nothing can ever answer the first dialog: one line, and an end.
TEST_F(PersonsFolder, HeadlessWithoutAScriptEndsPromptlyWithOneLine)
{
    for (const std::vector<std::string> &args : {std::vector<std::string>{}, std::vector<std::string>{"--help"}}) {
        auto start = std::chrono::steady_clock::now();
        RunResult run = Run("disks/d1/INSTALL.EXE", args, Diskettes('A') + ";C:=c", "");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(run.status, 69) << run.output;
        EXPECT_EQ(run.output,
                  "INSTALL.EXE: nothing can answer the dialog \"QuarnDraw Installation\" on the headless desktop; "
                  "give it a script (OS2_SCRIPT=FILE) or a window (OS2_DISPLAY=window with a display)\n");
    }
}

// The transcript written to standard output while that is a file: both end up in it whole.
TEST_F(PersonsFolder, TranscriptOnStandardOutputThatIsAFileKeepsEveryLine)
{
    WriteFile(work() / "steps.script", Installation('A'));
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(work().c_str()) != 0)
            _exit(126);
        int fd = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        setenv("OS2_PREFIX", "prefix", 1);
        setenv("OS2_DRIVES", (Diskettes('A') + ";C:=c").c_str(), 1);
        setenv("OS2_SCRIPT", "steps.script", 1);
        setenv("OS2_TRANSCRIPT", "/dev/stdout", 1);
        setenv("OS2_DISPLAY", "headless", 1);
        setenv("PATH", (fs::path(UNPACK_EXE).parent_path().string() + ":/usr/bin:/bin").c_str(), 1);
        execl("/usr/bin/timeout", "timeout", "60", "disks/d1/INSTALL.EXE", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> lines = ReadLines(work() / "out.txt");
    EXPECT_EQ(lines.front(), install_test::kShowIntro);
    EXPECT_TRUE(Saw(lines, "close dialog 31 1"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string &l) { return l.rfind("msgbox ", 0) == 0; }),
              5);
    std::string out = ReadFile(work() / "out.txt");
    EXPECT_NE(out.find("CAR.QDW"), std::string::npos) << "the extractor's lines too:\n" << out;
    EXPECT_EQ(out.find('\0'), std::string::npos) << out;
}

}  // namespace
