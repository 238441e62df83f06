// Host links and FIFOs in the output folder and among the archives: the extractor never leaves its drive, never stalls.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include "archive_builders.h"
#include "unpack_sandbox.h"

using namespace quarn_test;

namespace {

// Drive C: is the folder c/ of the sandbox and the only drive; outside/ beside it is reached
// only through host links. The extractor runs in c/ and is stopped after ten seconds (124).
class LinkSandbox {
public:
    LinkSandbox()
    {
        fs::create_directories(C() / "OUT");
        // The folder old/ stands ready so that a member stored under linkdir/old/ would find its
        // folder already there and need only a file created, not a folder.
        fs::create_directories(Outside() / "old");
    }
    fs::path C() const { return root_ / "c"; }
    fs::path Outside() const { return root_ / "outside"; }

    RunResult Run(const std::vector<std::string> &args) const
    {
        // The options for timeout must come before the program's path; whatever follows that path
        // is handed to the extractor, so the caller's arguments are appended last.
        std::vector<std::string> all = {"-s", "KILL", "10", UNPACK_EXE};
        all.insert(all.end(), args.begin(), args.end());
        // The prefix folder lies in the sandbox root beside c/ and outside/, so nothing kept in it
        // can show up in OutsideState.
        return RunProgram("/usr/bin/timeout", all, C(),
                          {{"OS2_PREFIX", (root_ / "prefix").string()}, {"OS2_DRIVES", "C:=" + C().string()}});
    }

    // Everything below outside/: kind, mode, size, time and contents.
    std::map<std::string, std::string> OutsideState() const
    {
        std::map<std::string, std::string> state;
        for (const auto &e : fs::recursive_directory_iterator(Outside())) {
            // lstat describes a link itself, not what it points to, so a link planted in outside/
            // would be recorded as a link.
            struct stat st {};
            if (lstat(e.path().c_str(), &st) != 0)
                continue;
            // The mode holds both the file kind and the permission bits. Folders get an entry too,
            // with a time in whole seconds, and their contents appear as entries of their own.
            std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec);
            if (S_ISREG(st.st_mode))
                what += " " + ReadFile(e.path());
            // Keys are paths relative to outside/, so two maps compare equal only if the same
            // entries exist with the same descriptions, whatever order the iterator gave them in.
            state[fs::relative(e.path(), Outside()).generic_string()] = what;
        }
        return state;
    }

private:
    TempDir root_;
};

// Arc takes part only in the file link test, where the member name has no folder; the folder link
// tests need stored paths.
enum class Kind { Zip, Lzh, Arc };

std::string Build(Kind kind, const std::vector<build::Member> &members)
{
    return kind == Kind::Zip ? build::Zip(members) : kind == Kind::Lzh ? build::Lzh(members) : build::Arc(members);
}

const char *ArchiveName(Kind kind) { return kind == Kind::Zip ? "A.ZIP" : kind == Kind::Lzh ? "A.LZH" : "A.ARC"; }

const char *KindName(Kind kind) { return kind == Kind::Zip ? "ZIP" : kind == Kind::Lzh ? "LZH" : "ARC"; }

// Sets a file's last-write time to 1985, older than the members' 1989, so that -n would replace it.
void MakeOld(const fs::path &path)
{
    // The first entry is the access time and the second the modification time. lutimes would date
    // a link itself, so callers pass the real file.
    timeval tv[2] = {{473385600, 0}, {473385600, 0}};
    // A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_EQ(lutimes(path.c_str(), tv), 0);
}

// Three members try the link in different ways: a file directly in it, one that needs a new
// folder, and one in a folder that exists outside. A fourth, ordinary member shows that the run
// carries on after the refusals.
TEST(UnpackHostLinks, AFolderLinkOutIsNoWayOut)
{
    for (Kind kind : {Kind::Zip, Kind::Lzh}) {
        // A relative link is resolved from the folder that holds it: from c/OUT, ../../outside
        // climbs to the sandbox root and down into outside/. The word abs only selects the
        // absolute path.
        for (const char *target : {"abs", "../../outside"}) {
            SCOPED_TRACE(std::string(KindName(kind)) + " through " + target);
            LinkSandbox box;
            fs::path to = std::string(target) == "abs" ? box.Outside() : fs::path(target);
            fs::create_directory_symlink(to, box.C() / "OUT" / "linkdir");
            WriteFile(box.C() / ArchiveName(kind),
                      Build(kind, {{"linkdir/planted.txt", "planted\n"},
                                   {"linkdir/new/deeper.txt", "deeper\n"},
                                   {"linkdir/old/older.txt", "older\n"},
                                   {"fine.txt", "fine\n"}}));
            // The state is taken after the whole setup, so any difference comes from the
            // extractor's run.
            auto before = box.OutsideState();
            // The -d option keeps stored folders. Without it linkdir/ would be dropped from the
            // names and the link would not be met.
            RunResult r = box.Run({"-d", ArchiveName(kind), "C:\\OUT\\"});
            EXPECT_NE(r.status, 124) << r.output;
            EXPECT_EQ(box.OutsideState(), before) << r.output;
            EXPECT_NE(r.output.find("Unable to create output file C:\\OUT\\linkdir\\planted.txt"), std::string::npos)
                << r.output;
            EXPECT_EQ(ReadFile(box.C() / "OUT" / "fine.txt"), "fine\n") << "the other members are still written";
            // The link must survive as a link: turning it into a real folder would also keep
            // outside/ clean, but would alter what the user had there.
            EXPECT_TRUE(fs::is_symlink(box.C() / "OUT" / "linkdir"));
        }
    }
}

