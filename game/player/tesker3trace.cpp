// The player's frame trace (KELVANE_TRACE_PLAYER): one line a frame with the movement status,
// the control scheme, the player's own status, the speed percentage, the root and the ground movement's animation.
#include "game/player/tesker3.h"

#include "engine/foundation/envswitch.h"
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
}
