// Reading FAT12/16 images: every offset is checked against the image, every chain against loops.
#include "fat_image.h"

#include "os2_dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace os2 {
namespace {

// Opens a disk image read-only, derives the place of each region from the boot sector, and then
// serves folder listings and file bytes. Open runs Load, which must settle the geometry before
// LoadFat and LoadLabel can use it; after that the object does not change, and the const methods
// read on demand through ReadAt. The first FAT is held in memory as 16-bit entries for both FAT
// kinds, so Follow needs no case for either. Callers take an entry from List, build its chain with
// FileChain, and pass both to Read.
constexpr size_t kBootSize = 512;
constexpr size_t kEntrySize = 32;
constexpr ULONG kFat12Limit = 4085;   // fewer clusters than this: FAT12
constexpr ULONG kFat16Limit = 65525;  // as many as this or more: FAT32, which OS/2 1.x never read
constexpr uint16_t kBad = 0xFFF7;     // FAT12 values are widened to these FAT16 ones
constexpr uint16_t kEndOfChain = 0xFFF8;
constexpr BYTE kAttrLabel = 0x08;
constexpr BYTE kAttrLongName = 0x0F;
constexpr BYTE kAttrKept = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

USHORT Word(const BYTE *pb) { return static_cast<USHORT>(pb[0] | pb[1] << 8); }
ULONG Dword(const BYTE *pb) { return Word(pb) | static_cast<ULONG>(Word(pb + 2)) << 16; }

std::string TrimBlanks(const BYTE *pb, size_t cb)
{
    while (cb > 0 && pb[cb - 1] == ' ')
        --cb;
    return std::string(reinterpret_cast<const char *>(pb), cb);
}

// Characters a short name never holds: a damaged or hostile entry with them is not shown.
bool IsBadNameChar(unsigned char c) { return c < 0x20 || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr; }

// The name of an entry, or empty when the entry holds no name a program could use.
std::string EntryName(const BYTE *pb)
{
    BYTE base[8];
    std::memcpy(base, pb, sizeof base);
    if (base[0] == 0x05)  // a first byte of E5 is stored as 05, E5 marking deleted entries
        base[0] = 0xE5;
    // Both fields are padded with blanks: "README  " and "TXT" become README.TXT.
    std::string name = TrimBlanks(base, 8), ext = TrimBlanks(pb + 8, 3);
    if (name == "." || name == "..")
        return ext.empty() ? name : std::string();
    for (char c : name + ext)
        if (IsBadNameChar(static_cast<unsigned char>(c)) || c == '.')
            return std::string();
    if (name.empty())
        return name;
    return ext.empty() ? name : name + "." + ext;
}

FatEntry ParseEntry(const BYTE *pb, std::string name)
{
    FatEntry e;
    e.name = std::move(name);
    e.bAttr = pb[11] & kAttrKept;
    e.usCreateTime = Word(pb + 14);
    e.usCreateDate = Word(pb + 16);
    e.usAccessDate = Word(pb + 18);
    e.usWriteTime = Word(pb + 22);
    e.usWriteDate = Word(pb + 24);
    e.ulCluster = Word(pb + 26);
    // A folder's length comes from its chain, so its size field is ignored and Read gives no bytes
    // for it.
    e.cbFile = e.IsDir() ? 0 : Dword(pb + 28);
    return e;
}

}  // namespace

bool FatEntry::IsDir() const { return (bAttr & FILE_DIRECTORY) != 0; }

FatImage::~FatImage()
{
    if (fd_ >= 0)
        close(fd_);
}

