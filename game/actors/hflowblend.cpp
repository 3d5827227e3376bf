// Blending two bone sets of a skeleton: each bone's transform relative to its parent is blended
// (positions and the x and y rows linearly, then made orthonormal again) and the blended tree is
// rebuilt from bone 0 down. Transforms act on row vectors: v' = v.x X + v.y Y + v.z Z + p.
#include "game/actors/hflowanim.h"

#include <cmath>
#include <cstring>

namespace {

struct SXform {
    float m[12];  // x row, y row, z row, position
};

SXform Load(const float* p)
{
    SXform t;
    std::memcpy(t.m, p, sizeof t.m);
    return t;
}

SXform Identity()
{
    SXform t = {};
    t.m[0] = t.m[4] = t.m[8] = 1.0f;
    return t;
}

// a, then b.
SXform Compose(const SXform& a, const SXform& b)
{
    SXform r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            float v = a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
            // Only the fourth row is a point and takes b's position; the first three are
            // directions, which a translation must not move.
            r.m[3 * i + j] = i == 3 ? v + b.m[9 + j] : v;
        }
    return r;
}

// Divides cofactors by the determinant instead of transposing, so rows carrying scale or skew are
// inverted as well. The position becomes -p times the inverted rows: identity rows with position
// (2, 0, 0) give (-2, 0, 0).
SXform Inverse(const SXform& a)
{
    const float* m = a.m;
    const float c00 = m[4] * m[8] - m[5] * m[7], c01 = m[5] * m[6] - m[3] * m[8], c02 = m[3] * m[7] - m[4] * m[6];
    const float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    // A nearly flat matrix would make 1 / det blow up; the whole result, position included, is
    // identity then.
    if (std::fabs(det) < 1e-20f)
        return Identity();
    const float k = 1.0f / det;
    SXform r;
    r.m[0] = c00 * k;
    r.m[1] = (m[2] * m[7] - m[1] * m[8]) * k;
    r.m[2] = (m[1] * m[5] - m[2] * m[4]) * k;
    r.m[3] = c01 * k;
    r.m[4] = (m[0] * m[8] - m[2] * m[6]) * k;
    r.m[5] = (m[2] * m[3] - m[0] * m[5]) * k;
    r.m[6] = c02 * k;
    r.m[7] = (m[1] * m[6] - m[0] * m[7]) * k;
    r.m[8] = (m[0] * m[4] - m[1] * m[3]) * k;
    for (int j = 0; j < 3; ++j)
        r.m[9 + j] = -(m[9] * r.m[j] + m[10] * r.m[3 + j] + m[11] * r.m[6 + j]);
    return r;
}

void Cross(float* out, const float* a, const float* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A zero vector is left at zero instead of being divided by its length.
void Normalise(float* v)
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0.0f)
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
}

SXform BindOf(const float* inverseBind, int index)
{
    return inverseBind ? Inverse(Load(inverseBind + kHFlowBoneFloats * index)) : Identity();
}

SXform InverseBindOf(const float* inverseBind, int index)
{
    return inverseBind ? Load(inverseBind + kHFlowBoneFloats * index) : Identity();
}

}  // namespace

// A stored bone is inverse bind, then model transform, so composing the bind transform in front
// cancels the first part and leaves the bone's transform in model space. SetLocalBone is the
// reverse step.
void GetLocalBone(float* matrix, const float* bones, const float* inverseBind, int index)
{
    const SXform r = Compose(BindOf(inverseBind, index), Load(bones + kHFlowBoneFloats * index));
    std::memcpy(matrix, r.m, sizeof r.m);
}

void SetLocalBone(float* bones, const float* matrix, const float* inverseBind, int index)
{
    const SXform r = Compose(InverseBindOf(inverseBind, index), Load(matrix));
    std::memcpy(bones + kHFlowBoneFloats * index, r.m, sizeof r.m);
}

void InterpolateBones(float* out, const float* a, const float* b, float w, const ZRawBonesHeader& header,
                      const float* inverseBind)
{
    SXform modelA[kHFlowBoneSetBones], modelB[kHFlowBoneSetBones], model[kHFlowBoneSetBones];
    for (int k = 0; k < kHFlowBoneSetBones; ++k) {
        GetLocalBone(modelA[k].m, a, inverseBind, k);
        GetLocalBone(modelB[k].m, b, inverseBind, k);
    }
    // Written only after both inputs were copied into modelA and modelB, so out may be the same
    // array as a or b. Bone 0 is not blended: it keeps what this call writes, and the tree hangs
    // from it.
    HFlowIdentityBones(out);
    GetLocalBone(model[0].m, out, inverseBind, 0);
    for (int k = 1; k < kHFlowBoneSetBones; ++k) {
        const int32_t parent = header.Parent(k);
        // A parent must come before its child, because model[parent] is read while building k.
        // With any other parent index the bone is blended directly in model space.
        const bool rooted = parent >= 0 && parent < k;
        const SXform ra = rooted ? Compose(modelA[k], Inverse(modelA[parent])) : modelA[k];
        const SXform rb = rooted ? Compose(modelB[k], Inverse(modelB[parent])) : modelB[k];
        SXform r;
        for (int i = 0; i < 12; ++i)
            r.m[i] = ra.m[i] + (rb.m[i] - ra.m[i]) * w;
        float* x = r.m;
        float* y = r.m + 3;
        float* z = r.m + 6;
        // The blended z row is discarded. With x = (1, 0, 0) and y = (0.6, 0.8, 0), z becomes (0,
        // 0, 0.8), then (0, 0, 1), and y is rebuilt as (0, 1, 0). x keeps its direction, and y
        // needs no normalising as the product of two perpendicular unit rows.
        Cross(z, x, y);
        Normalise(x);
        Normalise(z);
        Cross(y, z, x);
        model[k] = rooted ? Compose(r, model[parent]) : r;
        SetLocalBone(out, model[k].m, inverseBind, k);
    }
}
