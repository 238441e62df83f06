// Finding the host program an OS/2 program name (UNPACK.EXE) stands for.
#pragma once

#include "os2_types.h"

#include <string>

namespace os2 {

// A bare name is looked for in the running program's folder, then in the absolute folders of
// PATH; a name with a drive or a folder in the folder it names. Host names match without regard
// to case, with or without the ".EXE" (unpack, UNPACK.EXE, Unpack.exe); an entry spelt exactly
// as given wins, else the first in byte order. Only regular files that may be run count.
// ERROR_FILE_NOT_FOUND when there is none, ERROR_PATH_NOT_FOUND for a folder that is missing.
USHORT FindProgram(PCSZ pszPgmName, std::string &hostPath);

// The host folder of the running program; empty when the system cannot say.
std::string RunningProgramFolder();

}  // namespace os2
