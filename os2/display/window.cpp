// The window display's thread: the SDL window, its events, and the frames and tones PM threads hand it.
#include "display/window.h"

#include "display/automation.h"
#include "display/framebuffer.h"
#include "display/window_keys.h"
#include "display/window_notice.h"
#include "display/window_sdl.h"
#include "display/window_tone.h"
#include "os2_host.h"
#include "win/input.h"
#include "win/pointer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace os2::display {

namespace {

constexpr int kFrameMs = 16;
constexpr auto kNoticeTime = std::chrono::seconds(2);
constexpr auto kStopWait = std::chrono::seconds(1);

// What PM threads hand the display thread: tones to sound, and the end of the program.
class Mailbox {
public:
    void SetRunning(bool fRunning)
    {
        std::lock_guard lock(mutex_);
        fRunning_ = fRunning;
        cv_.notify_all();
    }
    void PostTone(USHORT fsType)
    {
        std::lock_guard lock(mutex_);
        if (fRunning_)
            tones_.push_back(fsType);
    }
    std::vector<USHORT> TakeTones()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(tones_, {});
    }
    bool StopRequested()
    {
        std::lock_guard lock(mutex_);
        return fStop_;
    }
    // At exit the window goes first, so that SDL is not torn down under the display thread.
    void StopAndWait()
    {
        std::unique_lock lock(mutex_);
        fStop_ = true;
        cv_.wait_for(lock, kStopWait, [this] { return !fRunning_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<USHORT> tones_;
    bool fRunning_ = false, fStop_ = false;
};

Mailbox &TheMailbox()
{
    // Never destroyed: PM threads may sound an alarm while the process ends.
    static Mailbox *pMailbox = new Mailbox;
    return *pMailbox;
}

// The first diskette drive of the drive map, or 0 when there is none.
char FirstDisketteDrive()
{
    for (char chDrive = 'A'; chDrive <= 'Z'; ++chDrive) {
        USHORT usMedium = 0;
        if (Os2QueryMedium(chDrive, &usMedium) == 0)
            return chDrive;
    }
    return 0;
}

// Libraries under SDL say on standard error what they lack (a sound card, a display of their
// kind); SDL's own answer says enough.
class QuietStandardError {
public:
    QuietStandardError() : fdSaved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        if (int fdNull = open("/dev/null", O_WRONLY); fdNull >= 0) {
            dup2(fdNull, STDERR_FILENO);
            close(fdNull);
        }
    }
    ~QuietStandardError()
    {
        if (fdSaved_ < 0)
            return;
        dup2(fdSaved_, STDERR_FILENO);
        close(fdSaved_);
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int fdSaved_;
};

class WindowDisplay {
public:
    explicit WindowDisplay(const SdlCalls &sdl) : sdl_(sdl), desktop_(Framebuffer::Desktop()) {}
    ~WindowDisplay();
    WindowDisplay(const WindowDisplay &) = delete;
    WindowDisplay &operator=(const WindowDisplay &) = delete;

    bool Open(std::string &error);
    void Run();

private:
    void OpenAudio();
    void HandleEvent(const SDL_Event &ev);
    void HandleKey(const SDL_KeyboardEvent &key);
    void HandleText(const char *pszUtf8);
    void HandleMouse(USHORT msg, int xWindow, int yWindow);
    void ChangeMedium(Hotkey hotkey);
    void FollowPointer();
    void PlayTones();
    void Present();

    const SdlCalls &sdl_;
    Framebuffer &desktop_;
    int scale_ = 1;
    bool fVideo_ = false;
    SDL_Window *pWindow_ = nullptr;
    SDL_Surface *pScaled_ = nullptr;  // the desktop at the window's size, top row first
    SDL_AudioDeviceID audio_ = 0;
    int samplesPerSecond_ = 0;
    std::array<SDL_Cursor *, 4> cursors_{};  // arrow, wait, text, move
    HPOINTER hptrShown_ = NULLHANDLE;
    std::string notice_;
    std::chrono::steady_clock::time_point tpNoticeEnd_;
    bool fNoticeShown_ = false;
    bool fRedraw_ = true;
    bool fStrokeOfLastKey_ = false;  // the last key press gave a stroke of its own
    USHORT usLastMedium_ = 0;        // what the diskette drive held last, for the one after it
};

WindowDisplay::~WindowDisplay()
{
    for (SDL_Cursor *pCursor : cursors_)
        if (pCursor != nullptr)
            sdl_.SDL_FreeCursor(pCursor);
    if (audio_ != 0)
        sdl_.SDL_CloseAudioDevice(audio_);
    if (pScaled_ != nullptr)
        sdl_.SDL_FreeSurface(pScaled_);
    if (pWindow_ != nullptr)
        sdl_.SDL_DestroyWindow(pWindow_);
    if (fVideo_)
        sdl_.SDL_Quit();
}

bool WindowDisplay::Open(std::string &error)
{
    // The program's own signal handling stays: SDL would turn Ctrl+C into a closed window.
    sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's own pixels, never a renderer: no graphics driver is needed, the scaled desktop
    // shows exactly, and the window is not made again once it exists.
    sdl_.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    {
        QuietStandardError quiet;  // the display libraries SDL tries say on their own why they fail
        fVideo_ = sdl_.SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!fVideo_) {
        error = sdl_.SDL_GetError();
        return false;
    }
    // Without a display SDL settles for drivers that show nothing: no window for a person.
    const char *pszDriver = sdl_.SDL_GetCurrentVideoDriver();
    if (pszDriver == nullptr || std::strcmp(pszDriver, "offscreen") == 0 || std::strcmp(pszDriver, "dummy") == 0) {
        error = "no display to show it on";
        return false;
    }
    SDL_Rect rcScreen{0, 0, desktop_.cx(), desktop_.cy()};
    sdl_.SDL_GetDisplayUsableBounds(0, &rcScreen);
    scale_ = ChooseScale(desktop_.cx(), desktop_.cy(), rcScreen.w, rcScreen.h, std::getenv("OS2_SCALE"));
    const int cx = desktop_.cx() * scale_, cy = desktop_.cy() * scale_;
    pWindow_ = sdl_.SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     cx, cy, 0);
    pScaled_ = pWindow_ ? sdl_.SDL_CreateRGBSurfaceWithFormat(0, cx, cy, 32, SDL_PIXELFORMAT_RGB888) : nullptr;
    if (pScaled_ == nullptr) {
        error = sdl_.SDL_GetError();
        return false;
    }
    const SDL_SystemCursor aKinds[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_IBEAM,
                                       SDL_SYSTEM_CURSOR_SIZEALL};
    for (size_t i = 0; i < cursors_.size(); ++i)
        cursors_[i] = sdl_.SDL_CreateSystemCursor(aKinds[i]);
    sdl_.SDL_StartTextInput();
    OpenAudio();
    return true;
}

// Without an audio device the alarms stay silent; they are in the transcript all the same.
void WindowDisplay::OpenAudio()
{
    QuietStandardError quiet;
    if (sdl_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    SDL_AudioSpec want{}, have{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    audio_ = sdl_.SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    samplesPerSecond_ = want.freq;
    if (audio_ != 0)
        sdl_.SDL_PauseAudioDevice(audio_, 0);
}

void WindowDisplay::Run()
{
    while (!TheMailbox().StopRequested()) {
        SDL_Event ev;
        if (sdl_.SDL_WaitEventTimeout(&ev, kFrameMs)) {
            HandleEvent(ev);
            while (sdl_.SDL_PollEvent(&ev))
                HandleEvent(ev);
        }
        PlayTones();
        FollowPointer();
        Present();
    }
}

void WindowDisplay::HandleEvent(const SDL_Event &ev)
{
    switch (ev.type) {
    case SDL_QUIT: win::PostQuitToEveryQueue(); break;
    case SDL_KEYDOWN: HandleKey(ev.key); break;
    case SDL_TEXTINPUT: HandleText(ev.text.text); break;
    case SDL_MOUSEMOTION: HandleMouse(WM_MOUSEMOVE, ev.motion.x, ev.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool fDown = ev.type == SDL_MOUSEBUTTONDOWN;
        if (ev.button.button == SDL_BUTTON_LEFT)
            HandleMouse(fDown ? WM_BUTTON1DOWN : WM_BUTTON1UP, ev.button.x, ev.button.y);
        else if (ev.button.button == SDL_BUTTON_RIGHT)
            HandleMouse(fDown ? WM_BUTTON2DOWN : WM_BUTTON2UP, ev.button.x, ev.button.y);
        break;
    }
    case SDL_WINDOWEVENT: fRedraw_ = true; break;
    default: break;
    }
}

void WindowDisplay::HandleKey(const SDL_KeyboardEvent &key)
{
    if (Hotkey hotkey = HotkeyOf(key.keysym.sym, key.keysym.mod); hotkey != Hotkey::None) {
        if (!key.repeat)
            ChangeMedium(hotkey);
        return;
    }
    std::optional<KeyStroke> stroke = StrokeOfKey(key.keysym.sym, key.keysym.mod);
    fStrokeOfLastKey_ = stroke.has_value();
    if (stroke)
        win::InjectChar(stroke->fs, stroke->chr, stroke->vkey);
}

void WindowDisplay::HandleText(const char *pszUtf8)
{
    // Alt+R, Ctrl+X or Space gave its stroke with the key; the text it also makes is no typing.
    if (fStrokeOfLastKey_)
        return;
    for (const KeyStroke &stroke : StrokesOfText(pszUtf8))
        win::InjectChar(stroke.fs, stroke.chr, stroke.vkey);
}

void WindowDisplay::HandleMouse(USHORT msg, int xWindow, int yWindow)
{
    const int32_t x = std::clamp(xWindow / scale_, 0, desktop_.cx() - 1);
    const int32_t y = desktop_.cy() - 1 - std::clamp(yWindow / scale_, 0, desktop_.cy() - 1);
    win::InjectMouse(msg, x, y, 0);
}

// The same change as the script's insert and eject, with its transcript line, and a notice.
void WindowDisplay::ChangeMedium(Hotkey hotkey)
{
    const char chDrive = FirstDisketteDrive();
    USHORT usMedium = 0;
    if (chDrive != 0 && Os2QueryMedium(chDrive, &usMedium) == 0 && usMedium != 0)
        usLastMedium_ = usMedium;
    if (chDrive == 0) {
        notice_ = "No diskette drive";
    } else if (hotkey == Hotkey::Eject) {
        Automation().Eject(chDrive);
        notice_ = MediumNotice(chDrive, 0, "");
    } else {
        Automation automation;
        // The one after what the drive holds or last held; after the last medium the first again.
        USHORT usNext = static_cast<USHORT>(usLastMedium_ + 1);
        if (!automation.Insert(chDrive, usNext)) {
            usNext = 1;
            automation.Insert(chDrive, usNext);
        }
        usLastMedium_ = usNext;
        notice_ = MediumNotice(chDrive, usNext, VolumeLabel(chDrive));
    }
    tpNoticeEnd_ = std::chrono::steady_clock::now() + kNoticeTime;
    fRedraw_ = true;
}

void WindowDisplay::FollowPointer()
{
    const HPOINTER hptr = win::CurrentPointer();
    if (hptr == hptrShown_)
        return;
    hptrShown_ = hptr;
    size_t kind = 0;
    const SHORT aSystem[] = {SPTR_ARROW, SPTR_WAIT, SPTR_TEXT, SPTR_MOVE};
    for (size_t i = 0; i < cursors_.size(); ++i)
        if (hptr == WinQuerySysPointer(HWND_DESKTOP, aSystem[i], FALSE))
            kind = i;
    if (cursors_[kind] != nullptr)
        sdl_.SDL_SetCursor(cursors_[kind]);
}

void WindowDisplay::PlayTones()
{
    for (USHORT fsType : TheMailbox().TakeTones()) {
        if (audio_ == 0)
            continue;
        std::vector<int16_t> samples = ToneSamples(ToneOf(fsType), samplesPerSecond_);
        sdl_.SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    }
}

// The desktop, with the notice over it while it lasts, scaled by whole multiples into the window.
void WindowDisplay::Present()
{
    const bool fNotice = !notice_.empty() && std::chrono::steady_clock::now() < tpNoticeEnd_;
    const bool fChanged = !desktop_.TakeChanged().Empty();
    if (!fChanged && !fRedraw_ && fNotice == fNoticeShown_)
        return;
    fRedraw_ = false;
    fNoticeShown_ = fNotice;
    const int32_t cx = desktop_.cx(), cy = desktop_.cy();
    std::vector<uint32_t> pixels = desktop_.TopDownCopy();
    if (fNotice)
        DrawNotice(pixels.data(), cx, cy, notice_);
    auto *pbScaled = static_cast<unsigned char *>(pScaled_->pixels);
    const size_t cbRow = static_cast<size_t>(pScaled_->w) * sizeof(uint32_t);
    for (int32_t y = 0; y < cy; ++y) {
        auto *pRow = reinterpret_cast<uint32_t *>(pbScaled + static_cast<size_t>(y * scale_) * pScaled_->pitch);
        const uint32_t *pSource = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(cx);
        for (int32_t x = 0; x < cx; ++x)
            std::fill_n(pRow + x * scale_, scale_, pSource[x]);
        for (int copy = 1; copy < scale_; ++copy)
            std::memcpy(pbScaled + static_cast<size_t>(y * scale_ + copy) * pScaled_->pitch, pRow, cbRow);
    }
    if (SDL_Surface *pWindowSurface = sdl_.SDL_GetWindowSurface(pWindow_)) {
        sdl_.SDL_UpperBlit(pScaled_, nullptr, pWindowSurface, nullptr);
        sdl_.SDL_UpdateWindowSurface(pWindow_);
    }
}

// Opens the window on a thread of its own, which keeps it until the program ends.
bool StartDisplayThread(const SdlCalls &sdl, std::string &error)
{
    std::promise<std::string> opened;
    std::future<std::string> result = opened.get_future();
    std::thread([&sdl, &opened] {
        {
            WindowDisplay display(sdl);
            std::string why;
            if (!display.Open(why)) {
                opened.set_value(why.empty() ? "no reason given" : why);
                return;
            }
            TheMailbox().SetRunning(true);
            opened.set_value("");
            display.Run();
        }
        // Only once SDL is shut down may the program's end go on.
        TheMailbox().SetRunning(false);
    }).detach();
    error = result.get();
    return error.empty();
}

}  // namespace

bool StartWindowDisplayIfAvailable()
{
    const DisplayChoice choice = ChooseDisplay(std::getenv("OS2_DISPLAY"), std::getenv("DISPLAY"),
                                               std::getenv("WAYLAND_DISPLAY"));
    if (!choice.warning.empty())
        std::fprintf(stderr, "%s: the display is chosen as without it\n", choice.warning.c_str());
    if (!choice.fWindow)
        return false;
    std::string error;
    const SdlCalls *pSdl = LoadSdl(&error);
    if (pSdl != nullptr && StartDisplayThread(*pSdl, error)) {
        std::atexit([] { TheMailbox().StopAndWait(); });
        return true;
    }
    if (choice.fForced)
        std::fprintf(stderr, "OS2_DISPLAY=window: no window can be opened (%s); the desktop stays in memory\n",
                     error.c_str());
    return false;
}

void SoundAlarm(USHORT fsType) { TheMailbox().PostTone(fsType); }

}  // namespace os2::display
