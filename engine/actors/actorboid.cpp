// The actor's boid calls over the human boid and the game data's boid system.
#include "engine/actors/actorboid.h"

#include "engine/actors/actor.h"
#include "engine/actors/humanboid.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"

namespace {

// Ties an actor's boid to the game data's boid system for as long as the boid lives. Creation
// registers the boid and destruction takes it out again, while the calls in between act on the
// boid alone after a null check.
ZBoidSystem* Boids()
{
    return g_pGameData ? g_pGameData->m_pBoidSystem : nullptr;
}

}  // namespace

ZHumanBoid* ActorBoidCreate(ZActor* actor)
{
    if (!actor)
        return nullptr;
    ZBoidSystem* boids = Boids();
    // Without a boid system the boid is still made, with id 0, and is not registered anywhere
    // here.
    const int id = boids ? boids->NextId() : 0;
    PF4::ZInterface* navigation = g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
    auto* boid = new ZHumanBoid(id, navigation, &actor->m_EntityNode, actor);
    if (boids) {
        boids->AddBoid(boid);
        // A system with no navigation runtime yet takes this boid's; one already set is kept.
        if (!boids->m_pInterface)
            boids->m_pInterface = navigation;
    }
    boid->m_eState = ZBoid::BOID_INACTIVE;
    return boid;
}

void ActorBoidDestroy(ZHumanBoid* boid)
{
    if (!boid)
        return;
    // The boid leaves the system before it is freed, so the system is not left with a dead
    // pointer.
    if (ZBoidSystem* boids = Boids())
        boids->RemoveBoid(boid);
    delete boid;
}

void ActorBoidTeleport(ZHumanBoid* boid, const float* position)
{
    if (boid)
        boid->TeleportPosition(position);
}

void ActorBoidSetFinalTarget(ZHumanBoid* boid, const float* position, const float* direction, float remaining)
{
    if (!boid)
        return;
    boid->SetTarget(position, direction, remaining, true);
    boid->SetTarget();
}

void ActorBoidSetWeight(ZHumanBoid* boid, float weight)
{
    if (boid)
        boid->m_Weight = weight;
}

float ActorBoidSpeed(const ZHumanBoid* boid)
{
    return boid ? boid->m_fSpeed : 0.0f;
}

void ActorBoidLoadSave(ZHumanBoid* boid, ISerializerStream& stream, bool saving)
{
    if (boid)
        boid->LoadSave(stream, saving);
}

void ActorBoidSubTargetLoadSave(ZHumanBoid* boid, ISerializerStream& stream, bool saving)
{
    if (boid)
        boid->LoadSaveSubTarget(stream, saving);
}
