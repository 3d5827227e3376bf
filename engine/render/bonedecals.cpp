// Bone decals: a decal stuck to one bone of a boned object, kept in the bone's rest space so
// that it moves with the bone.
#include "engine/render/geometrydecal.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbase.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"

#include <cstring>

// Position and direction come in world space. The result is null when the object has no bone
// modifier or bones, when the bone is not active, or when no decal slot can be had, so callers
// must check it.
ZBonesDecal* ZDecalMarkControllerBase::AddBoneDecal(ZLNKOBJ* object, const float* position, const float* direction,
                                                    float size, uint32_t boneId, uint32_t value)
{
    const SLnkObjRender* data = LnkObjRenderFind(object);
    ZBoneModifyBase* modifier = data ? data->m_pBoneModifier : nullptr;
    ZBaseGeom* record = object ? object->m_pBaseGeom : nullptr;
    IDraw* draw = IDraw::Instance();
    auto* base = dynamic_cast<ZOldDrawBase*>(draw);
    const auto* bones = base && record ? static_cast<const ZBone*>(base->GetBaseGeomBones(record)) : nullptr;
    if (!modifier || !bones || data->m_iActiveBones <= 0 || boneId >= 256)
        return nullptr;
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    const auto* lookup = static_cast<const uint8_t*>(store ? store->GetBoneIdToIndexLookup(record->m_lPrim) : nullptr);
    // Without a lookup table the id itself serves as the index; either way it is checked against
    // the active bone count before it reaches the bones array.
    const uint32_t index = lookup ? lookup[boneId] : boneId;
    if (index >= uint32_t(data->m_iActiveBones))
        return nullptr;

    // Into the object's space, then the bone's, then the bone's rest pose.
    float pos[3] = {position[0], position[1], position[2]};
    float dir[3] = {direction[0], direction[1], direction[2]};
    record->GetLocalPointVect(pos, dir);
    const ZBone& bone = bones[index];
    const float rel[3] = {pos[0] - bone.m_Pos[0], pos[1] - bone.m_Pos[1], pos[2] - bone.m_Pos[2]};
    // A bone rotates and then translates, so the inverse subtracts its position first and
    // multiplies by the transpose. The direction takes the rotation alone.
    vmtmul(pos, rel, bone.m_Mat);
    vmtmul(dir, bone.m_Mat);
    if (const auto* rest = static_cast<const ZBone*>(store ? store->GetGlobalPrimBones(record->m_lPrim) : nullptr)) {
        vmmul(pos, rest[index].m_Mat);
        for (int k = 0; k < 3; ++k)
            pos[k] += rest[index].m_Pos[k];
        vmmul(dir, rest[index].m_Mat);
    }
    vnorm(dir);

    ZBonesDecal* decal = nullptr;
    if (m_nCount >= kDecals) {
        decal = GetAvailBoneDecal();
    } else if (m_nFreeHead < kDecals) {
        decal = &m_aDecals[m_nFreeHead];
        uint16_t next;
        // A free slot keeps the index of the next free slot in its first two bytes. They must be
        // read before the slot is reset below, or the rest of the free list is lost.
        std::memcpy(&next, decal, sizeof next);
        m_nFreeHead = next;
        ++m_nCount;
    }
    if (!decal)
        return nullptr;
    *decal = ZBonesDecal();
    decal->m_pOwner = object;
    std::memcpy(decal->m_vPos, pos, sizeof pos);
    std::memcpy(decal->m_vDir, dir, sizeof dir);
    decal->m_fSize = size;
    // 6.2831845 is a full turn in radians; without a system interface the angle is 0.
    decal->m_fAngle = (g_pSysInterface ? g_pSysInterface->FRand1(__FILE__, __LINE__) : 0.0f) * 6.2831845f;
    decal->m_lBone = boneId;
    decal->m_lValue = value;
    decal->m_rOwner = object->GetRef();
    decal->m_bSlot = modifier->m_bSlot;
    // Two lists run through the decals: one by age, linked both ways, and one chain per modifier
    // slot, where the new decal becomes the head.
    decal->m_pOlder = m_pNewest;
    if (m_pNewest)
        m_pNewest->m_pNewer = decal;
    m_pNewest = decal;
    if (!m_pOldest)
        m_pOldest = decal;
    decal->m_pNextOfObject = m_apChains[decal->m_bSlot];
    m_apChains[decal->m_bSlot] = decal;
    record->SetControl(ZBaseGeom::kControlBoneDecals, 0);
    return decal;
}
