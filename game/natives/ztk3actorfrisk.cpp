/*
 * Decides whether a guard's frisk finds a weapon on the player, and carries out the hand-over.
 * Both natives ask the level control first and stop there when it answers. Otherwise they walk a
 * copy of the player's inventory, set aside what PassesFrisk lets through, and then look at the
 * suitcase. They share these helpers, so a change to one alters the finding and the hand-over
 * together.
 */
#include "game/natives/ztk3actorfrisk.h"

#include "engine/foundation/reftab.h"
#include "engine/scene/enginedatabase.h"
#include "game/natives/security.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/friskbox.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <vector>

namespace {

ZTK3GameData* FriskGame() { return dynamic_cast<ZTK3GameData*>(g_pGameData); }

ZFriskBox* GuardsFriskBox(ZTK3GameData* game, REF guard)
{
    return game ? ref_cast<ZFriskBox>(REF(game->GetGuardsFriskBox(static_cast<unsigned long>(guard)))) : nullptr;
}

// The player's carried items, copied: a handed-over item leaves the list being walked.
std::vector<unsigned long> CarriedItems(ZTesker3* player)
{
    std::vector<unsigned long> items;
    REFTAB* list = player ? player->InventoryList() : nullptr;
    if (!list)
        return items;
    RefRun run;
    list->RunInitNxtRef(run);
    while (REF ref = list->RunNxtRef(run))
        items.push_back(static_cast<unsigned long>(ref));
    return items;
}

// A carried game weapon with a template that the frisk lets pass: its kind is left alone, the
// disguise allows it, or the frisk point ignores it.
bool PassesFrisk(ZTK3ItemWeapon* weapon, ZFriskBox* box)
{
    const ZItemTemplateWeapon* kind = weapon->GetWeaponTemplate();
    // The kind comes from the template when that is of the game's own class, else from the weapon
    // itself.
    const int type = kind && kind->IsA<ZTK3ItemTemplateWeapon>()
                         ? int(static_cast<const ZTK3ItemTemplateWeapon*>(kind)->GetTK3ItemType())
                         : int(weapon->GetTK3ItemType());
    return FriskIgnoresItemType(type) || Ztk3Actor__Isweaponallowed(0, REF(kind->GetRef())) ||
           (box && box->IsIgnoredWeapon(weapon->GetRef()));
}

// The suitcase in the player's left hand when it is detectable and its first item is a
// detectable weapon.
ZTK3ItemContainer* SuitcaseWithWeapon(ZTesker3* player)
{
    if (!player || !player->IsCarryingSuitcase(true))
        return nullptr;
    ZItem* held = player->GetLHandItem();
    auto* suitcase = held && held->IsA<ZTK3ItemContainer>() ? static_cast<ZTK3ItemContainer*>(held) : nullptr;
    REFTAB* contents = suitcase && suitcase->IsDetectable() ? suitcase->GetContainedItems() : nullptr;
    // The count is tested before entry 0 is read. Only that entry decides, so a weapon further
    // down does not make the suitcase count.
    if (!contents || contents->Count() == 0)
        return nullptr;
    ZTK3ItemWeapon* first = ref_cast<ZTK3ItemWeapon>(contents->GetRefNr(0));
    return first && first->IsDetectable() ? suitcase : nullptr;
}

}  // namespace

// A kind not listed here, negative ones included, still has to pass the disguise or the frisk
// point. Type 8 passes at once, type 10 does not.
bool FriskIgnoresItemType(int type)
{
    switch (type) {
    case 0: case 8: case 9: case 38: case 51: case 52: case 53: case 54: case 312:
        return true;
    default:
        return false;
    }
}

int Ztk3Actor__Isweaponfoundattesker(REF guard)
{
    ZTK3GameData* game = FriskGame();
    ZFriskBox* box = GuardsFriskBox(game, guard);
    bool verdict = false;
    if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr) {
        bool answered = false;
        // The level's verdict is final only when it sets the answered flag. Without the flag a
        // true verdict still counts, but only after the carried weapons have been looked at.
        verdict = level->IsWeaponFoundAtTesker(answered);
        if (answered)
            return verdict ? 1 : 0;
    }
    ZTesker3* player = TK3Player();
    const std::vector<unsigned long> carried = CarriedItems(player);
    if (carried.empty())
        return verdict ? 1 : 0;
    for (unsigned long ref : carried) {
        ZTK3ItemWeapon* weapon = ref_cast<ZTK3ItemWeapon>(REF(ref));
        if (!weapon || !weapon->GetWeaponTemplate() || PassesFrisk(weapon, box))
            continue;
        if (weapon->IsDetectable())
            return 1;
    }
    if (verdict)
        return 1;
    return SuitcaseWithWeapon(player) ? 1 : 0;
}

REF Ztk3Actor__Transferteskerweaponstoactor(REF guard)
{
    ZTK3GameData* game = FriskGame();
    if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr) {
        bool answered = false;
        level->TransferTeskerWeaponsToActor(static_cast<unsigned long>(guard), answered);
        if (answered)
            return 0;
    }
    ZFriskBox* box = GuardsFriskBox(game, guard);
    ZTK3Actor* g = ref_cast<ZTK3Actor>(guard);
    ZTesker3* player = TK3Player();
    if (!g || !player)
        return 0;
    // The inventory event is looked up before any item is sent, and added only when the lookup
    // finds none.
    if (!g->FindEvent("Inventory"))
        g->AddEvent("ZGEOM_Inventory");
    const unsigned short give = g_pEngineData ? g_pEngineData->RegisterZMsg("MSG_ADDITEMTOINVENTORY", 0, nullptr, 0) : 0;
    REFTAB keep(8, 0);
    for (unsigned long ref : CarriedItems(player)) {
        ZTK3ItemWeapon* weapon = ref_cast<ZTK3ItemWeapon>(REF(ref));
        if (!weapon || !weapon->GetWeaponTemplate())
            continue;
        // Weapons that stay with the player are collected in keep, which spares them in the
        // removal below. With one weapon of type 8, one undetectable and one detectable that
        // nothing lets pass, the first two go into keep and only the third is sent to the guard.
        if (PassesFrisk(weapon, box) || !weapon->IsDetectable()) {
            keep.Add(REF(ref));
            continue;
        }
        uint64_t item = ref;
        g->SendCommand(give, &item, nullptr);
    }
    player->RemoveWeaponsFromInventory(&keep);
    // The suitcase is looked at after the weapons have been handed over. When it has to go down,
    // the hand-over animation is not played, and the frisk point, if there is one, is told of the
    // suitcase.
    if (ZTK3ItemContainer* suitcase = SuitcaseWithWeapon(player)) {
        player->StartActionPutDownSuitcase(suitcase);
        if (box)
            box->AddSuitcase(suitcase->GetRef());
        return REF(suitcase->GetRef());
    }
    player->PlayTransferWeaponAnim();
    return 0;
}
