// The IK body's packed default pose: besides the link object's rotations it keeps the pelvis's
// place (half its model-space position, in signed bytes) in the root's otherwise empty entry.
#include "engine/actors/iklnkobj.h"

#include "engine/foundation/quat.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"

#include <cmath>
#include <cstring>

namespace {

int8_t HalfToByte(float v)
{
    const float t = std::trunc(v * 0.5f);
    if (!(t == t))
        return 0;
    return int8_t(t > 127.0f ? 127.0f : (t < -128.0f ? -128.0f : t));
}

}  // namespace

void ZIKLNKOBJ::SetDefaultBones(const ZBone* bones, const SBoneDefinition* definitions)
{
    ZLNKOBJ::SetDefaultBones(bones, definitions);
    const int pelvis = PelvisBoneIndex();
    if (!bones || !definitions || !m_pPackedBones || pelvis < 1 || pelvis >= NumActiveBones())
        return;
    auto* root = reinterpret_cast<int8_t*>(m_pPackedBones);
    for (int k = 0; k < 3; ++k)
        root[k] = HalfToByte(bones[pelvis].m_Pos[k]);
}

void ZIKLNKOBJ::GetDefaultBones(ZBone* out, int first)
{
    const int count = NumActiveBones();
    const int pelvis = PelvisBoneIndex();
    // The pelvis's place is unpacked only for a skeleton whose first bone after the root is the
    // pelvis: the link object's unpacking goes on from bone 2, and any other first bone would
    // be left out.
    if (first != 0 || pelvis != 1 || !out || !m_pPackedBones || count < 2 || m_lNumDefaultBones < 2) {
        ZLNKOBJ::GetDefaultBones(out, first);
        return;
    }
    mreset(out[0].m_Mat);
    out[0].m_Pos[0] = out[0].m_Pos[1] = out[0].m_Pos[2] = 0.0f;
    const auto* root = reinterpret_cast<const int8_t*>(m_pPackedBones);
    const auto* packed = reinterpret_cast<const int8_t*>(m_pPackedBones + 4 * pelvis);
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (packed[0] || packed[1] || packed[2] || packed[3]) {
        for (int i = 0; i < 4; ++i)
            q[i] = float(packed[i]) / 112.0f;
        qnorm(q);
    }
    quattomat(out[pelvis].m_Mat, q);
    for (int k = 0; k < 3; ++k)
        out[pelvis].m_Pos[k] = 2.0f * float(root[k]);
    if (m_AnimModel.m_pBones && m_AnimModel.m_nBones >= count) {
        std::memcpy(m_AnimModel.m_pBones[pelvis].m_Quat, q, sizeof q);
        std::memcpy(m_AnimModel.m_pBones[pelvis].m_Pos, out[pelvis].m_Pos, sizeof out[pelvis].m_Pos);
    }
    ZLNKOBJ::GetDefaultBones(out, 2);
}

void ZIKLNKOBJ::CopyGeometryFrom(const ZGEOM* geom)
{
    ZLNKOBJ::CopyGeometryFrom(geom);
    UpdateGeometry(true);
}
