// Lip blocks of container entries: 4,096-byte blocks of records interleaved with the audio,
// read for the lip-block slots of the reply path and for the actors' speech animation.
#include "host/sound/dllsoundsdl.h"
#include "host/sound/mixervoices.h"
#include "host/sound/pcstream.h"
#include "host/sound/pcstreams.h"
#include "host/sound/wavecache.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

// Fetches one lip block of a container entry and checks its structure before any byte reaches the
// caller. SoundAdvanceSpeechPose goes from a sound to its voice's lip entry and accepts only a
// slot that sound owns; PcStreamReadLipBlock then locates, reads and checks the block. Block 0
// carries the record count, which the caller must pass for later blocks.
bool PcStreamCheckLipBlock(const uint8_t* data, uint32_t block, uint32_t records)
{
    if (!data)
        return false;
    uint32_t at = 0;
    if (block == 0) {
        if (SDL_memcmp(data, "LIP ", 4) != 0)
            return false;
        const uint16_t count = ReadLE16(data + 8);
        const float value = ReadLEF32(data + 10);
        if (count < 1 || count > 255 || !std::isfinite(value) || value < 0.0f)
            return false;
        records = count;
        at = 16;
    } else if (records == 0) {
        return true;
    }
    for (uint32_t i = 0; i < records; ++i) {
        // A record is 4 bytes plus 3 per item, with the item count at byte 2: 10 items at 16 end
        // at 16 + 4 + 30 = 50. The head must fit before its count is read.
        if (at > kPcStreamChunk - 4)
            return false;
        const uint32_t end = at + 4 + 3 * uint32_t(ReadLE16(data + at + 2));
        if (end > kPcStreamChunk)
            return false;
        at = end;
    }
    return true;
}

bool PcStreamReadLipBlock(const SPcStreamEntry& entry, uint32_t block, uint32_t records, void* out)
{
    if (!entry.m_bLip || entry.m_lDataSize == 0 || !out)
        return false;
    const uint64_t spacing = entry.m_lLipSpacing;
    // A later block exists only if audio follows it: 10,000 bytes at spacing 2 give (9999 / 4096)
    // / 2 = 1, so block 2 is refused.
    if (block > 0 && (spacing == 0 || ((entry.m_lDataSize - 1) / kPcStreamChunk) / spacing < block))
        return false;
    // Each lip block precedes `spacing` audio chunks, so at spacing 2 block 1 is chunk 3.
    const uint64_t chunk = uint64_t(block) * (spacing + 1);
    if (chunk > (UINT64_MAX - entry.m_lDataOffset) / kPcStreamChunk)
        return false;
    // Reading into a local buffer leaves `out` untouched on failure.
    uint8_t data[kPcStreamChunk];
    if (PcStreamsReadData(entry.m_lDataOffset + chunk * kPcStreamChunk, data, kPcStreamChunk) != kPcStreamChunk ||
        !PcStreamCheckLipBlock(data, block, records))
        return false;
    SDL_memcpy(out, data, kPcStreamChunk);
    return true;
}

bool SoundAdvanceSpeechPose(uint32_t soundRef, uint32_t block, uint32_t records, char* slot)
{
    const SMixerVoice* voice = MixerVoiceOf(soundRef);
    if (!voice || !voice->m_pWave || !voice->m_pWave->m_pLipEntry || !slot)
        return false;
    for (int i = 0; i < ZDllSoundSDL::kLipSlots; ++i) {
        // Lip slots begin one slot size into the buffer, and only an exact slot start matches.
        if (slot == ZDllSoundSDL::s_SynthReplies + ZDllSoundSDL::kLipSlotSize * (i + 1))
            return ZDllSoundSDL::s_aPoseOwners[i] == soundRef &&
                   PcStreamReadLipBlock(*voice->m_pWave->m_pLipEntry, block, records, slot);
    }
    return false;
}
