// The WAV decoder that mod sounds go through, on arbitrary bytes (mods hand it their files): a
// decoded sound has a rate, one or two channels and at least one frame, all of whose samples can
// be read.
#include "host/sound/modsound.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    short* samples = nullptr;
    uint32_t frames = 0, rate = 0, channels = 0;
    if (!DecodeWavToS16(data, size, &samples, &frames, &rate, &channels)) {
        if (samples || frames || rate || channels)
            std::abort();
        return 0;
    }
    if (!samples || frames == 0 || rate == 0 || (channels != 1 && channels != 2))
        std::abort();
    int64_t sum = 0;
    for (size_t i = 0; i < size_t(frames) * channels; i += 97)
        sum += samples[i];
    volatile short last = samples[size_t(frames) * channels - 1];
    (void)last;
    (void)sum;
    SDL_free(samples);
    return 0;
}
