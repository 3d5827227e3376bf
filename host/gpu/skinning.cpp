/*
 * Carries decoded vertices by their bones and lights them with three directional lights and an
 * ambient colour. BoneLighting or StaticLighting first turns a light info into the model's frame,
 * once a mesh; SkinVertex or SkinVertexRigid then gives a position and a scaled normal, which
 * LightVertex turns into a colour or SkinEncodeNormal packs into bytes. The normal's scale of 63
 * and the directions' division by 64 belong together, so neither can change alone. The bias
 * functions stand apart and give depth factors for the draw's matrix.
 */
#include "host/gpu/skinning.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/stripdraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The rows are stored z, y, x: floats 0-2 are the z row and floats 6-8 the x row, so this is an
// identity although it looks mirrored.
const ZMatrix IDENTITY_BONE = {{0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 0, 0}};

namespace {

// Clamped to 0-255; a value that is not a number (bones gone wrong) gives 0, never an undefined
// conversion.
inline float SkinByteRange(float v)
{
    return v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
}

constexpr float kSkinWeightScale = 0.003921569f;   // 1 / 255
constexpr float kSkinNormalScale = 63.0f;

// p x M + t for a bone of 12 floats (engine rows, then the translation).
inline void SkinCarry(const float* m, const float* p, float* out, bool translate)
{
    // Because of the row order, x is paired with floats 6-8 and z with floats 0-2: the point (1,
    // 0, 0) comes out as floats 6, 7 and 8.
    out[0] = p[0] * m[6] + p[1] * m[3] + p[2] * m[0];
    out[1] = p[0] * m[7] + p[1] * m[4] + p[2] * m[1];
    out[2] = p[0] * m[8] + p[1] * m[5] + p[2] * m[2];
    if (translate) {
        out[0] += m[9];
        out[1] += m[10];
        out[2] += m[11];
    }
}

}  // namespace

void SkinVertex(float* position, float* normal, const SPrimDecodeVertex* vertex, const float* bones,
                unsigned boneCount)
{
    // The weighted sum of the bones' carries equals one carry by the weighted sum of the bones:
    // the matrices are blended first, then position and normal carried once.
    float m[12] = {};
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        const unsigned weight = vertex->m_aWeights[k];
        const unsigned bone = vertex->m_aBones[k];
        // Weights are not rescaled when an influence is skipped. With weights 128 and 127 and the
        // second bone out of range, the blended matrix keeps only 128 / 255, so the vertex is
        // drawn about halfway towards the model's origin.
        if (weight == 0 || bone >= boneCount || !bones)
            continue;
        const float w = float(weight) * kSkinWeightScale;
        const float* b = bones + size_t(bone) * 12;
        for (int i = 0; i < 12; ++i)
            m[i] += w * b[i];
        any = true;
    }
    if (!any) {
        position[0] = position[1] = position[2] = 0.0f;
        normal[0] = normal[1] = normal[2] = 0.0f;
        return;
    }
    SkinCarry(m, vertex->m_vPosition, position, true);
    SkinCarry(m, vertex->m_vNormal, normal, false);
    // The normal is scaled but not normalised, so a bone that scales also brightens or darkens the
    // lighting.
    for (int i = 0; i < 3; ++i)
        normal[i] *= kSkinNormalScale;
}

void SkinVertexRigid(float* position, float* normal, const SPrimDecodeVertex* vertex, const ZMatrix* rigid)
{
    // Reads the matrix as 12 consecutive floats, nine of rotation and three of translation, the
    // layout SkinCarry expects.
    const float* m = reinterpret_cast<const float*>(rigid);
    SkinCarry(m, vertex->m_vPosition, position, true);
    SkinCarry(m, vertex->m_vNormal, normal, false);
    for (int i = 0; i < 3; ++i)
        normal[i] *= kSkinNormalScale;
}

// The result is already held to 0-255 and truncated. Example: ambient 40 plus a light of 200 met
// head-on gives 40 + 200 x 63 / 64 = 236.875, stored as 236.
void LightVertexSum(int* rgb, const float* normal, const SBoneLightingSDL* l)
{
    float sum[3] = {l->m_vAmbient[0], l->m_vAmbient[1], l->m_vAmbient[2]};
    for (int i = 0; i < 3; ++i) {
        const float* d = l->m_aDirections[i];
        // A light behind the surface adds nothing instead of darkening it.
        const float dot = std::max(0.0f, d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2]);
        for (int c = 0; c < 3; ++c)
            sum[c] += l->m_aColours[i][c] * dot;
    }
    for (int c = 0; c < 3; ++c)
        rgb[c] = int(SkinByteRange(sum[c]));
}

