// Dot3 lighting: a geom's light set in its object space as the render core's dot3 records, and
// the per-vertex accumulation of normal-mapped drawing.
#include "host/gpu/gpulighting.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <cmath>
#include <cstring>

namespace {

// A zero vector stays zero instead of being divided by its length.
void Dot3Normalise(float v[3])
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

}  // namespace

// Brings the world-space set into the object space of `matrix`, so vertices can be lit with their
// untransformed positions and normals.
void LightsDot3Setup(const SLightSetSDL* set, const ZMatrix* matrix, SDot3LightingSDL* out)
{
    std::memset(out, 0, sizeof *out);
    if (set->m_bEnvironment) {
        out->m_bEnvironment = 1;
        out->m_bEnvironmentType = set->m_bEnvironmentType;
        vmtmul(out->m_vEnvironmentDirection, set->m_vEnvironmentDirection, matrix->m_Mat);
        for (int k = 0; k < 3; ++k) {
            // The direction is stored negated, unlike in LightsStaticSetup, which keeps its sign.
            out->m_vEnvironmentDirection[k] = -out->m_vEnvironmentDirection[k];
            // A colour of 128 becomes 1.0, so 255 gives about 1.99.
            out->m_vColourB[k] = set->m_vColourB[k] / 128.0f;
            out->m_vColourA[k] = set->m_vColourA[k] / 128.0f;
        }
    }
    for (uint32_t i = 0; i < set->m_lCount && i < kLightSetMax; ++i) {
        const SLightSetEntrySDL& e = set->m_aLights[i];
        // Other types get no dot3 record and take no slot, so the output may hold fewer lights
        // than the set.
        if (e.m_bType > eLightSquare)
            continue;
        SDot3Light& l = out->m_aLights[out->m_lCount++];
        std::memset(&l, 0, sizeof l);
        l.m_lType = e.m_bType == eLightOmni ? SDot3Light::ePoint
                    : e.m_bType == eLightSpot ? SDot3Light::eRoundSpot
                                              : SDot3Light::eSquareSpot;
        // Translation first, then the transposed rotation, as in ToObjectPosition.
        const float d[3] = {e.m_vPosition[0] - matrix->m_Pos[0], e.m_vPosition[1] - matrix->m_Pos[1],
                            e.m_vPosition[2] - matrix->m_Pos[2]};
        vmtmul(l.m_Pos, d, matrix->m_Mat);
        for (int k = 0; k < 3; ++k)
            l.m_Color[k] = e.m_vByteColour[k] * e.m_fIntensity / 255.0f;
        // The brightness of the colour. The weights add up to 255, so white at 1.0 weighs 1.0.
        l.m_fDirectionWeight = (76.0f * l.m_Color[0] + 150.0f * l.m_Color[1] + 29.0f * l.m_Color[2]) / 255.0f;
        // LightsReadRecord has already negated the falloff, so slope times distance plus offset
        // drops with distance.
        l.m_fAttenuationSlope = e.m_fFalloff;
        l.m_fAttenuationOffset = e.m_fBase;
        if (e.m_bType == eLightSpot) {
            vmtmul(l.m_SpotDir, e.m_vAxis1, matrix->m_Mat);
            Dot3Normalise(l.m_SpotDir);
            l.m_fConeScale = e.m_fSharpness;
            // Scale times cosine plus offset equals sharpness x (cosine - cone). With sharpness 4
            // and cone 0.5 the offset is -2: a cosine of 0.5 gives 0 and one of 0.75 gives 1.
            l.m_fConeOffset = -(e.m_fSpotCone * e.m_fSharpness);
        } else if (e.m_bType == eLightSquare) {
            // Built with the same helpers as the static lighting, so both use the same frustum.
            // SquareFrustum derives the third axis from the first two, so these must be set before
            // it.
            SStaticLightSDL square{};
            PackedAxis(square.m_vAxis, e.m_vAxis1, matrix);
            PackedAxis(square.m_vAxis2, e.m_vAxis3, matrix);
            SquareFrustum(&square, &e);
            const float w = square.m_fSoftness;
            l.m_fConeOffset = -w;
            // Columns of the matrix the render core multiplies with (rows stored z, y, x): the
            // two cross coordinates scaled by w / tx and w / ty, then the depth along the axis.
            const float sx = square.m_fTanX > 0.0f ? w / square.m_fTanX : 0.0f;
            const float sy = square.m_fTanY > 0.0f ? w / square.m_fTanY : 0.0f;
            const float columns[3][3] = {{square.m_vAxis2[0] * sx, square.m_vAxis2[1] * sx, square.m_vAxis2[2] * sx},
                                         {square.m_vAxis3[0] * sy, square.m_vAxis3[1] * sy, square.m_vAxis3[2] * sy},
                                         {square.m_vAxis[0], square.m_vAxis[1], square.m_vAxis[2]}};
            // Column c is spread over elements 6 + c, 3 + c and c for its x, y and z.
            for (int c = 0; c < 3; ++c) {
                l.m_Orientation[6 + c] = columns[c][0];
                l.m_Orientation[3 + c] = columns[c][1];
                l.m_Orientation[0 + c] = columns[c][2];
            }
        }
    }
}

// Position and normal are in the object space LightsDot3Setup used. Both outputs start at zero
// because the environment and each light add to them; the summed direction is not normalised here.
void LightsDot3Vertex(const SDot3LightingSDL* lighting, const float position[3], const float normal[3],
                      float direction[3], float colour[3])
{
    for (int k = 0; k < 3; ++k)
        direction[k] = colour[k] = 0.0f;
    if (lighting->m_bEnvironment)
        SetDot3Environment(lighting->m_bEnvironmentType == 1, lighting->m_vEnvironmentDirection, lighting->m_vColourB,
                           lighting->m_vColourA, normal, direction, colour);
    for (uint32_t i = 0; i < lighting->m_lCount; ++i)
        AddDot3Light(lighting->m_aLights[i], position, normal, direction, colour);
}
