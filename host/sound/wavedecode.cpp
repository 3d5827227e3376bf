// Console wave decoders: SPU ADPCM, G.711 u-law, 8- and 16-bit PCM.
#include "host/sound/wavecache.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The SPU's published prediction pairs, by filter number (4 and above use the last).
const int s_aaSpuCoefficients[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};

}  // namespace

short MuLawSample(uint8_t code)
{
    // The code is stored inverted: bit 7 is then the sign, bits 4 to 6 the shift, bits 0 to 3 the
    // step. The bias 0x84 is added before the shift and taken off after it. 0xFF gives 0; 0x80
    // gives (0x78 + 0x84) << 7 = 32256, less 132 = 32124; 0x00 gives -32124.
    const unsigned u = static_cast<uint8_t>(~code);
    int t = (int(u & 0x0F) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return static_cast<short>((u & 0x80) ? 0x84 - t : t - 0x84);
}

// Returns an SDL-allocated, interleaved buffer the caller must free, or null with zero frames. A
// block is 16 bytes and gives 28 samples of one channel; stereo alternates whole blocks.
short* DecodeSpuAdpcm(const uint8_t* data, uint32_t length, uint32_t channels, uint32_t* frames, uint32_t limit)
{
    *frames = 0;
    if (!data || length < 16 || (channels != 1 && channels != 2))
        return nullptr;
    const uint32_t blocks = length / 16;
    // Dividing first drops an unpaired block: 80 stereo bytes are 5 blocks, so 2 pairs and 56
    // frames. A limit of 0, or one beyond the data, changes nothing.
    uint32_t count = (blocks / channels) * 28;
    if (limit != 0 && limit <= count)
        count = limit;
    if (count == 0)
        return nullptr;
    auto* out = static_cast<short*>(SDL_calloc(size_t(count) * channels, sizeof(short)));
    if (!out)
        return nullptr;
    // Kept per channel and across blocks, because each prediction needs the last two samples of
    // its own channel.
    int history[2][2] = {{0, 0}, {0, 0}};
    for (uint32_t j = 0; j < blocks; ++j) {
        const uint32_t channel = j % channels;
        const uint32_t first = 28 * (j / channels);
        // Ends at the sample limit, and also keeps an unpaired last stereo block from writing past
        // the buffer.
        if (first >= count)
            break;
        const uint8_t* block = data + 16 * j;
        const int shift = block[0] & 15;
        int filter = block[0] >> 4;
        if (filter > 4)
            filter = 4;
        const int c0 = s_aaSpuCoefficients[filter][0], c1 = s_aaSpuCoefficients[filter][1];
        int& s1 = history[channel][0];
        int& s2 = history[channel][1];
        for (uint32_t n = 0; n < 28 && first + n < count; ++n) {
            // Data starts at byte 2, low nibble first; byte 1 is not used.
            const uint8_t byte = block[2 + n / 2];
            int code = (n & 1) ? byte >> 4 : byte & 15;
            if (code >= 8)
                code -= 16;
            // The nibble is scaled to the top of 16 bits and then shifted down: 7 with shift 12
            // gives 7. The prediction is in 64ths: filter 1 after a sample of 640 adds 600.
            int sample = ((code * 4096) >> shift) + ((c0 * s1 + c1 * s2) >> 6);
            if (sample > 32767)
                sample = 32767;
            if (sample < -32768)
                sample = -32768;
            // The history takes the clamped sample, so clamping also affects the samples that
            // follow.
            s2 = s1;
            s1 = sample;
            out[size_t(first + n) * channels + channel] = static_cast<short>(sample);
        }
    }
    *frames = count;
    return out;
}

short* DecodePs2BankedWave(uint32_t id, uint32_t* frames, uint32_t* rate)
{
    *frames = 0;
    *rate = 0;
    SWaveHeaderRecord record;
    // Only mono bank waves pass. The result goes to the caller, not into the cache.
    if (!s_pWaveData || !WaveRecordRead(id, &record) || record.Streamed() || record.m_lChannels != 1 ||
        record.m_lRate == 0 || uint64_t(record.m_lOffset) + record.m_lSize > s_lWaveDataSize)
        return nullptr;
    const uint8_t* data = s_pWaveData + record.m_lOffset;
    short* out = nullptr;
    uint32_t count = 0;
    if (record.m_lBits == 16) {
        count = record.m_lSize / 2;
        out = count ? static_cast<short*>(SDL_malloc(size_t(count) * 2)) : nullptr;
        for (uint32_t i = 0; out && i < count; ++i)
            out[i] = static_cast<short>(data[2 * i] | data[2 * i + 1] << 8);
    } else if (record.m_lBits == 8) {
        count = record.m_lSize;
        if (record.m_lSamples != 0 && record.m_lSamples < count)
            count = record.m_lSamples;
        out = count ? static_cast<short*>(SDL_malloc(size_t(count) * 2)) : nullptr;
        // Format 6 is u-law; other 8-bit data is signed, so 0x80 becomes -32768 and 0x7F becomes
        // 32512.
        for (uint32_t i = 0; out && i < count; ++i)
            out[i] = record.m_nFormat == 6 ? MuLawSample(data[i]) : static_cast<short>(int8_t(data[i]) * 256);
    } else if (record.m_lBits == 4 && record.m_lSize >= 17 && record.m_nFormat != 0x11) {
        // The first 16 bytes are a lead-in and not decoded, and 17 is the least size that leaves
        // data after them.
        out = DecodeSpuAdpcm(data + 16, record.m_lSize - 16, 1, &count, record.m_lSamples);
    }
    if (!out || count == 0) {
        SDL_free(out);
        return nullptr;
    }
    *frames = count;
    *rate = record.m_lRate;
    return out;
}
