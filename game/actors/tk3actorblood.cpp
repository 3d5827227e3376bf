// The game actor's blood: whether a body bleeds after death, the pool under it (tried again while
// its ragdoll still moves) and the weapons whose hits spray blood or leave none.
#include "engine/foundation/collide.h"
#include "engine/foundation/sharedcom.h"
#include "engine/objects/bloodmarks.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/matdesc.h"
#include "game/actors/tk3actor.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/items/tk3itemweapon.h"

#include <SDL3/SDL_stdinc.h>

#include <iterator>

namespace {

// Kind names that IsNoBleedingWeapon looks up. The comparison is exact and case-sensitive, so an
// entry counts only when it is spelled as in the item kind list.
const char* const kNoBleeding[] = {
    "Rifle_Airrifle_Tranquilizer_01", "CC_FiberWire_01",      "CC_StunGun_01",         "CC_Syringe_HeartAttack_01",
    "CC_Syringe_Poison_01",           "CC_Syringe_Antidote_01",
};

// Kind names for CCWeaponTriggersBloodSpray, matched in the same exact way. A used variant is a
// name of its own, so it has to be listed beside the plain one.
const char* const kBloodSpray[] = {
    "CC_BaseballBat_01",      "CC_FireExtinguisher_01", "CC_Knife_Bowie_01",         "CC_Knife_Butterfly_01",
    "CC_Knife_Kitchen_01",    "CC_Knife_Throwing_01",   "CC_NailFile_01",            "CC_PickAxe_01",
    "CC_Sword_Cane_01",       "CC_Sword_Cane_03",       "CC_Sword_Marine_01",        "CC_HedgeCutter_01",
    "CC_Pitchfork_01",        "CloseCombatSword",       "CloseCombatGolfclub",       "CloseCombatKitchenKnife",
    "CC_Scythe_01",           "CC_Knife_Stiletto_01",   "CC_Knife_MeatCleaver_01",   "CC_Hammer_01",
    "CC_Shovel_01",           "Item_Knife_01",          "CC_Screwdriver_01",         "CC_Sword_Cane_02",
    "CC_BaseballBat_Used_01", "CC_FireExtinguisher_Used_01", "CC_Shovel_Used_01",    "CC_Hammer_Used_01",
    "CC_HedgeCutter_Used_01", "CC_PickAxe_Used_01",     "CC_Screwdriver_Used_01",
};

// The sets hold kind names, so a name the kind list gives twice is in the set by both kinds.
template <size_t N>
bool KindNamed(int type, const char* const (&names)[N])
{
    // The type indexes the name list directly, so -1 and NumTK3ItemTypes itself are answered with
    // false before the list is read.
    if (type < 0 || type >= NumTK3ItemTypes)
        return false;
    const char* name = g_aTK3ItemTypeNameList[type].m_pName;
    for (const char* entry : names) {
        if (SDL_strcmp(entry, name) == 0)
            return true;
    }
    return false;
}

constexpr float kPoolCastHeight = 100.0f;
constexpr float kPoolSize = 80.0f;

}  // namespace

bool ZTK3Actor::IsNoBleedingWeapon(int type)
{
    return KindNamed(type, kNoBleeding);
}

bool ZTK3Actor::CCWeaponTriggersBloodSpray(int type)
{
    return KindNamed(type, kBloodSpray);
}

// The weapon is kept as a reference and resolved on each call. The result is null when none is
// recorded or when the object is not a ZTK3ItemWeapon, so callers must test it.
ZTK3ItemWeapon* ZTK3Actor::GetLastDamageWeapon() const
{
    ZGEOM* weapon = m_rLastDamageWeapon ? ZGEOM::RefToPtr(m_rLastDamageWeapon) : nullptr;
    return weapon && weapon->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(weapon) : nullptr;
}

// This query also writes: a weapon from the no-bleeding set clears kFlagBloodTrail. A living
// actor, or a dead one without a known weapon, gives false and leaves that flag as it was.
bool ZTK3Actor::ShouldActorBleed()
{
    ZTK3ItemWeapon* weapon = IsDead() ? GetLastDamageWeapon() : nullptr;
    if (!weapon)
        return false;
    if (IsNoBleedingWeapon(weapon->GetTK3ItemType())) {
        SetFlag(kFlagBloodTrail, false);
        return false;
    }
    return true;
}

// The result means "try again later", not "a pool was made". Only an active ragdoll gives true; a
// finished pool and every failed lookup both give false.
bool ZTK3Actor::CreateBloodPoolAndCheckRetry()
{
    if (m_MaterialProperty_BloodStain < 0 || !g_pEngineData)
        return false;
    // Tested after the material property and the engine data, so a body that lacks either ends its
    // attempts instead of retrying for as long as its ragdoll is active.
    if (RagdollActive())
        return true;
    int stainsRef = 0;
    g_pEngineData->GetSceneCom()->GetVal("rBloodStains", &stainsRef);
    ZGEOM* stains = stainsRef ? ZGEOM::RefToPtr(static_cast<unsigned long>(stainsRef)) : nullptr;
    const BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
    if (!stains || !stains->IsA<ZBloodStains>() || !db)
        return false;
    float point[3] = {};
    GetRootPoint(point);
    point[1] += kPoolCastHeight;
    COLI hit{};
    if (!ZBloodStains::MakeBloodStainColiCheck(point, hit))
        return false;
    // Materials below 2 are looked up as material 1: a hit on 0 asks for 1, a hit on 7 asks for 7.
    const unsigned material = hit.m_iMaterial < 2 ? 1u : unsigned(hit.m_iMaterial);
    int32_t templateRef = 0;
    if (!db->GetPropertyFirstValue(material, m_MaterialProperty_BloodStain, &templateRef) || templateRef == 0)
        return false;
    ZGEOM* stainTemplate = ZGEOM::RefToPtr(static_cast<unsigned long>(uint32_t(templateRef)));
    const uint32_t prim = stainTemplate && stainTemplate->m_pBaseGeom ? stainTemplate->m_pBaseGeom->GetPrim() : 0;
    if (!prim)
        return false;
    static_cast<ZBloodStains*>(stains)->CreateBloodStain(hit, prim, false, kPoolSize);
    return false;
}

// kFlagNoBloodPool is set as soon as no retry is wanted, after a failure as well as after a pool.
// Later calls then return at once, so one body does not get a second pool.
void ZTK3Actor::DropBloodStain()
{
    if (m_lMFlagsLoadSaveMask & kFlagNoBloodPool)
        return;
    if (!CreateBloodPoolAndCheckRetry())
        SetFlag(kFlagNoBloodPool, true);
}
