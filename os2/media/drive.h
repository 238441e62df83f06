// What one drive letter stands for: a host folder, or a diskette drive holding one of its media.
#pragma once

#include "fat_image.h"

#include "os2_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os2 {

// A host folder or a disk image with the options the drive map gave it.
struct Medium {
    std::string place;             // absolute host path
    std::string label;             // volume label of a folder, code page 850; empty for none
    std::optional<uint64_t> free;  // free bytes to report instead of the host's
    bool readonly = false;
    bool image = false;            // a FAT image (*.img, *.ima) rather than a folder
};

class Drive {
public:
    enum class Kind { Folder, Diskette };

    static Drive Folder(Medium medium);
    // A diskette drive holds its first medium at start, or none when it has none.
    static Drive Diskette(std::vector<Medium> media);

    Kind kind() const { return kind_; }
    const std::vector<Medium> &media() const { return media_; }

    // The medium now in the drive, or null when the drive is empty.
    const Medium *Current() const;
    // Puts medium n (from 0) in the drive; false when there is no such medium.
    bool Insert(size_t n);
    void Eject();

    // The host folder of the drive's root: ERROR_NOT_READY when no medium is inserted, the
    // medium is an image, which has no host folder, or a diskette's folder no longer exists.
    USHORT HostRoot(std::string &root) const;
    // The image now in the drive, read when first asked for and kept until the medium changes.
    // ERROR_NOT_READY without an image medium; FatImage::Open's errors for a bad one.
    USHORT Image(std::shared_ptr<const FatImage> &image) const;

private:
    Drive(Kind kind, std::vector<Medium> media);

    Kind kind_;
    std::vector<Medium> media_;
    std::optional<size_t> current_;
    mutable std::shared_ptr<const FatImage> image_;
};

}  // namespace os2
