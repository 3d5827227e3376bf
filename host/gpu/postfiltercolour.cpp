// The colour steps of a post-filter frame, applied to the frame's lookup rows so that the
// palettes the events wrote stay as they are: the colour correction (scripted palettes only
// when the built-in graphics mod's "colour_correction" is off), a mod's atmosphere, the
// highlight saturation and a mod's shader preset.
#include "host/gpu/postfiltersdl.h"

#include "host/gpu/postfilternumbers.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawentries.h"
#include "engine/render/oldview.h"
#include "engine/render/viewentries.h"
#include "engine/render/zpostfilters.h"
#include "host/mods/modshader.h"
#include "host/sessionhooks.h"

#include <algorithm>
#include <cmath>

namespace {

// No number gives 0.
float PostClamp01(float x)
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

uint32_t PostByte(float x)
{
    return uint32_t(PostClamp01(x) * 255.0f + 0.5f);
}

uint32_t PostRgb(float r, float g, float b)
{
    return PostByte(r) | PostByte(g) << 8 | PostByte(b) << 16;
}

// The camera post-filter event of the view's current camera, or null.
ZPostFilterEvent* PostCameraEvent(ZRenderViewBase* view)
{
    // Only desktop views make desktop post filters, and they are old views.
    auto* old = static_cast<ZOldViewBase*>(view);
    // Any link of the chain may be missing; the null that results counts as no event in
    // CorrectColours.
    ZCameraViewEntry* entry = old ? old->CurrentCameraEntry() : nullptr;
    ZCameraDrawEntry* draw = entry ? entry->m_pDrawEntry : nullptr;
    ZCAMERA* camera = draw ? draw->m_pCamera : nullptr;
    return camera ? static_cast<ZPostFilterEvent*>(camera->FindEvent("PostFilter")) : nullptr;
}

}  // namespace

// Works out, per palette, how far the contributions replace the neutral colours. Weights are
// summed within a priority, and a lower priority takes its part only of what the higher ones left:
// with sums of 0.5 at priorities 3 and 2 and lowestPriority 2, k goes from 0.5 to 0.25 and the
// share is 0.75.
void PostFilterShares(const SPostShareEntrySDL* entries, uint32_t count, uint32_t lowestPriority, float shares[4])
{
    for (int p = 0; p < 4; ++p) {
        if (lowestPriority > 3) {
            shares[p] = 0.0f;
            continue;
        }
        float sums[4] = {};
        for (uint32_t i = 0; i < count; ++i) {
            // The range test also keeps the priority a valid index into sums; other priorities are
            // ignored.
            if (entries[i].m_lPriority >= 1 && entries[i].m_lPriority <= 3 && entries[i].m_abSets[p])
                sums[entries[i].m_lPriority] += entries[i].m_fWeight;
        }
        // Only the upper end is capped, so a negative sum pushes the share below 0.
        float k = 1.0f - std::min(sums[3], 1.0f);
        if (lowestPriority != 3) {
            k = k - k * std::min(sums[2], 1.0f);
            if (lowestPriority <= 1)
                k = k - k * std::min(sums[1], 1.0f);
        }
        shares[p] = 1.0f - k;
    }
}

// On false neither the frame nor shares has been written.
bool ZPostFilterSDL::ColourCorrection(SPostFrameSDL* frame, ZRenderViewBase* view, float shares[4])
{
    if ((m_bExternalEditing & 1) || VesprinGraphicsOption("colour_correction"))
        return false;
    CorrectColours(frame, view, shares);
    return true;
}

void ZPostFilterSDL::CorrectColours(SPostFrameSDL* frame, ZRenderViewBase* view, float shares[4])
{
    // Cleared first, because without a view or event these zeros go on to PostPullPalettes and
    // make the palettes neutral.
    for (int p = 0; p < 4; ++p)
        shares[p] = 0.0f;
    if (ZPostFilterEvent* event = view ? PostCameraEvent(view) : nullptr) {
        SPostShareEntrySDL entries[ZPostFilterEvent::kMaxContributions];
        const uint32_t count = std::min<uint32_t>(event->m_lContributions, ZPostFilterEvent::kMaxContributions);
        uint32_t n = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const ZPostFilterContribution* c = event->m_apContributions[i];
            if (!c)
                continue;
            SPostShareEntrySDL& e = entries[n++];
            e.m_fWeight = c->m_fBlend;
            e.m_lPriority = c->m_ePriority;
            for (int p = 0; p < 4; ++p) {
                e.m_abSets[p] = false;
                // One assigned palette among the nine slots is enough; a contribution without data
                // sets none and so adds no weight.
                for (int q = 0; c->m_pData && q < 9; ++q)
                    e.m_abSets[p] = e.m_abSets[p] || c->m_pData->m_anPalettes[9 * p + q] != kPostFilterNoPalette;
            }
        }
        PostFilterShares(entries, n, ZPostFilterEvent::m_lLowestPriority, shares);
    }
    PostPullPalettes(frame, shares);
}

