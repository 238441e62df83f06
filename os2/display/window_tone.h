// The tones WinAlarm sounds, as samples for an audio device.
#pragma once

#include "os2_win.h"

#include <cstdint>
#include <vector>

namespace os2::display {

struct Tone {
    int hz = 0;
    int ms = 0;
};

// WA_ERROR low and long, WA_WARNING in the middle, WA_NOTE high and short; none (0 Hz) otherwise.
Tone ToneOf(USHORT fsType);

// A square wave of the tone, mono, signed 16 bits, with short ramps so that it does not click.
std::vector<int16_t> ToneSamples(const Tone &tone, int samplesPerSecond);

}  // namespace os2::display
