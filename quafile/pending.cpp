/* Placeholders for modules still being written; each goes when its module exists. */
#include "quafile.h"
#include "kelfile.h"

MRESULT EXPENTRY FindDlgProc(HWND, USHORT, MPARAM, MPARAM) { return 0; }
USHORT ParseFileName(PSZ, PSZ, PCSZ) { return 1; }
PSZ FitPathToBox(HWND, USHORT, PSZ pszPath) { return pszPath; }
LONG GetTextExtent(HPS, PCSZ, USHORT) { return 0; }
USHORT ErrMessageBox(HWND, PCSZ, USHORT) { return 0; }
USHORT QuaShowCurrentFileHeader(HWND, PCSZ) { return 0; }
