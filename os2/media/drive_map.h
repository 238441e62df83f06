// The drive map: which letters exist and what each stands for, read from OS2_DRIVES or the prefix.
//
// Grammar (relative host paths are taken from the working directory at start):
//   map     = entry *(";" entry)        in the prefix's drives file: one entry a line, # comments
//   entry   = LETTER ":=" drive
//   drive   = place *("," option) | "diskette:" [medium *("|" medium)]
//   medium  = place *("," option)      a folder, or a FAT image (*.img, *.ima)
//   option  = "label=" NAME | "free=" BYTES | "readonly"
#pragma once

#include "drive.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace os2 {

class DriveMap {
public:
    // Reads map text; entries that do not follow the grammar are left out, each with a line in
    // *pErrors saying why. baseDir makes relative places absolute.
    static DriveMap Parse(std::string_view text, const std::string &baseDir, std::vector<std::string> *pErrors);
    // C: is the prefix's drive_c, Z: the host root.
    static DriveMap Default(const std::string &prefix);
    // OS2_DRIVES, else the prefix's drives file, else the default; problems go to standard error
    // unless fQuiet.
    static DriveMap Load(const std::string &prefix, const std::string &cwd, bool fQuiet = false);

    // Where the map came from: "OS2_DRIVES" or the drives file's path (empty for Parse and Default).
    const std::string &source() const { return source_; }
    // The map of a machine nobody mapped: C: the prefix's drive_c, Z: the host root.
    bool IsDefault() const { return fDefault_; }

    // Drive 1 is A:; null when the map has no such drive.
    Drive *Find(int drive);
    const Drive *Find(int drive) const;
    // Bit 0 for A:, as DosQCurDisk reports it.
    ULONG LogicalDrives() const;

private:
    void Set(char letter, Drive drive);

    std::array<std::optional<Drive>, 26> drives_;
    std::string source_;
    bool fDefault_ = false;
};

}  // namespace os2
