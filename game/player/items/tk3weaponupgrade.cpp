// The weapon-upgrade tree: properties, registrations, finding sets and upgrades, applying a list
// and the upgrades' built-in effects.
#include "game/player/items/tk3weaponupgrade.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemtool.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgradeproperty.h"

#include <SDL3/SDL_stdinc.h>

KVN_GEOM_CLASS_DEFINE(ZTK3WeaponUpgradeControl, ZTK3WeaponUpgradeControl::kClass, "ZGROUP")
KVN_GEOM_CLASS_DEFINE(ZTK3WeaponUpgradeWeapon, ZTK3WeaponUpgradeWeapon::kClass, "ZGROUP")
KVN_GEOM_CLASS_DEFINE(ZTK3WeaponUpgrade, ZTK3WeaponUpgrade::kClass, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(ZTK3WeaponUpgradeGeom, ZTK3WeaponUpgradeGeom::kClass, "ZSTDOBJ")

namespace {

// Each entry points to the one before it, so the description below starts from the last entry. A
// further tier needs both its link and that head changed.
const ZEnumItem kTier[] = {{nullptr, 0, "UPGRADE_TIER1"},
                           {&kTier[0], 1, "UPGRADE_TIER2"},
                           {&kTier[1], 2, "UPGRADE_TIER3"},
                           {&kTier[2], 3, "UPGRADE_TIER4"},
                           {&kTier[3], 4, "UPGRADE_TIER5"}};
const ZEnumInfo s_TierInfo = {&kTier[4], "EUpgradeTier", 4};

using RTP::kMember;
using RTP::kSceneStream;
using U = ZTK3WeaponUpgrade;

// Tail of the upgrade's property list, which is linked backwards up to s_Value, the head that Info
// uses.
const RTP::ZPropertyBase s_Tier = {nullptr, nullptr, kSceneStream, RTP::kEnum<&U::m_eTier, s_TierInfo>};
const RTP::ZPropertyBase s_Hide = {&s_Tier, nullptr, kSceneStream, kMember<&U::m_HideBones>};
const RTP::ZPropertyBase s_Show = {&s_Hide, nullptr, kSceneStream, kMember<&U::m_ShowBones>};
const RTP::ZPropertyBase s_List1 = {&s_Show, nullptr, kSceneStream, kMember<&U::m_ExcludedUpgrades>};
const RTP::ZPropertyBase s_List0 = {&s_List1, nullptr, kSceneStream, kMember<&U::m_RequiredUpgrades>};
const RTP::ZPropertyBase s_Type = {&s_List0, nullptr, kSceneStream, kMember<&U::m_eType>};
const RTP::ZPropertyBase s_Value = {&s_Type, nullptr, kSceneStream, kMember<&U::m_fValue>};
const RTP::ZPropertyBase s_Bones = {nullptr, nullptr, kSceneStream, kMember<&ZTK3WeaponUpgradeWeapon::m_DefaultBones>};
const RTP::ZPropertyBase s_GeomType = {nullptr, nullptr, kSceneStream, kMember<&ZTK3WeaponUpgradeGeom::m_eType>};

// Registration runs during static initialisation. The chain stops at the first class that fails,
// leaving those after it unregistered.
const bool s_bRegistered = ZRegisterGeomClass<ZTK3WeaponUpgradeControl>() &&
                           ZRegisterGeomClass<ZTK3WeaponUpgradeWeapon>() && ZRegisterGeomClass<ZTK3WeaponUpgrade>() &&
                           ZRegisterGeomClass<ZTK3WeaponUpgradeGeom>();

// Null when there is no game data or it is of another class, so callers must test the result.
ZTK3GameData* GameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

// The mission statistics note that a silencer was fitted to this kind of custom weapon.
void MarkSilencer(ZTK3ItemWeaponCustom* weapon)
{
    ZTK3GameData* data = GameData();
    ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr;
    const ETK3ItemType type = weapon->GetTK3ItemType();
    // The pistol lying as a pickup is not counted, nor are weapons that are not custom ones.
    if (!level || type == Custom_Pistol_PICKUP || !ZTK3ItemTool::IsCustomWeapon(type))
        return;
    sStatStruct& stats = level->m_stats;
    uint32_t* fitted = type == Custom_SniperRifle     ? &stats.custom_sniper_silenced
                       : type == Custom_Pistol        ? &stats.custom_hardballer_silenced
                       : type == Custom_ShotGun       ? &stats.custom_sg_silenced
                       : type == Custom_AssaultRifle  ? &stats.custom_mg_silenced
                       : type == Custom_SubMachineGun ? &stats.custom_smg_silenced
                                                      : nullptr;
    // A flag rather than a count: applying the same upgrades again leaves it at 1.
    if (fitted)
        *fitted = 1;
}

// A geom without a name gets a placeholder, so the bone functions are not handed a null string.
const char* NameOf(const ZGEOM& geom)
{
    return geom.GetName() ? geom.GetName() : "<NONAME>";
}

// The name of each geom a bone list names (a list of the tree names bones by geoms).
template <class F>
void EachBoneName(const REFTAB& list, F each)
{
    // References that no longer resolve to a geom are skipped.
    for (int i = 0; i < list.Count(); ++i)
        if (ZGEOM* bone = ZGEOM::RefToPtr(list.GetRefNr(i)))
            each(NameOf(*bone));
}

// Indexed by EWeaponTypes, sniper rifle first and shotgun last; a changed order would give weapons
// the wrong set.
const char* const kSetNames[5] = {"CustomRifleSniper", "CustomGunHardballer", "CustomRifleAssault", "CustomSmg",
                                  "CustomRifleShotgun"};

}  // namespace

const RTP::ZPropertyInfo ZTK3WeaponUpgrade::Info = {&s_Value, &ZSTDOBJ::Info, "ZTK3WeaponUpgrade"};
const RTP::ZPropertyInfo ZTK3WeaponUpgradeWeapon::Info = {&s_Bones, &ZGROUP::Info, "ZTK3WeaponUpgradeWeapon"};
const RTP::ZPropertyInfo ZTK3WeaponUpgradeGeom::Info = {&s_GeomType, &ZSTDOBJ::Info, "ZTK3WeaponUpgradeGeom"};

// A source of another class still goes through the base copy but leaves value and type as they
// were.
void ZTK3WeaponUpgrade::CopyData(const ZGEOM* source)
{
    ZSTDOBJ::CopyData(source);
    if (!source || !source->IsA<ZTK3WeaponUpgrade>())
        return;
    m_fValue = static_cast<const ZTK3WeaponUpgrade*>(source)->m_fValue;
    m_eType = static_cast<const ZTK3WeaponUpgrade*>(source)->m_eType;
}

// Carries out what the upgrade does to the weapon and its template, apart from bones, which the
// control handles. Without a weapon or custom template nothing happens.
void ZTK3WeaponUpgrade::ApplyUpgrade(ZTK3ItemWeaponCustom* weapon, bool properties)
{
    ZTK3ItemWeaponCustomTemplate* t = weapon ? weapon->GetCustomTemplate() : nullptr;
    if (!t)
        return;
    // The command lets attached property routines act first, and is sent only on request. The
    // built-in effects below run either way.
    if (properties)
        SendCommand(ZTK3WeaponUpgradeProperty::m_msgApplyWeaponUpgrade.Id(), weapon, this);
    ZTK3ItemWeaponCustomTemplate::SCustomData& custom = t->m_CustomData;
    switch (GetType()) {
    case UT_AmmoArmorPiercing:
    case UT_AmmoMagnum:
        weapon->SetCanPenetrate(true);
        break;
    case UT_AmmoLowVelocity:
        // Quiet ammunition counts only on a weapon that is not silenced yet. The silencer cases
        // overwrite without asking, so a real silencer wins whichever of the two is applied first.
        if (custom.m_eSilencerType == ZTK3ItemTemplateWeapon::eNotSilent) {
            custom.m_eSilencerType = ZTK3ItemTemplateWeapon::eSilentLowVelocityAmmo;
            MarkSilencer(weapon);
        }
        break;
    case UT_Silencer1:
        custom.m_eSilencerType = ZTK3ItemTemplateWeapon::eSilentUpTo20;
        MarkSilencer(weapon);
        break;
    case UT_Silencer2:
        custom.m_eSilencerType = ZTK3ItemTemplateWeapon::eSilentOver20;
        MarkSilencer(weapon);
        break;
    case UT_LaserSight:
        custom.m_nFlags |= ZTK3ItemWeaponCustomTemplate::kLaserSight;
        break;
    case UT_FullAuto:
        weapon->SetWeaponOperation(WO_FULLAUTO);
        break;
    case UT_ReloadBoost:
        weapon->m_lReloadCounter = 0;
        break;
    case UT_ScopeType1:
    case UT_ScopeType2:
    case UT_ScopeType3:
        // Turns the type into scope 1 to 3: UT_ScopeType2 is 20, and 20 - 19 + 1 = 2.
        custom.m_lScopeType = m_eType - UT_ScopeType1 + 1;
        break;
    case UT_NightVision:
        custom.m_nFlags |= ZTK3ItemWeaponCustomTemplate::kNightVision;
        break;
    case UT_Lightweight:
        weapon->SetHasLightWeightFrame(true);
        weapon->SetHasBiPod(true);
        break;
    case UT_CarbonBarrel:
    case UT_ShortBarrel:
    case UT_PistolGrip:
        weapon->SetHasBiPod(true);
        break;
    case UT_RedDotSight:
        custom.m_nFlags |= ZTK3ItemWeaponCustomTemplate::kRedDot;
        break;
    // The remaining types have no built-in effect; the command and the bone lists do their work.
    default:
        break;
    }
}

// Searches the direct children only. If two upgrades share a type, the first child wins and the
// other is never found this way.
ZTK3WeaponUpgrade* ZTK3WeaponUpgradeWeapon::GetUpgrade(EUpgradeType type)
{
    for (ZBaseGeom* r = m_pFirstChild; r; r = r->Next())
        if (r->m_pGeom && r->m_pGeom->IsA<ZTK3WeaponUpgrade>() &&
            static_cast<ZTK3WeaponUpgrade*>(r->m_pGeom)->GetType() == type)
            return static_cast<ZTK3WeaponUpgrade*>(r->m_pGeom);
    return nullptr;
}

// Only adds bones; those already visible stay so.
void ZTK3WeaponUpgradeWeapon::ApplyDefaultBones(ZTK3ItemWeaponCustom* weapon)
{
    if (weapon)
        EachBoneName(m_DefaultBones, [&](const char* name) { weapon->AddVisibleBone(name); });
}

// The control announces itself to the game data on construction, so the latest one built is the
// one Get returns.
ZTK3WeaponUpgradeControl::ZTK3WeaponUpgradeControl(const char* name, ZBaseGeom* record) : ZGROUP(name, record)
{
    if (ZTK3GameData* data = GameData())
        data->SetWeaponUpgradeControl(this);
}

ZTK3WeaponUpgradeControl::~ZTK3WeaponUpgradeControl()
{
    ZTK3GameData* data = GameData();
    // Only the registered control clears the entry. Destroying an older one must not unregister
    // its successor.
    if (data && data->GetWeaponUpgradeControl() == this)
        data->SetWeaponUpgradeControl(nullptr);
}

ZTK3WeaponUpgradeControl* ZTK3WeaponUpgradeControl::Get()
{
    ZTK3GameData* data = GameData();
    return data ? data->GetWeaponUpgradeControl() : nullptr;
}

void ZTK3WeaponUpgradeControl::ClassInit()
{
    ZGROUP::ClassInit();
    InitWeaponReferences();
}

// Caches the five sets by name. A set that is missing or of another class becomes null, which the
// lookups below test for. Sets added later are not seen until this runs again.
void ZTK3WeaponUpgradeControl::InitWeaponReferences()
{
    for (int i = 0; i < 5; ++i) {
        ZGEOM* set = FindGeom(kSetNames[i]);
        m_apWeapons[i] = set && set->IsA<ZTK3WeaponUpgradeWeapon>() ? static_cast<ZTK3WeaponUpgradeWeapon*>(set) : nullptr;
    }
}

EWeaponTypes ZTK3WeaponUpgradeControl::GetWeaponType(const char* name)
{
    return TK3CustomWeaponType(name);
}

ZTK3WeaponUpgrade* ZTK3WeaponUpgradeControl::GetUpgrade(EWeaponTypes weapon, EUpgradeType type)
{
    // The range is tested before the array is indexed, as the weapon number comes from the caller.
    if (weapon < 0 || weapon > 4 || !m_apWeapons[weapon])
        return nullptr;
    return m_apWeapons[weapon]->GetUpgrade(type);
}

// Adds to the list without emptying it. The entries are references to upgrade geoms, unlike the
// list ApplyUpgrades takes, which holds type numbers.
void ZTK3WeaponUpgradeControl::GetUpgradeList(EWeaponTypes weapon, REFTAB* out)
{
    if (!out || weapon < 0 || weapon > 4 || !m_apWeapons[weapon])
        return;
    for (ZBaseGeom* r = m_apWeapons[weapon]->m_pFirstChild; r; r = r->Next())
        if (r->m_pGeom && r->m_pGeom->IsA<ZTK3WeaponUpgrade>())
            out->Add(r->m_pGeom->GetRef());
}

// False means the weapon's set has no such upgrade, which makes ApplyUpgrades drop the type from
// its list.
bool ZTK3WeaponUpgradeControl::ApplyUpgrade(EWeaponTypes weapon, ZTK3ItemWeaponCustom* item, EUpgradeType type,
                                            bool properties)
{
    ZTK3WeaponUpgrade* upgrade = GetUpgrade(weapon, type);
    if (!upgrade)
        return false;
    upgrade->ApplyUpgrade(item, properties);
    // Bones are shown before they are hidden, so a bone named in both lists ends up hidden. The
    // SMG correction comes last because it removes bones that the show list may just have added.
    AddVisibleBonesFromUpgrade(item, upgrade);
    HideVisibleBonesFromUpgrade(item, upgrade);
    if (weapon == eSMG)
        FixCustomSMGBones(weapon, item, type);
    return true;
}

void ZTK3WeaponUpgradeControl::AddVisibleBonesFromUpgrade(ZTK3ItemWeaponCustom* item, ZTK3WeaponUpgrade* upgrade)
{
    if (item && upgrade)
        EachBoneName(upgrade->m_ShowBones, [&](const char* name) { item->AddVisibleBone(name); });
}

void ZTK3WeaponUpgradeControl::HideVisibleBonesFromUpgrade(ZTK3ItemWeaponCustom* item, ZTK3WeaponUpgrade* upgrade)
{
    if (item && upgrade)
        EachBoneName(upgrade->m_HideBones, [&](const char* name) { item->RemoveVisibleBone(name); });
}

void ZTK3WeaponUpgradeControl::ApplyDefaultUpgrades(EWeaponTypes weapon, ZTK3ItemWeaponCustom* item)
{
    if (weapon >= 0 && weapon <= 4 && m_apWeapons[weapon])
        m_apWeapons[weapon]->ApplyDefaultBones(item);
}

// Silencers and the laser sight have one bone for the normal barrel and one for the short barrel.
// This removes the one that does not suit the barrel: with the short barrel in the list,
// UT_Silencer1 loses "W_Bone_Silencer_Type1" and keeps the short form.
void ZTK3WeaponUpgradeControl::FixCustomSMGBones(EWeaponTypes, ZTK3ItemWeaponCustom* item, EUpgradeType type)
{
    if (!item)
        return;
    const bool shortBarrel = item->IsUpgradeInList(UT_ShortBarrel);
    switch (type) {
    case UT_Silencer1:
        item->RemoveVisibleBone(shortBarrel ? "W_Bone_Silencer_Type1" : "W_Bone_Silencer_Type01_Short");
        break;
    case UT_Silencer2:
        item->RemoveVisibleBone(shortBarrel ? "W_Bone_Silencer_Type2" : "W_Bone_Silencer_Type02_Short");
        break;
    case UT_LaserSight:
        item->RemoveVisibleBone(shortBarrel ? "W_Bone_LaserSight" : "W_Bone_LaserSight01_ShortBarrel");
        break;
    case UT_ShortBarrel:
        // Covers the other order, where the barrel is applied after the attachments: their
        // normal-length bones must go now. One silencer is handled, the first type taking
        // precedence.
        if (item->IsUpgradeInList(UT_Silencer1))
            item->RemoveVisibleBone("W_Bone_Silencer_Type1");
        else if (item->IsUpgradeInList(UT_Silencer2))
            item->RemoveVisibleBone("W_Bone_Silencer_Type2");
        if (item->IsUpgradeInList(UT_LaserSight))
            item->RemoveVisibleBone("W_Bone_LaserSight");
        break;
    default:
        break;
    }
}

// Applies the list in order and prunes it on the way, so afterwards it holds the types that were
// applied. If the weapon has no set, no type is found and the list ends up empty.
void ZTK3WeaponUpgradeControl::ApplyUpgrades(EWeaponTypes weapon, ZTK3ItemWeaponCustom* item, REFTAB* list,
                                             bool properties)
{
    if (!list)
        return;
    for (int i = 0; i < list->Count();) {
        // The table's reference slots hold upgrade type numbers here, not geoms, so they must not
        // be resolved as references.
        const REF type = list->GetRefNr(i);
        if (type < REF(UT_NumUpgradeTypes) && ApplyUpgrade(weapon, item, EUpgradeType(type), properties)) {
            ++i;
            continue;
        }
        // The index stays put after a removal, because another entry moves into the slot. With 9,
        // 60, 11 and a set that has 9 and 11, 60 is not below 47 and goes, and 11 is then read at
        // index 1.
        list->Remove(type);
    }
}
