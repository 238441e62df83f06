// Message boxes: the buttons each style gives, the answers, Esc, Help, the default button and
// the transcript lines.
#include "pm_fixture.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

using namespace pm_test;

namespace {

// Runs inside the box's modal loop: a message posted to this window before the box is made
// arrives once the box is up and focused.
thread_local std::function<void(HWND)> tOnBox;

// Procedure of the window that owns the boxes. It serves as the way into the modal loop through
// WM_USER and as the witness for WM_HELP.
MRESULT EXPENTRY ProbeProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_USER:
        // Box::Run posts WM_USER, and by the time the box's loop dispatches it the box is the
        // active window, so that handle is what the callback gets.
        if (tOnBox)
            tOnBox(WinQueryActiveWindow(HWND_DESKTOP, FALSE));
        return nullptr;
    case WM_HELP:
        Log().Add("owner WM_HELP " + std::to_string(SHORT1FROMMP(mp1)));
        return nullptr;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Keeps the owner window alive for a test. Declare it after PmThread: locals are destroyed in
// reverse order, so the window then goes before the message queue it depends on.
struct Box {
    HWND hwndOwner;
    Box()
    {
        WinRegisterClass(NULLHANDLE, "BoxProbe", ProbeProc, 0, 0);
        // An object window is never shown on the desktop but still receives posted messages, which
        // is all the owner needs.
        hwndOwner = WinCreateWindow(HWND_OBJECT, "BoxProbe", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    }
    ~Box() { WinDestroyWindow(hwndOwner); }
    USHORT Run(const char *pszText, const char *pszCaption, USHORT fs, std::function<void(HWND)> onBox)
    {
        // The callback has to be in place before the message that triggers it is posted.
        tOnBox = std::move(onBox);
        // Posted before the call below because WinMessageBox does not return until the box is
        // answered. The callback must therefore answer the box itself, or Run never comes back.
        WinPostMsg(hwndOwner, WM_USER, nullptr, nullptr);
        USHORT us = WinMessageBox(HWND_DESKTOP, hwndOwner, pszText, pszCaption, 0, fs);
        // The callback usually captures the test's locals by reference, so it is dropped before
        // those go out of scope.
        tOnBox = nullptr;
        return us;
    }
};

// The push buttons of a box in order: "id:label".
std::vector<std::string> Buttons(HWND hwndBox)
{
    std::vector<std::string> buttons;
    // The walk goes from the topmost child down through the z-order, so the expected lists depend
    // on that order as well as on the labels.
    for (HWND hwnd = WinQueryWindow(hwndBox, QW_TOP, FALSE); hwnd; hwnd = WinQueryWindow(hwnd, QW_NEXT, FALSE)) {
        char szClass[8], szText[32];
        WinQueryClassName(hwnd, sizeof szClass, szClass);
        // "#3" is the class name of WC_BUTTON; the title bar, the text and other children are
        // passed over.
        if (std::string(szClass) != "#3")
            continue;
        WinQueryWindowText(hwnd, sizeof szText, szText);
        // The mnemonic tilde stays in the label, as in "4:~Retry".
        buttons.push_back(std::to_string(WinQueryWindowUShort(hwnd, QWS_ID)) + ":" + szText);
    }
    return buttons;
}

void Click(HWND hwndBox, USHORT id) { WinSendMsg(WinWindowFromID(hwndBox, id), BM_CLICK, nullptr, nullptr); }

void SendKeyToFocus(USHORT vkey)
{
    // Only Esc and Enter carry a character here. For another key chr is 0 and KC_CHAR is left out,
    // so the message claims no character. It goes straight to the focus window, not through the
    // queue.
    USHORT chr = vkey == VK_ESC ? 0x1B : vkey == VK_NEWLINE ? '\r' : 0;
    WinSendMsg(WinQueryFocus(HWND_DESKTOP, FALSE), WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | (chr ? KC_CHAR : 0), 1, 0),
               MPFROM2SHORT(chr, vkey));
}

// One box style with what it should show. buttons and pressNames run in parallel: entry i of each
// describes the same button, so both need the same length.
struct Style {
    USHORT fs;
    const char *pszName;
    std::vector<std::string> buttons;
    std::vector<std::string> pressNames;
};

// Buttons are listed in the order the box shows them. The first one also matters to the Esc test,
// which presses it to close a box that has no Cancel.
const Style kStyles[] = {
    {MB_OK, "OK", {"1:OK"}, {"OK"}},
    {MB_OKCANCEL, "OKCANCEL", {"1:OK", "2:Cancel"}, {"OK", "CANCEL"}},
    {MB_RETRYCANCEL, "RETRYCANCEL", {"4:~Retry", "2:Cancel"}, {"RETRY", "CANCEL"}},
    {MB_ABORTRETRYIGNORE, "ABORTRETRYIGNORE", {"3:~Abort", "4:~Retry", "5:~Ignore"}, {"ABORT", "RETRY", "IGNORE"}},
    {MB_YESNO, "YESNO", {"6:~Yes", "7:~No"}, {"YES", "NO"}},
    {MB_YESNOCANCEL, "YESNOCANCEL", {"6:~Yes", "7:~No", "2:Cancel"}, {"YES", "NO", "CANCEL"}},
    {MB_CANCEL, "CANCEL", {"2:Cancel"}, {"CANCEL"}},
    {MB_ENTER, "ENTER", {"9:~Enter"}, {"ENTER"}},
    {MB_ENTERCANCEL, "ENTERCANCEL", {"9:~Enter", "2:Cancel"}, {"ENTER", "CANCEL"}},
};

// std::stoi stops at the colon, so "4:~Retry" gives 4. The string must start with a digit, or it
// throws.
USHORT IdOf(const std::string &button) { return static_cast<USHORT>(std::stoi(button)); }

}  // namespace

