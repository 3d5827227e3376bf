/*
 * Answers script queries about the player and passes a few script commands on to it. The functions
 * look the player up through LevelNativesPlayer on each call and keep nothing between calls, so a
 * script gets the state of that moment. With no player, a query gives 0 and a command does
 * nothing. Objects go back to the script as a REF, 0 standing for no object, and truths go back as
 * 1 or 0. The state read here lives in the player, in its inventory and in the movement guide that
 * is active.
 */
#include "game/natives/silevelcontrol.h"

#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "game/natives/levelcontrolaccess.h"
#include "engine/script/scriptrefs.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementguidetools.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

// Null becomes 0 here, so callers can hand over a member pointer that may be unset, such as
// m_pCloset or m_pPickLockTarget, without testing it first.
REF LevelPlayerRefOf(const ZGEOM* geom)
{
    return geom ? REF(geom->GetRef()) : 0;
}

// The inventory hangs on the player as the event named "Inventory". The dynamic_cast gives null
// both for a missing event and for one of another class, so callers need a single null test that
// also covers having no player.
CInventory* LevelPlayerInventory(ZTesker3* player)
{
    return player ? dynamic_cast<CInventory*>(player->FindEvent("Inventory")) : nullptr;
}

}  // namespace

REF Silevelcontrol__Gettesker()
{
    return LevelPlayerRefOf(LevelNativesPlayer());
}

int Silevelcontrol__Isteskerrecognizable()
{
    ZTesker3* player = LevelNativesPlayer();
    return player && player->IsTeskerRecognizable() ? 1 : 0;
}

void Silevelcontrol__Killtesker() {}

void Silevelcontrol__Start_Actorinvestigatetesker(REF actor)
{
    if (ZTesker3* player = LevelNativesPlayer())
        player->OnStartInspection(actor);
}

void Silevelcontrol__End_Actorinvestigatetesker(REF actor)
{
    if (ZTesker3* player = LevelNativesPlayer())
        player->OnEndInspection(actor);
}

int Silevelcontrol__Isteskertrespassing()
{
    ZTesker3* player = LevelNativesPlayer();
    return player && player->IsInUnallowedZone() ? 1 : 0;
}

int Silevelcontrol__Isteskerinoutsidelocation()
{
    ZTesker3* player = LevelNativesPlayer();
    return player && player->IsInOutsideLocation() ? 1 : 0;
}

REF Silevelcontrol__Gethumanshieldtarget()
{
    ZTesker3* player = LevelNativesPlayer();
    return player ? LevelPlayerRefOf(player->m_pHumanShieldVictim) : 0;
}

REF Silevelcontrol__Getteskerhidecloset()
{
    ZTesker3* player = LevelNativesPlayer();
    return player ? LevelPlayerRefOf(player->m_pCloset) : 0;
}

REF Silevelcontrol__Getcurrentvictim()
{
    ZTesker3* player = LevelNativesPlayer();
    return player ? LevelPlayerRefOf(player->CurrentVictim()) : 0;
}

// The status bit alone decides and the argument takes no part, so 1 means some closet, not the one
// passed in. Getteskerhidecloset gives the closet itself.
int Silevelcontrol__Isteskerincloset(REF /*closet*/)
{
    ZTesker3* player = LevelNativesPlayer();
    return player && (player->m_iStatus & ZTesker3::kStatusInCloset) ? 1 : 0;
}

void Silevelcontrol__Killteskerincloset()
{
    if (ZTesker3* player = LevelNativesPlayer())
        player->KillTeskerInCloset();
}

REF Silevelcontrol__Getdoorpickedbytk()
{
    ZTesker3* player = LevelNativesPlayer();
    return player ? LevelPlayerRefOf(player->m_pPickLockTarget) : 0;
}

int Silevelcontrol__Isteskerlockpicking()
{
    ZTesker3* player = LevelNativesPlayer();
    return player && player->IsLockpicking() ? 1 : 0;
}

int Silevelcontrol__Isteskerloookingthroughkeyhole()
{
    ZTesker3* player = LevelNativesPlayer();
    return player && player->IsKeyholeCamera() ? 1 : 0;
}

int Silevelcontrol__Isteskerthrowingstuff()
{
    ZTesker3* player = LevelNativesPlayer();
    return player && player->IsThrowingStuff() ? 1 : 0;
}

REF Silevelcontrol__Getcurrentteskersuit()
{
    ZTesker3* player = LevelNativesPlayer();
    return player ? LevelPlayerRefOf(player->m_pCurrentOutfit) : 0;
}

int Silevelcontrol__Isteskerwearingteskersuit()
{
    ZTesker3* player = LevelNativesPlayer();
    // This compares pointers, not outfit contents. Two null pointers are equal as well, so a
    // player with neither outfit set also gives 1.
    return player && player->m_pCurrentOutfit == player->m_pDefaultOutfit ? 1 : 0;
}

REF Silevelcontrol__Getcurrentteskerlefthanditem()
{
    ZTesker3* player = LevelNativesPlayer();
    return player ? LevelPlayerRefOf(player->GetLHandItem()) : 0;
}

REF Silevelcontrol__Getcurrentteskerweapontemplate()
{
    ZTesker3* player = LevelNativesPlayer();
    if (!player)
        return 0;
    // The right hand wins, and the left is asked only when the right has no weapon. The script
    // gets the ref of the weapon's template, not of the weapon in the hand.
    ZItemWeapon* weapon = player->GetRHandWeapon();
    if (!weapon)
        weapon = player->GetLHandWeapon();
    return weapon ? LevelPlayerRefOf(weapon->GetWeaponTemplate()) : 0;
}

