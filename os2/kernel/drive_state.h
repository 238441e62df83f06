// The drives of the machine with the current drive and each drive's current directory.
#pragma once

#include "media/drive_map.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace os2 {

// The host path below root as code page 850 names, or false when root does not hold it (both
// absolute, without "." or "..").
bool HostPathBelow(const std::string &root, const std::string &path, std::vector<std::string> &names);

// What a path resolution needs to know of one drive, copied out under the lock.
struct DriveView {
    int drive = 0;                  // 1 is A:
    std::string root;               // host folder of the root
    bool readonly = false;
    std::vector<std::string> cwd;   // current directory, code page 850 names from the root
    std::shared_ptr<const FatImage> image;  // the image in the drive; null for a host folder
};

class DriveState {
public:
    // The current drive is the one whose root holds hostCwd (longest match), with hostCwd as
    // its current directory; when none does, the first drive that can be read, at its root.
    DriveState(DriveMap map, const std::string &hostCwd);

    int Current() const;
    ULONG LogicalDrives() const;
    // Drive 0 is the current one. ERROR_INVALID_DRIVE when it does not exist, ERROR_NOT_READY
    // when it holds no medium that can be read.
    USHORT View(int drive, DriveView &view) const;
    // A drive's current directory, kept also while its medium is out.
    USHORT Dir(int drive, std::vector<std::string> &dir) const;
    // The medium in a drive, for its volume information, with its image when it is one.
    USHORT CurrentMedium(int drive, Medium &medium, std::shared_ptr<const FatImage> &image) const;
    // Which medium (from 1; 0 for none) each diskette drive holds, and the current drive and
    // directories, as a child process takes them over (see inheritance.cpp).
    std::vector<std::pair<int, size_t>> InsertedMedia() const;
    std::vector<std::vector<std::string>> Dirs(int &current) const;

    // These keep the host working directory at the current drive's current directory.
    USHORT Select(int drive);
    void SetDir(int drive, std::vector<std::string> dir);
    // Puts medium n (from 1) into a diskette drive, or takes it out (n = 0); its current
    // directory becomes the root.
    USHORT ChangeMedium(int drive, size_t n);
    // The current drive and directories a parent process handed down; drives that do not exist
    // or cannot be read are left as they are.
    void TakeOver(int current, const std::vector<std::vector<std::string>> &dirs);

private:
    static size_t Index(int drive) { return static_cast<size_t>(drive - 1); }
    void FollowOnHost() const;

    mutable std::mutex mutex_;
    DriveMap map_;
    int current_ = 0;
    std::array<std::vector<std::string>, 26> dirs_;
};

}  // namespace os2
