// Message boxes: a modal dialog built at run time with the buttons and icon that the style names.
#include "win/controls.h"
#include "win/dialog.h"
#include "win/wm.h"
#include "display/transcript.h"

#include <algorithm>
#include <vector>

namespace os2::win {
namespace {

// Builds a modal message box, runs it and returns the id of the button that ended it.
// WinMessageBox turns the style bits into a button list, and BuildBox makes the hidden frame and
// its children from sizes that LayOut works out and a place that BoxPosition picks. The box is
// then shown, written to the transcript and run by WinProcessDlg until MsgBoxProc dismisses it
// with a button id. That id travels back as the result, so the ids in the button tables are also
// the API's return values.
struct ButtonSpec {
    USHORT id;
    const char *pszLabel;
    const char *pszName;  // as the transcript names it
};

constexpr ButtonSpec kOk{MBID_OK, "OK", "OK"}, kCancel{MBID_CANCEL, "Cancel", "CANCEL"},
    kYes{MBID_YES, "~Yes", "YES"}, kNo{MBID_NO, "~No", "NO"}, kRetry{MBID_RETRY, "~Retry", "RETRY"},
    kAbort{MBID_ABORT, "~Abort", "ABORT"}, kIgnore{MBID_IGNORE, "~Ignore", "IGNORE"},
    kEnter{MBID_ENTER, "~Enter", "ENTER"}, kHelp{MBID_HELP, "Help", "HELP"};

struct ButtonSet {
    const char *pszName;
    std::vector<ButtonSpec> buttons;
};

// The low four bits of the style index the table directly, so the rows must stay in the numeric
// order of the MB_ button constants. Style 4 (MB_YESNO), for example, picks the fifth row. The
// table is static, so the returned reference stays valid after the call.
const ButtonSet &ButtonsOf(USHORT flStyle)
{
    static const ButtonSet sets[] = {
        {"OK", {kOk}},
        {"OKCANCEL", {kOk, kCancel}},
        {"RETRYCANCEL", {kRetry, kCancel}},
        {"ABORTRETRYIGNORE", {kAbort, kRetry, kIgnore}},
        {"YESNO", {kYes, kNo}},
        {"YESNOCANCEL", {kYes, kNo, kCancel}},
        {"CANCEL", {kCancel}},
        {"ENTER", {kEnter}},
        {"ENTERCANCEL", {kEnter, kCancel}},
    };
    USHORT i = flStyle & 0x000F;
    // The mask allows 0 to 15 but the table is shorter; a value past its end falls back to the
    // plain OK box.
    return sets[i < std::size(sets) ? i : 0];
}

struct IconSpec {
    const char *pszName;
    SHORT iptr;
};

// An iptr of 0 means no icon: BuildBox tests it both to reserve room and to decide whether to
// create the icon control.
IconSpec IconOf(USHORT flStyle)
{
    switch (flStyle & 0x00F0) {
    case MB_ICONQUESTION: return {"QUESTION", SPTR_ICONQUESTION};
    case MB_ICONEXCLAMATION: return {"EXCLAMATION", SPTR_ICONWARNING};
    case MB_ICONASTERISK: return {"ASTERISK", SPTR_ICONINFORMATION};
    case MB_ICONHAND: return {"HAND", SPTR_ICONERROR};
    default: return {"NOICON", 0};
    }
}

constexpr USHORT kIconId = 0xFFF2;
constexpr LONG kMargin = 10, kGap = 8, kIconSize = 32;

// The box's text measured as the static will wrap it.
void MeasureText(const std::string &text, LONG cxMax, LONG *pcx, LONG *pcLines)
{
    *pcx = 0;
    *pcLines = 0;
    // Each pass measures one wrapped line: WinDrawText returns how many characters fitted, and the
    // next pass starts after them. Empty text skips the loop and still counts as one line.
    for (size_t off = 0; off < text.size();) {
        RECTL rcl{0, 0, cxMax, 1000};
        // The count parameter is a SHORT, so longer text is offered in pieces of at most 0x7FFF
        // characters.
        SHORT cch = static_cast<SHORT>(std::min<size_t>(text.size() - off, 0x7FFF));
        SHORT cchDone = WinDrawText(NULLHANDLE, cch, text.c_str() + off, &rcl, 0, 0,
                                    DT_LEFT | DT_WORDBREAK | DT_QUERYEXTENT);
        // Without this stop, a call that consumes nothing would leave the offset unchanged and
        // loop forever.
        if (cchDone <= 0)
            break;
        *pcx = std::max(*pcx, rcl.xRight - rcl.xLeft);
        ++*pcLines;
        off += cchDone;
    }
    *pcLines = std::max<LONG>(*pcLines, 1);
}

// The tilde only marks the mnemonic and is not drawn, so "~Yes" is measured as "Yes". With an
// average character width of 6, a 20 pixel label gives 36, and the minimum of 42 wins.
LONG ButtonWidth(const char *pszLabel)
{
    std::string label = pszLabel;
    std::erase(label, '~');
    LONG cxLabel = gpi::TextWidth(label.c_str(), static_cast<int32_t>(label.size()));
    return std::max<LONG>(cxLabel + 16, 7 * gpi::SystemFont().aveCharWidth);
}

HWND Child(HWND hwndBox, PCSZ pszClass, PCSZ pszText, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy, USHORT id)
{
    // The box is both parent and owner, so the buttons' messages reach it. HWND_BOTTOM puts each
    // new child behind the earlier ones, which makes creation order the tab order.
    return WinCreateWindow(hwndBox, pszClass, pszText, flStyle | WS_VISIBLE, static_cast<SHORT>(x),
                           static_cast<SHORT>(y), static_cast<SHORT>(cx), static_cast<SHORT>(cy), hwndBox,
                           HWND_BOTTOM, id, nullptr, nullptr);
}

MRESULT EXPENTRY MsgBoxProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND: {
        USHORT id = SHORT1FROMMP(mp1);
        if (!WinWindowFromID(hwnd, id))
            return nullptr;  // Esc where there is no Cancel button does nothing
        // The press is logged before the dismissal, so its line comes ahead of anything the caller
        // logs after the box returns.
        for (const ButtonSpec &b : {kOk, kCancel, kYes, kNo, kRetry, kAbort, kIgnore, kEnter})
            if (b.id == id)
                display::TranscriptLine(std::string("press ") + b.pszName);
        WinDismissDlg(hwnd, id);
        return nullptr;
    }
    case WM_HELP:
        // Help goes to the owner and leaves the box open.
        WinPostMsg(WinQueryWindow(hwnd, QW_OWNER, FALSE), WM_HELP, mp1, mp2);
        return nullptr;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

struct Layout {
    LONG cxText, cyText, cxButtons, cyButton, cxBox, cyBox, xText;
};

Layout LayOut(const std::string &text, const std::string &caption, const std::vector<ButtonSpec> &buttons, bool fIcon)
{
    // Zeroed because cxButtons is summed up from 0 below.
    Layout l{};
    LONG cyLine = gpi::SystemFont().maxBaselineExtent;
    LONG cLines;
    MeasureText(text, ScreenWidth() * 3 / 5, &l.cxText, &cLines);
    l.cxText = std::max<LONG>(l.cxText, 1);
    l.cyText = cLines * cyLine;
    for (const ButtonSpec &b : buttons)
        l.cxButtons += ButtonWidth(b.pszLabel) + kGap;
    // The loop adds a gap after every button, and the last one is taken off here: two 60 pixel
    // buttons give 68 + 68 - 8 = 128. The list is never empty, since every set has at least one
    // button.
    l.cxButtons -= kGap;
    l.cyButton = cyLine + 10;
    // With an icon the text starts at 10 + 32 + 8 = 50, otherwise at 10. The frame border is not
    // included; BuildBox adds it.
    l.xText = kMargin + (fIcon ? kIconSize + kGap : 0);
    LONG cxInner = std::max(l.xText + l.cxText + kMargin, l.cxButtons + 2 * kMargin);
    // The whole caption shows too, beside the system menu box of the title bar.
    LONG cxCaption = gpi::TextWidth(caption.c_str(), static_cast<int32_t>(caption.size()));
    cxInner = std::max(cxInner, cxCaption + 2 * kMargin + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
    // From bottom to top: margin, buttons, margin, the taller of text and icon, margin. One 16
    // pixel line beside an icon gives 10 + 26 + 10 + 32 + 10 = 88.
    LONG cyInner = kMargin + std::max(l.cyText, fIcon ? kIconSize : 0) + kMargin + l.cyButton + kMargin;
    LONG cBorder = FrameBorderWidth(FS_DLGBORDER);
    l.cxBox = std::min<LONG>(cxInner + 2 * cBorder, ScreenWidth());
    l.cyBox = std::min<LONG>(cyInner + 2 * cBorder + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), ScreenHeight());
    return l;
}

// Where the box stands on the screen: centred over its parent window (the whole screen for the
// desktop), and moved back onto the screen where that would leave part of it off.
POINTL BoxPosition(HWND hwndParent, const Layout &l)
{
    RECTL rcl{0, 0, ScreenWidth(), ScreenHeight()};
    if (hwndParent && hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && WinIsWindow(NULLHANDLE, hwndParent)) {
        // The window rectangle starts at 0,0, so it is mapped to desktop coordinates as two
        // points, lower left and upper right.
        WinQueryWindowRect(hwndParent, &rcl);
        WinMapWindowPoints(hwndParent, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&rcl), 2);
    }
    LONG x = (rcl.xLeft + rcl.xRight - l.cxBox) / 2, y = (rcl.yBottom + rcl.yTop - l.cyBox) / 2;
    // On a 640 wide screen, a 200 wide box over a parent spanning 600 to 640 would start at 520
    // and is moved back to 440. The inner max keeps the upper bound from going below 0, which
    // clamp requires.
    return POINTL{std::clamp<LONG>(x, 0, std::max<LONG>(ScreenWidth() - l.cxBox, 0)),
                  std::clamp<LONG>(y, 0, std::max<LONG>(ScreenHeight() - l.cyBox, 0))};
}

// The box is a window of the desktop whatever its parent: inside a small parent it would be
// clipped away, and a person must see it and be able to answer it.
HWND BuildBox(HWND hwndParent, HWND hwndOwner, const std::string &text, const std::string &caption, USHORT flStyle,
              std::vector<ButtonSpec> &buttons, HWND *phwndDefault)
{
    IconSpec icon = IconOf(flStyle);
    Layout l = LayOut(text, caption, buttons, icon.iptr != 0);
    POINTL ptl = BoxPosition(hwndParent, l);
    // Created without WS_VISIBLE, so nothing appears until WinMessageBox shows the finished box.
    HWND hwndBox = WinCreateWindow(HWND_DESKTOP, WC_FRAME, caption.c_str(), FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                   static_cast<SHORT>(ptl.x), static_cast<SHORT>(ptl.y), static_cast<SHORT>(l.cxBox),
                                   static_cast<SHORT>(l.cyBox), hwndOwner, HWND_TOP, MSGBOX_FRAME_ID, nullptr, nullptr);
    if (!hwndBox)
        return NULLHANDLE;
    CreateFrameControls(hwndBox, FCF_TITLEBAR | ((flStyle & MB_MOVEABLE) ? FCF_SYSMENU : 0));
    MakeDialog(hwndBox, MsgBoxProc);
    LONG cBorder = FrameBorderWidth(FS_DLGBORDER);
    LONG yButtons = cBorder + kMargin;
    // Window coordinates grow upwards, so the text and icon hang down from this top edge while the
    // buttons stand on yButtons.
    LONG yTextTop = l.cyBox - cBorder - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) - kMargin;
    if (icon.iptr) {
        HWND hwndIcon = Child(hwndBox, WC_STATIC, "", SS_SYSICON, cBorder + kMargin, yTextTop - kIconSize, kIconSize,
                              kIconSize, kIconId);
        WinSendMsg(hwndIcon, SM_SETHANDLE, MPFROMSHORT(icon.iptr), nullptr);
    }
    Child(hwndBox, WC_STATIC, text.c_str(), SS_TEXT | DT_LEFT | DT_WORDBREAK, cBorder + l.xText, yTextTop - l.cyText,
          l.cxText, l.cyText, MSGBOX_TEXT_ID);
    // The default button number sits in bits 8 to 11, counted from 0. With Yes and No, 0x0100
    // selects No, and 0x0200 is limited to the last button, again No.
    size_t iDefault = std::min<size_t>((flStyle & 0x0F00) >> 8, buttons.size() - 1);
    LONG x = (l.cxBox - l.cxButtons) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Only the first button starts a group, so all of them form one group for the cursor keys.
        ULONG fs = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == iDefault ? BS_DEFAULT : 0) |
                   (buttons[i].id == MBID_HELP ? BS_HELP : 0);
        LONG cx = ButtonWidth(buttons[i].pszLabel);
        HWND hwndButton = Child(hwndBox, WC_BUTTON, buttons[i].pszLabel, fs, x, yButtons, cx, l.cyButton, buttons[i].id);
        if (i == iDefault)
            *phwndDefault = hwndButton;
        x += cx + kGap;
    }
    // Has the frame arrange its title bar and system menu now that they exist.
    WinSendMsg(hwndBox, WM_FORMATFRAME, nullptr, nullptr);
    return hwndBox;
}

}  // namespace
}  // namespace os2::win

