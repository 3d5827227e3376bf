// What the actor asks of its steering boid. The actor keeps only a pointer to its human boid and
// reaches it through these functions; a null boid is accepted everywhere and does nothing.
#pragma once

class ISerializerStream;
class ZActor;
class ZHumanBoid;

// Makes the actor's boid with the next boid id, the scene's navigation runtime, the actor's
// entity node and the actor as owner, adds it to the game data's boid system and leaves it
// inactive (state 5). Null when no boid can be made.
ZHumanBoid* ActorBoidCreate(ZActor* actor);
// Takes the boid out of the boid system and frees it.
void ActorBoidDestroy(ZHumanBoid* boid);
// Puts the boid and its tracker node at a position.
void ActorBoidTeleport(ZHumanBoid* boid, const float* position);
// The boid's final target: a point, the wanted direction there and the distance left.
void ActorBoidSetFinalTarget(ZHumanBoid* boid, const float* position, const float* direction, float remaining);
// The boid's push weight in crowds.
void ActorBoidSetWeight(ZHumanBoid* boid, float weight);
// The boid's current speed (0 without a boid).
float ActorBoidSpeed(const ZHumanBoid* boid);
// The boid's own fields in the actor's saved-game record, and later its sub-target.
void ActorBoidLoadSave(ZHumanBoid* boid, ISerializerStream& stream, bool saving);
void ActorBoidSubTargetLoadSave(ZHumanBoid* boid, ISerializerStream& stream, bool saving);
