// The entry field: one line of text with a limit, selection, cursor, scrolling and EN_* notifications.
#include "win/controls.h"
#include "win/draw.h"
#include "win/wm.h"
#include "os2_gpi.h"

#include <algorithm>

namespace os2::win {
namespace {

// Edits one line of text: EntryFieldWndProc attaches an EntryData to the window at WM_CREATE and
// hands later messages with it to EntryMessage. The text itself stays with the window, read
// through WindowText and written through StoreWindowText; EntryData keeps indexes into it, the
// limit and the modes. Typing, deleting, cutting and pasting meet in ReplaceSelection, which
// applies the limit, while SetText replaces the whole text; both end in Changed. Read-only is
// tested by the callers of ReplaceSelection, not inside it.
struct EntryData : ControlData {
    size_t cchLimit = 32;  // PM's default limit
    size_t ichAnchor = 0;  // the selection runs from the anchor to the cursor
    size_t ichCursor = 0;
    size_t ichFirst = 0;  // first character shown
    bool fChanged = false;
    bool fInsert = true;
};

// One text for the entry fields of the whole process, handed out by reference so that EM_COPY
// assigns to it and EM_PASTE reads it.
std::string &Clipboard()
{
    static std::string text;
    return text;
}

constexpr LONG kMargin = 3;

// The anchor may lie on either side of the cursor, so code that needs a range takes it from SelMin
// and SelMax.
size_t SelMin(const EntryData &ed) { return std::min(ed.ichAnchor, ed.ichCursor); }
size_t SelMax(const EntryData &ed) { return std::max(ed.ichAnchor, ed.ichCursor); }

// The mask has as many characters as the text, so cursor and selection indexes hold for both.
std::string Shown(HWND hwnd, const std::string &text)
{
    return (WindowStyle(hwnd) & ES_UNREADABLE) ? std::string(text.size(), '*') : text;
}

// Inside the border of ES_MARGIN, the text keeps half a character's width from it on the left and
// the right, as PM's margin does; above and below the field's height leaves no more than kMargin.
RECTL TextArea(HWND hwnd)
{
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    if (!(WindowStyle(hwnd) & ES_MARGIN))
        return Shrink(rcl, 1);
    RECTL area = Shrink(rcl, kMargin);
    LONG cxInner = std::max<LONG>(gpi::SystemFont().aveCharWidth / 2, kMargin - 1);
    // The 2 covers the empty outer pixel and the one-pixel frame PaintEntry draws inside it. With
    // an average character width of 6, cxInner is 3 and the text starts 5 pixels from the window's
    // edge.
    area.xLeft = rcl.xLeft + 2 + cxInner;
    // In a very narrow field the right edge stops at the left one, so the width never turns
    // negative.
    area.xRight = std::max(area.xLeft, rcl.xRight - 2 - cxInner);
    return area;
}

// Scrolls so that the cursor stays in sight.
void KeepCursorVisible(HWND hwnd, EntryData &ed, const std::string &text)
{
    RECTL area = TextArea(hwnd);
    // One pixel is held back for the cursor line, which stands after the last character before it.
    LONG cxArea = std::max<LONG>(area.xRight - area.xLeft - 1, 1);
    // A cursor left of the view pulls the view back to it; the loop then handles a cursor too far
    // right. With characters 8 pixels wide, cxArea 80, ichFirst 0 and the cursor at 15, ichFirst
    // stops at 5, where ten characters fit.
    ed.ichFirst = std::min(ed.ichFirst, ed.ichCursor);
    while (ed.ichFirst < ed.ichCursor &&
           gpi::TextWidth(text.c_str() + ed.ichFirst, static_cast<int32_t>(ed.ichCursor - ed.ichFirst)) > cxArea)
        ++ed.ichFirst;
}

// The owner is told last, so a handler of EN_CHANGE that asks for the text gets the new one.
void Changed(HWND hwnd, EntryData &ed, const std::string &text)
{
    ed.fChanged = true;
    KeepCursorVisible(hwnd, ed, text);
    StoreWindowText(hwnd, text);
    NotifyOwner(hwnd, EN_CHANGE);
}

void ReplaceSelection(HWND hwnd, EntryData &ed, const std::string &insert)
{
    std::string text = WindowText(hwnd);
    size_t ichMin = SelMin(ed), ichMax = SelMax(ed);
    std::string piece = insert;
    // Room counts the selection as already gone: with limit 32, 30 characters and 4 selected, 26
    // remain and 6 may come in. The inner min keeps the unsigned subtraction from wrapping when
    // the remaining text is longer than the limit.
    size_t cchRoom = ed.cchLimit - std::min(ed.cchLimit, text.size() - (ichMax - ichMin));
    // What fits is still inserted; the rest is dropped with an alarm and EN_OVERFLOW.
    if (piece.size() > cchRoom) {
        piece.resize(cchRoom);
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        NotifyOwner(hwnd, EN_OVERFLOW);
    }
    // Nothing to insert and nothing selected: no EN_CHANGE, and the changed flag stays as it was.
    // An empty piece over a selection goes on and deletes it.
    if (piece.empty() && ichMin == ichMax)
        return;
    text.replace(ichMin, ichMax - ichMin, piece);
    ed.ichAnchor = ed.ichCursor = ichMin + piece.size();
    Changed(hwnd, ed, text);
}

void MoveCursor(HWND hwnd, EntryData &ed, size_t ich, bool fExtend)
{
    ed.ichCursor = ich;
    // With Shift the anchor stays behind and the selection grows or shrinks; without it both ends
    // meet at the new place.
    if (!fExtend)
        ed.ichAnchor = ich;
    KeepCursorVisible(hwnd, ed, WindowText(hwnd));
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

bool EditKey(HWND hwnd, EntryData &ed, USHORT fs, USHORT chr, USHORT vkey)
{
    bool fReadOnly = (WindowStyle(hwnd) & ES_READONLY) != 0;
    size_t cch = WindowText(hwnd).size();
    bool fShift = (fs & KC_SHIFT) != 0;
    if (fs & KC_VIRTUALKEY) {
        switch (vkey) {
        case VK_LEFT: MoveCursor(hwnd, ed, ed.ichCursor ? ed.ichCursor - 1 : 0, fShift); return true;
        case VK_RIGHT: MoveCursor(hwnd, ed, std::min(ed.ichCursor + 1, cch), fShift); return true;
        case VK_HOME: MoveCursor(hwnd, ed, 0, fShift); return true;
        case VK_END: MoveCursor(hwnd, ed, cch, fShift); return true;
        case VK_INSERT: ed.fInsert = !ed.fInsert; return true;
        case VK_BACKSPACE:
        case VK_DELETE:
            if (fReadOnly)
                return true;
            // Without a selection, the key first selects the one character it should remove, and
            // ReplaceSelection then deletes it. At the start for Backspace, or the end for Delete,
            // the selection stays empty and nothing happens.
            if (ed.ichAnchor == ed.ichCursor) {
                if (vkey == VK_BACKSPACE && ed.ichCursor > 0)
                    ed.ichAnchor = ed.ichCursor - 1;
                else if (vkey == VK_DELETE && ed.ichCursor < cch)
                    ed.ichAnchor = ed.ichCursor + 1;
            }
            ReplaceSelection(hwnd, ed, "");
            return true;
        default:
            break;
        }
    }
    // Keys with Ctrl or Alt, control characters and codes beyond one byte are not text; false
    // sends them on to WinDefWindowProc.
    if (!(fs & KC_CHAR) || (fs & (KC_CTRL | KC_ALT)) || chr < 0x20 || chr > 0xFF)
        return false;
    // The key counts as handled though the text stays, so it is not passed on.
    if (fReadOnly)
        return true;
    if (!ed.fInsert && ed.ichAnchor == ed.ichCursor && ed.ichCursor < cch)
        ed.ichAnchor = ed.ichCursor + 1;  // overwrite mode replaces the character under the cursor
    ReplaceSelection(hwnd, ed, std::string(1, static_cast<char>(chr)));
    return true;
}

void PaintEntry(HWND hwnd, EntryData &ed)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    UseRgb(hps);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    FillBox(hps, rcl, kRgbWindow);
    if (WindowStyle(hwnd) & ES_MARGIN)
        FrameBox(hps, Shrink(rcl, 1), kRgbBorder, 1);
    RECTL area = TextArea(hwnd);
    std::string text = Shown(hwnd, WindowText(hwnd));
    // The text may have become shorter than the scroll position; the loops below index from
    // ichFirst.
    ed.ichFirst = std::min(ed.ichFirst, text.size());
    const auto &font = gpi::SystemFont();
    LONG yBase = area.yBottom + (area.yTop - area.yBottom - font.maxBaselineExtent) / 2 + font.descender;
    bool fFocus = WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd;
    // The x of a character's left edge. An index before the view gives area.xLeft, because the
    // measured length is then zero.
    auto xOf = [&](size_t ich) {
        size_t ichFrom = std::min(ed.ichFirst, ich);
        return area.xLeft + gpi::TextWidth(text.c_str() + ichFrom, static_cast<int32_t>(ich - ichFrom));
    };
    size_t ichMin = std::max(SelMin(ed), ed.ichFirst), ichMax = std::max(SelMax(ed), ed.ichFirst);
    if (fFocus && ichMin < ichMax)
        FillBox(hps, RECTL{xOf(ichMin), area.yBottom, std::min(xOf(ichMax), area.xRight), area.yTop}, kRgbHilite);
    GpiSetBackMix(hps, BM_LEAVEALONE);
    // Characters are drawn one by one because the colour changes inside a selection; each is
    // placed by the width of the whole run before it.
    for (size_t ich = ed.ichFirst; ich < text.size(); ++ich) {
        LONG x = xOf(ich);
        if (x >= area.xRight)
            break;
        bool fSel = fFocus && ich >= ichMin && ich < ichMax;
        GpiSetColor(hps, static_cast<LONG>(fSel ? kRgbHiliteText : kRgbText));
        POINTL ptl{x, yBase};
        GpiCharStringAt(hps, &ptl, 1, text.c_str() + ich);
    }
    if (fFocus) {
        // A cursor behind the last visible pixel column is drawn in that column instead of outside
        // the area.
        LONG x = std::min(xOf(ed.ichCursor), area.xRight - 1);
        FillBox(hps, RECTL{x, area.yBottom, x + 1, area.yTop}, kRgbText);
    }
    WinEndPaint(hps);
}

void SetText(HWND hwnd, EntryData &ed, const std::string &textNew)
{
    // Unlike typing, a text that is too long is cut without alarm or EN_OVERFLOW.
    std::string text = textNew.substr(0, ed.cchLimit);
    ed.ichAnchor = ed.ichCursor = ed.ichFirst = 0;
    Changed(hwnd, ed, text);
}

MRESULT EntryMessage(HWND hwnd, EntryData &ed, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        PaintEntry(hwnd, ed);
        return nullptr;
    case WM_SETWINDOWPARAMS: {
        auto *pwp = static_cast<PWNDPARAMS>(mp1);
        if (!pwp || !(pwp->fsStatus & WPM_TEXT))
            return nullptr;
        // A null pointer sets an empty text; otherwise cchText gives the length, not a terminator.
        SetText(hwnd, ed, std::string(pwp->pszText ? pwp->pszText : "", pwp->pszText ? pwp->cchText : 0));
        return MRFROMSHORT(TRUE);
    }
    case WM_CHAR:
        if (!(SHORT1FROMMP(mp1) & KC_KEYUP) &&
            EditKey(hwnd, ed, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
            return MRFROMSHORT(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
        // The selection and the cursor are drawn only with the focus, so gaining and losing it
        // both need a repaint.
        WinInvalidateRect(hwnd, nullptr, FALSE);
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
        return nullptr;
    case WM_BUTTON1DOWN: {
        WinSetFocus(HWND_DESKTOP, hwnd);
        std::string text = WindowText(hwnd);
        LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)) - TextArea(hwnd).xLeft;
        // Passes each character whose right edge lies at or left of the click, so the cursor lands
        // before the character hit. With 8-pixel characters and x 20, it goes two past ichFirst.
        size_t ich = ed.ichFirst;
        while (ich < text.size() &&
               gpi::TextWidth(text.c_str() + ed.ichFirst, static_cast<int32_t>(ich + 1 - ed.ichFirst)) <= x)
            ++ich;
        MoveCursor(hwnd, ed, ich, false);
        return MRFROMSHORT(TRUE);
    }
    case EM_SETTEXTLIMIT: {
        ed.cchLimit = SHORT1FROMMP(mp1);
        std::string text = WindowText(hwnd);
        if (text.size() > ed.cchLimit)
            SetText(hwnd, ed, text);
        return MRFROMSHORT(TRUE);
    }
    case EM_SETSEL: {
        size_t cch = WindowText(hwnd).size();
        // Clamping lets a program select everything with an end beyond the text: 0 and 0xFFFF on
        // five characters become 0 and 5.
        ed.ichAnchor = std::min<size_t>(SHORT1FROMMP(mp1), cch);
        ed.ichCursor = std::min<size_t>(SHORT2FROMMP(mp1), cch);
        KeepCursorVisible(hwnd, ed, WindowText(hwnd));
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    }
    case EM_QUERYSEL:
        return MRFROM2SHORT(SelMin(ed), SelMax(ed));
    // Asking clears the flag, so the next answer covers only changes made after this one.
    case EM_QUERYCHANGED: {
        bool fChanged = ed.fChanged;
        ed.fChanged = false;
        return MRFROMSHORT(fChanged);
    }
    case EM_QUERYFIRSTCHAR:
        return MRFROMSHORT(ed.ichFirst);
    case EM_SETFIRSTCHAR:
        ed.ichFirst = std::min<size_t>(SHORT1FROMMP(mp1), WindowText(hwnd).size());
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    case EM_SETREADONLY: {
        ULONG flStyle = WindowStyle(hwnd);
        bool fWas = (flStyle & ES_READONLY) != 0;
        WinSetWindowULong(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? flStyle | ES_READONLY : flStyle & ~ES_READONLY);
        return MRFROMSHORT(fWas);
    }
    case EM_QUERYREADONLY:
        return MRFROMSHORT((WindowStyle(hwnd) & ES_READONLY) != 0);
    case EM_SETINSERTMODE: {
        bool fWas = ed.fInsert;
        ed.fInsert = SHORT1FROMMP(mp1) != 0;
        return MRFROMSHORT(fWas);
    }
    case EM_COPY:
    case EM_CUT:
        // A read-only field still copies on EM_CUT; only the deletion is held back.
        Clipboard() = WindowText(hwnd).substr(SelMin(ed), SelMax(ed) - SelMin(ed));
        if (msg == EM_CUT && !(WindowStyle(hwnd) & ES_READONLY))
            ReplaceSelection(hwnd, ed, "");
        return MRFROMSHORT(TRUE);
    case EM_CLEAR:
        if (!(WindowStyle(hwnd) & ES_READONLY))
            ReplaceSelection(hwnd, ed, "");
        return MRFROMSHORT(TRUE);
    case EM_PASTE:
        if (!(WindowStyle(hwnd) & ES_READONLY))
            ReplaceSelection(hwnd, ed, Clipboard());
        return MRFROMSHORT(TRUE);
    case WM_QUERYDLGCODE:
        return MRFROMSHORT(DLGC_ENTRYFIELD);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        auto ped = std::make_unique<EntryData>();
        // A text given at creation may exceed the default: 40 characters raise the limit to 40, so
        // the field can hold what it starts with.
        ped->cchLimit = std::max<size_t>(ped->cchLimit, WindowText(hwnd).size());
        SetControlData(hwnd, std::move(ped));
        return nullptr;
    }
    EntryData *ped = ControlOf<EntryData>(hwnd);
    // Messages that arrive before WM_CREATE has attached the data get the default handling.
    if (!ped)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return EntryMessage(hwnd, *ped, msg, mp1, mp2);
}

}  // namespace os2::win
