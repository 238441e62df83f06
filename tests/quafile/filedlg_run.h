// Scripted runs of the filedlg host on a machine of its own: drive C: made of fixture folders.
#pragma once

#include "scripted_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace filedlg_test {

namespace fs = std::filesystem;
using quarn_test::RunResult;

// What a run of the host left: its status, its result line and the transcript's lines.
struct HostRun {
    int status = -1;
    std::string output;
    std::vector<std::string> transcript;

    // The host's last line, `result=R file="PATH" action=A`.
    std::string ResultLine() const
    {
        std::string text = output;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        size_t at = text.rfind('\n');
        return at == std::string::npos ? text : text.substr(at + 1);
    }
    bool Saw(const std::string &line) const
    {
        return std::find(transcript.begin(), transcript.end(), line) != transcript.end();
    }
};

// A text as a script line quotes it.
inline std::string Quote(const std::string &text)
{
    std::string quoted = "\"";
    for (char ch : text)
        quoted += ch == '\\' ? "\\\\" : ch == '"' ? "\\\"" : ch == '\n' ? "\\n" : std::string(1, ch);
    return quoted + "\"";
}

// Script lines that expect each control to show its text.
inline std::string Expects(const std::vector<std::pair<int, std::string>> &texts)
{
    std::string script;
    for (const auto &[id, text] : texts)
        script += "expect " + std::to_string(id) + " " + Quote(text) + "\n";
    return script;
}

// The transcript's line for an error box of the open dialog.
inline std::string ErrorBox(const std::string &text, const std::string &title = "Open File")
{
    return "msgbox \"" + title + "\" \"" + text + "\" OK EXCLAMATION";
}

// Drive C: holds a working folder with drawings, a text, a backup and subfolders; drive D: a
// second folder. The host starts in C:\WORK.
class FiledlgMachine : public quarn_test::ScriptedMachine {
public:
    FiledlgMachine()
    {
        for (const char *name : {"A.QDW", "B.QDW", "SUB.QDW", "SUB.TXT", "OLD.BAK", "NOTE.TXT"})
            quarn_test::WriteFile(work() / name, std::string("contents of ") + name);
        quarn_test::WriteFile(work() / "SUB" / "S1.QDW", "s1");
        quarn_test::WriteFile(work() / "SUB" / "S2.TXT", "s2");
        quarn_test::WriteFile(work() / "ART" / "ART1.QDW", "art");
        quarn_test::WriteFile(driveD() / "D1.QDW", "d1");
    }

    fs::path driveD() const { return dir_ / "d"; }
    fs::path work() const { return driveC() / "WORK"; }
    std::string drives() const { return "C:=" + driveC().string() + ";D:=" + driveD().string(); }

    // Runs `filedlg ARGS` with the script, its transcript alone; a run that hangs is ended after a
    // minute (status 124).
    HostRun Run(const std::vector<std::string> &args, const std::string &script, const fs::path &cwd = {},
                const std::string &exe = FILEDLG_EXE)
    {
        fs::remove(transcript());
        RunResult result = RunScript(exe, args, script, cwd.empty() ? work() : cwd, drives());
        return HostRun{result.status, result.output, TranscriptLines()};
    }
};

// Prints what a run did when a check on it fails.
inline std::string Describe(const HostRun &run)
{
    std::string text = "status " + std::to_string(run.status) + "\noutput:\n" + run.output + "transcript:\n";
    for (const std::string &line : run.transcript)
        text += "  " + line + "\n";
    return text;
}

}  // namespace filedlg_test
