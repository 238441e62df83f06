/* The drawing-file preview: the prolog, the preview's image header, and drawing it into a dialog's frame. */
#ifndef KELFILE_H
#define KELFILE_H

#include "os2.h"
#include "os2_win.h"

OS2_EXTERN_C_BEGIN

/* Shows the named file's preview (or the empty mark) in control 120 of hDlg; 1 when a picture was drawn. */
USHORT QuaShowCurrentFileHeader(HWND hDlg, PCSZ pszFileName);

OS2_EXTERN_C_END

#endif
