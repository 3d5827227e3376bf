// The wave lookup: a wave id becomes a cached wave, from a mod's replacement file, the PC
// edition's stream or bank, or the console data.
#include "host/sound/wavecache.h"

#include "host/mods/modvfs.h"
#include "host/pcdata/pcsoundwaves.h"
#include "host/sound/modsound.h"
#include "host/sound/pceffects.h"
#include "host/sound/pcstreams.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>

namespace {

// The loop wrapper makes the macro a single statement, so it can follow an if without braces. Its
// arguments are evaluated only while tracing is on.
#define KVN_SOUND_TRACE(...)          \
    do {                              \
        if (SoundTrace())             \
            SDL_Log(__VA_ARGS__);     \
    } while (0)

SDecodedWave* ModReplacement(uint32_t id, const SWaveHeaderRecord& record)
{
    // Saves the two file lookups for each new wave when no mod brings sounds.
    if (!ModVfsHasPrefix("assets/sounds/"))
        return nullptr;
    char key[64];
    ModSoundSceneKey(key, sizeof key);
    char path[160];
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The scene's own folder comes before the global one. For scene "harbor" and id 0x10 the
        // first path is "assets/sounds/harbor/000010.wav". A file that is missing or does not
        // decode lets the next attempt run.
        if (attempt == 0) {
            if (!key[0])
                continue;
            SDL_snprintf(path, sizeof path, "assets/sounds/%s/%06x.wav", key, id);
        } else {
            SDL_snprintf(path, sizeof path, "assets/sounds/global/%06x.wav", id);
        }
        size_t size = 0;
        void* file = ModVfsReadFile(path, &size);
        if (!file)
            continue;
        short* samples = nullptr;
        uint32_t frames = 0, rate = 0, channels = 0;
        const bool decoded = DecodeWavToS16(file, size, &samples, &frames, &rate, &channels);
        SDL_free(file);
        if (!decoded)
            continue;
        // Rate and channels come from the file, so a replacement need not match the record; the
        // record only supplies the streamed flag here.
        SDecodedWave* wave = AddWaveAs(id, record, samples, frames, frames, rate, channels, 16);
        if (wave)
            SDL_Log("sound: wave %06x replaced by mod '%s' (%u Hz, %u ch, %u frames)", id, path, rate, channels,
                    frames);
        // May be null when the cache entry could not be allocated. The samples are already freed
        // then, and WaveLookup goes on to the other sources.
        return wave;
    }
    return nullptr;
}

