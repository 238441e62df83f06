// The window display's pieces that need no window: its choice, scale, keys, tones and notices.
#include "display/keys.h"
#include "display/window.h"
#include "display/window_keys.h"
#include "display/window_notice.h"
#include "display/window_tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace os2::display;

// A null string stands for a variable that is not set. fWarning only says whether some warning
// text is expected, not its wording.
struct ChoiceCase {
    const char *pszOs2Display, *pszDisplay, *pszWayland;
    bool fWindow, fForced, fWarning;
};

TEST(WindowChoice, EnvironmentPicksTheDisplay)
{
    const ChoiceCase cases[] = {
        {nullptr, nullptr, nullptr, false, false, false},   // no display: headless
        {nullptr, ":0", nullptr, true, false, false},       // X
        {nullptr, nullptr, "wayland-0", true, false, false},
        {"", "", "", false, false, false},                   // empty is unset
        {"headless", ":0", "wayland-0", false, false, false},
        {"window", nullptr, nullptr, true, true, false},     // forced even without a display
        {"window", ":0", nullptr, true, true, false},
        {"sdl", ":0", nullptr, true, false, true},           // an unknown value: said, then as if unset
        {"Window", nullptr, nullptr, false, false, true},
    };
    for (const ChoiceCase &c : cases) {
        DisplayChoice choice = ChooseDisplay(c.pszOs2Display, c.pszDisplay, c.pszWayland);
        // Names the failing row. The null checks are needed because a std::string must not be
        // built from a null pointer.
        SCOPED_TRACE(std::string(c.pszOs2Display ? c.pszOs2Display : "(unset)") + " " +
                     (c.pszDisplay ? c.pszDisplay : "(unset)"));
        EXPECT_EQ(choice.fWindow, c.fWindow);
        EXPECT_EQ(choice.fForced, c.fForced);
        EXPECT_EQ(!choice.warning.empty(), c.fWarning) << choice.warning;
    }
}

TEST(WindowChoice, ScaleIsTheLargestWholeMultipleThatFitsUnlessOs2ScaleSaysOtherwise)
{
    struct Case {
        int cx, cy, cxScreen, cyScreen;
        const char *pszScale;
        int scale;
    };
    // The fitted scale is the smaller of the two whole quotients, kept between 1 and 16. A width
    // of 1279 holds 640 once, so the scale is 1; 3840 by 960 gives 6 and 2, so it is 2; 8192 over
    // 64 would be 128 and is cut to 16.
    const Case cases[] = {
        {640, 480, 1280, 1024, nullptr, 2}, {640, 480, 1279, 1024, nullptr, 1}, {640, 480, 1920, 1440, nullptr, 3},
        {640, 480, 3840, 960, nullptr, 2},   // the height decides
        {640, 480, 320, 200, nullptr, 1},    // a screen too small still shows it whole
        {640, 480, 1280, 1024, "3", 3},      {640, 480, 1280, 1024, "1", 1},
        {640, 480, 1280, 1024, "0", 2},      {640, 480, 1280, 1024, "17", 2},  // out of range: fitted
        {640, 480, 1280, 1024, "2x", 2},     {640, 480, 1280, 1024, "", 2},
        {64, 64, 8192, 8192, nullptr, 16},   // never more than 16
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseScale(c.cx, c.cy, c.cxScreen, c.cyScreen, c.pszScale), c.scale)
            << c.cxScreen << "x" << c.cyScreen << " " << (c.pszScale ? c.pszScale : "(unset)");
}

// Two missing strokes are equal and a missing one never equals a present one; only when both exist
// are the three fields compared.
bool SameStroke(const std::optional<KeyStroke> &a, const std::optional<KeyStroke> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->fs == b->fs && a->chr == b->chr && a->vkey == b->vkey;
}