TEST(UnpackHostLinks, AFileLinkOutIsNeverWritten)
{
    for (Kind kind : {Kind::Zip, Kind::Lzh, Kind::Arc}) {
        // The empty string stands for a run with neither option, so three kinds, three modes and
        // two permissions give eighteen runs, each in a fresh sandbox.
        for (const char *mode : {"-o", "-n", ""}) {
            for (bool readOnly : {false, true}) {
                SCOPED_TRACE(std::string(KindName(kind)) + " " + mode + (readOnly ? " read-only" : ""));
                LinkSandbox box;
                WriteFile(box.Outside() / "victim.txt", "victim\n");
                MakeOld(box.Outside() / "victim.txt");
                if (readOnly)
                    fs::permissions(box.Outside() / "victim.txt", fs::perms::owner_read);
                fs::create_symlink(box.Outside() / "victim.txt", box.C() / "OUT" / "victim.txt");
                WriteFile(box.C() / ArchiveName(kind), Build(kind, {{"victim.txt", "overwritten\n"}}));
                // This comes after the date and permissions are set, because both are part of the
                // recorded state.
                auto before = box.OutsideState();
                std::vector<std::string> args;
                // An empty string pushed here would reach the program as a real, empty argument,
                // so it is left out.
                if (*mode)
                    args.push_back(mode);
                args.push_back(ArchiveName(kind));
                args.push_back("C:\\OUT\\");
                RunResult r = box.Run(args);
                EXPECT_NE(r.status, 124) << r.output;
                EXPECT_EQ(box.OutsideState(), before) << r.output;
                EXPECT_EQ(ReadFile(box.Outside() / "victim.txt"), "victim\n");
                EXPECT_NE(r.output.find("Unable to create output file C:\\OUT\\victim.txt"), std::string::npos)
                    << r.output;
            }
        }
    }
}

TEST(UnpackHostLinks, ALinkThatStaysInTheDriveIsFollowed)
{
    for (Kind kind : {Kind::Zip, Kind::Lzh}) {
        SCOPED_TRACE(KindName(kind));
        LinkSandbox box;
        fs::create_directories(box.C() / "REAL");
        WriteFile(box.C() / "REAL" / "target.txt", "old\n");
        // A file just written is newer than the member's 1989 date, and -n would then leave it
        // alone; the old date makes the replacement due.
        MakeOld(box.C() / "REAL" / "target.txt");
        // From c/OUT the target ../REAL is c/REAL, inside the drive. The next link reaches the
        // same folder by an absolute host path, so both forms are covered.
        fs::create_directory_symlink("../REAL", box.C() / "OUT" / "indir");
        fs::create_directory_symlink(box.C() / "REAL", box.C() / "OUT" / "absdir");
        fs::create_symlink("../REAL/target.txt", box.C() / "OUT" / "in.txt");
        WriteFile(box.C() / ArchiveName(kind),
                  Build(kind, {{"indir/inside.txt", "inside\n"},
                               {"absdir/sub/abs.txt", "absolute\n"},
                               {"in.txt", "replaced\n"}}));
        RunResult r = box.Run({"-d", "-n", ArchiveName(kind), "C:\\OUT\\"});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(ReadFile(box.C() / "REAL" / "inside.txt"), "inside\n") << r.output;
        // REAL/sub did not exist before, so this also shows that -d creates folders through a link
        // that stays inside.
        EXPECT_EQ(ReadFile(box.C() / "REAL" / "sub" / "abs.txt"), "absolute\n") << r.output;
        // The member takes its name as the archive gives it: the link inside is there to be replaced.
        EXPECT_EQ(ReadFile(box.C() / "OUT" / "in.txt"), "replaced\n") << r.output;
    }
}

TEST(UnpackHostLinks, AFifoIsNoArchiveAndNeverStallsTheRun)
{
    LinkSandbox box;
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and here
    // none does, so an extractor that opened it plainly would hang.
    ASSERT_EQ(mkfifo((box.C() / "PIPE.ZIP").c_str(), 0666), 0);
    RunResult r = box.Run({"-t", "PIPE.ZIP"});
    EXPECT_NE(r.status, 124) << "the run stalled on the FIFO";
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Error!  No files found to process."), std::string::npos) << r.output;

    WriteFile(box.C() / "A.ZIP", build::Zip({{"a.txt", "a\n"}}));
    // The wildcard matches both names. The pipe has to be passed over without a word while the
    // real archive is still tested.
    r = box.Run({"-t", "*.ZIP"});
    EXPECT_NE(r.status, 124) << "the run stalled on the FIFO";
    EXPECT_NE(r.output.find("Testing file: A.ZIP"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("PIPE.ZIP"), std::string::npos) << r.output;
}

}  // namespace
