// The automation steps on the windows of the process, through the public window calls and the input router.
#include "display/automation.h"

#include "display/keys.h"
#include "display/screenshot.h"
#include "display/transcript.h"
#include "display/unanswered.h"
#include "kernel/codepage.h"
#include "kernel/start_paths.h"
#include "os2_dos.h"
#include "os2_host.h"
#include "win/input.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace os2::display {

namespace {

// Both polling loops sleep this long only after a look that found the condition unmet and the
// deadline not reached, so a step that is ready at once costs no sleep.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

std::string Utf8(const std::string &cp850) { return Cp850ToUtf8(cp850); }
std::string Cp850(const std::string &utf8) { return Utf8ToCp850(utf8, '?'); }

// Predefined window classes answer with a number in text form: the steps below compare against
// "#3" for buttons, "#5" for statics, "#6" for entry fields and "#7" for list boxes.
std::string ClassOf(HWND hwnd)
{
    char sz[64] = "";
    WinQueryClassName(hwnd, sizeof sz, sz);
    return sz;
}

std::string TextOf(HWND hwnd)
{
    SHORT cch = WinQueryWindowTextLength(hwnd);
    if (cch <= 0)
        return {};
    // One byte more than the length makes room for the closing NUL, which the resize then cuts
    // off: "OK" has length 2, a buffer of 3 and ends as 2. The count returned by the second call
    // decides, since the text may have changed after its length was asked.
    std::string text(static_cast<size_t>(cch) + 1, '\0');
    SHORT got = WinQueryWindowText(hwnd, static_cast<SHORT>(text.size()), text.data());
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// Button texts carry '~' before the mnemonic letter, so "~Yes" compares and prints as "Yes".
std::string WithoutTildes(std::string text)
{
    std::erase(text, '~');
    return text;
}

// NULLHANDLE when no window is active, a normal state between two dialogs; callers test for it
// before they ask the window anything.
HWND Active() { return WinQueryActiveWindow(HWND_DESKTOP, FALSE); }
USHORT IdOf(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }
// The null test comes first so that the id is never asked of a missing window.
bool IsMsgBox(HWND hwnd) { return hwnd != NULLHANDLE && IdOf(hwnd) == MSGBOX_FRAME_ID; }
bool Usable(HWND hwnd) { return WinIsWindowVisible(hwnd) && WinIsWindowEnabled(hwnd); }

// Every window below hwnd, depth first, until visit returns true; that window is returned.
HWND FindBelow(HWND hwnd, const std::function<bool(HWND)> &visit)
{
    // Siblings are taken in z-order from the top, and a child is shown to visit before its own
    // children. With equal ids in one window, the first in this order wins.
    for (HWND child = WinQueryWindow(hwnd, QW_TOP, FALSE); child != NULLHANDLE;
         child = WinQueryWindow(child, QW_NEXT, FALSE)) {
        if (visit(child))
            return child;
        if (HWND found = FindBelow(child, visit); found != NULLHANDLE)
            return found;
    }
    return NULLHANDLE;
}

// The id alone is not enough: a static text may share a number with a button, so the class must
// match too. A null top window gives a null result, which lets callers pass Active() unchecked.
HWND ControlOf(HWND hwndTop, USHORT id, const char *pszClass)
{
    if (hwndTop == NULLHANDLE)
        return NULLHANDLE;
    return FindBelow(hwndTop, [&](HWND h) { return IdOf(h) == id && ClassOf(h) == pszClass; });
}

std::string ButtonLabels(HWND hwndTop)
{
    std::string labels;
    // The visitor returns false every time, so the search never stops early and serves as a walk
    // over all windows below. Two visible buttons "~OK" and "Cancel" give " [OK] [Cancel]".
    FindBelow(hwndTop, [&](HWND h) {
        if (ClassOf(h) == "#3" && WinIsWindowVisible(h))
            labels += " [" + Utf8(WithoutTildes(TextOf(h))) + "]";
        return false;
    });
    return labels;
}

// What a person would say is on the screen: the active window, its kind, texts and buttons.
std::string Describe(HWND hwnd)
{
    if (hwnd == NULLHANDLE)
        return "no active window";
    // Asked before the general case, so a message box is reported with its text and not as a
    // dialog with the frame's id.
    if (IsMsgBox(hwnd))
        return "message box " + TranscriptQuote(TextOf(hwnd)) + " " +
               TranscriptQuote(TextOf(WinWindowFromID(hwnd, MSGBOX_TEXT_ID))) + ButtonLabels(hwnd);
    std::string kind = IdOf(hwnd) != 0 ? "dialog " + std::to_string(IdOf(hwnd)) + " " : "window ";
    return kind + TranscriptQuote(TextOf(hwnd)) + ButtonLabels(hwnd);
}

// Joins the items with a line feed between them and none at the end: the items A and B give
// "A\nB", the form Expect compares with.
std::string ListItems(HWND hwndList)
{
    std::string items;
    SHORT c = SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < c; ++i) {
        // Cleared for each item, so a query that writes nothing yields an empty text and not the
        // item before. The size passed limits a longer item to what fits the buffer.
        char sz[512] = "";
        WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof sz), MPFROMP(sz));
        items += (i == 0 ? "" : "\n") + std::string(sz);
    }
    return items;
}

