// The bones a bone modifier reports: the draw's current bones of the body, else (a resting body)
// its packed default pose, else the skeleton's bind bones, each taken through the skeleton's
// conversion matrix when it has one.
#include "engine/animphys/bonemodifier.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/ragdoll.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawbase.h"
#include "engine/render/drawentries.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"

#include <cstring>
#include <vector>

namespace {

// Answers where a bone is by trying one source of bones after another. GetBoneMatPos turns a bone
// id into an index, GetIKBoneMatPos chooses the bone array, and GetIKBone reads the bone and
// applies the conversion matrix. When any of these steps fails, the identity at the origin is
// written, so the outputs are set even when the answer is false.
void Identity(float* matrix, float* position)
{
    mreset(matrix);
    position[0] = position[1] = position[2] = 0.0f;
}

}  // namespace

void ZBoneModifyBase::PrimChanged(uint32_t prim)
{
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    // Without a store the count becomes 0, and GetIKBoneMatPos then refuses every index.
    m_iBoneCount = store ? store->GetNrBones(prim) : 0;
    if (m_pRagdoll)
        m_pRagdoll->PrimChanged(prim);
}

const ZBone* ZBoneModifyBase::GetDrawBones(const ZLNKOBJ* lnk, bool second) const
{
    if (!lnk || !lnk->m_pBaseGeom)
        return nullptr;
    IDraw* draw = IDraw::Instance();
    ZOldDrawResource* entry = draw && lnk->m_pBaseGeom->m_nDrawId ? draw->GetDrawIdEntry(lnk->m_pBaseGeom->m_nDrawId)
                                                                  : nullptr;
    // The kind has to be checked before the cast, since only a geom entry has the bone arrays read
    // below.
    if (entry && entry->m_nKind == eDrawKindGeom) {
        const auto* geomEntry = static_cast<const ZGeomDrawEntry*>(entry);
        const void* bones = second ? geomEntry->Bones2() : geomEntry->Bones();
        // Callers index up to m_iBoneCount - 1, so a shorter array is refused: an entry of 40
        // bones gives null to a modifier of 60.
        if (geomEntry->m_nBones >= m_iBoneCount && bones)
            return static_cast<const ZBone*>(bones);
    }
    return nullptr;
}

// Goes straight from the draw's bones to the bind bones; the packed pose is tried only in
// GetIKBoneMatPos.
const ZBone* ZBoneModifyBase::GetBones(const ZLNKOBJ* lnk) const
{
    if (const ZBone* bones = GetDrawBones(lnk))
        return bones;
    return lnk ? lnk->GetGlobalPrimBones() : nullptr;
}

void ZBoneModifyBase::GetIKBone(const void* bones, const void* convBones, int boneIndex, float* rotation,
                                float* position)
{
    // The upper bound is tested only when the count is above 0; with a count of 0 the caller must
    // know that the index fits.
    if (!bones || boneIndex < 0 || (m_iBoneCount > 0 && boneIndex >= m_iBoneCount)) {
        Identity(rotation, position);
        return;
    }
    const ZBone& bone = static_cast<const ZBone*>(bones)[boneIndex];
    std::memcpy(position, bone.m_Pos, sizeof bone.m_Pos);
    // Conversion matrices lie nine floats apart, so bone 3 starts at float 27. Only the rotation
    // is converted; the position is the bone's own.
    if (convBones)
        mmmul(rotation, bone.m_Mat, static_cast<const float*>(convBones) + 9 * boneIndex);
    else
        std::memcpy(rotation, bone.m_Mat, sizeof bone.m_Mat);
}

bool ZBoneModifyBase::GetIKBoneMatPos(float* matrix, float* position, int index, const ZLNKOBJ* lnk,
                                      const ZBone* bones) const
{
    if (index < 0 || index >= m_iBoneCount) {
        Identity(matrix, position);
        return false;
    }
    // A resting body that is not drawn keeps its last pose only in its packed default bones.
    std::vector<ZBone> rest;
    if (!bones)
        bones = GetDrawBones(lnk);
    const int active = lnk ? lnk->NumActiveBones() : 0;
    const ZBone* bind = lnk ? lnk->GetGlobalPrimBones() : nullptr;
    // The unpacked copy holds `active` bones, so it must reach m_iBoneCount for the checked index
    // to lie inside it.
    if (!bones && m_bPassive && bind && lnk->m_pPackedBones && active >= m_iBoneCount) {
        // Bones the packed pose does not cover keep their bind placement.
        rest.assign(bind, bind + active);
        const_cast<ZLNKOBJ*>(lnk)->GetDefaultBones(rest.data(), 0);
        // `bones` now points into `rest`, which is therefore declared outside this block and lives
        // until GetIKBone has read it.
        bones = rest.data();
    }
    if (!bones)
        bones = bind;
    if (!bones) {
        Identity(matrix, position);
        return false;
    }
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    const void* conv = store && lnk && lnk->m_pBaseGeom ? store->GetConvBones(lnk->m_pBaseGeom->m_lPrim) : nullptr;
    // GetIKBone is virtual and not const, so the cast lets this const query still reach an
    // override.
    const_cast<ZBoneModifyBase*>(this)->GetIKBone(bones, conv, index, matrix, position);
    return true;
}

bool ZBoneModifyBase::GetBoneMatPos(float* matrix, float* position, int boneId, const ZLNKOBJ* lnk,
                                    const ZBone* bones) const
{
    const int index = lnk ? lnk->GetBoneNrFromId(boneId) : -1;
    // An unknown id never reaches GetIKBoneMatPos, so the identity is written here.
    if (index < 0 || !GetIKBoneMatPos(matrix, position, index, lnk, bones)) {
        Identity(matrix, position);
        return false;
    }
    return true;
}
