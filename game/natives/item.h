// Natives of the script class Item: items moved between hands, owners and containers, dropped
// out of a hand with a physical fall or put down at a place, shown, hidden and reset, and asked
// what they are and hold. An item argument must name a ZItem, a body one a body with hands; a
// REF that does not name what the row needs gives the row's failure value (0; -1 for
// Item__Getanim) and changes nothing. Flags count by their low byte.
#pragma once

#include "engine/foundation/reftypes.h"

#include <cstdint>

class ZItem;
class ZLNKWHANDS;

// An item is on top of an elevator when it lies more than this above the car's origin.
constexpr float kItemOnElevatorHeight = 150.0f;

// Shows the item, makes it active and puts it into the body's right hand; 1 when done, 0 when
// the item's owner is neither the body nor the body's parent group.
int Item__Attachrhand(REF body, REF item);
int Item__Attachlhand(REF body, REF item);
// Empties the hand holding exactly this item (owned by the body or its parent group); the item
// keeps its owner. 1 when done.
int Item__Detachrhand(REF body, REF item);
int Item__Detachlhand(REF body, REF item);
// The game item back to normal, pickable, out of its owner's hand, owned by nobody, at the
// position and with no bites taken.
void Item__Resetedibleitem(REF item, void* position);
REF Item__Getlhanditem(REF body);
REF Item__Getrhanditem(REF body);
void Item__Enablepickup(REF item, int on);
// Gives the item its owner (0: none, the old owner's group taking it back where it stands), the
// owner's parent group the item's group; 1 for an item.
int Item__Setowner(REF owner, REF item);
// The owner and the group to move under (none when the REF names no group); 1 for an item.
int Item__Setownerparent(REF owner, REF parent, REF item);
REF Item__Getparent(REF item);
REF Item__Getowner(REF item);
void Item__Setitemstate(REF item, int state);
int Item__Getitemstate(REF item);
int Item__Isitemhidden(REF item);
int Item__Isitemactive(REF item);

// Drops the item out of the hand that holds it: it leaves its owner for the body's owner group
// and falls as a rigid body from where it was (a cigarette of the cigarette pool only leaves
// the hand). Without impact events (noEvent) the body is told to send none. Always 1.
int SlipItemFromHand(ZLNKWHANDS* body, ZItem* item, bool noEvent);
// The item slipped out of that hand, its REF; 0 for an empty hand.
REF Item__Sliprighthanditem(REF body);
REF Item__Sliprighthanditemnoevent(REF body);
REF Item__Sliplefthanditem(REF body);
REF Item__Sliplefthanditemnoevent(REF body);
// The item in that hand put down at the position, facing the body's way, owned by nobody; its
// REF, 0 for an empty hand. No physics starts.
REF Item__Putlhitemtopos(REF body, void* position);
REF Item__Putrhitemtopos(REF body, void* position);

int Item__Isitemcontainer(REF item);
void Item__Insertitemincontainer(REF item, REF container);
void Item__Removeitemfromcontainer(REF item, REF container);
int Item__Containweapons(REF container);
// 1 when the container holds a game weapon a metal detector finds (none of the kinds a frisk
// leaves alone).
int Item__Containmetallicweapons(REF container);
// 1 for an item that is no container or an empty one; 0 for REF 0 and a container holding items.
int Item__Iscontainerisempty(REF container);
void Item__Setvisibletonpcs(REF item, int on);
int Item__Iscontainercontainsitem(REF container, REF item);
// The first contained item whose template is called the name (any case; "<NONAME>" for a
// template without a name).
REF Item__Getitemincontainer(REF container, const char* name);
void Item__Clearfooddrinkinfection(REF item);

// The animation handle of the name on the item's main geometry, -1 when not found.
int Item__Getanim(REF item, const char* name);
// Plays the segment of the handle's animation on the game item's ground object; its animation
// id, 0 when nothing plays.
uint32_t Item__Playanimsegment(REF item, int16_t handle, uint32_t flags, float start, float end, float speed);
int Item__Useitemactivateanimation(REF item);
void Item__Setforceunpickablebytk(REF item, int on);
int Item__Getforceunpickablebytk(REF item);
void Item__Hideitem(REF item);
// State 4, then state 1.
void Item__Showitem(REF item);
int Item__Isitemlarge(REF item);
int Item__Isitemcigarette(REF item);
int Item__Hastemplate(REF itemTemplate, REF item);
int Item__Isitemontopofelevator(REF item);
// The uniform bone scale of the game item's ground object's bone modifier.
void Item__Setscale(REF item, float scale);