// A key of the host gives the stroke the script language's name for it gives.
TEST(WindowKeys, KeysGiveTheStrokesOfTheirNames)
{
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        const char *pszName;  // null: no stroke of its own
    };
    // Plain and shifted letters give no stroke here because they arrive as text, through
    // StrokesOfText; with Alt or Ctrl the same letters do give one. Left and right variants of
    // Shift and Ctrl both appear, so neither side may be ignored.
    const Case cases[] = {
        {SDLK_RETURN, 0, "Enter"},        {SDLK_KP_ENTER, 0, "Enter"},      {SDLK_ESCAPE, 0, "Esc"},
        {SDLK_TAB, 0, "Tab"},             {SDLK_TAB, KMOD_LSHIFT, "Backtab"}, {SDLK_SPACE, 0, "Space"},
        {SDLK_BACKSPACE, 0, "Backspace"}, {SDLK_DELETE, 0, "Delete"},       {SDLK_UP, 0, "Up"},
        {SDLK_DOWN, 0, "Down"},           {SDLK_HOME, KMOD_RSHIFT, "Shift+Home"}, {SDLK_END, 0, "End"},
        {SDLK_F1, 0, "F1"},               {SDLK_F10, 0, "F10"},
        {SDLK_r, KMOD_LALT, "Alt+R"},     {SDLK_x, KMOD_RCTRL, "Ctrl+X"},   {SDLK_c, KMOD_LALT | KMOD_LSHIFT, "Alt+Shift+C"},
        {SDLK_DOWN, KMOD_LCTRL, "Ctrl+Down"},
        {SDLK_r, 0, nullptr},             {SDLK_r, KMOD_LSHIFT, nullptr},   {SDLK_1, 0, nullptr},  // typed: text
        {SDLK_LSHIFT, KMOD_LSHIFT, nullptr}, {SDLK_LALT, KMOD_LALT, nullptr},
    };
    for (const Case &c : cases) {
        std::optional<KeyStroke> expected = c.pszName ? ParseKey(c.pszName) : std::nullopt;
        // Without this check, a name that ParseKey does not know would give an empty expectation,
        // and a key that wrongly gives no stroke would pass.
        ASSERT_TRUE(c.pszName == nullptr || expected) << c.pszName;
        EXPECT_TRUE(SameStroke(StrokeOfKey(c.sym, c.mod), expected)) << (c.pszName ? c.pszName : "none") << " from "
                                                                     << c.sym << " mod " << c.mod;
    }
}

TEST(WindowKeys, TextBecomesCodePage850Characters)
{
    // The input is UTF-8: é takes two bytes and the euro sign three, so seven bytes must become
    // four strokes, one for each character and not for each byte.
    std::vector<KeyStroke> strokes = StrokesOfText("a \xC3\xA9\xE2\x82\xAC");  // a, space, é, €
    ASSERT_EQ(strokes.size(), 4u);
    const USHORT expected[] = {'a', ' ', 0x82, '?'};  // the euro sign is not in code page 850
    for (size_t i = 0; i < strokes.size(); ++i) {
        EXPECT_EQ(strokes[i].fs, KC_CHAR);
        EXPECT_EQ(strokes[i].chr, expected[i]) << i;
        EXPECT_EQ(strokes[i].vkey, 0);
    }
    EXPECT_TRUE(StrokesOfText("").empty());
}

// The modifiers must be Ctrl alone, on either side of the keyboard. Adding Shift or Alt makes it
// an ordinary key again.
TEST(WindowKeys, HotkeysAreCtrlF11AndCtrlF12Only)
{
    EXPECT_EQ(HotkeyOf(SDLK_F11, KMOD_LCTRL), Hotkey::NextMedium);
    EXPECT_EQ(HotkeyOf(SDLK_F12, KMOD_RCTRL), Hotkey::Eject);
    for (Uint16 mod : {Uint16(0), Uint16(KMOD_LALT), Uint16(KMOD_LSHIFT), Uint16(KMOD_LCTRL | KMOD_LSHIFT),
                       Uint16(KMOD_LCTRL | KMOD_LALT)}) {
        EXPECT_EQ(HotkeyOf(SDLK_F11, mod), Hotkey::None) << mod;
        EXPECT_EQ(HotkeyOf(SDLK_F12, mod), Hotkey::None) << mod;
    }
    EXPECT_EQ(HotkeyOf(SDLK_F10, KMOD_LCTRL), Hotkey::None);
}

// The pitch from the sign changes, the length from the count of samples.
struct Heard {
    size_t cSamples = 0;
    int hz = 0;
    int16_t peak = 0;
};

// Measures a tone without knowing how it was made. Each period crosses once from below zero to
// zero or above, so the crossings times the rate, divided by the sample count, give the pitch: 100
// crossings in 2205 samples at 22050 a second are 1000 Hz.
Heard Listen(const std::vector<int16_t> &samples, int rate)
{
    Heard heard{samples.size(), 0, 0};
    int cRises = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        cRises += samples[i - 1] < 0 && samples[i] >= 0;
        heard.peak = std::max<int16_t>(heard.peak, static_cast<int16_t>(std::abs(samples[i])));
    }
    // An empty recording has pitch 0; the check also keeps the division from having a zero
    // divisor.
    heard.hz = samples.empty() ? 0 : static_cast<int>(static_cast<long>(cRises) * rate / static_cast<long>(samples.size()));
    return heard;
}

