// The natives of script class Ztk3Actor for what is around an actor: messages to the characters
// in a box or an elevator, the closest calm actor of a set of character types, light switches,
// the player's escort, elevators and the player hiding behind a door. A REF that does not name
// what a row needs gives the row's failure value (0; 1 for Ztk3Actor__Getlightswitchstate) and
// changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"

// At most this many characters in a box receive a box message.
constexpr int kActorBoxReceivers = 32;

// Sends the switch "ToggleOn" (on) or "ToggleOff" with the actor as sender.
void Ztk3Actor__Togglelightswitch(REF actor, REF lightSwitch, int on);
// The on-state of the geom's "LightSwitch" routine; 1 when it has none.
int Ztk3Actor__Getlightswitchstate(int, REF lightSwitch);
void Ztk3Actor__Settkescort(int, REF actor);
REF Ztk3Actor__Gettkescort(int);
// Every character with hands whose bounds meet the box (at most 32, the player among them) but
// the actor gets the message, in the collision module's order, with no sender.
void Ztk3Actor__Sendeventtoactorswithinbox(REF actor, unsigned short id, void* payload, REF box);
// The closest idle actor below tension 60 not ignoring help requests whose character type
// (0-5) has its bit in the mask, within the distance along the navigation mesh; one behind the
// direction (used when longer than 0.5) counts the distance more.
REF Ztk3Actor__Findclosestcharactertype(REF actor, int mask, void* direction, float distance);
int Ztk3Actor__Isenteringorleavingelevator(REF actor);
int Ztk3Actor__Isinorusingelevator(REF actor);
int Ztk3Actor__Isinoutsidelocation(REF actor);
REF Ztk3Actor__Isinelevator(REF actor);
// The elevator's answer to "GetHatchGeom", 0 outside an elevator.
REF Ztk3Actor__Getelevatorhatchgeom(REF actor);
// Every game actor in the elevator's tree but the actor gets the message, with no sender.
void Ztk3Actor__Broadcasttoothersinelevator(REF actor, REF elevator, unsigned short id, void* payload);
// Whether the point lies within the floor outline (x and z) of the elevator closest to the geom;
// height plays no part.
int Ztk3Actor__Ispointinsideelevatorarea(REF geom, void* point);
int Ztk3Actor__Isteskerhidingbehindnextdoor(REF actor, REF& door, void* position);
