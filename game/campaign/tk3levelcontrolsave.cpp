// The level control in a saved game: its property list by position (the saved members in their
// fixed order; the water-splash system is the only scene entry), then in saved games the two
// weapon tables by name and the music state; the statistics record travels as one raw block.
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

namespace {

using C = ZTK3LevelControl;
constexpr unsigned kSave = RTP::kSaveStream;

// The three syringe counts share one array but are saved as separate entries: index 0 is the
// sedative, 1 the heart attack and 2 the poison.
void GetHeartAttack(C& c, int32_t& v) { v = c.m_aiSyringesLeft[1]; }
void SetHeartAttack(C& c, const int32_t& v) { c.m_aiSyringesLeft[1] = v; }
void GetPoison(C& c, int32_t& v) { v = c.m_aiSyringesLeft[2]; }
void SetPoison(C& c, const int32_t& v) { c.m_aiSyringesLeft[2] = v; }
void GetSedative(C& c, int32_t& v) { v = c.m_aiSyringesLeft[0]; }
void SetSedative(C& c, const int32_t& v) { c.m_aiSyringesLeft[0] = v; }
// A saved count beyond the table's room is taken as full.
void GetNumDisguises(C& c, int32_t& v) { v = c.m_iNumDisguises; }
void SetNumDisguises(C& c, const int32_t& v)
{
    // A negative count becomes 0. The limits matter because the count is the number of entries of
    // m_arDisguises in use.
    c.m_iNumDisguises = v < 0 ? 0 : (v > C::kMaxDisguises ? C::kMaxDisguises : v);
}

// The chain is linked backwards: each entry points to the one declared above it, and Info starts
// at s_DeathTime, the last. Entries are matched by position, so inserting, removing or swapping
// one shifts those that follow and breaks existing saved games.
const RTP::ZPropertyBase s_Splash = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&C::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_Pool = {&s_Splash, nullptr, kSave, RTP::kMember<&C::m_rBreathEmitterPool>};
const RTP::ZPropertyBase s_Boxes = {&s_Pool, nullptr, kSave, RTP::kMember<&C::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_Device = {&s_Boxes, nullptr, kSave, RTP::kMember<&C::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_Witnesses = {&s_Device, nullptr, kSave, RTP::kMember<&C::m_Witnesses>};
const RTP::ZPropertyBase s_Extra = {&s_Witnesses, nullptr, kSave, RTP::kMember<&C::m_ExtraItems>};
const RTP::ZPropertyBase s_Start = {&s_Extra, nullptr, kSave, RTP::kMember<&C::m_StartItems>};
const RTP::ZPropertyBase s_Sedative = {&s_Start, nullptr, kSave, RTP::kAccessor<&GetSedative, &SetSedative>};
const RTP::ZPropertyBase s_Poison = {&s_Sedative, nullptr, kSave, RTP::kAccessor<&GetPoison, &SetPoison>};
const RTP::ZPropertyBase s_Heart = {&s_Poison, nullptr, kSave, RTP::kAccessor<&GetHeartAttack, &SetHeartAttack>};
const RTP::ZPropertyBase s_Notoriety = {&s_Heart, nullptr, kSave, RTP::kMember<&C::m_bShowNotoriety>};
const RTP::ZPropertyBase s_Reserved2 = {&s_Notoriety, nullptr, kSave, RTP::kMember<&C::m_iReserved2>};
const RTP::ZPropertyBase s_Reserved1 = {&s_Reserved2, nullptr, kSave, RTP::kMember<&C::m_iReserved1>};
const RTP::ZPropertyBase s_ReservedTime = {&s_Reserved1, nullptr, kSave, RTP::kMember<&C::m_tReserved>};
const RTP::ZPropertyBase s_Pause = {&s_ReservedTime, nullptr, kSave, RTP::kMember<&C::m_AudioPauseObjects>};
const RTP::ZPropertyBase s_Harmed = {&s_Pause, nullptr, kSave, RTP::kMember<&C::m_HarmedActors>};
const RTP::ZPropertyBase s_KilledWith = {&s_Harmed, nullptr, kSave, RTP::kMember<&C::m_arTargetKilledWith>};
const RTP::ZPropertyBase s_Targets = {&s_KilledWith, nullptr, kSave, RTP::kMember<&C::m_arTargets>};
const RTP::ZPropertyBase s_Actors = {&s_Targets, nullptr, kSave, RTP::kMember<&C::m_iActorCount>};
const RTP::ZPropertyBase s_Brought = {&s_Actors, nullptr, kSave, RTP::kMember<&C::m_iCustomWeaponsBrought>};
const RTP::ZPropertyBase s_Tape = {&s_Brought, nullptr, kSave, RTP::kMember<&C::m_bTapeStolen>};
const RTP::ZPropertyBase s_NumDisguises = {&s_Tape, nullptr, kSave, RTP::kAccessor<&GetNumDisguises, &SetNumDisguises>};
const RTP::ZPropertyBase s_Disguises = {&s_NumDisguises, nullptr, kSave, RTP::kMember<&C::m_arDisguises>};
const RTP::ZPropertyBase s_DeathTime = {&s_Disguises, nullptr, kSave, RTP::kMember<&C::m_fPlayerDeathTime>};

bool InSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// Writes the count first, then a pair for each occupied slot: the number of uses and the weapon.
// The key goes through SaveRef because it is the ref of a weapon template. LoadTable must read in
// this same order, and the names have to agree on both sides.
void SaveTable(IOutputSerializerStream& stream, ZIntHash<unsigned int>& table, const char* countName,
               const char* usedName, const char* weaponName)
{
    uint32_t count = table.Count();
    stream.Exchange(countName, count);
    const auto* nodes = static_cast<ZIntHash<unsigned int>::SNode*>(table.GetArray());
    for (unsigned slot = 0; slot < table.Slots(); ++slot) {
        if (!table.IsOccupied(slot))
            continue;
        uint32_t used = nodes[slot].m_Value;
        stream.Exchange(usedName, used);
        RTP::SaveRef(stream, weaponName, nodes[slot].m_Key);
    }
}

// Refills a table from the stream; a count the stream does not hold fails the restore at the
// entry it runs out (nothing is taken past the end).
void LoadTable(IInputSerializerStream& stream, ZIntHash<unsigned int>& table, const char* countName,
               const char* usedName, const char* weaponName)
{
    // Whatever was counted before the load is dropped, so loading replaces the table and does not
    // add to it.
    table.Clear();
    uint32_t count = 0;
    stream.Exchange(countName, count);
    for (uint32_t i = 0; i < count && !stream.IsFailed(); ++i) {
        uint32_t used = 0;
        stream.Exchange(usedName, used);
        const unsigned long weapon = RTP::LoadRef(stream, weaponName);
        // Tested again after both reads, so an entry that was only half read is not put into the
        // table. With a count of 5 and data for 3, the loop ends in the fourth round.
        if (stream.IsFailed())
            break;
        table.Put(unsigned(weapon), used, true);
    }
    // A damaged table ends up empty rather than partly filled. A complete one is arranged by key,
    // as CountOne does for a new weapon, so that counting goes on from the same arrangement after
    // a load.
    if (stream.IsFailed())
        table.Clear();
    else
        ZTK3LevelControl::ArrangeWeaponTable(table);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControl::Info = {&s_DeathTime, &ZEventBase::Info, "ZTK3LevelControl"};

// Serves both directions, so the order of the map and the record is the same for saving and
// loading. Without an in-game map its part is left out, which means the map must be present in
// both cases or in neither.
void ZTK3LevelControl::LoadSave(ISerializerStream& stream, bool saving)
{
    // The in-game map's own state goes first.
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData); game && game->m_pIngameMap)
        game->m_pIngameMap->LoadSaveSelfOnly(stream, saving);
    // The bytes go out as they lie in memory, so a change to the size or member order of the
    // record changes the format of the saved game. The record must also stay free of pointers,
    // which would mean nothing after a load.
    stream.ExchangeRaw(ZToken(ZToken::Void), &m_stats, sizeof m_stats);
}

// The property list is written by the base class first. The tables and the music follow in saved
// games only; other streams end after the properties. LoadObject repeats these steps one for one.
void ZTK3LevelControl::SaveObject(IOutputSerializerStream& stream)
{
    RTP::cBase::SaveObject(stream);
    if (!InSaveGame(stream))
        return;
    SaveTable(stream, m_WeaponsUsedToKill, "m_WeaponsUsedToKill", "m_WeaponsUsedToKill.iNumUsed",
              "m_WeaponsUsedToKill.rWeapon");
    SaveTable(stream, m_WeaponsFired, "m_WeaponsFired", "m_WeaponsFired.iNumUsed", "m_WeaponsFired.rWeapon");
    ExchangeMusic(stream);
}

void ZTK3LevelControl::LoadObject(IInputSerializerStream& stream)
{
    RTP::cBase::LoadObject(stream);
    if (!InSaveGame(stream))
        return;
    // If this table fails, the next call clears its own table and reads no entries, so both are
    // empty after a damaged stream.
    LoadTable(stream, m_WeaponsUsedToKill, "m_WeaponsUsedToKill", "m_WeaponsUsedToKill.iNumUsed",
              "m_WeaponsUsedToKill.rWeapon");
    LoadTable(stream, m_WeaponsFired, "m_WeaponsFired", "m_WeaponsFired.iNumUsed", "m_WeaponsFired.rWeapon");
    // The music state is not touched once the stream has failed.
    if (!stream.IsFailed())
        ExchangeMusic(stream);
}
