/* The library's resources: dialog templates 1 (Open File) and 3 (Search for a File), registered as QUAFILE. */
#include "quafile.h"

// Two dialog layouts are kept as constant tables and made available under the library's module
// name. Each table opens with the frame and goes on with its controls; vaDialogs pairs a table
// with its template id and length, vresQuafile points to vaDialogs, and a load-time constructor
// hands over vresQuafile. All of this is static data, so the addresses handed over stay valid
// while the library is loaded.
#define DLGFRAMESTYLE (WS_VISIBLE | FS_DLGBORDER | FS_NOBYTEALIGN | WS_CLIPSIBLINGS | WS_SAVEBITS)
#define TEXTSTYLE (WS_VISIBLE | SS_TEXT)
// DT_MNEMONIC underlines the letter after a tilde. Plain TEXTSTYLE is kept for the current
// directory, where a tilde can be part of a path.
#define LABELSTYLE (TEXTSTYLE | DT_MNEMONIC)
#define HEADSTYLE (TEXTSTYLE | DT_CENTER | DT_MNEMONIC)
#define BUTTONSTYLE (WS_VISIBLE | BS_PUSHBUTTON)

// The numbers are x, y, width and height in dialog units, with y counted from the bottom: the
// drive list starts at 32 and is 50 high, so it ends at 82 and its heading sits at 83. A label
// with a mnemonic stands directly before its control, as the order of items is also the order of
// the keyboard.
static const RESDLGITEM vaOpenItems[] = {
    {WC_FRAME, IDD_OPENDLG, "Open File", DLGFRAMESTYLE, FCF_TITLEBAR, 9, 16, 335, 171, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "File~name :", LABELSTYLE, 0, 5, 103, 47, 8, NULL, 0},
    {WC_ENTRYFIELD, IDC_FILENAME, "Text", WS_VISIBLE | ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP, 0, 57, 103, 270, 8,
     NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "D~rive", HEADSTYLE, 0, 5, 83, 29, 8, NULL, 0},
    {WC_LISTBOX, IDC_DRIVELIST, "", WS_VISIBLE | WS_TABSTOP, 0, 5, 32, 28, 50, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "~Directory", HEADSTYLE, 0, 46, 83, 135, 8, NULL, 0},
    {WC_LISTBOX, IDC_DIRLIST, "", WS_VISIBLE | WS_TABSTOP, 0, 46, 32, 136, 50, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "~Files", HEADSTYLE, 0, 195, 83, 134, 8, NULL, 0},
    {WC_LISTBOX, IDC_FILELIST, "", WS_VISIBLE | WS_TABSTOP, 0, 195, 8, 134, 74, NULL, 0},
    {WC_BUTTON, IDC_OPEN, "~Open", BUTTONSTYLE | BS_DEFAULT | WS_TABSTOP, 0, 10, 8, 38, 12, NULL, 0},
    {WC_BUTTON, IDC_CANCELBTN, "~Cancel", BUTTONSTYLE, 0, 55, 8, 38, 12, NULL, 0},
    {WC_BUTTON, IDC_SEARCH, "~Search", BUTTONSTYLE, 0, 99, 8, 38, 12, NULL, 0},
    {WC_BUTTON, IDC_HELPBTN, "~Help", BUTTONSTYLE | BS_HELP, 0, 145, 8, 38, 12, NULL, 0},
    {WC_STATIC, IDC_INSTRUCTIONS, "Select file or type filename.", TEXTSTYLE, 0, 5, 128, 142, 8, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "Current directory :", TEXTSTYLE, 0, 5, 114, 78, 8, NULL, 0},
    {WC_STATIC, IDC_CURDIR, "C:\\...\\CURDIR", TEXTSTYLE, 0, 87, 114, 136, 8, NULL, 0},
    {WC_STATIC, IDC_IMAGE, "Image", WS_VISIBLE | SS_FGNDFRAME | WS_GROUP, 0, 245, 117, 80, 50, NULL, 0},
};

// The thin rectangle at x 255 divides the found list, which ends at 10 + 234 = 244, from the
// buttons and drives at 270.
static const RESDLGITEM vaFindItems[] = {
    {WC_FRAME, IDD_FINDDLG, "Search for a File", DLGFRAMESTYLE, FCF_TITLEBAR, 23, 16, 320, 143, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "~Pattern :", LABELSTYLE, 0, 10, 128, 38, 8, NULL, 0},
    {WC_ENTRYFIELD, IDC_PATTERN, "", WS_VISIBLE | ES_MARGIN | WS_TABSTOP, 0, 54, 128, 187, 8, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "~Found Files :", LABELSTYLE, 0, 10, 108, 59, 8, NULL, 0},
    {WC_LISTBOX, IDC_FOUNDLIST, "", WS_VISIBLE | WS_TABSTOP, 0, 10, 8, 234, 98, NULL, 0},
    {WC_BUTTON, IDC_FINDSEARCH, "~Search", BUTTONSTYLE | BS_DEFAULT | WS_TABSTOP, 0, 270, 125, 38, 12, NULL, 0},
    {WC_BUTTON, IDC_FINDOPEN, "~Open", BUTTONSTYLE, 0, 270, 107, 38, 12, NULL, 0},
    {WC_BUTTON, IDC_FINDCANCEL, "~Cancel", BUTTONSTYLE, 0, 270, 89, 38, 12, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "~Drives", HEADSTYLE, 0, 270, 66, 38, 8, NULL, 0},
    {WC_LISTBOX, IDC_FINDDRIVES, "", WS_VISIBLE | LS_MULTIPLESEL | WS_TABSTOP, 0, 270, 8, 38, 57, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "", WS_VISIBLE | SS_FGNDRECT, 0, 255, 1, 2, 140, NULL, 0},
};

// Needs a real array; a pointer would give a wrong count.
#define CITEMS(a) ((USHORT)(sizeof(a) / sizeof((a)[0])))

static const RESDIALOG vaDialogs[] = {
    {IDD_OPENDLG, vaOpenItems, CITEMS(vaOpenItems)},
    {IDD_FINDDLG, vaFindItems, CITEMS(vaFindItems)},
};

const RESMODULE vresQuafile = {szDLLName, vaDialogs, CITEMS(vaDialogs), NULL, 0, NULL, 0};

/* The module makes itself known when it is loaded, so DosGetModHandle("QUAFILE") finds it. */
__attribute__((constructor)) static void RegisterQuafile(void)
{
    Os2RegisterModule(&vresQuafile, FALSE);
}
