// The installer in a window of a virtual X server, driven by X keys and clicks alone.
#include "../install/worker_run.h"
#include "x_session.h"

#include <png.h>

#include <algorithm>

namespace {

using namespace window_test;
using install_test::WorkerRun;

constexpr int kScale = 2;
constexpr auto kStepTimeout = std::chrono::seconds(20);
// The intro's Continue button, in desktop pixels from the top left (as the screenshots show it).
constexpr int32_t kContinueX = 426, kContinueY = 314;
constexpr uint32_t kDesktopRgb = 0x3A6E8F;

std::optional<Image> ReadPng(const fs::path &path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr))
        return std::nullopt;
    Image image{static_cast<int32_t>(png.width), static_cast<int32_t>(png.height), {}};
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        image.pixels.push_back(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    return image;
}

size_t Differing(const Image &a, const Image &b)
{
    if (a.cx != b.cx || a.cy != b.cy)
        return a.pixels.size() + b.pixels.size();
    size_t c = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        c += a.pixels[i] != b.pixels[i];
    return c;
}

// The smallest rectangle holding every pixel that is not the desktop's colour.
struct Box {
    int32_t xLeft = 0, yTop = 0, xRight = 0, yBottom = 0;
    bool operator==(const Box &) const = default;
};
Box Windows(const Image &image)
{
    Box box{image.cx, image.cy, 0, 0};
    for (int32_t y = 0; y < image.cy; ++y)
        for (int32_t x = 0; x < image.cx; ++x)
            if (image.At(x, y) != kDesktopRgb)
                box = {std::min(box.xLeft, x), std::min(box.yTop, y), std::max(box.xRight, x + 1),
                       std::max(box.yBottom, y + 1)};
    return box;
}

// The tones in a recording of the audio device: runs of sound between silences, with the length
// and pitch of each.
struct Heard {
    size_t cSamples;
    int hz;
};
std::vector<Heard> Tones(const std::string &recording, int samplesPerSecond)
{
    std::vector<int16_t> samples(recording.size() / 2);
    std::memcpy(samples.data(), recording.data(), samples.size() * 2);  // little-endian, as the device was opened
    std::vector<Heard> tones;
    for (size_t i = 0; i < samples.size();) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        size_t start = i, cRises = 0;
        for (; i < samples.size() && samples[i] != 0; ++i)
            cRises += i > start && samples[i - 1] < 0 && samples[i] > 0;
        tones.push_back({i - start, static_cast<int>(cRises * static_cast<size_t>(samplesPerSecond) / (i - start))});
    }
    return tones;
}

