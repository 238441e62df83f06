/* Declarations of the Presentation Manager window calls that libos2pm provides, with their constants. */
#ifndef OS2_WIN_H
#define OS2_WIN_H

#include "os2_types.h"

/* ---- handles and message parameters ---- */

typedef ULONG LHANDLE;
/* Every handle kind is the same integer type, so the compiler accepts an HPS or an HMQ where an
   HWND is expected. Check the argument order by eye when changing a call that takes several
   handles. */
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HSWITCH;
typedef HWND *PHWND;
typedef ULONG ERRORID;
typedef ULONG COLOR;

#define NULLHANDLE ((LHANDLE)0)

/* What carries a pointer is pointer-sized on this platform. */
typedef void *MPARAM;
/* MPARAM and MRESULT are both plain void pointers, so the compiler also takes one for the other.
   The conversion macros below are what keeps numbers, handles and pointers apart. */
typedef void *MRESULT;
typedef MPARAM *PMPARAM;

/* The message number is a USHORT, so numbers from WM_USER up to 0xFFFF are what a program has for
   its own messages. */
typedef MRESULT(EXPENTRY *PFNWP)(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

#define MPVOID ((MPARAM)0)
/* A pointer keeps its full width here and must be read back with PVOIDFROMMP. Reading it with
   LONGFROMMP would go through ULONG and lose the high bits wherever a pointer is wider than that. */
#define MPFROMP(p) ((MPARAM)(void *)(p))
#define MPFROMHWND(hwnd) ((MPARAM)(uintptr_t)(HWND)(hwnd))
/* The cast goes through USHORT, so a negative plain char is widened with its sign: the char 0xE9
   becomes 0xFFE9 where char is signed. CHAR1FROMMP still returns 0xE9, but SHORT1FROMMP does not. */
#define MPFROMCHAR(ch) ((MPARAM)(uintptr_t)(USHORT)(ch))
/* A negative number fills only the low half: -1 is stored as 0x0000FFFF. The receiver gets 65535
   from SHORT1FROMMP and has to cast it to SHORT to see -1 again. */
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
/* The first value goes into the low half and the second into the high half, so MPFROM2SHORT(5, 2)
   is 0x00020005. SHORT1FROMMP then returns 5 and SHORT2FROMMP returns 2. */
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)MAKEULONG(s1, s2))
/* Fills bits 0 to 15 with s, 16 to 23 with uch1 and 24 to 31 with uch2. This is the layout of mp1
   in WM_CHAR: flags, repeat count, scan code. */