// Blends each lookup row towards the identity as the share falls: the row's own channel moves
// towards v, the other two towards 0. At v = 100 and share 0.25, an own byte of 200 becomes 125
// and another channel's 40 becomes 10. The top byte is kept.
void PostPullPalettes(SPostFrameSDL* frame, const float shares[4])
{
    for (int p = 0; p < 4; ++p) {
        const float s = shares[p];
        for (int c = 0; c < 3; ++c) {
            uint32_t* table = frame->m_aalLookup[3 * p + c];
            for (uint32_t v = 0; v < 256; ++v) {
                uint32_t word = table[v] & 0xFF000000u;
                for (int ch = 0; ch < 3; ++ch) {
                    const float byte = float((table[v] >> (8 * ch)) & 0xFF);
                    const float out = ch == c ? (byte - float(v)) * s + float(v) + 0.5f : byte * s + 0.5f;
                    // Weights out of range (negative, no number) give shares outside 0..1.
                    word |= uint32_t(PostTruncate(out, 0, 255)) << (8 * ch);
                }
                table[v] = word;
            }
        }
        // At share 0 the rows are the identity, so the curve can be switched off; negative shares
        // are treated alike.
        if (s <= 0.0f)
            frame->m_abCurves[p] = 0;
    }
    // The finish step needs palette 3's curve; it can be cleared here but not turned on.
    frame->m_bFinish = frame->m_bFinish && frame->m_abCurves[3];
}

// Regrades palette 0 from what its rows already hold, so the result depends on the steps run
// before. Brightness 0, contrast 1 and a white tint leave a row's own channel as it was; contrast
// 1.5 alone takes 204 (0.8) to 0.95, which is 242.
void ZPostFilterSDL::ApplyAtmosphere(SPostFrameSDL* frame, const SModAtmosphereSDL& atmosphere)
{
    frame->m_abCurves[0] = 1;
    const float tint[3] = {atmosphere.m_fRed, atmosphere.m_fGreen, atmosphere.m_fBlue};
    for (int c = 0; c < 3; ++c) {
        uint32_t* table = frame->m_aalLookup[c];
        for (uint32_t v = 0; v < 256; ++v) {
            const float own = float((table[v] >> (8 * c)) & 0xFF);
            const float x = (atmosphere.m_fBrightness + (own / 255.0f - 0.5f) * atmosphere.m_fContrast + 0.5f) * tint[c];
            // Only the own channel is written back; the row's other bytes become 0.
            table[v] = PostByte(x) << (8 * c);
        }
    }
    // Bloom needs a filled bloom list. Its amount adds to the frame's, while noise below takes the
    // larger value.
    if (atmosphere.m_fBloom > 0.0f && m_BloomList.m_lCount != 0) {
        frame->m_bBloom = 1;
        frame->m_fBloomAmount += atmosphere.m_fBloom;
    }
    if (atmosphere.m_fNoise > 0.0f) {
        frame->m_bNoise = 1;
        m_fNoiseMax = std::max(m_fNoiseMax, atmosphere.m_fNoise);
        if (m_fNoiseScale <= 0.0f)
            m_fNoiseScale = 1.0f;
    }
}

// Mixes each channel with its luma share: s = 1 keeps the own channels, 0 gives grey. Above 1 the
// cross terms turn negative and PostByte cuts them to 0. Cross-channel values already in the rows
// are not read and are lost.
void ZPostFilterSDL::ApplySaturation(SPostFrameSDL* frame, float s)
{
    static const float s_aWeights[3] = {0.299f, 0.587f, 0.114f};
    for (int p = 0; p < 4; ++p) {
        for (int c = 0; c < 3; ++c) {
            uint32_t* table = frame->m_aalLookup[3 * p + c];
            for (uint32_t v = 0; v < 256; ++v) {
                const float own = float((table[v] >> (8 * c)) & 0xFF) / 255.0f;
                float out[3];
                for (int ch = 0; ch < 3; ++ch)
                    out[ch] = (1.0f - s) * s_aWeights[c] * own + (ch == c ? s * own : 0.0f);
                table[v] = PostRgb(out[0], out[1], out[2]);
            }
        }
        // Palette 3's rows are rewritten too, but its curve flag stays as it was.
        if (p < 3)
            frame->m_abCurves[p] = 1;
    }
}

