/*
 * Works out which upgrades a custom weapon is offered, has and wears, and what they cost. The
 * offered list and its mask live in the object, while the owned and equipped sets are 64-bit masks
 * in the campaign's item record, one bit per kind. Clear comes first for a weapon: it fills the
 * list and sets the current weapon that the state and cost queries read. Changes are made on a
 * copy of the record and written back through UpgradeStore. Requirements and exclusions are
 * followed recursively, so each walk carries a visited mask or a path that stops it on rings.
 */
#include "game/campaign/weaponupgradeutils.h"

#include "engine/foundation/reftab.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/rulefiles.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3weaponupgrade.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// A kind is a bit position in a 64-bit mask. Shifting by a number outside 0 to 63 is undefined, so
// kinds from outside pass UpgradeKindFits first.
constexpr int kMaskBits = 64;

// Indexed by kind, so the order must follow the kind numbers. "None" sits at 47, one past the last
// kind.
const char* const kUpgradeNames[ZWeaponUpgradeUtils::kNamedTypes] = {
    "Dummy",          "AmmoACP",         "AmmoArmorPiercing", "Ammo127mm",        "AmmoMagnum",
    "AmmoFlechetteSlugs", "AmmoGaugesSlugs", "AmmoLowVelocity", "Magazine",       "Silencer1",
    "Silencer2",      "LaserSight",      "DualAction",        "DualActionAuto",   "DoubleCapMag",
    "FullAuto",       "ReloadBoost",     "BeltFeeding",       "BiPod",            "ScopeType1",
    "ScopeType2",     "ScopeType3",      "NightVision",       "Lightweight",      "DefaultAmmo",
    "DefaultNoScope", "DefaultBarrel",   "DefaultMagazine",   "RailMount",        "CarbonBarrel",
    "Buttstock",      "Suitcase",        "DefaultButtStock",  "DefaultGrip",      "DefaultHandguard",
    "DefaultHandle",  "DefaultSight",    "BoltAction",        "RedDotSight",      "ShortBarrel",
    "PistolGrip",     "HandGuard",       "RapidFire",         "LongSlide",        "ClipX2",
    "ClipX3",         "ClipX4",          "None",
};

// By kind 0 to 46; 4 is "no category".
constexpr int8_t kUpgradeCategories[UT_NumUpgradeTypes] = {
    4, 3, 3, 3, 3, 3, 3, 0, 2, 0, 0, 1, 3, 3, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1,
    3, 4, 1, 4, 1, 1, 1, 0, 1, 4, 1, 4, 4, 1, 1, 3, 3, 1, 3, 3, 2, 2, 2,
};

ZTK3GameData* UpgradeGameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

ZLevelLinking* UpgradeCampaign()
{
    ZTK3GameData* data = UpgradeGameData();
    return data ? &data->m_LevelLinking : nullptr;
}

bool UpgradeKindFits(int type)
{
    return type >= 0 && type < kMaskBits;
}

uint64_t UpgradeBit(int type)
{
    // The 1 is widened before the shift; as a plain int it could not reach kinds from 32 up. Kind
    // 33 gives 0x200000000.
    return uint64_t(1) << unsigned(type);
}

// The kind a geom of a requirement or exclusion list names: an upgrade's or an upgrade geom's;
// -1 for anything else.
int UpgradeKindOf(REF ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!geom)
        return -1;
    if (geom->IsA<ZTK3WeaponUpgrade>())
        return static_cast<ZTK3WeaponUpgrade*>(geom)->m_eType;
    if (geom->IsA<ZTK3WeaponUpgradeGeom>())
        return static_cast<ZTK3WeaponUpgradeGeom*>(geom)->m_eType;
    return -1;
}

// Each kind in 0..63 that a list names, in list order.
template <class F>
void EachUpgradeKind(const REFTAB& list, F each)
{
    for (int i = 0; i < list.Count(); ++i) {
        const int kind = UpgradeKindOf(list.GetRefNr(i));
        if (UpgradeKindFits(kind))
            each(kind);
    }
}

bool IsCustomWeaponType(ETK3ItemType type)
{
    // The range test relies on the custom types from sniper rifle to shotgun having consecutive
    // values.
    return type == Custom_Pistol || (type >= Custom_SniperRifle && type <= Custom_ShotGun);
}

