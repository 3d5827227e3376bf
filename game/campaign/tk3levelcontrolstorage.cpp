// ZTK3LevelControl: the player's weapon storages of the level and the weapons the player takes
// out of the mission.
#include "game/campaign/tk3levelcontrol.h"

#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "game/actors/teskerweaponstorage.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

namespace {

// Allowed weapons of the list (and of the containers in it) to the available items.
void EmptyWeaponsOf(const REFTAB* list, ZLevelLinking& linking, int depth)
{
    // The caller starts at depth 0, so containers are searched two levels down and deeper ones are
    // skipped. The bound also ends the walk should a container hold itself.
    if (!list || depth > 2)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list->GetRefNr(i));
        if (!geom)
            continue;
        if (geom->IsA<ZTK3ItemWeapon>()) {
            auto* weapon = static_cast<ZTK3ItemWeapon*>(geom);
            // A weapon that is not allowed is passed over and the walk goes on with the next
            // entry.
            if (ZLevelLinking::IsItemAllowedAvailable(int(weapon->GetTK3ItemType())))
                linking.AddAvailableItem(weapon, true);
        } else if (geom->IsA<ZTK3ItemContainer>()) {
            EmptyWeaponsOf(static_cast<ZTK3ItemContainer*>(geom)->GetContainedItems(), linking, depth + 1);
        }
    }
}

}  // namespace

void ZTK3LevelControl::SetTeskerWeaponStorage(ZTeskerWeaponStorage* storage)
{
    if (!storage)
        return;
    // Every box type other than NORMAL lands in the smuggle slot. Each slot holds one storage, so
    // a later one of the same kind replaces the earlier.
    if (storage->m_eBoxType == ZTeskerWeaponStorage::NORMAL)
        m_pNormalWeaponStorage = storage;
    else
        m_pSmuggleWeaponStorage = storage;
}

void ZTK3LevelControl::ForgetTeskerWeaponStorage(const ZTeskerWeaponStorage* storage)
{
    // A slot is cleared only while it still points at this storage. One that was already replaced
    // can be forgotten without dropping its successor.
    if (storage && m_pNormalWeaponStorage == storage)
        m_pNormalWeaponStorage = nullptr;
    if (storage && m_pSmuggleWeaponStorage == storage)
        m_pSmuggleWeaponStorage = nullptr;
}

bool ZTK3LevelControl::TeskerWeaponStorageExists(bool normal) const
{
    return (normal ? m_pNormalWeaponStorage : m_pSmuggleWeaponStorage) != nullptr;
}

void ZTK3LevelControl::AddWeaponToTeskerWeaponStorage(ZTK3ItemWeapon* weapon, bool normal)
{
    // Without a storage of the asked kind the weapon is not placed and the caller is not told;
    // TeskerWeaponStorageExists answers that beforehand.
    if (ZTeskerWeaponStorage* storage = normal ? m_pNormalWeaponStorage : m_pSmuggleWeaponStorage)
        storage->PlaceWeaponInStorage(weapon);
}

void ZTK3LevelControl::EmptyTKInventory()
{
    // The cast gives null when there is no game data or it is of another type, and nothing is
    // handed over then.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTesker3* player = game ? game->m_pTesker : nullptr;
    if (player)
        EmptyWeaponsOf(player->InventoryList(), game->m_LevelLinking, 0);
}
