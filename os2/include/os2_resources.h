/* Resources as data: what a resource compiler kept (dialog templates, string tables, icons), registered per module. */
#ifndef OS2_RESOURCES_H
#define OS2_RESOURCES_H

#include "os2_types.h"

/* One presentation parameter of a template item (PP_* id and its value bytes). */
typedef struct _RESPRESPARAM {
    ULONG id;
    ULONG cb;
    const void *pv;
} RESPRESPARAM;

/* A control of a dialog template, or the frame itself (the first item). Positions and sizes are
   dialog units relative to the lower left corner of the parent. */
typedef struct _RESDLGITEM {
    PCSZ pszClass;      /* WC_* or a registered class name */
    USHORT id;
    PCSZ pszText;       /* code page 850 */
    ULONG flStyle;      /* WS_* and the class's own styles */
    ULONG flCreateFlags; /* frame only: FCF_* */
    SHORT x, y, cx, cy;
    const RESPRESPARAM *paPresParams;
    USHORT cPresParams;
} RESDLGITEM;

typedef struct _RESDIALOG {
    USHORT id;              /* template id */
    const RESDLGITEM *paItems; /* the frame first, then its controls in order */
    USHORT cItems;
} RESDIALOG;

typedef struct _RESSTRING {
    USHORT id;
    PCSZ pszText;           /* code page 850 */
} RESSTRING;

/* An icon or pointer: 1 bit a pixel, rows bottom-up, each padded to 32 bits; AND mask then image. */
typedef struct _RESICON {
    USHORT id;
    USHORT cx, cy;
    const BYTE *pbAndMask;
    const BYTE *pbImage;
    ULONG rgbBackground;    /* colour of 0 bits of the image */
    ULONG rgbForeground;    /* colour of 1 bits */
} RESICON;

typedef struct _RESMODULE {
    PCSZ pszName;           /* module name, e.g. "INSTALL", "QUAFILE" */
    const RESDIALOG *paDialogs;
    USHORT cDialogs;
    const RESSTRING *paStrings;
    USHORT cStrings;
    const RESICON *paIcons;
    USHORT cIcons;
} RESMODULE;

OS2_EXTERN_C_BEGIN

/* Registers a module's resources under the handle the kernel gives its name (DosGetModHandle);
   the program's own module (fProgram) is also found by hmod 0. Returns the module handle.
   pvInside is code of the module that registers: the inline form below passes its own copy. */
HMODULE APIENTRY Os2RegisterModuleIn(const RESMODULE *pModule, BOOL fProgram, const void *pvInside);
static inline HMODULE Os2RegisterModule(const RESMODULE *pModule, BOOL fProgram)
{
    return Os2RegisterModuleIn(pModule, fProgram, (const void *)&Os2RegisterModule);
}

/* The registered resources of a module (0 = the program's), or NULL. */
const RESMODULE *APIENTRY Os2QueryModuleResources(HMODULE hmod);

OS2_EXTERN_C_END

#endif
