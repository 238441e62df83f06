// List boxes: notifications to the owner, sorted insertion, the 64 KB text heap, searching,
// selection queries and the top index.
#include "pm_fixture.h"

#include <string>

using namespace pm_test;

namespace {

// The ids of the two list boxes in the dialog the tests below open. Each test fills one of them by
// messages sent from a body that runs inside the dialog's modal loop, then checks the replies, the
// items read back or the WM_CONTROL lines its owner logged. Every run of the dialog starts with
// empty lists, so indexes count from 0 again in each.
constexpr USHORT kSingle = 31, kMulti = 32;

// The reply is cut to its low 16 bits and read as signed, so that negative codes such as LIT_NONE,
// LIT_ERROR and LIT_MEMERROR compare equal to their constants.
SHORT Send(HWND hwndDlg, USHORT id, USHORT msg, MPARAM mp1, MPARAM mp2 = nullptr)
{
    return static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, id, msg, mp1, mp2)));
}

// sWhere is either an index or one of the LIT_ placement codes. The result is the index the new
// item got, or a negative code if it was refused.
SHORT Insert(HWND hwndDlg, USHORT id, SHORT sWhere, const char *psz)
{
    return Send(hwndDlg, id, LM_INSERTITEM, MPFROMSHORT(sWhere), const_cast<char *>(psz));
}

std::vector<std::string> Items(HWND hwndDlg, USHORT id)
{
    std::vector<std::string> items;
    for (SHORT i = 0; i < Send(hwndDlg, id, LM_QUERYITEMCOUNT, nullptr); ++i) {
        char sz[300];
        // The item's index goes in the low half and the buffer's size in the high half. sz is not
        // initialised, so the text read afterwards is only what this message wrote.
        Send(hwndDlg, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), sz);
        items.push_back(sz);
    }
    return items;
}

// Must match the fixture's log line exactly, as the tests compare whole strings: id 31 with code 5
// gives "WM_CONTROL 31 5".
std::string Control(USHORT id, USHORT code) { return "WM_CONTROL " + std::to_string(id) + " " + std::to_string(code); }

// Runs the list dialog; body gets the dialog and runs inside its modal loop.
void WithListDialog(const std::function<void(HWND)> &body)
{
    // The dialog is dismissed only after body returns, so window handles are good inside body and
    // not after this call. Whatever a test wants to check later has to be copied out to its own
    // variables.
    RunDialog(kDlgList, {[&](HWND hwndDlg) {
                             body(hwndDlg);
                             WinDismissDlg(hwndDlg, 0);
                         },
                         [](HWND, USHORT) { return true; }});
}

void SendKey(HWND hwnd, USHORT vkey)
{
    // With no KC_KEYUP flag this is a key press. It is sent straight to the window, so it arrives
    // whether or not the window has the focus, and has been handled when the call returns.
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vkey));
}

}  // namespace

// Each row: what is done to list box 31 (three items, "b" selected, not focused) and what its
// owner hears.
TEST(ListBox, OwnerHearsSelectEnterAndFocusChanges)
{
    struct Case {
        const char *pszName;
        std::function<void(HWND, HWND)> act;
        // The complete list in order: an extra, missing or swapped notification fails the row.
        std::vector<std::string> expected;
    } cases[] = {
        {"focus in then out", [](HWND hwndDlg, HWND hwndList) {
             // The focus starts on control 1, so this call makes the list gain it and the next
             // makes the list lose it.
             WinSetFocus(HWND_DESKTOP, hwndList);
             WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndDlg, 1));
         }, {Control(kSingle, LN_SETFOCUS), Control(kSingle, LN_KILLFOCUS)}},
        {"LM_SELECTITEM", [](HWND hwndDlg, HWND) { Send(hwndDlg, kSingle, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE)); },
         {Control(kSingle, LN_SELECT)}},
        {"Down arrow", [](HWND, HWND hwndList) { SendKey(hwndList, VK_DOWN); }, {Control(kSingle, LN_SELECT)}},
        {"Enter", [](HWND, HWND hwndList) { SendKey(hwndList, VK_NEWLINE); }, {Control(kSingle, LN_ENTER)}},
        {"double-click on the first row", [](HWND, HWND hwndList) {
             RECTL rcl;
             WinQueryWindowRect(hwndList, &rcl);
             // Window coordinates start at the bottom left, so the first row lies just below yTop.
             // Clicking it moves the selection from "b" to "a", which is why LN_SELECT is expected
             // before LN_ENTER.
             WinSendMsg(hwndList, WM_BUTTON1DBLCLK, MPFROM2SHORT(10, rcl.yTop - 4), nullptr);
         }, {Control(kSingle, LN_SETFOCUS), Control(kSingle, LN_SELECT), Control(kSingle, LN_ENTER)}},
    };
    PmThread pm;
    for (const Case &c : cases) {
        std::vector<std::string> heard;
        WithListDialog([&](HWND hwndDlg) {
            HWND hwndList = WinWindowFromID(hwndDlg, kSingle);
            for (const char *psz : {"a", "b", "c"})
                Insert(hwndDlg, kSingle, LIT_END, psz);
            Send(hwndDlg, kSingle, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
            // Takes the focus away from the list, so that a row that focuses it causes a real
            // change and an LN_SETFOCUS.
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndDlg, 1));
            // Drops the notifications caused by the setup above; without this they would be
            // counted as the row's own.
            Log().Clear();
            c.act(hwndDlg, hwndList);
            // Taken before the dialog is dismissed, so that nothing logged while it closes gets
            // in.
            heard = LogWith({"WM_CONTROL"});
        });
        EXPECT_EQ(heard, c.expected) << c.pszName;
    }
}

