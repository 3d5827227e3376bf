// The scene's wave tables and the decoded-wave cache.
#include "host/sound/wavecache.h"

#include "host/sound/mixervoices.h"
#include "host/sound/pcstreams.h"

#include <SDL3/SDL_stdinc.h>

// The tables and the cache meet only through wave ids: an id is a byte offset into this table, and
// each cached wave keeps its own samples, so freeing the tables leaves the cached waves intact.
uint8_t* s_pWaveHeaderData = nullptr;
uint32_t s_lWaveHeaderDataSize = 0;
char s_szWaveHeaderFile[260];
uint8_t* s_pWaveData = nullptr;
uint32_t s_lWaveDataSize = 0;
char s_szStreamFile[260];

SDecodedWave* s_pWaveCache = nullptr;
uint32_t s_lWaveCacheCount = 0;
uint64_t s_lWaveCacheBytes = 0;
uint32_t s_lDecodedWaves = 0;

namespace {

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t WaveBytes(const SDecodedWave* wave)
{
    // Counts the whole buffer, not just the frames decoded so far. AddWaveAs adds the same
    // product, so total and channels must not change while a wave is linked, or the byte count
    // drifts.
    return uint64_t(wave->m_lTotal) * wave->m_lChannels * 2;
}

void FreeWave(SDecodedWave* wave)
{
    if (wave->m_pReader)
        PcStreamClose(wave->m_pReader);
    SDL_free(wave->m_pSamples);
    SDL_free(wave);
}

void Unlink(SDecodedWave* wave)
{
    for (SDecodedWave** link = &s_pWaveCache; *link; link = &(*link)->m_pNext) {
        if (*link == wave) {
            *link = wave->m_pNext;
            --s_lWaveCacheCount;
            s_lWaveCacheBytes -= WaveBytes(wave);
            return;
        }
    }
}

// The oldest wave that no voice plays, or null.
SDecodedWave* OldestIdle()
{
    SDecodedWave* found = nullptr;
    for (SDecodedWave* w = s_pWaveCache; w; w = w->m_pNext) {
        // New waves go in at the head, so the last idle one met is the oldest.
        if (!MixerWaveInUse(w))
            found = w;
    }
    return found;
}

}  // namespace

bool WaveRecordRead(uint32_t id, SWaveHeaderRecord* out)
{
    // The sum is made in 64 bits so that an id near the top of the 32-bit range cannot wrap round
    // and pass.
    if (!s_pWaveHeaderData || uint64_t(id) + kWaveRecordBytes > s_lWaveHeaderDataSize)
        return false;
    const uint8_t* p = s_pWaveHeaderData + id;
    out->m_lFlags = Le32(p);
    out->m_lNameOffset = Le32(p + 4);
    out->m_nFormat = uint16_t(p[8] | p[9] << 8);
    out->m_nFlags = uint16_t(p[10] | p[11] << 8);
    out->m_lRate = Le32(p + 12);
    out->m_lBits = Le32(p + 16);
    out->m_lSize = Le32(p + 24);
    out->m_lChannels = Le32(p + 28);
    out->m_lOffset = Le32(p + 32);
    out->m_lSamples = Le32(p + 36);
    return true;
}

void WaveTableWalk(void (*visit)(uint32_t id, const SWaveHeaderRecord& record, void* context), void* context)
{
    if (!s_pWaveHeaderData || s_lWaveHeaderDataSize < 80)
        return;
    const uint32_t end = Le32(s_pWaveHeaderData);
    if (end < 72)
        return;
    const uint64_t limit = end < s_lWaveHeaderDataSize ? end : s_lWaveHeaderDataSize;
    // A record needs 56 bytes before the first word's end but all 64 inside the table. With size
    // 400 and end 200, a record at 128 is visited (184 <= 200) and one at 192 is not (248 > 200).
    for (uint64_t at = 16; at + 56 <= limit && at + 64 <= s_lWaveHeaderDataSize;) {
        SWaveHeaderRecord record;
        WaveRecordRead(uint32_t(at), &record);
        visit(uint32_t(at), record, context);
        const bool longRecord = (Le32(s_pWaveHeaderData + at + 8) & 0x80000000u) != 0;
        // A long record at 16 leads to 136, rounded down to 128; a normal one leads to 80.
        at = (at + (longRecord ? 120 : 64)) / 16 * 16;
    }
}

SDecodedWave* WaveCacheFind(uint32_t id)
{
    // Compares the id alone, so a wave left from an earlier table would answer for whatever record
    // now has that offset.
    for (SDecodedWave* w = s_pWaveCache; w; w = w->m_pNext) {
        if (w->m_lId == id)
            return w;
    }
    return nullptr;
}

SDecodedWave* AddWaveAs(uint32_t id, const SWaveHeaderRecord& record, short* samples, uint32_t ready,
                        uint32_t total, uint32_t rate, uint32_t channels, uint32_t bits)
{
    const uint64_t bytes = uint64_t(total) * channels * 2;
    const uint64_t limit = PcStreamsActive() ? kWaveCacheBytesPc : kWaveCacheBytes;
    // Room is made before the new wave is linked, so it can't be its own victim. A single wave
    // larger than the limit still goes into an empty cache.
    while (s_lWaveCacheCount >= kWaveCacheEntries || (s_pWaveCache && s_lWaveCacheBytes + bytes > limit)) {
        SDecodedWave* victim = OldestIdle();
        if (!victim)
            break;  // every wave plays: the new one goes beyond the limits
        Unlink(victim);
        FreeWave(victim);
    }
    auto* wave = static_cast<SDecodedWave*>(SDL_calloc(1, sizeof(SDecodedWave)));
    if (!wave) {
        SDL_free(samples);
        return nullptr;
    }
    wave->m_lId = id;
    wave->m_pSamples = samples;
    wave->m_lReady = ready;
    wave->m_lTotal = total;
    wave->m_lRate = rate;
    wave->m_lChannels = channels;
    wave->m_lBits = bits;
    // True for callers that pass ready equal to total; one that goes on filling the buffer has to
    // clear it afterwards.
    wave->m_bComplete = 1;
    wave->m_bStreamed = record.Streamed() ? 1 : 0;
    wave->m_pNext = s_pWaveCache;
    s_pWaveCache = wave;
    ++s_lWaveCacheCount;
    s_lWaveCacheBytes += bytes;
    ++s_lDecodedWaves;
    return wave;
}

void WaveCacheRemove(SDecodedWave* wave)
{
    if (!wave)
        return;
    Unlink(wave);
    FreeWave(wave);
}

void WaveCacheClear()
{
    // Does not ask MixerWaveInUse, so no wave pointer taken from the cache is valid after this.
    while (SDecodedWave* wave = s_pWaveCache) {
        s_pWaveCache = wave->m_pNext;
        FreeWave(wave);
    }
    s_lWaveCacheCount = 0;
    s_lWaveCacheBytes = 0;
}

void WaveTablesFree()
{
    SDL_free(s_pWaveHeaderData);
    s_pWaveHeaderData = nullptr;
    // With the pointer null and the size zero, WaveRecordRead refuses each id until new tables are
    // installed.
    s_lWaveHeaderDataSize = 0;
    s_szWaveHeaderFile[0] = '\0';
    SDL_free(s_pWaveData);
    s_pWaveData = nullptr;
    s_lWaveDataSize = 0;
    s_szStreamFile[0] = '\0';
}
