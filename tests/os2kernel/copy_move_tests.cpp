// DosCopy and DosMove: replacing only when asked, times and attributes kept, nothing half done.
#include "fat_images.h"
#include "kernel_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace kernel_test {
namespace {

// Copies and renames files through drive letters and then looks at the host folders behind them,
// so that both the returned code and what is really on disk are checked. The fixture builds two
// host folders and maps three drives onto them; tests prepare files on the host side, call DosCopy
// or DosMove with DOS paths, and read the result back from the host. Failing calls are checked for
// side effects too: the old target must keep its content, and no temporary file may stay behind in
// the target's folder.
class Copies : public KernelTest {
protected:
    void SetUp() override
    {
        fs::create_directories(root() / "c" / "OS2" / "DLL");
        fs::create_directories(root() / "d");
        // R: is the same host folder as D:, but read-only. A file written to the host folder d can
        // thus be reached both ways, and only the drive used decides whether a change is allowed.
        Restart(("C:=" + (root() / "c").string() + ";D:=" + (root() / "d").string() + ";R:=" + (root() / "d").string() +
                 ",readonly")
                    .c_str());
    }
    fs::path C(const std::string &name) const { return root() / "c" / name; }
    // Finds temporary files of a copy by their prefix; rfind with position 0 matches only at the
    // start of the name. An empty result means the copy cleaned up after itself.
    static std::vector<std::string> Leftovers(const fs::path &dir)
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(".dcpy-", 0) == 0)
                names.push_back(e.path().filename());
        return names;
    }
};

