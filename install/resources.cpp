/* The installer's resources: dialog templates 10, 20 and 31, the string table and icon 1. */
#include "install.h"

#include <array>
#include <string>

/* ---- dialog templates ---- */

#define DLGFRAMESTYLE (FS_DLGBORDER | FS_NOBYTEALIGN | WS_CLIPSIBLINGS | WS_SAVEBITS)

/* The word-wrapping statics take their text colour from this (all bits set). */
static const LONG vlTextColor = -1L;
// The entry holds a pointer to the colour, not the colour itself, so vlTextColor needs static
// storage. The items that use this list give its length, 1, right after its name.
static const RESPRESPARAM vppTextColor[] = {{(ULONG)PP_FOREGROUNDCOLOR, sizeof vlTextColor, &vlTextColor}};

// The frame comes first and carries the dialog's id; the controls follow it. Both labels share
// IDC_UNNAMED and so cannot be told apart by id. Create and Cancel are 1 and 2, the ids
// Presentation Manager itself uses for Enter and Esc. Cancel has neither WS_GROUP nor WS_TABSTOP:
// it belongs to the group Create opens and is reached from there with the arrow keys, not with
// Tab.
static const RESDLGITEM vaCrtDirItems[] = {
    {WC_FRAME, IDD_CRTDIR, vszTitle, DLGFRAMESTYLE, FCF_TITLEBAR | FCF_SYSMENU, -8, -24, 229, 59, NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "Enter the new Directory's path", WS_VISIBLE | SS_TEXT | DT_CENTER, 0, 38, 43, 162, 8,
     NULL, 0},
    {WC_STATIC, IDC_UNNAMED, "Path:", WS_VISIBLE | SS_TEXT | DT_LEFT, 0, 8, 27, 25, 8, NULL, 0},
    {WC_ENTRYFIELD, IDC_PATH, "", WS_VISIBLE | ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | WS_GROUP, 0, 38, 27, 162, 8,
     NULL, 0},
    {WC_BUTTON, IDC_CREATE, "~Create", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 0, 6, 4, 38,
     12, NULL, 0},
    {WC_BUTTON, IDC_CANCEL, "Cancel", WS_VISIBLE | BS_PUSHBUTTON, 0, 56, 4, 38, 12, NULL, 0},
};

// The static starts out empty because its words depend on the type given to SetDialogTexts.
// BS_DEFAULT makes Enter mean Continue. The buttons stand side by side: Continue covers 182 to 226
// across, and Quit starts at 235.
static const RESDLGITEM vaIntroItems[] = {
    {WC_FRAME, IDD_INTRO, vszTitle, WS_VISIBLE | DLGFRAMESTYLE, FCF_TITLEBAR, 43, 62, 286, 102, NULL, 0},
    {WC_BUTTON, IDC_QUIT, "Quit", WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, 235, 10, 38, 13, NULL, 0},
    {WC_BUTTON, IDC_CONTINUE, "Continue", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 0, 182, 10, 44, 13,
     NULL, 0},
    {WC_STATIC, IDC_INTROTEXT, "", WS_VISIBLE | SS_TEXT | DT_WORDBREAK | WS_GROUP, 0, 5, 31, 274, 64, vppTextColor,
     1},
};

