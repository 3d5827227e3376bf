// The draw database's moving-transform pass: the transform copies of moving geoms and lights,
// the bone passes of machines (link bases) and the geoms carried by the bones of link objects.
#include "engine/render/drawbase.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/animmodel.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zlinkbase.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"

#include <cstring>

namespace {

constexpr uint32_t kHiddenOrOff = ZBaseGeom::kControlDisabled | ZBaseGeom::kControlHidden;

ZBaseGeom* MovingRecord(ZOldDrawResource* e)
{
    if (e->m_nKind == eDrawKindGeom)
        return static_cast<ZGeomDrawEntry*>(e)->m_pGeom;
    if (e->m_nKind == eDrawKindLight)
        return static_cast<ZLightDrawEntry*>(e)->m_pLight;
    return nullptr;
}

// The parent of a bone when it is a real bone before it; 0 (the root) otherwise.
int BoneParent(const SBoneDefinition* defs, int bone)
{
    int32_t parent;
    std::memcpy(&parent, reinterpret_cast<const uint8_t*>(defs + bone) + 12, sizeof parent);
    return parent > 0 && parent < bone ? parent : 0;
}

// The bone passes of a machine over its entry's bone block: the rest pose as local bones, the
// machine's local hook (wheels steer and roll), the bones carried into the body's space through
// their parents in place, then the machine's global hook. A machine whose bones the frame's bone
// pass did not animate starts from its rest pose every frame.
void MachineBonePasses(ZGeomDrawEntry* e, ZLinkBase* machine)
{
    void* block = e->Bones();
    const float* rest = machine->GetOrigLocalBones();
    const SBoneDefinition* defs = machine->GetBoneDefinitions();
    const int count = machine->NumActiveBones();
    // The hooks address bones by skeleton index: a block smaller than the skeleton (its prim
    // changed since the entry was made) takes no pass.
    if (!block || !rest || !defs || count <= 0 || count > int(e->m_nBones))
        return;
    auto* local = static_cast<ZBoneQuat*>(block);
    for (int k = 0; k < count; ++k) {
        ZBoneQuat& b = local[k];
        b = ZBoneQuat{};
        if (k == 0) {
            b.m_Quat[3] = 1.0f;
            continue;
        }
        std::memcpy(b.m_Quat, rest + 8 * k, sizeof b.m_Quat);
        std::memcpy(b.m_Pos, rest + 8 * k + 4, sizeof b.m_Pos);
        std::memcpy(b.m_Pos2, b.m_Pos, sizeof b.m_Pos2);
    }
    machine->RunLocalBonePass(local);
    // In place: a bone's record turns from local to global after its parent's has.
    auto* global = static_cast<ZBone*>(block);
    for (int k = 0; k < count; ++k) {
        float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float p[3] = {0.0f, 0.0f, 0.0f};
        if (k > 0) {
            std::memcpy(q, local[k].m_Quat, sizeof q);
            std::memcpy(p, local[k].m_Pos, sizeof p);
        }
        qnorm(q);
        if (q[0] == 0.0f && q[1] == 0.0f && q[2] == 0.0f && q[3] == 0.0f)
            q[3] = 1.0f;
        float m[9];
        quattomat(m, q);
        const int parent = k > 0 ? BoneParent(defs, k) : 0;
        ZBone& g = global[k];
        if (parent == 0) {
            std::memcpy(g.m_Mat, m, sizeof m);
            std::memcpy(g.m_Pos, p, sizeof p);
            continue;
        }
        const ZBone& up = global[parent];
        mmmul(g.m_Mat, m, up.m_Mat);
        vmmul(g.m_Pos, p, up.m_Mat);
        for (int i = 0; i < 3; ++i)
            g.m_Pos[i] += up.m_Pos[i];
    }
    machine->RunGlobalBonePass(global);
}

}  // namespace

