/*
 * Decodes a water record's bytes into a patch's grid and wave state and into the surface the
 * drawing reads. WaterPatchFill scales the sizes by the geom's matrix, precomputes the wave
 * numbers, and reads the PC extension when the record carries one. Values are copied out, so the
 * record is not needed afterwards, but the surface keeps a pointer to the patch, which must
 * outlive it.
 */
#include "host/gpu/waterrecord.h"

#include "engine/render/primhandles.h"
#include "engine/render/watermanager.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kWaterGroup = 168, kWaterFresnelBase = 172, kWaterReflectDistortion = 180;
constexpr uint32_t kWaterCopyScale = 184, kWaterColour1 = 188, kWaterColour2 = 192;
constexpr float kTwoPi = 6.2831855f;

float RowLength(const float* row)
{
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}

// Negative counts become 0 and large ones the maximum; the unsigned cast is reached only for
// values of 0 or more.
int32_t Segments(int32_t value)
{
    return value < 0 ? 0 : (uint32_t(value) > kWaterSegmentsMax ? int32_t(kWaterSegmentsMax) : value);
}

void Colour(const unsigned char* r, uint32_t size, uint32_t at, float* out)
{
    // The lowest byte comes first: 0xFF800000 gives 0, 0, 0.502, 1.
    const uint32_t bytes = BlockField<uint32_t>(r, size, at);
    for (int c = 0; c < 4; ++c)
        out[c] = float((bytes >> (8 * c)) & 0xFF) / 255.0f;
}

float Field(const unsigned char* bytes, uint32_t at)
{
    // Offsets count from the extension's tag, not from the start of the record.
    return BlockField<float>(bytes, kWaterPcExtensionBytes, at);
}

}  // namespace

void WaterPatchFill(SWaterPatchInst* patch, SWaterSurfaceSDL* surface, const unsigned char* r, uint32_t size,
                    const float matrix[9], const float position[3])
{
    patch->m_iCellsX = Segments(BlockField<int32_t>(r, size, kWaterSegmentsX));
    patch->m_iCellsZ = Segments(BlockField<int32_t>(r, size, kWaterSegmentsZ));
    // No segments: no length (the grid is not drawn).
    patch->m_fCellSizeX =
        patch->m_iCellsX ? BlockField<float>(r, size, kWaterSizeX) * RowLength(matrix + 6) / float(patch->m_iCellsX) : 0.0f;
    // A stored size of 100, a row length of 2 and 8 segments give cells of 100 * 2 / 8 = 25. The
    // zero test also avoids dividing by zero.
    patch->m_fCellSizeZ =
        patch->m_iCellsZ ? BlockField<float>(r, size, kWaterSizeZ) * RowLength(matrix) / float(patch->m_iCellsZ) : 0.0f;
    // The offsets are added as stored, without the matrix's scale or rotation.
    patch->m_fOriginX = position[0] + BlockField<float>(r, size, kWaterOffsetX);
    patch->m_fHeight = position[1];
    patch->m_fOriginZ = position[2] + BlockField<float>(r, size, kWaterOffsetZ);
    // Must come before any field is set. It also leaves m_bPc false and the extension's terms zero
    // for a record without one.
    std::memset(static_cast<void*>(surface), 0, sizeof *surface);
    surface->m_pPatch = patch;
    for (int w = 0; w < 4; ++w) {
        // Each wave takes 20 bytes: direction x and z, speed, length, amplitude.
        const uint32_t at = kWaterWaves + 20u * uint32_t(w);
        const float length = BlockField<float>(r, size, at + 12);
        // Length 62.83 gives k of about 0.1, and direction (0.6, 0.8) then gives 0.06 and 0.08. A
        // zero length gives k = 0, a wave with the same height over the whole grid.
        const float k = length != 0.0f ? kTwoPi / length : 0.0f;
        patch->m_afWaveFrequency[w] = k;
        patch->m_afWaveSpeed[w] = BlockField<float>(r, size, at + 8);
        patch->m_afWavePhase[w] = 0.0f;
        surface->m_aWaves[w].m_fKx = k * BlockField<float>(r, size, at);
        surface->m_aWaves[w].m_fKz = k * BlockField<float>(r, size, at + 4);
        surface->m_aWaves[w].m_fAmplitude = BlockField<float>(r, size, at + 16);
    }
    Colour(r, size, kWaterColour1, surface->m_afColour1);
    Colour(r, size, kWaterColour2, surface->m_afColour2);
    surface->m_lFlags = BlockField<uint32_t>(r, size, kWaterFlags);
    surface->m_lGroup = BlockField<uint32_t>(r, size, kWaterGroup);
    surface->m_fReflectDistortion = BlockField<float>(r, size, kWaterReflectDistortion);
    surface->m_fCopyScale = BlockField<float>(r, size, kWaterCopyScale);
    surface->m_fFresnelBase = BlockField<float>(r, size, kWaterFresnelBase);
    if (const unsigned char* extension = WaterRecordPcExtension(r, size)) {
        surface->m_bPc = true;
        WaterPcExtensionRead(extension, &surface->m_Pc);
    }
}

const unsigned char* WaterRecordPcExtension(const unsigned char* record, uint32_t size)
{
    // The size is tested first, so the tag comparison cannot read past a short record.
    return record && size >= kWaterPcExtensionAt + kWaterPcExtensionBytes &&
                   std::memcmp(record + kWaterPcExtensionAt, "PCWS", 4) == 0
               ? record + kWaterPcExtensionAt
               : nullptr;
}

// `b` must point at the tag with kWaterPcExtensionBytes readable behind it, as
// WaterRecordPcExtension returns it; the fields start at byte 4.
void WaterPcExtensionRead(const unsigned char* b, SPcWaterExtension* out)
{
    std::memset(out, 0, sizeof *out);
    out->m_lFlags = BlockField<uint32_t>(b, kWaterPcExtensionBytes, 4);
    out->m_lNormalMap = BlockField<uint32_t>(b, kWaterPcExtensionBytes, 8);
    // Pairs are stored one after another: for i = 1 the reads are at 16, 24, 32 and 40.
    for (int i = 0; i < 2; ++i) {
        out->m_afBump[i] = Field(b, 12 + 4 * uint32_t(i));
        out->m_afUvOffset[i] = Field(b, 20 + 4 * uint32_t(i));
        out->m_afUvSpan[i] = Field(b, 28 + 4 * uint32_t(i));
        out->m_afScroll[i] = Field(b, 36 + 4 * uint32_t(i));
    }
    for (int i = 0; i < 3; ++i)
        out->m_afSpecular[i] = Field(b, 44 + 4 * uint32_t(i));
    out->m_fSpecularPower = Field(b, 60);
    out->m_fSpecularLevel = Field(b, 64);
    out->m_fFresnelMin = Field(b, 68);
    out->m_fFresnelMax = Field(b, 72);
    out->m_fFresnelPower = Field(b, 76);
    out->m_fReflectDistortion = Field(b, 80);
    out->m_fRefractDistortion = Field(b, 84);
    for (int i = 0; i < 4; ++i) {
        out->m_afReflectColour[i] = Field(b, 88 + 4 * uint32_t(i));
        out->m_afRefractColour[i] = Field(b, 104 + 4 * uint32_t(i));
    }
    // Keeps the low 24 bits: 0xFF336699 becomes 0x336699.
    out->m_lFogColour = BlockField<uint32_t>(b, kWaterPcExtensionBytes, 120) & 0xFFFFFFu;
    out->m_fFogStart = Field(b, 124);
    out->m_fFogEnd = Field(b, 128);
}
