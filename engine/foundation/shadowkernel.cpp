/*
 * Fits boxes around boned bodies and prepares their shadows. Both bone loops carry each bone's box
 * centre through its matrix and position, then spread out from it along the bone's axes: one keeps
 * a box in body space, the other goes on through a projection and leaves its extent in the shared
 * scratchpad, where the next call overwrites it. The corner routine works in place on its own
 * input.
 */
#include "engine/foundation/shadowkernel.h"

#include "engine/foundation/scratchpad.h"
#include "engine/foundation/zmathvector.h"

#include <cmath>
#include <cstdio>

namespace {

// Storage offset of logical row r (0 = x, 1 = y, 2 = z).
constexpr int Row(int r) { return (2 - r) * 3; }

}  // namespace

void ZBoneModifyBase_CalcCenSize(const ZBone* bones, const SBoneDefinition* defs, float* out, int count)
{
    // The bounds start inverted so that the first bone sets them; with count 0 the half-sizes come
    // out as -1e38 and the centre as 0.
    float lo[3] = {1e38f, 1e38f, 1e38f};
    float hi[3] = {-1e38f, -1e38f, -1e38f};
    for (int i = 0; i < count; ++i) {
        const ZBone& b = bones[i];
        const float* h = defs[i].m_vHalfSize;
        float w[3];
        vmmul(w, defs[i].m_vCentre, b.m_Mat);
        for (int j = 0; j < 3; ++j) {
            w[j] += b.m_Pos[j];
            // The absolute values give the box's reach along body axis j without visiting corners:
            // half-sizes (2, 1, 1) turned 90 degrees about z reach 1 in x and 2 in y.
            float e = std::fabs(h[0] * b.m_Mat[Row(0) + j]) + std::fabs(h[1] * b.m_Mat[Row(1) + j]) +
                      std::fabs(h[2] * b.m_Mat[Row(2) + j]);
            lo[j] = std::fmin(lo[j], w[j] - e);
            hi[j] = std::fmax(hi[j], w[j] + e);
        }
    }
    for (int j = 0; j < 3; ++j) {
        float half = (hi[j] - lo[j]) * 0.5f;
        out[j] = half;
        out[3 + j] = hi[j] - half;
    }
}

bool ZBoneModifyBase_CalcShadowProjectPlane(const SShadowProjectContext* ctx)
{
    bool ok = true;
    float ext[4] = {1e38f, -1e38f, 1e38f, -1e38f};
    for (int k = 0; k < kShadowProjectBones; ++k) {
        uint8_t li = ctx->m_pBoneList[k];
        // The list entry must be checked before it indexes the remap table, and the remapped value
        // before it indexes bones.
        if (li >= ctx->m_nRemap || ctx->m_pRemap[li] >= ctx->m_nBones) {
            static bool s_bWarned = false;
            if (!s_bWarned) {
                s_bWarned = true;
                std::fprintf(stderr, "shadow: bone index outside the model; bone skipped\n");
            }
            ok = false;
            continue;
        }
        uint8_t bi = ctx->m_pRemap[li];
        const ZBone& bone = ctx->m_pBones[bi];
        const float* h = ctx->m_pDefinitions[bi].m_vHalfSize;
        float P[3];
        vmmul(P, ctx->m_pDefinitions[bi].m_vCentre, bone.m_Mat);
        for (int a = 0; a < 3; ++a)
            P[a] += bone.m_Pos[a];
        vmmul(P, ctx->m_pProjMat);
        for (int a = 0; a < 3; ++a)
            P[a] += ctx->m_pProjOffset[a];
        float A[3][3];
        // A[r] is the bone's axis r in projection space, so each corner below is P plus or minus
        // scaled rows, with no further matrix product.
        for (int r = 0; r < 3; ++r)
            vmmul(A[r], bone.m_Mat + Row(r), ctx->m_pProjMat);
        // The bits of c choose the signs: c = 5 gives -x, +y, -z.
        for (int c = 0; c < 8; ++c) {
            float sx = (c & 1) ? -h[0] : h[0];
            float sy = (c & 2) ? -h[1] : h[1];
            float sz = (c & 4) ? -h[2] : h[2];
            float depth = P[2] + sx * A[0][2] + sy * A[1][2] + sz * A[2][2];
            // Corners at or behind the projection's origin cannot be divided by depth; the negated
            // test also drops a NaN.
            if (!(depth > 0.0f))
                continue;
            float x = (P[0] + sx * A[0][0] + sy * A[1][0] + sz * A[2][0]) / depth;
            float y = (P[1] + sx * A[0][1] + sy * A[1][1] + sz * A[2][1]) / depth;
            ext[0] = std::fmin(ext[0], x);
            ext[1] = std::fmax(ext[1], x);
            ext[2] = std::fmin(ext[2], y);
            ext[3] = std::fmax(ext[3], y);
        }
    }
    // Widening to contain 0 also turns the untouched start values into 0, 0, 0, 0 when no corner
    // counted.
    if (ext[0] > 0.0f)
        ext[0] = 0.0f;
    if (ext[1] < 0.0f)
        ext[1] = 0.0f;
    if (ext[2] > 0.0f)
        ext[2] = 0.0f;
    if (ext[3] < 0.0f)
        ext[3] = 0.0f;
    float* out = reinterpret_cast<float*>(g_Scratchpad + kScratchpadShadowExtent);
    for (int i = 0; i < 4; ++i)
        out[i] = ext[i];
    return ok;
}

// matPos holds nine matrix floats followed by the position, the layout of ZBone.
void Shadow_Calc(float* points, const float* matPos, const float* offset)
{
    for (int k = 0; k < 4; ++k) {
        float* p = points + k * 3;
        float d[3] = {p[0] - matPos[9], p[1] - matPos[10], p[2] - matPos[11]};
        vmtmul(p, d, matPos);
        p[0] -= offset[0];
        p[1] -= offset[1];
        p[2] -= offset[2];
    }
}
