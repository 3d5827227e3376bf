// Pairing a scene's console waves with its PC waves: alignment by equal length, a nearby search,
// gaps paired by position, envelope correlation for doubtful pairs, and the choice of side.
#include "host/pcdata/pcsoundwaves.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// PcSoundPairWaves resets the output arrays and then runs three passes, each adding pairs only for
// console waves still at -1. The passes share pairOut, kindOut, the pair count and pcUsed, a byte
// per PC wave that keeps it from being given out twice. Their order matters: the alignment
// supplies the anchors from which the nearby search takes its shift, and the pairs of both bound
// the gaps filled last. The remaining public functions judge a pair from its samples, rates and
// durations and keep no state.
enum : uint8_t { kStepUp, kStepLeft, kStepPair };

constexpr int kNearbyReach = 16;

// The tolerance is 0.5% of the longer duration plus 1.5 ms: for 2.000 s and 2.011 s it is about
// 0.0116 s, so they agree. Class is not compared here; PcSoundWavesAgree adds that, while
// PcSoundPositionPairAccepted goes without it.
bool LengthsAgree(const SSoundMapWave& a, const SSoundMapWave& b)
{
    if (!a.m_bHasHeader || !b.m_bHasHeader || a.m_bStreamed != b.m_bStreamed)
        return false;
    const double d1 = a.m_fDuration, d2 = b.m_fDuration;
    // The negated form refuses a NaN duration along with zero and negative ones.
    if (!(d1 > 0) || !(d2 > 0))
        return false;
    return std::fabs(d1 - d2) <= (d1 > d2 ? d1 : d2) * 0.005 + 0.0015;
}

// Step 1: the longest common subsequence of agreeing waves; false when its table cannot be had.
bool PairAligned(const SSoundMapWave* console, uint32_t n, const SSoundMapWave* pc, uint32_t m, int32_t* pairOut,
                 uint8_t* kindOut, uint8_t* pcUsed, uint32_t* pairs)
{
    // The walk back needs one byte per combination of waves, which comes to 256 MiB when both
    // sides have 16384.
    uint8_t* steps = static_cast<uint8_t*>(std::malloc(size_t(n) * m));
    // Two rows are enough for the lengths; the zeroed memory serves as the row above the first
    // console wave.
    uint32_t* rows = static_cast<uint32_t*>(std::calloc(2 * (size_t(m) + 1), sizeof(uint32_t)));
    if (!steps || !rows) {
        std::free(steps);
        std::free(rows);
        return false;
    }
    uint32_t* above = rows;
    uint32_t* here = rows + m + 1;
    for (uint32_t i = 0; i < n; ++i) {
        here[0] = 0;
        for (uint32_t j = 0; j < m; ++j) {
            const uint32_t up = above[j + 1], left = here[j];
            const uint32_t best = left > up ? left : up;
            uint8_t& step = steps[size_t(i) * m + j];
            // A match is worth at least as much as either neighbour, since one more wave on one
            // side can lengthen a common subsequence by at most one.
            if (PcSoundWavesAgree(console[i], pc[j]) && above[j] + 1 >= best) {
                here[j + 1] = above[j] + 1;
                step = kStepPair;
            } else {
                here[j + 1] = best;
                step = left > up ? kStepLeft : kStepUp;
            }
        }
        uint32_t* t = above;
        above = here;
        here = t;
    }
    // Walking back from the last cell yields pairs that never cross. Where neither direction was
    // longer the stored step is up, so the console wave is the one given up.
    for (uint32_t i = n, j = m; i > 0 && j > 0;) {
        const uint8_t step = steps[size_t(i - 1) * m + (j - 1)];
        if (step == kStepPair) {
            pairOut[i - 1] = int32_t(j - 1);
            kindOut[i - 1] = 1;
            pcUsed[j - 1] = 1;
            ++*pairs;
            --i;
            --j;
        } else if (step == kStepLeft) {
            --j;
        } else {
            --i;
        }
    }
    std::free(steps);
    std::free(rows);
    return true;
}

