// Natives of the script class Guardquartercontroller: guard quarters by their event REF (a level
// may hold several). A REF that names no guard quarters changes nothing and answers 0.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/script/scriptcall.h"

void Guardquartercontroller__Initializeweaponstorage(REF quarters, REF weaponTemplate);
void Guardquartercontroller__Registeractor(REF quarters, REF guard);
void Guardquartercontroller__Delegatetask(REF quarters, ScriptTask task);
void Guardquartercontroller__Taskdone(REF quarters, REF guard);
void Guardquartercontroller__Accepttask(REF quarters, ScriptTask task);
void Guardquartercontroller__Actornotavailable(REF quarters, REF guard);
// The controller's own geom's REF when no box with room is in reach; 0 for a geom that does not
// resolve.
REF Guardquartercontroller__Getclosestbodybagbox(REF quarters, REF geom);
void Guardquartercontroller__Decreasebodybagboxcapacity(REF quarters, REF box);
int Guardquartercontroller__Canaddweapontostorage(REF quarters, REF weapon);
void Guardquartercontroller__Placeweaponinstorage(REF quarters, REF weapon);
void Guardquartercontroller__Removeweaponfromstorage(REF quarters, REF weapon);
void Guardquartercontroller__Getstorageposdirref(REF quarters, float* position, float* direction, REF& rack);
int Guardquartercontroller__Isweaponinstorage(REF quarters, REF weaponTemplate);
REF Guardquartercontroller__Getweaponreffromstorage(REF quarters, REF weaponTemplate);
