// The mixer output dump (KELVANE_SOUND_DUMP): raw 48-kHz stereo signed 16-bit blocks, once per
// run, starting after an optional delay and ending at a length limit.
#include "host/frametiming.h"
#include "host/sound/mixervoices.h"

#include "host/sound/wavecache.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

namespace {

// Writes mixer blocks to a file named by the environment. SoundDumpBlock opens the file once a
// wave has been decoded and the delay has passed, appends each block and closes the file at the
// limit; SoundDumpClose ends it early. Either way s_bDumpDone is set, which prevents a second dump
// in the same run.
SDL_IOStream* s_pDump = nullptr;
bool s_bDumpDone = false;
uint64_t s_lDumpAppStart = 0;
bool s_bDumpAppStartTaken = false;
uint64_t s_lDumpFrames = 0;

uint64_t DumpLimit()
{
    const char* seconds = SDL_getenv("KELVANE_SOUND_DUMP_SECONDS");
    if (seconds) {
        char* end = nullptr;
        const long long value = SDL_strtoll(seconds, &end, 10);
        // Accepts only a whole positive number of seconds; the upper bound keeps the
        // multiplication by the rate from overflowing.
        if (end != seconds && *end == '\0' && value > 0 && value < (1ll << 40))
            return uint64_t(value) * kMixerRate;
    }
    // In frames: ten seconds at 48 kHz.
    return 480000;
}

}  // namespace

void SoundDumpBlock(const int16_t* samples, uint32_t frames)
{
    if (!s_bDumpAppStartTaken) {
        s_lDumpAppStart = ClockTicksNS();
        s_bDumpAppStartTaken = true;
    }
    if (!s_pDump && s_lDecodedWaves > 0 && !s_bDumpDone) {
        const char* path = SDL_getenv("KELVANE_SOUND_DUMP");
        if (!path || !path[0]) {
            s_bDumpAppStartTaken = false;
        } else {
            double delay = 0;
            if (const char* text = SDL_getenv("KELVANE_SOUND_DUMP_DELAY"))
                delay = SDL_strtod(text, nullptr);
            if (delay >= 0 && double(ClockTicksNS() - s_lDumpAppStart) / 1e9 >= delay) {
                s_pDump = SDL_IOFromFile(path, "wb");
                s_lDumpFrames = 0;
            }
        }
    }
    if (!s_pDump)
        return;
    // Four bytes per frame: two channels of 16 bits.
    SDL_WriteIO(s_pDump, samples, size_t(frames) * 4);
    s_lDumpFrames += frames;
    // Tested after the write, so the file ends on a whole block and may run slightly past the
    // limit.
    if (s_lDumpFrames >= DumpLimit()) {
        SDL_CloseIO(s_pDump);
        s_pDump = nullptr;
        s_bDumpDone = true;
    }
}

void SoundDumpClose()
{
    if (!s_pDump)
        return;
    SDL_CloseIO(s_pDump);
    s_pDump = nullptr;
    s_bDumpDone = true;
}

bool SoundDumpDone()
{
    return s_bDumpDone;
}
