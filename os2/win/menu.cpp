// Menus, as much as the system menu of frames and dialogs needs: its items, deletion and queries.
#include "win/controls.h"
#include "win/draw.h"
#include "win/wm.h"

#include <algorithm>
#include <vector>

namespace os2::win {
namespace {

// Keeps a menu as a tree of items, answers messages about it and paints the system menu box.
// WM_CREATE attaches a MenuData to the window, and later messages fetch it again with ControlOf.
// Queries and deletions go through MenuMessage, which locates items with FindItem. The
// double-click asks the same code whether Close is still there, so deleting that item also stops
// the double-click from closing the window.
struct MenuItem {
    SHORT id;
    std::string text;
    USHORT afAttribute;
    std::vector<MenuItem> submenu;
};

struct MenuData : ControlData {
    std::vector<MenuItem> items;
};

// The system menu: one item whose submenu holds the commands, as PM builds it.
std::vector<MenuItem> SystemMenuItems()
{
    std::vector<MenuItem> commands = {
        {static_cast<SHORT>(SC_RESTORE), "~Restore", 0, {}},   {static_cast<SHORT>(SC_MOVE), "~Move", 0, {}},
        {static_cast<SHORT>(SC_SIZE), "~Size", 0, {}},         {static_cast<SHORT>(SC_MINIMIZE), "Mi~nimize", 0, {}},
        {static_cast<SHORT>(SC_MAXIMIZE), "Ma~ximize", 0, {}}, {static_cast<SHORT>(SC_CLOSE), "~Close", 0, {}},
    };
    // The commands sit one level down, so the top-level count is 1 and a search for SC_MOVE
    // succeeds only when submenus are included.
    return {MenuItem{static_cast<SHORT>(SC_SYSMENU), "", 0, commands}};
}

// Finds an item by id; with fSubmenus the search goes into submenus too.
bool FindItem(std::vector<MenuItem> &items, SHORT id, bool fSubmenus, std::vector<MenuItem> **ppList, size_t *pIndex)
{
    // The search is depth first: an item is tested before its own submenu, and the first match
    // wins if an id occurs twice. On success *ppList points at the list that holds the item, so it
    // is good only until that list changes. On failure both outputs keep their old values.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id) {
            *ppList = &items;
            *pIndex = i;
            return true;
        }
        if (fSubmenus && FindItem(items[i].submenu, id, true, ppList, pIndex))
            return true;
    }
    return false;
}

void PaintSystemMenu(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    UseRgb(hps);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    FillBox(hps, rcl, kRgbFace);
    FrameBox(hps, rcl, kRgbBorder, 1);
    LONG cx = rcl.xRight - rcl.xLeft, cy = rcl.yTop - rcl.yBottom;
    // The bar takes the middle half of the width and is three pixels high. For a 20 by 20 box at
    // the origin it runs from x 5 to 15 and from y 9 to 12.
    RECTL bar{rcl.xLeft + cx / 4, rcl.yBottom + cy / 2 - 1, rcl.xRight - cx / 4, rcl.yBottom + cy / 2 + 2};
    FillBox(hps, bar, kRgbLight);
    FrameBox(hps, bar, kRgbBorder, 1);
    WinEndPaint(hps);
}

// For messages that name an item, mp1 holds the id in its low half and the include-submenus flag
// in its high half. pmd must not be null.
MRESULT MenuMessage(MenuData *pmd, USHORT msg, MPARAM mp1)
{
    std::vector<MenuItem> *pList = nullptr;
    size_t index = 0;
    SHORT id = static_cast<SHORT>(SHORT1FROMMP(mp1));
    bool fSub = SHORT2FROMMP(mp1) != 0;
    switch (msg) {
    case MM_DELETEITEM:
    case MM_REMOVEITEM:
        if (!FindItem(pmd->items, id, fSub, &pList, &index))
            return MRFROMSHORT(static_cast<SHORT>(pmd->items.size()));
        // Submenus are held by value, so erasing an item drops everything below it too.
        pList->erase(pList->begin() + static_cast<long>(index));
        // The count is that of the top level even if the item came out of a submenu: deleting
        // SC_CLOSE from the system menu returns 1.
        return MRFROMSHORT(static_cast<SHORT>(pmd->items.size()));
    case MM_QUERYITEMCOUNT:
        return MRFROMSHORT(static_cast<SHORT>(pmd->items.size()));
    case MM_ISITEMVALID:
        // The attribute is read only after a successful search, because pList is null until then.
        return MRFROMSHORT(FindItem(pmd->items, id, fSub, &pList, &index) && !((*pList)[index].afAttribute & MIA_DISABLED));
    case MM_ITEMIDFROMPOSITION: {
        // The position is read as unsigned, so a negative one becomes large and gets MIT_END like
        // any other position past the end.
        size_t pos = SHORT1FROMMP(mp1);
        return MRFROMSHORT(pos < pmd->items.size() ? pmd->items[pos].id : MIT_END);
    }
    case MM_QUERYITEMATTR:
        if (!FindItem(pmd->items, id, fSub, &pList, &index))
            return nullptr;
        return MRFROMSHORT((*pList)[index].afAttribute);
    default:
        return nullptr;
    }
}

}  // namespace

MRESULT EXPENTRY MenuWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE: {
        auto pmd = std::make_unique<MenuData>();
        // Other menu windows start with an empty list, which gives a count of 0 and MIT_END for
        // every position.
        if (WindowId(hwnd) == FID_SYSMENU)
            pmd->items = SystemMenuItems();
        SetControlData(hwnd, std::move(pmd));
        return nullptr;
    }
    case WM_PAINT:
        PaintSystemMenu(hwnd);
        return nullptr;
    // The search includes submenus because Close lies below the SC_SYSMENU item. The command is
    // posted, not sent, so this handler returns before the owner acts on it.
    case WM_BUTTON1DBLCLK:
        // A double-click on the system menu closes the window, as it did in PM.
        if (MenuMessage(ControlOf<MenuData>(hwnd), MM_ISITEMVALID, MPFROM2SHORT(SC_CLOSE, TRUE)))
            WinPostMsg(WinQueryWindow(hwnd, QW_OWNER, FALSE), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_MENU, TRUE));
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1DOWN:
        WinSetActiveWindow(HWND_DESKTOP, hwnd);
        return MRFROMSHORT(TRUE);
    default:
        // A menu message that arrives while the window has no control data goes to the default
        // procedure instead.
        if (msg >= MM_INSERTITEM && msg <= MM_ISITEMVALID)
            if (MenuData *pmd = ControlOf<MenuData>(hwnd))
                return MenuMessage(pmd, msg, mp1);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace os2::win
