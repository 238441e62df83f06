// Finding the library file a DosLoadModule name stands for, along the LIBPATH.
#pragma once

#include "os2_types.h"

#include <string>

namespace os2 {

// The module name of a load name: its last part without folders, without "lib" and ".so" or
// without its extension, in upper case ("C:\OS2\DLL\quafile.dll" and "libquafile.so" are QUAFILE).
std::string ModuleNameOf(PCSZ pszName);

// A bare name is looked for in the LIBPATH folders: those of OS2_LIBPATH (OS/2 folders
// separated by ';'; C:\OS2\DLL when it is not set), then the running program's own folder. A
// name with a drive or a folder is looked for in the folder it names. QUAFILE matches
// QUAFILE.DLL and libquafile.so in any case; a name with an extension also itself.
// ERROR_FILE_NOT_FOUND when no folder holds it, or the path's own error.
USHORT FindLibrary(PCSZ pszName, std::string &hostPath);

}  // namespace os2
