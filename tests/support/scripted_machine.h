// Scripted runs of real programs: a machine of their own in a temporary folder, a script, the transcript left.
#pragma once

#include "test_machine.h"

#include <string>
#include <vector>

namespace quarn_test {

// A fresh machine whose prefix, script and transcript are files of a temporary folder, and whose
// drive C: is the folder driveC() unless a run gives other drives.
class ScriptedMachine {
public:
    fs::path folder(const std::string &name) const { return dir_ / name; }
    fs::path driveC() const { return dir_ / "c"; }

    // Runs `exe ARGS` in cwd with the script and drives ("C:=/path;D:=/path,readonly"); a run that
    // hangs is ended after a minute (status 124). Each run adds its lines to the transcript.
    RunResult RunScript(const std::string &exe, const std::vector<std::string> &args, const std::string &script,
                        const fs::path &cwd, const std::string &drives)
    {
        WriteFile(dir_ / "steps.script", script);
        std::vector<std::string> argv = {"60", exe};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram("/usr/bin/timeout", argv, cwd,
                          {{"OS2_PREFIX", (dir_ / "prefix").string()},
                           {"OS2_DRIVES", drives},
                           {"OS2_SCRIPT", (dir_ / "steps.script").string()},
                           {"OS2_TRANSCRIPT", transcript().string()}});
    }

    fs::path transcript() const { return dir_ / "transcript.txt"; }
    std::vector<std::string> TranscriptLines() const { return ReadLines(transcript()); }

protected:
    TempDir dir_;
};

}  // namespace quarn_test
