// Diskette drives holding FAT12 and FAT16 images: names, folders, reading, searching, damage.
#include "fat_images.h"
#include "kernel_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>

namespace kernel_test {
namespace {

// Bytes that differ at every position, so a cluster read from the wrong place shows.
std::string Pattern(size_t cb)
{
    // The 7-step alone repeats every 256 bytes, so two 512-byte sectors would look the same; the i
    // / 251 term shifts each of them. Byte 0 is 0, byte 512 is 2 and byte 1024 is 4, so a swapped
    // sector fails the comparison.
    std::string s(cb, '\0');
    for (size_t i = 0; i < cb; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// Takes a calendar month from 1 to 12 and a full year, and reads them in the time zone in force at
// the call, so it gives the intended moment only while the fixture's zone is set.
std::time_t LocalTime(int year, int mon, int day, int h, int m, int s)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    // Lets the library decide on daylight saving. The 0 left by tm{} would claim standard time,
    // and a June date in a zone with summer time would come out an hour off.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Returns the file's bytes and leaves in rc the code that ended the work: the open's error with an
// empty string, a read's error with what came before it, or NO_ERROR at the end of the file.
std::string ReadAll(const char *pszPath, USHORT &rc)
{
    HFILE hf = 0;
    USHORT usAction = 0;
    rc = DosOpen(pszPath, &hf, &usAction, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0);
    if (rc != NO_ERROR)
        return "";
    std::string data;
    char buf[3000];  // not a multiple of the cluster size: reads cross clusters
    // Starting cb at 1 lets the loop begin; a read of zero bytes marks the end. For 70000 bytes
    // that is 23 full reads, one of 1000 and one of 0.
    for (USHORT cb = 1; rc == NO_ERROR && cb > 0;) {
        rc = DosRead(hf, buf, sizeof buf, &cb);
        data.append(buf, cb);
    }
    DosClose(hf);
    return data;
}

// One directory entry as the search reported it. Date and time stay as packed 16-bit words, so
// tests can compare every bit of them.
struct Found {
    std::string name;
    USHORT attr;
    ULONG cb;
    USHORT date, time;
};

// Collects matches in the order the system gives them. The loop runs until a call fails, so rc is
// never NO_ERROR on return: a complete listing ends with ERROR_NO_MORE_FILES, and other codes mean
// the search broke off.
std::vector<Found> FindAll(const char *pszSpec, USHORT usAttr, USHORT &rc)
{
    std::vector<Found> found;
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF ffb{};
    // One entry per call, since the buffer is a single FILEFINDBUF.
    USHORT c = 1;
    for (rc = DosFindFirst(pszSpec, &hdir, usAttr, &ffb, sizeof ffb, &c, 0); rc == NO_ERROR;
         rc = DosFindNext(hdir, &ffb, sizeof ffb, &c)) {
        USHORT d, t;
        // The date and time are bit-field structures; copying their two bytes gives the raw word
        // without taking the fields apart.
        std::memcpy(&d, &ffb.fdateLastWrite, 2);
        std::memcpy(&t, &ffb.ftimeLastWrite, 2);
        found.push_back({ffb.achName, ffb.attrFile, ffb.cbFile, d, t});
    }
    // The handle still holds HDIR_CREATE when the first call gave none, and then there is no
    // search to close.
    if (hdir != HDIR_CREATE)
        DosFindClose(hdir);
    return found;
}

// Joins the names with single spaces, keeping their order, so one string comparison checks
// content, order and count. An empty list gives "".
std::string Names(const std::vector<Found> &found)
{
    std::string s;
    for (const Found &f : found)
        s += (s.empty() ? "" : " ") + f.name;
    return s;
}

// Builds images in the temporary folder and restarts the machine with them in drive A. A test
// first makes its images, then calls UseDisks, and only then uses the drive.
class Images : public KernelTest {
protected:
    // The images' times are local times: a zone away from UTC shows a mix-up.
    quarn_test::ScopedTimeZone zone_;

    // A diskette with a label, a file over several clusters, a folder with a file, a long name.
    std::string MakeDisk(int fatBits, const std::string &label, const std::string &name = "disk.img")
    {
        std::string img = (root() / name).string();
        MakeImage(img, fatBits, label);
        // 70000 bytes take 137 sectors of 512, the last one partly filled, so reads have a long
        // chain to follow.
        WriteFile(root() / "src" / "big.dat", Pattern(70000));
        WriteFile(root() / "src" / "readme.txt", "read me\r\n");
        WriteFile(root() / "src" / "inner.txt", "inside");
        WriteFile(root() / "src" / "longfilename.text", "long");
        // FAT stores seconds in steps of two, so an even number survives the trip to the image
        // unchanged.
        std::time_t t = LocalTime(1991, 6, 15, 13, 45, 30);
        for (const char *f : {"big.dat", "readme.txt", "inner.txt"}) {
            // Access and modification time both get the value. This must come before the files are
            // copied to the image, where the tests expect to find the same time.
            struct timespec ts[2] = {{t, 0}, {t, 0}};
            utimensat(AT_FDCWD, (root() / "src" / f).c_str(), ts, 0);
        }
        // The order of these copies becomes the order of the root folder. Tests rely on it by
        // index: BIG.DAT is 0, README.TXT 1, the long name 2 and SUB 3.
        PutFile(img, (root() / "src" / "big.dat").string(), "::/BIG.DAT");
        PutFile(img, (root() / "src" / "readme.txt").string(), "::/README.TXT");
        PutFile(img, (root() / "src" / "longfilename.text").string(), "::/longfilename.text");
        MakeDir(img, "::/SUB");
        MakeDir(img, "::/SUB/DEEPER");
        PutFile(img, (root() / "src" / "inner.txt").string(), "::/SUB/DEEPER/INNER.TXT");
        return img;
    }
    // Puts the media into drive A as a list split by "|", with the work folder as C. A medium's
    // place in the list, counted from 1, is the number Os2ChangeMedium takes; options such as
    // ",free=100000" may follow a path.
    void UseDisks(const std::vector<std::string> &media)
    {
        std::string map = "A:=diskette:";
        for (size_t i = 0; i < media.size(); ++i)
            map += (i ? "|" : "") + media[i];
        map += ";C:=" + work().string();
        Restart(map.c_str());
    }
    // Folds failure into the text, so one comparison covers both cases: a disk without a label
    // gives "", an empty drive "error 21".
    static std::string Label(USHORT usDrive)
    {
        FSINFO fsi{};
        USHORT rc = DosQFSInfo(usDrive, FSIL_VOLSER, reinterpret_cast<PBYTE>(&fsi), sizeof fsi);
        return rc == NO_ERROR ? std::string(fsi.szVolLabel, fsi.cch) : "error " + std::to_string(rc);
    }
};

TEST_F(Images, ReadsFat12AndFat16Alike)
{
    for (int bits : {12, 16}) {
        SCOPED_TRACE(bits);
        UseDisks({MakeDisk(bits, "QUARN_D1", "fat" + std::to_string(bits) + ".img")});
        EXPECT_EQ(Label(1), "QUARN_D1");
        USHORT rc = 0;
        EXPECT_EQ(ReadAll("A:\\BIG.DAT", rc), Pattern(70000)) << "read across clusters";
        EXPECT_EQ(rc, NO_ERROR);
        EXPECT_EQ(ReadAll("a:/sub/deeper/inner.txt", rc), "inside") << "subfolders, any case, both separators";
        EXPECT_EQ(ReadAll("A:\\SUB\\..\\README.TXT", rc), "read me\r\n");
        EXPECT_EQ(Names(FindAll("A:\\*.*", FILE_DIRECTORY, rc)), "BIG.DAT README.TXT LONGFI~1.TEX SUB")
            << "8.3 names in the folder's own order, no label, no long-name entries";
        EXPECT_EQ(Names(FindAll("A:\\SUB\\*", FILE_DIRECTORY, rc)), ". .. DEEPER");
        // SUB holds nothing but folders, so a search that does not ask for them finds no entry.
        EXPECT_EQ(Names(FindAll("A:\\SUB\\*", 0, rc)), "");
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
        Os2ResetMachine();
    }
}

TEST_F(Images, FindGivesDatesSizesAndAttributes)
{
    std::string img = MakeDisk(12, "QUARN_D1");
    // The attributes are changed in the image before the machine starts with it.
    RunTool("mattrib", {"-i", img, "+r", "+h", "::/README.TXT"});
    UseDisks({img});
    USHORT rc = 0;
    std::vector<Found> found = FindAll("A:\\*.*", FILE_HIDDEN | FILE_DIRECTORY, rc);
    // Stops here on a wrong count, because the checks below index up to found[3].
    ASSERT_EQ(found.size(), 4u);
    // Date: day in the low 5 bits, month above it, years since 1980 from bit 9, giving 15 + 192 +
    // 5632 = 5839. Time: half the seconds, minutes from bit 5, hours from bit 11, giving 15 + 1440
    // + 26624 = 28079.
    const unsigned date = 15 | 6 << 5 | (1991 - 1980) << 9, time = 30 / 2 | 45 << 5 | 13 << 11;
    EXPECT_EQ(found[0].cb, 70000u);
    EXPECT_EQ(found[0].date, date);
    EXPECT_EQ(found[0].time, time);
    // The archive bit is masked out, so the result does not depend on whether copying set it.
    EXPECT_EQ(found[0].attr & ~FILE_ARCHIVED, 0);
    EXPECT_EQ(found[1].attr & ~FILE_ARCHIVED, FILE_READONLY | FILE_HIDDEN);
    EXPECT_EQ(found[3].attr, FILE_DIRECTORY);
    EXPECT_EQ(Names(FindAll("A:\\*.*", FILE_DIRECTORY, rc)), "BIG.DAT LONGFI~1.TEX SUB") << "hidden only when asked";
    USHORT usAttr = 0;
    EXPECT_EQ(DosQFileMode("A:\\README.TXT", &usAttr, 0), NO_ERROR);
    EXPECT_EQ(usAttr & ~FILE_ARCHIVED, FILE_READONLY | FILE_HIDDEN);
    EXPECT_EQ(DosQFileMode("A:\\SUB", &usAttr, 0), NO_ERROR);
    EXPECT_EQ(usAttr, FILE_DIRECTORY);
    // A FAT root folder has no directory entry of its own, so its attribute cannot be read from
    // one.
    EXPECT_EQ(DosQFileMode("A:\\", &usAttr, 0), NO_ERROR);
    EXPECT_EQ(usAttr, FILE_DIRECTORY);
    // A missing last part of the path and a missing folder before it give different codes.
    EXPECT_EQ(DosQFileMode("A:\\NONE.TXT", &usAttr, 0), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosQFileMode("A:\\NODIR\\X", &usAttr, 0), ERROR_PATH_NOT_FOUND);
}

TEST_F(Images, OpenFilesSeekAndTellTheirStatus)
{
    UseDisks({MakeDisk(16, "QUARN_D2")});
    HFILE hf = 0;
    USHORT usAction = 0;
    ASSERT_EQ(DosOpen("A:\\BIG.DAT", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, 0),
              NO_ERROR);
    EXPECT_EQ(usAction, FILE_EXISTED);
    ULONG ulPos = 0;
    char buf[10];
    USHORT cb = 0;
    const std::string data = Pattern(70000);
    struct Seek {
        LONG lOffset;
        USHORT fsMethod;
        ULONG ulExpected;
        USHORT cbExpected;
    };
    // The rows depend on their order. 1020 reads across the sector border at 1024; 5 before the
    // end leaves 5 bytes and the pointer at 70000; going back 69995 from there lands on 5; 80000
    // lies past the end, where the seek works and the read gives nothing.
    for (const Seek &s : {Seek{1020, FILE_BEGIN, 1020, 10}, Seek{-5, FILE_END, 69995, 5}, Seek{-69995, FILE_CURRENT, 5, 10},
                          Seek{80000, FILE_BEGIN, 80000, 0}}) {
        ASSERT_EQ(DosChgFilePtr(hf, s.lOffset, s.fsMethod, &ulPos), NO_ERROR);
        EXPECT_EQ(ulPos, s.ulExpected);
        ASSERT_EQ(DosRead(hf, buf, sizeof buf, &cb), NO_ERROR);
        ASSERT_EQ(cb, s.cbExpected);
        // substr throws when its start lies past the end, so position 80000 is cut to 70000, which
        // yields an empty string.
        EXPECT_EQ(std::string(buf, cb), data.substr(std::min<size_t>(ulPos, data.size()), cb)) << ulPos;
    }
    EXPECT_EQ(DosChgFilePtr(hf, -1, FILE_BEGIN, &ulPos), ERROR_NEGATIVE_SEEK);
    FILESTATUS fst{};
    ASSERT_EQ(DosQFileInfo(hf, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst), sizeof fst), NO_ERROR);
    EXPECT_EQ(fst.cbFile, 70000u);
    // Rounds up to whole sectors: 70511 / 512 is 137, and 137 * 512 is 70144.
    EXPECT_EQ(fst.cbFileAlloc, (70000u + 511) / 512 * 512) << "whole clusters of one sector";
    EXPECT_EQ(DosWrite(hf, "x", 1, &cb), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosSetFileInfo(hf, FIL_STANDARD, reinterpret_cast<PBYTE>(&fst), sizeof fst), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
}

TEST_F(Images, MediaAreReadOnly)
{
    UseDisks({MakeDisk(12, "QUARN_D1")});
    HFILE hf = 0;
    USHORT usAction = 0;
    struct Case {
        const char *what;
        USHORT rc;
        USHORT expected;
    };
    // The calls run in the order written, while the array is filled and before any check. "open
    // missing" therefore also shows that the failed "create" left no NEW.TXT behind. Missing names
    // report that they are missing, not that the disk is protected.
    const Case cases[] = {
        {"open for writing", DosOpen("A:\\README.TXT", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, 0),
         ERROR_WRITE_PROTECT},
        {"replace", DosOpen("A:\\README.TXT", &hf, &usAction, 0, 0, FILE_TRUNCATE, OPEN_SHARE_DENYNONE, 0), ERROR_WRITE_PROTECT},
        {"create", DosOpen("A:\\NEW.TXT", &hf, &usAction, 0, 0, FILE_CREATE, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, 0),
         ERROR_WRITE_PROTECT},
        {"open missing", DosOpen("A:\\NEW.TXT", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_SHARE_DENYNONE, 0), ERROR_FILE_NOT_FOUND},
        {"open a folder", DosOpen("A:\\SUB", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_SHARE_DENYNONE, 0), ERROR_ACCESS_DENIED},
        {"delete", DosDelete("A:\\README.TXT", 0), ERROR_WRITE_PROTECT},
        {"delete missing", DosDelete("A:\\NONE.TXT", 0), ERROR_FILE_NOT_FOUND},
        {"make folder", DosMkDir("A:\\NEWDIR", 0), ERROR_WRITE_PROTECT},
        {"remove folder", DosRmDir("A:\\SUB\\DEEPER", 0), ERROR_WRITE_PROTECT},
        {"set attributes", DosSetFileMode("A:\\README.TXT", FILE_HIDDEN, 0), ERROR_WRITE_PROTECT},
        {"move", DosMove("A:\\README.TXT", "A:\\OTHER.TXT", 0), ERROR_WRITE_PROTECT},
        {"copy onto", DosCopy("A:\\README.TXT", "A:\\COPY.TXT", 0, 0), ERROR_WRITE_PROTECT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rc, c.expected) << c.what;
}

TEST_F(Images, ReadOnlyFolderMediaToo)
{
    fs::create_directories(root() / "d1");
    WriteFile(root() / "d1" / "A.TXT", "a");
    Restart(("A:=diskette:" + (root() / "d1").string() + ",readonly,label=QUARN_D1;C:=" + work().string()).c_str());
    HFILE hf = 0;
    USHORT usAction = 0;
    EXPECT_EQ(DosOpen("A:\\B.TXT", &hf, &usAction, 0, 0, FILE_CREATE, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, 0),
              ERROR_WRITE_PROTECT);
    EXPECT_EQ(DosDelete("A:\\A.TXT", 0), ERROR_WRITE_PROTECT);
    // The medium is a host folder here, so the refused delete can be checked on the host itself.
    EXPECT_TRUE(fs::exists(root() / "d1" / "A.TXT"));
}

TEST_F(Images, InsertEjectAndTheEmptyDrive)
{
    std::string d1 = MakeDisk(12, "QUARN_D1", "d1.img");
    std::string d2 = (root() / "d2.ima").string();
    MakeImage(d2, 12, "");
    fs::create_directories(root() / "d3");
    UseDisks({d1, d2, (root() / "d3").string() + ",label=QUARN_D3"});
    EXPECT_EQ(Label(1), "QUARN_D1");
    // Leaves the root first; otherwise the empty current directory checked after the change would
    // prove nothing.
    ASSERT_EQ(DosChDir("A:\\SUB", 0), NO_ERROR);
    ASSERT_EQ(Os2ChangeMedium('A', 2), NO_ERROR);
    EXPECT_EQ(Label(1), "") << "no label: an empty one, no error";
    BYTE sz[CCHMAXPATH];
    USHORT cb = sizeof sz;
    ASSERT_EQ(DosQCurDir(1, sz, &cb), NO_ERROR);
    EXPECT_STREQ(reinterpret_cast<char *>(sz), "") << "a new medium starts at its root";
    ASSERT_EQ(Os2ChangeMedium('A', 3), NO_ERROR);
    EXPECT_EQ(Label(1), "QUARN_D3");
    ASSERT_EQ(Os2ChangeMedium('A', 1), NO_ERROR);
    USHORT rc = 0;
    EXPECT_EQ(ReadAll("A:\\README.TXT", rc), "read me\r\n");
    // Medium 0 empties the drive.
    ASSERT_EQ(Os2ChangeMedium('A', 0), NO_ERROR);
    HDIR hdir = HDIR_CREATE;
    FILEFINDBUF ffb;
    USHORT c = 1;
    HFILE hf = 0;
    USHORT usAction = 0;
    FSALLOCATE fsa;
    USHORT usAttr = 0;
    // Each call reaches for drive A by another route, and the copy has only its source there; all
    // must report the empty drive.
    const USHORT rcs[] = {
        DosFindFirst("A:\\*.*", &hdir, 0, &ffb, sizeof ffb, &c, 0),
        DosOpen("A:\\README.TXT", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_SHARE_DENYNONE, 0),
        DosQFSInfo(1, FSIL_ALLOC, reinterpret_cast<PBYTE>(&fsa), sizeof fsa),
        DosQFileMode("A:\\README.TXT", &usAttr, 0),
        DosChDir("A:\\SUB", 0),
        DosMkDir("A:\\X", 0),
        DosCopy("A:\\README.TXT", "C:\\R.TXT", 0, 0),
    };
    for (USHORT r : rcs)
        EXPECT_EQ(r, ERROR_NOT_READY);
    EXPECT_EQ(Label(1), "error 21");
    // The list has three media, so 4 is out of range; C is a folder drive with no medium to
    // change.
    EXPECT_EQ(Os2ChangeMedium('A', 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Os2ChangeMedium('C', 1), ERROR_INVALID_DRIVE);
}

TEST_F(Images, VolumeInformation)
{
    std::string img = MakeDisk(12, "QUARN_D1");
    // The same image twice, so the free= option is the sole difference between the two media.
    UseDisks({img, img + ",free=100000"});
    FSALLOCATE fsa{};
    ASSERT_EQ(DosQFSInfo(1, FSIL_ALLOC, reinterpret_cast<PBYTE>(&fsa), sizeof fsa), NO_ERROR);
    EXPECT_EQ(fsa.cbSector, 512);
    EXPECT_EQ(fsa.cSectorUnit, 1u);
    // 2880 sectors less 1 for the boot sector, 18 for two FATs and 14 for the root folder leave
    // 2847.
    EXPECT_EQ(fsa.cUnit, 2847u) << "a 1.44 MB diskette's clusters";
    EXPECT_EQ(fsa.cUnitAvail, 0u) << "nothing can be written";
    ASSERT_EQ(Os2ChangeMedium('A', 2), NO_ERROR);
    ASSERT_EQ(DosQFSInfo(1, FSIL_ALLOC, reinterpret_cast<PBYTE>(&fsa), sizeof fsa), NO_ERROR);
    // Whole clusters, rounded down: 100000 / 512 is 195.
    EXPECT_EQ(fsa.cUnitAvail, 100000u / 512) << "free= wins";
}

TEST_F(Images, ImageFilesHaveNoHostPath)
{
    UseDisks({MakeDisk(12, "QUARN_D1")});
    char sz[512];
    EXPECT_EQ(Os2ResolvePath("A:\\README.TXT", sz, sizeof sz), ERROR_NOT_SUPPORTED);
}

// Damage of every kind gives an error, never a crash, a hang or a read outside the image.
TEST_F(Images, DamagedImagesGiveErrors)
{
    // Stays untouched; every case damages its own fresh copy.
    std::string clean = MakeDisk(12, "QUARN_D1", "clean.img");
    // rcRead counts only when rcOpen is NO_ERROR, so it is 0 in the other rows.
    struct Case {
        const char *what;
        void (*damage)(ImageBytes &);
        USHORT rcOpen;   // opening A:\BIG.DAT (or listing, for the boot sector cases)
        USHORT rcRead;   // reading it to its end
    };
    // Broken chains are expected to fail at the open. A file cut short keeps its FAT and entry
    // whole, so it opens and fails only when reading reaches the missing data.
    const Case cases[] = {
        {"cut inside the boot sector", [](ImageBytes &b) { b.bytes.resize(300); }, ERROR_NOT_DOS_DISK, 0},
        {"cut inside the FAT", [](ImageBytes &b) { b.bytes.resize(b.FatOffset() + 100); }, ERROR_NOT_DOS_DISK, 0},
        {"cut inside the root folder", [](ImageBytes &b) { b.bytes.resize(b.RootOffset() + 10); }, ERROR_READ_FAULT, 0},
        {"cut inside the file", [](ImageBytes &b) { b.bytes.resize(b.DataOffset() + 40000); }, NO_ERROR, ERROR_READ_FAULT},
        {"no geometry", [](ImageBytes &b) { b.SetWord(11, 0); }, ERROR_NOT_DOS_DISK, 0},
        {"FAT loop", [](ImageBytes &b) {
             // Word 26 of a directory entry is the file's first cluster. BIG.DAT was the first
             // file on a fresh disk, so its clusters follow one another and first + 5 is its
             // sixth.
             unsigned first = b.Word(b.RootEntry("BIG     DAT") + 26);
             b.SetFat(first + 5, first + 1);
         }, ERROR_READ_FAULT, 0},
        {"chain through a free cluster", [](ImageBytes &b) {
             unsigned first = b.Word(b.RootEntry("BIG     DAT") + 26);
             // A FAT entry of 0 marks a free cluster, which no file's chain may contain.
             b.SetFat(first + 3, 0);
         }, ERROR_READ_FAULT, 0},
        {"cluster number out of range", [](ImageBytes &b) { b.SetWord(b.RootEntry("BIG     DAT") + 26, 0xFF0); },
         ERROR_READ_FAULT, 0},
        {"chain to a cluster past the end", [](ImageBytes &b) {
             unsigned first = b.Word(b.RootEntry("BIG     DAT") + 26);
             // 4000 is beyond this disk's 2847 clusters, yet below the FAT12 end marks, so it
             // reads as a link and not as the chain's end.
             b.SetFat(first, 4000);
         }, ERROR_READ_FAULT, 0},
        {"size past the chain's end", [](ImageBytes &b) { b.SetWord(b.RootEntry("BIG     DAT") + 30, 0x7FFF); },
         ERROR_READ_FAULT, 0},
        {"a file with data but no cluster", [](ImageBytes &b) { b.SetWord(b.RootEntry("BIG     DAT") + 26, 0); },
         ERROR_READ_FAULT, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string img = (root() / "damaged.img").string();
        fs::copy_file(clean, img, fs::copy_options::overwrite_existing);
        ImageBytes bytes(img);
        c.damage(bytes);
        // The changes must be in the file before the machine starts with it.
        bytes.Save();
        UseDisks({img});
        HFILE hf = 0;
        USHORT usAction = 0;
        USHORT rc = DosOpen("A:\\BIG.DAT", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_SHARE_DENYNONE, 0);
        EXPECT_EQ(rc, c.rcOpen);
        if (rc == NO_ERROR) {
            char buf[4096];
            USHORT cb = 1;
            for (rc = NO_ERROR; rc == NO_ERROR && cb > 0;)
                rc = DosRead(hf, buf, sizeof buf, &cb);
            EXPECT_EQ(rc, c.rcRead);
            DosClose(hf);
        }
        std::vector<Found> found = FindAll("A:\\*.*", FILE_DIRECTORY, rc);
        // Damage to one file need not stop the listing, so either it runs to its end or it fails
        // with the same code as the open.
        EXPECT_TRUE(rc == ERROR_NO_MORE_FILES || rc == c.rcOpen) << rc;
    }
}

TEST_F(Images, DamagedFoldersAndHostileNames)
{
    std::string img = MakeDisk(16, "QUARN_D1");
    ImageBytes b(img);
    // A folder whose chain loops back on itself, and entries whose names hold separators.
    unsigned sub = b.Word(b.RootEntry("SUB        ") + 26);
    // SUB's first cluster names itself as the next, so following the chain would go on forever.
    b.SetFat(sub, sub);
    size_t readme = b.RootEntry("README  TXT");
    // The name field is 11 raw bytes with no dot and no terminator, so exactly 11 are copied.
    // RootEntry searches by name, so the entry is looked up before it is renamed.
    std::memcpy(&b.bytes[readme], "..\\EVIL TXT", 11);
    size_t big = b.RootEntry("BIG     DAT");
    std::memcpy(&b.bytes[big], "A/B     DAT", 11);
    b.Save();
    UseDisks({img});
    USHORT rc = 0;
    // Entries with a separator in their name are left out, while those after them are still
    // listed.
    EXPECT_EQ(Names(FindAll("A:\\*.*", FILE_DIRECTORY, rc)), "LONGFI~1.TEX SUB");
    EXPECT_TRUE(FindAll("A:\\SUB\\*.*", FILE_DIRECTORY, rc).empty());
    // The loop must surface as an error, not as an empty folder, so the code matters as much as
    // the missing entries.
    EXPECT_EQ(rc, ERROR_READ_FAULT);
    EXPECT_EQ(DosChDir("A:\\SUB\\DEEPER", 0), ERROR_READ_FAULT);
}

}  // namespace
}  // namespace kernel_test
