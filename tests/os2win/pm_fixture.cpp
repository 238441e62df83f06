// Test helpers for the window manager: the test module's templates, the recording dialog procedure.
#include "pm_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pm_test {
namespace {

// A named constant because the presentation parameter below stores its address, which has to stay
// valid as long as the templates do.
constexpr ULONG kAllBits = 0xFFFFFFFFUL;
const RESPRESPARAM kDefaultColour[] = {{PP_FOREGROUNDCOLOR, 4, &kAllBits}};

// In each template the first row is the frame and the rest are its controls, placed in dialog
// units from the lower left. The paint tests put a button at x 120 to 180, y 4 to 16, relying on
// the space right of Cancel, which ends at 56 + 38 = 94, being empty.
const RESDLGITEM kCreateItems[] = {
    {WC_FRAME, kDlgCreate, "Create Test", FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS, FCF_TITLEBAR | FCF_SYSMENU,
     20, 20, 229, 59, nullptr, 0},
    {WC_STATIC, 0xFFFF, "Path:", WS_VISIBLE | SS_TEXT | DT_LEFT, 0, 8, 27, 25, 8, nullptr, 0},
    {WC_ENTRYFIELD, 11, "", WS_VISIBLE | ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | WS_GROUP, 0, 38, 27, 162, 8,
     nullptr, 0},
    {WC_BUTTON, 1, "~Create", WS_VISIBLE | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 0, 6, 4, 38, 12, nullptr, 0},
    {WC_BUTTON, 2, "Cancel", WS_VISIBLE, 0, 56, 4, 38, 12, nullptr, 0},
};

// Beta and Help have no WS_GROUP, so they belong to the group that Alpha starts.
const RESDLGITEM kButtonItems[] = {
    {WC_FRAME, kDlgButtons, "Buttons", FS_DLGBORDER, FCF_TITLEBAR, 10, 10, 200, 80, nullptr, 0},
    {WC_STATIC, 0xFFFF, "~Name:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, 0, 5, 50, 30, 8, nullptr, 0},
    {WC_ENTRYFIELD, 11, "abc", WS_VISIBLE | ES_MARGIN | WS_TABSTOP | WS_GROUP, 0, 40, 50, 100, 8, nullptr, 0},
    {WC_BUTTON, 21, "~Alpha", WS_VISIBLE | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 0, 5, 5, 40, 12, nullptr, 0},
    {WC_BUTTON, 22, "~Beta", WS_VISIBLE | WS_TABSTOP, 0, 50, 5, 40, 12, nullptr, 0},
    {WC_BUTTON, 23, "Help", WS_VISIBLE | BS_HELP | WS_TABSTOP, 0, 95, 5, 40, 12, nullptr, 0},
};

// The two list boxes differ in selection: 31 takes a single one, 32 has LS_MULTIPLESEL.
const RESDLGITEM kListItems[] = {
    {WC_FRAME, kDlgList, "Lists", FS_DLGBORDER, FCF_TITLEBAR, 10, 10, 200, 120, nullptr, 0},
    {WC_LISTBOX, 31, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0, 5, 30, 80, 80, nullptr, 0},
    {WC_LISTBOX, 32, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | LS_MULTIPLESEL, 0, 100, 30, 80, 80, nullptr, 0},
    {WC_BUTTON, 1, "OK", WS_VISIBLE | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 0, 5, 5, 40, 12, nullptr, 0},
};

// Unlike the other templates, this frame is itself WS_VISIBLE, and its static text carries a
// presentation parameter.
const RESDLGITEM kTextItems[] = {
    {WC_FRAME, kDlgText, "Text", FS_DLGBORDER | WS_VISIBLE, FCF_TITLEBAR, 43, 62, 286, 102, nullptr, 0},
    {WC_BUTTON, 2, "Quit", WS_VISIBLE | WS_TABSTOP, 0, 235, 10, 38, 13, nullptr, 0},
    {WC_STATIC, 1, "", WS_VISIBLE | SS_TEXT | DT_WORDBREAK | WS_GROUP, 0, 5, 31, 274, 64, kDefaultColour, 1},
};

// FS_SCREENALIGN makes the position count from the screen's origin and not from the owner.
const RESDLGITEM kScreenItems[] = {
    {WC_FRAME, kDlgScreen, "Screen", FS_DLGBORDER | FS_SCREENALIGN, FCF_TITLEBAR | FCF_SYSMENU, 20, 20, 229, 59,
     nullptr, 0},
    {WC_BUTTON, 1, "OK", WS_VISIBLE | BS_DEFAULT | WS_TABSTOP, 0, 6, 4, 38, 12, nullptr, 0},
};

const RESDLGITEM kBareItems[] = {
    {WC_FRAME, kDlgBare, "Bare", FS_BORDER, 0, 30, 40, 100, 50, nullptr, 0},
    {WC_BUTTON, 1, "OK", WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 38, 12, nullptr, 0},
};

// The negative position puts the lower left corner below and to the left of the origin it is
// measured from.
const RESDLGITEM kBelowItems[] = {
    {WC_FRAME, kDlgBelow, "Below", FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, -8, -24, 229, 59, nullptr, 0},
    {WC_BUTTON, 1, "OK", WS_VISIBLE | BS_DEFAULT | WS_TABSTOP, 0, 6, 4, 38, 12, nullptr, 0},
};

// The last number of each entry is the row count of its array, frame included: kCreateItems is a
// frame and four controls, so 5. Adding a control means raising it by hand.
const RESDIALOG kDialogs[] = {
    {kDlgCreate, kCreateItems, 5}, {kDlgButtons, kButtonItems, 6}, {kDlgList, kListItems, 4},
    {kDlgText, kTextItems, 3},     {kDlgScreen, kScreenItems, 2},  {kDlgBare, kBareItems, 2},
    {kDlgBelow, kBelowItems, 2},
};

const RESSTRING kStrings[] = {{1, "Unable to create the directory."}, {2, "Second"}};

// 7 and 2 are the lengths of kDialogs and kStrings and must follow them.
const RESMODULE kModule = {"PMTEST", kDialogs, 7, kStrings, 2, nullptr, 0};

// Callbacks of the dialog now running on this thread, set by RunDialog and null outside it. Being
// per thread, dialogs on different threads don't see each other's.
thread_local const DialogRun *tpRun = nullptr;

MRESULT EXPENTRY RecordingDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        Log().Add("WM_INITDLG focus=" + std::to_string(WinQueryWindowUShort(HWNDFROMMP(mp1), QWS_ID)) +
                  " param=" + std::to_string(LONGFROMMP(mp2)));
        // onStart runs from a posted message, so it starts in the dialog's modal loop, once
        // initialisation is over, and not inside WM_INITDLG.
        WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr);
        return nullptr;
    case WM_USER + 1:
        if (tpRun && tpRun->onStart)
            tpRun->onStart(hwnd);
        return nullptr;
    case WM_COMMAND:
        Log().Add("WM_COMMAND " + std::to_string(SHORT1FROMMP(mp1)) + " focus=" + IdOfFocus());
        // A true result from onCommand means the command is dealt with and the dialog stays open.
        // Otherwise the command's id becomes the dialog's result, so button 2 makes RunDialog
        // return 2.
        if (tpRun && tpRun->onCommand && tpRun->onCommand(hwnd, SHORT1FROMMP(mp1)))
            return nullptr;
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return nullptr;
    case WM_HELP:
        Log().Add("WM_HELP " + std::to_string(SHORT1FROMMP(mp1)));
        return nullptr;
    case WM_CONTROL:
        Log().Add("WM_CONTROL " + std::to_string(SHORT1FROMMP(mp1)) + " " + std::to_string(SHORT2FROMMP(mp1)));
        return nullptr;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// The transcript lives in a folder of this run's own, made afresh and removed when the program ends,
// so that runs side by side never share one and none is left behind.
class TranscriptFolder {
public:
    TranscriptFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "os2win-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr)
            std::abort();
        folder_ = templ;
        path_ = (folder_ / "transcript.txt").string();
        setenv("OS2_TRANSCRIPT", path_.c_str(), 1);
    }
    ~TranscriptFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string &path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

std::string TranscriptPath()
{
    static TranscriptFolder folder;
    return folder.path();
}

}  // namespace

