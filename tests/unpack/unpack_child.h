// Runs of the extractor that a test steers while they go: a file-size limit, a signal mid-member.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "unpack_sandbox.h"

namespace quarn_test {

// Runs unpack in the sandbox's work folder as UnpackSandbox::Run does. A child still running
// after 60 seconds is killed (status 128 + SIGKILL).
inline RunResult RunUnpackChild(const UnpackSandbox &box, const std::vector<std::string> &args,
                                ChildOptions options = {})
{
    options.killAfter = std::chrono::seconds(60);
    return RunProgram(UNPACK_EXE, args, box.Work(), box.Environment(), options);
}

// Waits until `path` exists, at most `limit`; true when it does.
inline bool WaitForPath(const fs::path &path, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The leftovers of a member's output: temporary files (~UNPnnnn with the member's extension).
inline std::vector<std::string> TemporaryFiles(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("~UNP", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace quarn_test
