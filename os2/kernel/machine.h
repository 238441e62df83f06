// The one emulated machine of a process: prefix, drives, open files, searches and segments.
//
// It is made on the first Dos call, reading OS2_PREFIX, OS2_DRIVES, OS2_STARTDIR, the host
// working directory and what a parent process handed down (inheritance.h) then; Os2ResetMachine (os2_host.h) forgets it so that tests can start afresh.
#pragma once

#include "drive_state.h"
#include "handle_table.h"
#include "search_table.h"
#include "segment_table.h"

#include <string>

namespace os2 {

// The prefix folder OS2_PREFIX names (relative to base), else ~/.os2; nothing is made.
std::string ConfiguredPrefix(const std::string &base);

class Machine {
public:
    static Machine &Get();
    static void Reset();

    const std::string &prefix() const { return prefix_; }
    // Where relative places of the drive map are taken from: OS2_STARTDIR, else the working
    // directory at start. A child process is given it, so that the map means the same there.
    const std::string &startDir() const { return startDir_; }
    DriveState &drives() { return drives_; }
    HandleTable &handles() { return handles_; }
    SearchTable &searches() { return searches_; }
    SegmentTable &segments() { return segments_; }

private:
    Machine(std::string prefix, std::string startDir, const std::string &cwd);

    std::string prefix_;
    std::string startDir_;
    DriveState drives_;
    HandleTable handles_;
    SearchTable searches_;
    SegmentTable segments_;
};

}  // namespace os2
