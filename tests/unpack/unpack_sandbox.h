// A sandbox tree that is a drive of its own, runs of the extractor in it, and the changes a run made.
#pragma once

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "test_machine.h"

namespace quarn_test {

// What a snapshot keeps of one path: enough to see it created, removed or rewritten.
struct PathState {
    bool dir = false;
    uintmax_t size = 0;
    int64_t mtime = 0;
    bool operator==(const PathState &) const = default;
};

using Snapshot = std::map<std::string, PathState>;  // by path relative to the sandbox, '/' separated

// The sandbox folder is drive Y: and the working directory is its folder work/, so that every
// absolute name ("\x", "Y:\x") lands inside it; drive C: is its folder c/. The machine's prefix
// lies outside. A run that has not ended after a minute is stopped (status 124).
class UnpackSandbox {
public:
    UnpackSandbox()
    {
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "c");
    }

    const fs::path &Root() const { return root_.path(); }
    fs::path Work() const { return root_ / "work"; }

    RunResult Run(const std::vector<std::string> &args) const
    {
        std::vector<std::string> all = {"60", UNPACK_EXE};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram("/usr/bin/timeout", all, Work(), Environment());
    }

    // The machine the runs see: the prefix outside the sandbox, drives C: and Y: inside it.
    std::map<std::string, std::string> Environment() const
    {
        std::string drives = "C:=" + (root_ / "c").string() + ";Y:=" + root_.path().string();
        return {{"OS2_PREFIX", (prefix_ / "os2").string()}, {"OS2_DRIVES", drives}};
    }

    Snapshot Take() const
    {
        Snapshot snap;
        for (const auto &entry : fs::recursive_directory_iterator(root_.path())) {
            struct stat st {};
            if (lstat(entry.path().c_str(), &st) != 0)
                continue;
            PathState state;
            state.dir = S_ISDIR(st.st_mode);
            // A folder changes its own time whenever a name is added; only files keep theirs.
            if (!state.dir) {
                state.size = static_cast<uintmax_t>(st.st_size);
                state.mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            }
            snap[fs::relative(entry.path(), root_.path()).generic_string()] = state;
        }
        return snap;
    }

private:
    TempDir root_;
    TempDir prefix_;
};

// Paths created, removed or rewritten between two snapshots that are not inside `folder` (a path
// relative to the sandbox); `folder` itself may change.
inline std::vector<std::string> ChangesOutside(const Snapshot &before, const Snapshot &after, const std::string &folder)
{
    auto inside = [&](const std::string &path) { return path == folder || path.rfind(folder + "/", 0) == 0; };
    std::vector<std::string> changes;
    for (const auto &[path, state] : after) {
        auto it = before.find(path);
        if ((it == before.end() || !(it->second == state)) && !inside(path))
            changes.push_back(path);
    }
    for (const auto &[path, state] : before)
        if (after.find(path) == after.end() && !inside(path))
            changes.push_back(path + " (removed)");
    return changes;
}

}  // namespace quarn_test
