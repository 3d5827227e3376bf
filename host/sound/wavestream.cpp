// Streamed waves: console streams read a budget of 4,096-byte chunks per frame past their
// interleaved lip-sync blocks; PC stream entries decode a budget of frames per frame.
#include "host/sound/wavecache.h"

#include "engine/foundation/sysfile.h"
#include "host/sound/pcstreams.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

namespace {

// Fills a wave's 16-bit sample buffer a step at a time. Both start functions allocate room for the
// full length, register the wave with AddWaveAs and run one pump, so a returned wave may be only
// partly filled. Later pumps append at m_lReady until the source ends, a read fails or m_lTotal is
// reached. Both routes end in FinishStreamedWave, which marks the wave complete and trims its
// buffer.
#define KVN_SOUND_TRACE(...)          \
    do {                              \
        if (SoundTrace())             \
            SDL_Log(__VA_ARGS__);     \
    } while (0)

// Read buffer of kStreamPumpBytes shared by the console waves; the first pump allocates it, and
// its contents matter only within one pump.
uint8_t* s_pStreamScratch = nullptr;

bool IsLipTag(const uint8_t* p)
{
    return p[0] == 'L' && p[1] == 'I' && p[2] == 'P' && p[3] == ' ';
}

// Reads a full kStreamChunk, so a short tail must not be passed in. Without a tag, more than half
// the bytes must be zero. That settles it for 8-bit data, since mu-law silence is not coded as
// zero bytes; quiet 16-bit audio can be mostly zeros too, so there one large value is also
// required.
bool LooksLikeLipBlock(const uint8_t* chunk, uint32_t bits)
{
    if (IsLipTag(chunk))
        return true;
    uint32_t zeros = 0;
    for (uint32_t i = 0; i < kStreamChunk; ++i)
        zeros += chunk[i] == 0;
    if (zeros <= kStreamChunk / 2)
        return false;
    if (bits == 8)
        return true;
    for (uint32_t i = 0; i < kStreamChunk / 2; ++i) {
        // As a signed sample 61440 is -4096, so the range holds values at least 4096 away from
        // zero.
        const uint32_t half = uint32_t(chunk[2 * i] | chunk[2 * i + 1] << 8);
        if (half >= 4096 && half <= 61440)
            return true;
    }
    return false;
}

// Gives back the unfilled tail. With 1,000 stereo frames allocated and 600 ready, 4,000 bytes
// become 2,400 and the cache total drops by 1,600. A wave with no frames is left alone, which
// avoids a resize to zero bytes.
void ShrinkToReady(SDecodedWave* wave)
{
    if (wave->m_lReady == 0 || wave->m_lReady >= wave->m_lTotal)
        return;
    const uint64_t before = uint64_t(wave->m_lTotal) * wave->m_lChannels * 2;
    const uint64_t after = uint64_t(wave->m_lReady) * wave->m_lChannels * 2;
    if (void* smaller = SDL_realloc(wave->m_pSamples, after))
        wave->m_pSamples = static_cast<short*>(smaller);
    wave->m_lTotal = wave->m_lReady;
    s_lWaveCacheBytes = s_lWaveCacheBytes - before + after;
}

}  // namespace

// Size and offset must fit Load's signed parameters. The count returned can be short, so callers
// compare it with what they asked for.
int32_t StreamFileRead(uint32_t offset, void* buffer, uint32_t size)
{
    if (!g_pSysFile || !s_szStreamFile[0] || size > 0x7FFFFFFF || offset > 0x7FFFFFFF)
        return -1;
    return g_pSysFile->Load(s_szStreamFile, buffer, int32_t(size), int32_t(offset), false);
}

void StreamScratchFree()
{
    SDL_free(s_pStreamScratch);
    s_pStreamScratch = nullptr;
}

// Returns the bytes to skip before the audio; a failed read gives 0, the same as a stream without
// a leading lip block.
uint32_t StreamChunkHeader(const SWaveHeaderRecord& record)
{
    uint8_t head[4];
    return StreamFileRead(record.m_lOffset, head, 4) == 4 && IsLipTag(head) ? kStreamChunk : 0;
}

