// The drive map: its grammar, where it comes from, and the defaults without one.
#include "kernel_fixture.h"

#include "../../os2/media/drive_map.h"

namespace kernel_test {
namespace {

using os2::Drive;
using os2::DriveMap;

// Covers the text that describes the drives, from parsing to what a running machine makes of it.
// The grammar tests call DriveMap::Parse directly: it keeps the good entries, adds a message for
// each bad one and resolves relative places against the folder it is given. The fixture tests
// restart the machine with or without a map and look at it through DosQCurDisk, HostOf and
// Os2ChangeMedium. Drive numbers start at 1 for A:, but bit 0 of the drive mask is A:, so C: is
// Find(3) and bit 2.
TEST(DriveMapGrammar, FoldersWithOptions)
{
    std::vector<std::string> errors;
    DriveMap map = DriveMap::Parse("C:=/srv/os2c,free=1000000;d:=rel/dir,label=DATA,readonly ; E:=/e", "/base",
                                   &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(map.LogicalDrives(), (1u << 2) | (1u << 3) | (1u << 4));
    const Drive *c = map.Find(3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), Drive::Kind::Folder);
    EXPECT_EQ(c->Current()->place, "/srv/os2c");
    EXPECT_EQ(c->Current()->free, 1000000u);
    EXPECT_FALSE(c->Current()->readonly);
    const Drive *d = map.Find(4);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Current()->place, "/base/rel/dir") << "relative places start at the working directory";
    EXPECT_EQ(d->Current()->label, "DATA");
    EXPECT_TRUE(d->Current()->readonly);
    // A missing option stays unset, which is not the same as no free bytes.
    EXPECT_FALSE(d->Current()->free.has_value());
}

TEST(DriveMapGrammar, DisketteDrivesHoldTheirFirstMedium)
{
    std::vector<std::string> errors;
    // A bar separates the media of one drive, and each medium carries its own options; the
    // semicolon ends the drive.
    DriveMap map = DriveMap::Parse("A:=diskette:d1,label=QUARN_D1|d2,label=QUARN_D2;B:=diskette:x/disk1.img|y.IMA;"
                                   "F:=diskette:",
                                   "/w", &errors);
    // The message is evaluated only on failure, so errors[0] is not touched while the list is
    // empty.
    EXPECT_TRUE(errors.empty()) << errors[0];
    const Drive *a = map.Find(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind(), Drive::Kind::Diskette);
    ASSERT_EQ(a->media().size(), 2u);
    EXPECT_EQ(a->Current()->place, "/w/d1");
    EXPECT_EQ(a->media()[1].label, "QUARN_D2");
    const Drive *b = map.Find(2);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->media()[0].image);
    EXPECT_TRUE(b->media()[1].image) << "*.ima too, in any case";
    std::string root;
    EXPECT_EQ(b->HostRoot(root), ERROR_NOT_READY) << "an image has no host folder";
    const Drive *f = map.Find(6);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Current(), nullptr) << "a diskette drive without media is empty";
}