// The entry goes back into the campaign's available items. A full list refuses any write; the
// entry is then already in it (the rules only write back entries they found), and takes the
// masks in place as the write would give them, so an upgrade bought and paid for is not lost.
void UpgradeStore(const sSuitcaseItem& entry)
{
    ZLevelLinking* campaign = UpgradeCampaign();
    if (!campaign || campaign->AddAvailableItem(entry, true))
        return;
    sSuitcaseItem stored;
    const int at = campaign->GetAvailableItem(entry.item_type, stored);
    if (at < 0)
        return;
    sSuitcaseItem& kept = campaign->Active().available_items[at];
    // The "no mask chosen" value must not replace a real equipped set, so the stored mask stays in
    // that case.
    if (entry.upgrade_mask != sSuitcaseItem::kNoUpgradeMask)
        kept.upgrade_mask = entry.upgrade_mask;
    kept.upgrades_available = entry.upgrades_available;
    // The entry was edited in place, without a successful AddAvailableItem, so the globals are
    // written out here.
    campaign->WriteGlobals();
}

}  // namespace

// A call meeting its kind again on its own way down with the equipped set unchanged could only
// repeat itself; the depth bound keeps the stack finite on any graph.
bool ZWeaponUpgradeUtils::SUpgradePath::Enter(int kind, uint64_t equipped)
{
    // Both kind and equipped set must match. The same kind with a changed set may still lead
    // somewhere new and is let through.
    for (int i = 0; i < m_nDepth; ++i)
        if (m_aKinds[i] == kind && m_aEquipped[i] == equipped)
            return false;
    if (m_nDepth >= kMaxDepth)
        return false;
    // Only a call that returns true pushes an entry, so exactly those calls need a matching Leave.
    m_aKinds[m_nDepth] = kind;
    m_aEquipped[m_nDepth] = equipped;
    ++m_nDepth;
    return true;
}

void ZWeaponUpgradeUtils::SUpgradePath::Leave()
{
    --m_nDepth;
}

// The object owns this list and deletes it in the destructor.
ZWeaponUpgradeUtils::ZWeaponUpgradeUtils() : m_pUpgrades(new REFTAB(32, 0)) {}

ZWeaponUpgradeUtils::~ZWeaponUpgradeUtils()
{
    delete m_pUpgrades;
}

// The offered kinds follow the list: an empty list offers none.
void ZWeaponUpgradeUtils::Clear(ETK3ItemType type)
{
    m_pUpgrades->Clear();
    m_lOfferedMask = 0;
    // For any other type the list stays empty and the current weapon keeps its former value.
    if (IsCustomWeaponType(type)) {
        SetAvailableUpgrades(type);
        m_eCurrentWeapon = type;
    }
}

void ZWeaponUpgradeUtils::SetAvailableUpgrades(ETK3ItemType type)
{
    if (ZTK3WeaponUpgradeControl* control = ZTK3WeaponUpgradeControl::Get())
        control->GetUpgradeList(EWeaponTypes(ItemTypeToWeaponType(type)), m_pUpgrades);
    // The mask is rebuilt from zero to match the list. An upgrade with a kind outside 0 to 63
    // stays in the list but gets no bit, so IsOffered refuses it.
    m_lOfferedMask = 0;
    for (int i = 0; i < m_pUpgrades->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_pUpgrades->GetRefNr(i));
        if (geom && geom->IsA<ZTK3WeaponUpgrade>()) {
            const int kind = static_cast<ZTK3WeaponUpgrade*>(geom)->m_eType;
            if (UpgradeKindFits(kind))
                m_lOfferedMask |= UpgradeBit(kind);
        }
    }
}

ZTK3WeaponUpgrade* ZWeaponUpgradeUtils::GetUpgrade(int type) const
{
    if (!UpgradeKindFits(type))
        return nullptr;
    for (int i = 0; i < m_pUpgrades->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_pUpgrades->GetRefNr(i));
        if (geom && geom->IsA<ZTK3WeaponUpgrade>() && static_cast<ZTK3WeaponUpgrade*>(geom)->m_eType == type)
            return static_cast<ZTK3WeaponUpgrade*>(geom);
    }
    return nullptr;
}

int ZWeaponUpgradeUtils::GetUpgradeCount() const
{
    return m_pUpgrades->Count();
}

// The index runs over the whole list, as GetUpgradeCount does, so a caller looping over it must
// expect null for an entry that is not an upgrade.
ZTK3WeaponUpgrade* ZWeaponUpgradeUtils::GetAbsUpgrade(ETK3ItemType type, int index) const
{
    if (!IsCustomWeaponType(type) || index < 0 || index >= m_pUpgrades->Count())
        return nullptr;
    ZGEOM* geom = ZGEOM::RefToPtr(m_pUpgrades->GetRefNr(index));
    return geom && geom->IsA<ZTK3WeaponUpgrade>() ? static_cast<ZTK3WeaponUpgrade*>(geom) : nullptr;
}