using namespace os2::win;

USHORT APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT,
                              USHORT flStyle)
{
    // The modal loop needs a message queue on the calling thread, so the call fails before any
    // window is made.
    if (!ThreadQueue()) {
        SetError(ErrorId(PMERR_NO_MSG_QUEUE));
        return MBID_ERROR;
    }
    std::string text = pszText ? pszText : "", caption = pszCaption ? pszCaption : "";
    const ButtonSet &set = ButtonsOf(flStyle);
    // A copy, because the set is shared by all calls and Help must be added to this box alone.
    // Help goes last, leaving the default button numbers of the others unchanged.
    std::vector<ButtonSpec> buttons = set.buttons;
    if (flStyle & MB_HELP)
        buttons.push_back(kHelp);
    HWND hwndDefault = NULLHANDLE;
    HWND hwndBox = BuildBox(hwndParent, hwndOwner, text, caption, flStyle, buttons, &hwndDefault);
    if (!hwndBox)
        return MBID_ERROR;
    WinShowWindow(hwndBox, TRUE);
    os2::display::TranscriptLine("msgbox " + os2::display::TranscriptQuote(caption) + " " +
                                 os2::display::TranscriptQuote(text) + " " + set.pszName +
                                 ((flStyle & MB_HELP) ? "+HELP " : " ") + IconOf(flStyle).pszName);
    // The focus goes to the default button, so the keyboard can answer the box at once.
    WinSetFocus(HWND_DESKTOP, hwndDefault);
    USHORT usResult = WinProcessDlg(hwndBox);
    // Dismissing a dialog ends its loop and hides it but does not destroy it, so the window is
    // released here.
    WinDestroyWindow(hwndBox);
    return usResult;
}
