// The engine's event hooks of the mod system (apihooks.cpp): rounds fired, weapons used on a
// target, kills and the stock mission outcome; with the tables they hand to Lua (the actor, the
// kill info, an item's identity) and the item class names.
#pragma once

#include <cstdint>

struct lua_State;
class ZTK3Actor;
class ZGEOM;

constexpr int kModWeaponUsedRing = 32;

struct SModWeaponUsed {
    int64_t m_lTarget;
    int64_t m_lWeapon;
};

void PortModOnWeaponFired(unsigned long weapon);
// Records the weapon last used on the target (one entry per target, the oldest replaced).
void PortModOnWeaponUsed(unsigned long weapon, unsigned long target);
void PortModOnActorKilled(unsigned long ref);
// True when a mod's custom rules take the stock completion or failure over.
bool PortModSuppressMissionOutcome(bool failed, const char* reason);

// The ring entry i (0 to 31) and the next write index.
const SModWeaponUsed& ModWeaponUsedEntry(int index);
int ModWeaponUsedNext();
void ModLuaEquipmentFrameBegin();
void ModLuaEquipmentReset();

// The item class name of an item type ("other" for values outside the table).
const char* ModItemClassName(int type);
void PushActorTable(lua_State* L, ZTK3Actor* actor);
void ModPushKillInfo(lua_State* L, ZTK3Actor* actor);
void ModPushItemIdentity(lua_State* L, ZGEOM* geom);
// The outfit's name for a ref, "" when it is no outfit.
const char* ModOutfitName(unsigned long ref);
