// Starting the actions on carried items that need their set-up from the player: letting the
// suitcase go while the sniper rifle is taken out, and hiding a weapon in the container in
// the right hand.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "game/player/actions/teskeritemactions.h"

bool ZTesker3::StartActionSuitcase(ZItem* suitcase)
{
    if (!suitcase || CurrentLnkActionId() != 0)
        return false;
    AddAction(kHandPickupRight, suitcase->GetRef());
    auto* action = ZLnkAction::Create<ZTeskerActionSuitcase>(this, suitcase, Anim("/Weapon/Retrieve_SniperRifle"), true);
    return action && RunLnkAction(action);
}

bool ZTesker3::StartActionHideWeapon(ZItemWeapon* weapon)
{
    if (!weapon || CurrentLnkActionId() != 0)
        return false;
    auto* action = ZLnkAction::Create<ZTeskerActionHideWeapon>(this, GetRHandItem(), weapon, Anim("/PickPut/Right"));
    return action && RunLnkAction(action);
}