#define MPFROMSH2CH(s, uch1, uch2) ((MPARAM)(uintptr_t)MAKEULONG(s, MAKEUSHORT(uch1, uch2)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((void *)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
/* The four bytes count from the low end: for 0x1E030041 they are 0x41, 0x00, 0x03 and 0x1E. */
#define CHAR1FROMMP(mp) ((UCHAR)(uintptr_t)(mp))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
/* The result is unsigned. A negative LONG sent with MPFROMLONG needs a cast to LONG before it is
   compared with a negative constant. */
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(void *)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)MAKEULONG(s1, s2))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((void *)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

/* ---- geometry ---- */

typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL;
typedef POINTL *PPOINTL;

/* Presentation Manager coordinates start at the lower left and y grows upwards, so yBottom is the
   smaller of the two y values. The right and top edges lie outside the rectangle: xLeft 10 and
   xRight 110 give a width of 100. */
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL;
typedef RECTL *PRECTL;

/* Size stands before position and y before x, the reverse of the arguments of WinSetWindowPos. Set
   the members by name, since a brace list written as x, y, cx, cy would swap them without a
   warning. */
typedef struct _SWP {
    USHORT fs;
    /* Positions and sizes are SHORT here but LONG in POINTL and RECTL, so values computed there
       must fit -32768 to 32767 before they are copied over. */
    SHORT cy;
    SHORT cx;
    SHORT y;
    SHORT x;
    HWND hwndInsertBehind;
    HWND hwnd;
} SWP;
typedef SWP *PSWP;

/* The first four members are the arguments of a window procedure in the same order. PFNWP has no
   parameter for time and ptl, so a procedure does not receive them with its call. */
typedef struct _QMSG {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
} QMSG;
typedef QMSG *PQMSG;

/* What WM_CREATE carries in mp2 (mp1 is the control data pointer). */
typedef struct _CREATESTRUCT {
    /* The members mirror the parameters of WinCreateWindow from last to first: pPresParams is its
       last argument and hwndParent its first. A new member or a changed order has to keep the two
       in step. */
    PVOID pPresParams;
    PVOID pCtlData;
    USHORT id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    SHORT cy;
    SHORT cx;
    SHORT y;
    SHORT x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT;
typedef CREATESTRUCT *PCREATESTRUCT;

/* WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS (mp1 points to it); WinSetWindowText sends it. */
typedef struct _WNDPARAMS {
    /* Holds the WPM_ bits that say which of the members below take part. A receiver must look at
       the bits first, because the other members need not hold anything useful. */
    USHORT fsStatus;
    USHORT cchText;
    /* The type is not const because a query writes its text here. When the message sets the text,
       the receiver must only read it, since WinSetWindowText takes a const string. */
    PSZ pszText;
    USHORT cbPresParams;
    PVOID pPresParams;
    USHORT cbCtlData;
    PVOID pCtlData;
} WNDPARAMS;
typedef WNDPARAMS *PWNDPARAMS;
/* The bits combine: WPM_TEXT with WPM_CCHTEXT is 0x0009 and concerns both the text and its length. */
#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008

/* ---- special windows ---- */

#define HWND_DESKTOP ((HWND)1)
/* The numbers 1 to 5 are reserved for these special handles, so no real window may carry one of
   them. HWND_OBJECT is the parent for windows that are never displayed, and HWND_TOP and
   HWND_BOTTOM have a meaning just where a sibling to insert behind is asked for. */
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)
#define HWND_THREADCAPTURE ((HWND)5)

/* ---- messages ---- */

#define WM_NULL 0x0000
/* By the Presentation Manager convention a nonzero result stops the creation of the window, so a
   procedure that handles this message returns zero to go on. */
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
/* In these three messages the low half of mp1 is the command id, and mp2 tells where it came from. */
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
/* Taking this message from the queue makes WinGetMsg return FALSE, which ends the usual message
   loop. */
#define WM_QUIT 0x002A
#define WM_PRESPARAMCHANGED 0x002F
/* The low half of mp1 is the id of the control and the high half its notification code. The codes
   overlap between classes (EN_SETFOCUS, BN_CLICKED and LN_SELECT are all 1), so test the id before
   the code. */
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_SUBSTITUTESTRING 0x003C
#define WM_MATCHMNEMONIC 0x003D
#define WM_FOCUSCHANGE 0x0045
/* The pointer position comes in mp1 as two shorts, x in the low half. Cast them to SHORT, as they
   can be negative while the mouse is captured. */
#define WM_MOUSEMOVE 0x0070
/* Each button has three numbers in a row for down, up and double click, so a button 2 message is
   the button 1 message plus 3: 0x0071 becomes 0x0074. */
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_CHAR 0x007A
/* The control messages further down stay below this value. A private message numbered under it
   could be taken for one of them. */
#define WM_USER 0x1000

/* WM_COMMAND sources (SHORT1FROMMP(mp2)) */
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

/* WM_QUERYDLGCODE results */
#define DLGC_ENTRYFIELD 0x0001
/* These are single bits, and a control may answer with several: a default push button is
   DLGC_PUSHBUTTON | DLGC_DEFAULT, 0x0030. */
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400

/* ---- keyboard (WM_CHAR: mp1 = fs, repeat, scan; mp2 = chr, vkey) ---- */

#define KC_CHAR 0x0001
/* KC_CHAR, KC_VIRTUALKEY and KC_SCANCODE tell which fields of the message are valid. Test the flag
   before the field, since the number in an unflagged field means nothing. */
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
/* WM_CHAR arrives for the release of a key as well as for the press. A handler that leaves out
   this test acts twice for one keystroke. */
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100

/* Virtual keys are numbers of their own and not ASCII: VK_TAB is 0x06 and VK_SPACE is 0x10.
   Compare them with CHARMSG_VKEY and not with CHARMSG_CHR. */
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
/* The main Enter key gives VK_NEWLINE and the one on the keypad VK_ENTER, so code that waits for
   Enter has to accept both. */
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
/* The function keys are consecutive, so key n is VK_F1 + n - 1: F12 is 0x20 + 11 = 0x2B. */
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

/* These macros take the message parameter itself, not its address. With mp1 = 0x1E010001 the flags
   are 0x0001 (KC_CHAR), the repeat count is 1 and the scan code is 0x1E. */
#define CHARMSG_FS(mp1) SHORT1FROMMP(mp1)
#define CHARMSG_REPEAT(mp1) CHAR3FROMMP(mp1)
#define CHARMSG_SCANCODE(mp1) CHAR4FROMMP(mp1)
#define CHARMSG_CHR(mp2) SHORT1FROMMP(mp2)
#define CHARMSG_VKEY(mp2) SHORT2FROMMP(mp2)

/* ---- window styles ---- */

#define WS_VISIBLE 0x80000000U
/* The WS_ styles use the high 16 bits of the style word. The low 16 bits belong to the window
   class, which is where the FS_, SS_, ES_, BS_ and LS_ values lie, so one word can hold both. */
#define WS_DISABLED 0x40000000U
#define WS_CLIPCHILDREN 0x20000000U
#define WS_CLIPSIBLINGS 0x10000000U
#define WS_PARENTCLIP 0x08000000U
#define WS_SAVEBITS 0x04000000U
#define WS_SYNCPAINT 0x02000000U
#define WS_MINIMIZED 0x01000000U
#define WS_MAXIMIZED 0x00800000U
#define WS_MULTISELECT 0x00040000U
#define WS_TABSTOP 0x00020000U
/* Marks the first control of a group. The arrow keys move within a group and Tab goes from one
   WS_TABSTOP control to the next. */
#define WS_GROUP 0x00010000U

#define CS_MOVENOTIFY 0x00000001U
#define CS_SIZEREDRAW 0x00000004U
#define CS_HITTEST 0x00000008U
#define CS_PUBLIC 0x00000010U
#define CS_FRAME 0x00000020U
/* This style and the four after it have the same bits as their WS_ namesakes, together 0x3E000000,
   so they can be carried from a class into a window's style by a mask. Changing one side alone
   would break that. */
#define CS_CLIPCHILDREN 0x20000000U
#define CS_CLIPSIBLINGS 0x10000000U
#define CS_PARENTCLIP 0x08000000U
#define CS_SAVEBITS 0x04000000U
#define CS_SYNCPAINT 0x02000000U

/* frame styles */
#define FS_ICON 0x00000001U
/* FS_ values go into the style of a frame window and FCF_ values into the creation flags of
   WinCreateStdWindow. The names match but the bits do not: FS_SIZEBORDER is 0x0800, which as a
   creation flag means FCF_TASKLIST. */
#define FS_ACCELTABLE 0x00000002U
#define FS_SHELLPOSITION 0x00000004U
#define FS_TASKLIST 0x00000008U
#define FS_NOBYTEALIGN 0x00000010U
#define FS_NOMOVEWITHOWNER 0x00000020U
#define FS_SYSMODAL 0x00000040U
#define FS_DLGBORDER 0x00000080U
#define FS_BORDER 0x00000100U
#define FS_SCREENALIGN 0x00000200U
#define FS_MOUSEALIGN 0x00000400U
#define FS_SIZEBORDER 0x00000800U

/* frame-creation flags */
#define FCF_TITLEBAR 0x00000001U
#define FCF_SYSMENU 0x00000002U
#define FCF_MENU 0x00000004U
#define FCF_SIZEBORDER 0x00000008U
#define FCF_MINBUTTON 0x00000010U
#define FCF_MAXBUTTON 0x00000020U
#define FCF_MINMAX 0x00000030U
#define FCF_VERTSCROLL 0x00000040U
#define FCF_HORZSCROLL 0x00000080U
#define FCF_DLGBORDER 0x00000100U
#define FCF_BORDER 0x00000200U
#define FCF_SHELLPOSITION 0x00000400U
#define FCF_TASKLIST 0x00000800U
#define FCF_NOBYTEALIGN 0x00001000U
#define FCF_NOMOVEWITHOWNER 0x00002000U
#define FCF_ICON 0x00004000U
#define FCF_ACCELTABLE 0x00008000U
#define FCF_SYSMODAL 0x00010000U
/* Sums up title bar, system menu, menu, size border, minimize and maximize (0x003F), shell
   position and task list (0x0C00), icon and accelerator table (0xC000). Menu, icon and
   accelerators are resources looked up under idResources. A program without them clears the three
   bits: 0xCC3F & ~0xC004 = 0x0C3B. */
#define FCF_STANDARD 0x0000CC3FU

/* frame control ids */
#define FID_SYSMENU 0x8002
/* The parts of a frame are its child windows with these ids, so WinWindowFromID on the frame with
   FID_CLIENT finds the client. A program's own children of a frame need other ids. */
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

#define DID_OK 1
#define DID_CANCEL 2
/* WinDlgBox returns this when the dialog could not be run, so a dialog should not be dismissed
   with it as a result. */
#define DID_ERROR 0xFFFF

/* ---- the system window classes ---- */

#define WC_FRAME ((PCSZ) "#1")
/* The class names are ordinary strings of the form "#n". Compare them by their characters, because
   two uses of the same literal need not have the same address. */
#define WC_BUTTON ((PCSZ) "#3")
#define WC_MENU ((PCSZ) "#4")
#define WC_STATIC ((PCSZ) "#5")
#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_SCROLLBAR ((PCSZ) "#8")
#define WC_TITLEBAR ((PCSZ) "#9")

/* static */
#define SS_TEXT 0x0001U
/* The static types are numbers and not bits: SS_ICON (3) equals SS_TEXT | SS_GROUPBOX. Mask out
   the type and compare it. For the same reason DT_QUERYEXTENT (2) cannot be put into a static
   style, where it would turn SS_TEXT into SS_ICON. */
#define SS_GROUPBOX 0x0002U
#define SS_ICON 0x0003U
#define SS_BITMAP 0x0004U
#define SS_FGNDRECT 0x0005U
#define SS_HALFTONERECT 0x0006U
#define SS_BKGNDRECT 0x0007U
#define SS_FGNDFRAME 0x0008U
#define SS_HALFTONEFRAME 0x0009U
#define SS_BKGNDFRAME 0x000AU
#define SS_SYSICON 0x000BU
/* The control messages lie in blocks 0x20 apart: static from 0x0100, button from 0x0120, entry
   field from 0x0140, list box from 0x0160 and menu from 0x0180. A new message has to stay inside
   its own block. */
#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

/* text drawing flags (WinDrawText and static text styles) */
#define DT_LEFT 0x0000
/* Only the rectangle is computed with this flag, and nothing is drawn. */
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_STRIKEOUT 0x0020
#define DT_TEXTATTRS 0x0040
#define DT_EXTERNALLEADING 0x0080
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
/* DT_TOP and DT_LEFT are zero and cannot be tested with &. Text is at the top when neither
   DT_VCENTER nor DT_BOTTOM is set, and at the left when neither DT_CENTER nor DT_RIGHT is. */
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000

/* entry field */
#define ES_LEFT 0x0000U
#define ES_CENTER 0x0001U
#define ES_RIGHT 0x0002U
#define ES_AUTOSCROLL 0x0004U
#define ES_MARGIN 0x0008U
#define ES_AUTOTAB 0x0010U
#define ES_READONLY 0x0020U
#define ES_COMMAND 0x0040U
#define ES_UNREADABLE 0x0080U
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020

/* push button */
#define BS_PUSHBUTTON 0x0000U
/* As with static controls, the button type is a number in the low bits: BS_RADIOBUTTON (3)
   contains the bits of both check box types. The values from BS_HELP upwards are real flags that
   are added to it. */
#define BS_CHECKBOX 0x0001U
#define BS_AUTOCHECKBOX 0x0002U
#define BS_RADIOBUTTON 0x0003U
#define BS_AUTORADIOBUTTON 0x0004U
#define BS_USERBUTTON 0x0007U
/* BS_HELP makes a push button send WM_HELP and BS_SYSCOMMAND makes it send WM_SYSCOMMAND, in place
   of WM_COMMAND. */
#define BS_HELP 0x0100U
#define BS_SYSCOMMAND 0x0200U
#define BS_DEFAULT 0x0400U
#define BS_NOPOINTERFOCUS 0x0800U
#define BS_NOBORDER 0x1000U
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

/* list box */
#define LS_MULTIPLESEL 0x0001U
/* The owner then has to answer WM_MEASUREITEM for the item height and WM_DRAWITEM for the drawing. */
#define LS_OWNERDRAW 0x0002U
#define LS_NOADJUSTPOS 0x0004U
#define LS_HORZSCROLL 0x0008U
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5
/* The same number means different things as a result and as an argument: -1 is LIT_NONE when
   returned but LIT_END when inserting, and -3 is LIT_ERROR or LIT_SORTDESCENDING. SHORT1FROMMR
   returns 65535 for -1, which does not equal LIT_NONE until it is cast to SHORT. */
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

/* menu (the system menu of frames and dialogs) */
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
/* Removing an item leaves its submenu alive for further use, while MM_DELETEITEM destroys the
   submenu too. */
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193
/* MM_SETITEMATTR takes a mask and a value in mp2. MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)
   disables an item and MPFROM2SHORT(MIA_DISABLED, 0) enables it. */
#define MIA_DISABLED 0x4000
#define MIT_END (-1)

/* system commands */
#define SC_SIZE 0x8000
/* These ids come with WM_SYSCOMMAND. Some equal the FID_ window ids (SC_MINIMIZE and FID_SYSMENU
   are both 0x8002), so a number alone does not tell which is meant. */
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008

/* ---- message boxes ---- */

#define MB_OK 0x0000
/* A style holds a button set in bits 0 to 3, an icon in bits 4 to 7 and the default button in bits
   8 to 11, with flags above. MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0115. Mask a
   field before comparing, as MB_ICONASTERISK contains both icon values before it. */
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

/* These are the results of a message box and not its styles: MBID_YES and MB_CANCEL are both 6,
   and MB_OK is 0 while MBID_OK is 1. */
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

/* ---- system values ---- */

#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 9
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41

/* automation finds message boxes by these ids */
#define MSGBOX_FRAME_ID 0xFFF0
#define MSGBOX_TEXT_ID 0xFFF1

/* ---- positions ---- */

#define SWP_SIZE 0x0001
/* WinSetWindowPos uses only the arguments whose flag is set. Without SWP_MOVE it ignores x and y,
   without SWP_SIZE cx and cy, and without SWP_ZORDER hwndInsertBehind. */
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

/* WinQueryWindow */
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

/* window words */
#define QWS_USER 0
/* Negative indexes name values that the system keeps for a window, while those from 0 up are
   offsets into the extra bytes asked for by cbWindowData. QWS_USER and QWL_USER both start at 0,
   so writing one overwrites the other. */
#define QWS_ID (-1)
#define QWL_USER 0
#define QWL_STYLE (-2)
/* Read and set this with the Ptr calls. The ULong calls would cut the address where pointers are
   wider than ULONG. */
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)

