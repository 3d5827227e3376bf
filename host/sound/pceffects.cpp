// The PC edition's recordings of a console scene's banked effects: when the console wave bank is
// installed (console data, `pc_sound_effects` on), its waves are paired with the PC scene's
// waves, by equal length at once and by position when their envelopes agree, and only where the
// PC wave is at least as good. The wave lookup then decodes the PC wave for a paired console id.
#include "host/sound/pceffects.h"

#include "engine/sound/dllsound.h"
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcsoundwaves.h"
#include "host/settings.h"
#include "host/sound/pcscenezip.h"
#include "host/sound/wavecache.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <cstdlib>

namespace {

// Builds a sorted table of wave pairs for one scene and decodes the PC side of a pair on request.
// PcEffectsInstall loads the PC header table and bank into the statics, describes both sets of
// waves, fills the pairs in two passes and sorts them. PcEffectsDecode then searches the pairs by
// console id and reads header and samples from the same statics, so these must stay loaded until
// PcEffectsShutdown. An installation that stops early leaves no pairs, and without pairs
// PcEffectsDecode returns false.
struct SPair {
    uint32_t m_lConsole;
    uint32_t m_lPc;
};

// These statics form one set: a pair's PC id is a header offset into this table, and that header
// leads to samples in the bank, so they are loaded and freed together.
uint8_t* s_pPcTable = nullptr;
size_t s_lPcTableSize = 0;
uint8_t* s_pPcBank = nullptr;
size_t s_lPcBankSize = 0;
SPair* s_pPairs = nullptr;
uint32_t s_lPairs = 0;

// Work arrays of one installation.
struct SWork {
    SSoundMapWave* m_pConsole = nullptr;
    SSoundMapWave* m_pPc = nullptr;
    // Index into m_pPc of each console wave's partner; a negative value means it has none.
    int32_t* m_pPairOf = nullptr;
    // How the partner was found: 1 by equal length, 2 by position.
    uint8_t* m_pKind = nullptr;
    uint32_t* m_pRecord = nullptr;  // the packed record of each console wave
    void Free()
    {
        SDL_free(m_pConsole);
        SDL_free(m_pPc);
        SDL_free(m_pPairOf);
        SDL_free(m_pKind);
        SDL_free(m_pRecord);
    }
};

// Searches linearly because the pairs stand in order of discovery until PcEffectsInstall sorts
// them; a binary search would miss entries at this stage.
bool Paired(uint32_t consoleId)
{
    for (uint32_t i = 0; i < s_lPairs; ++i) {
        if (s_pPairs[i].m_lConsole == consoleId)
            return true;
    }
    return false;
}

uint8_t* LoadWhole(const char* path, size_t* size)
{
    *size = 0;
    return static_cast<uint8_t*>(SDL_LoadFile(path, size));
}

}  // namespace

