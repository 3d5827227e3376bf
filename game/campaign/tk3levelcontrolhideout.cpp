/*
 * Decides what the campaign's suitcase puts on show in the hideout, and picks the scene that
 * follows it. CheckItem and CheckCustomWeaponState take one REF at a time, look its kind up
 * through the game data's level linking, and hide, show or upgrade the geom. The ammunition kinds
 * in m_aAmmoKinds link the calls: CheckItem adds to them when it shows a weapon and reads them
 * when it meets an ammunition box. So weapons have to be checked before the boxes that belong to
 * them, and Init has to empty the list first.
 */
#include "game/campaign/tk3levelcontrolhideout.h"

#include "engine/foundation/proptemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/gui.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/tesker3.h"

namespace {

using HC = ZTK3LevelControlHideout;
using RTP::kMember;
constexpr unsigned kHideoutScene = RTP::kSceneStream;

const ZLevelControlRegistration<ZTK3LevelControlHideout> s_HideoutRegistration("ZBoxPrimitive_LevelControlHideout",
                                                                               "LevelControlHideout");

void GetHideoutSoundSet(HC& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetHideoutSoundSet(HC& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// The entries form a linked chain, each pointing at the one declared above it, and Info holds the
// last. Walked from Info the order is start items, extra items, sounds, device, boxes, splash, so
// an entry put in or moved changes the order in which the scene's properties are met.
const RTP::ZPropertyBase s_HideoutSplash = {nullptr, nullptr, kHideoutScene, kMember<&HC::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_HideoutBoxes = {&s_HideoutSplash, nullptr, kHideoutScene, kMember<&HC::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_HideoutDevice = {&s_HideoutBoxes, nullptr, kHideoutScene, kMember<&HC::m_rSecurityDeviceTemplate>};
// The sound set lies inside m_SoundOwner and not directly in the class, so it goes through a
// getter and setter pair instead of kMember.
const RTP::ZPropertyBase s_HideoutSounds = {&s_HideoutDevice, nullptr, kHideoutScene,
                                            RTP::kAccessor<&GetHideoutSoundSet, &SetHideoutSoundSet>};
const RTP::ZPropertyBase s_HideoutExtra = {&s_HideoutSounds, nullptr, kHideoutScene, kMember<&HC::m_ExtraItems>};
const RTP::ZPropertyBase s_HideoutStartItems = {&s_HideoutExtra, nullptr, kHideoutScene, kMember<&HC::m_StartItems>};

constexpr uint64_t kDualActionBit = uint64_t(1) << 12;

ZTK3GameData* HideoutGame()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

// Clears `entry` before the lookup, so a caller that gets false without game data holds an empty
// entry, not a stale one. An index of 0 is a valid find; a negative one means the kind is not
// owned.
bool HideoutAvailable(int kind, sSuitcaseItem& entry)
{
    ZTK3GameData* game = HideoutGame();
    entry = sSuitcaseItem{};
    return game && game->m_LevelLinking.GetAvailableItem(kind, entry) >= 0;
}

// Every upgrade bought for the kind, in the upgrade list's order.
template <class F>
void ForEachBoughtUpgrade(ETK3ItemType kind, F each)
{
    ZTK3GameData* game = HideoutGame();
    ZWeaponUpgradeUtils* utils = game ? game->m_pWeaponUpgradeUtils : nullptr;
    if (!utils)
        return;
    EUpgradeType upgrade{};
    // The first call passes true to begin the walk and the following ones false to go on; the walk
    // ends at the first call that returns false.
    for (bool more = utils->GetNextEnabledUpgrade(kind, upgrade, true); more;
         more = utils->GetNextEnabledUpgrade(kind, upgrade, false))
        each(upgrade);
}

}  // namespace

// The parent is ZEventBase's list and not the level control's, which is why the inherited members
// the scene sets are named again in the chain above.
const RTP::ZPropertyInfo ZTK3LevelControlHideout::Info = {&s_HideoutStartItems, &ZEventBase::Info,
                                                          "ZTK3LevelControlHideout"};

void ZTK3LevelControlHideout::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::StartSingleSceneRun();
    // Setting the count to zero is enough to empty the list, as entries at or past the count are
    // not read.
    m_iAmmoKindCount = 0;
    if (ZGui* gui = ZGui::Instance())
        gui->m_bNoMap = true;
}

void ZTK3LevelControlHideout::MissionCompleted()
{
    const char* scene = "TeskerAshentally";
    ZTK3GameData* game = HideoutGame();
    // The scene stays the front end unless both tests pass; GetNextSceneHideout is not asked at
    // all when no game is in progress.
    if (game && game->m_LevelLinking.IsGameInProgress() && game->m_LevelLinking.GetNextSceneHideout(true)) {
        game->m_LevelLinking.GetNextLevelName(true);
        scene = game->m_LevelLinking.GetNextSceneName();
    }
    // A null next scene name stops here, before the unload, so the current scene is not dropped
    // with nothing to follow it.
    if (g_pEngineData && scene) {
        g_pEngineData->UnloadScene();
        g_pEngineData->LoadScene(scene);
    }
}

void ZTK3LevelControlHideout::InsertAddAmmoType(int kind)
{
    // A kind already listed takes no second slot. Once 15 kinds are listed a further one is
    // dropped without notice, and boxes of that kind stay hidden.
    if (IsAmmoTypeAvailable(kind) || m_iAmmoKindCount >= kMaxAmmoKinds)
        return;
    m_aAmmoKinds[m_iAmmoKindCount++] = kind;
}

bool ZTK3LevelControlHideout::IsAmmoTypeAvailable(int kind) const
{
    for (int i = 0; i < m_iAmmoKindCount; ++i)
        if (m_aAmmoKinds[i] == kind)
            return true;
    return false;
}

bool ZTK3LevelControlHideout::CheckItem(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom)
        return false;
    bool shown = false;
    if (geom->IsA<ZTK3ItemWeapon>()) {
        auto* weapon = static_cast<ZTK3ItemWeapon*>(geom);
        sSuitcaseItem entry{};
        if (HideoutAvailable(int(ZTK3ItemTool::GetTK3Type(weapon)), entry)) {
            // Ammunition template 0 alone counts. A weapon without one, or with one that is no
            // ZTK3ItemTemplateAmmo, is still shown but lists no kind.
            ZItemTemplateWeapon* weaponTemplate = weapon->GetWeaponTemplate();
            ZItemTemplateAmmo* ammo = weaponTemplate ? weaponTemplate->GetAmmoTemplate(0) : nullptr;
            if (auto* gameAmmo = dynamic_cast<ZTK3ItemTemplateAmmo*>(ammo))
                InsertAddAmmoType(int(gameAmmo->GetTK3ItemType()));
            shown = true;
        }
    } else if (geom->IsA<ZTK3ItemAmmo>()) {
        // Depends on the weapons checked so far: a box of kind 5 checked before the first
        // available weapon that uses kind 5 is hidden, and stays so until it is checked again.
        shown = IsAmmoTypeAvailable(int(static_cast<ZTK3ItemAmmo*>(geom)->GetTK3ItemType()));
    }
    geom->Hide(!shown);
    return shown;
}

bool ZTK3LevelControlHideout::CheckCustomWeaponState(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom || !geom->IsA<ZTK3ItemWeaponCustom>())
        return false;
    auto* weapon = static_cast<ZTK3ItemWeaponCustom*>(geom);
    const ETK3ItemType kind = ZTK3ItemTool::GetTK3Type(weapon);
    sSuitcaseItem entry{};
    if (!HideoutAvailable(int(kind), entry)) {
        weapon->ClearUpgrades();
        return false;
    }
    // Bit 12 is mask value 4096: a mask of 4097 takes this branch, a mask of 1 the next one. The
    // pair replaces the pistol, so the single weapon gets no upgrades here.
    if (kind == Custom_Pistol && (entry.upgrade_mask & kDualActionBit)) {
        ReplaceCustomPistolWithDualShit(weapon, entry);
    } else if (entry.upgrade_mask != 0) {
        // The mask tells only whether there is something to apply; which upgrades are added comes
        // from the upgrade utilities. They are all added first and then applied together.
        ForEachBoughtUpgrade(kind, [&](EUpgradeType upgrade) { weapon->AddUpgrade(upgrade); });
        weapon->ApplyUpgrades(true);
    }
    return true;
}

ZItem* ZTK3LevelControlHideout::ReplaceCustomPistolWithDualShit(ZTK3ItemWeaponCustom* weapon, const sSuitcaseItem& suitcaseItem)
{
    ZTK3GameData* game = HideoutGame();
    ZTesker3* player = game ? game->m_pTesker : nullptr;
    // The pair is made by way of the player's inventory, then loses its owner and gets the normal
    // state so that it can stand in the scene. `weapon` is left untouched if this fails.
    ZItem* added = player ? player->AddItemToInventory(Custom_Pistol_PICKUP, true) : nullptr;
    auto* pair = dynamic_cast<ZTK3ItemWeaponCustom*>(added);
    if (!pair)
        return nullptr;
    pair->SetItemOwner(0, nullptr, true, true);
    pair->SetState(IS_NORMAL, nullptr);
    auto* pickupTemplate = dynamic_cast<ZTK3ItemTemplateWeapon*>(pair->GetWeaponTemplate());
    ZTK3ItemTemplateWeapon* master = pickupTemplate ? player->DualWeaponsGetMasterWeaponTemplate(pickupTemplate) : nullptr;
    ZTK3ItemWeapon* right = nullptr;
    ZTK3ItemWeapon* left = nullptr;
    // The right and left weapons are made only for a while, to read the magazine size from; the
    // pair is the item that stays.
    if (master && player->DualWeaponsCreateWeapons(master, &right, &left)) {
        auto* first = dynamic_cast<ZTK3ItemWeaponCustom*>(right);
        auto* second = dynamic_cast<ZTK3ItemWeaponCustom*>(left);
        if (suitcaseItem.upgrade_mask != 0) {
            ForEachBoughtUpgrade(Custom_Pistol, [&](EUpgradeType upgrade) {
                for (ZTK3ItemWeaponCustom* w : {pair, first, second})
                    if (w)
                        w->AddUpgrade(upgrade);
            });
            pair->ApplyUpgrades(false);
            if (first)
                first->ApplyUpgrades(true);
            if (second)
                second->ApplyUpgrades(false);
        }
        // Read after the upgrades are applied, so their effect on the size counts, and before the
        // weapons are destroyed. With 10 rounds per magazine the pair holds 20.
        if (right)
            pair->SetProjectilesInMagazine(2 * right->GetProjectilesPerMagazine());
        player->DualWeaponsDestroyWeapons(master, false);
    }
    float matrix[9];
    float position[3];
    // The pair takes over the single pistol's rotation and place, with the second coordinate
    // lowered: 100 becomes 85. The old pistol is hidden, not deleted, so its REF still names a
    // geom.
    weapon->GetMainItemRootTM(matrix, position);
    position[1] -= kPairDrop;
    pair->SetRootTM(matrix, position);
    weapon->SetState(IS_HIDE, nullptr);
    return pair;
}
