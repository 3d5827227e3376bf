// The game actor firing its weapon at its aim target with a spread (and a lead on a moving
// player), drawing it at a random speed, and putting it away.
#include "engine/actors/lnkaction.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <algorithm>

namespace {

// The hand-item actions during which an actor does not fire.
constexpr uint32_t kNoFireAction1 = 12;
constexpr uint32_t kNoFireAction2 = 13;
// The conceal actions of the right and the left hand.
constexpr uint32_t kConcealRight = 6;
constexpr uint32_t kConcealLeft = 5;

float FireDraw()
{
    // The fallback 0.5 is the middle of the range: it makes the spread factors 2 * 0.5 - 1 = 0 and
    // the draw speed factor 1.
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.5f;
}

bool TeskerDisabled()
{
    int value = 0;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->GetVal("TeskerDisabled", &value);
    return value != 0;
}

// Null when the game data is missing or of another type; callers then use difficulty 0 or a
// multiplier of 1.
const ZTK3GameData* FireGameData()
{
    return dynamic_cast<const ZTK3GameData*>(g_pGameData);
}

uint32_t RunningAction(const ZTK3Actor& actor)
{
    const ZLnkAction* action = actor.GetCurrentLnkAction();
    // 0 stands for no running action and matches none of the action numbers tested in this code.
    return action ? action->GetActionId() : 0;
}

ZItemWeapon* ItemWeapon(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(geom) : nullptr;
}

}  // namespace

// Fires once: it works out the muzzle in the world, picks the aim point, shifts it by the spread
// and the lead, and then switches the weapon on and off. Each early return comes before the
// weapon's target or state is touched.
void ZTK3Actor::FireWeapon(unsigned long weaponRef, bool useAimTarget, float spreadPercent, bool fireFlag)
{
    if (TeskerDisabled())
        return;
    const uint32_t running = RunningAction(*this);
    if (running == kNoFireAction1 || running == kNoFireAction2)
        return;
    ZItemWeapon* weapon = ItemWeapon(weaponRef);
    if (!weapon)
        return;
    if (weapon->IsA<ZTK3ItemWeapon>())
        static_cast<ZTK3ItemWeapon*>(weapon)->m_bFlag = fireFlag;
    float fireMat[9], firePos[3], rootMat[9], rootPos[3];
    weapon->GetFirePosition(fireMat, firePos);
    weapon->GetItemRootTM(rootMat, rootPos);
    float mat[9], pos[3];
    // The fire position is relative to the weapon's root, so its rotation is combined with the
    // root's, and its offset is rotated before the root position is added.
    mmmul(mat, fireMat, rootMat);
    vmmul(pos, firePos, rootMat);
    for (int i = 0; i < 3; ++i)
        pos[i] += rootPos[i];
    float target[3] = {};
    if (useAimTarget) {
        // When an aim target is wanted but there is none, no shot is fired.
        if (!GetAimTarget(target))
            return;
    } else {
        // Rows z, y, x: the x axis is the last row.
        for (int i = 0; i < 3; ++i)
            target[i] = pos[i] - 100.0f * mat[6 + i];
    }
    // Draws from 0 to 1 become factors from -1 to 1. The third draw happens only when the spread
    // length exceeds 120; otherwise its factor is 0.
    const float r1 = 2.0f * FireDraw() - 1.0f;
    const float r2 = 2.0f * FireDraw() - 1.0f;
    const float d = ShotSpreadLength(vdist(pos, target), spreadPercent);
    const float r3 = d > 120.0f ? 2.0f * FireDraw() - 1.0f : 0.0f;
    float offset[3];
    ShotSpreadOffset(mat, d, r1, r2, r3, offset);
    for (int i = 0; i < 3; ++i)
        target[i] += offset[i];
    unsigned long aimed = 0;
    ZTesker3* player = TK3Player();
    // The lead is added only when the actor's aim target is the player itself. It shifts the point
    // along the player's velocity by a factor that depends on the difficulty.
    if (player && GetAimTarget(&aimed) && aimed == player->GetRef()) {
        const ZTK3GameData* data = FireGameData();
        float velocity[3];
        player->GetMoveSpeeds(velocity);
        vaddscalar(target, velocity, ShotLeadFactor(data ? data->GetDifficulty() : 0));
    }
    // The target has to be set before the weapon is activated. Going back to normal at once means
    // that the call does not leave the weapon active.
    weapon->SetTarget(target);
    FireShotNotify();
    weapon->SetState(IS_ACTIVATE, nullptr);
    weapon->SetState(IS_NORMAL, nullptr);
}

