// Scripted runs of the installer: a machine of its own, a script, and the transcript it leaves.
#pragma once

#include "scripted_machine.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace install_test {

namespace fs = std::filesystem;
using quarn_test::RunResult;

// What the transcript says for the installer's windows and boxes.
inline const std::string kTitle = "\"QuarnDraw Installation\"";
inline const std::string kShowIntro = "show dialog 20 " + kTitle;
inline const std::string kShowCrtDir = "show dialog 10 " + kTitle;
inline const std::string kShowStatus = "show window " + kTitle;
inline const std::string kHideStatus = "hide window " + kTitle;
inline const std::string kAskTerminate =
    "msgbox " + kTitle + " \"Do you wish to terminate the program installation?\" YESNO+HELP QUESTION";
inline const std::string kPathNotFound =
    "msgbox " + kTitle + " \"Unable to create the directory due to a PATH NOT FOUND error.\" RETRYCANCEL+HELP HAND";
inline const std::string kCreateFailed =
    "msgbox " + kTitle + " \"Unable to create the QuarnDraw! directory due to an error.\" CANCEL+HELP HAND";

// The script steps that take both introduction dialogs with Continue and reach dialog 10.
inline const std::string kToCrtDir = "wait dialog 20\nclick \"Continue\"\n"
                                     "wait dialog 20\nclick \"Continue\"\n"
                                     "wait dialog 10\n";
inline const std::vector<std::string> kIntroContinued = {kShowIntro, "close dialog 20 3", kShowIntro,
                                                          "close dialog 20 3", kShowCrtDir};

// One run of the real program on a fresh machine whose drive C: is the folder driveC().
class InstallRun : public quarn_test::ScriptedMachine {
public:
    InstallRun() { fs::create_directories(driveC()); }

    // Extra drive entries after C: ("D:=/path,readonly"), and options of C: (",free=1000").
    void SetDrives(const std::string &cOptions, const std::string &more = "")
    {
        cOptions_ = cOptions;
        moreDrives_ = more;
    }

    // Runs the installer (or a copy of it elsewhere) with the script; a run that hangs is ended
    // after a minute (status 124).
    RunResult Run(const std::string &script, const std::string &exe = INSTALL_EXE)
    {
        std::string drives = "C:=" + driveC().string() + cOptions_;
        if (!moreDrives_.empty())
            drives += ";" + moreDrives_;
        return RunScript(exe, {}, script, dir_.path(), drives);
    }

    // The transcript's lines. Create starts the worker before the main thread shows the status
    // window and closes dialog 10, so the worker's first diskette prompt may come before those two
    // lines; the worker's lines are put back after them, the order a person sees on a slow machine.
    std::vector<std::string> Transcript() const
    {
        std::vector<std::string> lines = TranscriptLines();
        const std::string prompt = "msgbox \"Insert The QUARN DRAW Programs Disk\"";
        auto closed = std::find(lines.begin(), lines.end(), "close dialog 10 1");
        auto first = std::find_if(lines.begin(), closed, [&](const std::string &l) { return l.rfind(prompt, 0) == 0; });
        if (closed == lines.end() || first == closed)
            return lines;
        std::vector<std::string> main, worker;
        for (auto it = first; it != closed; ++it)
            (it->rfind("show window ", 0) == 0 ? main : worker).push_back(*it);
        main.push_back(*closed);
        main.insert(main.end(), worker.begin(), worker.end());
        size_t at = static_cast<size_t>(first - lines.begin());
        lines.erase(first, closed + 1);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), main.begin(), main.end());
        return lines;
    }

    // Names under drive C:, relative and sorted, so that a test sees what the run wrote. The
    // boot drive's own OS2 and OS2/DLL, which a program of the session gets at start, count
    // only when something is in them.
    std::vector<std::string> DriveCContents() const
    {
        std::vector<std::string> names;
        const fs::path dll = driveC() / "OS2" / "DLL";
        bool fBare = fs::is_directory(dll) && fs::is_empty(dll) &&
                     std::distance(fs::directory_iterator(driveC() / "OS2"), fs::directory_iterator()) == 1;
        for (const auto &entry : fs::recursive_directory_iterator(driveC())) {
            std::string name = fs::relative(entry.path(), driveC()).string();
            if (!fBare || (name != "OS2" && name != "OS2/DLL"))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string cOptions_;
    std::string moreDrives_;
};

inline std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace install_test