// Step 2: an unpaired console wave takes the first agreeing free PC wave near where the
// preceding pair puts it.
void PairNearby(const SSoundMapWave* console, uint32_t n, const SSoundMapWave* pc, uint32_t m, int32_t* pairOut,
                uint8_t* kindOut, uint8_t* pcUsed, uint32_t* pairs)
{
    // If console wave 5 has PC wave 7, the shift is 2, and console wave 6 tries PC waves 8, 9, 7,
    // 10, 6 and so on, up to 16 away on either side.
    int64_t shift = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (pairOut[i] >= 0) {
            shift = int64_t(pairOut[i]) - i;
            continue;
        }
        if (!console[i].m_bHasHeader)
            continue;
        for (int reach = 0; reach <= kNearbyReach && pairOut[i] < 0; ++reach) {
            for (const int64_t j : {int64_t(i) + shift + reach, int64_t(i) + shift - reach}) {
                if (j < 0 || j >= int64_t(m) || pcUsed[j] || !PcSoundWavesAgree(console[i], pc[j]))
                    continue;
                pairOut[i] = int32_t(j);
                kindOut[i] = 1;
                pcUsed[j] = 1;
                // A pair found here also moves the expected place of the console waves after it.
                shift = j - i;
                ++*pairs;
                break;
            }
        }
    }
}

// Step 3 for one gap: console waves [c0, c1) and PC waves [p0, p1), paired in order when their
// waves with headers are as many and equally streamed.
void PairGap(const SSoundMapWave* console, uint32_t c0, uint32_t c1, const SSoundMapWave* pc, int64_t p0, int64_t p1,
             int32_t* pairOut, uint8_t* kindOut, uint8_t* pcUsed, uint32_t* pairs)
{
    uint32_t consoleRun = 0, pcRun = 0;
    for (uint32_t i = c0; i < c1; ++i)
        consoleRun += console[i].m_bHasHeader;
    for (int64_t j = p0; j < p1; ++j)
        pcRun += !pcUsed[j] && pc[j].m_bHasHeader;
    // Equal counts also bound the inner while loop below: a free PC wave with a header exists for
    // each console wave that looks for one, so j stays below p1.
    if (consoleRun == 0 || consoleRun != pcRun)
        return;
    // The first pass only compares streaming and the second writes, so a mismatch late in the gap
    // cannot leave it half paired.
    for (uint32_t pass = 0; pass < 2; ++pass) {
        int64_t j = p0;
        for (uint32_t i = c0; i < c1; ++i) {
            if (!console[i].m_bHasHeader)
                continue;
            while (pcUsed[j] || !pc[j].m_bHasHeader)
                ++j;
            if (pass == 0 && console[i].m_bStreamed != pc[j].m_bStreamed)
                return;
            if (pass == 1) {
                pairOut[i] = int32_t(j);
                kindOut[i] = 2;
                ++*pairs;
            }
            ++j;
        }
    }
    for (uint32_t i = c0; i < c1; ++i)
        if (kindOut[i] == 2)
            pcUsed[pairOut[i]] = 1;
}

// Each paired console wave closes a gap, and i == n closes the last one at m. With pairs 0-0 and
// 3-3 in two lists of five waves, the gaps are [1, 3) and [4, 5) on both sides.
void PairGaps(const SSoundMapWave* console, uint32_t n, const SSoundMapWave* pc, uint32_t m, int32_t* pairOut,
              uint8_t* kindOut, uint8_t* pcUsed, uint32_t* pairs)
{
    uint32_t c0 = 0;
    int64_t p0 = 0;
    for (uint32_t i = 0; i <= n; ++i) {
        if (i < n && pairOut[i] < 0)
            continue;
        const int64_t p1 = i < n ? pairOut[i] : int64_t(m);
        // Pairs from the nearby search may cross others, which can put p1 before p0; there is then
        // nothing to pair.
        if (p1 > p0)
            PairGap(console, c0, i, pc, p0, p1, pairOut, kindOut, pcUsed, pairs);
        if (i < n) {
            c0 = i + 1;
            p0 = int64_t(pairOut[i]) + 1;
        }
    }
}

// The loudness (root mean square) of console samples [from, from + w).
double ConsoleLoudness(const short* s, uint32_t from, uint32_t w)
{
    double sum = 0;
    for (uint32_t k = 0; k < w; ++k)
        sum += double(s[from + k]) * s[from + k];
    return std::sqrt(sum / w);
}

// The loudness of the PC wave at the instants of console samples [from, from + w).
double PcLoudness(const short* s, uint32_t count, uint32_t pcRate, uint32_t consoleRate, uint32_t from, uint32_t w)
{
    double sum = 0;
    for (uint32_t k = 0; k < w; ++k) {
        const double p = double(from + k) * pcRate / consoleRate;
        const double at = std::floor(p);
        double v = 0;
        // Interpolates between neighbours: at half the console's rate, console sample 3 falls at
        // PC position 1.5. The last sample is held for its own interval, and instants past the end
        // count as silence, so a shorter PC wave is still measured over the whole console wave.
        if (at + 1 < count) {
            const size_t i = size_t(at);
            v = s[i] + (s[i + 1] - s[i]) * (p - at);
        } else if (at < count) {
            v = s[size_t(at)];
        }
        sum += v * v;
    }
    return std::sqrt(sum / w);
}

}  // namespace

