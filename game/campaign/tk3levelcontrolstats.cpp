// The level control's counting into the mission statistics: deaths and wounds by the victim's
// role, the weapons that killed and were fired, shots, accidents, bodies found, disguises and
// targets, and the finishing of the record at the mission's end.
#include "game/campaign/tk3levelcontrol.h"
#include "game/actors/teskerweaponstorage.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemammo.h"
#include "engine/scene/geom.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/tesker3.h"
#include "host/mods/api/apihooks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

ZMessageResolver s_msgLevelCharacterKilled("CharacterKilled");

// Actor roles the statistics tell apart.
enum : uint32_t { kCivilian = 0, kGuard = 1, kVip = 2, kTarget = 3, kPolice = 5, kOptionalTarget = 6 };

ZTK3Actor* StatActor(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

// A death or wound enters the role counters only when the actor carries this flag; CharacterKilled
// and CharacterHarmed both ask here.
bool CountsInStatistics(const ZTK3Actor& actor)
{
    return (actor.m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagDamageFromPlayer) != 0;
}

bool AccidentCounted(const ZTK3Actor& actor)
{
    return (actor.m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagAccidentKilled) != 0;
}

bool IsTargetRole(uint32_t role)
{
    return role == kTarget || role == kOptionalTarget;
}

// The mark a body container leaves on the body it takes (the same bit keeps the body quiet).
bool InBodyContainer(const ZTK3Actor& actor)
{
    return actor.TestMore2(ZTK3Actor::kMore2Mute);
}

// The killed and wounded counters of a role; null for roles counted nowhere.
uint32_t* KilledOf(uint32_t role, sStatStruct& s)
{
    switch (role) {
    case kCivilian:
        return &s.innocents_killed;
    case kGuard:
        return &s.enemies_killed;
    case kVip:
        return &s.vips_killed;
    case kTarget:
    case kOptionalTarget:
        return &s.targets_killed;
    case kPolice:
        return &s.policemen_killed;
    default:
        return nullptr;
    }
}

uint32_t* WoundedOf(uint32_t role, sStatStruct& s)
{
    switch (role) {
    case kCivilian:
        return &s.innocents_wounded;
    case kGuard:
        return &s.enemies_wounded;
    case kVip:
        return &s.vips_wounded;
    case kTarget:
    case kOptionalTarget:
        return &s.targets_wounded;
    case kPolice:
        return &s.policemen_wounded;
    default:
        return nullptr;
    }
}

// The game weapon template of a weapon geom or of a weapon template itself.
ZTK3ItemTemplateWeapon* WeaponTemplateOf(ZGEOM* geom)
{
    if (!geom)
        return nullptr;
    if (geom->IsA<ZTK3ItemTemplateWeapon>())
        return static_cast<ZTK3ItemTemplateWeapon*>(geom);
    if (geom->IsA<ZTK3ItemWeapon>())
        return static_cast<ZTK3ItemWeapon*>(geom)->GetTK3WeaponTemplate();
    return nullptr;
}

// Adds one use for a template ref. Only a new key changes the layout of the table, so only then is
// it arranged again; a known key is counted up in place.
void CountOne(ZIntHash<unsigned int>& table, unsigned key)
{
    if (unsigned int* count = table.Get(key))
        ++*count;
    else if (table.Put(key, 1u, true))
        ZTK3LevelControl::ArrangeWeaponTable(table);
}

// Every entry of a table in table order.
template <class F>
void ForEachEntry(const ZIntHash<unsigned int>& table, F visit)
{
    auto& hash = const_cast<ZIntHash<unsigned int>&>(table);
    const auto* nodes = static_cast<const ZIntHash<unsigned int>::SNode*>(hash.GetArray());
    for (unsigned slot = 0; slot < hash.Slots(); ++slot)
        if (hash.IsOccupied(slot))
            visit(nodes[slot].m_Key, nodes[slot].m_Value);
}

ZTesker3* StatPlayer()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

// Counts custom weapons in a list and in the containers it holds. The inventory is depth 0, so
// containers are opened down to depth 2 and anything deeper counts as 0. The limit also ends the
// recursion if containers should hold each other.
uint32_t CustomWeaponsIn(const REFTAB* list, int depth)
{
    uint32_t count = 0;
    if (!list || depth > 2)
        return 0;
    for (int i = 0; i < list->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list->GetRefNr(i));
        if (!geom)
            continue;
        if (geom->IsA<ZTK3ItemWeaponCustom>())
            ++count;
        else if (geom->IsA<ZTK3ItemContainer>())
            count += CustomWeaponsIn(static_cast<ZTK3ItemContainer*>(geom)->GetContainedItems(), depth + 1);
    }
    return count;
}

}  // namespace