// One installer run in a window: its machine (four folder diskettes in A:), the X server, the
// program, and what a person at the keyboard and mouse does.
class WindowInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::Available())
            GTEST_SKIP() << "Xvfb, xdotool or xwd is missing";
        x_ = std::make_unique<XServer>(run_.folder("x"));
        ASSERT_FALSE(x_->display().empty()) << "Xvfb did not start";
    }

    std::map<std::string, std::string> Environment(const std::string &display) const
    {
        std::string drives = "C:=" + run_.driveC().string() + ";A:=diskette:";
        for (int n = 1; n <= 4; ++n)
            drives += (n > 1 ? "|" : "") + run_.disk(n).string() + ",label=QUARN_D" + std::to_string(n);
        return {{"OS2_PREFIX", run_.folder("prefix").string()}, {"OS2_DRIVES", drives},
                {"OS2_TRANSCRIPT", run_.folder("transcript.txt").string()}, {"OS2_DISPLAY", "window"},
                {"OS2_SCALE", std::to_string(kScale)}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""},
                {"LSAN_OPTIONS", LeakCheckOfOurCodeOnly(run_.folder("lsan.supp"))}};
    }

    // extra: more environment, such as an audio device.
    void Start(const std::map<std::string, std::string> &extra = {})
    {
        fs::create_directories(run_.folder("x"));
        std::map<std::string, std::string> env = Environment(x_->display());
        env.insert(extra.begin(), extra.end());
        installer_ = std::make_unique<Child>(INSTALL_EXE, std::vector<std::string>{}, run_.folder("x"), env,
                                             run_.folder("output.txt"));
        window_ = x_->WaitWindow("install", kStepTimeout);
        ASSERT_FALSE(window_.empty()) << "no window named install; the program said:\n" << installer_->Output();
        // No window manager gives the focus: the test does, as a person's click would.
        x_->Tool("xdotool", {"windowfocus", "--sync", window_});
    }

    // Waits until the transcript holds the line `count` times, then until the window stops changing.
    void WaitFor(const std::string &line, size_t count = 1)
    {
        if (HasFatalFailure())
            return;  // a step before failed: the rest would only wait
        const auto deadline = Clock::now() + kStepTimeout;
        for (;;) {
            std::vector<std::string> lines = run_.Transcript();
            if (static_cast<size_t>(std::count(lines.begin(), lines.end(), line)) >= count)
                break;
            ASSERT_LT(Clock::now(), deadline) << "awaited: " << line << "\ntranscript:\n"
                                              << quarn_test::ReadFile(run_.folder("transcript.txt"))
                                              << "program said:\n" << installer_->Output();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Settled();
    }

    // The window's picture once two looks in a row see the same.
    Image Settled()
    {
        std::optional<Image> before = x_->Screenshot(window_);
        for (const auto deadline = Clock::now() + kStepTimeout; Clock::now() < deadline;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            std::optional<Image> now = x_->Screenshot(window_);
            if (now && before && *now == *before)
                return *now;
            before = now;
        }
        ADD_FAILURE() << "the window never stopped changing or is gone; the program "
                      << (installer_->Wait(std::chrono::milliseconds(0)) ? "ended" : "runs") << " and said:\n"
                      << installer_->Output();
        return before.value_or(Image{});
    }

    void Key(const std::string &keys) { x_->Tool("xdotool", {"key", keys}); }
    void Click(int32_t x, int32_t y)
    {
        x_->Tool("xdotool", {"mousemove", "--window", window_, std::to_string(x * kScale + 1),
                             std::to_string(y * kScale + 1), "click", "1"});
    }

    // The desktop as a headless run of the same steps shows it, at the script's screenshot.
    Image Headless(const std::string &steps)
    {
        install_test::InstallRun headless;
        const fs::path png = headless.folder("headless.png");
        quarn_test::RunResult r = headless.Run(steps + "screenshot " + png.string() +
                                               "\nclick \"Quit\"\nwait msgbox \"terminate\"\nclick \"Yes\"\n");
        EXPECT_EQ(r.status, 0) << r.output;
        std::optional<Image> image = ReadPng(png);
        EXPECT_TRUE(image) << png;
        return image.value_or(Image{});
    }

    WorkerRun run_;
    std::unique_ptr<XServer> x_;
    std::unique_ptr<Child> installer_;
    std::string window_;
};