/* ---- presentation parameters ---- */

#define PP_FOREGROUNDCOLOR 1L
/* A color can be set as a value or as an index. WinQueryPresParam takes two attribute types so
   that one call can ask for both, and reports through pidAttrTypeFound which it found. */
#define PP_FOREGROUNDCOLORINDEX 2L
#define PP_BACKGROUNDCOLOR 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#define PP_BORDERCOLOR 13L
/* The value is a string with the point size, a dot and the face name, such as "10.Helv", and its
   byte count includes the terminating zero. */
#define PP_FONTNAMESIZE 15L
#define QPF_NOINHERIT 0x0001

/* ---- pointers ---- */

#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14

/* ---- errors (WinGetLastError: severity in the high 16 bits, code in the low) ---- */

#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define SEVERITY_SEVERE 0x000C
#define SEVERITY_UNRECOVERABLE 0x0010
/* For the error 0x00081001 this gives 0x1001, PMERR_INVALID_HWND, and ERRORIDSEV gives 0x0008,
   SEVERITY_ERROR. The PMERR_ codes have no severity, so comparing one with the whole error value
   fails. */
#define ERRORIDERROR(errid) (LOUSHORT(errid))
#define ERRORIDSEV(errid) (HIUSHORT(errid))

#define PMERR_OK 0x0000
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_WINDOW_LOCK_UNDERFLOW 0x1004
#define PMERR_WINDOW_LOCK_OVERFLOW 0x1005
#define PMERR_BAD_WINDOW_LOCK_COUNT 0x1006
#define PMERR_WINDOW_NOT_LOCKED 0x1007
#define PMERR_INVALID_SELECTOR 0x1008
#define PMERR_CALL_FROM_WRONG_THREAD 0x1009
#define PMERR_RESOURCE_NOT_FOUND 0x100A
#define PMERR_INVALID_STRING_PARM 0x100B
#define PMERR_INVALID_HHEAP 0x100C
#define PMERR_INVALID_HEAP_POINTER 0x100D
#define PMERR_INVALID_HEAP_SIZE_PARM 0x100E
#define PMERR_INVALID_HEAP_SIZE 0x100F
#define PMERR_INVALID_HEAP_SIZE_WORD 0x1010
#define PMERR_HEAP_OUT_OF_MEMORY 0x1011
#define PMERR_HEAP_MAX_SIZE_REACHED 0x1012
#define PMERR_INVALID_HATOMTBL 0x1013
#define PMERR_INVALID_ATOM 0x1014
#define PMERR_INVALID_ATOM_NAME 0x1015
#define PMERR_INVALID_INTEGER_ATOM 0x1016
#define PMERR_ATOM_NAME_NOT_FOUND 0x1017
#define PMERR_QUEUE_TOO_LARGE 0x1018
#define PMERR_INVALID_FLAG 0x1019
#define PMERR_INVALID_HACCEL 0x101A
#define PMERR_INVALID_HPTR 0x101B
#define PMERR_INVALID_HENUM 0x101C
#define PMERR_INVALID_SRC_CODEPAGE 0x101D
#define PMERR_INVALID_DST_CODEPAGE 0x101E
#define PMERR_NOT_IN_A_PM_SESSION 0x1022
#define PMERR_INVALID_HAB 0x1037
#define PMERR_NO_MSG_QUEUE 0x1039
#define PMERR_DUPLICATE_TITLE 0x1104