TEST(ListBox, KeysMoveTheSelectionOfASingleSelectionList)
{
    PmThread pm;
    std::vector<SHORT> seen;
    WithListDialog([&](HWND hwndDlg) {
        HWND hwndList = WinWindowFromID(hwndDlg, kSingle);
        for (const char *psz : {"apple", "banana", "blue", "cherry"})
            Insert(hwndDlg, kSingle, LIT_END, psz);
        WinSetFocus(HWND_DESKTOP, hwndList);
        auto selection = [&] { return Send(hwndDlg, kSingle, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)); };
        // With four items the keys select 3, 2, 0 and 1 in turn, which leaves "banana" selected
        // for the letters below.
        for (USHORT vk : {VK_END, VK_UP, VK_HOME, VK_DOWN}) {
            SendKey(hwndList, vk);
            seen.push_back(selection());
        }
        // A letter selects the next item that begins with it, wrapping at the end: from "banana"
        // (1), 'b' goes to "blue" (2), 'b' again returns to 1, and 'c' goes to "cherry" (3).
        for (char ch : {'b', 'b', 'c'}) {
            WinSendMsg(hwndList, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT(ch, 0));
            seen.push_back(selection());
        }
    });
    EXPECT_EQ(seen, (std::vector<SHORT>{3, 2, 0, 1, 2, 1, 3}));
}

// Each row: how items are inserted, the indexes the insertions return and the order that results.
TEST(ListBox, InsertionSortedAscendingDescendingAtTheEndOrAtAnIndex)
{
    struct Case {
        const char *pszName;
        SHORT sWhere;
        // One result per insertion, in the order the texts are given. Ascending: "pear" gets 0,
        // "apple" 0, "cherry" 1 between them, "Banana" 1 after "apple", and "Zebra" 4 at the end.
        // Were case to count, the capitals would sort ahead of the small letters.
        std::vector<SHORT> indexes;
        std::vector<std::string> order;
    } cases[] = {
        {"ascending, case does not matter", LIT_SORTASCENDING, {0, 0, 1, 1, 4},
         {"apple", "Banana", "cherry", "pear", "Zebra"}},
        {"descending", LIT_SORTDESCENDING, {0, 1, 1, 2, 0}, {"Zebra", "pear", "cherry", "Banana", "apple"}},
        {"at the end", LIT_END, {0, 1, 2, 3, 4}, {"pear", "apple", "cherry", "Banana", "Zebra"}},
        {"at index 0", 0, {0, 0, 0, 0, 0}, {"Zebra", "Banana", "cherry", "apple", "pear"}},
    };
    PmThread pm;
    for (const Case &c : cases) {
        std::vector<SHORT> indexes;
        std::vector<std::string> order;
        WithListDialog([&](HWND hwndDlg) {
            for (const char *psz : {"pear", "apple", "cherry", "Banana", "Zebra"})
                indexes.push_back(Insert(hwndDlg, kSingle, c.sWhere, psz));
            order = Items(hwndDlg, kSingle);
        });
        EXPECT_EQ(indexes, c.indexes) << c.pszName;
        EXPECT_EQ(order, c.order) << c.pszName;
    }
}

TEST(ListBox, IndexesBeyondTheListAreErrors)
{
    PmThread pm;
    WithListDialog([&](HWND hwndDlg) {
        Insert(hwndDlg, kSingle, LIT_END, "one");
        // With one item the only existing index is 0. The length query below uses 1, the first
        // index past the end, and the final count shows that the refused insertion and deletion
        // changed nothing.
        EXPECT_EQ(Insert(hwndDlg, kSingle, 5, "five"), LIT_ERROR);
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_DELETEITEM, MPFROMSHORT(3)), LIT_ERROR);
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(1)), LIT_ERROR);
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_QUERYITEMCOUNT, nullptr), 1);
    });
}

