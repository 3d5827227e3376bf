// Console movie sound: the private-stream-1 packets of the program stream are gathered into one
// track, then the per-channel blocks are turned into interleaved frames.
#include "host/sound/moviepss.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Walks a program stream packet by packet, collects the sound payloads in a growing STrack and
// reorders them into samples for the caller. MoviePssParseAudio does the scan and hands each
// payload to TakePayload, which reads the format tags and appends the rest. The format fields are
// checked only after the scan, before the reordering divides by them. The resulting buffer belongs
// to the SMoviePssAudio and is released with MoviePssFree or SDL_free.
struct STrack {
    uint8_t* m_pData = nullptr;
    size_t m_lSize = 0;
    size_t m_lCapacity = 0;
};

// Doubles the capacity from 65,536 until the data fits, so 70,000 bytes take 131,072. On failure
// the old buffer stays in the track, and the caller must free it.
bool Append(STrack& track, const uint8_t* bytes, size_t count)
{
    if (count == 0)
        return true;
    if (track.m_lSize + count > track.m_lCapacity) {
        size_t capacity = track.m_lCapacity ? track.m_lCapacity : 65536;
        while (capacity < track.m_lSize + count)
            capacity *= 2;
        auto* grown = static_cast<uint8_t*>(SDL_realloc(track.m_pData, capacity));
        if (!grown)
            return false;
        track.m_pData = grown;
        track.m_lCapacity = capacity;
    }
    SDL_memcpy(track.m_pData + track.m_lSize, bytes, count);
    track.m_lSize += count;
    return true;
}

// One payload of sound: the sub-stream header, the tags, then data.
bool TakePayload(const uint8_t* p, size_t length, SMoviePssAudio* out, STrack& track)
{
    size_t at = 0;
    if (length >= 2 && p[0] == 0xFF && p[1] == 0xA0)
        at = length < 4 ? length : 4;
    // Tags are looked for only at the front of the payload; the first bytes that match neither tag
    // start the sound data.
    while (length - at >= 8) {
        if (SDL_memcmp(p + at, "SShd", 4) == 0) {
            const uint32_t s = ReadLE32(p + at + 4);
            if (s > 15 && length - at >= 24) {
                out->m_iRate = int32_t(ReadLE32(p + at + 12));
                out->m_iChannels = int32_t(ReadLE32(p + at + 16));
                out->m_iInterleave = int32_t(ReadLE32(p + at + 20));
                out->m_bHeader = true;
            }
            // The size excludes the tag and the size field, so 24 skips 32 bytes. The sum is
            // 64-bit and capped at what is left, so a huge size cannot wrap or run past the
            // payload.
            at += SDL_min(uint64_t(s) + 8, uint64_t(length - at));
        } else if (SDL_memcmp(p + at, "SSbd", 4) == 0) {
            at += 8;
        } else {
            break;
        }
    }
    return Append(track, p + at, length - at);
}

}  // namespace

void MoviePssFree(SMoviePssAudio* audio)
{
    if (!audio)
        return;
    SDL_free(audio->m_pSamples);
    *audio = SMoviePssAudio{};
}

bool MoviePssParseAudio(const uint8_t* data, size_t size, SMoviePssAudio* out)
{
    if (!out)
        return false;
    // Frees what `out` held from an earlier parse, so it must not be passed in with a stray
    // pointer.
    MoviePssFree(out);
    if (!data)
        return false;
    STrack track;
    size_t at = 0;
    while (size - at >= 4) {
        if (data[at] != 0 || data[at + 1] != 0 || data[at + 2] != 1) {
            // Moving one byte at a time also passes over any stuffing after a pack header.
            ++at;  // not a start code: look further
            continue;
        }
        const uint8_t code = data[at + 3];
        if (code == 0xB9)
            break;
        if (code == 0xBA) {
            if (size - at < 14)
                break;  // a pack header cut short
            at += 14;
            continue;
        }
        if (size - at < 6)
            break;
        const size_t length = size_t(data[at + 4]) << 8 | data[at + 5];
        if (length > size - at - 6)
            break;  // a packet that runs past the data ends the scan
        const uint8_t* packet = data + at;
        // Requiring more than 4 bytes keeps the reads of packet[6] and packet[8] inside the
        // packet.
        if (code == 0xBD && length > 4) {
            const uint8_t* payload = packet + 6;
            size_t payloadLength = length;
            bool skip = false;
            if (packet[6] >= 0x80 && packet[6] <= 0xBF) {
                // packet[8] is the length of the optional header fields. With a length of 2,000
                // and h = 5 the sound starts at byte 14 and has 1,992 bytes.
                const size_t h = packet[8];
                skip = length < h + 3;
                payload = packet + 9 + h;
                payloadLength = skip ? 0 : length - h - 3;
            }
            if (!skip && !TakePayload(payload, payloadLength, out, track)) {
                SDL_free(track.m_pData);
                return false;
            }
        }
        at += length + 6;
    }
    if (out->m_iRate <= 0 || out->m_iRate > 192000)
        out->m_iRate = 48000;
    if (out->m_iChannels <= 0 || out->m_iChannels > 8)
        out->m_iChannels = 2;
    // An odd interleave would split a 16-bit sample, and one below 2 would make `half` zero in the
    // divisions below.
    if (out->m_iInterleave < 2 || out->m_iInterleave > 65536 || (out->m_iInterleave & 1))
        out->m_iInterleave = 512;
    if (!out->m_bHeader)
        out->m_iRate = 48000;
    if (track.m_lSize == 0 || track.m_lSize > 0xFFFFFFFFu) {
        SDL_free(track.m_pData);
        return false;
    }
    const uint32_t channels = uint32_t(out->m_iChannels);
    const uint32_t half = uint32_t(out->m_iInterleave) / 2;
    const uint64_t frames = track.m_lSize / (2 * channels);
    out->m_lBytes = uint32_t(track.m_lSize);
    // One channel has nothing to interleave, so the track buffer itself passes to `out` without a
    // copy.
    if (channels == 1) {
        out->m_pSamples = reinterpret_cast<int16_t*>(track.m_pData);
        return true;
    }
    out->m_pSamples = static_cast<int16_t*>(SDL_malloc(frames ? size_t(frames) * channels * 2 : 2));
    if (!out->m_pSamples) {
        SDL_free(track.m_pData);
        MoviePssFree(out);
        return false;
    }
    for (uint64_t j = 0; j < frames; ++j) {
        for (uint32_t k = 0; k < channels; ++k) {
            // Blocks of m_iInterleave bytes alternate by channel. With two channels and 512,
            // `half` is 256, so frame 256 of channel 1 starts at 512 * (2 * 1 + 1) = 1,536. If the
            // track ends there, those samples become silence.
            const uint64_t byte = (j % half) * 2 + uint64_t(out->m_iInterleave) * (channels * (j / half) + k);
            out->m_pSamples[j * channels + k] =
                byte + 1 < track.m_lSize ? int16_t(ReadLE16(track.m_pData + byte)) : int16_t(0);
        }
    }
    out->m_lBytes = uint32_t(frames * channels * 2);
    SDL_free(track.m_pData);
    return true;
}
