/*
 * Connects a link object's bones to code that drives them and hangs other geoms on those bones.
 * ClassInit sets the lasting bone views, and the two pass methods lend the bones view to an update
 * hook for the length of one call. Attaching moves a geom's record from its place in the scene
 * into this object's parent group and ties it to a bone id; detaching moves it to the dynamic tree
 * group.
 */
#include "engine/objects/zlinkbase.h"

#include "engine/foundation/shadowkernel.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/ztreegroup.h"

#include <SDL3/SDL_log.h>

KVN_GEOM_CLASS_DEFINE(ZLinkBase, 0x200007, "ZLNKOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZLinkBase>();

// The bone id byte of a bone definition.
constexpr unsigned kBoneIdOffset = 62;

}  // namespace

void ZLinkBase::ClassInit()
{
    // Taken before the base initialisation, which may remove this object from the scene; the ref
    // then shows whether it is still there.
    const unsigned long ref = GetRef();
    ZLNKOBJ::ClassInit();
    if (RefToPtr(ref) != this)   // left the scene (no prim)
        return;
    SetBoneDefsPtr(GetBoneDefinitions());
    SetOriginalBonePtr(GetGlobalPrimBones());
    SetNumberOfBones(NumActiveBones());
    // Comes last, so that an override finds the views and the bone count already set.
    InitBoneIndexes();
}

void ZLinkBase::RunLocalBonePass(ZBoneQuat* bones)
{
    SetBonePtr(bones);
    LocalBoneUpdate();
    // The cast picks the overload, as a plain nullptr would be ambiguous between the two bone
    // types.
    SetBonePtr(static_cast<ZBoneQuat*>(nullptr));
}

void ZLinkBase::RunGlobalBonePass(ZBone* bones)
{
    SetBonePtr(bones);
    GlobalBoneUpdate();
    SetBonePtr(static_cast<ZBone*>(nullptr));
}

int ZLinkBase::BoneIdOf(int boneIndex) const
{
    const SBoneDefinition* defs = GetBoneDefinitions();
    if (!defs || boneIndex < 0 || boneIndex >= NumActiveBones())
        return -1;
    // The byte lies in 0 to 255, so an id cannot be mistaken for -1.
    return reinterpret_cast<const uint8_t*>(defs + boneIndex)[kBoneIdOffset];
}

// A link object is moved by its parent group's record, and null comes back when it has no group.
ZBaseGeom* ZLinkBase::RecordToAttach(ZGEOM* geom)
{
    if (geom->IsA<ZLNKOBJ>()) {
        ZGEOM* group = geom->ParentGroup();
        return group ? group->m_pBaseGeom : nullptr;
    }
    return geom->m_pBaseGeom;
}

namespace {

// Whether `record` is `inner` or holds it: taking it into `inner`'s group would close a loop in
// the tree.
bool Holds(const ZBaseGeom* record, const ZBaseGeom* inner)
{
    for (const ZBaseGeom* up = inner; up; up = up->m_pParent) {
        if (up == record)
            return true;
    }
    return false;
}

}  // namespace

bool ZLinkBase::AttachGeomToBone(ZGEOM* geom, int boneIndex, const float* matrix, const float* position)
{
    const int boneId = BoneIdOf(boneIndex);
    ZGEOM* parent = ParentGroup();
    ZBaseGeom* record = geom ? RecordToAttach(geom) : nullptr;
    // Everything is checked before the first change, so a refused attach leaves the geom where it
    // was.
    if (boneId < 0 || !record || !parent || !parent->IsA<ZGROUP>() || Holds(record, parent->m_pBaseGeom)) {
        SDL_Log("objects: %s cannot take a geom on bone %d", m_pBaseGeom->DisplayName(), boneIndex);
        return false;
    }
    // The link back is kept on the geom itself, while the steps below act on the record, which for
    // a link object belongs to its group.
    geom->SetAttachedTo(this);
    record->MakeDynamic(false);
    static_cast<ZGROUP*>(parent)->AttachGeom(record, true);
    record->SetOwnerDraw(true);
    return AttachBaseGeomToBone(record, boneId, matrix, position);
}

bool ZLinkBase::AttachGeomToBone(ZGEOM* geom, int boneIndex)
{
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const float kZero[3] = {0, 0, 0};
    return AttachGeomToBone(geom, boneIndex, kIdentity, kZero);
}

bool ZLinkBase::DetachGeomFromBone(ZGEOM* geom, int boneIndex)
{
    const int boneId = BoneIdOf(boneIndex);
    ZGEOM* parent = ParentGroup();
    ZBaseGeom* record = geom ? RecordToAttach(geom) : nullptr;
    ZTreeGroup* tree = GetDynamicTreeGroup();
    // The dynamic tree is required up front, as the record would otherwise leave its group with
    // nowhere to go.
    if (boneId < 0 || !record || !parent || !parent->IsA<ZGROUP>() || !tree) {
        SDL_Log("objects: %s cannot let a geom off bone %d", m_pBaseGeom->DisplayName(), boneIndex);
        return false;
    }
    geom->SetAttachedTo(nullptr);
    static_cast<ZGROUP*>(parent)->DetachGeom(record, false);
    tree->AttachGeom(record, true);
    record->MakeDynamic(true);
    record->SetAutoRoomAssign(true);
    record->SetOwnerDraw(false);
    return DetachBaseGeomFromBone(record, boneId);
}