// The texts share one 64 KB heap: 255 texts of 255 characters (256 bytes with the terminator)
// fit, the next is refused with LIT_MEMERROR and leaves the list as it was.
TEST(ListBox, FullTextHeapGivesMemErrorUntilRoomIsMade)
{
    PmThread pm;
    WithListDialog([&](HWND hwndDlg) {
        std::string text(255, 'x');
        SHORT sLast = 0;
        int cInserted = 0;
        // Ends at the first negative reply, which stays in sLast to show why the insertion was
        // refused.
        while ((sLast = Insert(hwndDlg, kSingle, LIT_END, text.c_str())) >= 0)
            ++cInserted;
        EXPECT_EQ(sLast, LIT_MEMERROR);
        // 65535 / 256 is 255. Those texts take 65280 bytes and leave 255, one too few for another.
        EXPECT_EQ(cInserted, 0xFFFF / 256);
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_QUERYITEMCOUNT, nullptr), cInserted);
        EXPECT_EQ(Insert(hwndDlg, kSingle, LIT_SORTASCENDING, text.c_str()), LIT_MEMERROR);
        // A short text still fits in what is left; deleting makes room for a long one.
        EXPECT_EQ(Insert(hwndDlg, kSingle, LIT_END, "y"), cInserted);
        // Two long texts free 512 bytes. Index 0 is right both times, because the items move down
        // after the first deletion.
        Send(hwndDlg, kSingle, LM_DELETEITEM, MPFROMSHORT(0));
        Send(hwndDlg, kSingle, LM_DELETEITEM, MPFROMSHORT(0));
        EXPECT_GE(Insert(hwndDlg, kSingle, LIT_END, text.c_str()), 0);
        Send(hwndDlg, kSingle, LM_DELETEALL, nullptr);
        // Index 0 shows that the list is empty again, and the success that the heap has room.
        EXPECT_EQ(Insert(hwndDlg, kSingle, LIT_END, text.c_str()), 0);
    });
}

// Each row: LM_SEARCHSTRING flags, start, key, and the index found among
// "Alpha", "alphabet", "Beta", "gamma alpha".
TEST(ListBox, SearchStringMatchesExactlyByPrefixOrSubstringFromAfterTheStart)
{
    struct Case {
        USHORT fs;
        // The search begins with the item after this one, or with item 0 for LIT_FIRST. So prefix
        // "alp" from 0 finds item 1, and from 1 it passes 2 and 3 and comes round to 0. A start
        // that is not in the list gives LIT_ERROR, not LIT_NONE.
        SHORT sStart;
        const char *pszKey;
        SHORT expected;
    } cases[] = {
        {0, LIT_FIRST, "ALPHA", 0},
        {LSS_CASESENSITIVE, LIT_FIRST, "ALPHA", LIT_NONE},
        {LSS_CASESENSITIVE, LIT_FIRST, "alphabet", 1},
        {LSS_PREFIX, LIT_FIRST, "alp", 0},
        {LSS_PREFIX, 0, "alp", 1},
        {LSS_PREFIX, 1, "alp", 0},  // wraps around past the end
        {LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "alp", 1},
        {LSS_SUBSTRING, 1, "alpha", 3},
        {LSS_SUBSTRING, LIT_FIRST, "ETA", 2},
        {0, LIT_FIRST, "alp", LIT_NONE},
        {LSS_PREFIX, LIT_FIRST, "zeta", LIT_NONE},
        {LSS_PREFIX, 9, "alp", LIT_ERROR},
    };
    PmThread pm;
    WithListDialog([&](HWND hwndDlg) {
        for (const char *psz : {"Alpha", "alphabet", "Beta", "gamma alpha"})
            Insert(hwndDlg, kSingle, LIT_END, psz);
        for (const Case &c : cases)
            EXPECT_EQ(Send(hwndDlg, kSingle, LM_SEARCHSTRING, MPFROM2SHORT(c.fs, c.sStart), const_cast<char *>(c.pszKey)),
                      c.expected)
                << "fs " << c.fs << " start " << c.sStart << " key " << c.pszKey;
    });
}

