// A light prim record as the draw database reads it (kind 12 of the prim store): its values,
// read within the record's block, and the divisions made safe where the record leaves them
// open (equal cone angles, far = near).
#pragma once

#include <cstdint>

class ZBaseGeom;

struct SLightRecord {
    uint8_t m_bKind = 0xFF;        // 0 spot, 1 omni, 2 square spot, 3 and 4 environment
    uint16_t m_nFlags14 = 0;       // 0x0008: the light ignores the static shadow factor
    uint32_t m_lColor = 0;
    uint32_t m_lColor2 = 0;        // environment: the ambient colour
    float m_fMultiplier = 0.0f;
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    float m_fInvRange = 0.0f;
    float m_fFallOff = 0.0f;
    float m_fHotSpot = 0.0f;
    float m_fCosFallOff = 0.0f;
    float m_fCosHotSpot = 0.0f;
    float m_fAspect = 1.0f;        // square spot

    bool IsEnvironment() const { return m_bKind == 3 || m_bKind == 4; }
    // 1 / (cos(hot spot) - cos(fall-off)), 1 when the two are equal.
    float ConeFactor() const;
};

// The record of the light geom's prim; false (and `out` left default) without one.
bool ReadLightRecord(const ZBaseGeom* light, SLightRecord& out);
// The three 7-bit channels of a packed light colour (bits 17-23, 9-15, 1-7) as 0..127.
void UnpackLightColor(uint32_t colour, float* rgb);
// 1 / x, or 1 when x is 0 (the engine's guard for a division the data leaves open).
float SafeInverse(float x);
