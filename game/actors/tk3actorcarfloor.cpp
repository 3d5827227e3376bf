// The game actor's feet on an elevator car's floor: the ground probe finds the ground as any
// actor's does, then, over the car's box, puts the point on the car's floor (a lying body 10
// higher) and, while the actor rides, moves its boid along. The probe's hit goes to the level
// control while a wheel-chair lock holds the actor.
#include "game/actors/tk3actor.h"

#include "engine/actors/humanboid.h"
#include "engine/animphys/impactinfo.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

#include <cmath>

namespace {

constexpr float kLyingAbove = 10.0f;

unsigned short Named(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

}  // namespace

float ZTK3Actor::GetElevatorDeltaY()
{
    ZGEOM* car = m_rInElevator ? ZGEOM::RefToPtr(m_rInElevator) : nullptr;
    if (!car)
        return 0.0f;
    float delta = 0.0f;
    SendCommand(car, m_msgRequestDeltaY.Id(), &delta);
    return delta;
}

void ZTK3Actor::ShootIntoGround(float* position, bool force, bool assignRoom)
{
    if (m_UseElevatorInfo.eAEState != 0 && m_rInElevator == 0)
        UpdateElevatorState(true);
    if (!(m_Mask1 & kMaskProbe))
        return;
    ZActor::ShootIntoGround(position, force, assignRoom);
    const uint32_t state = m_UseElevatorInfo.eAEState;
    unsigned long carRef = m_rInElevator;
    if (!carRef && (state == 2 || state == 3 || state == 4))
        carRef = m_UseElevatorInfo.rElevator;
    ZGEOM* car = carRef ? ZGEOM::RefToPtr(carRef) : nullptr;
    if (car) {
        ZGEOM* bound = nullptr;
        SendCommand(car, Named("GETELEVBOUND"), &bound);
        ZGEOM* box = bound ? bound : car;
        float size[3], matrix[9], root[3];
        box->m_pBaseGeom->GetSize(size);
        box->GetRootTM(matrix, root);
        if (std::fabs(position[0] - root[0]) < size[0] && std::fabs(position[2] - root[2]) < size[2]) {
            float floor = 0.0f;
            SendCommand(car, s_msgGetPivotDelta.Id(), &floor);
            position[1] = root[1] + floor + (m_ActorState == ACTORSTATE_AWAKE ? 0.0f : kLyingAbove);
        }
    }
    if (m_rInElevator && state == 3 && m_pBoid)
        m_pBoid->TeleportPositionBoidOnly(position);
}

void ZTK3Actor::ShootIntoGroundCallback(const SExtendedImpactInfo& info)
{
    if (!(m_lMFlagsLoadSaveMask & kFlagWheelChair))
        return;
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    if (ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr)
        level->SetShootIntoGroundData(&info);
}
