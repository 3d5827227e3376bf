// The camera post-filter event's mix: the palette cache, the per-priority blends of colour sets
// and of the Z palette, and the frame's mix into the post filter. Integer steps work on 8-bit
// palettes with 16-bit sums, as the renderer's tables expect.
#include "engine/render/zpostfilters.h"

#include "engine/foundation/palettekernel.h"
#include "engine/foundation/scratchpad.h"
#include "engine/render/postfilter.h"
#include "engine/render/postfilterpalettes.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

// One colour set is nine palettes of 256 bytes, 2304 bytes in all. The scratchpad holds five such
// areas, 11520 bytes: area 0 for the blend in progress and areas 1 to 4 for the finished tables of
// sets 0 to 3.
constexpr int kPFBlendBytes = 9 * 256;

static_assert(kScratchpadSize >= 5 * kPFBlendBytes);

// trunc(v) as an integer; NaN gives 0 and values past the 32-bit range saturate.
int32_t PFTrunc(float v)
{
    // NaN is the only value unequal to itself. It must be caught first, because it fails both
    // range tests below and converting it to an integer is undefined.
    if (!(v == v))
        return 0;
    // As a float this limit rounds to 2147483648, so every value that passes both tests fits the
    // integer type.
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

bool PFHasPalette(const ZPostFilterData* data, int number)
{
    return data && data->m_anPalettes[number] != kPostFilterNoPalette;
}

}  // namespace

// A nonzero weight also marks a slot as in use for GetCachePalette. Weights left from an earlier
// blend would keep slots from being reused and would add their palettes to the next sum.
void ZPostFilterEvent::ClearSlotWeights()
{
    for (SPaletteCacheSlot& slot : m_PaletteCache)
        slot.m_fWeight = 0.0f;
}

void ZPostFilterEvent::UnpackPalette(uint32_t palette, uint8_t* out)
{
    PostFilterUnpackPalette(m_pPostFilterPalettes, m_lPostFilterPalettesSize, palette, out);
}

// Returns the slot that holds the unpacked palette, loading it on a miss. The slot's bytes are
// only good until a later call reuses it, so a caller must either give the slot a weight or read
// it before the next call.
int ZPostFilterEvent::GetCachePalette(uint32_t palette)
{
    const uint32_t count = PostFilterPaletteCount(m_pPostFilterPalettes, m_lPostFilterPalettesSize);
    const bool known = m_pRevLookup && palette < count;
    if (known && m_pRevLookup[palette] != 255) {
        SPaletteCacheSlot& slot = m_PaletteCache[m_pRevLookup[palette]];
        // The count stops at 0xFFFF instead of wrapping to 0, which would make the most used slot
        // look empty.
        if (slot.m_nUseCount != 0xFFFF)
            ++slot.m_nUseCount;
        return m_pRevLookup[palette];
    }
    int chosen = -1;
    uint32_t best = 0xFFFF;
    bool walkedToEnd = true;
    for (int i = 0; i < kCacheSlots; ++i) {
        const SPaletteCacheSlot& slot = m_PaletteCache[i];
        // Slots with a weight are passed over because the current blend has yet to read their
        // bytes. Among the rest the lowest use count wins, and the first slot with count 0 ends
        // the search at once. With counts 5, 2 and 7 the second slot is taken.
        if (slot.m_fWeight != 0.0f || slot.m_nUseCount >= best)
            continue;
        chosen = i;
        best = slot.m_nUseCount;
        if (best == 0) {
            walkedToEnd = false;
            break;
        }
    }
    // When no slot qualifies, because each has a weight or a full count, slot 0 is taken.
    if (chosen < 0) {
        chosen = 0;
        best = 0xFFFF;
    }
    SPaletteCacheSlot& slot = m_PaletteCache[chosen];
    // The evicted palette's lookup byte must go back to 255, or a later request would hit this
    // slot and get the new palette's colours. The comparison with chosen protects a palette that
    // now lives in another slot. A slot with count 0 holds nothing, and its palette number 0 is
    // only the reset value, so it is left out.
    if (walkedToEnd && best != 0 && m_pRevLookup && slot.m_nPalette < count && m_pRevLookup[slot.m_nPalette] == chosen)
        m_pRevLookup[slot.m_nPalette] = 255;
    // A number past the block decodes as zeros (logged) and is not remembered.
    if (known)
        m_pRevLookup[palette] = uint8_t(chosen);
    slot.m_nUseCount = 1;
    slot.m_nPalette = uint16_t(palette);
    UnpackPalette(palette, m_CachedPalettes[chosen]);
    return chosen;
}

