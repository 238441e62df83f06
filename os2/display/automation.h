// The automation driver: plays a person at the keyboard, from a script (OS2_SCRIPT) or from C++ tests.
#pragma once

#include "os2_win.h"

#include <chrono>
#include <string>
#include <vector>

namespace os2::display {

// The outcome of one step: done, or what was awaited and what was shown instead.
struct StepResult {
    bool ok = true;
    std::string failure;
    explicit operator bool() const { return ok; }
};

// The steps of the script language. Texts are UTF-8 as a script holds them; each step waits
// (polling every 10 ms, the router idle in between) until it can be done or the timeout passes.
class Automation {
public:
    // A program with an Automation has a person: the headless watch (unanswered.h) stands down.
    Automation();

    void SetTimeout(double seconds);

    StepResult WaitDialog(USHORT id);
    StepResult WaitWindow(const std::string &title);
    StepResult WaitMsgBox(const std::string &text);
    StepResult Click(USHORT id);
    StepResult Click(const std::string &label);
    StepResult Type(USHORT id, const std::string &text);
    StepResult Key(const std::string &name); // one key: Enter, Tab, Alt+R, Ctrl+Shift+Home ...
    StepResult Select(USHORT id, const std::string &item);
    StepResult Select(USHORT id, int index);
    StepResult DoubleClick(USHORT id, const std::string &item);
    StepResult Expect(USHORT id, const std::string &text);
    StepResult Insert(char drive, USHORT medium);
    StepResult Eject(char drive);
    StepResult Screenshot(const std::string &path);

private:
    StepResult SelectAsClicked(HWND hwndList, SHORT index, const std::string &what);

    std::chrono::milliseconds timeout_{10000};
};

// The volume label of the medium in a drive (code page 850); empty when it has none.
std::string VolumeLabel(char chDrive);

// One line of a script, parsed.
struct ScriptStep {
    enum class Kind {
        WaitDialog, WaitWindow, WaitMsgBox, ClickId, ClickLabel, Type, Key, SelectItem, SelectIndex,
        DoubleClick, Expect, Insert, Eject, Screenshot, Timeout
    };
    int line = 0;
    Kind kind = Kind::Key;
    USHORT id = 0;
    int number = 0;                // SelectIndex's N, Insert's medium
    double seconds = 0;            // Timeout
    char drive = 0;                // Insert, Eject
    std::string text;              // title, label, text, item or path (UTF-8, escapes resolved)
    std::vector<std::string> keys; // Key
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::string error; // "script:LINE: what is wrong" for the first bad line; empty when good
};

ParsedScript ParseScript(const std::string &source);

// Carries out one parsed step.
StepResult RunStep(Automation &automation, const ScriptStep &step);

// Runs a script file to its end. On a failed step writes "script:LINE: ..." to standard error and
// a screenshot FILE.failed.png beside the script, and returns false.
bool RunScript(const std::string &path);

// Called by WinInitialize: with OS2_SCRIPT set, the first call starts the script on its own
// thread; a failed script ends the program with exit status 70.
void StartAutomationIfScripted();

}  // namespace os2::display
