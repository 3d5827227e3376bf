// What the player's actions register at start-up: the message a projectile hit sends, the
// binding that ends the death sequence and its action (the in-game death reads it).
#include "game/player/actions/teskeraction.h"

#include "host/input/actionmanager.h"

ZMessageResolver ZTeskerActionToolFuncs::m_msgProjectileHit("ProjectileHit");
Action::ZHandle a_EndDeathSequence("EndDeathSequence");

namespace {

Action::ZStaticBinds DeathSequenceBinding(Action::eBindsPlayerActions,
    "DeathSequenceInput={EndDeathSequence=tap(kb,escape);};");

}  // namespace
