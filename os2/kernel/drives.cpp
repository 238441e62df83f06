// Drives and current directories: DosQCurDisk, DosSelectDisk, DosQCurDir, DosChDir, DosQFSInfo.
#include "file_status.h"
#include "machine.h"
#include "paths.h"

#include "media/host_folder.h"

#include "os2.h"
#include "os2_host.h"

#include <algorithm>
#include <cstring>

namespace os2 {
namespace {

// Space is told in 512-byte units, and never as more than a FAT16 volume of the time held,
// so that a program's 32-bit product of sectors, units and bytes stays right.
constexpr ULONG kSector = 512;
// The limit is 2147483648 bytes, or 4194304 sectors of 512, so the product still fits 32 unsigned
// bits.
constexpr uint64_t kMaxVolume = 2ULL << 30;

// An image tells its own geometry and, being read-only, no free space unless free= says so.
void ImageAllocation(const FatImage &image, const Medium &medium, FSALLOCATE &fsa)
{
    fsa.cSectorUnit = image.sectorsPerCluster();
    fsa.cbSector = static_cast<USHORT>(image.bytesPerSector());
    fsa.cUnit = image.clusters();
    // The size of one allocation unit in bytes, needed because the configured free space is given
    // in bytes.
    ULONG cbUnit = fsa.cSectorUnit * fsa.cbSector;
    // Rounded down to whole units and capped at the image's size: 100000 free bytes in units of
    // 1024 make 97. Without a configured value the answer is 0.
    fsa.cUnitAvail = medium.free ? static_cast<ULONG>(std::min<uint64_t>(*medium.free / cbUnit, fsa.cUnit)) : 0;
}

USHORT FillAllocation(const Medium &medium, const FatImage *pImage, PBYTE pbInfo)
{
    FSALLOCATE fsa{};
    if (pImage != nullptr) {
        ImageAllocation(*pImage, medium, fsa);
    } else {
        VolumeSpace space{};
        // Returns before pbInfo is touched, so a failed query leaves the caller's buffer as it
        // was.
        if (USHORT rc = QueryFolderSpace(medium, space); rc != NO_ERROR)
            return rc;
        // With one sector to the unit, counts of units and of sectors are the same number.
        fsa.cSectorUnit = 1;
        fsa.cbSector = kSector;
        // The cap is applied in 64 bits before the division and the narrowing; a 10 GB folder is
        // told as 4194304 units instead of a wrapped number.
        fsa.cUnit = static_cast<ULONG>(std::min(space.cbTotal, kMaxVolume) / kSector);
        fsa.cUnitAvail = static_cast<ULONG>(std::min(space.cbFree, kMaxVolume) / kSector);
    }
    // Filled locally and copied bytewise, since the caller's buffer is a plain byte pointer that
    // need not be aligned for the structure.
    std::memcpy(pbInfo, &fsa, sizeof fsa);
    return NO_ERROR;
}

// A volume without a label answers with an empty one, as the FAT file system of the time did.
USHORT FillVolume(const Medium &medium, const FatImage *pImage, PBYTE pbInfo)
{
    // Zeroed first: that terminates the label and leaves the creation date and time at 0 for a
    // host folder.
    FSINFO fsi{};
    const std::string &label = pImage != nullptr ? pImage->label() : medium.label;
    // A longer label is cut so that its terminating zero still fits; cch counts the characters
    // without that zero.
    size_t cch = std::min(label.size(), sizeof fsi.szVolLabel - 1);
    fsi.cch = static_cast<UCHAR>(cch);
    std::memcpy(fsi.szVolLabel, label.data(), cch);
    if (pImage != nullptr) {
        USHORT usDate = pImage->labelDate(), usTime = pImage->labelTime();
        // The image holds date and time as packed 16-bit values, so their bits are copied as they
        // stand into the structure's fields.
        std::memcpy(&fsi.fdateCreation, &usDate, sizeof usDate);
        std::memcpy(&fsi.ftimeCreation, &usTime, sizeof usTime);
    }
    std::memcpy(pbInfo, &fsi, sizeof fsi);
    return NO_ERROR;
}

// Joins DOS and BIN to DOS\BIN, with neither a drive letter nor a leading backslash; the root
// gives an empty text.
std::string JoinOs2(const std::vector<std::string> &names)
{
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : "\\") + name;
    return text;
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

USHORT APIENTRY DosQCurDisk(PUSHORT pusDisk, PULONG pulLogicalDrives)
{
    // Both pointers are tested before either is written, so a refused call changes nothing.
    if (pusDisk == nullptr || pulLogicalDrives == nullptr)
        return ERROR_INVALID_PARAMETER;
    DriveState &drives = Machine::Get().drives();
    *pusDisk = static_cast<USHORT>(drives.Current());
    *pulLogicalDrives = drives.LogicalDrives();
    return NO_ERROR;
}

// The number goes to Select as it is, without the reading of 0 as the current drive that
// DosQCurDir has.
USHORT APIENTRY DosSelectDisk(USHORT usDrive) { return Machine::Get().drives().Select(usDrive); }

USHORT APIENTRY DosQCurDir(USHORT usDrive, PBYTE pszPathBuf, PUSHORT pcbPathBuf)
{
    if (pcbPathBuf == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::vector<std::string> dir;
    // Works on an empty diskette drive too, because Dir asks only whether the drive exists.
    if (USHORT rc = Machine::Get().drives().Dir(usDrive, dir); rc != NO_ERROR)
        return rc;
    std::string text = JoinOs2(dir);
    // A null buffer is a way to ask for the size. The length includes the terminating zero:
    // DOS\BIN needs 8 bytes and the root needs 1. On success the caller's length is left
    // unchanged.
    if (pszPathBuf == nullptr || text.size() + 1 > *pcbPathBuf) {
        *pcbPathBuf = static_cast<USHORT>(text.size() + 1);
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pszPathBuf, text.c_str(), text.size() + 1);
    return NO_ERROR;
}

USHORT APIENTRY DosChDir(PCSZ pszDirName, ULONG)
{
    // A pattern names no folder: ERROR_PATH_NOT_FOUND, as for any name that is not one.
    ResolvedPath path;
    if (USHORT rc = ResolvePath(pszDirName, Leaf::Pattern, path); rc != NO_ERROR)
        return rc;
    HostStatus status;
    if (!path.exists || !path.Stat(status) || !S_ISDIR(status.st.st_mode))
        return ERROR_PATH_NOT_FOUND;
    // Sets the directory of the drive the path names, which need not be the current one: changing
    // to D:\WORK while on C: leaves C: current, and the host directory does not move.
    Machine::Get().drives().SetDir(path.drive, path.AsDir());
    return NO_ERROR;
}

USHORT APIENTRY DosQFSInfo(USHORT usDrive, USHORT usInfoLevel, PBYTE pbInfo, USHORT cbInfo)
{
    // The level is tested first because the size needed depends on it; an unknown level is
    // reported even with a null buffer.
    if (usInfoLevel != FSIL_ALLOC && usInfoLevel != FSIL_VOLSER)
        return ERROR_INVALID_LEVEL;
    size_t cbNeeded = usInfoLevel == FSIL_ALLOC ? sizeof(FSALLOCATE) : sizeof(FSINFO);
    if (pbInfo == nullptr || cbInfo < cbNeeded)
        return ERROR_BUFFER_OVERFLOW;
    Medium medium;
    // This local reference keeps the image alive while the fill functions use the bare pointer,
    // even if the medium is changed meanwhile.
    std::shared_ptr<const FatImage> image;
    if (USHORT rc = Machine::Get().drives().CurrentMedium(usDrive, medium, image); rc != NO_ERROR)
        return rc;
    // The bare pointer is null for a host folder, and that is how both functions tell the two
    // kinds of medium apart.
    return usInfoLevel == FSIL_ALLOC ? FillAllocation(medium, image.get(), pbInfo)
                                     : FillVolume(medium, image.get(), pbInfo);
}

USHORT APIENTRY Os2ResolvePath(PCSZ pszPath, PSZ pszHostOut, ULONG cbHostOut)
{
    ResolvedPath path;
    USHORT rc = ResolvePath(pszPath, Leaf::Name, path);
    // A drive whose folder is not there still names its host paths.
    bool rootMissing = rc == ERROR_PATH_NOT_FOUND && !path.image && !path.walk.IsOpen() && !path.dirHost.empty();
    if (rc != NO_ERROR && !rootMissing)
        return rc;
    if (path.image)
        return ERROR_NOT_SUPPORTED;  // a file inside an image has no host path
    std::string host = path.Host();
    if (pszHostOut == nullptr || host.size() + 1 > cbHostOut)
        return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pszHostOut, host.c_str(), host.size() + 1);
    return NO_ERROR;
}

USHORT APIENTRY Os2ChangeMedium(CHAR chDrive, USHORT usMedium)
{
    int drive = DriveOfLetter(chDrive);
    // A medium number of 0 takes the diskette out, and others count from 1, as in ChangeMedium.
    return drive == 0 ? ERROR_INVALID_DRIVE : Machine::Get().drives().ChangeMedium(drive, usMedium);
}

USHORT APIENTRY Os2QueryMedium(CHAR chDrive, PUSHORT pusMedium)
{
    int drive = DriveOfLetter(chDrive);
    // Only diskette drives are listed, so any other letter falls through to ERROR_INVALID_DRIVE;
    // an empty diskette drive is found and answers 0.
    for (const auto &[d, n] : Machine::Get().drives().InsertedMedia())
        if (drive != 0 && d == drive) {
            *pusMedium = static_cast<USHORT>(n);
            return NO_ERROR;
        }
    return ERROR_INVALID_DRIVE;
}
}