// Relies on WaveLookup having checked that the channel count is 1 or 2, since it divides by it,
// and that size and rate are not zero.
SDecodedWave* ConsoleDecode(uint32_t id, const SWaveHeaderRecord& record)
{
    if ((record.m_lBits != 4 && record.m_lBits != 8 && record.m_lBits != 16) || record.m_lSize > kWaveMaxSize)
        return nullptr;
    const uint32_t channels = record.m_lChannels;
    const uint8_t* data = nullptr;
    uint8_t* temporary = nullptr;
    if (!record.Streamed()) {
        if (!s_pWaveData || uint64_t(record.m_lOffset) + record.m_lSize > s_lWaveDataSize ||
            record.m_nFormat == 0x1000)
            return nullptr;
        data = s_pWaveData + record.m_lOffset;
    } else {
        if (record.m_nFormat == 0x1000)
            return nullptr;
        // Streamed 8- and 16-bit waves are decoded in steps; only streamed 4-bit ones are read
        // whole and go through the code below.
        if (record.m_lBits != 4)
            return StartStreamedWave(id, record);
        const uint64_t at = uint64_t(record.m_lOffset) + StreamChunkHeader(record);
        temporary = s_szStreamFile[0] ? static_cast<uint8_t*>(SDL_malloc(record.m_lSize)) : nullptr;
        // A short read counts as failure. The size limit above keeps the cast to a signed value in
        // range.
        if (!temporary || at > 0x7FFFFFFF ||
            StreamFileRead(uint32_t(at), temporary, record.m_lSize) != int32_t(record.m_lSize)) {
            SDL_free(temporary);
            KVN_SOUND_TRACE("sound: wave %06x load failed (size %u at %u, bits %d ch %d rate %d)", id, record.m_lSize,
                            record.m_lOffset, int(record.m_lBits), int(channels), int(record.m_lRate));
            return nullptr;
        }
        data = temporary;
    }
    // The trace prints the first four data bytes, so smaller waves must skip it.
    if (record.m_lSize >= 4)
        KVN_SOUND_TRACE("sound: wave %06x %s flags=%x rate=%d bits=%d ch=%d size=%d samples=%d head=%02x%02x%02x%02x",
                        id, record.Streamed() ? "strm" : "bank", record.m_nFlags, int(record.m_lRate),
                        int(record.m_lBits), int(channels), int(record.m_lSize), int(record.m_lSamples), data[0],
                        data[1], data[2], data[3]);
    short* samples = nullptr;
    uint32_t frames = 0;
    if (record.m_lBits == 8) {
        // Size is in bytes over all channels. The sample count only shortens the wave: 4800 bytes
        // of mono with a count of 1001 give 1001 frames, while a count above 4800 is ignored.
        frames = record.m_lSize / channels;
        if (record.m_lSamples != 0 && record.m_lSamples < frames)
            frames = record.m_lSamples;
        samples = frames ? static_cast<short*>(SDL_malloc(size_t(frames) * channels * 2)) : nullptr;
        for (uint32_t i = 0; samples && i < frames * channels; ++i)
            samples[i] = record.m_nFormat == 6 ? MuLawSample(data[i]) : static_cast<short>(int8_t(data[i]) * 256);
    } else if (record.m_lBits == 4) {
        // Bank waves have a 16-byte lead-in for each channel, 32 bytes in stereo. Streamed data
        // was already read from behind its chunk header, so nothing is skipped.
        const uint32_t skip = record.Streamed() ? 0 : 16 * channels;
        if (skip < record.m_lSize)
            samples = DecodeSpuAdpcm(data + skip, record.m_lSize - skip, channels, &frames, record.m_lSamples);
    } else {
        // The record's sample count is not applied to 16-bit waves; the size alone sets their
        // length.
        frames = record.m_lSize / (2 * channels);
        samples = frames ? static_cast<short*>(SDL_malloc(size_t(frames) * channels * 2)) : nullptr;
        for (uint32_t i = 0; samples && i < frames * channels; ++i)
            samples[i] = static_cast<short>(data[2 * i] | data[2 * i + 1] << 8);
    }
    // The samples are a separate buffer by now, so the file data can go on both success and
    // failure; data must not be read after this.
    SDL_free(temporary);
    if (!samples || frames == 0) {
        SDL_free(samples);
        KVN_SOUND_TRACE("sound: wave %06x decode failed (data %u, bits %d ch %d, frames %u)", id, record.m_lSize,
                        int(record.m_lBits), int(channels), frames);
        return nullptr;
    }
    SDecodedWave* wave = AddWaveAs(id, record, samples, frames, frames, record.m_lRate, channels, record.m_lBits);
    if (wave && SDL_getenv("KELVANE_WAVE_DUMP_DIR"))
        WriteWaveDump(wave);
    return wave;
}

}  // namespace

bool SoundTrace()
{
    // Read on the first call and kept, so setting the variable later has no effect.
    static const bool s_bTrace = SDL_getenv("KELVANE_SOUND_LOG") != nullptr;
    return s_bTrace;
}

