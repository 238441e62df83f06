// DosOpen and the calls on open files, DosDelete, DosMkDir and DosRmDir on real host folders.
#include "kernel_fixture.h"

#include <sys/stat.h>

#include <thread>

namespace kernel_test {
namespace {

// Exercises opening, reading, writing, seeking, sharing, deleting and the making and removing of
// folders, on real files in a host work folder. The tests set up and inspect files directly on the
// host and go through the Dos calls in between, so that an error code is checked together with
// what it left on disk. Many tables run through TryOpen, which keeps no handle, so that one row
// does not get in the way of the next; tests about handles use Open and close them themselves. The
// three modes here deny nothing to others, which leaves sharing conflicts to the tests that ask
// for them.
constexpr USHORT kRead = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;
constexpr USHORT kWrite = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE;
constexpr USHORT kReadWrite = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE;

class Files : public KernelTest {
protected:
    // Name, flags and mode come first and the rest has defaults, as most tests need neither a size
    // nor attributes. The handle and action are references, so a test of a null pointer has to
    // call DosOpen itself.
    USHORT Open(const std::string &name, USHORT fsFlags, USHORT fsMode, HFILE &hf, USHORT &usAction,
                ULONG ulSize = 0, USHORT usAttr = FILE_NORMAL)
    {
        return DosOpen(name.c_str(), &hf, &usAction, ulSize, usAttr, fsFlags, fsMode, 0);
    }
    // Opens, returning only the error; a handle opened is closed again.
    USHORT TryOpen(const std::string &name, USHORT fsFlags, USHORT fsMode)
    {
        HFILE hf = 0;
        USHORT usAction = 0;
        USHORT rc = Open(name, fsFlags, fsMode, hf, usAction);
        if (rc == NO_ERROR)
            DosClose(hf);
        return rc;
    }
    // Reads from the current position to the end. The end shows as success with a count of 0, so
    // both the code and the count end the loop; the small buffer makes longer texts take several
    // reads.
    std::string ReadAll(HFILE hf)
    {
        std::string text;
        char buf[7];
        USHORT cb = 0;
        while (DosRead(hf, buf, sizeof buf, &cb) == NO_ERROR && cb > 0)
            text.append(buf, cb);
        return text;
    }
};

TEST_F(Files, OpenFlagsGiveTheirActions)
{
    struct Case {
        const char *what;
        bool exists;
        USHORT fsFlags;
        USHORT rc;
        USHORT usAction;
        const char *after;  // content afterwards; nullptr: no file
    };
    const Case cases[] = {
        {"open existing", true, FILE_OPEN, NO_ERROR, FILE_EXISTED, "old"},
        {"open missing", false, FILE_OPEN, ERROR_FILE_NOT_FOUND, 0, nullptr},
        {"truncate existing", true, FILE_TRUNCATE, NO_ERROR, FILE_TRUNCATED, ""},
        {"truncate missing", false, FILE_TRUNCATE, ERROR_FILE_NOT_FOUND, 0, nullptr},
        {"create missing", false, FILE_CREATE, NO_ERROR, FILE_CREATED, ""},
        {"create existing", true, FILE_CREATE, ERROR_OPEN_FAILED, 0, "old"},
        {"open or create, exists", true, FILE_OPEN | FILE_CREATE, NO_ERROR, FILE_EXISTED, "old"},
        {"open or create, new", false, FILE_OPEN | FILE_CREATE, NO_ERROR, FILE_CREATED, ""},
        {"replace or create, exists", true, FILE_TRUNCATE | FILE_CREATE, NO_ERROR, FILE_TRUNCATED, ""},
        {"replace or create, new", false, FILE_TRUNCATE | FILE_CREATE, NO_ERROR, FILE_CREATED, ""},
        {"no action", true, 0, ERROR_INVALID_PARAMETER, 0, "old"},
        {"unknown action", true, 0x0003, ERROR_INVALID_PARAMETER, 0, "old"},
        {"unknown new action", false, 0x0021, ERROR_INVALID_PARAMETER, 0, nullptr},
    };
    // The file is removed and, if the row wants it, written anew, so no row sees what another one
    // left. Removing a file that is not there is no error.
    for (const Case &c : cases) {
        fs::path file = work() / "f.txt";
        fs::remove(file);
        if (c.exists)
            WriteFile(file, "old");
        HFILE hf = 0;
        USHORT usAction = 0;
        EXPECT_EQ(Open("f.txt", c.fsFlags, kReadWrite, hf, usAction), c.rc) << c.what;
        // The action and the handle count only after a successful open; for refused rows the
        // action in the table is just a filler.
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(usAction, c.usAction) << c.what;
            EXPECT_EQ(DosClose(hf), NO_ERROR);
        }
        // Checked for failures as well: a refused open must neither create the file nor empty it.
        EXPECT_EQ(fs::exists(file), c.after != nullptr) << c.what;
        if (c.after) {
            EXPECT_EQ(ReadFile(file), c.after) << c.what;
        }
    }
}

TEST_F(Files, BadModesAreRefused)
{
    WriteFile(work() / "f.txt", "x");
    // The first mode names an access but no sharing mode, which is refused even for plain reading;
    // the second has a sharing mode but an access value that is none of the three.
    const USHORT modes[] = {OPEN_ACCESS_READONLY, 0x0003 | OPEN_SHARE_DENYNONE, 0x0050, 0x0100 | kRead};
    for (USHORT fsMode : modes)
        EXPECT_EQ(TryOpen("f.txt", FILE_OPEN, fsMode), ERROR_INVALID_PARAMETER) << fsMode;
    HFILE hf;
    EXPECT_EQ(DosOpen("f.txt", &hf, nullptr, 0, 0, FILE_OPEN, kRead, 0), ERROR_INVALID_PARAMETER);
}

TEST_F(Files, CreatedFileGetsInitialSizeAndAttributes)
{
    HFILE hf = 0;
    USHORT usAction = 0;
    // The read-only attribute governs later opens, not the one that creates the file. The size of
    // 1000 is given at once, and writing three bytes at the start does not change it.
    ASSERT_EQ(Open("sized.bin", FILE_CREATE, kReadWrite, hf, usAction, 1000, FILE_READONLY | FILE_HIDDEN), NO_ERROR);
    // The handle that created a read-only file may still write it.
    USHORT cb = 0;
    EXPECT_EQ(DosWrite(hf, "abc", 3, &cb), NO_ERROR);
    EXPECT_EQ(cb, 3);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(fs::file_size(work() / "sized.bin"), 1000u);
    USHORT usAttr = 0;
    EXPECT_EQ(DosQFileMode("sized.bin", &usAttr, 0), NO_ERROR);
    EXPECT_EQ(usAttr & (FILE_READONLY | FILE_HIDDEN), FILE_READONLY | FILE_HIDDEN);
}

TEST_F(Files, NewProgramsCanBeStartedOtherFilesCannot)
{
    // Only the last extension counts, in any case: DRAW.EXE.TXT is a text, and EXE alone has no
    // extension at all.
    const std::pair<const char *, bool> cases[] = {
        {"DRAW.EXE", true}, {"tool.exe", true}, {"OLD.COM", true}, {"DRAW.EXE.TXT", false}, {"NOTES.TXT", false},
        {"EXE", false}};
    for (const auto &[name, fProgram] : cases) {
        HFILE hf = 0;
        USHORT usAction = 0;
        ASSERT_EQ(Open(name, FILE_CREATE, kReadWrite, hf, usAction), NO_ERROR) << name;
        EXPECT_EQ(DosClose(hf), NO_ERROR);
        // The attributes passed are the same for all names, so a difference in the owner's execute
        // bit can come only from the name.
        auto perms = fs::status(work() / name).permissions();
        EXPECT_EQ((perms & fs::perms::owner_exec) != fs::perms::none, fProgram) << name;
    }
}

TEST_F(Files, ReadWriteAndSeek)
{
    HFILE hf = 0;
    USHORT usAction = 0, cb = 0;
    ASSERT_EQ(Open("data.bin", FILE_CREATE, kReadWrite, hf, usAction), NO_ERROR);
    EXPECT_EQ(DosWrite(hf, "0123456789", 10, &cb), NO_ERROR);
    EXPECT_EQ(cb, 10);
    ULONG ulPos = 99;
    struct Seek {
        LONG lOffset;
        USHORT fsMethod;
        USHORT rc;
        ULONG ulPos;
    };
    // With ten bytes in the file the position goes 2, 2+3 = 5, 10-1 = 9, 9-3 = 6. The last two
    // rows fail and must leave it at 6.
    const Seek seeks[] = {
        {2, FILE_BEGIN, NO_ERROR, 2},   {3, FILE_CURRENT, NO_ERROR, 5},    {-1, FILE_END, NO_ERROR, 9},
        {-3, FILE_CURRENT, NO_ERROR, 6}, {-1, FILE_BEGIN, ERROR_NEGATIVE_SEEK, 6}, {0, 3, ERROR_INVALID_PARAMETER, 6},
    };
    for (const Seek &s : seeks) {
        EXPECT_EQ(DosChgFilePtr(hf, s.lOffset, s.fsMethod, &ulPos), s.rc) << s.lOffset << "," << s.fsMethod;
        if (s.rc == NO_ERROR) {
            EXPECT_EQ(ulPos, s.ulPos);
        }
    }
    // Moving by 0 from the current position asks where the pointer is; 6 shows that the refused
    // seeks did not move it.
    EXPECT_EQ(DosChgFilePtr(hf, 0, FILE_CURRENT, &ulPos), NO_ERROR);
    EXPECT_EQ(ulPos, 6u);
    EXPECT_EQ(ReadAll(hf), "6789");
    char c;
    EXPECT_EQ(DosRead(hf, &c, 1, &cb), NO_ERROR);
    EXPECT_EQ(cb, 0) << "end of file reads nothing";
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    // The first close frees the handle, so closing or reading it again must fail and not reach
    // some other file.
    EXPECT_EQ(DosClose(hf), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(hf, &c, 1, &cb), ERROR_INVALID_HANDLE);
}

// A disk that fills up: the write that reaches the limit gives the short count it managed, the next
// one ERROR_DISK_FULL; the handle still closes and the file holds what was written.
TEST_F(Files, WritesToAFullDiskGiveTheShortCountThenDiskFull)
{
    // The limit is 1000 bytes and each write asks for 600: the first fits, the second gets 1000 -
    // 600 = 400 and still returns success, and the third can write nothing. The outcome comes back
    // as text, empty when all is as wanted.
    std::string report = InChildWithFileLimit(1000, 30, [&] {
        HFILE hf = 0;
        USHORT usAction = 0, cb = 0;
        std::string block(600, 'w');
        if (Open("full.bin", FILE_CREATE, kWrite, hf, usAction) != NO_ERROR)
            return std::string("open failed");
        USHORT rc1 = DosWrite(hf, block.data(), 600, &cb);
        USHORT cb1 = cb;
        USHORT rc2 = DosWrite(hf, block.data(), 600, &cb);
        USHORT cb2 = cb;
        cb = 0;
        USHORT rc3 = DosWrite(hf, block.data(), 600, &cb);
        USHORT rcClose = DosClose(hf);
        std::string got = std::to_string(rc1) + "/" + std::to_string(cb1) + " " + std::to_string(rc2) + "/" +
                          std::to_string(cb2) + " " + std::to_string(rc3) + " close " + std::to_string(rcClose);
        std::string want = "0/600 0/400 " + std::to_string(ERROR_DISK_FULL) + " close 0";
        return got == want ? std::string() : "got " + got + ", want " + want;
    });
    EXPECT_EQ(report, "");
    // The child wrote into the same host folder, so its file can be measured here; closing after
    // the error must not have cut it.
    EXPECT_EQ(fs::file_size(work() / "full.bin"), 1000u);
}

TEST_F(Files, AccessModeLimitsTheHandle)
{
    WriteFile(work() / "f.txt", "abc");
    HFILE hfRead = 0, hfWrite = 0;
    USHORT usAction = 0, cb = 0;
    char buf[4];
    ASSERT_EQ(Open("f.txt", FILE_OPEN, kRead, hfRead, usAction), NO_ERROR);
    // Both handles are open on the file at the same time, which works because both modes deny
    // nothing.
    ASSERT_EQ(Open("f.txt", FILE_OPEN, kWrite, hfWrite, usAction), NO_ERROR);
    EXPECT_EQ(DosWrite(hfRead, "x", 1, &cb), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosRead(hfWrite, buf, sizeof buf, &cb), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosWrite(hfWrite, "X", 1, &cb), NO_ERROR);
    // Each handle has its own position: the write through the other one left this one at 0, so it
    // reads the changed first letter and the rest, three bytes into a buffer of four.
    EXPECT_EQ(DosRead(hfRead, buf, sizeof buf, &cb), NO_ERROR);
    EXPECT_EQ(std::string(buf, cb), "Xbc");
    DosClose(hfRead);
    DosClose(hfWrite);
}

TEST_F(Files, HandlesAreTheLowestFree)
{
    WriteFile(work() / "f.txt", "abc");
    HFILE a = 0, b = 0, c = 0;
    USHORT usAction = 0;
    ASSERT_EQ(Open("f.txt", FILE_OPEN, kRead, a, usAction), NO_ERROR);
    ASSERT_EQ(Open("f.txt", FILE_OPEN, kRead, b, usAction), NO_ERROR);
    EXPECT_EQ(a, 3) << "0, 1 and 2 are the standard handles";
    EXPECT_EQ(b, 4);
    DosClose(a);
    // Handle 4 is still open, so the number just freed is given out again and not the next higher
    // one, 5.
    ASSERT_EQ(Open("f.txt", FILE_OPEN, kRead, c, usAction), NO_ERROR);
    EXPECT_EQ(c, 3);
    DosClose(b);
    DosClose(c);
}

TEST_F(Files, TooManyOpenFiles)
{
    WriteFile(work() / "f.txt", "abc");
    std::vector<HFILE> handles;
    USHORT rc = NO_ERROR;
    // The bound on the count ends the loop even if the limit is never reported; the check after it
    // then fails instead of the test running on.
    while (rc == NO_ERROR && handles.size() < 100000) {
        HFILE hf = 0;
        USHORT usAction = 0;
        rc = Open("f.txt", FILE_OPEN, kRead, hf, usAction);
        if (rc == NO_ERROR)
            handles.push_back(hf);
    }
    EXPECT_EQ(rc, ERROR_TOO_MANY_OPEN_FILES);
    for (HFILE hf : handles)
        DosClose(hf);
    // Closing the handles must give the room back, so one more open has to work.
    EXPECT_EQ(TryOpen("f.txt", FILE_OPEN, kRead), NO_ERROR);
}

TEST_F(Files, SharingModesAmongHandles)
{
    struct Case {
        USHORT fsFirst, fsSecond;
        USHORT rc;
    };
    // A sharing mode says what others may not do, and it is checked both ways: the new open must
    // not want what the first one denies, nor deny what the first one already does. That is why a
    // second open that only reads is refused if it denies writing while the first can write.
    const Case cases[] = {
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, NO_ERROR},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NO_ERROR},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE,
         ERROR_SHARING_VIOLATION},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREAD, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE,
         ERROR_SHARING_VIOLATION},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREAD, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, NO_ERROR},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREADWRITE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE,
         ERROR_SHARING_VIOLATION},
        // The second one denies what the first one does.
        {OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE,
         ERROR_SHARING_VIOLATION},
        {OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, NO_ERROR},
        {OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREAD, NO_ERROR},
    };
    WriteFile(work() / "f.txt", "abc");
    for (const Case &c : cases) {
        HFILE hf = 0;
        USHORT usAction = 0;
        ASSERT_EQ(Open("f.txt", FILE_OPEN, c.fsFirst, hf, usAction), NO_ERROR);
        // The second open spells the name in capitals, so sharing must go by the file and not by
        // the text of its name.
        EXPECT_EQ(TryOpen("F.TXT", FILE_OPEN, c.fsSecond), c.rc) << std::hex << c.fsFirst << " then " << c.fsSecond;
        DosClose(hf);
    }
}

