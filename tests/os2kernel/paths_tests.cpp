// Path resolution and current directories: drives, separators, "..", letter case, host names.
#include "kernel_fixture.h"

#include <climits>

namespace kernel_test {
namespace {

// Checks how OS/2 paths and drives map to host files and folders. Tests build a tree under the
// temporary folder, often restart the machine with a drive map of their own, and compare what
// HostOf, CurDir and HostCwd return. A restart picks the current drive from the host working
// directory, so Chdir has to come before Restart. Drives count from 1 for A:, so 3 is C: and 26 is
// Z:, while 0 asks DosQCurDir for the current drive. Failures come back as text with the code, so
// that paths and errors can be compared alike.
std::string CurDir(USHORT usDrive)
{
    BYTE sz[CCHMAXPATH];
    USHORT cb = sizeof sz;
    USHORT rc = DosQCurDir(usDrive, sz, &cb);
    return rc == NO_ERROR ? std::string(reinterpret_cast<char *>(sz)) : "error " + std::to_string(rc);
}

// Uses EXPECT because ASSERT can only be used in functions that return void. After a failed call
// the result is 0 or whatever was stored, and 0 is no drive.
USHORT CurDisk()
{
    USHORT usDisk = 0;
    ULONG ulDrives = 0;
    EXPECT_EQ(DosQCurDisk(&usDisk, &ulDrives), NO_ERROR);
    return usDisk;
}

std::string HostCwd()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

// The host path below "/" as an OS/2 path of drive Z: without the drive.
std::string AsZPath(const fs::path &host)
{
    // canonical needs an existing path and resolves symbolic links, as getcwd does. Dropping the
    // first slash turns /tmp/t/work into tmp\t\work.
    std::string text = fs::canonical(host).string().substr(1);
    for (char &c : text)
        if (c == '/')
            c = '\\';
    return text;
}

class Paths : public KernelTest {};

TEST_F(Paths, StartsOnTheDriveHoldingTheWorkingDirectory)
{
    // Default map, working directory outside the prefix: Z:, the host root.
    EXPECT_EQ(CurDisk(), 26);
    EXPECT_EQ(CurDir(0), AsZPath(work()));
    EXPECT_EQ(CurDir(3), "") << "other drives start at their root";

    // This folder lies below both Z:, the host root, and C:, whose root is the longer one.
    fs::create_directories(driveC() / "Quarn" / "Bin");
    Chdir(driveC() / "Quarn" / "Bin");
    Restart(nullptr);
    EXPECT_EQ(CurDisk(), 3) << "the longest root that holds it wins";
    EXPECT_EQ(CurDir(0), "Quarn\\Bin");
    // Z: holds the working directory too, but as it was not chosen it starts at its root.
    EXPECT_EQ(CurDir(26), "");

    // Nothing holds it: the first drive that can be read, at its root.
    fs::create_directories(root() / "d");
    // The working directory is still inside drive_c, which no drive of this map covers. A: is a
    // diskette drive and is passed over, so D:, number 4, comes first.
    Restart(("A:=diskette:;D:=" + (root() / "d").string() + ";E:=" + work().string()).c_str());
    EXPECT_EQ(CurDisk(), 4);
    EXPECT_EQ(CurDir(0), "");
}

TEST_F(Paths, HostPathsOfTheArgumentsWork)
{
    // With the default map a host absolute path names the host file, a relative one the
    // working directory's.
    fs::create_directories(work() / "out");
    EXPECT_EQ(HostOf("/tmp/x"), "/tmp/x");
    // Only the folder goes through canonical, which throws for a path that does not exist, as
    // a.txt does not.
    EXPECT_EQ(HostOf("out/a.txt"), (fs::canonical(work()) / "out" / "a.txt").string());
}

TEST_F(Paths, HostFolderNamesOnTheWayNeedNotBeOs2Names)
{
    // The working directory's names come from the host; only the names a program gives are checked.
    fs::create_directories(work() / "what?" / "a:b");
    Chdir(work() / "what?" / "a:b");
    Restart(nullptr);
    EXPECT_EQ(HostOf("x.txt"), fs::canonical(work()).string() + "/what?/a:b/x.txt");
    // Going up drops the last folder, a:b, and keeps what? without checking it as an OS/2 name.
    EXPECT_EQ(HostOf("..\\y.txt"), fs::canonical(work()).string() + "/what?/y.txt");
    // The same folder typed by the program is checked and refused; 123 is ERROR_INVALID_NAME.
    EXPECT_EQ(HostOf("..\\what?\\y.txt"), "error 123");
}

TEST_F(Paths, SeparatorsDotsAndDriveRelativePaths)
{
    fs::create_directories(root() / "c" / "a" / "b");
    fs::create_directories(root() / "d" / "x");
    Restart(("C:=" + (root() / "c").string() + ";D:=" + (root() / "d").string()).c_str());
    std::string c = (root() / "c").string(), d = (root() / "d").string();
    // Gives D: a current directory other than its root, which the drive-relative cases below start
    // from: D:f becomes x/f under D:'s root, and D:\f does not.
    ASSERT_EQ(DosChDir("D:\\x", 0), NO_ERROR);
    EXPECT_EQ(CurDisk(), 3) << "DosChDir on another drive keeps the current drive";
    struct Case {
        const char *path;
        std::string host;
    };
    // Each .. removes one folder and stops at the root, so C:\a\..\..\..\b ends at b. Repeated
    // separators count as one and a trailing one is dropped. The last name need not exist: there
    // is no file f in either tree.
    const Case cases[] = {
        {"C:\\a\\b\\f", c + "/a/b/f"},  {"C:/a/b/f", c + "/a/b/f"},     {"C:\\a/b\\f", c + "/a/b/f"},
        {"c:\\A\\.\\b\\.\\f", c + "/a/b/f"}, {"C:\\a\\b\\..\\f", c + "/a/f"}, {"C:\\..\\..\\f", c + "/f"},
        {"C:\\a\\..\\..\\..\\b", c + "/b"}, {"C:\\\\a\\\\\\f", c + "/a/f"}, {"\\a", c + "/a"},
        {"D:f", d + "/x/f"},            {"D:..\\f", d + "/f"},        {"D:\\f", d + "/f"},
        {"C:", c},                      {"C:\\", c},                 {"D:", d + "/x"},
        {"a\\b\\", c + "/a/b"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(HostOf(k.path), k.host) << k.path;
}

TEST_F(Paths, ExistingNamesAreFoundInAnyCase)
{
    fs::create_directories(work() / "Data" / "Sub");
    WriteFile(work() / "Data" / "Sub" / "Read Me.TXT", "x");
    WriteFile(work() / "twins" / "abc", "lower");
    WriteFile(work() / "twins" / "ABC", "upper");
    WriteFile(work() / "twins" / "aBc", "mixed");
    std::string w = fs::canonical(work()).string();
    struct Case {
        const char *path;
        std::string host;
    };
    // Parts that exist take the host's spelling. For twins\Abc there is no exact match among ABC,
    // aBc and abc, and ABC is first because capital letters have the lower byte values.
    const Case cases[] = {
        {"DATA\\sub\\read me.txt", w + "/Data/Sub/Read Me.TXT"},
        {"data/SUB/New.txt", w + "/Data/Sub/New.txt"},  // a new name as spelt
        {"twins\\abc", w + "/twins/abc"},                // the exact one wins
        {"twins\\ABC", w + "/twins/ABC"},
        {"twins\\Abc", w + "/twins/ABC"},                // else the first in byte order
        {"TWINS\\abC", w + "/twins/ABC"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(HostOf(k.path), k.host) << k.path;
}

TEST_F(Paths, NonAsciiNamesInBothDirections)
{
    // "Übersicht" in code page 850 is created as UTF-8 and found in any case.
    HFILE hf = 0;
    USHORT usAction = 0;
    // The literal is split after the escape because b and e are hexadecimal digits and would
    // otherwise be read as part of it.
    ASSERT_EQ(DosOpen("\x9A" "bersicht.txt", &hf, &usAction, 0, 0, FILE_CREATE, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, 0),
              NO_ERROR);
    DosClose(hf);
    EXPECT_TRUE(fs::exists(work() / "Übersicht.txt"));
    std::string w = fs::canonical(work()).string();
    EXPECT_EQ(HostOf("\x81" "BERSICHT.TXT"), w + "/Übersicht.txt") << "ü and Ü are one letter in two cases";
    // The same check for a folder: made with a small é in code page 850 and found below with the
    // capital one.
    ASSERT_EQ(DosMkDir("caf\x82", 0), NO_ERROR);
    EXPECT_TRUE(fs::is_directory(work() / "café"));
    EXPECT_EQ(HostOf("CAF\x90\\x"), w + "/café/x");
}

TEST_F(Paths, ChangingDirectoriesMovesTheHostWorkingDirectory)
{
    fs::create_directories(root() / "c" / "Alpha" / "Beta");
    fs::create_directories(root() / "d" / "Gamma");
    WriteFile(root() / "c" / "file", "x");
    Restart(("C:=" + (root() / "c").string() + ";D:=" + (root() / "d").string()).c_str());
    // getcwd reports a path with symbolic links resolved, so the expected roots are resolved too.
    std::string c = fs::canonical(root() / "c").string(), d = fs::canonical(root() / "d").string();
    // The host working directory is work/ until now, outside both drives; selecting C: moves it to
    // that drive's current directory.
    ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
    EXPECT_EQ(HostCwd(), c);
    ASSERT_EQ(DosChDir("alpha\\beta", 0), NO_ERROR);
    EXPECT_EQ(CurDir(0), "Alpha\\Beta") << "as the host spells it";
    EXPECT_EQ(HostCwd(), c + "/Alpha/Beta");
    // D: is not the current drive, so only its remembered directory changes. The host follows when
    // D: is selected below.
    ASSERT_EQ(DosChDir("D:gamma", 0), NO_ERROR);
    EXPECT_EQ(HostCwd(), c + "/Alpha/Beta") << "another drive's directory leaves the host alone";
    ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
    EXPECT_EQ(HostCwd(), d + "/Gamma");
    EXPECT_EQ(CurDir(3), "Alpha\\Beta");
    ASSERT_EQ(DosChDir("..", 0), NO_ERROR);
    EXPECT_EQ(CurDir(0), "");
    EXPECT_EQ(DosChDir("..", 0), NO_ERROR) << "the root's parent is the root";
    EXPECT_EQ(CurDir(0), "");

    // A file, a missing folder and a missing parent all give the same code.
    EXPECT_EQ(DosChDir("C:\\file", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosChDir("C:\\none", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosChDir("C:\\none\\deeper", 0), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosChDir("Q:\\", 0), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSelectDisk(17), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosSelectDisk(0), ERROR_INVALID_DRIVE);
    // None of the refused calls above may have changed the current drive, which is still D:.
    EXPECT_EQ(CurDisk(), 4);
    // 17 is Q:, which the map lacks, and 15 is ERROR_INVALID_DRIVE.
    EXPECT_EQ(CurDir(17), "error 15");
}

TEST_F(Paths, CurrentDirectoryBufferTooSmall)
{
    BYTE sz[4];
    USHORT cb = sizeof sz;
    EXPECT_EQ(DosQCurDir(0, sz, &cb), ERROR_BUFFER_OVERFLOW);
    // cb is the buffer size going in and the size needed coming out, with one byte for the
    // terminator.
    EXPECT_EQ(cb, AsZPath(work()).size() + 1) << "the size needed is given back";
}

TEST_F(Paths, ResolvedPathBufferTooSmall)
{
    char sz[4];
    EXPECT_EQ(Os2ResolvePath("C:\\long name", sz, sizeof sz), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(Os2ResolvePath(nullptr, sz, sizeof sz), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace kernel_test