// Heights count upwards from the bottom edge, so the item listed last is not the lowest: OK covers
// 4 to 17, the second text 19 to 106 and the first text 106 to 178, within a frame 191 high. A
// taller text needs its neighbour moved, as the two already touch.
static const RESDLGITEM vaBigScreenItems[] = {
    {WC_FRAME, IDD_BIGSCREEN, vszTitle, WS_VISIBLE | DLGFRAMESTYLE, FCF_TITLEBAR, 22, 15, 356, 191, NULL, 0},
    {WC_BUTTON, IDC_BIGOK, "OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 0, 161, 4, 44, 13, NULL, 0},
    {WC_STATIC, IDC_BIGTEXT1, "", WS_VISIBLE | SS_TEXT | DT_WORDBREAK | WS_GROUP, 0, 20, 106, 330, 72, vppTextColor,
     1},
    {WC_STATIC, IDC_BIGTEXT2, "", WS_VISIBLE | SS_TEXT | DT_WORDBREAK | WS_GROUP, 0, 20, 19, 330, 87, vppTextColor,
     1},
};

// Works on true arrays only; given a pointer it would divide the pointer's size by the element's
// and yield a wrong count.
#define CITEMS(a) ((USHORT)(sizeof(a) / sizeof((a)[0])))

// WinDlgBox names a template by the id in the first column, which repeats the id of the template's
// own frame item; the two must be changed together. The item counts follow the arrays by
// themselves.
static const RESDIALOG vaDialogs[] = {
    {IDD_CRTDIR, vaCrtDirItems, CITEMS(vaCrtDirItems)},
    {IDD_INTRO, vaIntroItems, CITEMS(vaIntroItems)},
    {IDD_BIGSCREEN, vaBigScreenItems, CITEMS(vaBigScreenItems)},
};

/* ---- string table: one block of sixteen, ids 0 and 10 to 15 empty ---- */

static const RESSTRING vaStrings[] = {
    {0, ""},
    {IDS_CREATEDIRFAILED, "Unable to create the QuarnDraw! directory due to an error."},
    {IDS_COPYFAILED, "Unable to copy files to the QuarnDraw! directory due to  an error."},
    {IDS_GROUPFAILED, "Error creating  a new Program Group.  "},
    {IDS_ADDENTRYFAILED, "Failed.  Unable to add QuarnDraw! Program entry into  install Group."},
    {IDS_DRIVENOTREADY, "Drive not ready. Please insert diskette in drive and press RETRY."},
    {IDS_DUPLICATETITLE, "Failed.  Unable to add QuarnDraw! Program entry due to a Duplicate Title."},
    {IDS_INSTALLED, "The installation program has successfully installed the programs under the Quarn Group."},
    {IDS_TERMINATE, "Do you wish to terminate the program installation?"},
    {IDS_PATHNOTFOUND, "Unable to create the directory due to a PATH NOT FOUND error."},
    {10, ""},
    {11, ""},
    {12, ""},
    {13, ""},
    {14, ""},
    {15, ""},
};

/* ---- icon 1: a diskette with a pen, 64 x 64 ---- */

#define CXICON 64
// One bit for each pixel: 64 / 8 = 8 bytes a row. The width has to stay a multiple of 8, or the
// division would drop the last pixels.
#define CBICONROW (CXICON / 8)
// 8 bytes times 64 rows, 512 bytes for each of the two planes.
#define CBICONPLANE (CBICONROW * CXICON)

/* Drawn top row first: '#' ink, '.' paper, blank transparent. */
static constexpr const char *vapszIconArt[CXICON] = {
    "                                                                ",
    "                                                         #      ",
    "                                                        ###     ",
    "                                                        #.##    ",
    "                                                       ##..###  ",
    "                                                      ##.....## ",
    "                                                     ##.......##",
    "                                                     ##.......##",
    "                                                    ##........##",
    "  ############################################     #####.....## ",
    "  #############################################    #...##...##  ",
    "  ##..........########################.......###  ##....###.#   ",
    "  ##..........##############......####........#####......####   ",
    "  ##..........##############......####.........###........##    ",
    "  ##..........##############......####..........##.......##     ",
    "  ##..........##############......####.........##........##     ",
    "  ##..........##############......####........##........##      ",
    "  ##..........##############......####........#........##       ",
    "  ##..........##############......####.......##........#        ",
    "  ##..........##############......####......##........##        ",
    "  ##..........##############......####.....##........##         ",
    "  ##..........##############......####.....##.......##          ",
    "  ##..........##############......####....##........##          ",
    "  ##..........########################...##........##           ",
    "  ##..........########################...#........##            ",
    "  ##..........########################..##........##            ",
    "  ##...................................##........###            ",
    "  ##..................................##........####            ",
    "  ##..................................#........##.##            ",
    "  ##.................................##........#..##            ",
    "  ##................................##........##..##            ",
    "  ##...............................##........##...##            ",
    "  ##...............................##.......##....##            ",
    "  ##....############################........##....##            ",
    "  ##....#........................##........###....##            ",
    "  ##....#........................#........##.#....##            ",
    "  ##....#.......................##........#..#....##            ",
    "  ##....#......................##........##..#....##            ",
    "  ##....#.....................##........##...#....##            ",
    "  ##....#...####################.......##....#....##            ",
    "  ##....#.....................###......##....#....##            ",
    "  ##....#....................##.###...##.....#....##            ",
    "  ##....#....................##..###.##......#....##            ",
    "  ##....#....................#.....###.......#....##            ",
    "  ##....#...##################.....######....#....##            ",
    "  ##....#....................#....##.........#....##            ",
    "  ##....#...................##..###..........#....##            ",
    "  ##....#...................#####............#....##            ",
    "  ##....#...................###..............#....##            ",
    "  ##....#...#############################....#....##            ",
    "  ##....#....................................#....##            ",
    "  ##....#....................................#....##            ",
    "  ##....#....................................#....##            ",
    "  ##....#....................................#....##            ",
    "  ##....#....................................#....##            ",
    "  ##....#....................................#....##            ",
    "  ##....#....................................#....##            ",
    "  #######....................................#######            ",
    "  ##################################################            ",
    "                                                                ",
    "                                                                ",
    "                                                                ",
    "                                                                ",
    "                                                                ",
};

// Runs in the compiler, which is why it measures with char_traits instead of strlen. A row left
// out of the picture would be a null pointer, which cannot be measured in a constant expression,
// so that stops the build as well.
static constexpr BOOL IconArtIsSquare(VOID)
{
    for (const char *pszRow : vapszIconArt)
        if (std::char_traits<char>::length(pszRow) != CXICON)
            return FALSE;
    return TRUE;
}
// IconPlane reads exactly 64 characters of each row: a longer row would lose its right end without
// notice, and a shorter one would be read past its end.
static_assert(IconArtIsSquare(), "every row of the icon has 64 pixels");

/* One plane of the icon, rows bottom-up, leftmost pixel in the high bit: the AND mask keeps the
   screen where the picture is transparent, the image sets the ink. */
static constexpr std::array<BYTE, CBICONPLANE> IconPlane(BOOL fImage)
{
    // Starts with all bits clear, so the loops only have to set bits; '.' pixels need no work in
    // either plane.
    std::array<BYTE, CBICONPLANE> abPlane{};
    for (int iRow = 0; iRow < CXICON; iRow++) {
        // Row 0 of the plane is the last line of the drawing, row 63 the first.
        const char *pchArt = vapszIconArt[CXICON - 1 - iRow];
        for (int iCol = 0; iCol < CXICON; iCol++) {
            // A blank sets only the mask bit, '#' only the image bit and '.' neither. A blank
            // never reaches the image plane, since a bit set in both planes would invert the
            // screen instead of leaving it alone.
            BOOL fSet = fImage ? pchArt[iCol] == '#' : pchArt[iCol] == ' ';
            // Pixel 10 of plane row 2 lands in byte 2 * 8 + 10 / 8 = 17, as bit 0x80 >> 2 = 0x20.
            // A row that begins with two blanks and six '#' starts with 0xC0 in the mask and 0x3F
            // in the image.
            if (fSet)
                abPlane[(size_t)(iRow * CBICONROW + iCol / 8)] |= (BYTE)(0x80 >> (iCol % 8));
        }
    }
    return abPlane;
}

// Both planes are computed at compile time and have static storage, so the addresses that vaIcons
// takes from them stay valid for the whole run.
static constexpr std::array<BYTE, CBICONPLANE> vabIconAnd = IconPlane(FALSE);
static constexpr std::array<BYTE, CBICONPLANE> vabIconImage = IconPlane(TRUE);

// Only bare pointers to the planes are handed over, so the width and height given here must match
// the size the planes were built with.
static const RESICON vaIcons[] = {
    {IDR_INSTALL, CXICON, CXICON, vabIconAnd.data(), vabIconImage.data(), 0xFFFFFFUL, 0x000000UL},
};

// The one name here with external linkage, which it gets from the extern declaration in install.h;
// a const object would otherwise be local to its source. main registers it before it creates the
// frame, which asks for icon IDR_INSTALL.
const RESMODULE vresInstall = {
    "INSTALL", vaDialogs, CITEMS(vaDialogs), vaStrings, CITEMS(vaStrings), vaIcons, CITEMS(vaIcons),
};
