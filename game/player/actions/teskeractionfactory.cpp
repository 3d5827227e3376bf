// The player's link-action factory: an action for an id from the link-action pool, or null.
// The game's ids are tried first, then the hand-item ids; an id that neither table maps goes
// to the hands' own factory, which makes the engine's hand-item actions for 3 to 15 and
// nothing else. The tables' rows fill as the game's action classes come: the throw is the first
// game id made here.
#include "game/player/tesker3.h"

#include "engine/objects/zitem.h"
#include "engine/actors/handactions.h"
#include "game/player/actions/teskeractionchamberitem.h"
#include "game/player/actions/teskeractionclosecombathit.h"
#include "game/player/actions/teskerclosecombatactions.h"
#include "game/player/actions/teskeractionthrowitem.h"
#include "game/player/actions/teskeritemactions.h"
#include "game/player/actions/teskerhandactions.h"
#include "game/player/actions/teskerobjectactionmakers.h"
#include "game/player/tk3inventory.h"

#include <array>

namespace {

using FTeskerActionMaker = ZLnkAction* (*)(ZTesker3& player, uint32_t id);

ZLnkAction* MakeThrowItem(ZTesker3&, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionThrowItem>();
}

ZLnkAction* MakeHideWeapon(ZTesker3& player, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionHideWeapon>(&player, nullptr, nullptr, nullptr);
}

ZLnkAction* MakeDestroyDualWeapons(ZTesker3&, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionDestroyDualWeapons>();
}

ZLnkAction* MakeChamberItem(ZTesker3& player, uint32_t id)
{
    return ZLnkAction::Create<ZTeskerActionChamberItem>(id, &player,
                                                        id == kHandChamberLeft ? &player.m_LeftHand : &player.m_RightHand);
}

ZLnkAction* MakeChargeHit(ZTesker3&, uint32_t id)
{
    return TeskerMakeChargeHit(id);
}

ZLnkAction* MakeStun(ZTesker3& player, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionCloseCombatStunTarget>(&player);
}

ZLnkAction* MakeDisarm(ZTesker3& player, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionCloseCombatDisarmTarget>(&player);
}

ZLnkAction* MakeStrangleInElev(ZTesker3&, uint32_t)
{
    return ZLnkAction::Create<ZTeskerStartStrangleInElev>();
}

ZLnkAction* MakeStartDragBody(ZTesker3& player, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionStartDragBody>(&player);
}

// 0x10000001 to 0x10000046, by id minus 0x10000001.
const std::array<FTeskerActionMaker, ZTesker3::kGameActions> s_aGameActionMakers = [] {
    std::array<FTeskerActionMaker, ZTesker3::kGameActions> table{};
    table[ZTeskerActionThrowItem::kId - ZTesker3::kFirstGameAction] = &MakeThrowItem;
    table[ZTeskerActionHideWeapon::kId - ZTesker3::kFirstGameAction] = &MakeHideWeapon;
    table[ZTeskerActionDestroyDualWeapons::kId - ZTesker3::kFirstGameAction] = &MakeDestroyDualWeapons;
    for (uint32_t id : {0x10000010u, 0x10000011u, 0x10000015u, 0x10000016u, 0x10000017u, 0x10000018u, 0x10000029u,
                        0x1000002bu, 0x1000002fu, 0x10000040u, 0x10000045u})
        table[id - ZTesker3::kFirstGameAction] = &MakeChargeHit;
    table[ZTeskerActionCloseCombatStunTarget::kId - ZTesker3::kFirstGameAction] = &MakeStun;
    table[ZTeskerActionCloseCombatDisarmTarget::kId - ZTesker3::kFirstGameAction] = &MakeDisarm;
    table[ZTeskerStartStrangleInElev::kId - ZTesker3::kFirstGameAction] = &MakeStrangleInElev;
    table[ZTeskerActionStartDragBody::kId - ZTesker3::kFirstGameAction] = &MakeStartDragBody;
    TeskerObjectActionMakers(table.data(), uint32_t(table.size()));
    return table;
}();
// 3 to 15, by id minus 3.
const FTeskerActionMaker s_aHandActionMakers[13] = {
    &TeskerMakeHandAction, &TeskerMakeHandAction, &TeskerMakeHandAction, &TeskerMakeHandAction,
    &TeskerMakeHandAction, &TeskerMakeHandAction, &TeskerMakeHandAction, &TeskerMakeHandAction,
    &TeskerMakeHandAction, &TeskerMakeHandAction, &TeskerMakeHandAction, &MakeChamberItem, &MakeChamberItem};

}  // namespace

ZLnkAction* ZTesker3::CreateLnkAction(uint32_t id)
{
    if (id - kFirstGameAction < kGameActions) {
        // Made by their starting functions only.
        if (id == 0x10000007 || id == 0x10000009 || id == 0x1000000c || id == 0x1000000e)
            return nullptr;
        if (FTeskerActionMaker make = s_aGameActionMakers[id - kFirstGameAction])
            return make(*this, id);
    } else if (id - 3u <= 12u) {
        // Putting a custom pistol away from the left hand holds the first hand attacher.
        if (id == 5 && ZTK3Inventory::GetItemType(GetLHandItem()) == ZTK3Inventory::kCustomPistol)
            m_DontAnimateAttachers = 1;
        if (FTeskerActionMaker make = s_aHandActionMakers[id - 3u])
            return make(*this, id);
    }
    return ZLNKWHANDS::CreateLnkAction(id);
}
