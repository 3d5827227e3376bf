// The checks behind single rows of the player's action types: a body onto a table, the weapon
// storage, the bomb and item spots, elevator buttons, talking, the tape, containers; which
// actors are his enemies, and what a syringe may treat.
#include "game/player/tesker3.h"
#include "game/player/tesker3actionowner.h"

#include "engine/foundation/zmathvector.h"

#include "engine/events/action.h"
#include "engine/foundation/collide.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/actors/teskerweaponstorage.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/placebomb.h"
#include "game/objects/placeitemtopos.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3level.h"

#include <cmath>

namespace {

// Behind the geom: on the positive z side of its own frame (everything faces its negative z).
bool BehindOf(const ZGEOM* geom, const float* point)
{
    float local[3] = {point[0], point[1], point[2]};
    geom->GetLocalPoint(local);
    return local[2] > 0.0f;
}

void RootPosition(ZGEOM* geom, float* out)
{
    float m[9];
    geom->GetRootTM(m, out);
}

// Whether a line (collision class 32) from `from` to `to` meets nothing, or only `target` or a
// geom inside it.
bool LineReaches(const float* from, const float* to, ZGEOM* target)
{
    ZROOM* scene = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!scene)
        return true;
    COLI query;
    for (int k = 0; k < 3; ++k) {
        query.m_vStart[k] = from[k];
        query.m_vSegment[k] = to[k] - from[k];
    }
    if (!scene->ChkLineColi(&query, 0, 32, -1, true, true))
        return true;
    for (ZGEOM* g = query.m_rGeom ? ZGEOM::RefToPtr(static_cast<unsigned long>(query.m_rGeom)) : nullptr; g;
         g = g->ParentGroup())
        if (g == target)
            return true;
    return false;
}

// Degrees between a geom's facing (its negative z row, level) and the level direction to a point.
float FacingAngle(ZGEOM* geom, const float* point)
{
    float m[9], p[3];
    geom->GetRootTM(m, p);
    const float f[2] = {-m[0], -m[2]}, d[2] = {point[0] - p[0], point[2] - p[2]};
    const float lf = std::sqrt(f[0] * f[0] + f[1] * f[1]), ld = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (lf < 1.0f / 8192.0f || ld < 1.0f / 8192.0f)
        return 0.0f;
    const float c = (f[0] * d[0] + f[1] * d[1]) / (lf * ld);
    return c >= 1.0f ? 0.0f : c <= -1.0f ? 180.0f : std::acos(c) * 57.29578f;
}

}  // namespace

bool ZTesker3::CanHideBodyOnTable(ZAction* action)
{
    ZGEOM* table = TeskerActionOwner(action);
    ZGEOM* body = DraggedBodyRef() ? ZGEOM::RefToPtr(DraggedBodyRef()) : nullptr;
    if (!table || !(m_lStatus & kStatusDragging) || !body || !body->IsA<ZTK3Actor>() ||
        static_cast<ZTK3Actor*>(body)->IsWearingClothes())
        return false;
    float at[3], root[3];
    RootPosition(table, at);
    RootPosition(this, root);
    if (vdist2d(at, root) > 100.0f || BehindOf(this, at))
        return false;
    // He stands at the table's long axis: across it (its x) at most 30 off.
    table->GetLocalPoint(root);
    return std::fabs(root[0]) <= 30.0f;
}

bool ZTesker3::CanUseWeaponStorage(ZAction* action)
{
    ZGEOM* storage = TeskerActionOwner(action);
    ZItem* weapon = GetRHandWeapon();
    if (!storage || !weapon || !weapon->IsA<ZTK3ItemWeapon>() || IsDualWeaponsEquipped())
        return false;
    ZItemTemplate* t = weapon->GetItemTemplate();
    if (!t || !t->IsA<ZItemTemplateWeapon>() || !static_cast<ZItemTemplateWeapon*>(t)->CanFireProjectiles())
        return false;
    float at[3], root[3];
    RootPosition(storage, at);
    RootPosition(this, root);
    if (std::fabs(at[1] - root[1]) > 150.0f || vdist2d(at, root) > 200.0f || BehindOf(this, at))
        return false;
    auto* routine = dynamic_cast<ZTeskerWeaponStorage*>(storage->FindEvent("ZTeskerWeaponStorage"));
    return routine && routine->CanAddWeaponToStorage(static_cast<ZTK3ItemWeapon*>(weapon));
}

bool ZTesker3::CanPlaceBomb(ZGEOM* geom)
{
    auto* spot = geom ? dynamic_cast<ZPlaceBomb*>(geom->FindEvent("PlaceBomb")) : nullptr;
    return spot && spot->CanPlace();
}

bool ZTesker3::CanPlaceItemToPos(ZGEOM* geom)
{
    auto* spot = geom ? dynamic_cast<ZPlaceItemToPos*>(geom->FindEvent("PlaceItemToPos")) : nullptr;
    return spot && spot->CanPlace();
}

bool ZTesker3::CanTeskerOperateElevatorButton(ZGEOM* button)
{
    if (!button)
        return false;
    // From his root centre, as the switches are reached (the body's pelvis is no steady point:
    // the kit's rig carries it 130 above the feet).
    float at[3], m[9], from[3];
    RootPosition(button, at);
    GetRootCenter(m, from);
    return vdist(from, at) <= 100.0f && LineReaches(from, at, button);
}