// Copies the entries out, sorts them by key and puts them back in ascending order. Refilling by
// key instead of by first use matters to the readers that take the first match or the first of
// equal counts in table order.
void ZTK3LevelControl::ArrangeWeaponTable(ZIntHash<unsigned int>& table)
{
    std::vector<std::pair<unsigned, unsigned int>> entries;
    entries.reserve(table.Count());
    ForEachEntry(table, [&](unsigned key, unsigned int count) { entries.emplace_back(key, count); });
    std::sort(entries.begin(), entries.end());
    table.Clear();
    for (const auto& [key, count] : entries)
        table.Put(key, count, true);
}

// Moves an actor from wounded to killed in its role's counters. A civilian wounded earlier takes
// innocents_wounded from 1 to 0 and innocents_killed from 0 to 1. Deaths already marked as
// accidents are left out here, so IncAccidentKills has to run before this call for that to work.
// The message and the mod hook at the end are reached for any ref, even one that is no actor.
void ZTK3LevelControl::CharacterKilled(unsigned long ref)
{
    if (ZTK3Actor* actor = StatActor(ref)) {
        if (CountsInStatistics(*actor) && !AccidentCounted(*actor)) {
            // Remembered before the removal, because the wound counter is corrected only for an
            // actor that was counted as wounded.
            const bool wounded = m_HarmedActors.Exists(ref);
            if (wounded)
                m_HarmedActors.RemoveIfExists(ref);
            if (uint32_t* killed = KilledOf(actor->m_eCharacterType, m_stats)) {
                ++*killed;
                uint32_t* wounds = WoundedOf(actor->m_eCharacterType, m_stats);
                // A wound counted before becomes the kill (never below 0 for a count a script
                // set straight).
                if (wounded && *wounds > 0)
                    --*wounds;
            }
        }
        // Hidden alive and killed in its hiding place: the container counted only the dead.
        if (InBodyContainer(*actor) && !IsTargetRole(actor->m_eCharacterType))
            ++m_stats.bodies_hidden;
    }
    if (m_pGeom) {
        // The message carries the address of this local copy, so a receiver must copy the ref and
        // not keep the pointer.
        unsigned long victim = ref;
        m_pGeom->SendCommand(s_msgLevelCharacterKilled.Id(), &victim, m_pGeom);
    }
    PortModOnActorKilled(ref);
}

// Counts an actor as wounded once, however often it is hit: three hits on the same guard add 1 to
// enemies_wounded. The list of harmed actors is also what lets CharacterKilled take the wound
// back.
void ZTK3LevelControl::CharacterHarmed(unsigned long ref)
{
    ZTK3Actor* actor = StatActor(ref);
    if (!actor || !CountsInStatistics(*actor) || m_HarmedActors.Exists(ref))
        return;
    m_HarmedActors.Add(ref);
    if (uint32_t* wounds = WoundedOf(actor->m_eCharacterType, m_stats))
        ++*wounds;
}

// Records the same use in two ways: the target slot keeps the ref of the weapon itself, while the
// table is keyed by its template, so two guns made from one template share a count.
void ZTK3LevelControl::WeaponUsed(unsigned long weapon, unsigned long victim)
{
    PortModOnWeaponUsed(weapon, victim);
    TargetKilledWith(victim, weapon);
    ZTK3ItemTemplateWeapon* weaponTemplate = WeaponTemplateOf(weapon ? ZGEOM::RefToPtr(weapon) : nullptr);
    if (weaponTemplate)
        CountOne(m_WeaponsUsedToKill, unsigned(weaponTemplate->GetRef()));
}

void ZTK3LevelControl::TargetKilledWith(unsigned long victim, unsigned long weapon)
{
    // A victim of 0 must not reach GetTargetNum, where it would match an empty target slot. A
    // later weapon for the same target replaces the earlier one.
    const int slot = victim ? GetTargetNum(victim) : -1;
    if (slot >= 0)
        m_arTargetKilledWith[slot] = weapon;
}

// The table grows by one per call, but shots_fired grows by the projectiles of the first ammo
// template. A weapon with 8 projectiles per shot adds 1 to the table and 8 to shots_fired.
void ZTK3LevelControl::IncShotCount(ZItem* weapon)
{
    ZTK3ItemTemplateWeapon* weaponTemplate = WeaponTemplateOf(weapon);
    if (!weaponTemplate) {
        ++m_stats.shots_fired;
        return;
    }
    CountOne(m_WeaponsFired, unsigned(weaponTemplate->GetRef()));
    ZItemTemplateAmmo* ammo = weaponTemplate->GetAmmoTemplate(0);
    const int projectiles = ammo ? ammo->GetProjectilesPerShot() : 1;
    // A negative projectile count is taken as 0; converted to unsigned it would become a huge
    // number.
    m_stats.shots_fired += uint32_t(projectiles > 0 ? projectiles : 0);
}