int ComparePairs(const void* a, const void* b)
{
    const uint32_t x = static_cast<const SPair*>(a)->m_lConsole, y = static_cast<const SPair*>(b)->m_lConsole;
    // Compares instead of subtracting, because an unsigned difference wraps: 0x10 - 0xFFFFFFF0
    // gives 32, which would put the smaller id last.
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool PcWaveIsBetter(const SSoundMapWave& console, const SSoundMapWave& pc, const uint8_t* table, size_t size)
{
    SWaveHeaderFields c, p;
    if (!PcSoundReadWaveHeader(table, size, console.m_lHeaderOffset, &c) ||
        !PcSoundReadWaveHeader(s_pPcTable, s_lPcTableSize, pc.m_lHeaderOffset, &p))
        return false;
    return PcSoundPreferPc(c.m_lRate, p.m_lRate, console.m_fDuration, pc.m_fDuration);
}

// Decodes both waves in full and compares them, freeing both buffers before it returns. The
// correlation starts at -2, below anything a correlation can reach, so that value tells the caller
// that no envelope was measured.
bool SoundsAlike(const SSoundMapWave& console, const SSoundMapWave& pc, FnDecodeConsoleWave decode,
                 double* correlation)
{
    *correlation = -2;
    uint32_t consoleFrames = 0, consoleRate = 0;
    short* consoleSamples = decode ? decode(console.m_lHeaderOffset, &consoleFrames, &consoleRate) : nullptr;
    if (!consoleSamples)
        return false;
    bool alike = false;
    SWaveHeaderFields header;
    short* pcSamples = nullptr;
    uint32_t pcFrames = 0;
    // The flag test matches the one in PcEffectsDecode, so a position pair is not accepted for a
    // wave which that function would then refuse.
    if (!pc.m_bStreamed && PcSoundReadWaveHeader(s_pPcTable, s_lPcTableSize, pc.m_lHeaderOffset, &header) &&
        !(header.m_nFlags & 0x80) &&
        PcSoundDecodeBankedWave(s_pPcBank, s_lPcBankSize, header, &pcSamples, &pcFrames)) {
        // The console decoder delivers mono samples, so only a mono PC wave is compared by
        // envelope; for other waves the -2 goes on to the acceptance test.
        if (header.m_lChannels == 1)
            *correlation = PcSoundEnvelopeCorrelation(consoleSamples, consoleFrames, consoleRate, pcSamples, pcFrames,
                                                      header.m_lRate);
        alike = PcSoundPositionPairAccepted(*correlation, console, pc);
    }
    // The two buffers come from different allocators: the PC decoder's is released with free, the
    // console decoder's with SDL_free.
    std::free(pcSamples);
    SDL_free(consoleSamples);
    return alike;
}

void PcEffectsShutdown()
{
    SDL_free(s_pPcTable);
    SDL_free(s_pPcBank);
    SDL_free(s_pPairs);
    s_pPcTable = s_pPcBank = nullptr;
    s_lPcTableSize = s_lPcBankSize = 0;
    s_pPairs = nullptr;
    s_lPairs = 0;
}

void PcEffectsInstall(ZDllSound* module, const char* headerTablePath, const uint8_t* headerTable,
                      uint32_t headerSize, FnDecodeConsoleWave decode)
{
    // Runs before the conditions are checked, so pairs of the previous scene do not survive when
    // this one is not installed.
    PcEffectsShutdown();
    const SSettingsSDL* settings = Settings();
    const char* install = SettingsPcInstall();
    if (!settings || !settings->m_bPcSoundEffects || !install || !install[0] || PcDataActive() || !module ||
        !headerTable)
        return;
    const uint64_t started = SDL_GetTicksNS();
    char zip[1024], whd[1024], wav[1024];
    if (!PcSceneZipPath(headerTablePath, zip, sizeof zip) || !PcSceneSiblingPath(zip, ".whd", whd, sizeof whd) ||
        !PcSceneSiblingPath(zip, ".wav", wav, sizeof wav)) {
        SDL_Log("pc effects: no PC scene for %s", headerTablePath ? headerTablePath : "?");
        return;
    }
    uint32_t sndSize = 0;
    uint8_t* snd = PcSceneZipMember(zip, ".snd", &sndSize);
    s_pPcTable = LoadWhole(whd, &s_lPcTableSize);
    s_pPcBank = LoadWhole(wav, &s_lPcBankSize);
    const Audio::ZPackedData& packed = module->m_PackedData;
    // Both counts are capped at kSoundMapMaxWaves; console waves beyond the cap are neither paired
    // nor counted in the log.
    const uint32_t consoleCount = SDL_min(packed.TypeCount(4), kSoundMapMaxWaves);
    const uint32_t pcCount = SDL_min(PcSoundWaveTableCount(snd, sndSize), kSoundMapMaxWaves);
    SWork work;
    if (consoleCount) {
        work.m_pConsole = static_cast<SSoundMapWave*>(SDL_calloc(consoleCount, sizeof(SSoundMapWave)));
        work.m_pPairOf = static_cast<int32_t*>(SDL_calloc(consoleCount, sizeof(int32_t)));
        work.m_pKind = static_cast<uint8_t*>(SDL_calloc(consoleCount, 1));
        work.m_pRecord = static_cast<uint32_t*>(SDL_calloc(consoleCount, sizeof(uint32_t)));
    }
    if (pcCount)
        work.m_pPc = static_cast<SSoundMapWave*>(SDL_calloc(pcCount, sizeof(SSoundMapWave)));
    // Each console wave adds at most one pair, so consoleCount entries suffice for both passes.
    // The extra one keeps the request above zero bytes when there are no console waves, so null
    // here means that memory failed.
    s_pPairs = static_cast<SPair*>(SDL_calloc(size_t(consoleCount) + 1, sizeof(SPair)));
    if (!snd || !s_pPcTable || !s_pPcBank || !pcCount || !s_pPairs || !work.m_pPc ||
        (consoleCount && (!work.m_pConsole || !work.m_pPairOf || !work.m_pKind || !work.m_pRecord))) {
        SDL_Log("pc effects: cannot read the PC scene %s", zip);
        SDL_free(snd);
        work.Free();
        PcEffectsShutdown();
        return;
    }
    for (uint32_t i = 0; i < consoleCount; ++i) {
        // The record's position is kept because its duration, the float at +24, may be rewritten
        // below; the word at +20 holds the wave id.
        const uint32_t record = packed.TypeAt(4, i);
        work.m_pRecord[i] = record;
        PcSoundDescribeWave(packed.U32(record + 20), packed.F32(record + 24), packed.U8(record + 4), headerTable,
                            headerSize, &work.m_pConsole[i]);
    }
    PcSoundReadWaveTable(snd, sndSize, s_pPcTable, s_lPcTableSize, work.m_pPc, pcCount);
    SDL_free(snd);
    PcSoundPairWaves(work.m_pConsole, consoleCount, work.m_pPc, pcCount, work.m_pPairOf, work.m_pKind);

    uint32_t candidates = 0, sameLength = 0, byPosition = 0, rejected = 0, kept = 0, durations = 0;
    auto banked = [](const SSoundMapWave& w) { return w.m_bHasHeader && !w.m_bStreamed; };
    auto add = [](uint32_t console, uint32_t pc) { s_pPairs[s_lPairs++] = SPair{console, pc}; };
    // The first pass takes the equal-length pairs. It finishes before any position pair is tried,
    // so when several records share one wave, an equal-length match in a later record wins over a
    // position match in an earlier one.
    for (uint32_t i = 0; i < consoleCount; ++i) {
        const SSoundMapWave& c = work.m_pConsole[i];
        if (!banked(c))
            continue;
        ++candidates;
        if (work.m_pKind[i] != 1 || work.m_pPairOf[i] < 0 || Paired(c.m_lHeaderOffset))
            continue;
        const SSoundMapWave& p = work.m_pPc[work.m_pPairOf[i]];
        if (PcWaveIsBetter(c, p, headerTable, headerSize)) {
            add(c.m_lHeaderOffset, p.m_lHeaderOffset);
            ++sameLength;
        } else {
            ++kept;
        }
    }
    const bool trace = SoundTrace();
    // The second pass takes the position pairs. The cheap header comparison comes first, so waves
    // that would be kept anyway are not decoded.
    for (uint32_t i = 0; i < consoleCount; ++i) {
        const SSoundMapWave& c = work.m_pConsole[i];
        if (!banked(c) || work.m_pKind[i] != 2 || work.m_pPairOf[i] < 0 || Paired(c.m_lHeaderOffset))
            continue;
        const SSoundMapWave& p = work.m_pPc[work.m_pPairOf[i]];
        if (!PcWaveIsBetter(c, p, headerTable, headerSize)) {
            ++kept;
            continue;
        }
        double correlation = -2;
        const bool alike = SoundsAlike(c, p, decode, &correlation);
        if (trace) {
            const char* name = PcSoundWaveHeaderName(s_pPcTable, s_lPcTableSize, p.m_lHeaderOffset);
            SDL_Log("pc effects: wave %06x (%.3f s) by position with %s (%.3f s): envelope %.3f, %s",
                    c.m_lHeaderOffset, double(c.m_fDuration), name ? name : "?", double(p.m_fDuration), correlation,
                    alike ? "used" : "rejected");
        }
        if (!alike) {
            ++rejected;
            continue;
        }
        add(c.m_lHeaderOffset, p.m_lHeaderOffset);
        ++byPosition;
        // The PC wave will play in place of the console wave, so the packed records must state its
        // length. Several records can name the same wave, hence the walk over all of them, with
        // bit 0 of the id masked off as in the lookup.
        if (c.m_fDuration != p.m_fDuration) {
            for (uint32_t k = 0; k < consoleCount; ++k) {
                if ((packed.U32(work.m_pRecord[k] + 20) & ~1u) == c.m_lHeaderOffset) {
                    module->m_PackedData.SetF32(work.m_pRecord[k] + 24, p.m_fDuration);
                    ++durations;
                }
            }
        }
    }
    // PcEffectsDecode and the count below use a binary search, which needs this order; nothing may
    // be added to the pairs afterwards.
    SDL_qsort(s_pPairs, s_lPairs, sizeof(SPair), ComparePairs);
    uint32_t paired = 0;
    for (uint32_t i = 0; i < consoleCount; ++i) {
        const SPair key{work.m_pConsole[i].m_lHeaderOffset, 0};
        // Counts records, whereas the passes count distinct waves: three banked records sharing
        // one paired wave add 3 here but only 1 to sameLength or byPosition.
        paired += banked(work.m_pConsole[i]) && SDL_bsearch(&key, s_pPairs, s_lPairs, sizeof(SPair), ComparePairs);
    }
    work.Free();
    SDL_Log("pc effects: %u of %u banked waves of %s from %s (%u records of the same length, %u paired by position "
            "and checked, %u rejected by their sound, %u kept for their higher PS2 rate, %u durations from the PC; "
            "%.0f ms)",
            paired, candidates, headerTablePath ? headerTablePath : "?", wav, sameLength, byPosition, rejected, kept,
            durations, double(SDL_GetTicksNS() - started) / 1e6);
}

bool PcEffectsDecode(uint32_t waveId, short** samples, uint32_t* frames, uint32_t* rate, uint32_t* channels,
                     const char** name)
{
    if (!s_lPairs || !samples || !frames || !rate || !channels)
        return false;
    // Bit 0 is not part of the header offset, so ids 0x1234 and 0x1235 both find the pair stored
    // under 0x1234.
    const SPair key{waveId & ~1u, 0};
    const auto* pair = static_cast<const SPair*>(SDL_bsearch(&key, s_pPairs, s_lPairs, sizeof(SPair), ComparePairs));
    SWaveHeaderFields header;
    // Equal-length pairs are stored without a look at the flags, so the test is needed here as
    // well.
    if (!pair || !PcSoundReadWaveHeader(s_pPcTable, s_lPcTableSize, pair->m_lPc, &header) || (header.m_nFlags & 0x80))
        return false;
    short* decoded = nullptr;
    uint32_t count = 0;
    if (!PcSoundDecodeBankedWave(s_pPcBank, s_lPcBankSize, header, &decoded, &count))
        return false;
    // The count is in frames: 1,000 stereo frames take 1,000 * 2 * 2 = 4,000 bytes.
    const size_t bytes = size_t(count) * header.m_lChannels * 2;
    // The samples are copied because the decoder's buffer belongs to free, while the caller
    // releases the result with SDL_free. A wave of no frames still gets a buffer, so null means
    // only that memory failed. The outputs are written after the last point of failure.
    auto* out = static_cast<short*>(SDL_malloc(bytes ? bytes : 2));
    if (out)
        SDL_memcpy(out, decoded, bytes);
    std::free(decoded);
    if (!out)
        return false;
    *samples = out;
    *frames = count;
    *rate = header.m_lRate;
    *channels = header.m_lChannels;
    if (name)
        *name = PcSoundWaveHeaderName(s_pPcTable, s_lPcTableSize, pair->m_lPc);
    return true;
}