SDecodedWave* StartStreamedWave(uint32_t id, const SWaveHeaderRecord& record)
{
    if (!s_szStreamFile[0]) {
        KVN_SOUND_TRACE("sound: wave %06x is streamed and no stream file is installed", id);
        return nullptr;
    }
    const uint32_t lip = StreamChunkHeader(record);
    const uint32_t bytesPerFrame = record.m_lChannels * (record.m_lBits == 16 ? 2 : 1);
    if (record.m_lSize < bytesPerFrame || uint64_t(record.m_lOffset) + lip > 0xFFFFFFFFull)
        return nullptr;
    // The buffer is 16-bit whatever the source: 100,000 bytes of 8-bit stereo make 50,000 frames
    // and need 200,000 bytes.
    const uint32_t total = record.m_lSize / bytesPerFrame;
    auto* samples = static_cast<short*>(SDL_malloc(size_t(total) * record.m_lChannels * 2));
    if (!samples)
        return nullptr;
    SDecodedWave* wave =
        AddWaveAs(id, record, samples, 0, total, record.m_lRate, record.m_lChannels, record.m_lBits);
    if (!wave)
        return nullptr;
    wave->m_bComplete = 0;
    wave->m_bLipInterleave = lip ? 1 : 0;
    wave->m_lLipInterval = 0;
    // A leading lip block is skipped through the file position and counts as chunk 0. If the next
    // one is found at chunk 8, the interval becomes 8 and later candidates are 16, 24 and so on.
    wave->m_lChunkCounter = 1;
    wave->m_lFilePosition = record.m_lOffset + lip;
    wave->m_lRemaining = record.m_lSize;
    KVN_SOUND_TRACE("sound: wave %06x strm flags=%x rate=%u bits=%u ch=%u size=%u samples=%u lip=%u", id,
                    record.m_nFlags, record.m_lRate, record.m_lBits, record.m_lChannels, record.m_lSize,
                    record.m_lSamples, lip);
    PumpStreamedWave(wave, kStreamPumpBytes, record.m_lSamples);
    // The first pump can fail before it yields a frame; the entry is then removed so that no empty
    // wave stays cached.
    if (wave->m_bComplete && wave->m_lReady == 0) {
        WaveCacheRemove(wave);
        return nullptr;
    }
    return wave;
}

// Returns the bytes read, lip blocks included, or 0 when nothing was read. With a budget of 10,000
// and 9,000 bytes remaining, a plain wave reads 9,000; an interleaved one would round up to
// 12,288, which is over budget, so it reads 8,192.
uint32_t PumpStreamedWave(SDecodedWave* wave, uint32_t budget, uint32_t sampleLimit)
{
    const uint32_t whole = budget / kStreamChunk * kStreamChunk;
    uint32_t size = wave->m_lRemaining <= budget ? wave->m_lRemaining : whole;
    // The audio size leaves out the lip blocks: a read that ended inside a chunk would cut a lip
    // block short and take the rest of the file out of step with its chunks, so interleaved
    // waves read whole chunks (the last one may end with the file).
    if (wave->m_bLipInterleave && size % kStreamChunk) {
        const uint64_t rounded = (uint64_t(size) + kStreamChunk - 1) / kStreamChunk * kStreamChunk;
        size = rounded <= budget ? uint32_t(rounded) : whole;
    }
    if (size == 0)
        return 0;
    if (!s_pStreamScratch)
        s_pStreamScratch = static_cast<uint8_t*>(SDL_malloc(kStreamPumpBytes));
    // A size above the scratch buffer counts as a failed read and ends the wave, so budgets must
    // stay within kStreamPumpBytes.
    int32_t got = size > kStreamPumpBytes || !s_pStreamScratch
                      ? -1
                      : StreamFileRead(wave->m_lFilePosition, s_pStreamScratch, size);
    if (got >= 0 && uint32_t(got) < size && wave->m_bLipInterleave && uint32_t(got) >= wave->m_lRemaining &&
        size - uint32_t(got) < kStreamChunk)
        size = uint32_t(got);  // the last chunk ends with the file
    // The frames decoded so far are kept, and marking the wave complete stops further reads.
    if (got < 0 || uint32_t(got) != size) {
        SDL_Log("sound: wave %06x read failed at %u (%u bytes)", wave->m_lId, wave->m_lFilePosition, size);
        FinishStreamedWave(wave, sampleLimit);
        return 0;
    }
    const uint32_t bytesPerFrame = wave->m_lChannels * (wave->m_lBits == 16 ? 2 : 1);
    uint32_t lipBlocks = 0;
    for (uint32_t at = 0; at < size; at += kStreamChunk) {
        const uint32_t chunk = size - at < kStreamChunk ? size - at : kStreamChunk;
        const uint8_t* data = s_pStreamScratch + at;
        const uint32_t c = wave->m_lChunkCounter++;
        // Until an interval is known each whole chunk is tested; afterwards only its multiples
        // are, so audio elsewhere cannot be mistaken for a lip block.
        const bool candidate = chunk == kStreamChunk && wave->m_bLipInterleave &&
                               (wave->m_lLipInterval == 0 || c % wave->m_lLipInterval == 0);
        if (candidate && LooksLikeLipBlock(data, wave->m_lBits)) {
            ++lipBlocks;
            if (wave->m_lLipInterval == 0)
                wave->m_lLipInterval = c;
            continue;
        }
        // An incomplete frame at the end of a chunk is dropped, and the clamp keeps surplus data
        // from running past the sample buffer.
        uint32_t frames = chunk / bytesPerFrame;
        if (frames > wave->m_lTotal - wave->m_lReady)
            frames = wave->m_lTotal - wave->m_lReady;
        short* out = wave->m_pSamples + size_t(wave->m_lReady) * wave->m_lChannels;
        const uint32_t count = frames * wave->m_lChannels;
        for (uint32_t i = 0; i < count; ++i)
            out[i] = wave->m_lBits == 16 ? static_cast<short>(data[2 * i] | data[2 * i + 1] << 8) : MuLawSample(data[i]);
        wave->m_lReady += frames;
    }
    wave->m_lFilePosition += size;
    // m_lRemaining counts audio only, so skipped lip blocks are added back. With 20,000 left, a
    // read of 16,384 holding one lip block consumes 12,288 and leaves 7,712.
    const uint64_t left = uint64_t(wave->m_lRemaining) + uint64_t(kStreamChunk) * lipBlocks;
    wave->m_lRemaining = left > size ? uint32_t(left - size) : 0;
    if (wave->m_lRemaining == 0 || wave->m_lReady >= wave->m_lTotal)
        FinishStreamedWave(wave, sampleLimit);
    return size;
}

