/*
 * Plays one animation with the player's movement switched off and times its end by the game clock,
 * not by the animation itself. Update gives the movement back when the time is up; m_bMovementHeld
 * tells Terminate whether that is still to be done.
 */
#include "game/player/actions/teskeractionplayanim.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "game/player/tesker3.h"

namespace {

TIMETYPE PlayAnimNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE(0);
}

}  // namespace

ZTeskerActionPlayAnim::ZTeskerActionPlayAnim(ZTesker3* player, Animation::Header* anim, uint32_t mode)
    : ZLnkAction(kId), m_pPlayer(player), m_pAnim(anim), m_lMode(mode)
{
}

bool ZTeskerActionPlayAnim::Execute()
{
    if (!m_pPlayer || !m_pAnim)
        return false;
    m_pPlayer->m_bDisableMovement = 1;
    m_bMovementHeld = true;
    m_pPlayer->ActivateAnimSegment(m_pAnim, m_lMode | 1u, 0.0f, float(m_pAnim->m_sFrames - 1), 1.0f);
    m_tStart = PlayAnimNow();
    return true;
}

bool ZTeskerActionPlayAnim::Update()
{
    if (!m_pPlayer || !m_pAnim)
        return false;
    // Frames less one at 0.04 seconds each: 26 frames last 1 second. The clock counts 1024 to the
    // second, so a start at 2048 ends at 3072.
    const double length = double(m_pAnim->m_sFrames - 1) * 0.04;
    const double passed = double(int64_t(PlayAnimNow().secs) - int64_t(m_tStart.secs)) / 1024.0;
    if (passed < length)
        return true;
    m_pPlayer->m_bDisableMovement = 0;
    m_bMovementHeld = false;
    return false;
}

void ZTeskerActionPlayAnim::Terminate()
{
    // Removed early, the movement is given back all the same.
    if (m_bMovementHeld && m_pPlayer)
        m_pPlayer->m_bDisableMovement = 0;
    m_bMovementHeld = false;
}
