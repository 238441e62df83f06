// OS/2 paths resolved to host paths: drives, current directories, both separators, any case.
#pragma once

#include "file_status.h"
#include "host_tree.h"

#include "media/fat_image.h"

#include "os2_types.h"

#include <memory>
#include <string>
#include <vector>

namespace os2 {

// Whether the last part of a path is a name, or a search pattern that may hold '*' and '?'.
enum class Leaf { Name, Pattern };

struct ResolvedPath {
    int drive = 0;
    bool readonly = false;          // the drive's medium is read-only
    std::vector<std::string> dirs;  // the folders from the root, code page 850, as found on the host
    std::string dirHost;            // host path of the folder that holds the last part (the root for a
                                    // root), for showing; calls go through walk and target
    std::string leaf;               // last part, code page 850 as given; empty for a drive's root
    std::string leafHost;           // its host name in walk's folder: the existing entry's, else as spelt
    bool exists = false;            // the last part names an existing entry (of any kind)
    HostWalk walk;                  // host folder: the folders held from the root to the one holding
                                    // the last part
    HostEntry target;               // host folder: what the last part stands for, its links followed
    bool folderOnly = false;        // the path ends in a separator: it can only name a folder
    std::shared_ptr<const FatImage> image;  // the drive's image; null on a host folder
    ULONG dirCluster = 0;           // on an image: the folder that holds the last part (0: root)
    FatEntry entry;                 // on an image: the last part's entry, when it exists

    std::string Host() const;
    // The status of the existing entry; on an image its mode (folder, read-only) and size only.
    // False for a name that is no file or folder of the drive (errno EACCES) or none (ENOENT).
    bool Stat(HostStatus &status) const;
    // The same as an OS/2 answer: `missing` for no entry, ERROR_ACCESS_DENIED for a name that is
    // no file or folder of the drive (a link that leads out, a FIFO, a device).
    USHORT Existing(HostStatus &status, USHORT missing) const;
    // The folders and the last part: the path as a current directory.
    std::vector<std::string> AsDir() const;
};

// Resolves pszPath. Errors: ERROR_INVALID_NAME for characters a name cannot hold,
// ERROR_FILENAME_EXCED_RANGE for a name or path too long, ERROR_INVALID_DRIVE,
// ERROR_NOT_READY, ERROR_PATH_NOT_FOUND for a missing folder on the way (the drive's own folder
// among them: then out.walk is not open, and out.Host() is the host path named).
USHORT ResolvePath(PCSZ pszPath, Leaf leaf, ResolvedPath &out);

// The drive number of a drive letter in either case (1 for A:), or 0 for any other character.
int DriveOfLetter(char ch);

// True when a pattern holds '*' or '?'.
bool HasWildcards(const std::string &name);

}  // namespace os2