void ZTK3LevelControl::IncCleanKills(unsigned long actor)
{
    // An actor of 0 counts as an ordinary clean kill; without the test it would match an empty
    // target slot.
    if (actor && GetTargetNum(actor) >= 0)
        ++m_stats.target_clean_kills;
    else
        ++m_stats.clean_kills;
}

// Counts a death as an accident when no weapon is recorded as the last damage, or when the caller
// forces it. The flag set here stops a second count and also keeps the actor out of
// CharacterKilled's role counters and out of IncBodiesFound.
void ZTK3LevelControl::IncAccidentKills(unsigned long ref, bool force)
{
    ZTK3Actor* actor = StatActor(ref);
    if (!actor || AccidentCounted(*actor))
        return;
    if (force || !actor->m_rLastDamageWeapon.m_rRef) {
        ++m_stats.accident_kills;
        actor->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagAccidentKilled;
    }
}

void ZTK3LevelControl::IncBodiesFound(unsigned long ref)
{
    ZTK3Actor* actor = StatActor(ref);
    if (!actor || AccidentCounted(*actor))
        return;
    if (IsTargetRole(actor->m_eCharacterType))
        ++m_stats.target_bodies_found;
    else
        ++m_stats.bodies_found;
}

// Adds an outfit to the list of disguises unless it is the player's default one or is already
// known. Two ZTK3TkAs outfits count as the same disguise when their m_iGroup is equal: two
// different refs of group 4 fill one entry. Other geoms are compared by ref alone.
void ZTK3LevelControl::DisguiseUsed(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    ZTesker3* player = StatPlayer();
    if (!geom || (player && geom == player->m_pDefaultOutfit))
        return;
    const int outfit = geom->IsA<ZTK3TkAs>() ? static_cast<ZTK3TkAs*>(geom)->m_iGroup : 0;
    const bool numbered = geom->IsA<ZTK3TkAs>();
    const int used = m_iNumDisguises < 0 ? 0 : (m_iNumDisguises > kMaxDisguises ? kMaxDisguises : m_iNumDisguises);
    for (int i = 0; i < used; ++i) {
        if (m_arDisguises[i].m_rRef == ref)
            return;
        ZGEOM* other = ZGEOM::RefToPtr(m_arDisguises[i].m_rRef);
        if (numbered && other && other->IsA<ZTK3TkAs>() && static_cast<ZTK3TkAs*>(other)->m_iGroup == outfit)
            return;
    }
    // Once kMaxDisguises entries are in use, further outfits are dropped and the count stays at
    // that limit.
    if (used < kMaxDisguises) {
        m_arDisguises[used] = ref;
        m_iNumDisguises = used + 1;
    }
}

// Returns the slot from 0, or -1 when the ref is in none. Empty slots hold 0, so callers must rule
// out a ref of 0 beforehand.
int ZTK3LevelControl::GetTargetNum(unsigned long ref) const
{
    for (int i = 0; i < kTargets; ++i)
        if (m_arTargets[i].m_rRef == ref)
            return i;
    return -1;
}

// Here n counts from 1, unlike the result of GetTargetNum: a target set with n = 1 is found again
// as 0. Numbers out of range are ignored.
void ZTK3LevelControl::SetTargetNum(unsigned long ref, int n)
{
    if (n >= 1 && n <= kTargets)
        m_arTargets[n - 1] = ref;
}

// Gives the count of the first template of this kind in table order, not a sum over several.
// ForEachEntry cannot be stopped early, so the found flag makes the remaining visits do nothing.
uint32_t ZTK3LevelControl::GetWeaponKills(int kind) const
{
    bool found = false;
    uint32_t kills = 0;
    ForEachEntry(m_WeaponsUsedToKill, [&](unsigned key, unsigned int count) {
        if (found)
            return;
        ZTK3ItemTemplateWeapon* weapon = WeaponTemplateOf(ZGEOM::RefToPtr(key));
        if (weapon && int(weapon->GetTK3ItemType()) == kind) {
            found = true;
            kills = count;
        }
    });
    return kills;
}

ZTK3ItemTemplateWeapon* ZTK3LevelControl::GetMostUsedWeapon(uint32_t* kills) const
{
    ZTK3ItemTemplateWeapon* best = nullptr;
    uint32_t most = 0;
    ForEachEntry(m_WeaponsUsedToKill, [&](unsigned key, unsigned int count) {
        ZTK3ItemTemplateWeapon* weapon = WeaponTemplateOf(ZGEOM::RefToPtr(key));
        // Strictly greater, so among equal counts the first in table order stays: with 5, 5 and 3
        // the first is returned. An empty table gives null and 0 kills.
        if (weapon && (!best || count > most)) {
            best = weapon;
            most = count;
        }
    });
    if (kills)
        *kills = most;
    return best;
}