// Every button of every style: the box shows the style's buttons, the button answers its id, and
// the transcript tells the box and the press.
TEST(MessageBox, EachStyleShowsItsButtonsAndEachButtonAnswersItsId)
{
    PmThread pm;
    Box box;
    for (const Style &style : kStyles)
        for (size_t i = 0; i < style.buttons.size(); ++i) {
            // Emptied before each box, since the check below compares the entire transcript with
            // this one box and press.
            ClearTranscript();
            std::vector<std::string> shown;
            USHORT idBox = 0;
            USHORT us = box.Run("Text", "Caption", style.fs, [&](HWND hwndBox) {
                shown = Buttons(hwndBox);
                idBox = WinQueryWindowUShort(hwndBox, QWS_ID);
                Click(hwndBox, IdOf(style.buttons[i]));
            });
            EXPECT_EQ(shown, style.buttons) << style.pszName;
            EXPECT_EQ(idBox, MSGBOX_FRAME_ID) << style.pszName;
            EXPECT_EQ(us, IdOf(style.buttons[i])) << style.pszName << " button " << i;
            // The second button of the YESNO row, for example, expects a line ending in YESNO
            // NOICON and then "press NO". NOICON appears because the table's styles set no icon.
            EXPECT_EQ(ReadTranscript(), std::string("msgbox \"Caption\" \"Text\" ") + style.pszName + " NOICON\n" +
                                            "press " + style.pressNames[i] + "\n")
                << style.pszName << " button " << i;
        }
}

// Esc answers Cancel where the box has one and does nothing where it has none.
TEST(MessageBox, EscIsCancelOnlyWhereThereIsACancelButton)
{
    PmThread pm;
    Box box;
    for (const Style &style : kStyles) {
        // The expectation comes from the table itself: a style has Cancel if "2:Cancel" is among
        // its buttons, whatever its position.
        bool fCancel = std::find(style.buttons.begin(), style.buttons.end(), "2:Cancel") != style.buttons.end();
        bool fOpenAfterEsc = false;
        USHORT us = box.Run("Esc?", "Keys", style.fs, [&](HWND hwndBox) {
            SendKeyToFocus(VK_ESC);
            // Runs whatever the key has queued before the box is checked, so a pending dismissal
            // is not mistaken for an open box.
            Pump();
            fOpenAfterEsc = WinIsWindowVisible(hwndBox);
            // A box that ignored Esc still has to be answered, or Run would not return.
            if (fOpenAfterEsc)
                Click(hwndBox, IdOf(style.buttons[0]));
        });
        // For YESNO the answer is 6, from the click on the first button; for YESNOCANCEL it is 2,
        // from Esc.
        EXPECT_EQ(us, fCancel ? MBID_CANCEL : IdOf(style.buttons[0])) << style.pszName;
        EXPECT_EQ(fOpenAfterEsc, !fCancel) << style.pszName;
    }
}

