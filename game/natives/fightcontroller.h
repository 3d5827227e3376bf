// Natives of the script class Fightcontroller: the level's fight controller (the
// "FightController" routine the game data keeps). Without one the query rows answer 0, the
// should-attack row 1 and the others do nothing.
#pragma once

#include "engine/foundation/reftypes.h"

int Fightcontroller__Attackingtarget(REF actor, int channel, REF target);
void Fightcontroller__Requestcoverfire(REF actor, REF target);
void Fightcontroller__Huntingtarget(REF actor, int channel, REF target);
void Fightcontroller__Standby(REF actor, int channel, REF target);
void Fightcontroller__Updatetargetinfo(REF actor, REF target, REF dress);
void Fightcontroller__Signoff(REF actor);
REF Fightcontroller__Querytarget(REF actor, int channel);
REF Fightcontroller__Querytargetclose(REF actor);
int Fightcontroller__Queryshouldattack(REF actor, REF target);
int Fightcontroller__Iscombathappening();
void Fightcontroller__Requestnewposition(REF actor);
