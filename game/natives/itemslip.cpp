// Items dropped out of a hand: slipped (a falling rigid body) or put down at a place.
#include "game/natives/item.h"

#include "engine/actors/lnkwhands.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/script/natives/physics.h"
#include "engine/script/scriptrefs.h"
#include "game/objects/cigs.h"

#include <cstring>

namespace {

// Call kind that reaches an event's Command.
constexpr unsigned kCallCommand = 32;
// Half the fall's acceleration: a body at rest falls 4.9 t^2 in t.
constexpr float kHalfGravity = 4.9f;

unsigned short SlipMessage(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// A cigarette held in its pool's set is the pool's to drop: it gets no physics.
bool InCigarettePool(ZItem* item)
{
    ZGEOM* parent = item->ParentGroup();
    return parent && parent->IsA<ZCigs>();
}

ZGROUP* OwnerGroupOf(ZGEOM* body)
{
    ZGEOM* owner = body ? body->GetOwner(false) : nullptr;
    return owner && owner->IsA<ZGROUP>() ? static_cast<ZGROUP*>(owner) : nullptr;
}

// The frame's length in seconds, from the system's game times (1/1024 s).
float FrameSeconds()
{
    if (!g_pSysInterface)
        return 0.0f;
    return float(g_pSysInterface->m_FrameTime.secs - g_pSysInterface->m_PrevFrameTime.secs) / 1024.0f;
}

REF SlipHand(REF body, bool right, bool noEvent)
{
    ZLNKWHANDS* hands = ref_cast<ZLNKWHANDS>(body);
    ZItem* held = hands ? (right ? hands->GetRHandItem() : hands->GetLHandItem()) : nullptr;
    if (!held)
        return 0;
    const REF ref = REF(held->GetRef());
    SlipItemFromHand(hands, held, noEvent);
    return ref;
}

REF PutHandItem(REF body, void* position, bool right)
{
    ZLNKWHANDS* hands = ref_cast<ZLNKWHANDS>(body);
    ZItem* held = hands ? (right ? hands->GetRHandItem() : hands->GetLHandItem()) : nullptr;
    if (!held || !position)
        return 0;
    float bodyMat[9], bodyPos[3], matrix[9], at[3];
    hands->GetRootTM(bodyMat, bodyPos);
    const float back[3] = {-bodyMat[6], -bodyMat[7], -bodyMat[8]};
    createmat(matrix, back, nullptr);
    std::memcpy(at, position, sizeof at);
    held->SetState(IS_NORMAL, nullptr);
    if (right)
        hands->AttachRHandItem(0);
    else
        hands->AttachLHandItem(0);
    held->SetItemOwner(0, OwnerGroupOf(hands), true, true);
    held->SetRootTM(matrix, at);
    return REF(held->GetRef());
}

}  // namespace

int SlipItemFromHand(ZLNKWHANDS* body, ZItem* item, bool noEvent)
{
    if (body->GetLHandItem() == item)
        body->AttachLHandItem(0);
    else
        body->AttachRHandItem(0);
    if (InCigarettePool(item))
        return 1;
    float matrix[9], position[3];
    item->GetRootTM(matrix, position);
    item->SetItemOwner(0, OwnerGroupOf(body), true, true);
    item->SetRootTM(matrix, position);
    // The bounds are left as they are: recomputed in play, under the scene's bounds lock, the
    // template's group would find no child box and empty its own (shared by every item made from
    // it) and the item's, which a restore then computes again without the lock.
    if (item->m_pBaseGeom)
        item->m_pBaseGeom->CalcMaxMin();
    ZEventBase* rigid = item->AddEvent("ZGEOM_QRigidBody");
    if (!rigid)
        return 1;
    ZItemTemplate* kind = item->GetItemTemplate();
    if (kind) {
        uint32_t material = kind->GetMaterial();
        rigid->Call(kCallCommand, &material, SlipMessage("SetMaterial"));
    }
    const bool keepsImpacts = !noEvent && (!kind || kind->m_bSendImpactEvent);
    if (!keepsImpacts) {
        uint8_t impact = noEvent ? 0 : uint8_t(kind->m_bSendImpactEvent ? 1 : 0);
        rigid->Call(kCallCommand, &impact, SlipMessage("SendImpactEvent"));
    }
    const float t = FrameSeconds();
    SScriptRigidBodyVelocity fall{};
    std::memcpy(fall.m_mFirst, matrix, sizeof matrix);
    std::memcpy(fall.m_mSecond, matrix, sizeof matrix);
    std::memcpy(fall.m_vFirstPos, position, sizeof position);
    std::memcpy(fall.m_vSecondPos, position, sizeof position);
    fall.m_vSecondPos[1] -= kHalfGravity * t * t;
    fall.m_fTimeStep = t * t;
    rigid->Call(kCallCommand, &fall, SlipMessage("SetVelocity"));
    rigid->Call(kCallCommand, nullptr, SlipMessage("Activate"));
    return 1;
}

REF Item__Sliprighthanditem(REF body) { return SlipHand(body, true, false); }
REF Item__Sliprighthanditemnoevent(REF body) { return SlipHand(body, true, true); }
REF Item__Sliplefthanditem(REF body) { return SlipHand(body, false, false); }
REF Item__Sliplefthanditemnoevent(REF body) { return SlipHand(body, false, true); }
REF Item__Putlhitemtopos(REF body, void* position) { return PutHandItem(body, position, false); }
REF Item__Putrhitemtopos(REF body, void* position) { return PutHandItem(body, position, true); }