int Silevelcontrol__Getcurrentzone()
{
    ZTesker3* player = LevelNativesPlayer();
    if (!player)
        return 0;
    const int zone = player->GetCurrentZone();
    // Zones below 2 are all reported as 1, which leaves 0 to mean that there is no player: zone 0
    // gives 1, zone 1 gives 1 and zone 3 gives 3.
    return zone < 2 ? 1 : zone;
}

int Silevelcontrol__Hastkweaponinhand()
{
    ZTesker3* player = LevelNativesPlayer();
    if (!player)
        return 0;
    // The left hand counts only when the right is empty. A right-hand item that is not a
    // ZTK3ItemWeapon therefore gives 0, whatever the left hand holds.
    ZItem* item = player->GetRHandItem();
    if (!item)
        item = player->GetLHandItem();
    return geom_cast<ZTK3ItemWeapon>(item) ? 1 : 0;
}

void Silevelcontrol__Setchangeclothesallowed(int allowed)
{
    if (ZTesker3* player = LevelNativesPlayer())
        player->m_bChangingClothesAllowed = allowed != 0;
}

REF Silevelcontrol__Gettkinventoryitem(const char* name)
{
    CInventory* inventory = LevelPlayerInventory(LevelNativesPlayer());
    // The name is tested here because a script may pass null, and a missing inventory and a null
    // name both end in 0.
    return inventory && name ? REF(inventory->IsItemTypeInInventory(name)) : 0;
}

int Silevelcontrol__Isitemtemplateintkinventory(REF itemTemplate)
{
    ZTesker3* player = LevelNativesPlayer();
    return player && itemTemplate && player->IsItemTemplateInInventory(itemTemplate) ? 1 : 0;
}

int Silevelcontrol__Isitemintkinventory(REF item)
{
    CInventory* inventory = LevelPlayerInventory(LevelNativesPlayer());
    // IsItemInInventory reports through this flag, and it is not called without an inventory or
    // with a zero ref. Starting at false makes those cases answer 0.
    bool found = false;
    if (inventory && item)
        inventory->IsItemInInventory(item, &found);
    return found ? 1 : 0;
}

void Silevelcontrol__Copytktoref(REF geom)
{
    ZTesker3* player = LevelNativesPlayer();
    // A zero ref is not resolved at all. A ref that resolves to nothing ends the call just the
    // same, and the player stays where it is.
    ZGEOM* place = geom ? ZGEOM::RefToPtr(geom) : nullptr;
    if (!player || !place)
        return;
    float matrix[9];
    float position[3];
    // Orientation and position are taken together from the geom's root transform and handed to the
    // player unchanged, so the player also turns to face as the geom does.
    place->GetRootTM(matrix, position);
    player->SetRootTMParent(matrix, position);
}

REF Silevelcontrol__Getsuitcaseinteskershand()
{
    ZTesker3* player = LevelNativesPlayer();
    // The left-hand item is given out only when the player reports a suitcase; any other item in
    // that hand gives 0.
    return player && player->IsCarryingSuitcase(false) ? LevelPlayerRefOf(player->GetLHandItem()) : 0;
}

// The caller provides room for three floats. Without a player they are left untouched, so a caller
// that can't rule this out has to preset them.
void Silevelcontrol__Getreachableteskerpfpos(float* out)
{
    ZTesker3* player = LevelNativesPlayer();
    if (!player || !out)
        return;
    for (int i = 0; i < 3; ++i)
        out[i] = player->m_vLastNavPosition[i];
}

int Silevelcontrol__Getclosestexitposforclimbingtesker(const float* position, float* out)
{
    ZTesker3* player = LevelNativesPlayer();
    ZTK3TeskerMovementGuide* guide = ZTK3MovementGuideTools::m_pActiveGuide;
    // The guide is a static shared by the movement tools, not a member of the player, so it needs
    // its own test. The player is tested first because IsOnWall is called on it. Where the answer
    // is 0, out has not been written.
    if (!player || !guide || !position || !out || !player->IsOnWall())
        return 0;
    guide->GetNearestMountPos(position, out, false);
    return 1;
}

int Silevelcontrol__Isteskerinreachableposition()
{
    ZTesker3* player = LevelNativesPlayer();
    return player && player->m_bGroupPosFlag ? 1 : 0;
}

// Measures how far the player's root point is from m_vLastNavPosition, the same point that
// Getreachableteskerpfpos returns. The answer is 1 only while the two practically coincide: an
// offset of (0.003, 0.004, 0) is a distance of 0.005 and gives 1, while (0, 0.02, 0) gives 0.
int Silevelcontrol__Isteskerinsidepathfinder()
{
    ZTesker3* player = LevelNativesPlayer();
    if (!player)
        return 0;
    float root[3] = {};
    player->GetRootPoint(root);
    const float dx = root[0] - player->m_vLastNavPosition[0];
    const float dy = root[1] - player->m_vLastNavPosition[1];
    const float dz = root[2] - player->m_vLastNavPosition[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) < 0.01f ? 1 : 0;
}

void Silevelcontrol__Forcecloselastteskerdoor()
{
    if (ZTesker3* player = LevelNativesPlayer())
        player->ForceCloseLastTeskerDoor();
}

// Despite the question in its name this returns the elevator's ref, so a script can test it for
// nonzero or use it as the object.
REF Silevelcontrol__Isteskerinelevator()
{
    ZTesker3* player = LevelNativesPlayer();
    return player ? REF(player->m_rElevator) : 0;
}

int Silevelcontrol__Isteskertopofelevator()
{
    ZTesker3* player = LevelNativesPlayer();
    return player && player->m_bAboveElevator ? 1 : 0;
}