bool PcSoundWavesAgree(const SSoundMapWave& a, const SSoundMapWave& b)
{
    return a.m_bClass == b.m_bClass && LengthsAgree(a, b);
}

uint32_t PcSoundPairWaves(const SSoundMapWave* console, uint32_t consoleCount, const SSoundMapWave* pc,
                          uint32_t pcCount, int32_t* pairOut, uint8_t* kindOut)
{
    if (!pairOut || !kindOut)
        return 0;
    for (uint32_t i = 0; i < consoleCount; ++i) {
        pairOut[i] = -1;
        kindOut[i] = 0;
    }
    if (!console || !pc || consoleCount == 0 || pcCount == 0 || consoleCount > kSoundMapMaxWaves ||
        pcCount > kSoundMapMaxWaves)
        return 0;
    uint8_t* pcUsed = static_cast<uint8_t*>(std::calloc(pcCount, 1));
    uint32_t pairs = 0;
    // PairAligned writes pairs only once both its buffers exist, so after a failure the outputs
    // still read as unpaired.
    if (!pcUsed || !PairAligned(console, consoleCount, pc, pcCount, pairOut, kindOut, pcUsed, &pairs)) {
        std::free(pcUsed);
        return 0;
    }
    PairNearby(console, consoleCount, pc, pcCount, pairOut, kindOut, pcUsed, &pairs);
    PairGaps(console, consoleCount, pc, pcCount, pairOut, kindOut, pcUsed, &pairs);
    std::free(pcUsed);
    return pairs;
}

// Both buffers are read as a single channel, one sample per instant.
double PcSoundEnvelopeCorrelation(const short* console, uint32_t consoleCount, uint32_t consoleRate, const short* pc,
                                  uint32_t pcCount, uint32_t pcRate)
{
    if (!console || !pc || consoleCount == 0 || pcCount == 0 || consoleRate == 0 || pcRate == 0)
        return -2;
    // At 22050 Hz a window is 220 samples. A tail shorter than a window is dropped, and at least
    // three whole windows are required.
    const uint32_t w = consoleRate < 100 ? 1 : consoleRate / 100;
    const uint32_t windows = consoleCount / w;
    if (windows <= 2)
        return -2;
    // One pass (Welford's running means and co-moments): no buffer for the two series.
    double meanA = 0, meanB = 0, ab = 0, aa = 0, bb = 0, firstA = 0, firstB = 0;
    bool flatA = true, flatB = true;
    for (uint32_t j = 0; j < windows; ++j) {
        const double a = ConsoleLoudness(console, j * w, w);
        const double b = PcLoudness(pc, pcCount, pcRate, consoleRate, j * w, w);
        if (j == 0) {
            firstA = a;
            firstB = b;
        }
        // A constant envelope has no variance and would make the division below 0/0, so it is
        // detected by exact comparison and answered separately: 1 when both are constant, 0 when
        // one is.
        flatA = flatA && a == firstA;
        flatB = flatB && b == firstB;
        const double da = a - meanA, db = b - meanB;
        meanA += da / (j + 1);
        meanB += db / (j + 1);
        // Each product takes one deviation from the old mean and one from the updated mean; using
        // the same mean for both would give wrong sums.
        ab += da * (b - meanB);
        aa += da * (a - meanA);
        bb += db * (b - meanB);
    }
    if (flatA || flatB)
        return flatA && flatB ? 1 : 0;
    const double r = ab / std::sqrt(aa * bb);
    // Rounding can push the quotient slightly past 1 or -1.
    return r > 1 ? 1 : r < -1 ? -1 : r;
}

// Equal length counts only when no correlation could be computed. A computed 0.5 is refused even
// if the durations match.
bool PcSoundPositionPairAccepted(double correlation, const SSoundMapWave& console, const SSoundMapWave& pc)
{
    if (correlation >= 0.8)
        return true;
    return correlation == -2 && LengthsAgree(console, pc);
}

// For a 10 s console wave, a PC wave longer than 10.2015 s wins even at a lower rate. Otherwise
// the PC wave needs at least the console's rate, so a tie goes to the PC.
bool PcSoundPreferPc(uint32_t consoleRate, uint32_t pcRate, float consoleDuration, float pcDuration)
{
    return double(pcDuration) > double(consoleDuration) * 1.02 + 0.0015 || pcRate >= consoleRate;
}
