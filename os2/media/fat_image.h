// A FAT12 or FAT16 disk image read as a diskette: boot sector, FAT chains, directories, label.
#pragma once

#include "os2_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace os2 {

// One directory entry as the image stores it.
struct FatEntry {
    std::string name;       // "NAME.EXT" or "NAME", code page 850 as stored
    BYTE bAttr = 0;         // FILE_* bits as the entry holds them
    ULONG cbFile = 0;
    ULONG ulCluster = 0;    // first cluster; 0 for an empty file and for the root
    USHORT usWriteDate = 0, usWriteTime = 0;
    USHORT usCreateDate = 0, usCreateTime = 0;
    USHORT usAccessDate = 0;

    bool IsDir() const;
};

// The clusters of a file or folder in order.
using FatChain = std::vector<ULONG>;

class FatImage {
public:
    // Reads the boot sector, the first FAT and the label. ERROR_NOT_READY when the file cannot
    // be opened, ERROR_NOT_DOS_DISK when it holds no FAT12/16 volume that fits in it.
    static USHORT Open(const std::string &path, std::shared_ptr<const FatImage> &image);
    ~FatImage();
    FatImage(const FatImage &) = delete;
    FatImage &operator=(const FatImage &) = delete;

    const std::string &label() const { return label_; }
    USHORT labelDate() const { return usLabelDate_; }
    USHORT labelTime() const { return usLabelTime_; }
    ULONG bytesPerSector() const { return cbSector_; }
    ULONG sectorsPerCluster() const { return cSecPerClus_; }
    ULONG clusters() const { return cClusters_; }

    // The entries of a folder (ulCluster 0: the root), without deleted, long-name and label
    // entries, nor names no FAT entry may hold. A damaged image gives ERROR_READ_FAULT.
    USHORT List(ULONG ulCluster, std::vector<FatEntry> &entries) const;
    // The chain of a file, as long as its size needs; ERROR_READ_FAULT for a damaged one.
    USHORT FileChain(const FatEntry &file, FatChain &chain) const;
    // Reads cb bytes at ulOffset of a file whose chain is given; *pcbRead may be short at its end.
    USHORT Read(const FatEntry &file, const FatChain &chain, ULONG ulOffset, void *pv, ULONG cb,
                ULONG &cbRead) const;

private:
    FatImage() = default;
    USHORT Load();
    USHORT LoadFat();
    void LoadLabel(const BYTE *pbBoot);
    // Follows a chain from ulFirst for at most cMax clusters (0: to its end).
    USHORT Follow(ULONG ulFirst, size_t cMax, FatChain &chain) const;
    USHORT ReadAt(uint64_t off, void *pv, size_t cb) const;
    USHORT ReadDirBytes(ULONG ulCluster, std::vector<BYTE> &bytes) const;

    int fd_ = -1;
    uint64_t cbImage_ = 0;
    ULONG cbSector_ = 0, cSecPerClus_ = 0, cClusters_ = 0;
    uint64_t offFat_ = 0, offRoot_ = 0, offData_ = 0;
    ULONG cRootEntries_ = 0;
    bool fat12_ = false;
    std::vector<uint16_t> fat_;  // next cluster of each cluster
    std::string label_;
    USHORT usLabelDate_ = 0, usLabelTime_ = 0;
};

}  // namespace os2
