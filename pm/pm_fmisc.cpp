// File seek with the method first, the open styles mapped onto DosOpen, and the directory change.
#include "qualib.h"

typedef struct tagOPENSTYLE {
    USHORT usOperation;
    USHORT usAttr;
    USHORT fsOpenFlags;
    USHORT fsOpenMode;
} OPENSTYLE;

#define OPEN_EXISTING 0x0001                /* open if it exists, fail if new */
#define OPEN_OR_CREATE 0x0011               /* open if it exists, create if new */
#define MODE_READ_DENYWRITE 0x0020
#define MODE_READWRITE_DENYNONE 0x0042

static const OPENSTYLE saOpenStyles[] = {
    {OPENFILE_READ, FILE_READONLY, OPEN_EXISTING, MODE_READ_DENYWRITE},
    {OPENFILE_WRITE, FILE_NORMAL, OPEN_OR_CREATE, MODE_READWRITE_DENYNONE},
    {OPENFILE_READWRITE, FILE_NORMAL, OPEN_OR_CREATE, MODE_READWRITE_DENYNONE},
    // Create does not empty an existing file: the open flags only open it.
    {OPENFILE_CREATE, FILE_NORMAL, OPEN_OR_CREATE, MODE_READWRITE_DENYNONE},
    {OPENFILE_CREATEWRITE, FILE_NORMAL, OPEN_OR_CREATE, MODE_READWRITE_DENYNONE},
    {OPENFILE_EXIST, FILE_READONLY, OPEN_EXISTING, MODE_READ_DENYWRITE},
};

// What an operation the library does not know is tried with after its box.
static const OPENSTYLE sUnsupported = {0, FILE_READONLY, OPEN_EXISTING, 0x0000};

static const OPENSTYLE *FindOpenStyle(USHORT usOperation)
{
    for (const OPENSTYLE &style : saOpenStyles)
        if (style.usOperation == usOperation)
            return &style;
    return NULL;
}

static USHORT OpenWithStyle(PCSZ pszFileName, const OPENSTYLE *pStyle, PHFILE phf)
{
    USHORT usAction = 0;
    return DosOpen(pszFileName, phf, &usAction, 0, pStyle->usAttr, pStyle->fsOpenFlags, pStyle->fsOpenMode, 0);
}

LONG CFileSeek(HFILE hf, USHORT fMethod, LONG lDistance) { return _llseek(hf, lDistance, fMethod); }

HFILE OpenFile(PCSZ pszFileName, POFSTRUCT /* Dummy */, USHORT Operation)
{
    HFILE hf = 0;
#ifdef QUA_INSTALLER_BUILD
    if (Operation == OPENFILE_DELETE)
        return DosDelete(pszFileName, 0) == NO_ERROR ? 0 : OPENFILE_FAILED;
#endif
    const OPENSTYLE *pStyle = FindOpenStyle(Operation);
    if (Operation == OPENFILE_EXIST) {
        // Only whether it opens counts; the handle is given back at once and no box is shown.
        if (OpenWithStyle(pszFileName, pStyle, &hf) != NO_ERROR)
            return OPENFILE_FAILED;
        DosClose(hf);
        return 1;
    }
    if (pStyle == NULL) {
        QuaInternalError("OpenFile: option not supported yet");
        pStyle = &sUnsupported;
    }
    if (OpenWithStyle(pszFileName, pStyle, &hf) != NO_ERROR) {
        QuaInternalError("OpenFile: DosOpen Failed");
        return OPENFILE_FAILED;
    }
    return hf;
}

USHORT ChangeDirectory(PCSZ spPath) { return DosChDir(spPath, 0); }