TEST(WindowTone, EachAlarmHasItsOwnPitchAndLength)
{
    constexpr int kRate = 22050;
    const Tone error = ToneOf(WA_ERROR), warning = ToneOf(WA_WARNING), note = ToneOf(WA_NOTE);
    EXPECT_LT(error.hz, warning.hz);
    EXPECT_LT(warning.hz, note.hz);
    EXPECT_GT(error.ms, warning.ms);
    EXPECT_GT(warning.ms, note.ms);
    for (USHORT fs : {USHORT(WA_ERROR), USHORT(WA_WARNING), USHORT(WA_NOTE)}) {
        const Tone tone = ToneOf(fs);
        std::vector<int16_t> samples = ToneSamples(tone, kRate);
        Heard heard = Listen(samples, kRate);
        // Whole-number arithmetic: a tone of 120 ms at this rate has 22050 * 120 / 1000 = 2646
        // samples.
        EXPECT_EQ(heard.cSamples, static_cast<size_t>(kRate * tone.ms / 1000)) << fs;
        // Crossings are counted whole, so a short tone can read a little low: one crossing missed
        // in 120 ms is about 8 Hz. The allowance is a twentieth of the pitch plus 5, which for 880
        // Hz is 49.
        EXPECT_NEAR(heard.hz, tone.hz, tone.hz / 20 + 5) << fs;
        // Pitch and length alone would also fit a tone too faint to hear.
        EXPECT_GT(heard.peak, 1000) << fs;
        // Ramps in and out: no click at either end.
        EXPECT_EQ(samples.front(), 0) << fs;
        EXPECT_EQ(samples.back(), 0) << fs;
    }
    // An alarm code without a tone gives pitch 0, and from that ToneSamples makes no samples. A
    // sample rate of 0 gives none either.
    EXPECT_EQ(ToneOf(0x7777).hz, 0);
    EXPECT_TRUE(ToneSamples(ToneOf(0x7777), kRate).empty());
    EXPECT_TRUE(ToneSamples(error, 0).empty());
}

TEST(WindowNotice, BoxAlongTheTopHoldsTheTextAndLeavesTheRestAlone)
{
    constexpr int32_t cx = 320, cy = 200;
    constexpr uint32_t kBackground = 0x123456;
    std::vector<uint32_t> pixels(cx * cy, kBackground);
    DrawNotice(pixels.data(), cx, cy, MediumNotice('A', 2, "QUARN_D2"));
    // The image is stored row by row from the top, cx pixels to a row.
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * cx + x)]; };
    int cTextPixels = 0, cTouchedBelowHalf = 0;
    for (int32_t y = 0; y < cy; ++y)
        for (int32_t x = 0; x < cx; ++x) {
            if (at(x, y) == kBackground)
                continue;
            cTouchedBelowHalf += y >= cy / 2;
            // Tests the lowest byte only. The background's is 0x56, well under the limit, so only
            // light pixels that the notice drew are counted.
            cTextPixels += y < cy / 2 && (at(x, y) & 0xFF) > 0xA0;  // light: text or edge
        }
    EXPECT_EQ(cTouchedBelowHalf, 0);
    EXPECT_GT(cTextPixels, 100);
    // Both top corners keep the background, so the box is narrower than the image.
    EXPECT_EQ(at(0, 0), kBackground);
    EXPECT_EQ(at(cx - 1, 0), kBackground);
    EXPECT_NE(at(cx / 2, 14), kBackground);  // the box is centred
}

// Wider and taller than the image: drawn as far as it goes, never past it (the sanitizer build
// catches a write outside the image).
TEST(WindowNotice, NoticeLargerThanTheImageIsClipped)
{
    constexpr int32_t cx = 64, cy = 12;
    std::vector<uint32_t> pixels(cx * cy, 0);
    DrawNotice(pixels.data(), cx, cy, std::string(200, 'W'));
    // The image starts as all zeros, so one other value shows that clipping still draws the part
    // that fits.
    EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }));
}

// Diskette number 0 means an empty drive, and an empty label drops the brackets along with the
// name.
TEST(WindowNotice, MediumNoticesNameTheDriveAndDiskette)
{
    EXPECT_EQ(MediumNotice('A', 2, "QUARN_D2"), "Diskette 2 (QUARN_D2) is in drive A:");
    EXPECT_EQ(MediumNotice('B', 1, ""), "Diskette 1 is in drive B:");
    EXPECT_EQ(MediumNotice('A', 0, ""), "Drive A: is empty");
}

}  // namespace
