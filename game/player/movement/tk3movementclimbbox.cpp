// Climbing onto a box: the approach and height test, the target on the box's top, and the one
// animation that carries the player there.
#include "game/player/movement/tk3movementclimbbox.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <cmath>

// Runs the climb as one committed move. WantControl tests the approach and, on success, fixes the
// guide, the animation and the target before control is handed over; GotControl then starts the
// animation towards that target. The two share m_bActive: while it is set, WantControl answers
// true without testing again. AnimEnd clears it when the climb's own animation ends, and
// RemoveControl clears it too.
ZTK3MovementClimbBox::ZTK3MovementClimbBox(ZPlayer* owner) : ZTK3MovementBaseMove(owner, ZTesker3::kMoveClimbBox) {}

void ZTK3MovementClimbBox::GetAnims()
{
    m_TableOn.SetAnimHandle(m_pOwner, FindAnimHandle("/Climb/TableOn"));
}

bool ZTK3MovementClimbBox::WantControl(const float*, const float*, const float* speed)
{
    if (m_bActive)
        return true;
    float nearest[3];
    ZTK3TeskerMovementGuide* guide = FindApproachedGuide(ZTK3TeskerMovementGuide::eClimbBox, kReach, speed, nearest);
    if (!guide)
        return false;
    float root[3];
    GuideFrames::RootPoint(Tesker(), root);
    // The test below is written so that a height that is not a number fails too. Feet at 10 and a
    // top at 100 give 90, which is climbable, and both ends of the range count as inside it.
    const float height = nearest[1] - root[1];
    // Without the animation nothing would carry him up or end the climb.
    if (!(height >= kLowest) || height > kHighest || !m_TableOn.m_pHeader)
        return false;
    m_pChosen = m_TableOn.m_pHeader;
    SetActiveGuide(guide);
    m_bActive = true;
    SetupAnimationAndMatPos(guide, nearest);
    return true;
}

void ZTK3MovementClimbBox::SetupAnimationAndMatPos(ZTK3TeskerMovementGuide* guide, const float* nearest)
{
    ZTesker3* player = Tesker();
    if (!player)
        return;
    float root[3];
    GuideFrames::RootPoint(player, root);
    const float* v = player->CenterSpeed();
    const float dx = nearest[0] - root[0], dz = nearest[2] - root[2];
    const float distance = std::sqrt(dx * dx + dz * dz);
    // Facing along the walk: the body faces along its negative z row.
    const float back[3] = {-v[0], -v[1], -v[2]};
    GuideFrames::FacingMatrix(m_mTarget, back);
    // Along the walk, 25 beyond the edge, then onto the box.
    float dir[3] = {v[0], 0.0f, v[2]};
    const float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
    if (len > 0.0f) {
        dir[0] /= len;
        dir[2] /= len;
    }
    // With the nearest point 40 away the target lies 65 along the walk, still at foot height
    // because dir has no vertical part; the call after the loop then brings it to the guide's
    // geometry. Without horizontal speed dir stays zero and the search starts at the feet.
    for (int i = 0; i < 3; ++i)
        m_vTarget[i] = root[i] + dir[i] * (distance + 25.0f);
    GetNearestWorldPosToGeom(guide, m_vTarget);
    m_fFramesToContact = m_pChosen ? float(GetContactFrame(m_pChosen)) : 0.0f;
}

void ZTK3MovementClimbBox::GotControl()
{
    ZTesker3::PadRumble(10);
    m_bActive = true;
    ZTesker3* player = Tesker();
    if (!player)
        return;
    player->DragBody(nullptr);
    Animation::ActiveAnimation* layer = m_pChosen ? player->ActivateAnim(m_pChosen, 0x1001) : nullptr;
    // The id tells this climb's layer from others that end in the meantime, which AnimEnd ignores.
    m_iSequenceId = layer ? layer->SequenceId : 0;
    player->SetActiveAnimDestination(m_mTarget, m_vTarget, m_fFramesToContact);
    player->SetMovePoolWeight(2.0f);
    player->OnGenericGuideEnter();
}

bool ZTK3MovementClimbBox::TerminateControl(bool)
{
    if (ZTesker3* player = Tesker())
        player->OnGenericGuideLeave();
    return true;
}

void ZTK3MovementClimbBox::RemoveControl()
{
    // Cleared here as well, so that a climb cut short does not keep WantControl answering true.
    m_bActive = false;
    if (ZTesker3* player = Tesker())
        player->SetMovePoolWeight(1.0f);
}

void ZTK3MovementClimbBox::AnimEnd(Animation::ActiveAnimation* layer)
{
    if (layer && layer->SequenceId == m_iSequenceId)
        m_bActive = false;
}

const char* ZTK3MovementClimbBox::ChosenAnimName() const
{
    return m_pChosen && m_pChosen == m_TableOn.m_pHeader ? "/Climb/TableOn" : "-";
}
