// The list box: items in one 64 KB text heap, single and multiple selection, sorted insertion,
// keyboard and mouse, LN_* notifications and a vertical scroll bar.
#include "win/controls.h"
#include "win/draw.h"
#include "win/wm.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace os2::win {
namespace {

// A list box of the time kept its item texts in one 64 KB segment: texts with their terminators
// share kHeapLimit bytes, and indexes are 16-bit signed numbers. Beyond that LIT_MEMERROR.
constexpr size_t kHeapLimit = 0xFFFF;
// Keeps the item count and the highest index, 32766, within a signed SHORT, in which the LM_*
// answers travel.
constexpr size_t kMaxItems = 0x7FFF;
constexpr LONG kScrollWidth = 12;  // the scroll bar, and the height of each of its arrow boxes
// Keeps the thumb large enough to grab in a long list; ScrollBarOf still limits it to the trough.
constexpr LONG kMinThumb = 6;

struct Item {
    std::string text;
    ULONG ulHandle = 0;
    bool fSelected = false;
};

// The state of one list box. cbHeap is the sum of each text's length plus one, so whatever changes
// a text must change it too. iTop and iCursor are indexes that stay within the items, or 0 when
// the list is empty. cyItem is the row height in pixels.
struct ListData : ControlData {
    std::vector<Item> items;
    size_t cbHeap = 0;
    LONG iTop = 0;
    LONG iCursor = 0;
    LONG cyItem = 0;
    bool fDragging = false;  // the scroll bar's thumb is held by the mouse
    LONG yGrab = 0;          // where in the thumb it was taken, from the thumb's top
};

bool IsMulti(HWND hwnd) { return (WindowStyle(hwnd) & (LS_MULTIPLESEL | WS_MULTISELECT)) != 0; }

// Letters a to z count as A to Z, as the C library's toupper has them, without its call per byte:
// sorting thousands of names compares a great many.
inline unsigned char Folded(char ch)
{
    // Unsigned, so that bytes above 0x7F sort after the ASCII letters instead of before them as
    // negative numbers.
    unsigned char c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

int CompareNoCase(const std::string &a, const std::string &b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = Folded(a[i]), cb = Folded(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text begins with the other, the shorter sorts first: "ab" comes before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Whole rows between the two border lines, at least one: a height of 100 with 17-pixel rows gives
// 98 / 17 = 5. Paging, painting and the scroll bar all rely on this number.
LONG VisibleRows(HWND hwnd, const ListData &ld)
{
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    return std::max<LONG>((rcl.yTop - rcl.yBottom - 2) / std::max<LONG>(ld.cyItem, 1), 1);
}

LONG Count(const ListData &ld) { return static_cast<LONG>(ld.items.size()); }

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

void SetTop(HWND hwnd, ListData &ld, LONG iTop)
{
    // The limit here is the last item, not the last full page, so a program may put the final item
    // on the first row.
    iTop = std::clamp<LONG>(iTop, 0, std::max<LONG>(Count(ld) - 1, 0));
    // No repaint and no LN_SCROLL unless the view really moves.
    if (iTop == ld.iTop)
        return;
    ld.iTop = iTop;
    Redraw(hwnd);
    NotifyOwner(hwnd, LN_SCROLL);
}

// Scrolls no further than needed: with 5 rows from top 0, a cursor at 7 moves the top to 3, which
// puts item 7 on the last row.
void ShowCursorItem(HWND hwnd, ListData &ld)
{
    LONG cRows = VisibleRows(hwnd, ld);
    if (ld.iCursor < ld.iTop)
        SetTop(hwnd, ld, ld.iCursor);
    else if (ld.iCursor >= ld.iTop + cRows)
        SetTop(hwnd, ld, ld.iCursor - cRows + 1);
}

// The vertical scroll bar, shown while the items outnumber the rows: an arrow box at each end,
// the trough between them, and a thumb whose size and place show the rows seen.
struct ScrollBar {
    RECTL bar, up, down, thumb;
    LONG yTroughTop = 0, yTroughBottom = 0, cyThumb = 0;
    LONG iMax = 0;  // the last top index scrolling reaches: the last item on the last row
};

bool HasScrollBar(HWND hwnd, const ListData &ld) { return Count(ld) > VisibleRows(hwnd, ld); }

// Worked out afresh from the window size and the list at each call, so painting and mouse handling
// agree without stored geometry. y grows upward, so yTroughTop is the larger value.
ScrollBar ScrollBarOf(HWND hwnd, const ListData &ld)
{
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    RECTL area = Shrink(rcl, 1);
    ScrollBar sb;
    LONG cRows = VisibleRows(hwnd, ld);
    sb.bar = RECTL{area.xRight - kScrollWidth, area.yBottom, area.xRight, area.yTop};
    // In a low list box the arrows shrink to a third of the height each, leaving a third for the
    // trough.
    LONG cyArrow = std::min(kScrollWidth, (area.yTop - area.yBottom) / 3);
    sb.up = RECTL{sb.bar.xLeft, sb.bar.yTop - cyArrow, sb.bar.xRight, sb.bar.yTop};
    sb.down = RECTL{sb.bar.xLeft, sb.bar.yBottom, sb.bar.xRight, sb.bar.yBottom + cyArrow};
    sb.yTroughTop = sb.up.yBottom;
    sb.yTroughBottom = sb.down.yTop;
    LONG cyTrough = std::max<LONG>(sb.yTroughTop - sb.yTroughBottom, 0);
    sb.iMax = std::max<LONG>(Count(ld) - cRows, 0);
    // The thumb takes the share of the trough that the visible rows take of the list: 5 of 20 rows
    // in a trough of 100 give 25.
    sb.cyThumb = std::min(cyTrough, std::max<LONG>(cyTrough * cRows / std::max<LONG>(Count(ld), 1), kMinThumb));
    // A program may have set a top beyond iMax; the thumb then rests at the bottom of the trough.
    LONG iAt = std::clamp<LONG>(ld.iTop, 0, sb.iMax);
    // The thumb travels over what it leaves free of the trough: with 75 pixels of travel, iMax 15
    // and top 6, it sits 30 pixels below the trough's top.
    LONG yTop = sb.yTroughTop - (cyTrough - sb.cyThumb) * iAt / std::max<LONG>(sb.iMax, 1);
    sb.thumb = RECTL{sb.bar.xLeft, yTop - sb.cyThumb, sb.bar.xRight, yTop};
    return sb;
}

bool Inside(const RECTL &r, LONG x, LONG y) { return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop; }

// A scroll the person asks for goes no further than the last item on the last row, and never
// back from a top the program set beyond it.
void ScrollTo(HWND hwnd, ListData &ld, const ScrollBar &sb, LONG iTop)
{
    // With iMax 15 and a top of 18 set by the program, a step down to 19 stays at 18, while a step
    // up to 17 goes there rather than jumping to 15.
    SetTop(hwnd, ld, std::clamp<LONG>(iTop, 0, std::max(sb.iMax, std::min(ld.iTop, iTop))));
}

// The thumb's top at y (window coordinates) as the top index it stands for.
void DragThumb(HWND hwnd, ListData &ld, LONG y)
{
    ScrollBar sb = ScrollBarOf(hwnd, ld);
    // At least 1, as it is the divisor below and the thumb may fill the trough.
    LONG cyTravel = std::max<LONG>(sb.yTroughTop - sb.yTroughBottom - sb.cyThumb, 1);
    LONG dy = std::clamp<LONG>(sb.yTroughTop - (y + ld.yGrab), 0, cyTravel);
    // Half the travel is added to round to the nearest index: dy 32 of 75 with iMax 15 gives (480
    // + 37) / 75 = 6.
    SetTop(hwnd, ld, (dy * sb.iMax + cyTravel / 2) / cyTravel);
}

// Button 1 on the scroll bar: an arrow scrolls a row, the trough a page, the thumb is taken.
void ScrollClick(HWND hwnd, ListData &ld, LONG y)
{
    ScrollBar sb = ScrollBarOf(hwnd, ld);
    LONG cRows = VisibleRows(hwnd, ld);
    // Click has already checked x, so the box's own left edge is passed and only y decides.
    if (Inside(sb.up, sb.up.xLeft, y))
        ScrollTo(hwnd, ld, sb, ld.iTop - 1);
    else if (Inside(sb.down, sb.down.xLeft, y))
        ScrollTo(hwnd, ld, sb, ld.iTop + 1);
    else if (y >= sb.thumb.yTop)
        ScrollTo(hwnd, ld, sb, ld.iTop - cRows);
    else if (y < sb.thumb.yBottom)
        ScrollTo(hwnd, ld, sb, ld.iTop + cRows);
    else {
        ld.fDragging = true;
        // Keeping the distance from the thumb's top lets DragThumb move the thumb without a jump
        // to the pointer.
        ld.yGrab = sb.thumb.yTop - y;
    }
}

void PaintArrow(HPS hps, const RECTL &box, bool fUp)
{
    FillBox(hps, box, kRgbFace);
    FrameBox(hps, box, kRgbShadow, 1);
    LONG xMid = (box.xLeft + box.xRight) / 2, cyTri = (box.xRight - box.xLeft) / 3;
    LONG yBase = (box.yBottom + box.yTop - cyTri) / 2;
    // Stacks lines that shorten towards the tip. A 12-pixel box gives four lines with half-widths
    // 3, 2, 1 and 0, the widest at the bottom for up and at the top for down.
    for (LONG k = 0; k < cyTri; ++k) {
        LONG y = fUp ? yBase + k : yBase + cyTri - 1 - k, half = cyTri - 1 - k;
        DrawLine(hps, xMid - half, y, xMid + half, y, kRgbText);
    }
}

void PaintScrollBar(HPS hps, const ScrollBar &sb)
{
    FillBox(hps, sb.bar, kRgbFace);
    FrameBox(hps, sb.bar, kRgbShadow, 1);
    PaintArrow(hps, sb.up, true);
    PaintArrow(hps, sb.down, false);
    FillBox(hps, Shrink(sb.thumb, 1), kRgbShadow);
}

// Selects or deselects an item as PM does: a single-selection list keeps at most one selected.
bool Select(HWND hwnd, ListData &ld, LONG i, bool fSelect)
{
    // LIT_NONE clears the whole selection and, unlike the path for one item, sends no LN_SELECT.
    if (i == LIT_NONE && !fSelect) {
        for (Item &item : ld.items)
            item.fSelected = false;
        Redraw(hwnd);
        return true;
    }
    if (i < 0 || i >= Count(ld))
        return false;
    if (fSelect && !IsMulti(hwnd))
        for (Item &item : ld.items)
            item.fSelected = false;
    ld.items[i].fSelected = fSelect;
    // Deselecting leaves the cursor alone.
    if (fSelect)
        ld.iCursor = i;
    Redraw(hwnd);
    // Sent even if the item already had this state, and only after the state is set, so the owner
    // can query the new selection.
    NotifyOwner(hwnd, LN_SELECT);
    return true;
}

LONG Insert(HWND hwnd, ListData &ld, SHORT sIndex, PCSZ psz)
{
    if (!psz)
        return LIT_ERROR;
    std::string text = psz;
    // Checked before anything changes, so a refused insert leaves the list as it was. Each text
    // costs one byte more than its length for the terminator: "abc" takes 4.
    if (ld.cbHeap + text.size() + 1 > kHeapLimit || ld.items.size() >= kMaxItems)
        return LIT_MEMERROR;
    LONG i = sIndex;
    if (sIndex == LIT_END)
        i = Count(ld);
    else if (sIndex == LIT_SORTASCENDING || sIndex == LIT_SORTDESCENDING) {
        // After the items that sort with it or before it: a binary search of the sorted list.
        bool fUp = sIndex == LIT_SORTASCENDING;
        // Relies on the list being sorted in this direction already. Equal texts keep the order
        // they came in: "Bob" inserted ascending into adam, bob, carl gets index 2.
        auto it = std::upper_bound(ld.items.begin(), ld.items.end(), text, [fUp](const std::string &t, const Item &item) {
            int c = CompareNoCase(t, item.text);
            return fUp ? c < 0 : c > 0;
        });
        i = static_cast<LONG>(it - ld.items.begin());
    } else if (i < 0 || i > Count(ld))
        return LIT_ERROR;
    ld.items.insert(ld.items.begin() + i, Item{text, 0, false});
    ld.cbHeap += text.size() + 1;
    // An insertion at or before the cursor shifts its item down, so the cursor follows it. The
    // very first item leaves the cursor at 0.
    if (i <= ld.iCursor && Count(ld) > 1)
        ++ld.iCursor;
    Redraw(hwnd);
    return i;
}

LONG Delete(HWND hwnd, ListData &ld, LONG i)
{
    if (i < 0 || i >= Count(ld))
        return LIT_ERROR;
    ld.cbHeap -= ld.items[i].text.size() + 1;
    ld.items.erase(ld.items.begin() + i);
    // The cursor stays with its item when an earlier one goes. If its own item goes, the index
    // stays and names the next one, unless that was the last: of five items with the cursor at 4,
    // deleting 4 moves it to 3.
    if (ld.iCursor > i || ld.iCursor >= Count(ld))
        ld.iCursor = std::max<LONG>(ld.iCursor - 1, 0);
    ld.iTop = std::min(ld.iTop, std::max<LONG>(Count(ld) - 1, 0));
    Redraw(hwnd);
    // Success answers with the number of items left, not the index deleted.
    return Count(ld);
}

bool Matches(const std::string &item, const std::string &key, USHORT fs)
{
    auto fold = [fs](std::string s) {
        if (!(fs & LSS_CASESENSITIVE))
            for (char &c : s)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    std::string a = fold(item), b = fold(key);
    // Substring wins if both flags are set; with neither, the whole text must match. An empty key
    // matches any item under either flag.
    if (fs & LSS_SUBSTRING)
        return a.find(b) != std::string::npos;
    if (fs & LSS_PREFIX)
        return a.compare(0, b.size(), b) == 0;
    return a == b;
}

LONG Search(const ListData &ld, USHORT fs, SHORT sStart, PCSZ psz)
{
    if (!psz)
        return LIT_ERROR;
    LONG n = Count(ld);
    LONG iFrom = sStart == LIT_FIRST ? 0 : sStart + 1;
    if (sStart != LIT_FIRST && (sStart < 0 || sStart >= n))
        return LIT_ERROR;
    for (LONG k = 0; k < n; ++k) {
        // Starts after sStart and wraps, testing sStart itself last: with four items and sStart 2
        // the order is 3, 0, 1, 2.
        LONG i = (iFrom + k) % n;
        if (Matches(ld.items[i].text, psz, fs))
            return i;
    }
    return LIT_NONE;
}

LONG CopyText(const ListData &ld, LONG i, LONG cchMax, PSZ psz)
{
    if (i < 0 || i >= Count(ld) || !psz || cchMax <= 0)
        return 0;
    // cchMax counts the terminator: "Hello" with 4 copies "Hel" and returns 3.
    size_t cch = std::min<size_t>(ld.items[i].text.size(), static_cast<size_t>(cchMax - 1));
    std::memcpy(psz, ld.items[i].text.data(), cch);
    psz[cch] = '\0';
    return static_cast<LONG>(cch);
}

void MoveTo(HWND hwnd, ListData &ld, LONG i)
{
    if (ld.items.empty())
        return;
    // Clamped here, so the keys can pass an index beyond either end, such as a page up from the
    // first rows.
    ld.iCursor = std::clamp<LONG>(i, 0, Count(ld) - 1);
    ShowCursorItem(hwnd, ld);
    // In a multiple-selection list the arrows move only the cursor, and the space bar toggles the
    // item; in a single-selection list the selection moves along.
    if (IsMulti(hwnd))
        Redraw(hwnd);
    else
        Select(hwnd, ld, ld.iCursor, true);
}

bool Key(HWND hwnd, ListData &ld, USHORT fs, USHORT chr, USHORT vkey)
{
    if (fs & KC_KEYUP)
        return false;
    LONG cRows = VisibleRows(hwnd, ld);
    if (fs & KC_VIRTUALKEY) {
        switch (vkey) {
        case VK_UP: MoveTo(hwnd, ld, ld.iCursor - 1); return true;
        case VK_DOWN: MoveTo(hwnd, ld, ld.iCursor + 1); return true;
        case VK_HOME: MoveTo(hwnd, ld, 0); return true;
        case VK_END: MoveTo(hwnd, ld, Count(ld) - 1); return true;
        case VK_PAGEUP: MoveTo(hwnd, ld, ld.iCursor - cRows); return true;
        case VK_PAGEDOWN: MoveTo(hwnd, ld, ld.iCursor + cRows); return true;
        case VK_SPACE:
            if (IsMulti(hwnd) && ld.iCursor < Count(ld))
                Select(hwnd, ld, ld.iCursor, !ld.items[ld.iCursor].fSelected);
            return true;
        case VK_ENTER:
        case VK_NEWLINE:
            NotifyOwner(hwnd, LN_ENTER);
            return true;
        default:
            break;
        }
    }
    if (!(fs & KC_CHAR) || (fs & (KC_ALT | KC_CTRL)) || chr <= ' ' || chr > 0xFF || ld.items.empty())
        return false;
    // A letter goes to the next item that begins with it.
    char key[2] = {static_cast<char>(chr), 0};
    // The search begins after the cursor, so pressing the same letter again steps through the
    // items that start with it and wraps around.
    LONG i = Search(ld, LSS_PREFIX, static_cast<SHORT>(std::min<LONG>(ld.iCursor, Count(ld) - 1)), key);
    if (i >= 0)
        MoveTo(hwnd, ld, i);
    // The character is used up even when no item matches.
    return true;
}

void Click(HWND hwnd, ListData &ld, MPARAM mp1, bool fDouble)
{
    LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    // The scroll bar scrolls; it leaves the focus and the selection where they are.
    if (HasScrollBar(hwnd, ld) && x >= ScrollBarOf(hwnd, ld).bar.xLeft) {
        ScrollClick(hwnd, ld, y);
        return;
    }
    WinSetFocus(HWND_DESKTOP, hwnd);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    // Rows count downward from the top while y grows upward: height 100, 17-pixel rows and y 80
    // give (99 - 80) / 17 = 1, the second row shown.
    LONG i = ld.iTop + (rcl.yTop - 1 - y) / std::max<LONG>(ld.cyItem, 1);
    if (i < 0 || i >= Count(ld))
        return;
    ld.iCursor = i;
    // A double click selects rather than toggles, since the press before it may have just
    // deselected the item. If the item is selected already, only LN_ENTER follows, without a
    // second LN_SELECT.
    if (IsMulti(hwnd) && !fDouble)
        Select(hwnd, ld, i, !ld.items[i].fSelected);
    else if (!ld.items[i].fSelected || !fDouble)
        Select(hwnd, ld, i, true);
    if (fDouble)
        NotifyOwner(hwnd, LN_ENTER);
}

void Paint(HWND hwnd, ListData &ld)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    UseRgb(hps);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    FillBox(hps, rcl, kRgbWindow);
    FrameBox(hps, rcl, kRgbBorder, 1);
    LONG cRows = VisibleRows(hwnd, ld);
    bool fScroll = Count(ld) > cRows;
    RECTL area = Shrink(rcl, 1);
    // The rows end where the scroll bar begins, so highlight and text do not run under it.
    if (fScroll)
        area.xRight -= kScrollWidth;
    bool fFocus = WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd;
    for (LONG row = 0; row < cRows && ld.iTop + row < Count(ld); ++row) {
        const Item &item = ld.items[ld.iTop + row];
        RECTL rclItem{area.xLeft, area.yTop - (row + 1) * ld.cyItem, area.xRight, area.yTop - row * ld.cyItem};
        if (item.fSelected)
            FillBox(hps, rclItem, kRgbHilite);
        RECTL rclText{rclItem.xLeft + 2, rclItem.yBottom, rclItem.xRight, rclItem.yTop};
        WinDrawText(hps, static_cast<SHORT>(std::min<size_t>(item.text.size(), 0x7FFF)), item.text.c_str(), &rclText,
                    static_cast<LONG>(item.fSelected ? kRgbHiliteText : kRgbText), 0, DT_LEFT | DT_VCENTER);
        if (fFocus && ld.iTop + row == ld.iCursor)
            DottedFrame(hps, rclItem, item.fSelected ? kRgbHiliteText : kRgbText);
    }
    if (fScroll)
        PaintScrollBar(hps, ScrollBarOf(hwnd, ld));
    WinEndPaint(hps);
}

MRESULT ListMessage(HWND hwnd, ListData &ld, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    // Signed, because the special LIT_* indexes are negative.
    SHORT s1 = static_cast<SHORT>(SHORT1FROMMP(mp1));
    switch (msg) {
    case LM_QUERYITEMCOUNT: return MRFROMSHORT(Count(ld));
    case LM_INSERTITEM: return MRFROMSHORT(static_cast<SHORT>(Insert(hwnd, ld, s1, static_cast<PCSZ>(mp2))));
    case LM_DELETEITEM: return MRFROMSHORT(static_cast<SHORT>(Delete(hwnd, ld, s1)));
    case LM_DELETEALL:
        ld.items.clear();
        ld.cbHeap = 0;
        ld.iTop = ld.iCursor = 0;
        Redraw(hwnd);
        return MRFROMSHORT(TRUE);
    case LM_SELECTITEM: return MRFROMSHORT(Select(hwnd, ld, s1, SHORT1FROMMP(mp2) != 0));
    case LM_QUERYSELECTION: {
        // Lets a program walk the selection by passing back the last answer: with items 2 and 5
        // selected, LIT_FIRST gives 2, 2 gives 5, and 5 gives LIT_NONE.
        LONG iFrom = s1 == LIT_FIRST ? 0 : s1 + 1;
        for (LONG i = std::max<LONG>(iFrom, 0); i < Count(ld); ++i)
            if (ld.items[i].fSelected)
                return MRFROMSHORT(static_cast<SHORT>(i));
        return MRFROMSHORT(static_cast<SHORT>(LIT_NONE));
    }
    case LM_SETITEMTEXT:
        if (s1 < 0 || s1 >= Count(ld) || !mp2)
            return MRFROMSHORT(FALSE);
        // The terminator is already counted in cbHeap, so only the two text lengths are exchanged.
        // The item keeps its place, even if the new text would sort elsewhere.
        if (ld.cbHeap - ld.items[s1].text.size() + std::strlen(static_cast<PCSZ>(mp2)) > kHeapLimit)
            return MRFROMSHORT(FALSE);
        ld.cbHeap = ld.cbHeap - ld.items[s1].text.size() + std::strlen(static_cast<PCSZ>(mp2));
        ld.items[s1].text = static_cast<PCSZ>(mp2);
        Redraw(hwnd);
        return MRFROMSHORT(TRUE);
    case LM_QUERYITEMTEXTLENGTH:
        return MRFROMSHORT(s1 >= 0 && s1 < Count(ld) ? static_cast<SHORT>(ld.items[s1].text.size()) : LIT_ERROR);
    case LM_QUERYITEMTEXT:
        return MRFROMSHORT(static_cast<SHORT>(CopyText(ld, s1, SHORT2FROMMP(mp1), static_cast<PSZ>(mp2))));
    case LM_SETITEMHANDLE:
        if (s1 < 0 || s1 >= Count(ld))
            return MRFROMSHORT(FALSE);
        ld.items[s1].ulHandle = LONGFROMMP(mp2);
        return MRFROMSHORT(TRUE);
    case LM_QUERYITEMHANDLE: return MRFROMLONG(s1 >= 0 && s1 < Count(ld) ? ld.items[s1].ulHandle : 0);
    case LM_SEARCHSTRING:
        return MRFROMSHORT(static_cast<SHORT>(Search(ld, SHORT1FROMMP(mp1), static_cast<SHORT>(SHORT2FROMMP(mp1)),
                                                     static_cast<PCSZ>(mp2))));
    case LM_SETTOPINDEX:
        SetTop(hwnd, ld, s1);
        return MRFROMSHORT(TRUE);
    // An empty list has iTop 0, but answers LIT_NONE because there is no such item.
    case LM_QUERYTOPINDEX: return MRFROMSHORT(static_cast<SHORT>(ld.items.empty() ? LIT_NONE : ld.iTop));
    case LM_SETITEMHEIGHT:
        // At least one pixel, as row positions are found by dividing by it.
        ld.cyItem = std::max<LONG>(s1, 1);
        Redraw(hwnd);
        return MRFROMSHORT(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT WindowMessage(HWND hwnd, ListData &ld, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd, ld);
        return nullptr;
    case WM_CHAR:
        if (Key(hwnd, ld, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
            return MRFROMSHORT(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        Click(hwnd, ld, mp1, msg == WM_BUTTON1DBLCLK);
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
    case WM_BUTTON1UP:
        // The release is handled as one last move before the drag ends, so the list stops where
        // the button was let go.
        if (ld.fDragging)
            DragThumb(hwnd, ld, static_cast<SHORT>(SHORT2FROMMP(mp1)));
        ld.fDragging = ld.fDragging && msg == WM_MOUSEMOVE;
        return MRFROMSHORT(TRUE);
    case WM_SETFOCUS:
        Redraw(hwnd);
        NotifyOwner(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
        return nullptr;
    case WM_QUERYDLGCODE:
        return nullptr;
    default:
        return ListMessage(hwnd, ld, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        auto pld = std::make_unique<ListData>();
        // The row height comes from the system font plus one pixel, and stands until
        // LM_SETITEMHEIGHT changes it.
        pld->cyItem = gpi::SystemFont().maxBaselineExtent + 1;
        SetControlData(hwnd, std::move(pld));
        return nullptr;
    }
    ListData *pld = ControlOf<ListData>(hwnd);
    if (!pld)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return WindowMessage(hwnd, *pld, msg, mp1, mp2);
}

}  // namespace os2::win
