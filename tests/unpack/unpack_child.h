// Runs of the extractor that a test steers while they go: a file-size limit, a signal mid-member.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <thread>

#include "unpack_sandbox.h"

namespace quarn_test {

struct ChildOptions {
    rlim_t fileSizeLimit = RLIM_INFINITY;    // RLIMIT_FSIZE of the child, in bytes
    std::function<void(pid_t)> whileRunning;  // called once the child runs, in the parent
};

// Runs unpack in the sandbox's work folder as UnpackSandbox::Run does. A child still running
// after 60 seconds is killed (status 128 + SIGKILL).
inline RunResult RunUnpackChild(const UnpackSandbox &box, const std::vector<std::string> &args,
                                const ChildOptions &options = {})
{
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    std::map<std::string, std::string> env = box.Environment();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        if (chdir(box.Work().c_str()) != 0)
            _exit(126);
        for (const auto &[k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        struct rlimit limit = {options.fileSizeLimit, options.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(125);
        std::vector<char *> argv = {const_cast<char *>(UNPACK_EXE)};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(UNPACK_EXE, argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (options.whileRunning)
        options.whileRunning(pid);
    RunResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        struct pollfd pfd = {fds[0], POLLIN, 0};
        if (poll(&pfd, 1, 100) > 0) {
            char buf[65536];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            result.output.append(buf, static_cast<size_t>(n));
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            deadline = std::chrono::steady_clock::time_point::max();
        }
    }
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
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
