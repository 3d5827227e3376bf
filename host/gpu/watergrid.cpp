#include "host/gpu/watergrid.h"

#include "engine/render/watermanager.h"
#include "host/gpu/waterrecord.h"

#include <cmath>
#include <cstring>

namespace {

SWaterGridPointSDL s_aGrid[kWaterGridPoints];

// A wave along one row: its sine and cosine at the current column, turned on by one column's
// angle at a time. Each row starts from an exact sine and cosine, so at most 255 turns add up
// (well below the grid's own rounding); the turns stay in single precision, where conversions
// would otherwise chain every column to the last.
struct SRowWave {
    float s, c;
    float ds, dc;
    float amplitude, kx, kz;
};

struct SGridRipple {
    uint32_t m_lPresent;
    float m_fX, m_fZ, m_fRadius, m_fInvRadius, m_fPhase, m_fWaveNumber, m_fAmplitude;
};

// Everything a grid is built from, by value. A build asked for is made when the grid is read:
// a draw that records no vertices (nothing is drawn, or the draw list is full) reads none, and
// the mirror pass and the surface pass of a frame, which ask for the same surface from the same
// eye, share one build.
struct SGridInputs {
    int32_t m_iCellsX, m_iCellsZ;
    float m_fCellSizeX, m_fCellSizeZ, m_fOriginX, m_fOriginZ, m_fHeight;
    float m_afPhase[4];
    float m_afWaves[4][3];   // kx, amplitude, kz
    uint32_t m_lFlags;
    float m_fFresnelBase, m_fReflectDistortion;
    float m_afEye[3];
    uint32_t m_lRipples;
    SGridRipple m_aRipples[4];
};
static_assert(sizeof(SGridInputs) == 62 * 4, "compared byte for byte: no padding");

SGridInputs s_Wanted;
SGridInputs s_Built;
bool s_bWanted = false;
bool s_bBuilt = false;

void GridInputs(const SWaterSurfaceSDL* surface, const float* eye, SGridInputs* out)
{
    std::memset(out, 0, sizeof *out);
    const SWaterPatchInst* patch = surface->m_pPatch;
    out->m_iCellsX = patch->m_iCellsX;
    out->m_iCellsZ = patch->m_iCellsZ;
    out->m_fCellSizeX = patch->m_fCellSizeX;
    out->m_fCellSizeZ = patch->m_fCellSizeZ;
    out->m_fOriginX = patch->m_fOriginX;
    out->m_fOriginZ = patch->m_fOriginZ;
    out->m_fHeight = patch->m_fHeight;
    for (int w = 0; w < 4; ++w) {
        out->m_afPhase[w] = patch->m_afWavePhase[w];
        out->m_afWaves[w][0] = surface->m_aWaves[w].m_fKx;
        out->m_afWaves[w][1] = surface->m_aWaves[w].m_fAmplitude;
        out->m_afWaves[w][2] = surface->m_aWaves[w].m_fKz;
    }
    out->m_lFlags = surface->m_lFlags;
    out->m_fFresnelBase = surface->m_fFresnelBase;
    out->m_fReflectDistortion = surface->m_fReflectDistortion;
    std::memcpy(out->m_afEye, eye, sizeof out->m_afEye);
    out->m_lRipples = patch->m_lRippleCount > 4 ? 4 : patch->m_lRippleCount;
    for (uint32_t r = 0; r < out->m_lRipples; ++r) {
        const SWaterRipple* ripple = patch->m_apRipples[r];
        if (!ripple)
            continue;
        SGridRipple& to = out->m_aRipples[r];
        to.m_lPresent = 1;
        to.m_fX = ripple->m_fX;
        to.m_fZ = ripple->m_fZ;
        to.m_fRadius = ripple->m_fRadius;
        to.m_fInvRadius = ripple->m_fInvRadius;
        to.m_fPhase = ripple->m_fPhase;
        to.m_fWaveNumber = ripple->m_fWaveNumber;
        to.m_fAmplitude = ripple->m_fAmplitude;
    }
}

void BuildGrid(const SGridInputs& in)
{
    const int sx = in.m_iCellsX < 0 ? 0 : (in.m_iCellsX > 255 ? 255 : in.m_iCellsX);
    const int sz = in.m_iCellsZ < 0 ? 0 : (in.m_iCellsZ > 255 ? 255 : in.m_iCellsZ);
    const float lx = in.m_fCellSizeX, lz = in.m_fCellSizeZ;
    const float invX = sx ? 1.0f / float(sx) : 0.0f, invZ = sz ? 1.0f / float(sz) : 0.0f;
    const bool fresnel = in.m_lFlags != 0;
    const float base = in.m_fFresnelBase, distortion = in.m_fReflectDistortion;
    const float ex = in.m_afEye[0], ey = in.m_afEye[1], ez = in.m_afEye[2];
    SWaterGridPointSDL* p = s_aGrid;
    for (int j = 0; j <= sz; ++j) {
        const float z = in.m_fOriginZ + lz * float(j);
        SRowWave waves[4];
        for (int w = 0; w < 4; ++w) {
            const float kx = in.m_afWaves[w][0], amplitude = in.m_afWaves[w][1], kz = in.m_afWaves[w][2];
            const double a0 = double(in.m_afPhase[w]) + double(kx) * double(in.m_fOriginX) + double(kz) * double(z);
            const double step = double(kx) * double(lx);
            waves[w] = {float(std::sin(a0)), float(std::cos(a0)), float(std::sin(step)), float(std::cos(step)),
                        amplitude, kx, kz};
        }
        // Only the ripples whose circle reaches this row.
        const SGridRipple* near[4];
        uint32_t nearCount = 0;
        for (uint32_t r = 0; r < in.m_lRipples; ++r) {
            const SGridRipple& ripple = in.m_aRipples[r];
            if (ripple.m_lPresent && std::fabs(z - ripple.m_fZ) < ripple.m_fRadius)
                near[nearCount++] = &ripple;
        }
        const float height = in.m_fHeight, originX = in.m_fOriginX, rowV = float(j) * invZ;
        float column = 0.0f;   // k as a float, counted rather than converted
        for (int k = 0; k <= sx; ++k, ++p, column += 1.0f) {
            const float x = originX + lx * column;
            float y = height, nx = 0.0f, nz = 0.0f;
            for (SRowWave& w : waves) {
                y += w.amplitude * w.s;
                nx -= w.c * w.amplitude * w.kx;
                nz -= w.c * w.amplitude * w.kz;
                const float turned = w.s * w.dc + w.c * w.ds;
                w.c = w.c * w.dc - w.s * w.ds;
                w.s = turned;
            }
            for (uint32_t r = 0; r < nearCount; ++r) {
                const SGridRipple& ripple = *near[r];
                const float dx = x - ripple.m_fX, dz = z - ripple.m_fZ;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (!(d > 0.0f && d < ripple.m_fRadius))
                    continue;
                const float s = ripple.m_fPhase + d * ripple.m_fWaveNumber;
                const float amplitude = ripple.m_fAmplitude * (1.0f - d * ripple.m_fInvRadius);
                y += amplitude * std::sin(s);
                const float c = amplitude * ripple.m_fWaveNumber * std::cos(s) / d;
                nx += dx * c;
                nz += dz * c;
            }
            float u = column * invX, v = rowV, f = 0.0f;
            if (fresnel) {
                const float rx = x - ex, ry = y - ey, rz = z - ez;
                const float length = std::sqrt(rx * rx + ry * ry + rz * rz);
                const float g = length != 0.0f ? 1.0f / length : 0.0f;
                float q = g * (rx * nx + ry + rz * nz);
                const float e = 1.0f - std::fabs(q);
                const float e2 = e * e;
                f = base + (1.0f - base) * e2 * e2;
                q *= distortion;
                u = nx * q - rx * g * 0.5f + 0.5f;
                v = q - ry * g * 0.5f + 0.5f;
            }
            *p = {x, y, z, nx, 1.0f, nz, u, v, f};
        }
    }
}

}  // namespace