// Averages nine consecutive palettes over the contributions of one priority, using the channel
// weights alone, and writes them one after another to out, which needs 2304 bytes. The blends do
// not affect the average; their sum, capped at 1, is returned as the share the caller gives it. On
// a return of 0 out is not written.
float ZPostFilterEvent::BlendPalettes(uint32_t priority, int firstPalette, uint8_t* out, int channel)
{
    ZPostFilterContribution* selected[kMaxContributions];
    int count = 0;
    float blends = 0.0f;
    float weights = 0.0f;
    for (uint32_t i = 0; i < m_lContributions; ++i) {
        ZPostFilterContribution* c = m_apContributions[i];
        if (c->m_ePriority != priority || !PFHasPalette(c->m_pData, firstPalette))
            continue;
        selected[count++] = c;
        blends += c->m_fBlend;
        weights += c->m_afWeights[channel];
    }
    // With no channel weight there is nothing to average by.
    if (count == 0 || blends == 0.0f || weights == 0.0f)
        return 0.0f;
    for (int p = 0; p < 9; ++p) {
        // Weights are rebuilt for each palette, since the contributions may name different slots
        // each time. Two contributions that name the same palette add up in one slot, which is
        // then summed once.
        ClearSlotWeights();
        for (int i = 0; i < count; ++i) {
            const int slot = GetCachePalette(selected[i]->m_pData->m_anPalettes[firstPalette + p]);
            m_PaletteCache[slot].m_fWeight += selected[i]->m_afWeights[channel];
        }
        uint16_t sums[256] = {};
        for (int s = 0; s < kCacheSlots; ++s) {
            if (m_PaletteCache[s].m_fWeight == 0.0f)
                continue;
            // The factors are shares of 256: weights 1 and 3 give 64 and 192. With nonnegative
            // weights they total at most 256, so a sum reaches at most 255 * 256 = 65280 and fits
            // 16 bits. Truncation can lose a step: three equal weights give 85 each, and a common
            // byte of 255 comes out as 65025 >> 8 = 254.
            const uint32_t g = uint32_t(PFTrunc(m_PaletteCache[s].m_fWeight * 256.0f / weights));
            const uint8_t* cached = m_CachedPalettes[s];
            for (int i = 0; i < 256; ++i)
                sums[i] = uint16_t(sums[i] + g * cached[i]);
        }
        for (int i = 0; i < 256; ++i)
            out[p * 256 + i] = uint8_t(sums[i] >> 8);
    }
    return blends < 1.0f ? blends : 1.0f;
}

// Unlike BlendPalettes, this average weights each contribution by its blend times its depth
// weight. The result is the average depth blurriness, with the capped blend sum in blendOut. A
// result of -1 means nothing took part and out was not written.
float ZPostFilterEvent::BlendZPalette(uint32_t priority, uint8_t* out, float* blendOut)
{
    ZPostFilterContribution* selected[kMaxContributions];
    int count = 0;
    float blends = 0.0f;
    float weights = 0.0f;
    float depth = 0.0f;
    for (uint32_t i = 0; i < m_lContributions; ++i) {
        ZPostFilterContribution* c = m_apContributions[i];
        if (c->m_ePriority != priority || !PFHasPalette(c->m_pData, kPostFilterZPalette))
            continue;
        selected[count++] = c;
        const float w = c->m_fBlend * c->m_afWeights[kPFChannelDepth];
        blends += c->m_fBlend;
        weights += w;
        depth += c->m_pData->m_fDepthBlurriness * w;
    }
    if (count == 0 || weights == 0.0f) {
        *blendOut = 0.0f;
        return -1.0f;
    }
    ClearSlotWeights();
    for (int i = 0; i < count; ++i) {
        const int slot = GetCachePalette(selected[i]->m_pData->m_anPalettes[kPostFilterZPalette]);
        m_PaletteCache[slot].m_fWeight += selected[i]->m_afWeights[kPFChannelDepth] * selected[i]->m_fBlend;
    }
    uint16_t acc[256] = {};
    bool first = true;
    for (int s = 0; s < kCacheSlots; ++s) {
        if (m_PaletteCache[s].m_fWeight == 0.0f)
            continue;
        // Blends 0.5 and 1 with depth weights of 1 give shares 0.5 / 1.5 and 1 / 1.5, so the
        // factors are 85 and 170.
        const uint32_t g = uint32_t(PFTrunc(m_PaletteCache[s].m_fWeight / weights * 256.0f));
        if (first) {
            BlendZPaletteAsm(acc, m_CachedPalettes[s], g);
            first = false;
        } else {
            for (int i = 0; i < 256; ++i)
                acc[i] = uint16_t(acc[i] + m_CachedPalettes[s][i] * g);
        }
    }
    BlendZPaletteFinish(out, acc);
    *blendOut = blends < 1.0f ? blends : 1.0f;
    return depth / weights;
}

