// Scaling a free-standing wall: the approach from outside the wall's box at its foot, the
// animation by height, and the start point the animation is carried to.
#include "game/player/movement/tk3movementscalewall.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/serializer.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>

namespace {

using ScaleWall = ZTK3MovementScaleWall;

// EAnim indexes this table, so its order must stay 230 up, 180 up, 100 over. GetAnims fills
// m_aAnims from it slot by slot, and ChosenAnimName reads it with the same index.
const char* const s_apScaleNames[ScaleWall::kAnims] = {"/Climb/Wall230_Up", "/Climb/Wall180_Up",
                                                       "/Climb/Climb_Wall100_Over"};

}  // namespace

ZTK3MovementScaleWall::ZTK3MovementScaleWall(ZPlayer* owner) : ZTK3MovementBaseMove(owner, ZTesker3::kMoveScaleWall) {}

void ZTK3MovementScaleWall::GetAnims()
{
    for (int i = 0; i < kAnims; ++i)
        m_aAnims[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apScaleNames[i]));
}

// A save, or a load that yields kScaleNone, is done after the exchange. A load with another value
// ends at kScaleNone too.
void ZTK3MovementScaleWall::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    stream.Exchange("m_eStatus", m_eStatus);
    if (saving || m_eStatus == kScaleNone)
        return;
    // The chosen animation is not saved: a climb saved under way could never end, so it loads
    // as ended and lets go of its wall.
    if (m_eStatus == kScaling)
        SDL_Log("movement: scale wall climb in the save cannot go on; loaded as ended");
    else
        SDL_Log("movement: scale wall sub-state %d in the save is unknown; left inactive", int(m_eStatus));
    m_eStatus = kScaleNone;
    // The type test leaves a guide of another kind active, since a different movement may be
    // holding it.
    if (ZTK3TeskerMovementGuide* guide = ActiveGuide();
        guide && guide->m_eGuideType == ZTK3TeskerMovementGuide::eScaleWall)
        ReleaseGuide();
}

// Once a climb runs this holds control without a new search, until AnimEnd clears the status.
// Otherwise it goes through approach, position and animation tests in turn, and activates the
// guide and sets kScaling only when they have passed.
bool ZTK3MovementScaleWall::WantControl(const float*, const float*, const float* speed)
{
    if (m_eStatus == kScaling)
        return true;
    float nearest[3];
    ZTK3TeskerMovementGuide* guide = FindApproachedGuide(ZTK3TeskerMovementGuide::eScaleWall, kReach, speed, nearest);
    if (!guide)
        return false;
    float p[3];
    GuideFrames::RootPoint(Tesker(), p);
    guide->WorldToGuidePos(p);
    float half[3];
    guide->GetSize(half);
    // Outside the wall's box and at its foot.
    if (std::fabs(p[0]) > 2.0f * half[0] || std::fabs(p[2]) < 2.0f * half[2])
        return false;
    const float height = 2.0f * half[1];
    // Initialize puts a scale wall's origin on its top face, so the foot lies at y = -height. With
    // a height of 180, a root point at y = -176 is 4 off and passes, while one at -165 is 15 off
    // and fails. The negated comparison also turns away a NaN.
    if (!(std::fabs(height + p[1]) < 10.0f))
        return false;
    m_fWallHeight = height;
    CalcStartPos(guide, p);
    if (!Anim(m_iChosen))
        return false;  // nothing would carry him up or end the climb
    SetActiveGuide(guide);
    m_eStatus = kScaling;
    return true;
}