const SWaterGridPointSDL* WaterGrid()
{
    if (s_bWanted && !(s_bBuilt && std::memcmp(&s_Wanted, &s_Built, sizeof s_Wanted) == 0)) {
        BuildGrid(s_Wanted);
        std::memcpy(&s_Built, &s_Wanted, sizeof s_Wanted);
        s_bBuilt = true;
    }
    return s_aGrid;
}

void WaterBuildGrid(const SWaterSurfaceSDL* surface, const float* eye)
{
    if (!surface || !surface->m_pPatch)
        return;
    GridInputs(surface, eye, &s_Wanted);
    s_bWanted = true;
}

uint32_t WaterGridIndices(int segmentsX, int segmentsZ, uint32_t* out)
{
    uint32_t n = 0;
    const uint32_t row = uint32_t(segmentsX) + 1;
    for (int j = 1; j <= segmentsZ; ++j) {
        for (int k = 1; k <= segmentsX; ++k) {
            const uint32_t i = uint32_t(k) + row * uint32_t(j - 1);
            out[n++] = i - 1;
            out[n++] = i + uint32_t(segmentsX);
            out[n++] = i;
            out[n++] = i;
            out[n++] = i + uint32_t(segmentsX);
            out[n++] = i + uint32_t(segmentsX) + 1;
        }
    }
    return n;
}
