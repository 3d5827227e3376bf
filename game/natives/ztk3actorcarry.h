// Natives of the script class Ztk3Actor for what an actor carries: its weapon's magazine, drawing
// the weapon, the hands, the pockets, food and drink with their bites and infections, its
// inventory and its clothes. A REF that does not name what a row needs gives the row's failure
// value (0; 1 for the two pulls from a pocket) and changes nothing. Flags count by their low byte.
#pragma once

#include "engine/foundation/reftypes.h"

// Link actions of the hands: put the left or right item away, take one into the left or right.
constexpr int kActorPutAwayLeft = 5;
constexpr int kActorPutAwayRight = 6;
constexpr int kActorTakeLeft = 7;
constexpr int kActorTakeRight = 8;

// Results of Ztk3Actor__Getiteminfectiontype.
constexpr int kItemPoisoned = 13;
constexpr int kItemAnaesthetised = 14;
constexpr int kItemAphrodisiac = 17;

// Fills the own weapon's magazine with the count when it holds that many (a negative count or
// one above the magazine's size changes nothing).
void Ztk3Actor__Setammoinweapon(REF actor, int count);
// Draws the own weapon (made when needed) into the right hand, unless it is being drawn.
void Ztk3Actor__Pullweapon(REF actor);
int Ztk3Actor__Ownsownweapon(REF actor);
int Ztk3Actor__Isholdingitem(REF actor);
int Ztk3Actor__Hasfreehand(REF actor);
void Ztk3Actor__Putiteminrightpocket(REF actor, REF item);
void Ztk3Actor__Putiteminleftpocket(REF actor, REF item);
// 1 while the same take runs; else whether the take of the item started (0 for item 0).
int Ztk3Actor__Pullitemfromrightpocket(REF actor, REF item);
int Ztk3Actor__Pullitemfromleftpocket(REF actor, REF item);
void Ztk3Actor__Disablepickupclothes(int, REF actor);
void Ztk3Actor__Enablepickupclothes(int, REF actor);
int Ztk3Actor__Isitemedible(int, REF item);
int Ztk3Actor__Isitemdrinkable(int, REF item);
int Ztk3Actor__Getitemnumbitestotal(int, REF item);
int Ztk3Actor__Getitemnumbites(int, REF item);
// Takes a bite of the item in the actor's left hand; the bites left. A partly eaten item shows
// state 0x20, its last bite 0x40; an eaten one leaves the hand hidden and cannot be picked up.
int Ztk3Actor__Removeitembite(REF actor, REF item);
void Ztk3Actor__Restoreitembites(int, REF item, int count);
int Ztk3Actor__Getiteminfectiontype(int, REF item);
void Ztk3Actor__Aimweaponatpos(REF actor, void* position, float time);
void Ztk3Actor__Playfireweaponsound(int, REF weapon);
// Fires the own weapon held in the right hand, also during a cut sequence.
void Ztk3Actor__M12_Albinofireweapon(REF actor, int useAimTarget, float spreadPercent, int fireFlag);
int Ztk3Actor__Isaiminposition(REF actor);
int Ztk3Actor__Numberofshotsleft(REF actor);
// The first item of the actor's inventory whose template is called the name (any case).
REF Ztk3Actor__Isitemininventory(REF actor, const char* name);
int Ztk3Actor__Additemtoinventory(REF actor, REF item);
// 1 when the item is still in the inventory afterwards.
int Ztk3Actor__Removeitemfrominventory(REF actor, REF item);
// Every item of the inventory drops at the actor's feet, owned by nobody.
void Ztk3Actor__Dumpinventorytoground(REF actor);
// The actor's own clothes leave as their bundle at its feet; the bundle's REF.
REF Ztk3Actor__Undress(REF actor);
// The actor puts on the clothes of a bundle lying on the level; 1 when done.
int Ztk3Actor__Dress(REF actor, REF bundle);
int Ztk3Actor__Iswearingclothes(int, REF actor);
REF Ztk3Actor__Getoriginalsuit(int, REF actor);
void Ztk3Actor__Onpickupitem(REF actor, REF item);