namespace {

// The selected items, as a program walks them with LM_QUERYSELECTION.
std::vector<SHORT> Selection(HWND hwndDlg, USHORT id)
{
    std::vector<SHORT> selected;
    // Each reply is the start of the next query: with 0, 2 and 3 selected, LIT_FIRST gives 0, then
    // 2, 3 and LIT_NONE. Only LIT_NONE ends the loop, so a single-selection list must also answer
    // it when asked from its selected item, or the walk would never finish.
    for (SHORT i = LIT_FIRST; (i = Send(hwndDlg, id, LM_QUERYSELECTION, MPFROMSHORT(i))) != LIT_NONE;)
        selected.push_back(i);
    return selected;
}

}  // namespace

TEST(ListBox, QuerySelectionWalksOneOrManySelectedItems)
{
    PmThread pm;
    WithListDialog([&](HWND hwndDlg) {
        for (USHORT id : {kSingle, kMulti})
            for (const char *psz : {"a", "b", "c", "d"})
                Insert(hwndDlg, id, LIT_END, psz);
        auto select = [&](USHORT id, SHORT i, BOOL f) {
            return Send(hwndDlg, id, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(f));
        };
        EXPECT_EQ(Selection(hwndDlg, kSingle), std::vector<SHORT>{});
        select(kSingle, 2, TRUE);
        // In a single-selection list this replaces the selection of item 2 instead of adding to
        // it.
        select(kSingle, 1, TRUE);
        EXPECT_EQ(Selection(hwndDlg, kSingle), std::vector<SHORT>{1});
        // LIT_NONE as the index clears the selection of a single-selection list.
        select(kSingle, LIT_NONE, FALSE);
        EXPECT_EQ(Selection(hwndDlg, kSingle), std::vector<SHORT>{});
        EXPECT_FALSE(select(kSingle, 9, TRUE));

        for (SHORT i : {0, 2, 3})
            select(kMulti, i, TRUE);
        EXPECT_EQ(Selection(hwndDlg, kMulti), (std::vector<SHORT>{0, 2, 3}));
        select(kMulti, 2, FALSE);
        EXPECT_EQ(Selection(hwndDlg, kMulti), (std::vector<SHORT>{0, 3}));
        // Space toggles the item under the cursor in a multiple-selection list.
        HWND hwndMulti = WinWindowFromID(hwndDlg, kMulti);
        WinSetFocus(HWND_DESKTOP, hwndMulti);
        // Home and Down move only the cursor, to item 0 and then 1. The selection stays 0 and 3
        // until Space adds item 1.
        SendKey(hwndMulti, VK_HOME);
        SendKey(hwndMulti, VK_DOWN);
        SendKey(hwndMulti, VK_SPACE);
        EXPECT_EQ(Selection(hwndDlg, kMulti), (std::vector<SHORT>{0, 1, 3}));
        SendKey(hwndMulti, VK_SPACE);
        EXPECT_EQ(Selection(hwndDlg, kMulti), (std::vector<SHORT>{0, 3}));
    });
}

TEST(ListBox, TopIndexIsSetQueriedAndFollowsTheCursor)
{
    PmThread pm;
    WithListDialog([&](HWND hwndDlg) {
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_QUERYTOPINDEX, nullptr), LIT_NONE);
        for (int i = 0; i < 30; ++i)
            Insert(hwndDlg, kSingle, LIT_END, ("item " + std::to_string(i)).c_str());
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_QUERYTOPINDEX, nullptr), 0);
        // Leaves only what LM_SETTOPINDEX causes, which must be exactly one LN_SCROLL.
        Log().Clear();
        Send(hwndDlg, kSingle, LM_SETTOPINDEX, MPFROMSHORT(5));
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_QUERYTOPINDEX, nullptr), 5);
        EXPECT_EQ(LogWith({"WM_CONTROL"}), std::vector<std::string>{Control(kSingle, LN_SCROLL)});
        // Home brings the first item back into view, End scrolls so that the last one shows.
        HWND hwndList = WinWindowFromID(hwndDlg, kSingle);
        WinSetFocus(HWND_DESKTOP, hwndList);
        SendKey(hwndList, VK_HOME);
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_QUERYTOPINDEX, nullptr), 0);
        SendKey(hwndList, VK_END);
        SHORT sTop = Send(hwndDlg, kSingle, LM_QUERYTOPINDEX, nullptr);
        EXPECT_GT(sTop, 0);
        // The last item is 29, so a top index below it means that End fills the list with the rows
        // before it too. The exact value depends on how many rows fit.
        EXPECT_LT(sTop, 29);
        Send(hwndDlg, kSingle, LM_DELETEALL, nullptr);
        // An emptied list answers as one that never had items, not with the old top index.
        EXPECT_EQ(Send(hwndDlg, kSingle, LM_QUERYTOPINDEX, nullptr), LIT_NONE);
    });
}
