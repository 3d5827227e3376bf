// Natives of the script class Pathfollower: a character's path follower, named by its event REF
// (not its geom's). A REF that names no path follower gives each row's stated result (0; 4 for
// the path type; 1 for the two walking flags) and changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"

int Pathfollower__Ispathfollowervalid(REF follower);
int Pathfollower__Numwaypointlists(REF follower);
void Pathfollower__Setwaypointindex(REF follower, int index);
void Pathfollower__Useclosestonstart(REF follower, int on);
REF Pathfollower__Getnextwaypoint(REF follower);
void Pathfollower__Setwaypointlist(REF follower, int n);
REF Pathfollower__Getcurrentwaypointlist(REF follower);
void Pathfollower__Setexternalwaypointlist(REF follower, REF list);
// Any value: one that is no path type makes the follower repeat its waypoint.
void Pathfollower__Setpathtype(REF follower, int type);
int Pathfollower__Getpathtype(REF follower);
int Pathfollower__Getusewalk(REF follower);
int Pathfollower__Getplayanimswhilewalking(REF follower);
