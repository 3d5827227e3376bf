// The base boid and the boid system.
#include "engine/actors/boid.h"

#include "engine/actors/lnkwhands.h"
#include "engine/actors/pathfinder.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"

#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgPassivePushable("PutThisBoidInPassivePushableMode");
ZMessageResolver s_msgHitBySolid("IHaveBeenHitByASolidDynamicObstacle");

}  // namespace

unsigned short BoidMsgPassivePushable() { return s_msgPassivePushable.Id(); }
unsigned short BoidMsgHitBySolidObstacle() { return s_msgHitBySolid.Id(); }

ZBoid::ZBoid(int id, const float* position, const float* tracker) : m_iId(id)
{
    std::memcpy(m_kPosition, position, sizeof(m_kPosition));
    std::memcpy(m_Tracker, tracker, sizeof(m_Tracker));
}

// The base boid avoids nothing, but still writes the zero vector so the caller never reads an
// unset result.
void ZBoid::AvoidBoids(ZBoidSystem*, float, float* out)
{
    out[0] = out[1] = out[2] = 0;
}

void ZBoid::HardAvoidBoids(ZBoidSystem*, float, float* out)
{
    out[0] = out[1] = out[2] = 0;
}

void ZBoid::MovePosition(const float* pos)
{
    std::memcpy(m_kPosition, pos, sizeof(m_kPosition));
    std::memcpy(m_Tracker, pos, sizeof(m_Tracker));
}

bool ZBoid::TeleportPosition(const float* pos)
{
    // The qualified call skips a derived class's MovePosition: only lead point and tracker are set
    // here.
    ZBoid::MovePosition(pos);
    return true;
}

bool ZBoid::OwnerOnScreen() const
{
    return m_pOwner && m_pOwner->m_pBaseGeom &&
           (m_pOwner->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) != 0;
}

void ZBoid::OwnerMessage(unsigned short id)
{
    // Id 0 counts as no message.
    if (m_pOwner && id != 0)
        m_pOwner->SendCommand(static_cast<ZGEOM*>(m_pOwner), id, nullptr);
}

void ZBoid::SetPositionAndSpeed(const float* pos, float dt)
{
    if (dt == 0)
        return;
    // The distance must be taken before the position is overwritten. A move of (3, 0, 4) in 0.5
    // seconds passes a speed of 10 to the virtual SetSpeed.
    const float dx = pos[0] - m_kPosition[0], dy = pos[1] - m_kPosition[1], dz = pos[2] - m_kPosition[2];
    SetSpeed(std::sqrt(dx * dx + dy * dy + dz * dz) / dt);
    std::memcpy(m_kPosition, pos, sizeof(m_kPosition));
    std::memcpy(m_Tracker, pos, sizeof(m_Tracker));
}

bool ZBoid::NodePlaced() const
{
    // A component of -1 marks a node that is not in the navigation runtime.
    return m_pNode && m_pNode->m_Location.m_iComponent != -1;
}

ZBoidSystem::~ZBoidSystem()
{
    // Only the pointer array is freed; the boids belong to their bodies.
    delete[] m_ppBoids;
}

void ZBoidSystem::AddBoid(ZBoid* boid)
{
    if (!boid)
        return;
    // Capacity goes 1, 2, 4 and so on. Nothing checks for duplicates: a boid added twice is
    // stepped twice per frame and has to be removed twice.
    if (m_iCount == m_iCapacity) {
        const int capacity = m_iCapacity > 0 ? m_iCapacity * 2 : 1;
        auto* grown = new ZBoid*[capacity];
        if (m_iCount > 0)
            std::memcpy(grown, m_ppBoids, sizeof(ZBoid*) * m_iCount);
        delete[] m_ppBoids;
        m_ppBoids = grown;
        m_iCapacity = capacity;
    }
    m_ppBoids[m_iCount++] = boid;
}

void ZBoidSystem::RemoveBoid(ZBoid* boid)
{
    // Order is kept: the boids step in the order they were added.
    for (int i = 0; i < m_iCount; ++i) {
        if (m_ppBoids[i] != boid)
            continue;
        // Only the first match is taken out, and the array keeps its capacity.
        std::memmove(m_ppBoids + i, m_ppBoids + i + 1, sizeof(ZBoid*) * (m_iCount - i - 1));
        --m_iCount;
        return;
    }
}

void ZBoidSystem::FrameUpdate()
{
    if (g_pSysInterface)
        Step(g_pSysInterface->m_fDeltaFrameTime);
}

void ZBoidSystem::Step(float dt)
{
    if (dt == 0 || m_iCount == 0)
        return;
    // Boids must not be removed during either pass: RemoveBoid would shift the next one into the
    // slot just handled, and it would miss its step. The zero dt check above also spares the boids
    // a division by it.
    for (int i = 0; i < m_iCount; ++i)
        m_ppBoids[i]->FrameUpdate(this, dt);
    for (int i = 0; i < m_iCount; ++i)
        m_ppBoids[i]->Move(this, dt);
}
