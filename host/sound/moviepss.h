// The sound track of a console movie (".pss"): 16-bit PCM in private-stream-1 packets of an
// MPEG program stream, announced by an "SShd" header and stored in per-channel blocks.
#pragma once

#include <cstddef>
#include <cstdint>

struct SMoviePssAudio {
    int32_t m_iRate = 48000;
    int32_t m_iChannels = 2;
    int32_t m_iInterleave = 512;  // bytes per channel block
    int16_t* m_pSamples = nullptr;  // interleaved frames (SDL_free)
    uint32_t m_lBytes = 0;
    bool m_bHeader = false;       // an "SShd" was seen
};

// Extracts and de-interleaves the track; false when the stream holds no sound data (or memory
// fails). Every length read is kept inside its packet and the packet inside the data.
bool MoviePssParseAudio(const uint8_t* data, size_t size, SMoviePssAudio* out);
void MoviePssFree(SMoviePssAudio* audio);