// One log for the whole process, made on first use and not cleared between tests, so a test that
// compares it clears it first.
MessageLog &Log()
{
    static MessageLog log;
    return log;
}

std::vector<std::string> LogWith(const std::vector<std::string> &prefixes)
{
    std::vector<std::string> out;
    for (const std::string &line : Log().Lines())
        for (const std::string &prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
                // A line that matches several prefixes is taken once, and the log's order is kept.
                break;
            }
    return out;
}

PmThread::PmThread()
{
    // Called for its side effect: the transcript variable is set before the window manager is
    // initialised.
    TranscriptPath();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
}

PmThread::~PmThread()
{
    // The queue belongs to the anchor block, so it goes first.
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
}

void Pump()
{
    QMSG qmsg;
    // Returns as soon as the queue is empty instead of waiting, but also handles messages that are
    // posted while it runs.
    while (WinPeekMsg(NULLHANDLE, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
        WinDispatchMsg(NULLHANDLE, &qmsg);
}

HMODULE TestModule()
{
    // Registered on the first call; later calls return the same handle.
    static HMODULE hmod = Os2RegisterModule(&kModule, FALSE);
    return hmod;
}

USHORT RunDialog(USHORT id, const DialogRun &run, PVOID pCreate, HWND hwndOwner)
{
    // The outer run is put back afterwards, so a callback can open a nested dialog without losing
    // its own callbacks. run is only borrowed for the modal call, which lets callers pass a
    // temporary.
    const DialogRun *pOuter = tpRun;
    tpRun = &run;
    USHORT us = WinDlgBox(HWND_DESKTOP, hwndOwner, RecordingDlgProc, TestModule(), id, pCreate);
    tpRun = pOuter;
    return us;
}

void PressKey(USHORT vkey, USHORT fsExtra)
{
    // Keys with no character here, such as the arrows, get chr 0 and no KC_CHAR.
    USHORT chr = vkey == VK_ENTER || vkey == VK_NEWLINE ? '\r' : vkey == VK_ESC ? 0x1B : vkey == VK_SPACE ? ' ' : 0;
    os2::win::InjectChar(KC_VIRTUALKEY | (chr ? KC_CHAR : 0) | fsExtra, chr, vkey);
}

void PressChar(char ch, USHORT fsExtra)
{
    // The cast stops sign extension: where char is signed, 0xE9 would otherwise arrive as 0xFFE9.
    os2::win::InjectChar(KC_CHAR | fsExtra, static_cast<UCHAR>(ch), 0);
}

std::string IdOfFocus()
{
    HWND hwnd = WinQueryFocus(HWND_DESKTOP, FALSE);
    return hwnd ? std::to_string(WinQueryWindowUShort(hwnd, QWS_ID)) : "none";
}

std::thread ClickWhenShown(USHORT idFrame, USHORT idButton)
{
    // The ids are captured by value because the thread outlives this call. The caller has to join
    // the returned thread.
    return std::thread([idFrame, idButton] {
        // At 5 ms a try this waits for about five seconds before it records a failure.
        for (int i = 0; i < 1000; ++i) {
            HWND hwndActive = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
            if (hwndActive && WinQueryWindowUShort(hwndActive, QWS_ID) == idFrame && WinIsWindowVisible(hwndActive)) {
                // Posted, not sent, so this thread does not wait for the dialog's thread to handle
                // the click.
                WinPostMsg(WinWindowFromID(hwndActive, idButton), BM_CLICK, nullptr, nullptr);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "frame " << idFrame << " never became active";
    });
}

std::string ReadTranscript()
{
    std::ifstream in(TranscriptPath());
    std::stringstream ss;
    // If the file does not exist nothing is copied and the result is an empty string.
    ss << in.rdbuf();
    return ss.str();
}

void ClearTranscript() { std::ofstream(TranscriptPath(), std::ios::trunc); }

ULONG WindowPixel(HWND hwnd, LONG x, LONG y)
{
    HPS hps = WinGetPS(hwnd);
    // Switches the presentation space to RGB, so the pixel comes back as a colour value and not as
    // a colour index.
    GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_RGB, 0, 0, nullptr);
    POINTL ptl{x, y};
    LONG l = GpiQueryPel(hps, &ptl);
    WinReleasePS(hps);
    return static_cast<ULONG>(l);
}

namespace {

FONTMETRICS SystemMetrics()
{
    FONTMETRICS fm{};
    HPS hps = WinGetPS(HWND_DESKTOP);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    return fm;
}

}  // namespace

// A horizontal dialog unit is a quarter of the average character width. Multiplying first loses
// less to rounding: with a width of 6, 3 units give 18 / 4 = 4, where dividing first would give 3.
LONG DlgX(LONG units) { return units * SystemMetrics().lAveCharWidth / 4; }
// A vertical unit is an eighth of the character height: with a height of 16, 12 units are 24
// pixels.
LONG DlgY(LONG units) { return units * SystemMetrics().lMaxBaselineExt / 8; }

RECTL DesktopRect(HWND hwnd)
{
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    // The queried position is relative to the parent, so only the size is used from it and the
    // window's own origin is mapped to the desktop. A 200x120 window at 50,50 gives 50, 50, 250,
    // 170, with the right and top edges exclusive.
    POINTL ptl{0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
    return RECTL{ptl.x, ptl.y, ptl.x + swp.cx, ptl.y + swp.cy};
}

}  // namespace pm_test
