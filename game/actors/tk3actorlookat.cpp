// Where the game actor looks: an idle look-at held 3 to 6 seconds once the player is seen (the
// frame update ends it), a plain look-at without a hold, the player only while visible to it,
// rats at nothing, and no path look-at while a script upper-body animation plays or it uses an
// elevator.
#include "engine/events/checkvisible.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

namespace {

constexpr uint32_t kSpeciesRat = 2;

float Random()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

}  // namespace

void ZTK3Actor::IdleLookAt(unsigned long ref)
{
    const int hold = int(4.0f * Random() + 3.0f) & 7;
    m_lLoadSaveMask2 = uint16_t((m_lLoadSaveMask2 & ~kMore2LookAtHold) | (hold << kMore2LookAtHoldShift));
    ZActor::LookAt(ref);
}

void ZTK3Actor::LookAt(unsigned long ref)
{
    m_lLoadSaveMask2 &= uint16_t(~kMore2LookAtHold);
    ZActor::LookAt(ref);
}

bool ZTK3Actor::CanLookAt(ZGEOM* geom)
{
    if (!geom)
        return false;
    if (geom == TK3Player()) {
        ZCheckVisible* visible = ZCheckVisible::m_pCheckVisible;
        return visible && visible->IsObjectVisibleToSeer(this, geom);
    }
    if (ZTK3Actor* actor = dynamic_cast<ZTK3Actor*>(geom))
        return actor->m_eActorSpecies != kSpeciesRat;
    return true;
}

void ZTK3Actor::DeterminePathLookAt(LocomotionInfo& info)
{
    const uint32_t state = m_UseElevatorInfo.eAEState;
    if (m_pScriptUBAnim || state == 2 || state == 3 || state == 4) {
        m_LookAtMode = 0;
        m_pLookNode = nullptr;
        return;
    }
    ZActor::DeterminePathLookAt(info);
}