TEST(DriveMapGrammar, BadEntriesAreLeftOutAndSaid)
{
    struct Case {
        const char *entry;
        const char *why;  // part of the message
    };
    // One bad part drops the whole drive, as with the blank medium between the two bars, though a
    // drive with no media at all is accepted as empty. TWELVE_CHARS is one character over the
    // label limit.
    const Case cases[] = {
        {"C=/x", "drive letter"},
        {"1:=/x", "drive letter"},
        {"C:=", "missing host path"},
        {"C:=/x,size=3", "unknown option"},
        {"C:=/x,free=12k", "number of bytes"},
        {"C:=/x,free=", "number of bytes"},
        {"C:=/x,label=TWELVE_CHARS", "11 characters"},
        {"C:=/x/disk.img", "diskette drive"},
        {"A:=diskette:/a||/b", "missing host path"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> errors;
        // The good Z: entry after each bad one shows that parsing goes on; it alone sets bit 25.
        DriveMap map = DriveMap::Parse(std::string(c.entry) + ";Z:=/", "/", &errors);
        EXPECT_EQ(map.LogicalDrives(), 1u << 25) << c.entry;
        ASSERT_EQ(errors.size(), 1u) << c.entry;
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    }
}

TEST(DriveMapGrammar, LinesOfTheDrivesFile)
{
    std::vector<std::string> errors;
    // Line ends separate entries just as semicolons do; blanks around an entry, empty lines and
    // the carriage return are dropped.
    DriveMap map = DriveMap::Parse("  C:=/c  \n\nd:=/d\r\n", "/", &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(map.LogicalDrives(), (1u << 2) | (1u << 3));
    EXPECT_EQ(map.Find(4)->Current()->place, "/d");
}

class DriveMapSource : public KernelTest {};

TEST_F(DriveMapSource, DefaultIsPrefixDriveCAndHostRootZ)
{
    ULONG ulDrives = 0;
    USHORT usDisk = 0;
    ASSERT_EQ(DosQCurDisk(&usDisk, &ulDrives), NO_ERROR);
    EXPECT_EQ(ulDrives, (1u << 2) | (1u << 25));
    EXPECT_EQ(HostOf("C:\\"), driveC().string());
    EXPECT_EQ(HostOf("Z:\\etc"), "/etc");
    EXPECT_TRUE(fs::is_directory(driveC() / "OS2" / "DLL")) << "the prefix is made on first use";
}

TEST_F(DriveMapSource, EnvironmentWinsOverTheDrivesFile)
{
    fs::create_directories(root() / "prefix");
    // A # starts a comment, both on a line of its own and after an entry.
    WriteFile(root() / "prefix" / "drives", "# the machine's drives\nD:=" + (root() / "d").string() +
                                                "  # data\nC:=" + (root() / "c").string() + "\n");
    // No map is given this time, so the drives file gets read.
    Restart(nullptr);
    ULONG ulDrives = 0;
    USHORT usDisk = 0;
    ASSERT_EQ(DosQCurDisk(&usDisk, &ulDrives), NO_ERROR);
    EXPECT_EQ(ulDrives, (1u << 2) | (1u << 3));
    EXPECT_EQ(HostOf("D:\\x"), (root() / "d" / "x").string());
    Restart(("E:=" + root().string()).c_str());
    ASSERT_EQ(DosQCurDisk(&usDisk, &ulDrives), NO_ERROR);
    // Only E: is left: a given map replaces the file's drives and is not merged with them.
    EXPECT_EQ(ulDrives, 1u << 4);
}

TEST_F(DriveMapSource, MissingDrivesAndEmptyDiskettes)
{
    // Only d1 is made. The missing x.img keeps neither the map from loading nor the medium from
    // being put in.
    fs::create_directories(root() / "d1");
    Restart(("A:=diskette:;B:=diskette:" + (root() / "d1").string() + "|" + (root() / "x.img").string() +
             ";C:=" + work().string())
                .c_str());
    // 15 is an invalid drive, for a letter not in the map; 21 is not ready, for a drive that
    // exists with nothing usable in it.
    EXPECT_EQ(HostOf("Q:\\x"), "error 15");
    EXPECT_EQ(HostOf("A:\\x"), "error 21");
    EXPECT_EQ(HostOf("B:\\x"), (root() / "d1" / "x").string());
    EXPECT_EQ(Os2ChangeMedium('B', 2), NO_ERROR);
    EXPECT_EQ(HostOf("B:\\x"), "error 21") << "an image is not read yet";
    EXPECT_EQ(Os2ChangeMedium('b', 1), NO_ERROR);
    EXPECT_EQ(HostOf("B:\\x"), (root() / "d1" / "x").string());
    // Media count from 1 in map order and 0 empties the drive; with two listed, 3 is out of range.
    EXPECT_EQ(Os2ChangeMedium('B', 0), NO_ERROR);
    EXPECT_EQ(HostOf("B:\\x"), "error 21");
    EXPECT_EQ(Os2ChangeMedium('B', 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Os2ChangeMedium('C', 1), ERROR_INVALID_DRIVE) << "a folder drive has no media to change";
}

}  // namespace
}  // namespace kernel_test
