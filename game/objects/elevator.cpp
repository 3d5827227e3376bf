#include "game/objects/elevator.h"

#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdint>
#include <cstring>

namespace {

const ZRoutineRegistration<CElevatorHouse> s_Registration("ZGEOM_ElevatorHouse", "ElevatorHouse", "ZGEOM", 16 | 32);

ZMessageResolver s_msgRequestDeltaY("RequestDeltaY");
ZMessageResolver s_msgGetHatchGeom("GetHatchGeom");
ZMessageResolver s_msgGetElevBound("GETELEVBOUND");

float RootHeight(const ZGEOM* geom)
{
    float m[9];
    float p[3];
    geom->GetRootTM(m, p);
    return p[1];
}

}  // namespace

void CElevatorHouse::Init2()
{
    if (m_pGeom && g_pGameData)
        g_pGameData->AddElevator(m_pGeom->GetRef());
}

void CElevatorHouse::FrameUpdate()
{
    if (!m_pGeom)
        return;
    const float height = RootHeight(m_pGeom);
    m_fDeltaY = m_bHeightKnown ? height - m_fLastHeight : 0.0f;
    m_fLastHeight = height;
    m_bHeightKnown = true;
}

ZGEOM* CElevatorHouse::LookForNamedGeom(const char* name) const
{
    if (!m_pGeom || !m_pGeom->IsA<ZGROUP>())
        return nullptr;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next()) {
        const char* own = child->GetName();
        if (child->m_pGeom && own && SDL_strcasecmp(own, name) == 0)
            return child->m_pGeom;
    }
    return nullptr;
}

int CElevatorHouse::Command(unsigned short id, void* data)
{
    if (id == 0 || !data)
        return 0;
    if (id == s_msgRequestDeltaY.Id()) {
        std::memcpy(data, &m_fDeltaY, sizeof m_fDeltaY);
    } else if (id == s_msgGetHatchGeom.Id()) {
        ZGEOM* hatch = LookForNamedGeom("hatch");
        const uint64_t ref = hatch ? static_cast<uint64_t>(hatch->GetRef()) : 0;
        std::memcpy(data, &ref, sizeof ref);
    } else if (id == s_msgGetElevBound.Id()) {
        std::memcpy(data, &m_pBound, sizeof m_pBound);
    }
    return 0;
}