bool ZTesker3::CanTalkToActor(ZAction* action)
{
    ZGEOM* actor = TeskerActionOwner(action);
    if (!actor)
        return false;
    float at[3], root[3];
    RootPosition(actor, at);
    RootPosition(this, root);
    if (vdist(at, root) > 200.0f || !IsItemActionInFront(action, 90.0f) || FacingAngle(actor, root) > 90.0f)
        return false;
    // Head to head, for actors with bones.
    if (!actor->IsA<ZIKLNKOBJ>())
        return true;
    auto* body = static_cast<ZIKLNKOBJ*>(actor);
    float hm[9], own[3], theirs[3];
    if (!GetBoneMatPos(hm, own, HeadBoneIndex()) || !body->GetBoneMatPos(hm, theirs, body->HeadBoneIndex()))
        return true;
    return LineReaches(own, theirs, actor);
}

bool ZTesker3::CanStealTape(ZAction* action)
{
    ZGEOM* tape = TeskerActionOwner(action);
    if (!tape)
        return false;
    float at[3], root[3];
    RootPosition(tape, at);
    RootPosition(this, root);
    return std::fabs(at[1] - root[1]) <= 150.0f && vdist2d(at, root) <= 100.0f && !BehindOf(this, at) &&
           !BehindOf(tape, root);
}

bool ZTesker3::CanPlaceItemToContainer(ZItemContainer* container)
{
    REFTAB* carried = InventoryList();
    if (!container || !carried || container->IsContainerFull())
        return false;
    const bool rifleCase = IsItemSuitcase(container, true);
    for (int i = 0; i < carried->Count(); ++i) {
        ZGEOM* g = ZGEOM::RefToPtr(static_cast<unsigned long>(carried->GetRefNr(i)));
        if (!g || g == container || !g->IsA<ZItem>() || (rifleCase && g->IsA<ZItemWeapon>()))
            continue;
        if (container->CanContainItem(static_cast<ZItem*>(g)))
            return true;
    }
    return false;
}

bool ZTesker3::CanRetrieveItemFromContainer(ZItemContainer* container)
{
    REFTAB* held = container ? container->GetContainedItems() : nullptr;
    if (!held || !InventoryList())
        return false;
    for (int i = 0; i < held->Count(); ++i) {
        ZGEOM* g = ZGEOM::RefToPtr(static_cast<unsigned long>(held->GetRefNr(i)));
        if (!g || !g->IsA<ZItem>())
            continue;
        ZItemTemplate* t = static_cast<ZItem*>(g)->GetItemTemplate();
        if (!t || t->GetItemHands() == IH_NONE)
            continue;
        if (g->IsA<ZTK3Item>() && static_cast<ZTK3Item*>(g)->m_bPickupLocked)
            continue;
        return true;
    }
    return false;
}

bool ZTesker3::IsValidEnemy(ZGEOM* geom)
{
    return geom && geom->IsA<ZTK3Actor>() && static_cast<ZTK3Actor*>(geom)->m_eActorSpecies == 0;
}

bool ZTesker3::CanSyringe(ZTK3Item* item, float& height)
{
    ZTK3ItemTemplate* t = item ? item->GetTK3Template() : nullptr;
    if (!t || !(t->m_bSyringe || t->m_bSyringe2))
        return false;
    // Loose or in a container, never in someone's hands or pockets.
    ZGEOM* owner = item->GetItemOwner();
    if (owner && !owner->IsA<ZItemContainer>())
        return false;
    float m[9], p[3], centre[3], size[3], root[3];
    item->GetRootTM(m, p);
    item->GetCen(centre);
    item->Zvmmul(centre);
    for (int k = 0; k < 3; ++k)
        centre[k] += p[k];
    item->GetSize(size);
    RootPosition(this, root);
    const float top = centre[1] + size[1] - root[1];
    if (!(top > -10.0f && top < 165.0f) || vdist2d(centre, root) > 150.0f)
        return false;
    height = top;
    return true;
}

bool ZTesker3::CanSyringe(ZTK3Actor* actor, ZTK3ItemWeapon* syringe)
{
    if (!actor || !syringe)
        return false;
    const int kind = int(syringe->GetTK3ItemType());
    ZTK3LevelControl* level = TeskerLevelControl();
    if (level && !level->CanTeskerUseSyringe(kind))
        return false;
    // A human, alive; the anaesthetic is wasted on one already out.
    if (actor->IsDead() || actor->m_eActorSpecies != 0)
        return false;
    if (kind == CC_Syringe_Anastetic_01 && actor->IsUnconscious())
        return false;
    // Seated at a bar or at a furniture geom: never (lying, pose 3, is taken from behind only).
    const uint32_t pose = actor->m_eBodyPosition;
    if (pose == 2 || pose == 4)
        return false;
    float own[3], theirs[3];
    RootPosition(this, own);
    RootPosition(actor, theirs);
    const bool fromBehind = FacingAngle(actor, own) > 90.0f && FacingAngle(this, theirs) <= 90.0f;
    if (!fromBehind && pose != 3 && !actor->IsUnconscious())
        return false;
    if (level && !level->CanTKSyringeTarget(actor, syringe))
        return false;
    if (pose == 3) {
        float am[9], pm[9];
        actor->GetRootTM(am, theirs);
        GetRootTM(pm, own);
        return am[0] * pm[0] + am[1] * pm[1] + am[2] * pm[2] < 0.0f;
    }
    return true;
}
