// The values of a light prim (kind 12) as the prim store hands them out and takes them in.
// The records themselves are file data in the prim buffer: see primcontrol.h for their layout.
#pragma once

#include <cstdint>

enum ELightKind : uint8_t {
    LIGHT_SPOT = 0,
    LIGHT_OMNI = 1,
    LIGHT_SPOTSQUARE = 2,
    LIGHT_ENVIRONMENT = 3,
    LIGHT_ENVIRONMENT2 = 4,   // environment with two colours
};

struct SPrimLight {
    uint8_t m_bKind = 0;           // byte 12
    uint16_t m_nField14 = 0;       // bytes 14-15, copied only
    uint32_t m_lColor = 0;         // bytes 16-19
    float m_fMultiplier = 0.0f;    // bytes 20-23
    uint32_t m_lField28 = 0;       // bytes 28-31, copied only
};

struct SPrimLightOmni : SPrimLight {
    float m_fNear = 0.0f;          // 32
    float m_fFar = 0.0f;           // 36
    float m_fInvRange = 0.0f;      // 40
};

struct SPrimLightSpot : SPrimLightOmni {
    float m_fFallOff = 0.0f;       // 44, radians
    float m_fHotSpot = 0.0f;       // 48, radians
    float m_fCosFallOff = 0.0f;    // 52
    float m_fCosHotSpot = 0.0f;    // 56
    float m_fConeFactor = 0.0f;    // 60
};

struct SPrimLightSpotSquare : SPrimLightSpot {
    uint32_t m_lField64 = 0;       // 64, copied only
};

struct SPrimLightEnvironment : SPrimLight {
    uint32_t m_lColor2 = 0;        // 32
    uint8_t m_bTwoColors = 0;      // 36
};

// Record offsets of the light fields.
enum : uint32_t {
    kLightKind = 12,
    kLightField14 = 14,
    kLightColor = 16,
    kLightMultiplier = 20,
    kLightField28 = 28,
    kLightNear = 32,
    kLightFar = 36,
    kLightInvRange = 40,
    kLightFallOff = 44,
    kLightHotSpot = 48,
    kLightCosFallOff = 52,
    kLightCosHotSpot = 56,
    kLightConeFactor = 60,
    kLightField64 = 64,
    kLightColor2 = 32,
    kLightTwoColors = 36,
};
