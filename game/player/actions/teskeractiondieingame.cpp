/*
 * Plays the player's death as a cutscene that ends in a failed mission. Execute puts the level's
 * group of death cameras around him and starts either the whole animation or a slowed opening
 * stretch of it. Update then compares the animation's frame with m_fEndFrame, and game time with
 * the start time, to decide when to finish and when to cut. Terminate releases the cutscene state,
 * hands a short-form death to the ragdoll, fails the mission and resets game speed. Group, boxes,
 * camera and animation are tested for null before use, so a level without them still gets through
 * the death.
 */
#include "game/player/actions/teskeractiondieingame.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

ZMessageResolver s_msgActivate("Activate");

// Game time in ticks, 1024 to the second, although the field is called secs; 0 without a system
// interface.
int32_t DieNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// A null group gives a null child, so Execute can look up all four boxes without first asking
// whether the level has the group.
ZGEOM* Child(ZGROUP* group, const char* name)
{
    return group ? group->FindGeom(name) : nullptr;
}

// The world points of a camera box and its target box; false when either is missing (a level
// without the group of death cameras keeps the view it has).
bool ViewPoints(ZGEOM* camera, ZGEOM* target, float* position, float* focus)
{
    if (!camera || !target)
        return false;
    for (int k = 0; k < 3; ++k)
        position[k] = focus[k] = 0.0f;
    camera->GetRootPoint(position);
    target->GetRootPoint(focus);
    return true;
}

// The death's trace (with the player's, KELVANE_TRACE_PLAYER): one line at the start, the cut,
// the end input and the end, with game time in ticks and the view's points where they are set.
bool DieTraced()
{
    return EnvSwitchOn("KELVANE_TRACE_PLAYER");
}

void TraceView(const char* what, int32_t now, const float* position, const float* focus)
{
    if (DieTraced())
        SDL_Log("player death %s at %d: camera %.3f %.3f %.3f looking at %.3f %.3f %.3f", what, int(now),
                double(position[0]), double(position[1]), double(position[2]), double(focus[0]), double(focus[1]),
                double(focus[2]));
}

// The level's failed reason once the mission failed ("-" while it has not, or without a level).
const char* FailedReason()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
    return level && level->m_szFailedReason[0] ? level->m_szFailedReason : "-";
}

}  // namespace

ZTeskerActionDieIngame::ZTeskerActionDieIngame(ZLNKWHANDS* hands, Animation::Header* animation, bool shortForm)
    : ZTeskerAction(kId), m_pHands(hands), m_pAnimation(animation), m_bShortForm(shortForm)
{
}

void ZTeskerActionDieIngame::FailMission()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr)
        level->MissionFailed(kFailedText);
}

bool ZTeskerActionDieIngame::EndRequested()
{
    return a_EndDeathSequence.Digital();
}