// Needs a record and a palette block, which FrameUpdate checks. The scratchpad tables built in
// step 1 are read only in step 6, so nothing in between may write to areas 1 to 4.
void ZPostFilterEvent::MixPalettes(ZPostFilter& filter)
{
    uint8_t* const blend = g_Scratchpad;
    const ZPostFilterData& own = *m_pData;
    const uint32_t lowest = m_lLowestPriority;

    // 1. Colour sets into their interleaved tables: entry l of palette p at 9l + p.
    for (int set = 0; set < 4; ++set) {
        uint8_t* table = g_Scratchpad + kPFBlendBytes * (1 + set);
        ClearSlotWeights();
        float r = 1.0f;
        bool finished = false;
        if (lowest <= 3) {
            // Priorities run from 3 down and each takes its part of what the higher ones left in
            // r. If priorities 3 and 2 both blend at 0.5, they get 0.5 and 0.25, and the own
            // record gets the last 0.25: factors 128, 64 and 64. The counter is signed so that it
            // can pass below 0 when lowest is 0.
            for (int k = 3; k >= int(lowest) && !finished; --k) {
                const float b = BlendPalettes(uint32_t(k), 9 * set, blend, set);
                if (b == 0.0f)
                    continue;
                const float w = r * b;
                const int32_t g = PFTrunc(w * 256.0f);
                for (int p = 0; p < 9; ++p) {
                    for (int l = 0; l < 256; ++l) {
                        const int32_t s = blend[256 * p + l];
                        uint8_t& t = table[9 * l + p];
                        // While r is still 1 nothing has been written for this set, so the first
                        // share must assign; adding would mix in old scratchpad bytes. Later
                        // shares add to it. A full share copies the bytes directly.
                        if (r == 1.0f && w == 1.0f)
                            t = uint8_t(s);
                        else if (r == 1.0f)
                            t = uint8_t((s * g) / 256);
                        else
                            t = uint8_t(t + (s * g) / 256);
                    }
                }
                r -= w;
                // Once almost nothing remains, lower priorities and the own record are skipped for
                // this set.
                if (r < kPostFilterEpsilon)
                    finished = true;
            }
        }
        if (finished)
            continue;
        // The own record fills what remains; a palette it does not give is the identity ramp.
        const int32_t g = PFTrunc(r * 256.0f);
        for (int p = 0; p < 9; ++p) {
            const int number = 9 * set + p;
            const uint8_t* source = nullptr;
            // The slot's bytes are read in the loop right below, before the next GetCachePalette
            // call could reuse the slot, so no weight is needed here.
            if (own.m_anPalettes[number] != kPostFilterNoPalette)
                source = m_CachedPalettes[GetCachePalette(own.m_anPalettes[number])];
            for (int l = 0; l < 256; ++l) {
                const int32_t c = source ? source[l] : l;
                uint8_t& t = table[9 * l + p];
                if (r == 1.0f)
                    t = uint8_t(c);
                else
                    t = uint8_t(t + (c * g) / 256);
            }
        }
    }

    // 2. The Z palette and the depth blurriness.
    uint8_t* const zResult = blend + 256;
    // The own Z palette is the starting point, or zeros without one. zResult lies in area 0, which
    // step 1 no longer needs, and starts 256 bytes in so that BlendZPalette can write its palette
    // in front of it.
    if (own.m_anPalettes[kPostFilterZPalette] != kPostFilterNoPalette)
        CopyPalette(zResult, m_CachedPalettes[GetCachePalette(own.m_anPalettes[kPostFilterZPalette])]);
    else
        std::memset(zResult, 0, 256);
    float depth = own.m_fDepthBlurriness;
    if (lowest <= 3) {
        // Here the priorities run upward, so the highest is mixed in last, over the result of the
        // lower ones.
        for (uint32_t k = lowest; k <= 3; ++k) {
            float b = 0.0f;
            const float a = BlendZPalette(k, blend, &b);
            if (a < 0.0f)
                continue;
            // Blurriness can only rise above the own value: own 0.2 and an average of 0.8 at blend
            // 0.5 give max(0.2, 0.4) = 0.4.
            depth = std::fmax(depth, a * b);
            // The blend is passed as a fraction of 32767, so 0.5 becomes 16383.
            MixPaletteDepth(zResult, blend, PFTrunc(b * 32767.0f));
        }
    }

    // 3. Averages over every listed contribution, whatever its priority.
    float angleZoom[4] = {};
    float angleZoomWeight = 0.0f;
    float offsets[6] = {};
    float offsetWeight = 0.0f;
    float noise[6] = {};
    float noiseWeight = 0.0f;
    for (uint32_t i = 0; i < m_lContributions; ++i) {
        const ZPostFilterContribution* c = m_apContributions[i];
        const ZPostFilterData* d = c->m_pData;
        if (c->m_fBlend == 0.0f || !d)
            continue;
        // Dividing by the summed weights later takes the blend out again, so blends only set the
        // balance between contributions. Angles 10 and 40 at blends 1 and 0.5 with equal channel
        // weights give (10 + 20) / 1.5 = 20, while a lone contribution at blend 0.1 gives its full
        // value.
        const float wLast = c->m_fBlend * c->m_afWeights[kPFChannelLast];
        // Palette 18 is the first of set 2, and a record without it gives no angle or zoom. Colour
        // offset and noise are tested by their first value instead.
        if (d->m_anPalettes[18] != kPostFilterNoPalette && wLast != 0.0f) {
            const float values[4] = {d->m_afAngle[0], d->m_afAngle[1], d->m_afZoom[0], d->m_afZoom[1]};
            for (int j = 0; j < 4; ++j)
                angleZoom[j] += wLast * values[j];
            angleZoomWeight += wLast;
        }
        const float wOffset = c->m_fBlend * c->m_afWeights[kPFChannelColorOffset];
        if (d->m_afColorOffset[0] != kPostFilterNone) {
            for (int j = 0; j < 6; ++j)
                offsets[j] += wOffset * d->m_afColorOffset[j];
            offsetWeight += wOffset;
        }
        const float wNoise = c->m_fBlend * c->m_afWeights[kPFChannelNoise];
        if (d->m_fNoiseScale != kPostFilterNone) {
            const float values[6] = {d->m_fNoiseScale,     d->m_afNoiseRange[0], d->m_afNoiseRange[1],
                                     d->m_afNoiseColor[0], d->m_afNoiseColor[1], d->m_afNoiseColor[2]};
            for (int j = 0; j < 6; ++j)
                noise[j] += wNoise * values[j];
            noiseWeight += wNoise;
        }
    }
    if (angleZoomWeight != 0.0f) {
        for (float& v : angleZoom)
            v /= angleZoomWeight;
    } else {
        angleZoom[0] = own.m_afAngle[0];
        angleZoom[1] = own.m_afAngle[1];
        angleZoom[2] = own.m_afZoom[0];
        angleZoom[3] = own.m_afZoom[1];
    }
    if (offsetWeight != 0.0f) {
        for (float& v : offsets)
            v /= offsetWeight;
    } else {
        // Colour offsets fall back to zero, not to the own record as angle and zoom do.
        std::memset(offsets, 0, sizeof(offsets));
    }
    if (noiseWeight != 0.0f) {
        for (float& v : noise)
            v /= noiseWeight;
    } else if (own.m_fNoiseScale != kPostFilterNone) {
        const float values[6] = {own.m_fNoiseScale,     own.m_afNoiseRange[0], own.m_afNoiseRange[1],
                                 own.m_afNoiseColor[0], own.m_afNoiseColor[1], own.m_afNoiseColor[2]};
        std::memcpy(noise, values, sizeof(noise));
    } else {
        std::memset(noise, 0, sizeof(noise));
        // With no noise from a contribution or the own record, the scale is 1 and the range and
        // colour are 0.
        noise[0] = 1.0f;
    }

    // 4. Values by priority: each group moves toward its priority's weighted average by
    // min(sum of blends, 1).
    float last[3] = {own.m_fLastAmount, own.m_fLastFrame, own.m_fLastBlur};
    float finish[3] = {own.m_fFinishAmount, own.m_fFinishBlur, own.m_fFinishSelect};
    float bloom[2] = {own.m_fBloomAmount, own.m_fBloomBlur};
    if (lowest <= 3) {
        // The own values are the start and priority 3 is applied last, so it has the final say. A
        // bloom amount of 0.2 with an average of 0.6 at blend 0.5 becomes 0.4; a higher priority
        // at full blend then replaces that completely.
        for (uint32_t k = lowest; k <= 3; ++k) {
            float sums[3][3] = {};
            float weight[3] = {};
            float blends[3] = {};
            for (uint32_t i = 0; i < m_lContributions; ++i) {
                const ZPostFilterContribution* c = m_apContributions[i];
                const ZPostFilterData* d = c->m_pData;
                if (c->m_ePriority != k || !d)
                    continue;
                const float wl = c->m_afWeights[kPFChannelLast];
                // A group counts a contribution only if its channel weight is nonzero and its
                // record has the data: palette 18 for last, palette 27 for finish, a set amount
                // for bloom. The blend is summed apart from the weight, since it sets how far the
                // group moves and not the average itself.
                if (wl != 0.0f && d->m_anPalettes[18] != kPostFilterNoPalette) {
                    sums[0][0] += wl * d->m_fLastAmount;
                    sums[0][1] += wl * d->m_fLastFrame;
                    sums[0][2] += wl * d->m_fLastBlur;
                    weight[0] += wl;
                    blends[0] += c->m_fBlend;
                }
                const float wf = c->m_afWeights[kPFChannelFinish];
                if (wf != 0.0f && d->m_anPalettes[27] != kPostFilterNoPalette) {
                    sums[1][0] += wf * d->m_fFinishAmount;
                    sums[1][1] += wf * d->m_fFinishBlur;
                    sums[1][2] += wf * d->m_fFinishSelect;
                    weight[1] += wf;
                    blends[1] += c->m_fBlend;
                }
                const float wb = c->m_afWeights[kPFChannelBloom];
                if (wb != 0.0f && d->m_fBloomAmount != kPostFilterNone) {
                    sums[2][0] += wb * d->m_fBloomAmount;
                    sums[2][1] += wb * d->m_fBloomBlur;
                    weight[2] += wb;
                    blends[2] += c->m_fBlend;
                }
            }
            float* groups[3] = {last, finish, bloom};
            const int sizes[3] = {3, 3, 2};
            for (int gi = 0; gi < 3; ++gi) {
                // A group with no weight keeps its value from the lower priorities, which also
                // avoids a division by zero.
                if (weight[gi] == 0.0f)
                    continue;
                const float f = blends[gi] < 1.0f ? blends[gi] : 1.0f;
                for (int j = 0; j < sizes[gi]; ++j)
                    groups[gi][j] = groups[gi][j] * (1.0f - f) + (sums[gi][j] / weight[gi]) * f;
            }
        }
    }

    // 5. The settings.
    filter.m_fLastAmount = PostFilterClamp(last[0]);
    filter.m_fLastFrame = last[1];
    filter.m_fLastBlur = PostFilterClamp(last[2]);
    filter.SetDepthBlurriness(depth);
    filter.m_fAngleX = angleZoom[0];
    filter.m_fAngleY = angleZoom[1];
    filter.m_fZoomX = angleZoom[2];
    filter.m_fZoomY = angleZoom[3];
    filter.m_fFinishAmount = PostFilterClamp(finish[0]);
    // The finish array is ordered amount, blur, select, so index 2 belongs here and index 1 to the
    // blur.
    filter.m_fFinishSelect = finish[2];
    filter.m_fFinishBlur = PostFilterClamp(finish[1]);
    std::memcpy(filter.m_afColorOffset, offsets, sizeof(offsets));
    filter.m_fNoiseScale = noise[0];
    filter.m_fNoiseMin = PostFilterClamp(noise[1]);
    filter.m_fNoiseMax = PostFilterClamp(noise[2]);
    filter.m_afNoiseColor[0] = noise[3];
    filter.m_afNoiseColor[1] = noise[4];
    filter.m_afNoiseColor[2] = noise[5];
    filter.m_fBloomAmount = PostFilterClamp(bloom[0]);
    filter.m_fBloomBlur = PostFilterClamp(bloom[1]);

    // 6. The palettes: the red inputs of a set are bytes 9l, 9l + 3, 9l + 6 of its table.
    PostFilterWritePalettes(
        filter,
        [](int set, int channel, uint32_t* palette) {
            // The channel shifts the starting byte, so channel 1 reads palettes 1, 4 and 7 of the
            // set and channel 2 reads 2, 5 and 8.
            MergePalette(g_Scratchpad + kPFBlendBytes * (1 + set) + channel, palette);
        },
        [zResult](uint8_t* z) { CopyPalette(z, zResult); });
}
