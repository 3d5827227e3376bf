// The highlights and their style as the mods set them, and the main camera they read back.
#include "host/gpu/highlightstate.h"

#include <SDL3/SDL_stdinc.h>

SHighlightStateSDL s_Highlight;

namespace {

float Unit(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

bool HighlightSameMatrix(const float a[16], const float b[16])
{
    // The comparison is of bytes, so 0.0 and -0.0 count as different while a NaN matches an
    // identical NaN.
    return SDL_memcmp(a, b, 16 * sizeof(float)) == 0;
}

void HighlightClear()
{
    // Only the count and the occluder go. Old entries stay in the array until HighlightAdd
    // overwrites them, and the dim, saturation, fill and pulse settings are kept.
    s_Highlight.m_lNrHighlights = 0;
    s_Highlight.m_pOccluder = nullptr;
}

void HighlightAdd(const ZBaseGeom* object, uint32_t colour, bool throughWalls, bool outlineOnly, bool fill)
{
    SHighlightStateSDL& s = s_Highlight;
    if (!object || s.m_lNrHighlights >= kHighlightMax)
        return;
    SHighlightSDL& h = s.m_aHighlights[s.m_lNrHighlights++];
    h.m_pObject = object;
    // The colour is packed as 0xRRGGBB with the top byte ignored: 0xff8000 becomes 1.0, about
    // 0.502 and 0.0.
    h.m_afColor[0] = float((colour >> 16) & 0xff) / 255.0f;
    h.m_afColor[1] = float((colour >> 8) & 0xff) / 255.0f;
    h.m_afColor[2] = float(colour & 0xff) / 255.0f;
    // outlineOnly wins over fill when both are set.
    h.m_fStyle = outlineOnly ? 0.875f : (fill ? 0.6875f : 1.0f);
    h.m_bThroughWalls = throughWalls ? 1 : 0;
}

void HighlightSetOccluder(const ZBaseGeom* object)
{
    s_Highlight.m_pOccluder = object;
}

void HighlightSetDim(float dim, float vignette)
{
    s_Highlight.m_fDim = dim;
    s_Highlight.m_fVignette = vignette;
}

void HighlightSetSaturation(float value)
{
    s_Highlight.m_fSaturation = Unit(value);
}

float HighlightSaturation()
{
    return s_Highlight.m_fSaturation;
}

void HighlightSetFill(float value)
{
    s_Highlight.m_fFill = Unit(value);
}

void HighlightSetPulse(float value)
{
    s_Highlight.m_fPulse = value;
}

uint32_t HighlightCount()
{
    return s_Highlight.m_lNrHighlights;
}

bool HighlightCameraAxes(float forward[3], float right[3])
{
    if (!s_Highlight.m_bMainValid)
        return false;
    // Column-major: row r of the matrix is elements r, r + 4, r + 8.
    const float* m = s_Highlight.m_afMainRootToClip;
    for (int i = 0; i < 3; ++i) {
        // Row 3 gives clip w, so its x, y, z point where w grows; row 0 does the same for clip x.
        // Neither is normalised here.
        forward[i] = m[i * 4 + 3];
        right[i] = m[i * 4 + 0];
    }
    return true;
}

bool HighlightProject(const float point[3], float* x, float* y, float* depth)
{
    if (!s_Highlight.m_bMainValid)
        return false;
    const float* m = s_Highlight.m_afMainRootToClip;
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = m[r] * point[0] + m[4 + r] * point[1] + m[8 + r] * point[2] + m[12 + r];
    const float w = clip[3];
    // Written as a negation so that a NaN w is refused too. Past it, x and y run 0..1 over the
    // view with y downwards: w 4 with clip x and y of 2 gives 0.75 and 0.25.
    if (!(w > 1.0f))
        return false;
    *x = clip[0] / w * 0.5f + 0.5f;
    *y = 0.5f - clip[1] / w * 0.5f;
    *depth = w;
    return true;
}