// The caller gets a copy of the record. Changing it has no effect on the campaign until
// UpgradeStore writes it back.
bool ZWeaponUpgradeUtils::Entry(ETK3ItemType type, sSuitcaseItem& out)
{
    ZLevelLinking* campaign = UpgradeCampaign();
    return campaign && campaign->GetAvailableItem(int(type), out) >= 0;
}

bool ZWeaponUpgradeUtils::IsOffered(int type) const
{
    // The lookup after the mask test guarantees that GetUpgrade is not null, which EnableUpgrade
    // and EquipUpgrade rely on when they read the requirement lists.
    return UpgradeKindFits(type) && (m_lOfferedMask & UpgradeBit(type)) && GetUpgrade(type);
}

// The kind is not range-checked here and must be 0 to 63; the callers in the requirement walks get
// theirs from EachUpgradeKind, which filters.
bool ZWeaponUpgradeUtils::CurrentHasAvailable(int type) const
{
    sSuitcaseItem current;
    return Entry(m_eCurrentWeapon, current) && (current.upgrades_available & UpgradeBit(type));
}

// Returns 0 when the current weapon does not have the upgrade, 1 when it is equipped and 2 when it
// is owned but off. With owned mask 0x6 and equipped mask 0x2, kind 1 gives 1, kind 2 gives 2 and
// kind 3 gives 0.
int ZWeaponUpgradeUtils::GetUpgradeState(int type) const
{
    sSuitcaseItem current;
    if (!UpgradeKindFits(type) || !Entry(m_eCurrentWeapon, current) || !(current.upgrades_available & UpgradeBit(type)))
        return 0;
    return (current.upgrade_mask & UpgradeBit(type)) ? 1 : 2;
}

bool ZWeaponUpgradeUtils::IsEnabled(ETK3ItemType type, int upgrade)
{
    sSuitcaseItem entry;
    return UpgradeKindFits(upgrade) && Entry(type, entry) && (entry.upgrades_available & UpgradeBit(upgrade));
}

bool ZWeaponUpgradeUtils::IsUpgradeEquipped(ETK3ItemType type, int upgrade)
{
    sSuitcaseItem entry;
    return UpgradeKindFits(upgrade) && Entry(type, entry) && (entry.upgrade_mask & UpgradeBit(upgrade));
}

void ZWeaponUpgradeUtils::EnableUpgrade(ETK3ItemType type, int upgrade)
{
    uint64_t visited = 0;
    EnableUpgrade(type, upgrade, visited);
}

void ZWeaponUpgradeUtils::EnableUpgrade(ETK3ItemType type, int upgrade, uint64_t& visited)
{
    sSuitcaseItem entry;
    if (!IsOffered(upgrade) || (visited & UpgradeBit(upgrade)) || !Entry(type, entry))
        return;
    // Marked before the requirements are followed, so a ring of requirements ends when it comes
    // back here.
    visited |= UpgradeBit(upgrade);
    entry.upgrades_available |= UpgradeBit(upgrade);
    // Stored before the recursion because each nested call reads its own copy of the record.
    // Storing this copy afterwards would wipe the bits they added.
    UpgradeStore(entry);
    EachUpgradeKind(GetUpgrade(upgrade)->m_RequiredUpgrades, [&](int required) {
        if (!CurrentHasAvailable(required))
            EnableUpgrade(type, required, visited);
    });
}

void ZWeaponUpgradeUtils::EquipUpgrade(ETK3ItemType type, int upgrade)
{
    SUpgradePath path;
    EquipUpgrade(type, upgrade, path);
}

// An exclusion further down may take an upgrade off again, and a later requirement put it back
// on, so an upgrade may be equipped more than once in one call. An upgrade met again on the way
// down with the weapon's equipped set unchanged would only repeat what its first visit does,
// forever: the walk stops there.
void ZWeaponUpgradeUtils::EquipUpgrade(ETK3ItemType type, int upgrade, SUpgradePath& path)
{
    if (!IsOffered(upgrade) || IsUpgradeEquipped(type, upgrade))
        return;
    sSuitcaseItem entry;
    // A weapon without a record counts as having an empty set.
    if (!path.Enter(upgrade, Entry(type, entry) ? entry.upgrade_mask : 0))
        return;
    ZTK3WeaponUpgrade* listed = GetUpgrade(upgrade);
    EachUpgradeKind(listed->m_ExcludedUpgrades, [&](int excluded) { UnequipUpgrade(type, excluded); });
    // The exclusions above have changed the stored record, so it is read again; the old copy would
    // put the removed upgrades back. Say kind 5 excludes 3 and requires 8, which has no lists of
    // its own: mask 0x8 becomes 0, then 0x20, then 0x120.
    if (Entry(type, entry)) {
        entry.upgrade_mask |= UpgradeBit(upgrade);
        UpgradeStore(entry);
        EachUpgradeKind(listed->m_RequiredUpgrades, [&](int required) { EquipUpgrade(type, required, path); });
    }
    // Taking the kind off the path lets a sibling branch equip it again if an exclusion removed it
    // in between.
    path.Leave();
}