// The text a person sees in a control: a list box shows its items, a picture no text.
std::string ControlText(HWND hwnd)
{
    const std::string cls = ClassOf(hwnd);
    if (cls == "#7")
        return ListItems(hwnd);
    if (cls == "#5") {
        // The mask keeps the bits that tell the kind of static control; other style bits would
        // spoil the comparisons below.
        ULONG type = WinQueryWindowULong(hwnd, QWL_STYLE) & 0x7F;
        if (type == SS_BITMAP || type == SS_ICON || type == SS_SYSICON)
            return {};
    }
    return TextOf(hwnd);
}

StepResult Done() { return {}; }
StepResult Failed(std::string text) { return {false, std::move(text)}; }

// Posted, as a click is: the button's command may run a dialog of its own.
void Press(HWND hwndButton)
{
    // A sent message would hold this thread until a dialog opened by the command was closed again,
    // and the script could not then play the steps inside that dialog.
    WinPostMsg(hwndButton, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    win::WaitIdle();
}

// What a person's click does to a control, done by the control's own thread as a posted message
// would be: the step is done once it has run, or once it opened a modal box (the box is the next
// step's business). Fails only when the thread never got to it in time.
StepResult ActOnWindowThread(std::chrono::milliseconds timeout, HWND hwnd, std::function<void()> act,
                             const std::string &what)
{
    struct Progress {
        std::atomic<bool> fStarted{false}, fFinished{false};
    };
    // Shared with the posted call, which may still be queued or running when the deadline makes
    // this function return; flags on the stack would be gone by then. For the same reason act must
    // hold its values by copy, as the callers' lambdas do.
    auto progress = std::make_shared<Progress>();
    bool fPosted = win::PostCall(hwnd, [progress, act = std::move(act)] {
        progress->fStarted = true;
        act();
        progress->fFinished = true;
    });
    if (!fPosted)
        return Failed(what + " awaited, shown no such window");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        win::WaitIdle();
        // Started but unfinished while all is idle means that act sits in a modal loop waiting for
        // input. Idleness without fStarted proves nothing, since the call may not have been
        // reached yet.
        if (progress->fFinished || (progress->fStarted && win::AllIdle()))
            return Done();
        // Tested after the condition, so even a timeout of 0 gives the call one chance to be seen
        // as done.
        if (std::chrono::steady_clock::now() >= deadline)
            return Failed(what + " awaited, shown " + Describe(Active()));
        std::this_thread::sleep_for(kPollInterval);
    }
}

void Inject(const KeyStroke &key) { win::InjectChar(key.fs, key.chr, key.vkey); }

