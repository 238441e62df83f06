// DosQFileMode and DosSetFileMode: read-only as the write bits, the rest in user.DOSATTRIB.
#include "kernel_fixture.h"

#include <sys/stat.h>
#include <sys/xattr.h>

namespace kernel_test {
namespace {

// Checks how DOS attributes are kept on host files: read-only as missing write permission, the
// other bits as hex text in an extended attribute. The tests change a file through DosSetFileMode
// or straight on the host, then compare the program's view from QueryMode with the stored text
// from DosAttrib and the permissions from ModeOf. Folders differ: their read-only bit goes into
// the text and their permissions stay as they were. DosAttrib answers "none" when the attribute
// cannot be read, which is also the state expected when no bit needs storing.
std::string DosAttrib(const fs::path &path)
{
    char value[32];
    ssize_t cb = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    return cb < 0 ? "none" : std::string(value, static_cast<size_t>(cb));
}

mode_t ModeOf(const fs::path &path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// Folds result and error into one value: an error comes back with 0x8000 set, so file not found
// (2) gives 0x8002. The 0xFFFF start value matches no expectation, so a success that stores
// nothing still fails the test.
USHORT QueryMode(const char *name)
{
    USHORT usAttr = 0xFFFF;
    USHORT rc = DosQFileMode(name, &usAttr, 0);
    return rc == NO_ERROR ? usAttr : static_cast<USHORT>(0x8000 | rc);
}

class Attributes : public KernelTest {};

TEST_F(Attributes, SetAndQueryRoundTrip)
{
    WriteFile(work() / "f.txt", "x");
    fs::permissions(work() / "f.txt", static_cast<fs::perms>(0664));
    struct Case {
        USHORT usAttr;
        const char *xattr;
        mode_t mode;
    };
    // The order matters, as each case starts from the mode the last one left. Read-only turns 0664
    // into 0444, and clearing it returns write to the owner alone, so the group's bit is gone for
    // good and 0644 follows.
    const Case cases[] = {
        {FILE_ARCHIVED, "0x20", 0664},
        {FILE_READONLY | FILE_ARCHIVED, "0x20", 0444},
        {FILE_HIDDEN | FILE_SYSTEM | FILE_READONLY, "0x6", 0444},
        {FILE_HIDDEN, "0x2", 0644},  // the owner gets write back
        {FILE_NORMAL, "none", 0644},
        {FILE_READONLY, "none", 0444},
        {FILE_NORMAL, "none", 0644},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(DosSetFileMode("F.TXT", c.usAttr, 0), NO_ERROR) << c.usAttr;
        EXPECT_EQ(QueryMode("f.txt"), c.usAttr);
        EXPECT_EQ(DosAttrib(work() / "f.txt"), c.xattr) << c.usAttr;
        EXPECT_EQ(ModeOf(work() / "f.txt"), c.mode) << c.usAttr;
    }
}

TEST_F(Attributes, WhatTheHostSays)
{
    WriteFile(work() / ".profile", "x");
    WriteFile(work() / "ro", "x");
    fs::permissions(work() / "ro", fs::perms::owner_read | fs::perms::others_read);
    WriteFile(work() / "groupw", "x");
    // Mode 0420: the owner may not write but the group may, and that one bit keeps read-only off.
    fs::permissions(work() / "groupw", fs::perms::owner_read | fs::perms::group_write);
    fs::create_directories(work() / "dir");
    // Nothing has been stored yet, so the answers come from the host alone: the leading dot makes
    // a file hidden, and archived is not made up.
    EXPECT_EQ(QueryMode(".profile"), FILE_HIDDEN);
    EXPECT_EQ(QueryMode("ro"), FILE_READONLY);
    EXPECT_EQ(QueryMode("groupw"), FILE_NORMAL) << "someone may write it";
    EXPECT_EQ(QueryMode("dir"), FILE_DIRECTORY);
    EXPECT_EQ(QueryMode("\\"), FILE_DIRECTORY);
    EXPECT_EQ(QueryMode("missing"), 0x8000 | ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QueryMode("nodir\\x"), 0x8000 | ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(QueryMode("a*"), 0x8000 | ERROR_INVALID_NAME);
}

TEST_F(Attributes, FoldersKeepTheirReadOnlyInTheAttribute)
{
    fs::create_directories(work() / "dir");
    mode_t before = ModeOf(work() / "dir");
    ASSERT_EQ(DosSetFileMode("dir", FILE_READONLY | FILE_HIDDEN, 0), NO_ERROR);
    EXPECT_EQ(QueryMode("dir"), FILE_DIRECTORY | FILE_READONLY | FILE_HIDDEN);
    EXPECT_EQ(ModeOf(work() / "dir"), before) << "files can still be made in it";
    // Read-only 1 plus hidden 2; the directory bit is reported but not stored.
    EXPECT_EQ(DosAttrib(work() / "dir"), "0x3");
}

TEST_F(Attributes, RefusedChanges)
{
    WriteFile(work() / "f.txt", "x");
    EXPECT_EQ(DosSetFileMode("f.txt", FILE_DIRECTORY, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosSetFileMode("f.txt", 0x0100, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosSetFileMode("missing", FILE_NORMAL, 0), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosSetFileMode("\\", FILE_NORMAL, 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosAttrib(work() / "f.txt"), "none");
    // Maps the same folder again as read-only, so the drive refuses what the host would allow.
    Restart(("C:=" + work().string() + ",readonly").c_str());
    EXPECT_EQ(DosSetFileMode("C:\\f.txt", FILE_HIDDEN, 0), ERROR_WRITE_PROTECT);
}

TEST_F(Attributes, ForeignAttributeValuesAreReadSafely)
{
    WriteFile(work() / "f.txt", "x");
    struct Case {
        std::string value;
        USHORT usAttr;
    };
    // Hex text with either prefix counts, with or without a closing zero byte; other content gives
    // no bits. The long run of f's overflows any integer type, yet must yield just the three bits
    // a file may take from here: read-only still follows the mode.
    const Case cases[] = {
        {"0x22", FILE_HIDDEN | FILE_ARCHIVED},
        {std::string("0x4\0", 4), FILE_SYSTEM},
        {"0X2", FILE_HIDDEN},
        {"0x10", FILE_NORMAL},  // a directory bit on a file is not believed
        {"garbage", FILE_NORMAL},
        {std::string("\x01\x00\x02", 3), FILE_NORMAL},
        {"0x" + std::string(28, 'f'), FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED},
    };
    for (const Case &c : cases) {
        // The size is passed because some values hold zero bytes; flags of 0 create the attribute
        // or replace the last case's.
        ASSERT_EQ(setxattr((work() / "f.txt").c_str(), "user.DOSATTRIB", c.value.data(), c.value.size(), 0), 0);
        EXPECT_EQ(QueryMode("f.txt"), c.usAttr) << c.value;
    }
}

}  // namespace
}  // namespace kernel_test