// Sums table counts, which grow by one per shot whatever the number of projectiles, so the result
// is not in the same unit as shots_fired.
uint32_t ZTK3LevelControl::GetNoisyShots() const
{
    uint32_t noisy = 0;
    ForEachEntry(m_WeaponsFired, [&](unsigned key, unsigned int count) {
        ZTK3ItemTemplateWeapon* weapon = WeaponTemplateOf(ZGEOM::RefToPtr(key));
        if (weapon && weapon->GetSilencerType() == ZTK3ItemTemplateWeapon::eNotSilent)
            noisy += count;
    });
    return noisy;
}

uint32_t ZTK3LevelControl::GetCustomWeaponsInventoryCount() const
{
    ZTesker3* player = StatPlayer();
    return player ? CustomWeaponsIn(player->InventoryList(), 0) : 0;
}

uint32_t ZTK3LevelControl::CalcActorCount() const
{
    ZLIST* tracked = ZLIST::m_TrackLinkObjectsInstance;
    if (!tracked || !tracked->m_pMembers)
        return 0;
    uint32_t count = 0;
    for (int i = 0; i < tracked->m_pMembers->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(tracked->m_pMembers->GetRefNr(i));
        if (geom && geom->IsA<ZTK3Actor>() && static_cast<ZTK3Actor*>(geom)->m_eActorSpecies == 0)
            ++count;
    }
    return count;
}

// Whatever was brought and is now neither carried nor in one of the two storages was left behind:
// 3 brought, 1 carried and 1 stored gives 1. Holding more than was brought gives 0, since the
// unsigned subtraction would wrap.
uint32_t ZTK3LevelControl::CustomWeaponsLeftOnLevel() const
{
    uint32_t carried = GetCustomWeaponsInventoryCount();
    for (const ZTeskerWeaponStorage* storage : {m_pNormalWeaponStorage, m_pSmuggleWeaponStorage})
        if (storage)
            carried += uint32_t(storage->NrOfCustomWeaponsInStorage());
    return m_iCustomWeaponsBrought > carried ? m_iCustomWeaponsBrought - carried : 0;
}

void ZTK3LevelControl::FinishStatistics()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    m_stats.main_target_number = 0;
    m_stats.current_level = uint32_t(game ? game->m_LevelLinking.GetCurrentLevelNum() : 0);
    // Hits can outnumber the shots counted (a shotgun's projectiles hit apart): never below 0.
    m_stats.shots_missed = m_stats.shots_fired > m_stats.shots_hit ? m_stats.shots_fired - m_stats.shots_hit : 0;
    // Only witnesses still alive at this point count; a ref that no longer leads to an actor is
    // passed over.
    for (int i = 0; i < m_Witnesses.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_Witnesses.GetRefNr(i));
        if (geom && geom->IsA<ZActor>() && !static_cast<ZActor*>(geom)->IsDead())
            ++m_stats.witnesses;
    }
    // Turns the weapon refs stored by TargetKilledWith into item types, with 0 for a target that
    // has no recorded weapon or one that no longer resolves to an item.
    for (int i = 0; i < kTargets; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_arTargetKilledWith[i].m_rRef);
        int kind = 0;
        if (geom && geom->IsA<ZTK3ItemWeapon>())
            kind = int(static_cast<ZTK3ItemWeapon*>(geom)->GetTK3ItemType());
        else if (geom && geom->IsA<ZTK3Item>())
            kind = int(static_cast<ZTK3Item*>(geom)->GetTK3ItemType());
        m_stats.target_killed_with[i] = kind;
    }
    uint32_t kills = 0;
    // Without a weapon in the table both preferred fields keep the values they had.
    if (ZTK3ItemTemplateWeapon* weapon = GetMostUsedWeapon(&kills)) {
        m_stats.preferred_weapon = int32_t(weapon->GetTK3ItemType());
        m_stats.preferred_weapon_kills = kills;
    }
    m_stats.noisy_shots = GetNoisyShots();
    CalculateExtraStats();
    m_stats.custom_weapons_left_on_level = CustomWeaponsLeftOnLevel();
    m_stats.disguises_used = uint32_t(m_iNumDisguises);
    m_stats.time = uint32_t(g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0);
    ZTesker3* player = StatPlayer();
    // Judged by the outfit worn at the end: 1 when it is not the default one, and 0 when there is
    // no player.
    m_stats.suit_left_on_level = player && player->m_pCurrentOutfit != player->m_pDefaultOutfit ? 1u : 0u;
}