void ZWeaponUpgradeUtils::UnequipUpgrade(ETK3ItemType type, int upgrade)
{
    SUpgradePath path;
    UnequipUpgrade(type, upgrade, path);
}

// The equipped set may stay as it was (the record keeps its mask when handed the "no mask chosen"
// value), so an upgrade requiring itself, or a ring of them, stops where it comes round again
// with the set unchanged.
void ZWeaponUpgradeUtils::UnequipUpgrade(ETK3ItemType type, int upgrade, SUpgradePath& path)
{
    sSuitcaseItem entry;
    // Enter has to be the last test. It pushes an entry on success, and a return after that
    // without Leave would unbalance the path.
    if (!UpgradeKindFits(upgrade) || !Entry(type, entry) || !(entry.upgrade_mask & UpgradeBit(upgrade)) ||
        !path.Enter(upgrade, entry.upgrade_mask))
        return;
    entry.upgrade_mask &= ~UpgradeBit(upgrade);
    // The cleared bit is stored before the dependents are visited, since they read the record
    // afresh.
    UpgradeStore(entry);
    for (int i = 0; i < m_pUpgrades->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_pUpgrades->GetRefNr(i));
        if (!geom || !geom->IsA<ZTK3WeaponUpgrade>())
            continue;
        auto* dependent = static_cast<ZTK3WeaponUpgrade*>(geom);
        bool needs = false;
        EachUpgradeKind(dependent->m_RequiredUpgrades, [&](int required) { needs = needs || required == upgrade; });
        // A dependent that is not equipped returns at once, so only worn upgrades are taken off
        // along the chain.
        if (needs)
            UnequipUpgrade(type, dependent->m_eType, path);
    }
    path.Leave();
}

bool ZWeaponUpgradeUtils::GetNextEnabledUpgrade(ETK3ItemType type, EUpgradeType& upgrade, bool restart)
{
    // The search starts one above the cursor, so kind 0 is not returned after a restart. With bits
    // 3 and 9 set, a restart gives 3, the next call 9, and the one after that false.
    if (restart)
        m_lEnabledCursor = 0;
    sSuitcaseItem entry;
    if (!Entry(type, entry))
        return false;
    // Counting in 64 bits keeps the step past a cursor at the top of the int32 range from
    // overflowing, and the check for negatives protects the shift.
    for (int64_t next = int64_t(m_lEnabledCursor) + 1; next < UT_NumUpgradeTypes; ++next) {
        if (next >= 0 && (entry.upgrade_mask & UpgradeBit(int(next)))) {
            m_lEnabledCursor = m_lLastEnabled = int32_t(next);
            upgrade = EUpgradeType(next);
            return true;
        }
    }
    // The cursor itself stays put at the end, so a further call without restart looks above the
    // same kind again. From cursor 9, m_lLastEnabled becomes UT_NumUpgradeTypes; only a cursor
    // already at or past that value gives cursor plus one.
    const int64_t after = int64_t(m_lEnabledCursor) + 1;
    m_lLastEnabled = after >= UT_NumUpgradeTypes + 1 ? RuleClampToInt32(after) : int32_t(UT_NumUpgradeTypes);
    return false;
}

const char* ZWeaponUpgradeUtils::UpgradeTypeToName(int type)
{
    // Kinds outside the table give null, which callers must handle before using the text.
    return type >= 0 && type < kNamedTypes ? kUpgradeNames[type] : nullptr;
}

int ZWeaponUpgradeUtils::GetUpgradeCatagory(int type)
{
    return type >= 0 && type < UT_NumUpgradeTypes ? kUpgradeCategories[type] : 4;
}

int ZWeaponUpgradeUtils::ItemTypeToWeaponType(ETK3ItemType type)
{
    switch (type) {
    case Custom_Pistol:
        return ePistol;
    case Custom_SniperRifle:
        return eSniperRifle;
    case Custom_SubMachineGun:
        return eSMG;
    case Custom_AssaultRifle:
        return eAssaultRifle;
    case Custom_ShotGun:
        return eShotgun;
    default:
        return 5;
    }
}