typedef struct _ERRINFO {
    USHORT cbFixedErrInfo;
    ERRORID idError;
    USHORT cDetailLevel;
    /* An offset from the start of this structure and not a pointer. It leads to an array of
       further offsets, one for each message string, with cDetailLevel entries. */
    USHORT offaoffszMsg;
    USHORT offBinaryData;
} ERRINFO;
typedef ERRINFO *PERRINFO;

OS2_EXTERN_C_BEGIN

/* anchor blocks and queues */
HAB APIENTRY WinInitialize(USHORT fsOptions);
/* The calls nest: WinInitialize, WinCreateMsgQueue, the windows and the message loop, then
   WinDestroyMsgQueue and last WinTerminate. */
BOOL APIENTRY WinTerminate(HAB hab);
HMQ APIENTRY WinCreateMsgQueue(HAB hab, SHORT cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
/* Returns FALSE for WM_QUIT and TRUE for other messages. A NULLHANDLE window and a filter range of
   0 to 0 let every message through. */
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst, USHORT msgFilterLast,
                         USHORT fs);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
/* Puts the message into the queue and returns at once, so memory that mp1 or mp2 points to must
   live until it has been handled. WinSendMsg waits for the window procedure and can pass the
   address of a local variable. */
BOOL APIENTRY WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostQueueMsg(HMQ hmq, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinInSendMsg(HAB hab);
#define PM_REMOVE 0x0001
/* Being zero, this is what a call without PM_REMOVE means: the message stays queued and the next
   peek finds it again. */
#define PM_NOREMOVE 0x0000

/* classes and windows */
BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData);
/* WM_CREATE is handled before this call returns, so the procedure must use its own hwnd argument
   and not a variable that the caller fills from the result. */
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y,
                              SHORT cx, SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id,
                              PVOID pCtlData, PVOID pPresParams);