void FinishStreamedWave(SDecodedWave* wave, uint32_t sampleLimit)
{
    wave->m_bComplete = 1;
    wave->m_lRemaining = 0;
    // A sample count of 0 means none was given: no limit.
    if (!wave->m_bLipInterleave && wave->m_lBits == 8 && sampleLimit != 0 && sampleLimit < wave->m_lReady)
        wave->m_lReady = sampleLimit;
    // Runs after the sample limit is applied, so the frames cut by it are released as well.
    ShrinkToReady(wave);
    KVN_SOUND_TRACE("sound: wave %06x read, %u frames", wave->m_lId, wave->m_lReady);
    if (SDL_getenv("KELVANE_WAVE_DUMP_DIR"))
        WriteWaveDump(wave);
}

// Rate and channels come from the PC entry, while id and record stay those of the console wave.
// Decoded size is capped at 256 MiB, and the product is taken in 64 bits so that it cannot wrap
// before the test.
SDecodedWave* StartPcStreamedWave(uint32_t id, const SWaveHeaderRecord& record, const SPcStreamEntry* entry)
{
    if (!entry || uint64_t(entry->m_lFrames) * entry->m_lChannels * 2 > 268435456ull || entry->m_lFrames == 0)
        return nullptr;
    SPcStreamReader* reader = PcStreamOpen(entry);
    if (!reader)
        return nullptr;
    auto* samples = static_cast<short*>(SDL_malloc(size_t(entry->m_lFrames) * entry->m_lChannels * 2));
    SDecodedWave* wave =
        samples ? AddWaveAs(id, record, samples, 0, entry->m_lFrames, entry->m_lRate, entry->m_lChannels, 16) : nullptr;
    // The reader belongs to this function until m_pReader is set, so it has to be closed here.
    if (!wave) {
        PcStreamClose(reader);
        return nullptr;
    }
    wave->m_bComplete = 0;
    wave->m_pReader = reader;
    // Keeps a pointer to the entry, not a copy, so the entry must outlive its use through the
    // wave.
    wave->m_pLipEntry = entry->m_bLip ? entry : nullptr;
    KVN_SOUND_TRACE("sound: wave %06x from pc_eng.str: %s (codec %u, %u Hz, %u ch, %u frames; PS2 %u Hz, %u ch)", id,
                    entry->m_szName, entry->m_lCodec, entry->m_lRate, entry->m_lChannels, entry->m_lFrames,
                    record.m_lRate, record.m_lChannels);
    PumpPcStreamedWave(wave, kPcPumpFrames);
    if (wave->m_bComplete && wave->m_lReady == 0) {
        WaveCacheRemove(wave);
        return nullptr;
    }
    return wave;
}

// Budget and result are in frames, unlike the byte counts of PumpStreamedWave. A null reader means
// the wave has finished.
uint32_t PumpPcStreamedWave(SDecodedWave* wave, uint32_t budget)
{
    if (!wave->m_pReader)
        return 0;
    const uint64_t started = SDL_GetTicksNS();
    const uint32_t left = wave->m_lTotal - wave->m_lReady;
    bool ended = false;
    const uint32_t got = PcStreamRead(wave->m_pReader, wave->m_pSamples + size_t(wave->m_lReady) * wave->m_lChannels,
                                      left < budget ? left : budget, &ended);
    wave->m_lReady += got;
    const double ms = double(SDL_GetTicksNS() - started) / 1e6;
    if (ms > 2.0)
        KVN_SOUND_TRACE("sound: wave %06x decoded %u frames in %.1f ms", wave->m_lId, got, ms);
    if (ended || wave->m_lReady >= wave->m_lTotal) {
        PcStreamClose(wave->m_pReader);
        // Clearing the pointer makes later pumps return at once and prevents a second close.
        wave->m_pReader = nullptr;
        FinishStreamedWave(wave, 0);
    }
    return got;
}
