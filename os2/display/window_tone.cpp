// The alarm tones: a pitch and a length per kind, made into a square wave.
#include "display/window_tone.h"

#include <algorithm>

namespace os2::display {

Tone ToneOf(USHORT fsType)
{
    switch (fsType) {
    case WA_ERROR: return {220, 350};
    case WA_WARNING: return {440, 200};
    case WA_NOTE: return {880, 120};
    default: return {};
    }
}

std::vector<int16_t> ToneSamples(const Tone &tone, int samplesPerSecond)
{
    constexpr int kAmplitude = 6000;
    if (tone.hz <= 0 || tone.ms <= 0 || samplesPerSecond <= 0)
        return {};
    const long cSamples = static_cast<long>(samplesPerSecond) * tone.ms / 1000;
    const long cRamp = std::max<long>(1, samplesPerSecond / 200);  // 5 ms in and out
    std::vector<int16_t> samples(static_cast<size_t>(cSamples));
    for (long i = 0; i < cSamples; ++i) {
        // The first half of each period high, the second low.
        const bool fHigh = (2L * i * tone.hz / samplesPerSecond) % 2 == 0;
        const long ramp = std::min({i, cSamples - 1 - i, cRamp});
        samples[static_cast<size_t>(i)] = static_cast<int16_t>((fHigh ? kAmplitude : -kAmplitude) * ramp / cRamp);
    }
    return samples;
}

}  // namespace os2::display