TEST_F(Files, SharingDeniedOpenLeavesTheFileAlone)
{
    WriteFile(work() / "f.txt", "keep");
    HFILE hf = 0;
    USHORT usAction = 0;
    ASSERT_EQ(Open("f.txt", FILE_OPEN, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREADWRITE, hf, usAction), NO_ERROR);
    // Sharing has to be checked before the file is emptied; the other way round the call would
    // report the violation with the content already gone.
    EXPECT_EQ(TryOpen("f.txt", FILE_TRUNCATE, kWrite), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadFile(work() / "f.txt"), "keep");
    EXPECT_EQ(DosDelete("f.txt", 0), ERROR_SHARING_VIOLATION);
    DosClose(hf);
    // The denial lasts only as long as the handle, so the same file opens for writing after the
    // close.
    EXPECT_EQ(TryOpen("f.txt", FILE_OPEN, kWrite), NO_ERROR);
}

TEST_F(Files, SharingHoldsAcrossProcesses)
{
    WriteFile(work() / "f.txt", "abc");
    HFILE hf = 0;
    USHORT usAction = 0;
    ASSERT_EQ(Open("f.txt", FILE_OPEN, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_NOINHERIT, hf,
                   usAction),
              NO_ERROR);
    // The parent keeps its handle open until waitpid returns, so the child's opens really meet it.
    // Its mode denies only writing, hence the child must be refused for kWrite and let through for
    // kRead.
    pid_t pid = fork();
    if (pid == 0) {
        Os2ResetMachine();
        HFILE hfChild = 0;
        USHORT usChild = 0;
        USHORT rcWrite = DosOpen("f.txt", &hfChild, &usChild, 0, 0, FILE_OPEN, kWrite, 0);
        USHORT rcRead = DosOpen("f.txt", &hfChild, &usChild, 0, 0, FILE_OPEN, kRead, 0);
        // The child reports by its exit status and leaves with _exit, so the clean-up of the test
        // program does not run a second time in it.
        _exit(rcWrite == ERROR_SHARING_VIOLATION && rcRead == NO_ERROR ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    DosClose(hf);
}

TEST_F(Files, ReadOnlyFilesStayReadOnlyForEveryone)
{
    WriteFile(work() / "ro.txt", "keep");
    // Taking the owner's write permission away on the host is what makes the file read-only to the
    // Dos calls.
    fs::permissions(work() / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(TryOpen("ro.txt", FILE_OPEN, kRead), NO_ERROR);
    EXPECT_EQ(TryOpen("ro.txt", FILE_OPEN, kWrite), ERROR_ACCESS_DENIED);
    EXPECT_EQ(TryOpen("ro.txt", FILE_OPEN, kReadWrite), ERROR_ACCESS_DENIED);
    // Emptying a file changes it, so it is refused even though the handle asked for would only
    // read.
    EXPECT_EQ(TryOpen("ro.txt", FILE_TRUNCATE, kRead), ERROR_ACCESS_DENIED);
    EXPECT_EQ(TryOpen("ro.txt", FILE_TRUNCATE | FILE_CREATE, kWrite), ERROR_ACCESS_DENIED);
    // On the host, removing a name needs write permission for the folder, not for the file, so the
    // refusal has to come from DosDelete's own check.
    EXPECT_EQ(DosDelete("ro.txt", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(work() / "ro.txt"), "keep");
}

TEST_F(Files, FoldersAreNotFiles)
{
    fs::create_directories(work() / "sub");
    // A folder is refused for plain reading too, and with the same code as for replacing it.
    EXPECT_EQ(TryOpen("sub", FILE_OPEN, kRead), ERROR_ACCESS_DENIED);
    EXPECT_EQ(TryOpen("sub", FILE_TRUNCATE | FILE_CREATE, kWrite), ERROR_ACCESS_DENIED);
    EXPECT_EQ(TryOpen("\\", FILE_OPEN, kRead), ERROR_ACCESS_DENIED);
    // A name ending in a separator names a folder and never makes a file.
    WriteFile(work() / "file", "x");
    struct Case {
        const char *name;
        USHORT rc;
    };
    // With a separator at the end, an existing folder gives access denied, while a missing name
    // and a plain file both count as a path that is not there. The flags used would create or
    // empty a file if the separator were simply dropped.
    const Case cases[] = {
        {"sub\\", ERROR_ACCESS_DENIED}, {"sub/", ERROR_ACCESS_DENIED},  {"new\\", ERROR_PATH_NOT_FOUND},
        {"new/", ERROR_PATH_NOT_FOUND},  {"file\\", ERROR_PATH_NOT_FOUND},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TryOpen(c.name, FILE_TRUNCATE | FILE_CREATE, kWrite), c.rc) << c.name;
        EXPECT_EQ(DosDelete(c.name, 0), c.rc) << c.name;
    }
    EXPECT_FALSE(fs::exists(work() / "new"));
    EXPECT_EQ(ReadFile(work() / "file"), "x");
    // Only now may the folder appear; the check above had to come first to show that the refused
    // opens made nothing under this name.
    EXPECT_EQ(DosMkDir("new\\", 0), NO_ERROR) << "a folder may be named so";
    EXPECT_TRUE(fs::is_directory(work() / "new"));
    EXPECT_EQ(DosDelete("sub", 0), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(work() / "sub"));
}

TEST_F(Files, NamesTheFileSystemsCouldNotHold)
{
    const std::string longName(256, 'n');
    struct Case {
        std::string name;
        USHORT rc;
    };
    // In ab:c two letters stand before the colon, so it cannot be taken for a drive. One literal
    // is split after \x01 because the b that follows is a hexadecimal digit and would become part
    // of the escape. The lengths sit right at the limit of 255: 127 letters of two bytes are 254
    // and fit, 128 are 256 and do not.
    const Case cases[] = {
        {"a<b", ERROR_INVALID_NAME},    {"a>b", ERROR_INVALID_NAME},  {"ab:c", ERROR_INVALID_NAME},
        {"a\"b", ERROR_INVALID_NAME},   {"a|b", ERROR_INVALID_NAME},  {"a*b", ERROR_INVALID_NAME},
        {"a?b", ERROR_INVALID_NAME},    {"a\x01" "b", ERROR_INVALID_NAME}, {"a\x1f", ERROR_INVALID_NAME},
        {"bad|dir\\f.txt", ERROR_INVALID_NAME},
        {longName, ERROR_FILENAME_EXCED_RANGE},
        // 128 letters of two UTF-8 bytes each are more than a host name holds.
        {std::string(128, '\x81'), ERROR_FILENAME_EXCED_RANGE},
        {std::string(127, '\x81'), NO_ERROR},
        {std::string(255, 'n'), NO_ERROR},
        {"a b.txt", NO_ERROR},
        {"[x]{y}+,;=.@#", NO_ERROR},
    };
    // A short root, so that only the name's own length counts.
    Restart(("C:=" + work().string()).c_str());
    for (const Case &c : cases)
        EXPECT_EQ(TryOpen("C:\\" + c.name, FILE_CREATE, kWrite), c.rc) << c.name;
}

TEST_F(Files, PathsLongerThanTheLimit)
{
    // Each level is 50 names long; five of them with "Z:\" and the work folder pass 260.
    std::string dir;
    std::string name(50, 'd');
    USHORT rc = NO_ERROR;
    int levels = 0;
    // Each round makes one folder inside the last, adding 51 letters to the path with the
    // separator. The bound of ten levels keeps the loop finite if no limit is ever reported.
    while (rc == NO_ERROR && levels < 10) {
        dir += (dir.empty() ? "" : "\\") + name;
        rc = DosMkDir(dir.c_str(), 0);
        ++levels;
    }
    // The code must be the one for a name too long; a missing path would mean that a level before
    // had not really been made.
    EXPECT_EQ(rc, ERROR_FILENAME_EXCED_RANGE);
    EXPECT_LT(levels, 10);
    EXPECT_EQ(TryOpen(std::string(300, 'x'), FILE_CREATE, kWrite), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(Files, MissingFoldersOnTheWay)
{
    // FILE_CREATE makes the file but not the folders leading to it.
    EXPECT_EQ(TryOpen("nodir\\f.txt", FILE_CREATE, kWrite), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(TryOpen("nodir\\f.txt", FILE_OPEN, kRead), ERROR_PATH_NOT_FOUND);
    WriteFile(work() / "file", "x");
    // A plain file in the middle of a path counts as a missing folder, not as access denied.
    EXPECT_EQ(TryOpen("file\\f.txt", FILE_CREATE, kWrite), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosMkDir("nodir\\sub", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosDelete("nodir\\f.txt", 0), ERROR_PATH_NOT_FOUND);
    // Here only the last part is missing, which is told apart from a missing folder on the way.
    EXPECT_EQ(DosDelete("missing.txt", 0), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, NewNamesKeepTheirSpellingAndOldOnesAreFoundInAnyCase)
{
    ASSERT_EQ(DosMkDir("MixedCase", 0), NO_ERROR);
    // The folder is found although its case differs, and keeps its spelling; only the new file
    // takes the letters given in the call.
    ASSERT_EQ(TryOpen("MIXEDCASE\\New File.TXT", FILE_CREATE, kWrite), NO_ERROR);
    EXPECT_TRUE(fs::exists(work() / "MixedCase" / "New File.TXT"));
    HFILE hf = 0;
    USHORT usAction = 0;
    // The slash is taken as a separator like the backslash. FILE_CREATE is allowed, so on a host
    // that tells case apart a failed match would make a second file; the action shows that none
    // was made.
    ASSERT_EQ(Open("mixedcase/new file.txt", FILE_OPEN | FILE_CREATE, kRead, hf, usAction), NO_ERROR);
    EXPECT_EQ(usAction, FILE_EXISTED);
    DosClose(hf);
    EXPECT_EQ(DosMkDir("MIXEDCASE", 0), ERROR_ACCESS_DENIED) << "it exists";
    EXPECT_EQ(DosDelete("mixedCASE\\NEW FILE.txt", 0), NO_ERROR);
    EXPECT_FALSE(fs::exists(work() / "MixedCase" / "New File.TXT"));
}

TEST_F(Files, RemovingFolders)
{
    ASSERT_EQ(DosMkDir("a", 0), NO_ERROR);
    ASSERT_EQ(DosMkDir("a\\b", 0), NO_ERROR);
    WriteFile(work() / "f.txt", "x");
    EXPECT_EQ(DosRmDir("a", 0), ERROR_ACCESS_DENIED) << "not empty";
    EXPECT_EQ(DosRmDir("f.txt", 0), ERROR_ACCESS_DENIED);
    // Unlike DosDelete on a missing file, a missing folder is reported as a missing path.
    EXPECT_EQ(DosRmDir("none", 0), ERROR_PATH_NOT_FOUND);
    ASSERT_EQ(DosChDir("A\\B", 0), NO_ERROR);
    // The current folder is now a\b, so this names its parent. The parent is not empty either, but
    // being on the current path is what gets reported.
    EXPECT_EQ(DosRmDir("..", 0), ERROR_CURRENT_DIRECTORY);
    EXPECT_EQ(DosRmDir(".", 0), ERROR_CURRENT_DIRECTORY);
    ASSERT_EQ(DosChDir("..", 0), NO_ERROR);
    // The current folder is a again, so b is relative to it; it is empty and no longer in use,
    // which removes both reasons for a refusal.
    EXPECT_EQ(DosRmDir("b", 0), NO_ERROR);
    EXPECT_FALSE(fs::exists(work() / "a" / "b"));
}

TEST_F(Files, ReadOnlyDrivesRefuseEveryChange)
{
    WriteFile(work() / "f.txt", "keep");
    fs::create_directories(work() / "dir");
    // C: becomes the work folder itself, so the file and folder made on the host just before are
    // at its root.
    Restart(("C:=" + work().string() + ",readonly").c_str());
    EXPECT_EQ(TryOpen("C:\\f.txt", FILE_OPEN, kRead), NO_ERROR);
    EXPECT_EQ(TryOpen("C:\\f.txt", FILE_OPEN, kWrite), ERROR_WRITE_PROTECT);
    // Asks for a reading handle only, but emptying the file is a change to the drive.
    EXPECT_EQ(TryOpen("C:\\f.txt", FILE_TRUNCATE, kRead), ERROR_WRITE_PROTECT);
    EXPECT_EQ(TryOpen("C:\\new.txt", FILE_CREATE, kWrite), ERROR_WRITE_PROTECT);
    EXPECT_EQ(DosDelete("C:\\f.txt", 0), ERROR_WRITE_PROTECT);
    EXPECT_EQ(DosMkDir("C:\\new", 0), ERROR_WRITE_PROTECT);
    EXPECT_EQ(DosRmDir("C:\\dir", 0), ERROR_WRITE_PROTECT);
    // The codes alone would not show a change made before the refusal, so the content and the
    // absence of the new file are checked on the host.
    EXPECT_EQ(ReadFile(work() / "f.txt"), "keep");
    EXPECT_FALSE(fs::exists(work() / "new.txt"));
}

TEST_F(Files, TwoThreadsWorkAtOnce)
{
    // Each thread has a file name of its own, so they share only the tables of handles and
    // searches. The lambda returns nothing because ASSERT macros leave the function with a plain
    // return; a failure thus ends that thread's rounds only.
    auto run = [](char id) {
        std::string name = std::string("thread") + id + ".txt";
        for (int i = 0; i < 200; ++i) {
            HFILE hf = 0;
            USHORT usAction = 0, cb = 0;
            ASSERT_EQ(DosOpen(name.c_str(), &hf, &usAction, 0, 0, FILE_TRUNCATE | FILE_CREATE, kReadWrite, 0), NO_ERROR);
            ASSERT_EQ(DosWrite(hf, name.data(), static_cast<USHORT>(name.size()), &cb), NO_ERROR);
            ASSERT_EQ(DosClose(hf), NO_ERROR);
            // Asks for a new search handle in each round, and it is closed at the end of the
            // round; both threads open and close searches side by side.
            HDIR hdir = HDIR_CREATE;
            FILEFINDBUF ffb;
            USHORT c = 1;
            ASSERT_EQ(DosFindFirst(name.c_str(), &hdir, FILE_NORMAL, &ffb, sizeof ffb, &c, 0), NO_ERROR);
            // The size found must be that of the name just written, 11 bytes for threada.txt, so
            // the write has to be visible to a search right after the close.
            ASSERT_EQ(ffb.cbFile, name.size());
            ASSERT_EQ(DosFindClose(hdir), NO_ERROR);
        }
    };
    std::thread a(run, 'a'), b(run, 'b');
    // Both threads must have ended before the file is read, as each round empties it and writes it
    // again.
    a.join();
    b.join();
    EXPECT_EQ(ReadFile(work() / "threada.txt"), "threada.txt");
}

}  // namespace
}  // namespace kernel_test
