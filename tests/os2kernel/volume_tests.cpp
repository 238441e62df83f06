// DosQFSInfo: free space of a drive (capped, or as free= says) and its volume label.
#include "kernel_fixture.h"

#include <cstring>

namespace kernel_test {
namespace {

// Drives are mapped with Restart, then queried through DosQFSInfo by number, where 1 is A:, 3 is
// C: and 0 the current drive. Free space is checked as the product of the FSALLOCATE fields,
// labels as the raw bytes of FSIL_VOLSER. Diskette drives also change while mapped, through
// Os2ChangeMedium or a renamed host folder, and the next call must see the new state.
class Volumes : public KernelTest {};

TEST_F(Volumes, FreeSpaceAsTheMapSaysOrCappedFromTheHost)
{
    fs::create_directories(root() / "c");
    // C: and D: share one folder, so their answers can differ only through free=. Z: has no free=
    // and takes the host's figure.
    Restart(("C:=" + (root() / "c").string() + ",free=1000000;D:=" + (root() / "c").string() +
             ",free=10000000000;Z:=/")
                .c_str());
    struct Case {
        USHORT usDrive;
        uint64_t cbFree;  // 0: from the host
    };
    // A free= figure is rounded down to whole 512-byte sectors: 1000000 / 512 is 1953, giving
    // 999936. The 10000000000 of D: is above 2 GiB and comes back as 2147483648.
    const Case cases[] = {{3, 1000000 / 512 * 512}, {4, 2ULL << 30}, {26, 0}};
    for (const Case &c : cases) {
        FSALLOCATE fsa{};
        ASSERT_EQ(DosQFSInfo(c.usDrive, FSIL_ALLOC, reinterpret_cast<PBYTE>(&fsa), sizeof fsa), NO_ERROR);
        // A product too big for 32 bits would wrap here and differ from the 64-bit one on the next
        // line.
        ULONG ulFree = fsa.cSectorUnit * fsa.cUnitAvail * fsa.cbSector;  // as programs multiplied
        uint64_t cbFree = uint64_t(fsa.cSectorUnit) * fsa.cUnitAvail * fsa.cbSector;
        EXPECT_EQ(ulFree, cbFree) << "the 32-bit product stays right";
        EXPECT_LE(cbFree, 2ULL << 30);
        EXPECT_LE(fsa.cUnitAvail, fsa.cUnit);
        if (c.cbFree != 0) {
            EXPECT_EQ(cbFree, c.cbFree) << c.usDrive;
        }
    }
}

TEST_F(Volumes, LabelsOfFoldersAndDiskettes)
{
    fs::create_directories(root() / "d1");
    fs::create_directories(root() / "d2");
    Restart(("A:=diskette:" + (root() / "d1").string() + ",label=QUARN_D1|" + (root() / "d2").string() +
             ",label=QUARN_D2;C:=" + work().string())
                .c_str());
    auto label = [](USHORT usDrive) {
        // Five bytes before the label leave 13 of the 18 for its text and NUL.
        BYTE buf[18] = {};
        USHORT rc = DosQFSInfo(usDrive, FSIL_VOLSER, buf, sizeof buf);
        if (rc != NO_ERROR)
            return "error " + std::to_string(rc);
        // The label starts at byte 5, after the date, the time and its length.
        EXPECT_EQ(buf[4], std::strlen(reinterpret_cast<char *>(buf + 5)));
        return std::string(reinterpret_cast<char *>(buf + 5));
    };
    EXPECT_EQ(label(1), "QUARN_D1");
    EXPECT_EQ(label(3), "");
    // Media count from 1 in the order of the map, so 2 is QUARN_D2; 0 below takes the diskette
    // out.
    EXPECT_EQ(Os2ChangeMedium('A', 2), NO_ERROR);
    EXPECT_EQ(label(1), "QUARN_D2");
    EXPECT_EQ(Os2ChangeMedium('A', 0), NO_ERROR);
    EXPECT_EQ(label(1), "error 21");
    EXPECT_EQ(label(2), "error 15");
    // A: is still empty and would answer error 21, so an empty label shows that drive 0 followed
    // the selection to C:.
    ASSERT_EQ(DosSelectDisk(3), NO_ERROR);
    EXPECT_EQ(label(0), "") << "drive 0 is the current one";
}

TEST_F(Volumes, DisketteFolderThatGoesAwayIsADriveNotReady)
{
    fs::create_directories(root() / "d1");
    WriteFile(root() / "d1" / "QUAFILE.DLL", "library");
    Restart(("A:=diskette:" + (root() / "d1").string() + ",label=QUARN_D1;C:=" + work().string()).c_str());
    HFILE hf = 0;
    USHORT usAction = 0;
    ASSERT_EQ(DosOpen("A:\\QUAFILE.DLL", &hf, &usAction, 0, 0, 1, 0x40, 0), NO_ERROR);
    DosClose(hf);
    fs::rename(root() / "d1", root() / "d1.out");
    EXPECT_EQ(DosOpen("A:\\QUAFILE.DLL", &hf, &usAction, 0, 0, 1, 0x40, 0), ERROR_NOT_READY);
    EXPECT_EQ(DosCopy("A:\\QUAFILE.DLL", "C:\\QUAFILE.DLL", DCPY_EXISTING, 0), ERROR_NOT_READY);
    FSALLOCATE fsa{};
    EXPECT_EQ(DosQFSInfo(1, FSIL_ALLOC, reinterpret_cast<PBYTE>(&fsa), sizeof fsa), ERROR_NOT_READY);
    // No Restart comes in between, so the drive has to look for its folder again at each call.
    fs::rename(root() / "d1.out", root() / "d1");
    EXPECT_EQ(DosQFSInfo(1, FSIL_ALLOC, reinterpret_cast<PBYTE>(&fsa), sizeof fsa), NO_ERROR);
}

TEST_F(Volumes, BadCalls)
{
    BYTE buf[32];
    EXPECT_EQ(DosQFSInfo(3, 3, buf, sizeof buf), ERROR_INVALID_LEVEL);
    // One byte less than the structure is already refused.
    EXPECT_EQ(DosQFSInfo(3, FSIL_ALLOC, buf, sizeof(FSALLOCATE) - 1), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQFSInfo(3, FSIL_VOLSER, buf, sizeof(FSINFO) - 1), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQFSInfo(17, FSIL_ALLOC, buf, sizeof buf), ERROR_INVALID_DRIVE);
}

}  // namespace
}  // namespace kernel_test
