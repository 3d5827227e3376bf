// The player's frame trace (KELVANE_TRACE_PLAYER): one line a frame with the movement status,
// the control scheme, the player's own status, the speed percentage, the root and the ground movement's animation;
// while he climbs a wall or hugs a ledge, a second line with that state's id, sub-state and animation;
// and a line for each context action the use or pick-up input performs.
#include "game/player/tesker3.h"

#include "engine/events/action.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "game/player/movement/tk3movementclimbwall.h"
#include "game/player/movement/tk3movementhugwall.h"
#include "game/player/movement/tk3movementprimary.h"

#include <SDL3/SDL_log.h>

void ZTesker3::TraceFrame()
{
    if (!EnvSwitchOn("KELVANE_TRACE_PLAYER"))
        return;
    float matrix[9], root[3];
    GetRootMatPos(matrix, root);
    ZTK3MovementPrimaryMove* primary = PrimaryMove();
    const char* anim = primary && GetActiveMovement() == primary ? primary->m_pActiveAnimName : nullptr;
    SDL_Log("player trace %u: scheme %d status %08x %08x speed %.3f root %.3f %.3f %.3f facing %.3f %.3f anim %s",
            m_lTracedFrames++, ActiveSchemeIndex(), m_lStatus, m_iStatus, double(m_fMovementSpeedPrc), double(root[0]),
            double(root[1]), double(root[2]), double(matrix[0]), double(matrix[2]), anim ? anim : "-");
    ZMovementBase* active = GetActiveMovement();
    const char* guided = nullptr;
    int sub = 0;
    float prc = 0.0f;
    if (auto* climb = dynamic_cast<ZTK3MovementClimbWall*>(active)) {
        guided = climb->ActiveAnimName();
        sub = climb->m_eClimbStatus * 10 + climb->m_eMovementStatus;
        prc = climb->m_fAnimPrc;
    } else if (auto* hug = dynamic_cast<ZTK3MovementHugWall*>(active)) {
        guided = hug->ActiveAnimName();
        sub = hug->m_eStatus;
        prc = hug->m_fAnimPrc;
    }
    if (guided)
        SDL_Log("player guide %u: move %u sub %d root %.3f %.3f %.3f prc %.3f anim %s", m_lTracedFrames - 1,
                unsigned(active->GetTypeID()), sub, double(root[0]), double(root[1]), double(root[2]), double(prc), guided);
}

void ZTesker3::TraceContextAction(int32_t kind, ZAction* action)
{
    if (!EnvSwitchOn("KELVANE_TRACE_PLAYER"))
        return;
    ZGEOM* on = action ? action->m_pGeom : nullptr;
    SDL_Log("player context %d type %d on %s at %d", int(kind), action ? int(action->m_eType) : -1,
            on && on->GetName() ? on->GetName() : "-",
            g_pSysInterface ? int(g_pSysInterface->m_FrameTime.secs) : 0);
}
