// Host links and special files: every call stays beneath its drive's folder; only files and folders are files.
#include "kernel_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace kernel_test {
namespace {

using quarn_test::ZPath;

// What a folder tree holds, by relative path: kind, mode and contents. Links are not followed.
std::map<std::string, std::string> TreeState(const fs::path &top)
{
    std::map<std::string, std::string> state;
    for (const auto &e : fs::recursive_directory_iterator(top)) {
        struct stat st {};
        // An entry that cannot be examined is left out of the state and does not fail the test.
        if (lstat(e.path().c_str(), &st) != 0)
            continue;
        // The buffer starts as zeros and its last byte is never offered to the call, so the text
        // is always closed. A file without the attribute leaves it empty, which is why the result
        // is not looked at.
        char attr[32] = {};
        lgetxattr(e.path().c_str(), "user.DOSATTRIB", attr, sizeof attr - 1);
        // The write time goes down to the nanosecond, so that a file rewritten with the same
        // contents would normally still show as changed.
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                           std::to_string(st.st_mtim.tv_nsec) + " " + attr;
        // Only regular files are read. Reading something like a pipe could block.
        if (S_ISREG(st.st_mode))
            what += " " + ReadFile(e.path());
        state[fs::relative(e.path(), top).generic_string()] = what;
    }
    return state;
}

// C: is c/; out/ beside it is outside every drive. In c/: links that lead out and links that stay in.
class HostLinks : public KernelTest {
protected:
    void SetUp() override
    {
        fs::create_directories(C() / "OS2" / "DLL");
        fs::create_directories(C() / "sub" / "deep");
        // What a link out would name if it were taken from the drive's root instead.
        fs::create_directories(C() / "out" / "victimdir");
        fs::create_directories(C() / "tmp");
        WriteFile(C() / "sub" / "f.txt", "inside");
        fs::create_directories(Out() / "victimdir");
        WriteFile(Out() / "f.txt", "outside");
        WriteFile(Out() / "ro.txt", "read-only outside");
        fs::permissions(Out() / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
        fs::create_directory_symlink(Out(), C() / "OUTDIR");
        fs::create_symlink(Out() / "f.txt", C() / "OUTFILE");
        fs::create_symlink(Out() / "ro.txt", C() / "OUTRO");
        // The target does not exist. A create that followed this link would make none.txt in out/,
        // where TreeState would show it as a new entry.
        fs::create_symlink(Out() / "none.txt", C() / "DANGLE");
        // From c/ this leads to the out/ beside it. If ".." stopped at the drive's root instead,
        // it would reach C:\out, which exists, and calls through UPDIR would succeed where an
        // error is expected.
        fs::create_directory_symlink("../out", C() / "UPDIR");
        // Two steps up from c/sub is the folder above c/, so C:\sub\UP\out names the out/ outside
        // the drive.
        fs::create_directory_symlink("../..", C() / "sub" / "UP");
        // One step up from c/sub is c/ itself, so this link uses ".." and still stays in the
        // drive.
        fs::create_directory_symlink("..", C() / "sub" / "BACK");
        fs::create_directory_symlink("sub", C() / "INDIR");
        fs::create_symlink("sub/f.txt", C() / "INFILE");
        // The target is a full host path, but one that lies beneath the drive's folder, so it
        // counts as a link that stays in.
        fs::create_directory_symlink(C() / "sub", C() / "ABSIN");
        fs::create_symlink("LOOP2", C() / "LOOP1");
        fs::create_symlink("LOOP1", C() / "LOOP2");
        // The drive is mapped once the whole tree is in place.
        Restart(("C:=" + C().string()).c_str());
    }
    fs::path C() const { return root() / "c"; }
    fs::path Out() const { return root() / "out"; }
};

// One call of the layer and the answer it must give.
struct Call {
    const char *label;
    // Kept as a function so that the call runs when the test's loop reaches it, not when the table
    // is built. Some tables rely on their calls running in order.
    std::function<USHORT()> call;
    USHORT expected;
};

// With phf the open handle goes to the caller, who must close it. Without it only the answer
// matters, and the handle is closed at once so that it cannot disturb the next call in a table. On
// failure *phf is left as it was.
USHORT Open(const char *pszName, USHORT fsOpenFlags, USHORT fsOpenMode, HFILE *phf = nullptr)
{
    HFILE hf = 0;
    USHORT usAction = 0;
    USHORT rc = DosOpen(pszName, &hf, &usAction, 0, FILE_NORMAL, fsOpenFlags, fsOpenMode, 0);
    if (rc == NO_ERROR && phf != nullptr)
        *phf = hf;
    else if (rc == NO_ERROR)
        DosClose(hf);
    return rc;
}

// DosFindFirst's answer; the names of every entry found go to names.
USHORT Find(const char *pszSpec, USHORT usAttr, std::vector<std::string> *names = nullptr)
{
    FILEFINDBUF ffb{};
    HDIR hdir = HDIR_CREATE;
    USHORT c = 1;
    USHORT rcFirst = DosFindFirst(pszSpec, &hdir, usAttr, &ffb, sizeof ffb, &c, 0);
    // The search goes on in a second variable, because the error that ends it would otherwise hide
    // the first call's answer.
    USHORT rc = rcFirst;
    while (rc == NO_ERROR) {
        // Names are added to what the vector already holds, so a caller that uses it again has to
        // clear it first.
        if (names)
            names->push_back(ffb.achName);
        c = 1;
        rc = DosFindNext(hdir, &ffb, sizeof ffb, &c);
    }
    // hdir changes only if a handle was given, so a failed search closes nothing.
    if (hdir != HDIR_CREATE)
        DosFindClose(hdir);
    return rcFirst;
}

USHORT QueryMode(const char *pszName)
{
    USHORT usAttr = 0;
    return DosQFileMode(pszName, &usAttr, 0);
}

// Opens for writing, then sets the last-write time through the handle.
USHORT SetTimes(const char *pszName)
{
    HFILE hf = 0;
    // A failed open is the answer of the whole call. For a link that leads out, the
    // ERROR_ACCESS_DENIED expected in the table therefore comes from here, before any time is set.
    if (USHORT rc = Open(pszName, FILE_OPEN, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, &hf); rc != NO_ERROR)
        return rc;
    FILESTATUS fst{};
    fst.fdateLastWrite.day = 1;
    fst.fdateLastWrite.month = 1;
    // Years count from 1980, so this is 1981-01-01.
    fst.fdateLastWrite.year = 1;
    USHORT rc = DosSetFileInfo(hf, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst), sizeof fst);
    DosClose(hf);
    return rc;
}

// Creates the file if the name is new and empties it if it exists, so the same flags serve the
// dangling links and the existing files.
constexpr USHORT kCreate = FILE_CREATE | FILE_TRUNCATE;
constexpr USHORT kReadWrite = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE;
constexpr USHORT kRead = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;

TEST_F(HostLinks, ALinkOutIsANameNoCallGoesThrough)
{
    // The answer depends on where the link stands in the path. As the last name it gives
    // ERROR_ACCESS_DENIED; as a folder on the way, or as the folder to change to,
    // ERROR_PATH_NOT_FOUND. A search for the link by name finds nothing and gives
    // ERROR_NO_MORE_FILES. A loop of links is refused like a link out.
    const Call calls[] = {
        {"open a file out", [] { return Open("C:\\OUTFILE", FILE_OPEN, kRead); }, ERROR_ACCESS_DENIED},
        {"open in a folder out", [] { return Open("C:\\OUTDIR\\f.txt", FILE_OPEN, kRead); }, ERROR_PATH_NOT_FOUND},
        {"replace a file out", [] { return Open("C:\\OUTFILE", kCreate, kReadWrite); }, ERROR_ACCESS_DENIED},
        {"replace a read-only file out", [] { return Open("C:\\OUTRO", kCreate, kReadWrite); }, ERROR_ACCESS_DENIED},
        {"create through a dangling link out", [] { return Open("C:\\DANGLE", kCreate, kReadWrite); },
         ERROR_ACCESS_DENIED},
        {"create in a folder out", [] { return Open("C:\\OUTDIR\\new.txt", kCreate, kReadWrite); },
         ERROR_PATH_NOT_FOUND},
        {"create through a relative link out", [] { return Open("C:\\UPDIR\\new.txt", kCreate, kReadWrite); },
         ERROR_PATH_NOT_FOUND},
        {"create through .. out", [] { return Open("C:\\sub\\UP\\out\\new.txt", kCreate, kReadWrite); },
         ERROR_PATH_NOT_FOUND},
        {"find in a folder out", [] { return Find("C:\\OUTDIR\\*.*", FILE_DIRECTORY); }, ERROR_PATH_NOT_FOUND},
        {"find a file out by name", [] { return Find("C:\\OUTFILE", 0); }, ERROR_NO_MORE_FILES},
        {"mkdir in a folder out", [] { return DosMkDir("C:\\OUTDIR\\NEWDIR", 0); }, ERROR_PATH_NOT_FOUND},
        {"mkdir over a link out", [] { return DosMkDir("C:\\DANGLE", 0); }, ERROR_ACCESS_DENIED},
        {"rmdir in a folder out", [] { return DosRmDir("C:\\OUTDIR\\victimdir", 0); }, ERROR_PATH_NOT_FOUND},
        {"rmdir through .. out", [] { return DosRmDir("C:\\sub\\UP\\out\\victimdir", 0); }, ERROR_PATH_NOT_FOUND},
        {"delete in a folder out", [] { return DosDelete("C:\\OUTDIR\\f.txt", 0); }, ERROR_PATH_NOT_FOUND},
        {"delete a link out", [] { return DosDelete("C:\\OUTFILE", 0); }, ERROR_ACCESS_DENIED},
        {"move from a folder out", [] { return DosMove("C:\\OUTDIR\\f.txt", "C:\\moved.txt", 0); },
         ERROR_PATH_NOT_FOUND},
        {"move into a folder out", [] { return DosMove("C:\\sub\\f.txt", "C:\\OUTDIR\\g.txt", 0); },
         ERROR_PATH_NOT_FOUND},
        {"move over a dangling link out", [] { return DosMove("C:\\sub\\f.txt", "C:\\DANGLE", 0); },
         ERROR_ACCESS_DENIED},
        {"copy a file out", [] { return DosCopy("C:\\OUTFILE", "C:\\copy.txt", 0, 0); }, ERROR_ACCESS_DENIED},
        {"copy into a folder out", [] { return DosCopy("C:\\sub\\f.txt", "C:\\OUTDIR\\", 0, 0); },
         ERROR_PATH_NOT_FOUND},
        {"copy over a file out", [] { return DosCopy("C:\\sub\\f.txt", "C:\\OUTFILE", DCPY_EXISTING, 0); },
         ERROR_ACCESS_DENIED},
        {"set the mode of a file out", [] { return DosSetFileMode("C:\\OUTRO", FILE_NORMAL, 0); },
         ERROR_ACCESS_DENIED},
        {"set the mode in a folder out", [] { return DosSetFileMode("C:\\OUTDIR\\f.txt", FILE_HIDDEN, 0); },
         ERROR_PATH_NOT_FOUND},
        {"set the times of a file out", [] { return SetTimes("C:\\OUTFILE"); }, ERROR_ACCESS_DENIED},
        {"query the mode of a file out", [] { return QueryMode("C:\\OUTFILE"); }, ERROR_ACCESS_DENIED},
        {"query the mode in a folder out", [] { return QueryMode("C:\\OUTDIR\\f.txt"); }, ERROR_PATH_NOT_FOUND},
        {"change to a folder out", [] { return DosChDir("C:\\OUTDIR", 0); }, ERROR_PATH_NOT_FOUND},
        {"open through a loop", [] { return Open("C:\\LOOP1", FILE_OPEN, kRead); }, ERROR_ACCESS_DENIED},
    };
    for (const Call &c : calls) {
        // Taken afresh before every call, so that a change outside is blamed on the call that made
        // it and not on those after it.
        std::map<std::string, std::string> before = TreeState(Out());
        EXPECT_EQ(c.call(), c.expected) << c.label;
        EXPECT_EQ(TreeState(Out()), before) << c.label << " changed the folder outside";
    }
    std::vector<std::string> names;
    EXPECT_EQ(Find("C:\\*.*", FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM, &names), NO_ERROR);
    // These stay unlisted although the search asks for folder, hidden and system entries. No
    // attribute brings them back.
    for (const char *out : {"OUTDIR", "OUTFILE", "OUTRO", "DANGLE", "UPDIR", "LOOP1", "LOOP2"})
        EXPECT_EQ(std::count(names.begin(), names.end(), out), 0) << out << " is listed";
    for (const char *in : {"INDIR", "INFILE", "ABSIN", "sub", "OS2"})
        EXPECT_EQ(std::count(names.begin(), names.end(), in), 1) << in << " is not listed";
}

TEST_F(HostLinks, ALinkThatStaysInsideIsFollowed)
{
    // These calls are one sequence and must keep their order. new.txt is created through INDIR,
    // found, and later moved away through BACK; NEWDIR is made through INDIR and removed through
    // ABSIN; copy.txt is made and then deleted. Using different links to one folder shows that
    // they reach the same place.
    const Call calls[] = {
        {"open a file in", [] { return Open("C:\\INFILE", FILE_OPEN, kRead); }, NO_ERROR},
        {"open in a folder in", [] { return Open("C:\\INDIR\\f.txt", FILE_OPEN, kRead); }, NO_ERROR},
        {"open through an absolute link in", [] { return Open("C:\\ABSIN\\f.txt", FILE_OPEN, kRead); }, NO_ERROR},
        {"open through .. in", [] { return Open("C:\\sub\\BACK\\sub\\f.txt", FILE_OPEN, kRead); }, NO_ERROR},
        {"create in a folder in", [] { return Open("C:\\INDIR\\new.txt", kCreate, kReadWrite); }, NO_ERROR},
        {"find in a folder in",
         [] {
             std::vector<std::string> names;
             // The lower-case new.txt made by the call before must be found by an upper-case
             // pattern. The comparison is turned into a return code so that it fits the table.
             Find("C:\\INDIR\\NEW.*", 0, &names);
             return names == std::vector<std::string>{"new.txt"} ? NO_ERROR : ERROR_FILE_NOT_FOUND;
         },
         NO_ERROR},
        {"mkdir in a folder in", [] { return DosMkDir("C:\\INDIR\\NEWDIR", 0); }, NO_ERROR},
        {"rmdir in a folder in", [] { return DosRmDir("C:\\ABSIN\\NEWDIR", 0); }, NO_ERROR},
        {"move in a folder in", [] { return DosMove("C:\\INDIR\\new.txt", "C:\\sub\\BACK\\moved.txt", 0); },
         NO_ERROR},
        {"copy a file in", [] { return DosCopy("C:\\INFILE", "C:\\INDIR\\copy.txt", 0, 0); }, NO_ERROR},
        {"delete in a folder in", [] { return DosDelete("C:\\INDIR\\copy.txt", 0); }, NO_ERROR},
        {"set the mode of a file in", [] { return DosSetFileMode("C:\\INFILE", FILE_HIDDEN, 0); }, NO_ERROR},
        {"query the mode of a file in", [] { return QueryMode("C:\\INFILE"); }, NO_ERROR},
        {"set the times of a file in", [] { return SetTimes("C:\\INFILE"); }, NO_ERROR},
        {"change to a folder in", [] { return DosChDir("C:\\INDIR\\deep", 0); }, NO_ERROR},
    };
    for (const Call &c : calls)
        EXPECT_EQ(c.call(), c.expected) << c.label;
    // BACK leads from sub to the drive's root, so the moved file ends up there and no longer in
    // sub.
    EXPECT_TRUE(fs::exists(C() / "moved.txt"));
    EXPECT_FALSE(fs::exists(C() / "sub" / "new.txt"));
    EXPECT_FALSE(fs::exists(C() / "sub" / "copy.txt"));
    EXPECT_FALSE(fs::exists(C() / "sub" / "NEWDIR"));
    USHORT usAttr = 0;
    // The mode was set through INFILE and is read here by the file's real name.
    ASSERT_EQ(DosQFileMode("C:\\sub\\f.txt", &usAttr, 0), NO_ERROR);
    EXPECT_EQ(usAttr, FILE_HIDDEN) << "the mode was set on the link's target";
    std::vector<std::string> names;
    // f.txt is now the only file left in sub, and it is hidden. What else is there are folders and
    // links to folders, which this search does not ask for.
    EXPECT_EQ(Find("C:\\INDIR\\*.*", 0, &names), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(names.empty()) << "the target is hidden now, and stays out unless asked";
    names.clear();
    EXPECT_EQ(Find("C:\\INDIR\\*.*", FILE_HIDDEN | FILE_DIRECTORY, &names), NO_ERROR);
    // sub also holds UP, which is missing here because it leads out of the drive. BACK is listed
    // like a folder.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "BACK", "deep", "f.txt"}))
        << "a link that leads out is no entry, one that stays in is its target";
}

TEST_F(HostLinks, ReadOnlyOutsideStaysReadOnly)
{
    // The extractor clears a file's read-only attribute before it replaces it.
    EXPECT_EQ(DosSetFileMode("C:\\OUTRO", FILE_NORMAL, 0), ERROR_ACCESS_DENIED);
    struct stat st {};
    ASSERT_EQ(stat((Out() / "ro.txt").c_str(), &st), 0);
    // 0440 is the mode that SetUp gave the file, so the refused call has not touched it.
    EXPECT_EQ(st.st_mode & 0777, 0440u);
}

TEST(HostRoot, EveryLinkStaysBeneathTheHostRoot)
{
    // Z: is the host root in the default map: absolute links lead nowhere out of it.
    TempDir tmp;
    WriteFile(tmp / "real" / "f.txt", "real");
    // The target is made canonical first, so the absolute link passes through no other link on its
    // way.
    fs::create_directory_symlink(fs::canonical(tmp.path()) / "real", tmp / "abs");
    fs::create_directory_symlink("../../../../../../../../..", tmp / "up");
    ScopedEnv prefix("OS2_PREFIX", (tmp / "prefix").c_str());
    ScopedEnv drives("OS2_DRIVES", nullptr);
    // The reset comes after both variables are set, so that the machine used below starts with
    // them in place.
    Os2ResetMachine();
    std::string abs = ZPath(tmp.path()) + "\\abs\\f.txt";
    HFILE hf = 0;
    USHORT usAction = 0;
    ASSERT_EQ(DosOpen(abs.c_str(), &hf, &usAction, 0, 0, FILE_OPEN, kRead, 0), NO_ERROR);
    char buf[8] = {};
    USHORT cb = 0;
    EXPECT_EQ(DosRead(hf, buf, sizeof buf, &cb), NO_ERROR);
    EXPECT_EQ(std::string(buf, cb), "real");
    DosClose(hf);
    // The link climbs towards the host's root, and going up from there stays there. What follows
    // it must therefore be the full path from the root again: substr(2) drops the "Z:" of the
    // second copy.
    std::string up = ZPath(tmp.path()) + "\\up" + ZPath(tmp.path()).substr(2) + "\\real\\f.txt";
    EXPECT_EQ(DosOpen(up.c_str(), &hf, &usAction, 0, 0, FILE_OPEN, kRead, 0), NO_ERROR) << ".. stops at the root";
    DosClose(hf);
    Os2ResetMachine();
}

// Special files: a FIFO, a socket and a device in the drive.
class SpecialFiles : public KernelTest {
protected:
    void SetUp() override
    {
        fs::create_directories(C());
        WriteFile(C() / "FILE.TXT", "file");
        // Nothing ever opens the other end of this FIFO, so an ordinary open for reading or for
        // writing would wait for ever.
        ASSERT_EQ(mkfifo((C() / "PIPE.ZIP").c_str(), 0666), 0);
        sock_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = (C() / "SOCK.ZIP").string();
        // sun_path is a short array of fixed size. The length is checked before the copy, with
        // room left for the NUL, because strcpy does not check it.
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        std::strcpy(addr.sun_path, path.c_str());
        // Binding is what creates SOCK.ZIP as an entry in the folder.
        ASSERT_EQ(bind(sock_, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        // Z: is the whole host here, which gives the tests a device to name, /dev/null.
        Restart(("C:=" + C().string() + ";Z:=/").c_str());
    }
    void TearDown() override { close(sock_); }
    fs::path C() const { return root() / "c"; }

    // Stays -1 if SetUp stops before the socket is made. The close in TearDown then merely fails.
    int sock_ = -1;
};

// Runs the call in a child process, which is killed when it has not answered within ten seconds.
USHORT AnswerWithin10s(const std::function<USHORT()> &call)
{
    // The child starts with a copy of the drives and state set up so far. What it changes in
    // memory is lost with it, but what it does to files remains.
    pid_t pid = fork();
    // _exit ends the child without running the test program's own clean-up. An exit status keeps
    // only 8 bits, so the call's answer must be below 256 to come back whole.
    if (pid == 0)
        _exit(call());
    // 1000 rounds of 10 milliseconds make the ten seconds. WNOHANG lets waitpid return at once
    // while the child still runs.
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        // A child that was ended by a signal gives 0xFFFF. Like the 0xFFFE for a blocked call, it
        // is too large to be an exit status, so neither can be taken for an answer.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? static_cast<USHORT>(WEXITSTATUS(status)) : 0xFFFF;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // Waits for the killed child, so that it does not stay behind as a zombie.
    waitpid(pid, nullptr, 0);
    return 0xFFFE;  // it blocked
}

TEST_F(SpecialFiles, OnlyFilesAndFoldersAreListed)
{
    std::vector<std::string> names;
    EXPECT_EQ(Find("C:\\*.*", FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM, &names), NO_ERROR);
    // The drive's root has no "." or "..", so the regular file is the only name left.
    EXPECT_EQ(names, std::vector<std::string>{"FILE.TXT"});
    // Asking for a special file by its exact name finds it no more than a wildcard does. The
    // answer is the same as for a name that does not exist.
    EXPECT_EQ(Find("C:\\PIPE.ZIP", 0), ERROR_NO_MORE_FILES);
    EXPECT_EQ(Find("C:\\SOCK.ZIP", 0), ERROR_NO_MORE_FILES);
    EXPECT_EQ(Find("Z:\\dev\\null", FILE_SYSTEM | FILE_HIDDEN), ERROR_NO_MORE_FILES);
}

TEST_F(SpecialFiles, OpeningOneIsRefusedAtOnce)
{
    const Call calls[] = {
        {"read a FIFO", [] { return Open("C:\\PIPE.ZIP", FILE_OPEN, kRead); }, ERROR_ACCESS_DENIED},
        {"write a FIFO", [] { return Open("C:\\PIPE.ZIP", FILE_OPEN, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE); },
         ERROR_ACCESS_DENIED},
        {"replace a FIFO", [] { return Open("C:\\pipe.zip", kCreate, kReadWrite); }, ERROR_ACCESS_DENIED},
        {"open a socket", [] { return Open("C:\\SOCK.ZIP", FILE_OPEN, kRead); }, ERROR_ACCESS_DENIED},
        {"open a device", [] { return Open("Z:\\dev\\null", FILE_OPEN, kReadWrite); }, ERROR_ACCESS_DENIED},
        {"copy a FIFO", [] { return DosCopy("C:\\PIPE.ZIP", "C:\\COPY.ZIP", 0, 0); }, ERROR_ACCESS_DENIED},
        {"query a FIFO", [] { return QueryMode("C:\\PIPE.ZIP"); }, ERROR_ACCESS_DENIED},
    };
    // Each call runs in a child because a wrong one would not fail but hang, and the test with it.
    for (const Call &c : calls)
        EXPECT_EQ(AnswerWithin10s(c.call), c.expected) << c.label;
    struct stat st {};
    // lstat looks at the entry without opening it. The check matters after "replace a FIFO", which
    // could otherwise have put a regular file in its place.
    ASSERT_EQ(lstat((C() / "PIPE.ZIP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is still there";
    EXPECT_FALSE(fs::exists(C() / "COPY.ZIP"));
}

}  // namespace
}  // namespace kernel_test
