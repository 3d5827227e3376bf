// A body's looks: the undressed mesh variant when its clothes are taken and the clothed one when
// they are given back, and the body bag, which hides the body's accessories and whatever else
// hangs on its bones until the clothes are taken from it.
#include "game/actors/tk3actor.h"

#include "engine/events/checkvisible.h"
#include "engine/events/zattachgeomtobone.h"
#include "engine/render/drawbase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/animphys/bonemodifier.h"
#include "game/actors/tk3accessory.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The body is drawn anew with its mesh variant.
void Redraw(ZBaseGeom* record)
{
    if (auto* draw = dynamic_cast<ZRenderDrawBase*>(IDraw::Instance()))
        draw->RemoveBaseGeom(record, true);
}

}  // namespace

void ZTK3Actor::OnChangeNude()
{
    DisablePickupClothes();
    SetFlag(kFlagWearingClothes, false);
    if (m_lMFlagsLoadSaveMask & kFlagBodyBagShown) {
        CopyGeometryFrom(m_iBodyBagMesh);
        m_pBaseGeom->CalcMaxMin();
        m_MeshVariant = int32_t(m_iBodyBagVariant);
        SetFlag(kFlagBodyBagShown, false);
        if (ZCheckVisible* service = ZCheckVisible::m_pCheckVisible)
            service->UpdateSeeableActor(this);
        EnableDrag();
    }
    if (m_nMeshVariants != 0) {
        ++m_MeshVariant;
        Redraw(m_pBaseGeom);
    }
}

void ZTK3Actor::OnChangeNormalCloth()
{
    DisablePickupClothes();
    const bool bagged = (m_lMFlagsLoadSaveMask & kFlagBodyBagShown) != 0;
    SetFlag(kFlagWearingClothes, true);
    if (bagged || m_nMeshVariants == 0)
        return;
    // The clothed variant is the one before; there is none before the first.
    if (m_MeshVariant > 0)
        --m_MeshVariant;
    Redraw(m_pBaseGeom);
}

void ZTK3Actor::SetBodyBag()
{
    SetFlag(kFlagBodyBagShown, true);
    m_iBodyBagMesh = m_pBaseGeom->GetPrim();
    m_iBodyBagVariant = uint32_t(m_MeshVariant);
    m_MeshVariant = 0;

    // Accessories stay on their bones, hidden.
    constexpr unsigned kEventsMax = 64;
    ZEventBase* events[kEventsMax];
    ZBaseGeom* accessories[kEventsMax];
    unsigned nAccessories = 0;
    const unsigned n = CollectEvents(events, kEventsMax);
    for (unsigned i = 0; i < n; ++i) {
        const char* name = events[i]->EventName();
        if (!name || SDL_strcasecmp(name, "AttachGeomToBone") != 0)
            continue;
        auto* attach = dynamic_cast<ZAttachGeomToBone*>(events[i]);
        ZGEOM* target = attach ? ZGEOM::RefToPtr(attach->m_rGeom) : nullptr;
        if (!target || !target->IsA<ZTK3AccessoryGeom>())
            continue;
        accessories[nAccessories++] = target->m_pBaseGeom;
        target->Hide(true);
    }

    // Everything else on the bones comes off, hidden.
    if (!m_pBoneModify)
        return;
    ZGEOM* attached[ZBoneModifyBase::kAttachmentsMax];
    const int count = m_pBoneModify->GetAttachedBaseGeomsNoGroupTraverse(attached, this);
    for (int i = 0; i < count; ++i) {
        ZBaseGeom* record = attached[i]->m_pBaseGeom;
        bool accessory = false;
        for (unsigned k = 0; k < nAccessories && !accessory; ++k)
            accessory = accessories[k] == record;
        if (accessory)
            continue;
        DetachBaseGeomFromBone(record, int(GetAttachedBaseGeomBoneId(record)));
        record->Hide(true);
    }
}
