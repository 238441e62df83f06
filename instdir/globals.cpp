/* The recorder's static storage. */
#include "instdir.h"

HAB vhab;
PROGINFO vProgInfo;
CHAR vszClass[] = "SampleInstall"; /* the window class of the program it was made from; no window here */
CHAR szPathBuf[CCH_PATHBUF];
