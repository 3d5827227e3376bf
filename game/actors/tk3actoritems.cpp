// The game actor's items in hand: the upper-body hold animations item templates point at, the
// script's own upper-body animation, the items let go of when it falls and knives it sends
// flying.
#include "engine/actors/ctrliklnkobj.h"
#include "engine/animphys/animmanager.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/knifethrower.h"
#include "game/objects/triggerline.h"
#include "game/player/items/tk3holdanims.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_stdinc.h>

namespace {

constexpr int kStoredHoldAnims = 16;
const char* const kHoldAnimNames[kStoredHoldAnims] = {
    "/UB/UB_Hold_Toolbox",         "/UB/UB_Hold_Suitcase",       "/UpperBody/CarryBox",
    "/_Special/HoldCoffeeCup",     "/UB/UB_Hold_Tray",           "/UB/UB_Hold_Camera",
    "/UB/UB_Hold_Glass",           "/UB/UB_Hold_Bottle",         "/UB/UB_Hold_Crate",
    "/_Special/UB_Carry_Bucket",   "/_Special/UB_Carry_Bible",   "/_Special/UB_Hold_Camera",
    "/_Special/UB_Hold_Cane",      "/UB/UB_Hold_Mobile",         "/_Special/UB_Hold_Miv",
    "/Eat_Drink/UB_Hold_Champagne",
};

// The level on which a drawn six-shooter goes back into its holster instead of falling.
constexpr int kLevelSixShooter = 8;

ZTK3LevelControl* ItemsLevelControl()
{
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    return data ? data->GetLevelControl() : nullptr;
}

int ItemsLevelIndex()
{
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    return data ? data->GetCurrentLevelNum() : -1;
}

bool IsSixShooter(ZItem* item)
{
    return item && item->IsA<ZTK3ItemWeapon>() &&
           static_cast<ZTK3ItemWeapon*>(item)->GetTK3ItemType() == Gun_SixShooter_01;
}

}  // namespace

void ZTK3Actor::StoreUBHoldAnims()
{
    for (int i = 0; i < kUBHoldAnims; ++i)
        m_aUBHoldAnims[i] = i < kStoredHoldAnims ? GetAnimHeaderFromHandleName(kHoldAnimNames[i]) : nullptr;
    MapUBHoldAnimsToIdx();
}

void ZTK3Actor::MapUBHoldAnimsToIdx()
{
    // A hold animation this actor lacks matches no template's name.
    const char* names[kStoredHoldAnims];
    for (int i = 0; i < kStoredHoldAnims; ++i)
        names[i] = m_aUBHoldAnims[i] ? kHoldAnimNames[i] : "";
    TK3MapActorHoldAnim(names, kStoredHoldAnims);
}

int ZTK3Actor::FindUBAnimIdx(const char* name) const
{
    if (!name || !*name || !GetAnimHeaderFromHandleName(name))
        return -1;
    for (int i = 0; i < kStoredHoldAnims; ++i) {
        if (m_aUBHoldAnims[i] && SDL_strcasecmp(kHoldAnimNames[i], name) == 0)
            return i;
    }
    return -1;
}

void ZTK3Actor::SetScriptUBAnim(Animation::Header* animation, bool on)
{
    SetFlag(kFlagScriptUBAnim, on);
    if (on)
        m_pScriptUBAnim = animation;
}

void ZTK3Actor::OnReleaseItemFromHands(ZItem*)
{
    // A game weapon's laser aim would be switched off here; actors' weapons carry none yet.
}

void ZTK3Actor::PickupItem(ZItem* item)
{
    ZLNKWHANDS::PickupItem(item);
    OnPickupItem(item);
}

void ZTK3Actor::OnPickupItem(ZItem* item)
{
    // The trip wire is a routine on the bomb's own geom, which the message removes.
    if (item && ZTK3ItemTool::GetTK3Type(item) == Equip_Bomb_01)
        SendCommand(item, ZTriggerLine::m_msgRemoveTrigger.Id(), nullptr);
}

void ZTK3Actor::DropItemsInHand()
{
    if (ZTK3LevelControl* level = ItemsLevelControl())
        level->OnActorDropItemsInHand(GetRef());
    if (ZItem* right = GetRHandItem()) {
        if (ItemsLevelIndex() == kLevelSixShooter && m_rWeapon != 0 && right->GetRef() == m_rWeapon &&
            IsSixShooter(right)) {
            HolsterWeaponInstant();
        } else {
            const unsigned long ref = right->GetRef();
            SlipRHandItem();
            if (ZGEOM::RefToPtr(ref) == right) {
                PerformDrop(right, true, false);
                OnReleaseItemFromHands(right);
            }
        }
    }
    if (ZItem* left = GetLHandItem()) {
        const unsigned long ref = left->GetRef();
        SlipLHandItem();
        if (ZGEOM::RefToPtr(ref) == left) {
            PerformDrop(left, true, false);
            OnReleaseItemFromHands(left);
        }
    }
}

bool ZTK3Actor::ThrowKnifeAtRef(unsigned long thrower, unsigned long target)
{
    ZGEOM* knife = thrower ? ZGEOM::RefToPtr(thrower) : nullptr;
    ZGEOM* aim = target ? ZGEOM::RefToPtr(target) : nullptr;
    if (!knife || !aim)
        return false;
    float point[3] = {};
    float matrix[9];
    auto* body = aim->IsA<ZCTRLIKLNKOBJ>() ? static_cast<ZCTRLIKLNKOBJ*>(aim) : nullptr;
    if (!body || !body->GetIKBoneMatPos(body->HeadBoneIndex(), matrix, point))
        point[0] = point[1] = point[2] = 0.0f;
    // The head bone lies in the body's own frame: aim at it (or at the origin) in the world.
    aim->GetRootPoint(point);
    auto* routine = dynamic_cast<ZKnifeThrower*>(knife->AddEvent("ZGEOM_KnifeThrower"));
    if (!routine)
        return false;
    routine->SetTarget(point);
    routine->m_rOwner = GetRef();
    return true;
}