/* The result is the frame, and the client comes back through phwndClient. Titles and positions
   belong to the frame, while painting concerns the client. */
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                 PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, USHORT idResources,
                                 PHWND phwndClient);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
/* Returns the former procedure. The caller must keep it, and the new procedure must call it for
   the messages it does not handle itself, or the control loses its behavior. */
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
HWND APIENTRY WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock);
HWND APIENTRY WinWindowFromID(HWND hwndParent, USHORT id);
HWND APIENTRY WinQueryDesktopWindow(HAB hab, HDC hdc);
BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
/* The parent determines where a window is placed and clipped, while the owner receives its
   notifications such as WM_CONTROL. Changing one leaves the other as it is. */
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
/* Zero can be a stored value as well as a sign of failure. WinGetLastError is needed to tell them
   apart. */
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, SHORT index);
BOOL APIENTRY WinSetWindowUShort(HWND hwnd, SHORT index, USHORT us);
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, SHORT index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, SHORT index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p);
SHORT APIENTRY WinQueryClassName(HWND hwnd, SHORT cchMax, PSZ pch);

/* position, size, visibility, enablement */
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
/* The rectangle is in the window's own coordinates, so xLeft and yBottom are 0. WinQueryWindowPos
   gives the position relative to the parent. */
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
/* Converts cwpt points in place. A RECTL is laid out as two POINTL, lower left and then upper
   right, so it can be converted with a count of 2. */
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue);