TEST_F(Copies, CopyKeepsTimeAndAttributesAndReplacesOnlyWhenAsked)
{
    WriteFile(C("QUAFILE.DLL"), "new library");
    // UTIME_OMIT leaves the access time alone; only the last-write time is set. Its nanoseconds
    // are far finer than the two-second steps of a DOS time, so a copy that passed the time
    // through DOS fields would lose them.
    struct timespec ts[2] = {{0, UTIME_OMIT}, {700000001, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, C("QUAFILE.DLL").c_str(), ts, 0), 0);
    ASSERT_EQ(DosSetFileMode("C:\\QUAFILE.DLL", FILE_READONLY | FILE_ARCHIVED, 0), NO_ERROR);
    WriteFile(C("OS2/DLL/quafile.dll"), "old library");

    // The target exists as quafile.dll in small letters, so this also shows that an existing entry
    // is found in another case before anything is written.
    EXPECT_EQ(DosCopy("C:\\QUAFILE.DLL", "C:\\OS2\\DLL\\QUAFILE.DLL", 0, 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(C("OS2/DLL/quafile.dll")), "old library");
    ASSERT_EQ(DosCopy("C:\\QUAFILE.DLL", "C:\\OS2\\DLL\\QUAFILE.DLL", DCPY_EXISTING, 0), NO_ERROR);
    EXPECT_EQ(ReadFile(C("OS2/DLL/quafile.dll")), "new library") << "the existing entry is replaced under its name";
    struct stat st {};
    ASSERT_EQ(stat(C("OS2/DLL/quafile.dll").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 700000001);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    USHORT usAttr = 0;
    ASSERT_EQ(DosQFileMode("C:\\OS2\\DLL\\QUAFILE.DLL", &usAttr, 0), NO_ERROR);
    // The archived bit stands on both sides and cancels out, so either value of it passes; the
    // comparison holds exactly when the read-only bit is set.
    EXPECT_EQ(usAttr & (FILE_READONLY | FILE_ARCHIVED), FILE_READONLY | (usAttr & FILE_ARCHIVED));
    // The successful copy above carried the read-only attribute over to the target, so the same
    // call now fails even with DCPY_EXISTING.
    EXPECT_EQ(DosCopy("C:\\QUAFILE.DLL", "C:\\OS2\\DLL\\QUAFILE.DLL", DCPY_EXISTING, 0), ERROR_ACCESS_DENIED)
        << "a read-only target is not replaced";
    EXPECT_TRUE(Leftovers(C("OS2/DLL")).empty());
}

TEST_F(Copies, CopyIntoAFolderAndAcrossDrives)
{
    WriteFile(C("A.TXT"), "a");
    // The target names a folder, here a drive's root, so the copy goes into it under the source's
    // own name.
    ASSERT_EQ(DosCopy("C:\\A.TXT", "D:\\", 0, 0), NO_ERROR);
    EXPECT_EQ(ReadFile(root() / "d" / "A.TXT"), "a");
    ASSERT_EQ(DosCopy("C:\\A.TXT", "C:\\OS2", 0, 0), NO_ERROR);
    EXPECT_EQ(ReadFile(C("OS2/A.TXT")), "a");
}

TEST_F(Copies, CopyErrors)
{
    WriteFile(C("A.TXT"), "a");
    HFILE hf = 0;
    USHORT usAction = 0;
    WriteFile(C("OPEN.TXT"), "open");
    // This handle stays open for the whole table. It denies nothing to others, yet a copy onto the
    // file and a copy from it must both end in a sharing violation.
    ASSERT_EQ(DosOpen("C:\\OPEN.TXT", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, 0),
              NO_ERROR);
    struct Case {
        const char *src, *dst;
        USHORT usOpt, expected;
    };
    // B.TXT is made only by the last row. The rows before it that name it as target fail for their
    // own reason and must not create it, or the last one, which has no DCPY_EXISTING, would be
    // refused.
    const Case cases[] = {
        {"C:\\NONE.TXT", "C:\\B.TXT", 0, ERROR_FILE_NOT_FOUND},
        {"C:\\NODIR\\A.TXT", "C:\\B.TXT", 0, ERROR_PATH_NOT_FOUND},
        {"C:\\A.TXT", "C:\\NODIR\\B.TXT", 0, ERROR_PATH_NOT_FOUND},
        {"C:\\OS2", "C:\\B", 0, ERROR_ACCESS_DENIED},
        {"C:\\A.TXT", "R:\\B.TXT", 0, ERROR_WRITE_PROTECT},
        {"C:\\A.TXT", "C:\\OPEN.TXT", DCPY_EXISTING, ERROR_SHARING_VIOLATION},
        {"C:\\OPEN.TXT", "C:\\B.TXT", 0, ERROR_SHARING_VIOLATION},
        {"C:\\A.TXT", "C:\\B.TXT", 4, ERROR_INVALID_PARAMETER},
        {"C:\\A.TXT", "C:\\B.TXT", 0, NO_ERROR},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DosCopy(c.src, c.dst, c.usOpt, 0), c.expected) << c.src << " -> " << c.dst;
    DosClose(hf);
    EXPECT_EQ(ReadFile(C("OPEN.TXT")), "open");
    EXPECT_TRUE(Leftovers(root() / "c").empty());
}

TEST_F(Copies, CopyFromAnImageAndNoPartialTargetWhenItsReadFails)
{
    std::string img = (root() / "disk.img").string();
    MakeImage(img, 12, "QUARN_D1");
    WriteFile(root() / "src" / "big.dat", std::string(50000, 'x'));
    PutFile(img, (root() / "src" / "big.dat").string(), "::/BIG.DAT");
    std::string damaged = (root() / "damaged.img").string();
    fs::copy_file(img, damaged);
    ImageBytes b(damaged);
    // Cuts the image 20000 bytes into its data area. The directory and the FAT stay whole, so the
    // 50000-byte file is still found with its full size and the read fails only part of the way.
    b.bytes.resize(b.DataOffset() + 20000);
    b.Save();
    // Drive A: gets two images, parted by a bar; the good one is in at first, and Os2ChangeMedium
    // with 2 puts in the damaged one.
    Restart(("A:=diskette:" + img + "|" + damaged + ";C:=" + (root() / "c").string()).c_str());

    ASSERT_EQ(DosCopy("A:\\BIG.DAT", "C:\\BIG.DAT", 0, 0), NO_ERROR);
    EXPECT_EQ(ReadFile(C("BIG.DAT")), std::string(50000, 'x'));
    FILESTATUS fa{}, fc{};
    HDIR h1 = HDIR_CREATE, h2 = HDIR_CREATE;
    FILEFINDBUF ffa{}, ffc{};
    USHORT c = 1;
    ASSERT_EQ(DosFindFirst("A:\\BIG.DAT", &h1, 0, &ffa, sizeof ffa, &c, 0), NO_ERROR);
    ASSERT_EQ(DosFindFirst("C:\\BIG.DAT", &h2, 0, &ffc, sizeof ffc, &c, 0), NO_ERROR);
    // A FILEFINDBUF begins with the fields of a FILESTATUS, so copying that many bytes gives the
    // status part.
    std::memcpy(&fa, &ffa, sizeof fa);
    std::memcpy(&fc, &ffc, sizeof fc);
    // Four bytes cover the last-write date and the time right after it, two bytes each.
    EXPECT_EQ(std::memcmp(&fa.fdateLastWrite, &fc.fdateLastWrite, 4), 0) << "the image's last-write time is kept";

    ASSERT_EQ(Os2ChangeMedium('A', 2), NO_ERROR);
    EXPECT_EQ(DosCopy("A:\\BIG.DAT", "C:\\BIG.DAT", DCPY_EXISTING, 0), ERROR_READ_FAULT);
    EXPECT_EQ(ReadFile(C("BIG.DAT")), std::string(50000, 'x')) << "the old target stays whole";
    EXPECT_EQ(DosCopy("A:\\BIG.DAT", "C:\\NEW.DAT", 0, 0), ERROR_READ_FAULT);
    EXPECT_FALSE(fs::exists(C("NEW.DAT")));
    EXPECT_TRUE(Leftovers(root() / "c").empty());
}

// A copy onto a disk that fills up part of the way fails with ERROR_DISK_FULL, at once rather than
// trying again and again, and leaves neither a target nor its temporary file.
TEST_F(Copies, CopyOntoAFullDiskFailsAndLeavesNothing)
{
    WriteFile(C("BIG.DAT"), std::string(200000, 'b'));
    WriteFile(root() / "d" / "OLD.DAT", "old");
    // The source of 200000 bytes is written before the limit of 50000 applies, so only the copies
    // run into it. The lambda gives back an empty text when both codes are right.
    std::string report = InChildWithFileLimit(50000, 30, [] {
        std::string got = std::to_string(DosCopy("C:\\BIG.DAT", "D:\\BIG.DAT", 0, 0)) + " " +
                          std::to_string(DosCopy("C:\\BIG.DAT", "D:\\OLD.DAT", DCPY_EXISTING, 0));
        std::string want = std::to_string(ERROR_DISK_FULL) + " " + std::to_string(ERROR_DISK_FULL);
        return got == want ? std::string() : "got " + got + ", want " + want;
    });
    EXPECT_EQ(report, "");
    EXPECT_FALSE(fs::exists(root() / "d" / "BIG.DAT"));
    EXPECT_EQ(ReadFile(root() / "d" / "OLD.DAT"), "old") << "the old target stays whole";
    EXPECT_TRUE(Leftovers(root() / "d").empty());
}

TEST_F(Copies, MoveRenamesWithinADrive)
{
    WriteFile(C("QUARNINI.TMP"), "new ini");
    WriteFile(C("OTHER.TXT"), "other");
    fs::create_directories(C("SUB"));
    struct Case {
        const char *from, *to;
        USHORT expected;
    };
    // The rows run in order on the same files. QUARNINI.TMP must survive the refused moves until
    // it becomes QUARNDRW.INI, which the next row then finds in small letters and respells. SUB is
    // likewise refused as a target inside itself before it is renamed.
    const Case cases[] = {
        {"C:\\QUARNINI.TMP", "C:\\OTHER.TXT", ERROR_ACCESS_DENIED},
        {"C:\\QUARNINI.TMP", "D:\\QUARNDRW.INI", ERROR_NOT_SAME_DEVICE},
        {"C:\\NONE.TMP", "C:\\X.TMP", ERROR_FILE_NOT_FOUND},
        {"C:\\QUARNINI.TMP", "C:\\NODIR\\X.TMP", ERROR_PATH_NOT_FOUND},
        {"C:\\SUB", "C:\\SUB\\INNER", ERROR_ACCESS_DENIED},
        {"R:\\X", "R:\\Y", ERROR_FILE_NOT_FOUND},
        {"C:\\QUARNINI.TMP", "C:\\QUARNDRW.INI", NO_ERROR},
        {"C:\\quarndrw.ini", "C:\\QuarnDrw.Ini", NO_ERROR},
        {"C:\\SUB", "C:\\MOVED", NO_ERROR},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DosMove(c.from, c.to, 0), c.expected) << c.from << " -> " << c.to;
    EXPECT_EQ(ReadFile(C("QuarnDrw.Ini")), "new ini") << "a change of case only";
    EXPECT_FALSE(fs::exists(C("QUARNINI.TMP")));
    EXPECT_EQ(ReadFile(C("OTHER.TXT")), "other");
    EXPECT_TRUE(fs::is_directory(C("MOVED")));
    WriteFile(root() / "d" / "A.TXT", "a");
    // The source exists this time, so the read-only drive is the reason; with the missing R:\X
    // above, the missing file was reported instead.
    EXPECT_EQ(DosMove("R:\\A.TXT", "R:\\B.TXT", 0), ERROR_WRITE_PROTECT);
    HFILE hf = 0;
    USHORT usAction = 0;
    ASSERT_EQ(DosOpen("C:\\OTHER.TXT", &hf, &usAction, 0, 0, FILE_OPEN, OPEN_SHARE_DENYNONE, 0), NO_ERROR);
    EXPECT_EQ(DosMove("C:\\OTHER.TXT", "C:\\THIRD.TXT", 0), ERROR_SHARING_VIOLATION);
    DosClose(hf);
}

}  // namespace
}  // namespace kernel_test
