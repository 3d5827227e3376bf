// PC wave headers, names and banked-wave decoding.
#include "host/pcdata/pcsoundwaves.h"

#include <cstdlib>
#include <cstring>

namespace {

// Headers are read from one buffer and samples from another, the bank: PcSoundReadWaveHeader turns
// table bytes into fields, and PcSoundDecodeBankedWave uses those fields to locate and decode the
// data. ADPCM data goes block by block through PcSoundDecodeImaBlock, which restarts its channel
// state from each block's own header, so blocks decode independently. PcSoundImaFramesPerBlock
// sizes the output buffer for that loop and must never give less than the block decoder writes.
constexpr uint32_t kHeaderBytes = 48;
constexpr uint32_t kMaxData = 0x4000000;

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

const int s_aImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int s_aImaIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct SImaChannel {
    int m_iPredictor;
    int m_iIndex;
};

// Bits 4, 2 and 1 of the code add the step, its half and its quarter to a base of one eighth; bit
// 8 makes the change negative. From predictor 0 and index 0 (step 7), code 7 adds 0 + 7 + 3 + 1 =
// 11 and moves the index to 8.
short ImaStep(SImaChannel& c, unsigned code)
{
    const int step = s_aImaSteps[c.m_iIndex];
    int diff = step >> 3;
    if (code & 4)
        diff += step;
    if (code & 2)
        diff += step >> 1;
    if (code & 1)
        diff += step >> 2;
    c.m_iPredictor += (code & 8) ? -diff : diff;
    if (c.m_iPredictor > 32767)
        c.m_iPredictor = 32767;
    if (c.m_iPredictor < -32768)
        c.m_iPredictor = -32768;
    c.m_iIndex += s_aImaIndex[code & 7];
    // The index must be back in 0..88 before the next call uses it to read the step table.
    if (c.m_iIndex < 0)
        c.m_iIndex = 0;
    if (c.m_iIndex > 88)
        c.m_iIndex = 88;
    return static_cast<short>(c.m_iPredictor);
}

}  // namespace

bool PcSoundReadWaveHeader(const uint8_t* table, size_t size, uint32_t offset, SWaveHeaderFields* out)
{
    // The size test comes first so that the subtraction cannot wrap; a header ending exactly at
    // the table's end is accepted.
    if (!table || !out || size < kHeaderBytes || offset > size - kHeaderBytes)
        return false;
    const uint8_t* p = table + offset;
    out->m_lWord0 = Le32(p);
    out->m_lNameOffset = Le32(p + 4);
    out->m_nFormat = Le16(p + 8);
    out->m_nFlags = Le16(p + 10);
    out->m_lRate = Le32(p + 12);
    out->m_lBits = Le32(p + 16);
    out->m_lWord20 = Le32(p + 20);
    out->m_lDataSize = Le32(p + 24);
    out->m_lChannels = Le32(p + 28);
    out->m_lDataOffset = Le32(p + 32);
    out->m_lFrames = Le32(p + 36);
    out->m_lBlockSize = Le32(p + 40);
    out->m_lWord44 = Le32(p + 44);
    return true;
}

// The result points into the table, so it lives only as long as that buffer. The terminator has to
// come before the header itself.
const char* PcSoundWaveHeaderName(const uint8_t* table, size_t size, uint32_t offset)
{
    SWaveHeaderFields header;
    if (!PcSoundReadWaveHeader(table, size, offset, &header))
        return nullptr;
    const uint32_t name = header.m_lNameOffset;
    if (name < 16 || name >= offset)
        return nullptr;
    uint32_t length = 0;
    for (uint32_t i = name; i < offset; ++i, ++length) {
        const uint8_t c = table[i];
        if (c == 0)
            return length >= 1 && length <= 512 ? reinterpret_cast<const char*>(table + name) : nullptr;
        if (c < 0x20 || c > 0x7E || length >= 512)
            return nullptr;
    }
    return nullptr;
}

uint32_t PcSoundImaFramesPerBlock(uint32_t blockSize, uint32_t channels)
{
    if (channels == 0 || blockSize < 4 * channels)
        return 0;
    // The 4 header bytes per channel yield the first frame and each later byte two samples: 1024
    // bytes give 2041 frames in mono and 1017 in stereo.
    return (blockSize - 4 * channels) * 2 / channels + 1;
}

