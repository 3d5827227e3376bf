/*
 * Turns a blur amount into numbers for drawing; nothing is drawn here. The level blur recurses
 * through levels of doubling radius and builds its step list by copying between the lists of the
 * state. The parity of the level chooses the list, so selector and lists must pass unbroken from
 * one level to the next. The Gaussian blur derives one width from the amount and fits it to each
 * axis separately, under a limit on taps.
 */
#include "host/gpu/postfilterblur.h"

#include "host/gpu/postfilternumbers.h"

#include <algorithm>
#include <cmath>

namespace {

void PcBlurAppend(SPcBlurListSDL* list, float radius, float weight)
{
    // A full list drops the step silently; from empty lists at level 0 at most 13 steps arise.
    if (list->m_lCount >= kPcBlurSteps)
        return;
    list->m_aafSteps[list->m_lCount][0] = radius;
    list->m_aafSteps[list->m_lCount][1] = weight;
    ++list->m_lCount;
}

float PcBlurWeight(const SPcBlurStateSDL* state, float f)
{
    return float(int(f * float(state->m_lIntensity) * 0.8f + 64.0f)) / 255.0f;
}

}  // namespace

void PcBlurLevel(SPcBlurStateSDL* state, int level, float x)
{
    SPcBlurListSDL* lists = state->m_aLists;
    while (x >= 0.0f) {
        if (x <= 1.0f) {
            // The last, partial level.
            const int b = level & 1;
            // From level 7 on nothing is appended, so amounts above 8 add no further blur.
            if (level < 7) {
                lists[2] = lists[b];
                const float f = std::min(x, 1.0f);
                PcBlurAppend(&lists[2], f * std::ldexp(1.0f, level), PcBlurWeight(state, f));
                state->m_lSelector = b;
                lists[b] = lists[2];
                state->m_lResult = b;
            }
            return;
        }
        x -= 1.0f;
        if (level >= 7) {
            ++level;
            continue;
        }
        // A whole level: this level's step, the levels above, then this level's closing step.
        const float f = std::clamp(x, 0.0f, 1.0f);
        int d;
        int k;
        if (state->m_lSelector == 2) {
            d = 2;
            k = level;
        } else {
            // With selector 0, x = 1.5 at level 0 gives f = 0.5 and radius 0.5 * 2 = 1, stored in
            // list 1, where level 1 looks for its steps.
            k = level + 1;
            d = (level & 1) ^ 1;
            state->m_lSelector = d;
        }
        SPcBlurListSDL copy = lists[level & 1];
        PcBlurAppend(&copy, f * std::ldexp(1.0f, k), PcBlurWeight(state, f));
        lists[d] = copy;
        PcBlurLevel(state, level + 1, x);
        if (level == 6)
            return;
        int d2;
        int k2;
        if (state->m_lSelector == 2) {
            d2 = 2;
            k2 = level + 1;
        } else {
            k2 = level + 2;
            d2 = ((level + 1) & 1) ^ 1;
            state->m_lSelector = d2;
        }
        copy = lists[(level + 1) & 1];
        PcBlurAppend(&copy, f * std::ldexp(1.0f, k2),
                     float(int(float(state->m_lIntensity) * 0.8f + 64.0f)) / 255.0f);
        lists[d2] = copy;
        return;
    }
}

namespace {

SPostGaussPassSDL PostGaussPass(float scale, float q, float span)
{
    SPostGaussPassSDL pass;
    const float v = scale * q * 3.0f;
    const float taps = std::min(std::ceil(v), 48.0f);
    // Past 48 taps the step widens instead: scale * q = 32 gives v = 96, k = 2, sigma 16 and 48
    // taps.
    const float k = std::max(v / 48.0f, 1.0f);
    const float sigma = std::max(scale * q / k, 1.0f / 8192.0f);
    pass.m_fTaps = sigma < 0.1f ? 0.0f : taps;
    pass.m_fSigma = sigma;
    pass.m_fStep = k / (scale * span);
    return pass;
}

}  // namespace

SPostGaussSDL PostGaussParameters(float amount, float intensity, uint32_t width, uint32_t height)
{
    SPostGaussSDL out{};
    const float g = std::clamp(amount, 0.0f, 1.0f);
    if (g == 0.0f && std::fabs(1.0f - intensity) < 1.0f / 8192.0f) {
        out.m_bSkip = true;
        return out;
    }
    // Amount 0.5 gives 2 * ceil(2) = 4 here, and q = sqrt(15 * 1.14), about 4.14, below.
    const float e = g == 0.0f ? 1.0f : g <= 0.24987793f ? 2.0f : 2.0f * std::ceil((g - 0.25f) * 4.0f + 1.0f);
    const float p = float(PostTruncate(intensity * 128.0f, 0, 255)) / 128.0f;
    out.m_fTint = std::pow(p, e);
    // scale * span comes to half the width, so an unwidened step is one half-size texel; the
    // small-size branch keeps that divisor above 0.
    const float ox = width >= 4 ? float(width / 2) / 256.0f : 1.0f / 256.0f;
    const float oy = (height >= 4 ? float(height / 2) : 1.0f) / 224.0f;
    const float q = g <= 0.24987793f ? std::sqrt(g * 1.67f * 4.0f)
                                     : std::sqrt((std::pow(4.0f, (g - 0.25f) * 4.0f + 1.0f) - 1.0f) * 1.14f);
    out.m_Horizontal = PostGaussPass(ox, q, 256.0f);
    out.m_Vertical = PostGaussPass(oy, q, 224.0f);
    return out;
}
