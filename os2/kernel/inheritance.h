// What a child process takes over from its parent's machine, carried in its environment.
//
//   OS2_PREFIX    the parent's prefix, absolute
//   OS2_STARTDIR  the folder relative places of the drive map are taken from
//   OS2_MEDIA     the medium each diskette drive holds: "A:2,B:0" (from 1 as the map lists
//                 them; 0 for none)
//   OS2_CURDIRS   the current drive, then each drive's current directory below its root:
//                 "C:;A:\SUB;C:\QUARN\DATA"; a byte outside '!' to '~', and any of % ; \ ,
//                 inside a name, is written %XX (two hex digits)
#pragma once

#include "drive_state.h"

#include <string>
#include <vector>

namespace os2 {

// The variables above as "NAME=value" texts, from the machine as it is now.
std::vector<std::string> InheritedVariables();

// True for the names of the variables above.
bool IsInheritedVariable(const std::string &nameValue);

// The media a parent handed down (OS2_MEDIA): drive (1 is A:) and medium (from 1; 0 for none).
std::vector<std::pair<int, size_t>> InheritedMedia();

// Puts the media and current directories a parent handed down into drives; a process started
// without them keeps what its drive map and working directory gave.
void TakeInheritance(DriveState &drives);

}  // namespace os2
