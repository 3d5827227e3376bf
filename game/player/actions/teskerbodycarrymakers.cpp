/*
 * Fills the table that turns an action id into a new action object. Each Row call reads the
 * class's own kId, turns it into an index and stores a maker there. Both maker templates have the
 * table's function signature and differ only in whether the constructor is given the player.
 */
#include "game/player/actions/teskerbodycarrymakers.h"

#include "engine/actors/lnkaction.h"
#include "game/player/actions/teskerbodyactions.h"
#include "game/player/actions/teskercarryactions.h"
#include "game/player/actions/teskercontaineractions.h"
#include "game/player/tesker3.h"

namespace {

template <class T>
ZLnkAction* MakePlain(ZTesker3&, uint32_t)
{
    return ZLnkAction::Create<T>();
}

template <class T>
ZLnkAction* MakeForPlayer(ZTesker3& player, uint32_t)
{
    return ZLnkAction::Create<T>(&player);
}

template <class T>
void Row(FTeskerObjectActionMaker* table, uint32_t size, FTeskerObjectActionMaker make)
{
    // The row is unsigned, so an id below the first game action wraps to a huge number and fails
    // the size test too. With a first id of 0x10000001, the push action's 0x10000003 gives row 2.
    const uint32_t row = T::kId - ZTesker3::kFirstGameAction;
    if (row < size)
        table[row] = make;
}

}  // namespace

void TeskerBodyCarryActionMakers(FTeskerObjectActionMaker* table, uint32_t size)
{
    Row<ZTeskerActionChangeClothesFromBundle>(table, size, &MakePlain<ZTeskerActionChangeClothesFromBundle>);
    Row<ZTeskerActionChangeClothesFromBody>(table, size, &MakePlain<ZTeskerActionChangeClothesFromBody>);
    Row<ZTeskerActionPushActor>(table, size, &MakePlain<ZTeskerActionPushActor>);
    // The shield classes derive from ZLnkAction directly and their m_pPlayer defaults to null, so
    // they need the maker that passes the player.
    Row<ZTeskerActionHumanShield>(table, size, &MakeForPlayer<ZTeskerActionHumanShield>);
    Row<ZTeskerActionHumanShieldRelease>(table, size, &MakeForPlayer<ZTeskerActionHumanShieldRelease>);
    Row<ZTeskerPutDownSuitcase>(table, size, &MakePlain<ZTeskerPutDownSuitcase>);
    Row<ZTeskerActionPlaceItemToPos>(table, size, &MakePlain<ZTeskerActionPlaceItemToPos>);
    Row<ZTeskerPickupSuitcase>(table, size, &MakePlain<ZTeskerPickupSuitcase>);
    Row<ZTeskerPickupBox>(table, size, &MakePlain<ZTeskerPickupBox>);
    Row<ZTeskerPutDownBox>(table, size, &MakePlain<ZTeskerPutDownBox>);
    Row<ZTeskerBoxFromElevator>(table, size, &MakePlain<ZTeskerBoxFromElevator>);
    Row<ZTeskerBoxToElevator>(table, size, &MakePlain<ZTeskerBoxToElevator>);
    Row<ZTeskerPickupBurgers>(table, size, &MakePlain<ZTeskerPickupBurgers>);
    Row<ZTeskerPutDownBurgers>(table, size, &MakePlain<ZTeskerPutDownBurgers>);
}