uint32_t PcSoundDecodeImaBlock(const uint8_t* block, uint32_t bytes, uint32_t channels, short* out)
{
    if (!block || !out || (channels != 1 && channels != 2) || bytes < 4 * channels)
        return 0;
    SImaChannel state[2];
    for (uint32_t c = 0; c < channels; ++c) {
        const uint8_t* h = block + 4 * c;
        state[c].m_iPredictor = static_cast<int16_t>(Le16(h));
        // A stored index above 88 would read past the step table.
        state[c].m_iIndex = h[2] > 88 ? 88 : h[2];
        out[c] = static_cast<short>(state[c].m_iPredictor);
    }
    const uint8_t* data = block + 4 * channels;
    const uint32_t dataBytes = bytes - 4 * channels;
    if (channels == 1) {
        for (uint32_t i = 0; i < dataBytes; ++i) {
            // The low half of each byte is the earlier sample.
            out[1 + 2 * i] = ImaStep(state[0], data[i] & 15);
            out[2 + 2 * i] = ImaStep(state[0], data[i] >> 4);
        }
        return 1 + 2 * dataBytes;
    }
    // Stereo data alternates four bytes per channel, so eight bytes make eight frames; an
    // incomplete last group is dropped. In the first group, byte 1 of each channel fills frames 3
    // and 4.
    const uint32_t groups = dataBytes / 8;
    for (uint32_t g = 0; g < groups; ++g) {
        for (uint32_t c = 0; c < 2; ++c) {
            const uint8_t* d = data + 8 * g + 4 * c;
            for (uint32_t i = 0; i < 4; ++i) {
                const uint32_t frame = 1 + 8 * g + 2 * i;
                out[2 * frame + c] = ImaStep(state[c], d[i] & 15);
                out[2 * (frame + 1) + c] = ImaStep(state[c], d[i] >> 4);
            }
        }
    }
    return 1 + 8 * groups;
}

bool PcSoundDecodeBankedWave(const uint8_t* bank, size_t size, const SWaveHeaderFields& header, short** samples,
                             uint32_t* frames)
{
    if (!samples || !frames)
        return false;
    *samples = nullptr;
    *frames = 0;
    const uint32_t channels = header.m_lChannels;
    // The end of the data is computed in 64 bits so that a large offset cannot wrap past the size
    // check.
    if (!bank || (channels != 1 && channels != 2) || header.m_lDataSize < 1 || header.m_lDataSize > kMaxData ||
        uint64_t(header.m_lDataOffset) + header.m_lDataSize > size)
        return false;
    const uint8_t* data = bank + header.m_lDataOffset;
    short* out = nullptr;
    uint32_t decoded = 0;
    if (header.m_nFormat == 1) {
        if (header.m_lBits != 16)
            return false;
        decoded = header.m_lDataSize / (2 * channels);
        // The 2 extra bytes keep the request above zero when the data is too short for one frame.
        out = static_cast<short*>(std::malloc(size_t(decoded) * channels * 2 + 2));
        if (!out)
            return false;
        for (uint32_t i = 0; i < decoded * channels; ++i)
            out[i] = static_cast<short>(Le16(data + 2 * i));
    } else if (header.m_nFormat == 17) {
        const uint32_t block = header.m_lBlockSize ? header.m_lBlockSize : 1024;
        // Limits the block size relative to the data, since the buffer is sized in whole blocks.
        // The default of 1024 passes for any data size.
        if (block < 4 * channels || uint64_t(block) > 2ull * header.m_lDataSize + 1024)
            return false;
        // Rounded up to include a short last block: 2500 bytes in blocks of 1024 make three, the
        // last of 452. In mono that decodes to 2041 + 2041 + 897 frames.
        const uint32_t blocks = (header.m_lDataSize + block - 1) / block;
        const uint64_t capacity = uint64_t(blocks) * PcSoundImaFramesPerBlock(block, channels);
        out = static_cast<short*>(std::malloc(size_t(capacity) * channels * 2 + 2));
        if (!out)
            return false;
        for (uint32_t b = 0; b < blocks; ++b) {
            const uint32_t at = b * block;
            const uint32_t bytes = header.m_lDataSize - at < block ? header.m_lDataSize - at : block;
            decoded += PcSoundDecodeImaBlock(data + at, bytes, channels, out + size_t(decoded) * channels);
        }
    } else {
        return false;
    }
    // The stated frame count can only trim the result; a larger one is ignored.
    if (header.m_lFrames != 0 && header.m_lFrames < decoded)
        decoded = header.m_lFrames;
    if (decoded == 0) {
        std::free(out);
        return false;
    }
    *samples = out;
    *frames = decoded;
    return true;
}