void LightVertex(unsigned char* rgba, const float* normal, const SBoneLightingSDL* lighting)
{
    int rgb[3];
    LightVertexSum(rgb, normal, lighting);
    for (int c = 0; c < 3; ++c)
        rgba[c] = uint8_t(rgb[c]);
    rgba[3] = lighting->m_bAlpha;
}

void SkinEncodeNormal(unsigned char* rgb, const float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The length cancels out, so the factor of 63 does not matter here: (0, 0, 63) packs to 127,
    // 127, 255. A zero vector avoids the division.
    const float k = length > 0.0f ? 127.5f / length : 0.0f;
    for (int c = 0; c < 3; ++c)
        rgb[c] = uint8_t(SkinByteRange(v[c] * k + 127.5f));
}

float BoneBiasScale(unsigned char bias)
{
    // Bias 0 gives about 1.0118; 10 and above give exactly 1. The cap keeps the unsigned
    // subtraction from wrapping.
    return 1.0f + float(10 - std::min<unsigned>(bias, 10)) * 0.3f / 255.0f;
}

float LitBiasToScale(unsigned char bias, unsigned flags)
{
    if (bias != 0 || !(flags & kPrimFlagMirrorGlass)) {
        // The decal flag overrides the byte and counts as 8, which leaves (10 - 8) steps of
        // g_zbiaspercent / 255. Mirror glass takes the formulas below only while its own bias byte
        // is 0.
        const unsigned f = (flags & kPrimFlagDecalBias) ? 8u : bias;
        return 1.0f + float(10 - std::min(f, 10u)) * g_zbiaspercent / 255.0f;
    }
    if (flags & kPrimFlagFarMirrorBias)
        return 100000.0f;
    return 1.0f + g_mirrorbiaspercent * (10.0f - g_mirrorbiaslimit) / 255.0f;
}

namespace {

void SkinLightDirections(SBoneLightingSDL* out, const SLightInfo* info, const ZMatrix* model)
{
    // Turning the directions into the model's frame once lets the skinned normals, which are in
    // that frame, be used without a world transform per vertex.
    for (int i = 0; i < 3; ++i) {
        vmtmul(out->m_aDirections[i], info->m_aLights[i].m_vDirection, model->m_Mat);
        for (float& d : out->m_aDirections[i])
            d /= 64.0f;
    }
}

}  // namespace

void BoneLighting(SBoneLightingSDL* out, const SLightInfo* info, const ZMatrix* model, unsigned c)
{
    // This also clears m_pPrettyLights, so a caller must set the light list after this call.
    std::memset(out, 0, sizeof *out);
    // The low bit of each colour byte is dropped before dividing by 128: a byte of 128 becomes 64
    // / 128 = 0.5, and 255 becomes 127 / 128.
    out->m_afMaterial[0] = float((c >> 1) & 0x7f) / 128.0f;
    out->m_afMaterial[1] = float((c >> 9) & 0x7f) / 128.0f;
    out->m_afMaterial[2] = float((c >> 17) & 0x7f) / 128.0f;
    SkinLightDirections(out, info, model);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            // The unscaled colours are kept beside the scaled ones, so the material can be applied
            // elsewhere.
            out->m_aRawColours[i][k] = info->m_aLights[i].m_vColour[k];
            out->m_aColours[i][k] = info->m_aLights[i].m_vColour[k] * out->m_afMaterial[k];
        }
        out->m_vRawAmbient[k] = info->m_vAmbient[k];
        out->m_vAmbient[k] = info->m_vAmbient[k] * out->m_afMaterial[k];
    }
    // A light info whose alpha is not a number or lies outside the byte gives no defined
    // integer; it is held to the byte's range.
    const float alpha = std::isfinite(info->m_fAlpha) ? info->m_fAlpha : 0.0f;
    out->m_bAlpha = uint8_t(int(std::clamp(alpha, 0.0f, 255.0f)));
}

void StaticLighting(SBoneLightingSDL* out, const SLightInfo* info, const ZMatrix* model)
{
    // The material factors and raw colours stay zero here; only the directions, colours, ambient
    // and alpha are filled.
    std::memset(out, 0, sizeof *out);
    SkinLightDirections(out, info, model);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i)
            out->m_aColours[i][k] = info->m_aLights[i].m_vColour[k];
        out->m_vAmbient[k] = info->m_vAmbient[k];
    }
    // An infinite alpha becomes 0 like one that is not a number, while a finite 300 is clamped to
    // 255.
    const float alpha = std::isfinite(info->m_fAlpha) ? info->m_fAlpha : 0.0f;
    out->m_bAlpha = uint8_t(int(std::clamp(alpha, 0.0f, 255.0f)));
}