// Sources are tried in order: the cache, a mod's file, the PC edition's data, then the console
// data. Failures are not remembered, so a wave that cannot be decoded goes through all of it again
// on the next call.
SDecodedWave* WaveLookup(uint32_t id)
{
    if (SDecodedWave* cached = WaveCacheFind(id))
        return cached;
    SWaveHeaderRecord record;
    if (!WaveRecordRead(id, &record)) {
        KVN_SOUND_TRACE("sound: wave %06x outside header table (%u bytes)", id, s_lWaveHeaderDataSize);
        return nullptr;
    }
    // Comes before the mod lookup, so a record rejected here cannot be replaced by a mod either.
    if (record.m_lSize == 0 || record.m_lRate < 1 || record.m_lRate > kWaveMaxRate) {
        KVN_SOUND_TRACE("sound: wave %06x header rejected (size %u rate %u bits %u ch %u)", id, record.m_lSize,
                        record.m_lRate, record.m_lBits, record.m_lChannels);
        return nullptr;
    }
    if (record.m_lChannels != 1 && record.m_lChannels != 2)
        return nullptr;
    KVN_SOUND_TRACE("sound: rec %06x bits=%u ch=%u rate=%u size=%u flags=%x", id, record.m_lBits, record.m_lChannels,
                    record.m_lRate, record.m_lSize, record.m_lFlags);
    if (SDecodedWave* wave = ModReplacement(id, record))
        return wave;
    if (record.Streamed() && PcStreamsActive()) {
        const char* name = PcSoundWaveHeaderName(s_pWaveHeaderData, s_lWaveHeaderDataSize, id);
        if (const SPcStreamEntry* entry =
                PcStreamsFind(record.m_lOffset, record.m_lChannels, record.m_lRate, name)) {
            // An entry that is found but does not start is treated like a missing one and falls
            // through to the checks below.
            if (SDecodedWave* wave = StartPcStreamedWave(id, record, entry))
                return wave;
        }
        // In this mode the console path is not tried as a fallback: the wave stays silent rather
        // than being read from the stream file as console data.
        if (PcStreamsNative()) {
            KVN_SOUND_TRACE("sound: wave %06x (%s) has no playable entry at %u of the PC stream file", id,
                            name ? name : "?", record.m_lOffset);
            return nullptr;
        }
        // ConsoleDecode itself does not refuse format 0x11, so a streamed wave of that format has
        // to stop here or its bytes would be taken for console data.
        if (record.m_nFormat == 0x11 || record.m_nFormat == 0x1000)
            return nullptr;
    } else if (!record.Streamed() && record.m_nFormat == 0x11) {
        // No console fallback, as 4-bit data of this format would be decoded there as SPU ADPCM.
        return DecodePcBankedWave(id, record);
    } else if (!record.Streamed()) {
        // A PC version of a bank effect is preferred; without one the console bank is decoded.
        if (SDecodedWave* wave = DecodePcEffect(id, record))
            return wave;
    }
    return ConsoleDecode(id, record);
}

SDecodedWave* DecodePcBankedWave(uint32_t id, const SWaveHeaderRecord& record)
{
    SWaveHeaderFields header;
    short* decoded = nullptr;
    uint32_t frames = 0;
    if (!PcSoundReadWaveHeader(s_pWaveHeaderData, s_lWaveHeaderDataSize, id, &header) ||
        !PcSoundDecodeBankedWave(s_pWaveData, s_lWaveDataSize, header, &decoded, &frames)) {
        KVN_SOUND_TRACE("sound: wave %06x PC bank decode failed (format %x, size %u at %u)", id, record.m_nFormat,
                        record.m_lSize, record.m_lOffset);
        return nullptr;
    }
    // The decoder lays out the header's channels; the voice reads the record's.
    const size_t count = size_t(frames) * record.m_lChannels;
    // The two channel counts can differ, so the copy is limited to the smaller amount and the
    // zeroed allocation covers the rest.
    const size_t have = size_t(frames) * header.m_lChannels;
    auto* samples = static_cast<short*>(SDL_calloc(count, sizeof(short)));
    if (samples)
        SDL_memcpy(samples, decoded, (have < count ? have : count) * sizeof(short));
    // The decoder's buffer is released with the C library's free, while the cache releases samples
    // with SDL_free. That is why the samples are copied and not handed over directly.
    std::free(decoded);
    if (!samples)
        return nullptr;
    SDecodedWave* wave =
        AddWaveAs(id, record, samples, frames, frames, record.m_lRate, record.m_lChannels, record.m_lBits);
    const char* name = PcSoundWaveHeaderName(s_pWaveHeaderData, s_lWaveHeaderDataSize, id);
    KVN_SOUND_TRACE("sound: wave %06x bank ima rate=%u ch=%u frames=%u (%s)", id, record.m_lRate, record.m_lChannels,
                    frames, name ? name : "?");
    if (wave && SDL_getenv("KELVANE_WAVE_DUMP_DIR"))
        WriteWaveDump(wave);
    return wave;
}

SDecodedWave* DecodePcEffect(uint32_t id, const SWaveHeaderRecord& record)
{
    short* samples = nullptr;
    uint32_t frames = 0, rate = 0, channels = 0;
    const char* name = nullptr;
    if (!PcEffectsDecode(id, &samples, &frames, &rate, &channels, &name))
        return nullptr;
    // The cached wave takes the effect's own rate and channels, not the record's, and becomes the
    // owner of the samples; they are freed even if adding fails.
    SDecodedWave* wave = AddWaveAs(id, record, samples, frames, frames, rate, channels, 16);
    KVN_SOUND_TRACE("sound: wave %06x from the PC bank: %s (%u Hz, %u frames; PS2 %u Hz, %u frames)", id,
                    name ? name : "?", rate, frames, record.m_lRate, record.m_lSamples);
    if (wave && SDL_getenv("KELVANE_WAVE_DUMP_DIR"))
        WriteWaveDump(wave);
    return wave;
}