// Polls until ready() holds, with the input router idle in between; then the step is done.
// awaited() says what the step waited for when time runs out.
StepResult Poll(std::chrono::milliseconds timeout, const std::function<bool()> &ready,
                const std::function<std::string()> &awaited)
{
    // The deadline is fixed once, and ready() is asked before the clock is, so it runs at least
    // once. The steps' ready() lambdas leave the handle or index they found in captured variables,
    // which are meaningful only when the result is ok.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        win::WaitIdle();
        if (ready())
            return Done();
        // The awaited text is built here, after the last look, and the active window is described
        // as it stands at that moment.
        if (std::chrono::steady_clock::now() >= deadline)
            return Failed(awaited() + " awaited, shown " + Describe(Active()));
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace

std::string VolumeLabel(char chDrive)
{
    // Zeroed first, and the label stays empty when the query fails.
    FSINFO fsi{};
    std::string label;
    // Drives count from 1, so 'C' gives 3; chDrive must be an upper-case letter. The label's
    // length is capped by both the reported count and the array, and ends earlier at a NUL.
    if (DosQFSInfo(static_cast<USHORT>(chDrive - 'A' + 1), FSIL_VOLSER, reinterpret_cast<PBYTE>(&fsi), sizeof fsi) == 0)
        label.assign(fsi.szVolLabel, strnlen(fsi.szVolLabel, std::min<size_t>(fsi.cch, sizeof fsi.szVolLabel)));
    return label;
}

Automation::Automation() { NoteAutomation(); }

void Automation::SetTimeout(double seconds)
{
    // Fractions of a millisecond are cut off: 1.5 gives 1500 ms, 0.0004 gives 0. The new value
    // holds for the steps that follow.
    timeout_ = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

StepResult Automation::WaitDialog(USHORT id)
{
    // Looks at the active window alone: a dialog with this id that lies behind another one does
    // not end the wait.
    return Poll(
        timeout_, [&] { HWND h = Active(); return h != NULLHANDLE && IdOf(h) == id && WinIsWindowVisible(h); },
        [&] { return "dialog " + std::to_string(id); });
}

StepResult Automation::WaitWindow(const std::string &title)
{
    // Window texts are in code page 850, so the title is converted once, before polling; a
    // character the code page lacks becomes '?'. A part of the title is enough: "Setup" finds
    // "Setup - Disk 1".
    const std::string cp850 = Cp850(title);
    return Poll(
        timeout_,
        [&] { HWND h = Active(); return h != NULLHANDLE && WinIsWindowVisible(h) && TextOf(h).find(cp850) != std::string::npos; },
        [&] { return "window " + TranscriptQuote(cp850); });
}

StepResult Automation::WaitMsgBox(const std::string &text)
{
    const std::string cp850 = Cp850(text);
    return Poll(
        timeout_,
        [&] {
            // IsMsgBox also refuses a null handle, so the calls after it get a window. The text
            // may be found in either the title or the message.
            HWND h = Active();
            return IsMsgBox(h) && WinIsWindowVisible(h) &&
                   (TextOf(h).find(cp850) != std::string::npos ||
                    TextOf(WinWindowFromID(h, MSGBOX_TEXT_ID)).find(cp850) != std::string::npos);
        },
        [&] { return "message box " + TranscriptQuote(cp850); });
}

StepResult Automation::Click(USHORT id)
{
    // Set anew by each look, since the active window may change between two looks. A button that
    // exists but is hidden or disabled keeps the step waiting.
    HWND hwndButton = NULLHANDLE;
    StepResult r = Poll(
        timeout_, [&] { hwndButton = ControlOf(Active(), id, "#3"); return hwndButton != NULLHANDLE && Usable(hwndButton); },
        [&] { return "button " + std::to_string(id); });
    if (r)
        Press(hwndButton);
    return r;
}

// A label matches a button's text without its '~', exactly or else without regard to case.
StepResult Automation::Click(const std::string &label)
{
    const std::string cp850 = Cp850(WithoutTildes(label));
    HWND hwndButton = NULLHANDLE;
    auto find = [&] {
        HWND hwndTop = Active();
        if (hwndTop == NULLHANDLE)
            return false;
        // The exact pass covers the whole window before case is ignored: with buttons "ok" and
        // "OK", the label "OK" takes the second even if the first comes earlier in the walk.
        for (bool fExact : {true, false}) {
            hwndButton = FindBelow(hwndTop, [&](HWND h) {
                if (ClassOf(h) != "#3" || !Usable(h))
                    return false;
                std::string text = WithoutTildes(TextOf(h));
                return fExact ? text == cp850 : Cp850EqualNoCase(text, cp850);
            });
            if (hwndButton != NULLHANDLE)
                return true;
        }
        return false;
    };
    StepResult r = Poll(timeout_, find, [&] { return "button " + TranscriptQuote(cp850); });
    if (r)
        Press(hwndButton);
    return r;
}

StepResult Automation::Type(USHORT id, const std::string &text)
{
    HWND hwndField = NULLHANDLE;
    StepResult r = Poll(
        timeout_, [&] { hwndField = ControlOf(Active(), id, "#6"); return hwndField != NULLHANDLE && Usable(hwndField); },
        [&] { return "entry field " + std::to_string(id); });
    if (!r)
        return r;
    // The focus must be in place before the first character, because injected characters name no
    // window. When this fails, nothing is typed, as the text could land in another control.
    r = ActOnWindowThread(
        timeout_, hwndField,
        [hwndField] {
            WinSetFocus(HWND_DESKTOP, hwndField);
            // Selecting the whole content makes the first character typed replace it instead of
            // adding to it.
            WinSendMsg(hwndField, EM_SETSEL, MPFROM2SHORT(0, WinQueryWindowTextLength(hwndField)), MPVOID);
        },
        "the focus in entry field " + std::to_string(id));
    if (!r)
        return r;
    // The cast through UCHAR keeps codes above 0x7F intact: 0x81 (ü) would otherwise turn into
    // 0xFF81 where char is signed.
    for (char ch : Cp850(text))
        win::InjectChar(KC_CHAR, static_cast<UCHAR>(ch), 0);
    win::WaitIdle();
    return Done();
}

StepResult Automation::Key(const std::string &name)
{
    // An unknown name fails at once, without waiting, since no window could make it valid. The key
    // itself goes wherever the input focus is.
    std::optional<KeyStroke> key = ParseKey(name);
    if (!key)
        return Failed("unknown key \"" + name + "\"");
    Inject(*key);
    win::WaitIdle();
    return Done();
}

StepResult Automation::Select(USHORT id, const std::string &item)
{
    const std::string cp850 = Cp850(item);
    HWND hwndList = NULLHANDLE;
    SHORT index = LIT_NONE;
    StepResult r = Poll(
        timeout_,
        [&] {
            hwndList = ControlOf(Active(), id, "#7");
            if (hwndList == NULLHANDLE)
                return false;
            // The search starts at the first item and heeds case, so of several equal items the
            // first is taken. LIT_NONE and the error results are negative, hence the test for 0 or
            // more.
            index = SHORT1FROMMR(WinSendMsg(hwndList, LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST),
                                            MPFROMP(cp850.c_str())));
            return index >= 0;
        },
        [&] { return "item " + TranscriptQuote(cp850) + " in list box " + std::to_string(id); });
    return r ? SelectAsClicked(hwndList, index,
                               "the selection of " + TranscriptQuote(cp850) + " in list box " + std::to_string(id))
             : r;
}

StepResult Automation::Select(USHORT id, int index)
{
    HWND hwndList = NULLHANDLE;
    StepResult r = Poll(
        timeout_,
        [&] {
            hwndList = ControlOf(Active(), id, "#7");
            // Items count from 0, so a list of 3 accepts 0 to 2. The upper limit is itself a
            // SHORT, so the cast after the wait loses nothing.
            return hwndList != NULLHANDLE && index >= 0 &&
                   index < SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
        },
        [&] { return "item #" + std::to_string(index) + " in list box " + std::to_string(id); });
    return r ? SelectAsClicked(hwndList, static_cast<SHORT>(index),
                               "the selection of item #" + std::to_string(index) + " in list box " + std::to_string(id))
             : r;
}

// A click gives the list box the focus, then selects: a key after it moves from that item.
StepResult Automation::SelectAsClicked(HWND hwndList, SHORT index, const std::string &what)
{
    return ActOnWindowThread(
        timeout_, hwndList,
        [hwndList, index] {
            WinSetFocus(HWND_DESKTOP, hwndList);
            WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
        },
        what);
}

// A double-click selects the item and tells the owner, as the list box does. Posted: the owner
// may open a dialog of its own and must not hold this thread meanwhile.
StepResult Automation::DoubleClick(USHORT id, const std::string &item)
{
    StepResult r = Select(id, item);
    if (!r)
        return r;
    // Looked up again because Select keeps the handle it found to itself.
    HWND hwndList = ControlOf(Active(), id, "#7");
    WinPostMsg(WinQueryWindow(hwndList, QW_OWNER, FALSE), WM_CONTROL, MPFROM2SHORT(id, LN_ENTER), MPFROMHWND(hwndList));
    win::WaitIdle();
    return r;
}

StepResult Automation::Expect(USHORT id, const std::string &text)
{
    const std::string cp850 = Cp850(text);
    std::string shown;
    bool fFound = false;
    StepResult r = Poll(
        timeout_,
        [&] {
            HWND hwndTop = Active();
            // Found by id alone, whatever the class, so that texts, fields, buttons and lists can
            // all be checked.
            HWND h = hwndTop == NULLHANDLE ? NULLHANDLE : FindBelow(hwndTop, [&](HWND c) { return IdOf(c) == id; });
            fFound = h != NULLHANDLE;
            shown = fFound ? ControlText(h) : std::string();
            // The whole text must be equal, unlike the waits for titles, which accept a part.
            return fFound && shown == cp850;
        },
        [&] { return "text " + TranscriptQuote(cp850) + " in control " + std::to_string(id); });
    // The last look's text is added only when the control was there; without it the message
    // already says all that is known.
    if (!r && fFound)
        r.failure += ", the control showing " + TranscriptQuote(shown);
    return r;
}

StepResult Automation::Insert(char drive, USHORT medium)
{
    // toupper is defined only for unsigned char values and EOF, so a negative char must be
    // converted first.
    const char chDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    // A refused change fails at once; no polling could alter the answer.
    if (USHORT rc = Os2ChangeMedium(chDrive, medium); rc != 0)
        return Failed("medium " + std::to_string(medium) + " in " + chDrive + ": awaited, shown error " + std::to_string(rc));
    // The label is read after the change, so the transcript names the medium now in the drive.
    TranscriptLine(std::string("medium ") + chDrive + ": " + std::to_string(medium) + " " +
                   TranscriptQuote(VolumeLabel(chDrive)));
    return Done();
}

StepResult Automation::Eject(char drive)
{
    const char chDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    // Medium 0 stands for an empty drive, which is why the script's insert accepts numbers from 1
    // only.
    if (USHORT rc = Os2ChangeMedium(chDrive, 0); rc != 0)
        return Failed(std::string("an empty drive ") + chDrive + ": awaited, shown error " + std::to_string(rc));
    TranscriptLine(std::string("medium ") + chDrive + ": none");
    return Done();
}

StepResult Automation::Screenshot(const std::string &path)
{
    // Lets the input of earlier steps be worked off first, so that the picture shows their effect.
    win::WaitIdle();
    // Relative to where the program was started: the working directory follows the emulated one.
    return WriteScreenshot(FromStartDirectory(path)) ? Done()
                                                     : Failed("screenshot " + path + " awaited, shown no writable file");
}

}  // namespace os2::display
