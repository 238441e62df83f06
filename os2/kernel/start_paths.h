// What a program is given at start, fixed before anything changes directory: host paths, argv[0], the boot drive.
//
// The host working directory follows the emulated current directory, so a relative host path a
// person gave (OS2_SCRIPT, OS2_TRANSCRIPT, OS2_PREFIX, a screenshot's file) is taken from the
// folder the program was started in, and children get the absolute forms through their environment.
#pragma once

#include "media/drive_map.h"

#include <string>

namespace os2 {

// The host working directory the process started in ("/" when it cannot be told).
const std::string &StartDirectory();

// A host path made absolute against the start directory; an absolute or empty one as it is.
std::string FromStartDirectory(const std::string &path);

// argv[0] in OS/2 form: a host path (one holding '/') whose file lies on a drive of the map
// becomes that drive's path ("A:\INSTALL.EXE", the longest root winning, a diskette drive by the
// folder of its medium); one on no drive becomes its bare name, so that no colon in a host folder
// is taken for a drive. A bare name, or a name already in OS/2 form, stays as it is. cwd makes a
// relative host path absolute.
std::string ProgramNameOnDrives(const std::string &argv0, const DriveMap &map, const std::string &cwd);

// The boot drive of a map: "" when it is usable; else the line that says why it is not (a
// mapped C: whose folder does not exist or is no folder). A usable C: without OS2\DLL gets it
// when it can be written; the default map's C:, made with the prefix, is left to the machine.
std::string PrepareBootDrive(const DriveMap &map, const std::string &prefix);

}  // namespace os2
