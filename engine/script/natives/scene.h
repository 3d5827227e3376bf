// Natives of the script class Scene: scene objects by REF (position, box tests, distances,
// controllers, parent, doors, rooms). A REF that does not resolve to the class a row needs gives
// the row's stated result and changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

#include <cstdint>

void Scene__Setobjectposition(REF object, float x, float y, float z);
void Scene__Setobjectpositionv3(REF object, ZVector3<float> position);
// (0, 0, 0) when the REF does not resolve.
ZVector3<float> Scene__Getobjectposition(REF object);
// The geoms the collision system finds in a box (at most 32 a call), the first min(found,
// capacity) written as REFs; returns that number.
int Scene__Getgeomsinsidebox(REF box, REF* refs, int capacity, uint8_t rooms, uint8_t global);
// The tracked linked objects (actors and the player) whose root point lies in the box, in list
// order, at most capacity of them.
int Scene__Getactorsinbox(REF box, REF* refs, int capacity);
int Scene__Isbox(REF object);
int Scene__Isposinsidebox(REF box, ZVector3<float> position);
// A random point in a box; another object's world position; (0, 0, 0) when nothing resolves.
ZVector3<float> Scene__Getposinbox(REF object);
void Scene__Setscale(REF box, float x, float y, float z);
// Events matched by name without regard to case, '*' matching any run of characters.
int Scene__Objecthascontroller(REF object, const char* name);
REF Scene__Getcontrolleronobject(REF object, const char* name);
// 1.0e38 when a REF does not resolve.
float Scene__Getdistancebetweenobjects(REF a, REF b);
// An actor's root point less its boid's push from the crowd (x and z).
float Scene__Getdistbetweenobjectandpos(REF object, ZVector3<float> position);
float Scene__Getdistbetweenobjectandpos2D(REF object, ZVector3<float> position);
// The count a frisk point writes in answer to "FriskAccessDenied"; 0 when nobody answers.
int Scene__Getnumofaccessdenies(REF friskPoint, REF asked);
void Scene__Makeinactive(REF object);
void Scene__Makeactive(REF object);
// The status a door writes in answer to "DoorStatus"; −1 when nobody answers.
int Scene__Getdoorstatus(REF door);
REF Scene__Getparent(REF object);
// 1 when a group's child "Delete" is hidden.
int Scene__Isshattered(REF object);
// 1 when the object's name matches "*Ground*".
int Scene__Isground(REF object);
int Scene__Setnoiselevel(REF room, int level);
// −1 for anything but a room.
int Scene__Getnoiselevel(REF room);
// 1 when the object's owner room lies outside.
int Scene__Getisinoutsidelocation(REF object);

// The records the two questions send (the receivers fill them in).
struct SScriptAccessDeniedQuery {
    uint64_t m_lRef;
    int32_t m_iCount;
};
struct SScriptDoorStatusReply {
    int32_t m_iStatus;
};