float ZTK3Actor::GetDrawWeaponSpeed()
{
    const ZTK3GameData* data = FireGameData();
    const float multiplier = data ? data->GetDifficultySettings().DrawSpeedMultiplier : 1.0f;
    // A random factor from 0.8 to 1.2, scaled by the difficulty: a draw of 0.5 gives the
    // multiplier itself.
    return (0.8f + 0.4f * FireDraw()) * multiplier;
}

float ZTK3Actor::GetWeaponStrength() const
{
    ZGEOM* geom = m_rWeaponTemplate ? ZGEOM::RefToPtr(m_rWeaponTemplate) : nullptr;
    return geom && geom->IsA<ZTK3ItemTemplateWeapon>() ? static_cast<ZTK3ItemTemplateWeapon*>(geom)->GetWeaponStrength()
                                                        : 0.0f;
}

float ZTK3Actor::GetCombatStrength()
{
    // Negative health counts as 0, so the product does not drop below 0 through health; without a
    // weapon template it is 0.
    return GetWeaponStrength() * std::max(GetHealth(), 0.0f);
}

bool ZTK3Actor::IsWeaponDrawn()
{
    ZItem* held = GetRHandItem();
    // Only the right hand counts: the actor's own weapon held in the left hand is not drawn in
    // this sense.
    return held && m_rWeapon != 0 && held->GetRef() == m_rWeapon;
}

bool ZTK3Actor::HolsterWeapon()
{
    ZItemWeapon* weapon = ItemWeapon(m_rWeapon);
    // True here means that there is nothing to put away.
    if (!weapon)
        return true;
    ZItemTemplateWeapon* weaponTemplate = weapon->GetWeaponTemplate();
    // Refused when the type does not go into a holster or while a hand-item action is running; the
    // caller can try again later.
    if (!weaponTemplate || !IsHolsterType(weaponTemplate->GetWeaponType()) || GetCurrentLnkAction())
        return false;
    ConcealItem(m_rWeapon, true);
    return true;
}

// Skips the conceal action: the weapon leaves the hand at once and is hidden, even while an action
// is running.
bool ZTK3Actor::HolsterWeaponInstant()
{
    ZItemWeapon* weapon = ItemWeapon(m_rWeapon);
    if (!weapon)
        return true;
    RemoveAimTarget(0.0f, nullptr);
    if (GetRHandItem() == weapon)
        SlipRHandItem();
    else if (GetLHandItem() == weapon)
        SlipLHandItem();
    else
        return false;
    ZItemTemplateWeapon* weaponTemplate = weapon->GetWeaponTemplate();
    // Tested after the weapon has left the hand: a type without a holster is out of the hand but
    // not hidden, and the result is false.
    if (!weaponTemplate || !IsHolsterType(weaponTemplate->GetWeaponType()))
        return false;
    weapon->SetState(IS_HIDE, nullptr);
    return true;
}

bool ZTK3Actor::ActivateItem(unsigned long ref, uint32_t action)
{
    // Accepts one action at a time, and only for a reference that still resolves to an object.
    if (!ref || !ZGEOM::RefToPtr(ref) || GetCurrentLnkAction())
        return false;
    AddAction(action, ref);
    return true;
}

bool ZTK3Actor::ConcealItem(unsigned long ref, bool rightHand)
{
    ZItem* held = rightHand ? GetRHandItem() : GetLHandItem();
    if (!held || held->GetRef() != ref)
        return false;
    const uint32_t conceal = rightHand ? kConcealRight : kConcealLeft;
    // If the same conceal action is already running it is not added again, and the call still
    // succeeds, so repeated calls do not queue up.
    if (RunningAction(*this) != conceal)
        AddAction(conceal, ref);
    return true;
}