/* texts */
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
/* The buffer size includes the terminating zero and the returned length does not: a text of 10
   characters needs cchBufferMax 11. */
SHORT APIENTRY WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PSZ pchBuffer);
SHORT APIENTRY WinQueryWindowTextLength(HWND hwnd);

/* painting */
BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinUpdateWindow(HWND hwnd);
/* Handling WM_PAINT needs this call and WinEndPaint even when nothing is drawn. They validate the
   update region, and without that WM_PAINT keeps coming. */
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);
HPS APIENTRY WinGetPS(HWND hwnd);
/* Belongs to WinGetPS. A presentation space from WinBeginPaint is given back by WinEndPaint
   instead. */
BOOL APIENTRY WinReleasePS(HPS hps);
BOOL APIENTRY WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
SHORT APIENTRY WinDrawText(HPS hps, SHORT cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                           USHORT rgfCmd);
BOOL APIENTRY WinDrawBorder(HPS hps, PRECTL prcl, SHORT cx, SHORT cy, LONG clrFore, LONG clrBack, USHORT rgfCmd);
BOOL APIENTRY WinDrawPointer(HPS hps, SHORT x, SHORT y, HPOINTER hptr, USHORT fs);

/* focus and activation */
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop, BOOL fLock);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop, BOOL fLock);