// Follows a Help press from the box to its owner: ProbeProc logs the WM_HELP, the box stays up,
// and only the later OK click ends it. The owner is disabled while the box is open and enabled
// again afterwards.
TEST(MessageBox, HelpButtonTellsTheOwnerAndLeavesTheBoxOpen)
{
    PmThread pm;
    Box box;
    ClearTranscript();
    Log().Clear();
    std::vector<std::string> shown;
    // Both start at the value the checks reject, so a callback that never ran would fail the test.
    bool fOwnerEnabled = true, fOpenAfterHelp = false;
    USHORT us = box.Run("Need help?", "Help", MB_OKCANCEL | MB_HELP, [&](HWND hwndBox) {
        shown = Buttons(hwndBox);
        fOwnerEnabled = WinIsWindowEnabled(box.hwndOwner);
        Click(hwndBox, MBID_HELP);
        Pump();
        fOpenAfterHelp = WinIsWindowVisible(hwndBox);
        Click(hwndBox, MBID_OK);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"1:OK", "2:Cancel", "8:Help"}));
    EXPECT_EQ(us, MBID_OK);
    EXPECT_FALSE(fOwnerEnabled);
    EXPECT_TRUE(WinIsWindowEnabled(box.hwndOwner));
    EXPECT_TRUE(fOpenAfterHelp);
    EXPECT_EQ(LogWith({"owner"}), std::vector<std::string>{"owner WM_HELP " + std::to_string(MBID_HELP)});
    // The Help press leaves no line of its own; only the button that closed the box is written.
    EXPECT_EQ(ReadTranscript(), "msgbox \"Help\" \"Need help?\" OKCANCEL+HELP NOICON\npress OK\n");
}

// Each row: icon style and how the transcript names it.
TEST(MessageBox, TranscriptNamesTheIconAndQuotesCaptionAndText)
{
    struct Case {
        USHORT fs;
        const char *pszIcon;
    } cases[] = {
        {MB_NOICON, "NOICON"},       {MB_ICONHAND, "HAND"},         {MB_ICONQUESTION, "QUESTION"},
        {MB_ICONEXCLAMATION, "EXCLAMATION"}, {MB_ICONASTERISK, "ASTERISK"},
    };
    PmThread pm;
    Box box;
    for (const Case &c : cases) {
        ClearTranscript();
        // The newline, tab and quotes are written to the transcript as backslash escapes, which
        // keeps each box on a single line.
        box.Run("Line one\nLine\t\"two\"", "Cap", MB_OK | c.fs, [](HWND hwndBox) { Click(hwndBox, MBID_OK); });
        EXPECT_EQ(ReadTranscript(), std::string("msgbox \"Cap\" \"Line one\\nLine\\t\\\"two\\\"\" OK ") + c.pszIcon +
                                        "\npress OK\n");
    }
}

// Each row: the default-button style, the button that has the focus and the default mark, and
// what Enter answers.
TEST(MessageBox, DefaultButtonStyleChoosesTheFocusedButtonEnterPresses)
{
    // MB_DEFBUTTON styles count positions, not ids: the third button of YESNOCANCEL is Cancel,
    // whose id is 2.
    struct Case {
        USHORT fs;
        USHORT idDefault;
    } cases[] = {
        {MB_YESNOCANCEL | MB_DEFBUTTON1, MBID_YES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, MBID_NO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, MBID_CANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, MBID_RETRY},
    };
    PmThread pm;
    Box box;
    for (const Case &c : cases) {
        USHORT idFocus = 0;
        bool fMarked = false;
        USHORT us = box.Run("Default?", "Keys", c.fs, [&](HWND hwndBox) {
            // Focus and default mark are read before Enter is sent, because Enter answers the box.
            idFocus = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP, FALSE), QWS_ID);
            fMarked = WinQueryWindowULong(WinWindowFromID(hwndBox, c.idDefault), QWL_STYLE) & BS_DEFAULT;
            // Enter goes to the window with the focus and no button is named, so the answer shows
            // which button the style chose.
            SendKeyToFocus(VK_NEWLINE);
        });
        EXPECT_EQ(idFocus, c.idDefault) << std::hex << c.fs;
        EXPECT_TRUE(fMarked) << std::hex << c.fs;
        EXPECT_EQ(us, c.idDefault) << std::hex << c.fs;
    }
}

TEST(MessageBox, TextIsTheStaticChildAndTheCaptionTheTitle)
{
    PmThread pm;
    Box box;
    std::string text, title;
    box.Run("The text", "The caption", MB_OK, [&](HWND hwndBox) {
        char sz[64];
        WinQueryWindowText(WinWindowFromID(hwndBox, MSGBOX_TEXT_ID), sizeof sz, sz);
        // Copied out at once because the same buffer is used again for the title.
        text = sz;
        WinQueryWindowText(hwndBox, sizeof sz, sz);
        title = sz;
        Click(hwndBox, MBID_OK);
    });
    EXPECT_EQ(text, "The text");
    EXPECT_EQ(title, "The caption");
}

