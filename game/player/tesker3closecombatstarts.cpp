// The starts of the player's close-combat, push, fibre-wire, syringe and tripwire-bomb actions.
// Their link actions are not made yet, so every start refuses (silently, as starts do).
#include "game/player/tesker3.h"

bool ZTesker3::StartActionPushActor(ZTK3Actor*, bool, int, bool) { return false; }
bool ZTesker3::StartActionPlaceTripwireBomb(ZItemWeapon*) { return false; }
bool ZTesker3::StartActionFiberwireSyringe(ZTK3ItemWeapon*, ZTK3Actor*) { return false; }
bool ZTesker3::StartActionSyringeOnItem(ZTK3ItemWeapon*, ZItem*, float) { return false; }
bool ZTesker3::StartActionCloseCombatKnife() { return false; }
bool ZTesker3::StartActionCloseCombatHedgeCutter() { return false; }
bool ZTesker3::StartActionCloseCombatPickAxe() { return false; }
bool ZTesker3::StartActionCloseCombatFireExtinguisher() { return false; }
bool ZTesker3::StartActionCloseCombatBaseballBat() { return false; }
bool ZTesker3::StartActionCloseCombatPitchfork() { return false; }
bool ZTesker3::StartActionCloseCombatShovel() { return false; }
bool ZTesker3::StartActionCloseCombatCaneSword() { return false; }
bool ZTesker3::StartActionCloseCombatStungun() { return false; }
bool ZTesker3::StartActionCloseCombatHammer() { return false; }
bool ZTesker3::StartActionCloseCombatScrewdriver() { return false; }
bool ZTesker3::StartActionCloseCombatSword() { return false; }