void ZOldDrawBase::UpdateMovingMatrices()
{
    if (m_bCutSequence) {
        for (auto it = m_VisibleGeoms.begin(); it;) {
            ZGeomDrawEntry* e = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
            if (!e || !e->InUse() || !e->m_pGeom) {
                m_VisibleGeoms.Remove(it);
                continue;
            }
            e->m_pGeom->GetRootTM(e->m_Mat, e->m_Pos);
            NotifyGeomDrawEntryTransformUpdated(e);
            ++it;
        }
        for (auto it = m_VisibleLights.begin(); it; ++it) {
            ZLightDrawEntry* e = ZOldDrawList<ZLightDrawEntry*>::Item(it);
            if (e && e->InUse() && e->m_pLight)
                e->m_pLight->GetRootTM(e->m_Mat, e->m_Pos);
        }
    }
    for (auto it = m_MovingEntries.begin(); it;) {
        auto* e = reinterpret_cast<ZOldDrawResource*>(ZOldDrawList<ZOldDrawEntryMatrixPosition*>::Item(it));
        ZBaseGeom* record = e ? MovingRecord(e) : nullptr;
        if (!e || !e->InUse() || !record) {
            m_MovingEntries.Remove(it);
            continue;
        }
        if (e->m_nKind == eDrawKindGeom) {
            auto* g = static_cast<ZGeomDrawEntry*>(e);
            record->GetRootTM(g->m_Mat, g->m_Pos);
            NotifyGeomDrawEntryTransformUpdated(g);
        } else {
            auto* l = static_cast<ZLightDrawEntry*>(e);
            record->GetRootTM(l->m_Mat, l->m_Pos);
        }
        ++it;
    }
    for (auto it = m_BonedGeoms.begin(); it;) {
        ZGeomDrawEntry* e = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        if (!e || !e->InUse() || !e->m_pGeom) {
            m_BonedGeoms.Remove(it);
            continue;
        }
        ZGEOM* object = e->m_pGeom->m_pGeom;
        if (object && object->IsLinkBaseObj() && !BonePassRanMachine(e))
            MachineBonePasses(e, static_cast<ZLinkBase*>(object));
        // The render data's modifier, else the body's own.
        ZBoneModifyBase* modifier =
            object && object->IsA<ZLNKOBJ>() ? LnkObjBoneModifier(static_cast<ZLNKOBJ*>(object)) : nullptr;
        if (modifier)
            UpdateBoneAttachments(e, modifier);
        ++it;
    }
}

