// The actor's boid calls while boids are not made yet: no actor gets a boid, and every call on a
// (null) boid does nothing.
#include "engine/actors/actorboid.h"

ZHumanBoid* ActorBoidCreate(ZActor*)
{
    return nullptr;
}

void ActorBoidDestroy(ZHumanBoid*) {}

void ActorBoidTeleport(ZHumanBoid*, const float*) {}

void ActorBoidSetFinalTarget(ZHumanBoid*, const float*, const float*, float) {}

void ActorBoidSetWeight(ZHumanBoid*, float) {}

float ActorBoidSpeed(const ZHumanBoid*)
{
    return 0.0f;
}

void ActorBoidLoadSave(ZHumanBoid*, ISerializerStream&, bool) {}

void ActorBoidSubTargetLoadSave(ZHumanBoid*, ISerializerStream&, bool) {}

void ActorBoidsStep() {}