// Works in the guide's frame, with y = 0 at the wall's top, and turns the results into world space
// at the end. It reads m_fWallHeight, so WantControl must store that first.
void ZTK3MovementScaleWall::CalcStartPos(ZTK3TeskerMovementGuide* guide, const float* local)
{
    const float h = m_fWallHeight;
    // The two narrow bands exclude their ends: 100 picks the climb over and 180 its own animation.
    // Any other height, 140 as much as 230, takes the 230 one.
    m_iChosen = h > 90.0f && h < 110.0f ? kWall100Over : h > 170.0f && h < 190.0f ? kWall180Up : kWall230Up;
    Animation::Header* anim = Anim(m_iChosen);
    m_fFramesToContact = float(GetJumpContactFrame(anim));
    // When the animation gives no usable contact frame, a fixed count stands in, so the move to
    // the start point still has a duration.
    if (m_fFramesToContact < kStill)
        m_fFramesToContact = m_iChosen == kWall100Over ? 5.0f : 16.0f;
    float half[3];
    guide->GetSize(half);
    // The point is held 30 inside the faces: with a half width of 100, x stays within -70 to 70.
    // For a half width under 30 the bounds would cross, which std::clamp does not allow, so
    // std::max raises the upper one to the lower.
    const float x = std::clamp(local[0], 30.0f - half[0], std::max(30.0f - half[0], half[0] - 30.0f));
    const float z = std::clamp(local[2], 30.0f - half[2], std::max(30.0f - half[2], half[2] - 30.0f));
    // The outward axis is x only when he is past an x end and also between the z faces. With half
    // sizes of 100 and 40, local (120, 10) gives x and (50, 90) gives z.
    const bool alongZ = std::fabs(local[0]) < half[0] || std::fabs(local[2]) >= half[2];
    float axis[3] = {0.0f, 0.0f, 0.0f};
    if (alongZ)
        axis[2] = local[2] < 0.0f ? -1.0f : 1.0f;
    else
        axis[0] = local[0] < 0.0f ? -1.0f : 1.0f;
    // The 40 outward undoes the 30 inset and leaves 10 in front of the face: for a half depth of
    // 50 and a local z of 120, z is clamped to 20 and becomes 60.
    m_vStartPos[0] = x + axis[0] * 40.0f;
    // Measured down from the top, not up from the foot. Both upward animations share -170, which
    // on a 230 high wall is 60 above its foot.
    m_vStartPos[1] = m_iChosen == kWall100Over ? -100.0f : -170.0f;
    m_vStartPos[2] = z + axis[2] * 40.0f;
    guide->GuideToWorldPos(m_vStartPos);
    // The facing matrix's z row is the outward axis: the body faces along its negative z row,
    // so he faces the wall.
    float outward[3] = {axis[0], 0.0f, axis[2]};
    // A direction must turn with the guide but not take its origin, hence the vector conversion
    // here and the point conversion above.
    guide->GuideToWorldVect(outward);
    GuideFrames::FacingMatrix(m_mFacing, outward);
}

// What is set here is undone in two places: TerminateControl pops the focal distance and leaves
// the guide, RemoveControl restores the camera mode, vertical spring, mode switch and pool weight.
// A new setting needs its counterpart in one of them.
void ZTK3MovementScaleWall::GotControl()
{
    ZTesker3::PadRumble(10);
    ZTesker3* player = Tesker();
    if (!player)
        return;
    if (Animation::Header* anim = Anim(m_iChosen))
        player->ActivateAnim(anim, 0x1001);
    player->SetActiveAnimDestination(m_mFacing, m_vStartPos, m_fFramesToContact);
    if (ZTK3Camera* camera = player->m_pCameraController) {
        camera->PushCameraMode(1);
        camera->PushDesiredFocalDistPrc(0.0f);
        camera->SetVerticalSpringActive(true);
    }
    player->m_bCameraModeSwitchAllowed = false;
    player->DragBody(nullptr);
    player->SetMovePoolWeight(2.0f);
    player->OnGenericGuideEnter();
}

// Agrees to end whatever its argument says. It leaves m_eStatus alone; RemoveControl resets that.
bool ZTK3MovementScaleWall::TerminateControl(bool)
{
    ZTesker3::PadRumble(10);
    ZTesker3* player = Tesker();
    if (!player)
        return true;
    if (player->m_pCameraController)
        player->m_pCameraController->PopDesiredFocalDistPrc();
    player->OnGenericGuideLeave();
    return true;
}

void ZTK3MovementScaleWall::RemoveControl()
{
    // Cleared before the player test, so the climb ends even when there is no player to restore.
    m_eStatus = kScaleNone;
    ZTesker3* player = Tesker();
    if (!player)
        return;
    if (ZTK3Camera* camera = player->m_pCameraController) {
        camera->PopCameraMode(1);
        camera->SetVerticalSpringActive(false);
    }
    player->m_bCameraModeSwitchAllowed = true;
    player->SetMovePoolWeight(1.0f);
}

void ZTK3MovementScaleWall::AnimEnd(Animation::ActiveAnimation* layer)
{
    // Other animations may end during the climb without stopping it. The header test keeps a layer
    // without a header from matching the null that Anim returns when nothing is chosen.
    if (layer && layer->header && layer->header == Anim(m_iChosen))
        m_eStatus = kScaleNone;
}

const char* ZTK3MovementScaleWall::ChosenAnimName() const
{
    // A non-null Anim proves the index is in range, so the table is not read with the initial -1.
    // A chosen slot whose animation was not found also gives "-".
    return Anim(m_iChosen) ? s_apScaleNames[m_iChosen] : "-";
}