TEST_F(WindowInstall, KeysTypingClicksAndTheDisketteHotkeysInstallEverything)
{
    setenv("OS2_DISPLAY", "headless", 1);
    const Image intro = Headless("wait dialog 20\n");
    // SDL's recording device stands for a sound card: what it is given is written to a file.
    const fs::path recording = run_.folder("audio.raw");
    Start({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", recording.string()}});
    ASSERT_FALSE(HasFatalFailure());

    WaitFor(install_test::kShowIntro);
    std::optional<Image> shown = Unscaled(Settled(), kScale);
    ASSERT_TRUE(shown) << "the window is not the desktop scaled by " << kScale;
    EXPECT_EQ(Differing(*shown, intro), 0u) << "the X server shows another picture than the headless desktop";

    Key("Return");  // the default button: Continue
    WaitFor(install_test::kShowIntro, 2);
    Click(kContinueX, kContinueY);
    WaitFor(install_test::kShowCrtDir);
    // Typed over the offered target, which the field holds selected; a slip taken back.
    x_->Tool("xdotool", {"type", "C:\\Appsx"});
    Key("BackSpace");
    Key("alt+c");  // ~Create
    for (int n = 0; n < 4; ++n) {
        WaitFor(install_test::Prompt(n));
        if (n == 2) {  // the diskette taken out first: the next is still the one after it
            Key("ctrl+F12");
            WaitFor("medium A: none");
        }
        if (n > 0) {
            Key("ctrl+F11");
            WaitFor("medium A: " + std::to_string(n + 1) + " \"QUARN_D" + std::to_string(n + 1) + "\"");
        }
        Key("Return");
    }
    WaitFor(install_test::kInstalled);
    Key("Return");
    WaitFor(install_test::kShowComplete);
    Key("Return");

    std::optional<int> status = installer_->Wait(kStepTimeout);
    ASSERT_EQ(status, 0) << installer_->Output();
    std::vector<std::string> disks = install_test::DisksFed();
    disks.insert(std::find(disks.begin(), disks.end(), "medium A: 3 \"QUARN_D3\""), "medium A: none");
    EXPECT_EQ(run_.Transcript(),
              install_test::Join(install_test::kIntroContinued,
                                 install_test::Join({install_test::kShowStatus, "close dialog 10 1"},
                                                    install_test::Join(disks, {install_test::kHideStatus,
                                                                               install_test::kInstalled, "press OK",
                                                                               install_test::kShowComplete,
                                                                               "close dialog 31 1"}))));
    for (const char *pszFile : {"QUARNDRW.EXE", "SERIF.FNT", "CAR.QDW", "TESSERA.EXE"})
        EXPECT_TRUE(fs::exists(run_.target("APPS") / pszFile)) << pszFile;
    EXPECT_EQ(run_.ProfileDir(), "C:\\APPS");
    EXPECT_EQ(run_.Entries().size(), 4u);
    // The alarm after each diskette, WA_NOTE: its pitch and about its length (5 ms ramps at the ends).
    std::vector<Heard> tones = Tones(quarn_test::ReadFile(recording), 22050);
    ASSERT_EQ(tones.size(), 4u);
    for (const Heard &tone : tones) {
        EXPECT_NEAR(tone.hz, 880, 50);
        EXPECT_NEAR(static_cast<double>(tone.cSamples), 22050 * 0.120, 22050 * 0.010);
    }
}

TEST_F(WindowInstall, DialogDraggedByItsTitleBarMovesWholeOnTheScreen)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    WaitFor(install_test::kShowIntro);
    Key("Return");
    WaitFor(install_test::kShowIntro, 2);
    Key("Return");
    WaitFor(install_test::kShowCrtDir);
    std::optional<Image> before = Unscaled(Settled(), kScale);
    ASSERT_TRUE(before);
    const Box box = Windows(*before);
    ASSERT_LT(box.xLeft, box.xRight);

    // Grabbed in the title bar, 60 pixels right of its left end; moved 70 left and 50 up.
    const int32_t xGrab = box.xLeft + 60, yGrab = box.yTop + 8;
    auto at = [&](int32_t x, int32_t y) { return std::vector<std::string>{"--window", window_,
                                                                          std::to_string(x * kScale + 1),
                                                                          std::to_string(y * kScale + 1)}; };
    std::vector<std::string> args{"mousemove"};
    for (const std::string &a : at(xGrab, yGrab))
        args.push_back(a);
    args.insert(args.end(), {"mousedown", "1", "mousemove"});
    for (const std::string &a : at(xGrab - 30, yGrab - 20))
        args.push_back(a);
    args.push_back("mousemove");
    for (const std::string &a : at(xGrab - 70, yGrab - 50))
        args.push_back(a);
    args.insert(args.end(), {"mouseup", "1"});
    x_->Tool("xdotool", args);

    std::optional<Image> after = Unscaled(Settled(), kScale);
    ASSERT_TRUE(after);
    const Box moved = Windows(*after);
    EXPECT_EQ(moved, (Box{box.xLeft - 70, box.yTop - 50, box.xRight - 70, box.yBottom - 50}));
    size_t cDiffering = 0;
    for (int32_t y = box.yTop; y < box.yBottom; ++y)
        for (int32_t x = box.xLeft; x < box.xRight; ++x)
            cDiffering += before->At(x, y) != after->At(x - 70, y - 50);
    EXPECT_EQ(cDiffering, 0u) << "the dialog looks otherwise at its new place";
}

// Closing the window ends the program as PM's shutdown does: every loop gets WM_QUIT, the program
// cleans up and ends with its normal status.
TEST_F(WindowInstall, ClosingTheWindowEndsTheProgramNormally)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    WaitFor(install_test::kShowIntro);
    ASSERT_TRUE(x_->Close(window_));
    std::optional<int> status = installer_->Wait(kStepTimeout);
    ASSERT_TRUE(status) << "still running after the window was closed";
    EXPECT_EQ(*status, 0) << installer_->Output();
    EXPECT_FALSE(fs::exists(run_.target()));
    // No sound card here: the alarms would be silent, and nothing is said about it.
    EXPECT_EQ(installer_->Output(), "");
}

}  // namespace