void ZOldDrawBase::UpdateBoneAttachments(ZGeomDrawEntry* e, ZBoneModifyBase* modifier)
{
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    const uint32_t prim = e->m_pGeom->m_lPrim;
    const void* convBones = store ? store->GetConvBones(prim) : nullptr;
    const auto* lookup = static_cast<const uint8_t*>(store ? store->GetBoneIdToIndexLookup(prim) : nullptr);
    for (int i = 0; i < modifier->m_iAttachments;) {
        ZBoneModifyBase::SAttachment& a = modifier->m_aAttachments[i];
        ZGEOM* attached = ZGEOM::RefToPtr(a.m_rGeom);
        if (!attached || !attached->m_pBaseGeom) {
            modifier->RemoveAttachment(i);
            continue;   // the moved record is looked at in the same slot
        }
        const int index = lookup && a.m_lBone < 256 ? lookup[a.m_lBone] : int(a.m_lBone);
        // The attachment's place on a bone set: the bone in world space, the record's offset
        // turned with it, then the attachment's rotation.
        auto onBone = [&](const void* bones, ZMatrix& out) {
            float boneMat[9];
            float bonePos[3];
            modifier->GetIKBone(bones, convBones, index, boneMat, bonePos);
            vmmul(out.m_Pos, bonePos, e->m_Mat);
            for (int k = 0; k < 3; ++k)
                out.m_Pos[k] += e->m_Pos[k];
            float mat[9];
            mmmul(mat, boneMat, e->m_Mat);
            float offset[3];
            vmmul(offset, a.m_Pos, mat);
            for (int k = 0; k < 3; ++k)
                out.m_Pos[k] += offset[k];
            mmmul(out.m_Mat, a.m_Mat, mat);
        };
        ZGEOM* owner = e->m_pGeom->m_pGeom;
        const int bone = int(a.m_lBone);
        ZMatrix first;
        onBone(e->Bones(), first);
        // The object's own correction runs once a frame, on the first set (it may draw from it).
        attached->CorrectOwnerDrawMatrix(first.m_Mat, first.m_Pos, owner, bone);
        // The second set (the player's); without one its matrix entries follow the first.
        ZMatrix second = first;
        if ((e->m_nFlags16 & kGeomDrawSecondBones) && e->Bones2())
            onBone(e->Bones2(), second);

        auto entryOf = [this](ZBaseGeom* record) -> ZGeomDrawEntry* {
            ZOldDrawResource* entry = GetDrawIdEntry(record->m_nDrawId);
            return entry && entry->m_nKind == eDrawKindGeom ? static_cast<ZGeomDrawEntry*>(entry) : nullptr;
        };
        auto place = [this](ZGeomDrawEntry* g, const ZMatrix& at) {
            std::memcpy(g->m_Mat, at.m_Mat, sizeof g->m_Mat);
            std::memcpy(g->m_Pos, at.m_Pos, sizeof g->m_Pos);
            NotifyGeomDrawEntryTransformUpdated(g);
        };
        if (attached->IsA<ZGROUP>()) {
            for (ZBaseGeom* r = static_cast<ZGROUP*>(attached)->m_pFirstChild; r; r = r->Next()) {
                if ((r->m_pGeom && r->m_pGeom->IsA<ZGROUP>()) || !r->m_lPrim || !r->m_nDrawId ||
                    (r->m_lControl & (kHiddenOrOff | ZBaseGeom::kControlInactive)))
                    continue;
                ZGeomDrawEntry* g = entryOf(r);
                if (!g)
                    continue;
                // The member's place on the attachment, which the member may then correct.
                auto member = [&](const ZMatrix& at, ZMatrix& out) {
                    vmmul(out.m_Pos, r->m_Pos, at.m_Mat);
                    for (int k = 0; k < 3; ++k)
                        out.m_Pos[k] += at.m_Pos[k];
                    mmmul(out.m_Mat, r->m_Mat, at.m_Mat);
                    if (r->m_pGeom)
                        r->m_pGeom->CorrectOwnerDrawPartMatrix(&out, owner, bone);
                };
                ZMatrix placed;
                member(first, placed);
                place(g, placed);
                if (g->m_pMatrixEntry)
                    member(second, *g->m_pMatrixEntry);
            }
        } else {
            ZBaseGeom* r = attached->m_pBaseGeom;
            ZGeomDrawEntry* g = r->m_lPrim && r->m_nDrawId && !(r->m_lControl & kHiddenOrOff) ? entryOf(r) : nullptr;
            if (g) {
                place(g, first);
                // The view gives such objects matrix entries too, and they are drawn through them.
                if (g->m_pMatrixEntry)
                    *g->m_pMatrixEntry = second;
            }
        }
        ++i;
    }
    modifier->UpdateConnectedPhysics(e->Bones());
    for (int i = 0; i < modifier->m_iConnected; ++i) {
        ZGEOM* connected = ZGEOM::RefToPtr(modifier->m_alConnected[i]);
        if (!connected || !connected->m_pBaseGeom)
            continue;
        auto follow = [this](ZBaseGeom* r, const float* m, const float* p) {
            ZOldDrawResource* entry = GetDrawIdEntry(r->m_nDrawId);
            if (!entry || entry->m_nKind != eDrawKindGeom)
                return;
            auto* g = static_cast<ZGeomDrawEntry*>(entry);
            std::memcpy(g->m_Mat, m, sizeof g->m_Mat);
            std::memcpy(g->m_Pos, p, sizeof g->m_Pos);
            if (r->m_pGeom)
                r->m_pGeom->DrawUpdate();
            if (r->m_nDrawId) {
                NotifyGeomDrawEntryTransformUpdated(g);
                UpdateEnvLightChoice(g);
            }
        };
        if (connected->IsA<ZGROUP>()) {
            float m[9];
            float p[3];
            connected->m_pBaseGeom->GetRootTM(m, p);
            for (ZBaseGeom* r = static_cast<ZGROUP*>(connected)->m_pFirstChild; r; r = r->Next()) {
                if ((r->m_pGeom && r->m_pGeom->IsA<ZGROUP>()) || !r->m_lPrim || !r->m_nDrawId ||
                    (r->m_lControl & (kHiddenOrOff | ZBaseGeom::kControlInactive)))
                    continue;
                follow(r, m, p);
            }
        } else {
            ZBaseGeom* r = connected->m_pBaseGeom;
            if (r->m_lPrim && r->m_nDrawId && !(r->m_lControl & kHiddenOrOff)) {
                float m[9];
                float p[3];
                r->GetRootTM(m, p);
                follow(r, m, p);
            }
        }
    }
}

void ZOldDrawBase::UpdateGeomWithKeys()
{
    for (auto it = m_KeyedGeoms.begin(); it;) {
        ZGeomDrawEntry* e = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        if (!e || !e->InUse()) {
            m_KeyedGeoms.Remove(it);
            continue;
        }
        ++it;
    }
}
