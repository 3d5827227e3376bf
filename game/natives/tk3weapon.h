// Natives of the script class Tk3Weapon: what scripts ask of weapon items and weapon templates.
// Every row checks the class of its REF (a weapon item, a weapon template or a game container)
// and answers its failure value for anything else.
#pragma once

#include "engine/foundation/reftypes.h"

REF Tk3Weapon__Getweapontemplate(REF weapon);
// 2 for pistols and revolvers, 3 for submachine guns, 4 for machine guns, rifles, pump guns and
// shotguns, 1 for every other type; 0 when the REF is no weapon template.
int Tk3Weapon__Getweapontype(REF weaponTemplate);
// 1.0 when the REF is no weapon template.
float Tk3Weapon__Gettimebetweenshots(REF weaponTemplate);
int Tk3Weapon__Getweaponoperations(REF weaponTemplate);
int Tk3Weapon__Weaponfiresprojectiles(REF weapon);
int Tk3Weapon__Getprojectilesinmagazine(REF weapon);
// Only a weapon whose template fires projectiles is emptied or filled (1); else 0.
int Tk3Weapon__Emptyweapon(REF weapon);
int Tk3Weapon__Setprojectilesinmagazine(REF weapon, int count, int chambered);
int Tk3Weapon__Weaponissmall(REF weapon);
int Tk3Weapon__Issniper(REF weapon);
// Only game containers answer; a weapon gives 0.
int Tk3Weapon__Isdetectable(REF item);