USHORT FatImage::Open(const std::string &path, std::shared_ptr<const FatImage> &image)
{
    // Early returns let the destructor close the descriptor, and the caller's image is set only on
    // success.
    std::shared_ptr<FatImage> img(new FatImage);
    img->fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (img->fd_ < 0 || fstat(img->fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return ERROR_NOT_READY;
    img->cbImage_ = static_cast<uint64_t>(st.st_size);
    if (USHORT rc = img->Load(); rc != NO_ERROR)
        return rc;
    image = std::move(img);
    return NO_ERROR;
}

USHORT FatImage::ReadAt(uint64_t off, void *pv, size_t cb) const
{
    // Written as a subtraction because off + cb could wrap.
    if (off > cbImage_ || cb > cbImage_ - off)
        return ERROR_READ_FAULT;
    auto *pb = static_cast<BYTE *>(pv);
    while (cb > 0) {
        ssize_t n = pread(fd_, pb, cb, static_cast<off_t>(off));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ERROR_READ_FAULT;
        pb += n;
        off += static_cast<uint64_t>(n);
        cb -= static_cast<size_t>(n);
    }
    return NO_ERROR;
}

// The geometry of the boot sector, checked so that every region lies where it can.
USHORT FatImage::Load()
{
    BYTE boot[kBootSize];
    if (ReadAt(0, boot, sizeof boot) != NO_ERROR)
        return ERROR_NOT_DOS_DISK;
    cbSector_ = Word(boot + 11);
    cSecPerClus_ = boot[13];
    ULONG cReserved = Word(boot + 14), cFats = boot[16], cFatSectors = Word(boot + 22);
    cRootEntries_ = Word(boot + 17);
    ULONG cSectors = Word(boot + 19) != 0 ? Word(boot + 19) : Dword(boot + 32);
    bool sizesGood = (cbSector_ == 512 || cbSector_ == 1024 || cbSector_ == 2048 || cbSector_ == 4096) &&
                     cSecPerClus_ != 0 && (cSecPerClus_ & (cSecPerClus_ - 1)) == 0 && cReserved != 0 &&
                     cFats != 0 && cFatSectors != 0;
    if (!sizesGood)
        return ERROR_NOT_DOS_DISK;
    ULONG cRootSectors = (cRootEntries_ * kEntrySize + cbSector_ - 1) / cbSector_;
    // For 1 reserved sector, 2 FATs of 9 and 224 root entries of 32 bytes at 512 a sector, the
    // root takes 14 sectors and data starts at 33. With 2880 sectors and 1 per cluster that leaves
    // 2847 clusters, so FAT12.
    uint64_t firstData = uint64_t(cReserved) + uint64_t(cFats) * cFatSectors + cRootSectors;
    if (firstData >= cSectors)
        return ERROR_NOT_DOS_DISK;
    cClusters_ = static_cast<ULONG>((cSectors - firstData) / cSecPerClus_);
    if (cClusters_ == 0 || cClusters_ >= kFat16Limit)
        return ERROR_NOT_DOS_DISK;
    fat12_ = cClusters_ < kFat12Limit;
    offFat_ = uint64_t(cReserved) * cbSector_;
    offRoot_ = offFat_ + uint64_t(cFats) * cFatSectors * cbSector_;
    offData_ = firstData * cbSector_;
    // Entries 0 and 1 stand for no cluster, hence the 2 added. 2847 clusters need 2849 * 3 / 2 + 1
    // = 4274 bytes, which 9 sectors (4608) hold.
    uint64_t cbFatNeeded = fat12_ ? (uint64_t(cClusters_) + 2) * 3 / 2 + 1 : (uint64_t(cClusters_) + 2) * 2;
    if (cbFatNeeded > uint64_t(cFatSectors) * cbSector_)
        return ERROR_NOT_DOS_DISK;
    if (USHORT rc = LoadFat(); rc != NO_ERROR)
        return rc;
    LoadLabel(boot);
    return NO_ERROR;
}

USHORT FatImage::LoadFat()
{
    size_t cEntries = size_t(cClusters_) + 2;
    size_t cb = fat12_ ? cEntries * 3 / 2 + 1 : cEntries * 2;
    std::vector<BYTE> bytes(cb + 1);
    if (ReadAt(offFat_, bytes.data(), cb) != NO_ERROR)
        return ERROR_NOT_DOS_DISK;
    fat_.resize(cEntries);
    for (size_t n = 0; n < cEntries; ++n) {
        if (!fat12_) {
            fat_[n] = Word(&bytes[n * 2]);
            continue;
        }
        // Two FAT12 entries share three bytes. Entry 2 is the low 12 bits of the word at byte 3,
        // entry 3 the high 12 bits of the word at byte 4: bytes 03 40 00 from byte 3 on give 3 and
        // 4.
        USHORT w = Word(&bytes[n + n / 2]);
        w = n & 1 ? w >> 4 : w & 0x0FFF;
        fat_[n] = static_cast<uint16_t>(w >= 0x0FF7 ? w | 0xF000 : w);
    }
    return NO_ERROR;
}

// The label entry of the root; the boot sector's copy when the root has none.
void FatImage::LoadLabel(const BYTE *pbBoot)
{
    std::vector<BYTE> root;
    // A root that cannot be read does not fail the open; the boot sector's label is tried instead.
    if (ReadDirBytes(0, root) == NO_ERROR) {
        for (size_t off = 0; off + kEntrySize <= root.size() && root[off] != 0; off += kEntrySize) {
            const BYTE *pb = &root[off];
            // The long-name attribute contains the label bit, so it has to be excluded by itself.
            if (pb[0] != 0xE5 && (pb[11] & kAttrLabel) && pb[11] != kAttrLongName) {
                label_ = TrimBlanks(pb, 11);
                usLabelTime_ = Word(pb + 22);
                usLabelDate_ = Word(pb + 24);
                return;
            }
        }
    }
    if (pbBoot[38] == 0x29) {
        std::string label = TrimBlanks(pbBoot + 43, 11);
        if (label != "NO NAME")
            label_ = label;
    }
}

// With clusters 5, 6, 7 and an end mark, cMax 2 gives {5, 6}, 0 gives all three, and 4 is
// ERROR_READ_FAULT because the chain ends too soon.
USHORT FatImage::Follow(ULONG ulFirst, size_t cMax, FatChain &chain) const
{
    chain.clear();
    std::vector<bool> seen(fat_.size());
    for (ULONG c = ulFirst;;) {
        // A free cluster's entry, 0, fails here on the next pass; seen stops a chain that returns
        // to itself.
        if (c < 2 || c >= fat_.size() || seen[c])
            return ERROR_READ_FAULT;
        seen[c] = true;
        chain.push_back(c);
        if (cMax != 0 && chain.size() == cMax)
            return NO_ERROR;
        uint16_t next = fat_[c];
        if (next >= kEndOfChain)
            return cMax == 0 ? NO_ERROR : ERROR_READ_FAULT;
        if (next == kBad)
            return ERROR_READ_FAULT;
        c = next;
    }
}

USHORT FatImage::FileChain(const FatEntry &file, FatChain &chain) const
{
    ULONG cbCluster = cbSector_ * cSecPerClus_;
    // Rounds up, in 64 bits as a size near 4 GB could wrap: 1025 bytes in clusters of 512 need 3.
    // An empty file needs none, and its first cluster of 0 would be refused by Follow.
    size_t cNeeded = (uint64_t(file.cbFile) + cbCluster - 1) / cbCluster;
    if (cNeeded == 0) {
        chain.clear();
        return NO_ERROR;
    }
    return Follow(file.ulCluster, cNeeded, chain);
}

USHORT FatImage::ReadDirBytes(ULONG ulCluster, std::vector<BYTE> &bytes) const
{
    // The root lies in its own fixed region, outside the clusters, and has no chain.
    if (ulCluster == 0) {
        bytes.resize(size_t(cRootEntries_) * kEntrySize);
        return ReadAt(offRoot_, bytes.data(), bytes.size());
    }
    FatChain chain;
    if (USHORT rc = Follow(ulCluster, 0, chain); rc != NO_ERROR)
        return rc;
    size_t cbCluster = size_t(cbSector_) * cSecPerClus_;
    bytes.resize(chain.size() * cbCluster);
    // Cluster 2 is the first of the data region; Follow lets no lower number through, so the
    // subtraction cannot wrap.
    for (size_t i = 0; i < chain.size(); ++i)
        if (USHORT rc = ReadAt(offData_ + uint64_t(chain[i] - 2) * cbCluster, &bytes[i * cbCluster], cbCluster);
            rc != NO_ERROR)
            return rc;
    return NO_ERROR;
}

USHORT FatImage::List(ULONG ulCluster, std::vector<FatEntry> &entries) const
{
    std::vector<BYTE> bytes;
    if (USHORT rc = ReadDirBytes(ulCluster, bytes); rc != NO_ERROR)
        return rc;
    entries.clear();
    for (size_t off = 0; off + kEntrySize <= bytes.size() && bytes[off] != 0; off += kEntrySize) {
        const BYTE *pb = &bytes[off];
        if (pb[0] == 0xE5 || pb[11] == kAttrLongName || (pb[11] & kAttrLabel))
            continue;
        std::string name = EntryName(pb);
        // Only "." and ".." can start with a dot here; they are kept in subfolders and dropped
        // from the root.
        if (!name.empty() && (ulCluster != 0 || name[0] != '.'))
            entries.push_back(ParseEntry(pb, std::move(name)));
    }
    return NO_ERROR;
}

USHORT FatImage::Read(const FatEntry &file, const FatChain &chain, ULONG ulOffset, void *pv, ULONG cb,
                      ULONG &cbRead) const
{
    cbRead = 0;
    if (ulOffset >= file.cbFile)
        return NO_ERROR;
    cb = std::min(cb, file.cbFile - ulOffset);
    ULONG cbCluster = cbSector_ * cSecPerClus_;
    auto *pb = static_cast<BYTE *>(pv);
    // One pass per cluster touched: with 1024-byte clusters, 100 bytes at offset 1000 are read as
    // 24 from chain[0] and 76 from chain[1]. On an error cbRead keeps the count already read.
    while (cbRead < cb) {
        ULONG ulPos = ulOffset + cbRead;
        size_t i = ulPos / cbCluster;
        ULONG within = ulPos % cbCluster, n = std::min(cb - cbRead, cbCluster - within);
        if (i >= chain.size())
            return ERROR_READ_FAULT;
        if (USHORT rc = ReadAt(offData_ + uint64_t(chain[i] - 2) * cbCluster + within, pb + cbRead, n);
            rc != NO_ERROR)
            return rc;
        cbRead += n;
    }
    return NO_ERROR;
}

}  // namespace os2
