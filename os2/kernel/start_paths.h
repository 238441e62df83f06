// What a program is given at start, fixed before anything changes directory: host paths, argv[0], the boot drive.
//
// The host working directory follows the emulated current directory, so a relative host path a
// person gave (OS2_SCRIPT, OS2_TRANSCRIPT, OS2_PREFIX, a screenshot's file) is taken from the
// folder the program was started in, and children get the absolute forms through their environment.
#pragma once

#include <string>

namespace os2 {

class DriveMap;

// The host working directory the process started in ("/" when it cannot be told).
const std::string &StartDirectory();

// A host path made absolute against the start directory; an absolute or empty one as it is.
std::string FromStartDirectory(const std::string &path);

// argv[0] in OS/2 form: a host path (one holding '/') whose file lies on a drive of a person's
// map (OS2_DRIVES or the prefix's drives file; the default map is left alone) becomes that drive's path ("A:\INSTALL.EXE", the longest root winning, a diskette drive by the
// folder of its medium; a drive of the host root "/" does not count); one on no drive becomes its
// bare name, so that no colon in a host folder
// is taken for a drive. A bare name, or a name already in OS/2 form, stays as it is. cwd makes a
// relative host path absolute.
std::string ProgramNameOnDrives(const std::string &argv0, const DriveMap &map, const std::string &cwd);

// The boot drive of a map: "" when it is usable; else the line that says why it is not (a
// mapped C: whose folder does not exist or is no folder). The default map's C:, made with the
// prefix, is left to the machine.
std::string CheckBootDrive(const DriveMap &map, const std::string &prefix);

// Gives the C: of a person's map OS2 and OS2\DLL (the first LIBPATH folder) when it lacks them
// and can be written, as a new prefix's drive_c has them. Presentation Manager programs call it
// as they load: they are the ones that copy and load libraries there; the extractor writes
// nothing outside its output folder.
void MakeBootFolders(const DriveMap &map);
void PrepareSessionBootDrive();

}  // namespace os2