// A long caption over a short text: the box is wide enough for the whole caption in its title bar.
TEST(MessageBox, BoxIsWideEnoughForItsCaption)
{
    PmThread pm;
    Box box;
    const char *pszCaption = "Insert The QUARN DRAW Fonts Disk ";
    LONG cxBox = 0, cxTitle = 0, cxCaption = 0;
    box.Run("Disk 2 of 4", pszCaption, MB_OKCANCEL, [&](HWND hwndBox) {
        RECTL rclBox, rclTitle;
        POINTL aptl[TXTBOX_COUNT];
        HPS hps = WinGetPS(hwndBox);
        // The TXTBOX_CONCAT point is where a following character would start, so its x is the full
        // advance width, including the caption's trailing space.
        GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(pszCaption)), pszCaption, TXTBOX_COUNT, aptl);
        WinReleasePS(hps);
        cxCaption = aptl[TXTBOX_CONCAT].x;
        WinQueryWindowRect(hwndBox, &rclBox);
        // The title bar is measured, not just the box, because borders and other frame controls
        // take part of the box's width.
        WinQueryWindowRect(WinWindowFromID(hwndBox, FID_TITLEBAR), &rclTitle);
        cxBox = rclBox.xRight - rclBox.xLeft;
        cxTitle = rclTitle.xRight - rclTitle.xLeft;
        Click(hwndBox, MBID_OK);
    });
    EXPECT_GT(cxTitle, cxCaption) << "box " << cxBox;
}

// A box whose parent is a small frame stands over that frame, whole on the screen, on top and
// active, as a person must see it to answer it. Each row: where the parent frame is.
TEST(MessageBox, BoxOfASmallParentIsCentredOnItAndKeptOnTheScreen)
{
    struct Case {
        const char *pszWhere;
        SHORT x, y;
    } cases[] = {{"middle", 160, 180}, {"top right corner", 560, 440}, {"lower left, partly off", -100, -60}};
    PmThread pm;
    for (const Case &c : cases) {
        ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
        HWND hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "Status", 0, 0, 0, nullptr);
        WinSetWindowPos(hwndFrame, NULLHANDLE, c.x, c.y, 320, 120, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        Pump();
        RECTL rclParent = DesktopRect(hwndFrame), rclBox{};
        HWND hwndBoxParent = NULLHANDLE;
        USHORT idActive = 0;
        ULONG rgbTitle = 0;
        std::thread person([&] {
            // The box is up, as the script's `wait msgbox` finds it, once it is the active window.
            for (int i = 0; i < 300 && WinQueryWindowUShort(WinQueryActiveWindow(HWND_DESKTOP, FALSE), QWS_ID) !=
                                           MSGBOX_FRAME_ID;
                 ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            os2::win::WaitIdle();
            HWND hwndActive = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
            idActive = WinQueryWindowUShort(hwndActive, QWS_ID);
            hwndBoxParent = WinQueryWindow(hwndActive, QW_PARENT, FALSE);
            rclBox = DesktopRect(hwndActive);
            HWND hwndTitle = WinWindowFromID(hwndActive, FID_TITLEBAR);
            RECTL rclTitle;
            WinQueryWindowRect(hwndTitle, &rclTitle);
            rgbTitle = WindowPixel(hwndTitle, 2, rclTitle.yTop / 2);
            if (idActive == MSGBOX_FRAME_ID)
                WinPostMsg(WinWindowFromID(hwndActive, MBID_OK), BM_CLICK, nullptr, nullptr);
            else  // a box nobody can see: the modal loop ends as at shutdown
                WinPostQueueMsg(static_cast<HMQ>(WinQueryWindowULong(hwndFrame, QWL_HMQ)), WM_QUIT, nullptr, nullptr);
        });
        USHORT us = WinMessageBox(hwndFrame, hwndFrame, "OpenFile: DosOpen Failed", "Internal Error", 0,
                                  MB_OK | MB_ICONHAND);
        person.join();
        EXPECT_EQ(us, MBID_OK) << c.pszWhere;
        EXPECT_EQ(idActive, MSGBOX_FRAME_ID) << c.pszWhere;
        EXPECT_EQ(hwndBoxParent, HWND_DESKTOP) << c.pszWhere;
        EXPECT_EQ(rgbTitle, 0x000080u) << c.pszWhere << ": the box's title bar is seen, active";
        EXPECT_GE(rclBox.xLeft, 0) << c.pszWhere;
        EXPECT_GE(rclBox.yBottom, 0) << c.pszWhere;
        EXPECT_LE(rclBox.xRight, 640) << c.pszWhere;
        EXPECT_LE(rclBox.yTop, 480) << c.pszWhere;
        if (std::string(c.pszWhere) == "middle") {
            EXPECT_NEAR(rclBox.xLeft + rclBox.xRight, rclParent.xLeft + rclParent.xRight, 1);
            EXPECT_NEAR(rclBox.yBottom + rclBox.yTop, rclParent.yBottom + rclParent.yTop, 1);
        }
        WinDestroyWindow(hwndFrame);
    }
}