/* dialogs */
USHORT APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                          PVOID pCreateParams);
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg,
                         PVOID pCreateParams);
USHORT APIENTRY WinProcessDlg(HWND hwndDlg);
/* Ends WinProcessDlg with usResult and hides the dialog without destroying it. After WinLoadDlg
   the caller still has to call WinDestroyWindow, which WinDlgBox does by itself. */
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, USHORT usResult);
/* A dialog procedure passes its unhandled messages here and not to WinDefWindowProc, which lacks
   the keyboard handling and dismissal of dialogs. */
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText);
USHORT APIENTRY WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax, PSZ pchBuffer);
BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, USHORT idItem, USHORT usValue, BOOL fSigned);
/* fSigned chooses how the text is read: "-1" is a number just when it is TRUE, and "65535" just
   when it is FALSE. */
BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, USHORT idItem, PSHORT pResult, BOOL fSigned);

/* message boxes, alarms, strings */
USHORT APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow,
                              USHORT flStyle);
BOOL APIENTRY WinAlarm(HWND hwndDesktop, USHORT rgfType);
SHORT APIENTRY WinLoadString(HAB hab, HMODULE hmod, USHORT id, SHORT cchMax, PSZ pchBuffer);

/* pointers */
HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, SHORT iptr, BOOL fLoad);
BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop);
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, USHORT idres);
/* Meant for pointers from WinLoadPointer. A shared system pointer, queried with fLoad FALSE, must
   not be destroyed. */
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);

/* presentation parameters */
BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG idAttrType, ULONG cbAttrValue, PVOID pAttrValue);
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG idAttrType1, ULONG idAttrType2, PULONG pidAttrTypeFound,
                                 ULONG cbAttrValueLen, PVOID pAttrValue, USHORT fs);

/* errors */
ERRORID APIENTRY WinGetLastError(HAB hab);
/* The block it returns is released with WinFreeErrorInfo. The offsets inside it are valid only
   until then. */
PERRINFO APIENTRY WinGetErrorInfo(HAB hab);
BOOL APIENTRY WinFreeErrorInfo(PERRINFO perrinfo);

/* timers */
USHORT APIENTRY WinStartTimer(HAB hab, HWND hwnd, USHORT idTimer, USHORT dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, USHORT idTimer);

OS2_EXTERN_C_END

#endif
