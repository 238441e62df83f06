// Test helpers: a throw-away emulated machine (prefix, folders) and running programs on it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quarn_test {

namespace fs = std::filesystem;

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir()
    {
        std::string templ = (fs::temp_directory_path() / "quarn-test-XXXXXX").string();
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            std::abort();
        path_ = buf.data();
    }
    ~TempDir()
    {
        std::error_code ec;
        // Read-only files and folders must be removable again.
        for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const fs::path &path() const { return path_; }
    fs::path operator/(const std::string &name) const { return path_ / name; }

private:
    fs::path path_;
};

// A fresh folder for a death test, removed after it. The child runs the test again from the start,
// so the parent hands it the folder's name in the environment, and only the parent removes it.
class DeathTestFolder {
public:
    DeathTestFolder()
    {
        if (const char *pszGiven = std::getenv(kVariable)) {
            path_ = pszGiven;
            return;
        }
        std::string templ = (std::filesystem::temp_directory_path() / "automation-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr)
            std::abort();
        path_ = templ;
        fOwner_ = true;
        setenv(kVariable, templ.c_str(), 1);
    }
    ~DeathTestFolder()
    {
        if (!fOwner_)
            return;
        unsetenv(kVariable);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    DeathTestFolder(const DeathTestFolder &) = delete;
    DeathTestFolder &operator=(const DeathTestFolder &) = delete;
    const std::filesystem::path &path() const { return path_; }

private:
    static constexpr const char *kVariable = "QUARN_DEATH_TEST_FOLDER";
    std::filesystem::path path_;
    bool fOwner_ = false;
};

// A packed DOS date and time as the host's local time: the time an extracted file must carry.
inline time_t LocalTime(uint16_t date, uint16_t time)
{
    struct tm tm {};
    tm.tm_year = (date >> 9) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = 2 * (time & 0x1F);
    tm.tm_isdst = -1;
    return mktime(&tm);
}

// Puts the process (and the programs it starts) in a time zone away from UTC for the length of a
// test, so that a file time taken as UTC instead of local time shows even on a UTC machine.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *tz = "CET-1CEST,M3.5.0,M10.5.0/3")
    {
        if (const char *old = std::getenv("TZ"))
            old_ = old, had_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    std::string old_;
    bool had_ = false;
};

// A host path as an OS/2 path of drive Z:, the host root in the default drive map.
inline std::string ZPath(const fs::path &host)
{
    std::string text = "Z:" + fs::canonical(host).string();
    for (char &c : text)
        if (c == '/')
            c = '\\';
    return text;
}

inline void WriteFile(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The lines of a text file, such as a transcript.
inline std::vector<std::string> ReadLines(const fs::path &path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct RunResult {
    int status = -1;     // exit status, or 128 + signal
    std::string output;  // standard output and standard error together
};

// What a child may be given beyond its arguments: a file-size limit, something to do while it runs,
// and a time after which it is killed (status 128 + SIGKILL).
struct ChildOptions {
    rlim_t fileSizeLimit = RLIM_INFINITY;     // RLIMIT_FSIZE of the child, in bytes
    std::function<void(pid_t)> whileRunning;  // called once the child runs, in the parent
    std::chrono::seconds killAfter{0};        // 0: never
};

// Runs a program with arguments in a working directory, with extra environment variables,
// and returns its exit status and everything it printed.
inline RunResult RunProgram(const std::string &exe, const std::vector<std::string> &args, const fs::path &cwd,
                            const std::map<std::string, std::string> &env = {}, const ChildOptions &options = {})
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        for (const auto &[k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        if (options.fileSizeLimit != RLIM_INFINITY) {
            struct rlimit limit = {options.fileSizeLimit, options.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(125);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(exe.c_str()));
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    if (options.whileRunning)
        options.whileRunning(pid);
    RunResult result;
    auto deadline = options.killAfter.count() ? std::chrono::steady_clock::now() + options.killAfter
                                              : std::chrono::steady_clock::time_point::max();
    for (;;) {
        struct pollfd pfd = {pipefd[0], POLLIN, 0};
        if (poll(&pfd, 1, 100) > 0) {
            char buf[65536];
            ssize_t n = read(pipefd[0], buf, sizeof buf);
            if (n <= 0)
                break;
            result.output.append(buf, static_cast<size_t>(n));
        } else if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            deadline = std::chrono::steady_clock::time_point::max();
        }
    }
    close(pipefd[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

}  // namespace quarn_test
