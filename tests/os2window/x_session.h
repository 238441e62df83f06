// A virtual X server for a test, programs run on it, real X input through xdotool, and X screenshots.
#pragma once

#include "test_machine.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace window_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An image as X gives it, top row first, 0xRRGGBB.
struct Image {
    int32_t cx = 0, cy = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(cx) + x]; }
    bool operator==(const Image &) const = default;
};

inline bool OnPath(const std::string &tool)
{
    const char *pszPath = std::getenv("PATH");
    std::string path = pszPath ? pszPath : "/usr/bin:/bin";
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        if (access((path.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// LSAN_OPTIONS for a program that opens a window in the sanitizer build: the leak check stops at
// our code, for the message bus library that SDL starts keeps its memory to the end.
inline std::string LeakCheckOfOurCodeOnly(const fs::path &file)
{
    quarn_test::WriteFile(file, "leak:libdbus-1.so\n");
    return "suppressions=" + file.string() + ":print_suppressions=0";
}

// A program started in the background with extra environment, its output kept in a file; killed
// if it is still running when the test ends.
class Child {
public:
    Child(const std::string &exe, const std::vector<std::string> &args, const fs::path &cwd,
          const std::map<std::string, std::string> &env, const fs::path &output)
        : output_(output)
    {
        pid_ = fork();
        if (pid_ != 0)
            return;
        int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        for (const auto &[k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char *> argv{const_cast<char *>(exe.c_str())};
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(exe.c_str(), argv.data());
        _exit(127);
    }
    ~Child()
    {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // The exit status once the program has ended, within the time given; none while it runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (!status_) {
            int wstatus = 0;
            if (waitpid(pid_, &wstatus, WNOHANG) == pid_)
                status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
            else if (Clock::now() >= deadline)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }
    std::string Output() const { return quarn_test::ReadFile(output_); }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    fs::path output_;
};

// Xvfb on a display number it picks itself, for the length of a test.
class XServer {
public:
    static bool Available() { return OnPath("Xvfb") && OnPath("xdotool") && OnPath("xwd"); }

    explicit XServer(const fs::path &dir) : dir_(dir)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int fdNull = open("/dev/null", O_WRONLY);
            dup2(fdNull, 1);
            dup2(fdNull, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   nullptr);
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number once it takes connections.
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        char ch;
        while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &display() const { return display_; }

    // Runs a tool (xdotool, xwd) on this display and returns what it printed.
    quarn_test::RunResult Tool(const std::string &tool, const std::vector<std::string> &args) const
    {
        return quarn_test::RunProgram("/usr/bin/env", [&] {
            std::vector<std::string> all{"DISPLAY=" + display_, tool};
            all.insert(all.end(), args.begin(), args.end());
            return all;
        }(), dir_);
    }

    // The id of the window with this exact title, once it exists; empty when it never appears.
    std::string WaitWindow(const std::string &title, std::chrono::milliseconds timeout) const
    {
        const auto deadline = Clock::now() + timeout;
        do {
            quarn_test::RunResult r = Tool("xdotool", {"search", "--name", "^" + title + "$"});
            if (r.status == 0 && !r.output.empty())
                return r.output.substr(0, r.output.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < deadline);
        return {};
    }

    // The window's content as the X server holds it.
    std::optional<Image> Screenshot(const std::string &window) const;

    // Asks the window to close, as a window manager's close button does.
    bool Close(const std::string &window) const
    {
        Display *pDisplay = XOpenDisplay(display_.c_str());
        if (pDisplay == nullptr)
            return false;
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = std::stoul(window);
        ev.xclient.message_type = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(pDisplay, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        Status sent = XSendEvent(pDisplay, ev.xclient.window, False, NoEventMask, &ev);
        XCloseDisplay(pDisplay);
        return sent != 0;
    }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    std::string display_;
};

inline uint32_t BigEndian32(const std::string &bytes, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// An XWD file of a 24- or 32-bit TrueColor window: a header of big-endian words, the colour
// map, then the rows.
inline std::optional<Image> ReadXwd(const std::string &bytes)
{
    if (bytes.size() < 100)
        return std::nullopt;
    auto word = [&](int i) { return BigEndian32(bytes, static_cast<size_t>(i) * 4); };
    const uint32_t cbHeader = word(0), cx = word(4), cy = word(5), fLsbFirst = word(7) == 0, bpp = word(11),
                   cbLine = word(12), redMask = word(14), greenMask = word(15), blueMask = word(16), cColors = word(19);
    const size_t at = cbHeader + static_cast<size_t>(cColors) * 12;
    if (word(1) != 7 || word(2) != 2 || bpp != 32 || bytes.size() < at + static_cast<size_t>(cbLine) * cy)
        return std::nullopt;
    auto channel = [](uint32_t pel, uint32_t mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return (pel >> shift) & 0xFF;
    };
    Image image{static_cast<int32_t>(cx), static_cast<int32_t>(cy), {}};
    image.pixels.reserve(static_cast<size_t>(cx) * cy);
    for (uint32_t y = 0; y < cy; ++y)
        for (uint32_t x = 0; x < cx; ++x) {
            const size_t p = at + static_cast<size_t>(y) * cbLine + x * 4;
            uint32_t pel = 0;
            for (size_t i = 0; i < 4; ++i)
                pel |= uint32_t{static_cast<unsigned char>(bytes[p + i])} << (fLsbFirst ? 8 * i : 8 * (3 - i));
            image.pixels.push_back(channel(pel, redMask) << 16 | channel(pel, greenMask) << 8 | channel(pel, blueMask));
        }
    return image;
}

inline std::optional<Image> XServer::Screenshot(const std::string &window) const
{
    const fs::path file = dir_ / "x.xwd";
    if (Tool("xwd", {"-silent", "-id", window, "-out", file.string()}).status != 0)
        return std::nullopt;
    return ReadXwd(quarn_test::ReadFile(file));
}

// Every scale × scale block of the window image one pixel of the desktop: the scale undone.
// None when a block holds two colours.
inline std::optional<Image> Unscaled(const Image &image, int scale)
{
    Image out{image.cx / scale, image.cy / scale, {}};
    for (int32_t y = 0; y < out.cy; ++y)
        for (int32_t x = 0; x < out.cx; ++x) {
            const uint32_t pel = image.At(x * scale, y * scale);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (image.At(x * scale + dx, y * scale + dy) != pel)
                        return std::nullopt;
            out.pixels.push_back(pel);
        }
    return out;
}

}  // namespace window_test