namespace {

// Preset p's three output channels for the table of input channel c at x = v / 255.
void PostPresetValue(int preset, int c, float x, float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    switch (preset) {
    case 1: {
        static const float s_aScale[3] = {0.35f, 0.5f, 0.15f};
        // Before scaling, red starts at x = 0.3 and green at 0.55, while blue peaks near 0.45,
        // falls to 0.21 at 0.85 and climbs again to 0.9.
        const float k = PostClamp01((x - 0.3f) * 2.1f);
        const float l = PostClamp01((x - 0.55f) * 2.5f);
        const float m = x < 0.45f ? x * 1.4f + 0.15f
                                  : PostClamp01((1.0f - x) * 1.4f + (x > 0.85f ? (x - 0.85f) * 6.0f : 0.0f));
        out[0] = s_aScale[c] * k;
        out[1] = s_aScale[c] * l;
        out[2] = s_aScale[c] * m;
        break;
    }
    case 2:
    case 5: {
        static const float s_aNight[3][3] = {{0.08f, 0.42f, 0.1f}, {0.14f, 0.78f, 0.18f}, {0.04f, 0.22f, 0.06f}};
        static const float s_aSonar[3][3] = {{0.06f, 0.26f, 0.34f}, {0.1f, 0.52f, 0.62f}, {0.05f, 0.22f, 0.3f}};
        // An exponent below 1 lifts dark tones: 0.25 becomes about 0.37 in preset 2.
        const float p = std::pow(x, preset == 2 ? 0.72f : 0.85f);
        const float(*row)[3] = preset == 2 ? s_aNight : s_aSonar;
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = p * row[c][ch];
        break;
    }
    case 3: {
        static const float s_aCity[3][3] = {{0.85f, 0.12f, 0.12f}, {0.25f, 0.56f, 0.56f}, {0.1f, 0.3f, 0.3f}};
        const float q = PostClamp01((x - 0.5f) * 1.65f + 0.5f);
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = q * s_aCity[c][ch];
        break;
    }
    case 4: {
        static const float s_aCrt[3] = {1.04f, 0.98f, 0.92f};
        out[c] = s_aCrt[c] * PostClamp01((x - 0.5f) * 1.18f + 0.5f);
        break;
    }
    case 6:
        // Rounds to six levels: v = 100 gives floor(2.46) / 5 = 0.4, which is byte 102.
        out[c] = std::floor(x * 5.0f + 0.5f) / 5.0f;
        break;
    default:
        break;
    }
}

}  // namespace

// Writes palette 0 from scratch, so whatever earlier steps put there is lost, while palettes 1 to
// 3 keep their changes. A number outside 1 to 6 leaves the frame alone.
void ZPostFilterSDL::ApplyPreset(SPostFrameSDL* frame, int preset)
{
    if (preset < 1 || preset > 6)
        return;
    frame->m_abCurves[0] = 1;
    for (int c = 0; c < 3; ++c) {
        for (uint32_t v = 0; v < 256; ++v) {
            float out[3];
            PostPresetValue(preset, c, float(v) / 255.0f, out);
            frame->m_aalLookup[c][v] = PostRgb(out[0], out[1], out[2]);
        }
    }
    float noise = 0.0f;
    if (preset == 1)
        noise = 0.07f;
    else if (preset == 2)
        noise = 0.16f;
    else if (preset == 4)
        noise = 0.06f;
    if (noise > 0.0f) {
        frame->m_bNoise = 1;
        m_fNoiseMax = std::max(m_fNoiseMax, noise);
        if (m_fNoiseScale <= 0.0f)
            m_fNoiseScale = 1.0f;
    }
    if (preset == 2 && m_BloomList.m_lCount != 0) {
        frame->m_bBloom = 1;
        frame->m_fBloomAmount += 0.45f;
    }
}
