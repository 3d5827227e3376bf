// Vaulting an obstacle: the approach and height test, the side and pace the animation is chosen
// by, and the destination the animation carries the player to.
#include "game/player/movement/tk3movementpassobstacle.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

using Obstacle = ZTK3MovementPassObstacle;

// Indexed by the slot numbers of EAnim, so the order here must follow that enum; GetAnims and
// ChosenAnimName both rely on it.
const char* const s_apObstacleNames[Obstacle::kAnims] = {
    "/Climb/PassObstacle_100_Right_Run", "/Climb/PassObstacle_100_Right_Walk", "/Climb/PassObstacle_100_Left_Run",
    "/Climb/PassObstacle_100_Left_Walk", "/Climb/PassObstacle_50_Left_Run",
};

}  // namespace

ZTK3MovementPassObstacle::ZTK3MovementPassObstacle(ZPlayer* owner)
    : ZTK3MovementBaseMove(owner, ZTesker3::kMovePassObstacle)
{
}

void ZTK3MovementPassObstacle::GetAnims()
{
    for (int i = 0; i < kAnims; ++i)
        m_aAnims[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apObstacleNames[i]));
}

bool ZTK3MovementPassObstacle::IsPassingOnRightSide(ZTK3TeskerMovementGuide* guide, const float* nearest)
{
    // The point is copied because the conversion works in place. A local x of -10 with z of 5
    // gives true; a point exactly on either axis gives false.
    float p[3] = {nearest[0], nearest[1], nearest[2]};
    guide->WorldToGuidePos(p);
    return (p[0] < 0.0f && p[2] > 0.0f) || (p[0] > 0.0f && p[2] < 0.0f);
}

bool ZTK3MovementPassObstacle::WantControl(const float*, const float*, const float* speed)
{
    // Once started, the vault keeps asking for control without a new guide search, until AnimEnd
    // or RemoveControl clears the flag.
    if (m_bActive)
        return true;
    ZTesker3* player = Tesker();
    float nearest[3];
    ZTK3TeskerMovementGuide* guide = FindApproachedGuide(ZTK3TeskerMovementGuide::ePassObstacle, kReach, speed, nearest);
    if (!guide || !player)
        return false;
    float root[3];
    GuideFrames::RootPoint(player, root);
    const float height = nearest[1] - root[1];
    // Too low or too high: the guide is not taken (the Part makes it active first; that would
    // leave an untaken guide as the previous one of the next climb).
    if (!(height >= 45.0f) || height > 150.0f)
        return false;
    // A nearest point 60 above the root takes the one low animation whatever the side or pace; at
    // 120 both decide among the four high ones. The negated test above also turns away a height
    // that is not a number.
    if (height < 90.0f) {
        m_iChosen = k50LeftRun;
    } else {
        const bool run = player->IsRunning();
        if (IsPassingOnRightSide(guide, nearest))
            m_iChosen = run ? k100LeftRun : k100LeftWalk;
        else
            m_iChosen = run ? k100RightRun : k100RightWalk;
    }
    // Without the animation nothing would carry him over or end the vault.
    if (!Anim(m_iChosen))
        return false;
    // State is changed only from here on, after the last refusal, so a rejected approach leaves
    // the active guide and the running animation alone.
    SetActiveGuide(guide);
    SetupAnimAndDest(guide, nearest);
    m_bActive = true;
    return true;
}

// Starts the chosen animation and gives it a place and facing to reach by its contact frame. The
// facing is towards the nearest point, while the destination lies along the player's motion, so a
// slanted run keeps its direction. With zero horizontal speed the destination starts out as the
// root itself.
void ZTK3MovementPassObstacle::SetupAnimAndDest(ZTK3TeskerMovementGuide* guide, const float* nearest)
{
    ZTesker3* player = Tesker();
    if (!player)
        return;
    float root[3];
    GuideFrames::RootPoint(player, root);
    const float d[3] = {nearest[0] - root[0], 0.0f, nearest[2] - root[2]};
    const float distance = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    // Facing the nearest point: the body faces along its negative z row.
    const float back[3] = {-d[0], 0.0f, -d[2]};
    float orientation[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    GuideFrames::FacingMatrix(orientation, back);
    const float* v = player->CenterSpeed();
    float dir[3] = {v[0], 0.0f, v[2]};
    const float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
    if (len > 0.0f) {
        dir[0] /= len;
        dir[2] /= len;
    }
    float target[3];
    for (int i = 0; i < 3; ++i)
        target[i] = root[i] + dir[i] * distance;
    GetNearestWorldPosToGeom(guide, target);
    Animation::Header* anim = Anim(m_iChosen);
    Animation::ActiveAnimation* layer = anim ? player->ActivateAnim(anim, 0x1001) : nullptr;
    // Kept so that AnimEnd can tell the end of this vault from the end of another layer; 0 stands
    // for no layer.
    m_iSequenceId = layer ? layer->SequenceId : 0;
    // Without a contact frame of at least 1 the arrival falls back to frame 8 for the two high
    // runs and 15 for the rest, the low run included.
    float frames = float(GetContactFrame(anim));
    if (frames < 1.0f)
        frames = m_iChosen == k100RightRun || m_iChosen == k100LeftRun ? 8.0f : 15.0f;
    player->SetActiveAnimDestination(orientation, target, frames);
}

void ZTK3MovementPassObstacle::GotControl()
{
    ZTesker3::PadRumble(10);
    m_bActive = true;
    ZTesker3* player = Tesker();
    if (!player)
        return;
    if (player->m_pCameraController)
        player->m_pCameraController->SetVerticalSpringActive(true);
    player->DragBody(nullptr);
    player->SetMovePoolWeight(2.0f);
    player->OnGenericGuideEnter();
}

// The guide is left here, not in RemoveControl, as the counterpart to OnGenericGuideEnter in
// GotControl. RemoveControl takes back the camera spring and the move pool weight.
bool ZTK3MovementPassObstacle::TerminateControl(bool)
{
    if (ZTesker3* player = Tesker())
        player->OnGenericGuideLeave();
    return true;
}

void ZTK3MovementPassObstacle::RemoveControl()
{
    m_bActive = false;
    ZTesker3* player = Tesker();
    if (!player)
        return;
    if (player->m_pCameraController)
        player->m_pCameraController->SetVerticalSpringActive(false);
    player->SetMovePoolWeight(1.0f);
}

// The end of a different layer must not cut the vault short, hence the comparison of sequence ids.
void ZTK3MovementPassObstacle::AnimEnd(Animation::ActiveAnimation* layer)
{
    if (layer && layer->SequenceId == m_iSequenceId)
        m_bActive = false;
}

const char* ZTK3MovementPassObstacle::ChosenAnimName() const
{
    return Anim(m_iChosen) ? s_apObstacleNames[m_iChosen] : "-";
}