void ZTeskerActionDieIngame::PlaceCutsequence()
{
    if (!m_pGroup || !m_pHands)
        return;
    m_pGroup->Activate(true);
    // The identity as GetMatPos lays a matrix out (its rows stored z, y, x).
    float marker[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, markerPos[3] = {};
    if (ZGEOM* hero = Child(m_pGroup, "Pos_Hero"))
        hero->GetMatPos(marker, markerPos);
    float heroMat[9], heroPos[3];
    m_pHands->GetRootTM(heroMat, heroPos);
    float matrix[9];
    mmtmul(matrix, heroMat, marker);
    float through[3], position[3];
    vmmul(through, markerPos, matrix);
    // The group's origin is the player's position less the marker's offset once turned by the
    // group's new matrix. With a turned offset of (100, 0, 0) and the player at (500, 0, 200), the
    // group goes to (400, 0, 200) and the marker lands on him.
    for (int k = 0; k < 3; ++k)
        position[k] = heroPos[k] - through[k];
    m_pGroup->SetRootTM(matrix, position);
}

bool ZTeskerActionDieIngame::Execute()
{
    if (m_pPlayer)
        m_pGroup = m_pPlayer->m_pDeathSequenceAnimSet;
    m_pCamera1 = Child(m_pGroup, "Camera01_Box");
    m_pCamera2 = Child(m_pGroup, "Camera02_Box");
    m_pTarget1 = Child(m_pGroup, "CameraTarget01_Box");
    m_pTarget2 = Child(m_pGroup, "CameraTarget02_Box");
    PlaceCutsequence();
    if (m_pHands)
        m_pHands->SetCutSequence(true);
    if (ZOSD* osd = ZOSD::Instance()) {
        osd->ClearWeapon();
        osd->ShowCrosshair(false);
    }
    m_fStartTime = 0.0f;
    const float frames = m_pAnimation ? float(m_pAnimation->m_sFrames) : 0.0f;
    if (m_bShortForm) {
        // The speed is 35 over the last frame's index: an animation of 71 frames runs at 35 / 70 =
        // 0.5, so its first 35 frames take as long as all 70 would. Requiring more than one frame
        // keeps the divisor above zero.
        if (m_pHands && m_pAnimation && frames > 1.0f)
            m_pActiveAnim = m_pHands->ActivateAnimSegment(m_pAnimation, 1, 0.0f, kShortFrames,
                                                          kShortFrames / (frames - 1.0f));
        m_fEndFrame = kShortFrames;
        if (DieTraced())
            SDL_Log("player death start at %d: short form, frames %.0f, multiplier %.3f", int(DieNow()),
                    double(frames), double(g_pSysInterface ? g_pSysInterface->Get_TimeMultiplier() : 0.0f));
        // The short form returns here, before the positional camera and the boxes are activated.
        return true;
    }
    if (m_pHands && m_pAnimation)
        m_pActiveAnim = m_pHands->ActivateAnim(m_pAnimation, 1);
    float position[3], focus[3];
    ZTK3Camera* view = m_pPlayer ? m_pPlayer->m_pCameraController : nullptr;
    if (view && ViewPoints(m_pCamera1, m_pTarget1, position, focus))
        view->SetAndActivatePositionalCamera(position, focus);
    for (ZGEOM* geom : {m_pCamera1, m_pTarget1, m_pCamera2, m_pTarget2})
        if (geom)
            geom->SendCommand(s_msgActivate.Id(), nullptr, m_pPlayer);
    // The last frame's index. Without an animation this is -1, and Update, which then uses
    // m_fEndFrame as the current frame, finds the end already reached.
    m_fEndFrame = frames - 1.0f;
    // Kept in seconds; Update multiplies by 1024 again to compare in ticks.
    m_fStartTime = float(DieNow()) / 1024.0f;
    if (DieTraced())
        SDL_Log("player death start at %d: full form, frames %.0f, multiplier %.3f", int(DieNow()), double(frames),
                double(g_pSysInterface ? g_pSysInterface->Get_TimeMultiplier() : 0.0f));
    if (view && ViewPoints(m_pCamera1, m_pTarget1, position, focus))
        TraceView("view", DieNow(), position, focus);
    return true;
}

bool ZTeskerActionDieIngame::Update()
{
    const float frame = m_pActiveAnim ? m_pActiveAnim->Frame : m_fEndFrame;
    // The input fails the mission but does not stop the action: the death plays on to its end
    // frame, and Terminate reports the failure again.
    if (EndRequested()) {
        FailMission();
        if (DieTraced())
            SDL_Log("player death end input at %d: mission failed \"%s\"", int(DieNow()), FailedReason());
    }
    if (m_iCameraCounter == 0) {
        const int64_t elapsed = int64_t(DieNow()) - int64_t(m_fStartTime * 1024.0f);
        // Comparing elapsed × 25 keeps the test in whole numbers: 3317 ticks give 82925, just
        // short, and 3318 give 82950, which cuts. The 64-bit type leaves room for the product.
        if (elapsed * 25 >= kCutTicks25) {
            float position[3], focus[3];
            ZTK3Camera* view = m_pPlayer ? m_pPlayer->m_pCameraController : nullptr;
            if (view && ViewPoints(m_pCamera2, m_pTarget2, position, focus))
            {
                view->SetPositionalCameraPos(position, focus);
                TraceView("cut", DieNow(), position, focus);
            }
            // Set even when there was no camera or box to cut to, so the cut is tried once. The
            // frame that cuts does not test for the end; that waits for the next Update.
            m_iCameraCounter = 1;
            m_iCutTime = DieNow();
            return true;
        }
    }
    if (frame < m_fEndFrame)
        return true;
    if (m_pGroup)
        m_pGroup->Activate(false);
    return false;
}

// The cutscene state is released before the ragdoll is asked for, and only the short form asks.
// Failure and normal speed follow in both forms, whether or not the hands exist.
void ZTeskerActionDieIngame::Terminate()
{
    int ragdoll = -1;  // -1 not asked, else whether the body took it
    if (m_pHands) {
        m_pHands->SetCutSequence(false);
        if (m_bShortForm)
            ragdoll = m_pHands->ActivateRagdoll(true, true, false) ? 1 : 0;
    }
    FailMission();
    if (g_pSysInterface)
        g_pSysInterface->Set_TimeMultiplier(1.0f);
    if (DieTraced())
        SDL_Log("player death end at %d: frame %.3f, ragdoll %d, mission failed \"%s\", multiplier %.3f",
                int(DieNow()), double(m_pActiveAnim ? m_pActiveAnim->Frame : m_fEndFrame),
                ragdoll, FailedReason(),
                double(g_pSysInterface ? g_pSysInterface->Get_TimeMultiplier() : 0.0f));
}