int ZWeaponUpgradeUtils::GetUpgradeTier(int type) const
{
    const ZTK3WeaponUpgrade* listed = GetUpgrade(type);
    // An unlisted kind also gives 0, so 0 alone does not show that the upgrade is on the list.
    return listed ? int(listed->m_eTier) : 0;
}

int ZWeaponUpgradeUtils::GetUpgradeOwnPrice(int type) const
{
    ZTK3GameData* data = UpgradeGameData();
    const ZMoneySystem* money = data ? data->m_pMoneySystem : nullptr;
    // The list is checked separately from the tier, so an unlisted kind costs nothing instead of
    // being priced as tier 0.
    return money && GetUpgrade(type) ? money->UpgradePrice(GetUpgradeTier(type)) : 0;
}

int64_t ZWeaponUpgradeUtils::GetTotalUpgradeCostRecur(int type, uint64_t& visited) const
{
    if (!UpgradeKindFits(type) || (visited & UpgradeBit(type)))
        return 0;
    // The visited mask is shared by all branches, so a common requirement is charged once. If an
    // upgrade costs 100 and needs two at 50 and 30 that both need one at 20, the total is 200.
    visited |= UpgradeBit(type);
    const ZTK3WeaponUpgrade* listed = GetUpgrade(type);
    if (!listed)
        return 0;
    int64_t cost = GetUpgradeOwnPrice(type);
    EachUpgradeKind(listed->m_RequiredUpgrades, [&](int required) {
        // A requirement the current weapon already has is free, and its own requirements are not
        // looked at.
        if (!CurrentHasAvailable(required))
            cost += GetTotalUpgradeCostRecur(required, visited);
    });
    return cost;
}

int ZWeaponUpgradeUtils::GetTotalUpgradeCost(int type) const
{
    uint64_t visited = 0;
    // The sum is kept in 64 bits and clamped only here, so a long chain cannot wrap round to a
    // small or negative price.
    return RuleClampToInt32(GetTotalUpgradeCostRecur(type, visited));
}

bool ZWeaponUpgradeUtils::IsAffordable(int type) const
{
    const ZLevelLinking* campaign = UpgradeCampaign();
    return campaign && campaign->GetMoney() >= GetTotalUpgradeCost(type);
}

void ZWeaponUpgradeUtils::Buy(int type) const
{
    // Only takes the money; the balance is not checked here. It must run before EnableUpgrade,
    // because once the requirements are owned they drop out of the total.
    if (ZLevelLinking* campaign = UpgradeCampaign())
        campaign->IncMoney(RuleClampToInt32(-int64_t(GetTotalUpgradeCost(type))));
}

void ZWeaponUpgradeUtils::CreateCostString(char* text, size_t capacity, int type) const
{
    if (!text || capacity == 0)
        return;
    const int total = GetTotalUpgradeCost(type);
    const int own = GetUpgradeOwnPrice(type);
    // The upgrade's own price is added in brackets only when requirements change the total: 150
    // with 100 of its own reads "150 (100)".
    if (total == own)
        SDL_snprintf(text, capacity, "%i", total);
    else
        SDL_snprintf(text, capacity, "%i (%i)", total, own);
}

void ZWeaponUpgradeUtils::GetNotBoughtDependentUpgrades(int type, SUpgradeList& list) const
{
    list.m_nCount = 0;
    if (!UpgradeKindFits(type))
        return;
    // The asked kind starts out as visited, so it never lists itself when a requirement leads back
    // to it.
    uint64_t visited = UpgradeBit(type);
    CollectNotBought(type, visited, list);
}

void ZWeaponUpgradeUtils::CollectNotBought(int type, uint64_t& visited, SUpgradeList& list) const
{
    const ZTK3WeaponUpgrade* listed = GetUpgrade(type);
    if (!listed)
        return;
    EachUpgradeKind(listed->m_RequiredUpgrades, [&](int required) {
        if ((visited & UpgradeBit(required)) || CurrentHasAvailable(required))
            return;
        visited |= UpgradeBit(required);
        // Each requirement is listed ahead of its own requirements. Once the list is full the walk
        // goes on, but further kinds are left out.
        if (list.m_nCount < SUpgradeList::kMax)
            list.m_aTypes[list.m_nCount++] = EUpgradeType(required);
        CollectNotBought(required, visited, list);
    });
}
