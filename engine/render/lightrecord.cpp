/*
 * Turns the block of a light's prim into a plain SLightRecord and holds the small arithmetic
 * helpers that go with it. The kind is read early and decides which further fields are taken;
 * those skipped keep their defaults.
 */
#include "engine/render/lightrecord.h"

#include "engine/render/primhandles.h"
#include "engine/render/primlight.h"
#include "engine/scene/basegeom.h"

float SafeInverse(float x)
{
    return x != 0.0f ? 1.0f / x : 1.0f;
}

float SLightRecord::ConeFactor() const
{
    return SafeInverse(m_fCosHotSpot - m_fCosFallOff);
}

// The lowest bit of each colour byte is dropped: 0x00FF8040 gives 127, 64 and 32.
void UnpackLightColor(uint32_t colour, float* rgb)
{
    rgb[0] = float((colour >> 17) & 0x7F);
    rgb[1] = float((colour >> 9) & 0x7F);
    rgb[2] = float((colour >> 1) & 0x7F);
}

bool ReadLightRecord(const ZBaseGeom* light, SLightRecord& out)
{
    // Reset first, so that a failed read leaves no values of an earlier light behind.
    out = SLightRecord();
    uint32_t size = 0;
    const unsigned char* r = light ? PrimBlock(light->m_lPrim, &size) : nullptr;
    if (!r || size < 24)
        return false;
    out.m_bKind = BlockField<uint8_t>(r, size, kLightKind, 0xFF);
    out.m_nFlags14 = BlockField<uint16_t>(r, size, kLightField14);
    out.m_lColor = BlockField<uint32_t>(r, size, kLightColor);
    out.m_fMultiplier = BlockField<float>(r, size, kLightMultiplier);
    // Environment kinds stop here, with range and cone fields still 0.
    if (out.IsEnvironment()) {
        out.m_lColor2 = BlockField<uint32_t>(r, size, kLightColor2);
        return true;
    }
    out.m_fNear = BlockField<float>(r, size, kLightNear);
    out.m_fFar = BlockField<float>(r, size, kLightFar);
    out.m_fInvRange = BlockField<float>(r, size, kLightInvRange);
    if (out.m_bKind == 0 || out.m_bKind == 2) {
        out.m_fFallOff = BlockField<float>(r, size, kLightFallOff);
        out.m_fHotSpot = BlockField<float>(r, size, kLightHotSpot);
        out.m_fCosFallOff = BlockField<float>(r, size, kLightCosFallOff);
        out.m_fCosHotSpot = BlockField<float>(r, size, kLightCosHotSpot);
    }
    if (out.m_bKind == 2)
        out.m_fAspect = BlockField<float>(r, size, kLightField64, 1.0f);
    return true;
}
