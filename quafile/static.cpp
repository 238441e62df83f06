/* The library's shared texts and tables: dialog texts, the error messages and the error-classification names. */
#include "quafile.h"

// Constant texts and lookup tables live here once, so that the library's modules share one copy
// through the declarations in quafile.h. The error data comes in two forms: errorMsg is a sparse
// list in which a code has to be searched for, while the class, action and locus names are found
// by position. Only the two sfb_ flags can change while the program runs.
const CHAR szDLLName[] = "QUAFILE";
const CHAR szDefOpenTitle[] = "Open File";
// The title and this instruction repeat the wording in dialog template 1, so a change of wording
// has to be made in both places.
const CHAR szDefOpenIns[] = "Select file or type filename.";
const CHAR szStarDotStar[] = "*.*";
// The tilde marks the letter used as the button's mnemonic, as in the templates.
const CHAR szOpenCaption[] = "~Open";
const CHAR szSaveCaption[] = "~Save";
const CHAR szOverwrite[] = "File already exists. Overwrite?";
const CHAR szSearchTitle[] = "Search for a File";
const CHAR szListBoxFull[] = "List box is full.";
const CHAR szNoFilesFnd[] = "No files found.";
// A set of two separate characters, not a pattern to search with; szStarDotStar is the pattern.
const CHAR szWildCardChars[] = "*?";
// One backslash. ParseFileName uses it both as the separator it appends and as the root directory
// it changes to.
const CHAR szSlash[] = "\\";
// Begins with the colon, so a drive letter put before it gives a shortened path such as C:\...
const CHAR szFitReplace[] = ":\\...";
// Takes three strings and then an unsigned number, in that order. The fixed text is 66 characters;
// with the longest names below (16, 13 and 13) and a five-digit code it comes to 113, or 114 bytes
// with the terminator, which fits in CBERRTEXT (160). Longer names or more lines use up that
// margin.
const CHAR szErrFormat[] = "Internal error\n    class = %s\n    action = %s\n    locus = %s\n    code = %u";

// These are plain globals, one value for the whole process, unlike the FILEDLGDATA record that
// belongs to one call of FileOpenDlg.
BOOL sfb_ENTER = FALSE;
BOOL sfb_SETFOCUS = FALSE;

/* In ascending code order; 35 and 81 share a text. */
const ERRORENTRY errorMsg[] = {
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "The system will not allow access to the file specified."},
    {6, "Incorrect internal file identifier."},
    {7, "The storage control blocks were destroyed."},
    {8, "Not enough memory."},
    {9, "The memory control block address is invalid."},
    {12, "The access code is invalid."},
    {13, "The data is invalid."},
    {15, "The system cannot find the drive specified."},
    {18, "There are no more files."},
    {19, "The diskette is write protected."},
    {20, "The system cannot find the device specified."},
    {21, "The drive is not ready."},
    {22, "The device does not recognize the command."},
    {23, "Data error (cyclic redundancy check)."},
    {24, "The program issued a command but the command length is incorrect."},
    {25, "The drive cannot locate a specific area or track on the disk."},
    {26, "The disk or diskette cannot be accessed because it is not properly formatted for Microsoft Operating System/2."},
    {27, "The drive cannot find the sector requested."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {31, "A device attached to the system is not functioning."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {34, "The wrong diskette is in the drive."},
    {35, "Duplicate FCB found."},
    {36, "The system has detected an overflow in the sharing buffer."},
    {50, "The network request is not supported."},
    {51, "The remote computer is not on line."},
    {52, "A duplicate name is on the network."},
    {53, "The network path was not found."},
    {54, "The network is busy."},
    {55, "The network device is no longer installed."},
    {56, "The network BIOS command limit was reached."},
    {57, "A network adapter hardware error occurred."},
    {58, "The response from the network was incorrect."},
    {59, "An unexpected network error occurred."},
    {60, "The remote adapter is incompatible."},
    {64, "The network name was deleted."},
    {65, "Network access is denied."},
    {66, "The network device type is incorrect."},
    {67, "The network name cannot be found."},
    {68, "The network name limit was exceeded."},
    {69, "The network BIOS session limit was exceeded."},
    {70, "The remote server is paused."},
    {71, "The network request was not accepted."},
    {72, "Print or disk redirection is paused."},
    {80, "The file already exists."},
    {81, "Duplicate FCB found."},
    {82, "The directory or file cannot be created."},
    {83, "Fail on INT 24."},
    {84, "Insufficient storage is available to process the request."},
    {85, "The network redirection already exists."},
    {86, "The network password entered is incorrect."},
    {87, "The parameter is incorrect."},
    {88, "A write operation to a network file failed. Check the network error log for more information."},
    {95, "System call interrupted."},
    {107, "Diskette must be changed."},
    {108, "The disk accessed is in use or locked by another process."},
    {110, "The system cannot open the device or file specified."},
    {112, "There is not enough space on the disk."},
    {113, "No more search handles are available."},
    {123, "A filename or volume label contains an incorrect character."},
    {125, "The disk has no volume label."},
    {130, "Invalid handle for direct disk access."},
    {154, "Volume label is too long."},
    {161, "Invalid path name."},
    {163, "Disk medium is uncertain."},
    {166, "The network has not been installed."},
    {206, "The filename or extension is too long."},
    {208, "The global filename characters, * or ? are entered incorrectly or too many global filename characters are specified."},
    {240, "The network connection is disconnected."},
};
// The count has to be worked out here, where the array is complete: the header declares errorMsg
// without a size, so other modules cannot apply sizeof to it. A new row is counted by itself.
const USHORT errorCnt = (USHORT)(sizeof errorMsg / sizeof errorMsg[0]);

// The index is the error class that DosErrClass reports, so the order must not change: class 8
// gives ERRCLASS_NOTFND. Codes start at 1 and slot 0 only fills the gap. The last valid index is
// 15, and the size is repeated in the header.
PCSZ const pszClass[16] = {"", "ERRCLASS_OUTRES", "ERRCLASS_TEMPSIT", "ERRCLASS_AUTH", "ERRCLASS_INTRN",
                           "ERRCLASS_HRDFAIL", "ERRCLASS_SYSFAIL", "ERRCLASS_APPERR", "ERRCLASS_NOTFND",
                           "ERRCLASS_BADFMT", "ERRCLASS_LOCKED", "ERRCLASS_MEDIA", "ERRCLASS_ALREADY",
                           "ERRCLASS_UNK", "ERRCLASS_CANT", "ERRCLASS_TIME"};
// Indexed by the recommended action in the same way: 3 gives ERRACT_USER, and 7 is the last entry.
PCSZ const pszAction[8] = {"", "ERRACT_RETRY", "ERRACT_DLYRET", "ERRACT_USER", "ERRACT_ABORT",
                           "ERRACT_PANIC", "ERRACT_IGNORE", "ERRACT_INTRET"};
// Indexed by the locus of the error: 2 gives ERRLOC_DISK, and 5 is the last entry.
PCSZ const pszLocus[6] = {"", "ERRLOC_UNK", "ERRLOC_DISK", "ERRLOC_NET", "ERRLOC_SERDEV", "ERRLOC_MEM"};
