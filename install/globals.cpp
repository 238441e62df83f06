/* The installer's process-wide state: handles, status texts and the installation settings. */
#include "install.h"

HAB vhab;
HWND vhwndFrame;
HWND vhwndClient;
SHORT vcxAveChar;
USHORT vcyRow;
CHAR vszFrom[CCHFIELD];
CHAR vszTo[CCHFIELD];

const CHAR vszClassName[] = "SampleInstall";
const CHAR vszTitle[] = "QuarnDraw Installation";

/* The first entry also carries the group, the target directory and drive, and the source root. */
tagProgEntry vProgEntries[CPROGENTRIES] = {
    {"Quarn", "QuarnDraw!", "\\QUARNDRW.EXE", "", "C:\\QUARN", "C", "A:\\"},
    {"Quarn", "Glyphus", "\\GLYPHUS.EXE", "", "C:\\QUARN", "C", "A:\\"},
    {"Quarn", "Quarntrc", "\\VECTRA.EXE", "", "C:\\QUARN", "C", "A:\\"},
    {"Quarn", "Tessera", "\\TESSERA.EXE", "", "C:\\QUARN", "C", "A:\\"},
};
