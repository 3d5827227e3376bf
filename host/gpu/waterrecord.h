// The water prim's data record and what a patch keeps of it: the grid, the four waves, the two
// colours and the reflection terms, and the PC water extension (tag "PCWS" at byte 196) that the
// PC prim conversion appends. Every field is read only when the record holds it.
#pragma once

#include <cstdint>

struct SWaterPatchInst;

// The record's bytes the console path needs, and the PC extension's place and length.
constexpr uint32_t kWaterRecordBytes = 196;
constexpr uint32_t kWaterPcExtensionAt = 196;
constexpr uint32_t kWaterPcExtensionBytes = 132;
constexpr uint32_t kWaterSegmentsMax = 255;
// The record's grid fields: segment counts, sizes, x and z offsets, flags, then the waves.
constexpr uint32_t kWaterSegmentsX = 56, kWaterSegmentsZ = 60, kWaterSizeX = 64, kWaterSizeZ = 68;
constexpr uint32_t kWaterOffsetX = 72, kWaterOffsetZ = 80, kWaterFlags = 84, kWaterWaves = 88;

// One travelling wave of a patch: wave numbers along x and z (k times the direction, k = 2 pi /
// length) and its amplitude; its phase and speed live in the water manager's patch.
struct SWaterWaveSDL {
    float m_fKx;
    float m_fAmplitude;
    float m_fKz;
};

// The PC water extension, field by field.
struct SPcWaterExtension {
    uint32_t m_lFlags;           // 1 normal map, 2 specular, 4 reflection, 8 refraction, 16 scroll, 32 fog
    uint32_t m_lNormalMap;       // texture id
    float m_afBump[2];
    float m_afUvOffset[2];
    float m_afUvSpan[2];
    float m_afScroll[2];
    float m_afSpecular[3];
    float m_fSpecularPower;
    float m_fSpecularLevel;
    float m_fFresnelMin, m_fFresnelMax, m_fFresnelPower;
    float m_fReflectDistortion, m_fRefractDistortion;
    float m_afReflectColour[4];
    float m_afRefractColour[4];
    uint32_t m_lFogColour;       // 0xRRGGBB
    float m_fFogStart, m_fFogEnd;   // fractions of the camera's far distance; end 0: no fog
};

// What the drawing takes of a water record beside the water manager's patch.
struct SWaterSurfaceSDL {
    SWaterPatchInst* m_pPatch;
    SWaterWaveSDL m_aWaves[4];
    float m_afColour1[4];        // the texture pass
    float m_afColour2[4];        // the frame-copy pass
    uint32_t m_lFlags;           // bit 1: frame-copy pass; any bit: Fresnel and distortion
    uint32_t m_lGroup;
    float m_fReflectDistortion;
    float m_fCopyScale;
    float m_fFresnelBase;
    bool m_bPc;
    SPcWaterExtension m_Pc;
};

// Fills the manager's patch and the surface from a record of `size` bytes (at least
// kWaterRecordBytes) and the geom's root transform: segments clamped to 0-255, segment lengths
// from the record's sizes scaled by the lengths of the matrix's third and first rows (0 without
// segments), origin = position + the record's x and z offsets (its y offset is not applied), the
// waves' numbers with phase 0 and their speeds.
void WaterPatchFill(SWaterPatchInst* patch, SWaterSurfaceSDL* surface, const unsigned char* record, uint32_t size,
                    const float matrix[9], const float position[3]);
// The record's PC water extension (tag "PCWS" at byte 196, whole within the record), or null.
const unsigned char* WaterRecordPcExtension(const unsigned char* record, uint32_t size);
// The extension's fields from its kWaterPcExtensionBytes bytes.
void WaterPcExtensionRead(const unsigned char* bytes, SPcWaterExtension* out);
