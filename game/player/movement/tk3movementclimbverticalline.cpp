// The vertical-line climb: who may mount a ladder or pipe and from where, climbing along it, the
// lean back and fall, and leaving at the top or the bottom.
#include "game/player/movement/tk3movementclimbverticalline.h"

#include "engine/animphys/animmanager.h"
#include "engine/scene/geomproperty.h"
#include "engine/foundation/serializer.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Line = ZTK3MovementClimbVerticalLine;
using LineGuide = ZTK3TeskerMovementGuide;
using RTP::kMember;
using RTP::kSaveStream;

// Holds the climb that ladder and pipe share, as a state machine over m_eStatus. WantControl picks
// the guide, the end to mount from and the mount point; GotControl prepares the player and the
// camera; Move then takes the next status from the keys and hands over to the lean, mount or
// dismount step. The ladder and pipe keep control while the active guide is of their own kind, so
// a finished climb ends with ReleaseGuide. They supply distances, animations and conditions
// through virtual calls.
const RTP::ZPropertyBase s_Line5 = {nullptr, nullptr, kSaveStream, kMember<&Line::m_fDismountContact>};
const RTP::ZPropertyBase s_Line4 = {&s_Line5, nullptr, kSaveStream, kMember<&Line::m_fClimbPrc>};
const RTP::ZPropertyBase s_Line3 = {&s_Line4, nullptr, kSaveStream, kMember<&Line::m_fMountTime>};
const RTP::ZPropertyBase s_Line2 = {&s_Line3, nullptr, kSaveStream, kMember<&Line::m_vOffset>};
const RTP::ZPropertyBase s_Line1 = {&s_Line2, nullptr, kSaveStream, kMember<&Line::m_vMount>};

constexpr float kLineTurnPerStep = 0.3490658f;  // 20 degrees per 1/25 s

// A matrix's z row turned about the up axis towards `target` (horizontal) by at most `step` rad.
void LineTurnTowards(float* mat, const float* target, float step)
{
    const float tl = std::sqrt(target[0] * target[0] + target[2] * target[2]);
    const float cl = std::sqrt(mat[0] * mat[0] + mat[2] * mat[2]);
    // Without a horizontal direction on either side there is no angle to turn by, and the
    // divisions below need lengths above zero.
    if (!(tl > 0.0f) || !(cl > 0.0f))
        return;
    const float have = std::atan2(mat[0] / cl, mat[2] / cl);
    const float want = std::atan2(target[0] / tl, target[2] / tl);
    // The remainder brings the difference within half a turn either way, so he turns by the
    // shorter side.
    const float diff = std::clamp(std::remainder(want - have, 6.2831853f), -step, step);
    const float z[3] = {std::sin(have + diff), 0.0f, std::cos(have + diff)};
    GuideFrames::FacingMatrix(mat, z);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementClimbVerticalLine::Info = {&s_Line1, &ZMovementBaseMove::Info,
                                                                 "ZTK3MovementClimbVerticalLine"};

ZTK3MovementClimbVerticalLine::ZTK3MovementClimbVerticalLine(ZPlayer* owner, unsigned typeId)
    : ZTK3MovementBaseMove(owner, typeId)
{
}

void ZTK3MovementClimbVerticalLine::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    const int32_t type = m_eType;
    stream.Exchange("m_eType", m_eType);
    stream.Exchange("m_eStatus", m_eStatus);
    if (saving)
        return;
    m_eType = type;  // the kind is the state's own, whatever the save says
    switch (m_eStatus) {
    case kLineNone:
    case kLineMountBelow:
    case kLineMountAbove:
    case kLineDismountTop:
    case kLineStill:
    case kLineUp:
    case kLineDown:
    case kLineLean:
    case kLineLeanFall:
        break;
    default:
        SDL_Log("movement: vertical climb sub-state %d in the save is unknown; left inactive", int(m_eStatus));
        LoadInactive();
    }
    // A NaN compares false with both bounds and would pass through the clamp below, and one in the
    // phase would carry over into each later sum, so these are cleared first.
    for (float* f : {&m_fClimbPrc, &m_fDismountContact, &m_fMountTime})
        if (!std::isfinite(*f))
            *f = 0.0f;
    m_fMountTime = std::clamp(m_fMountTime, 0.0f, 1.0f);
}

void ZTK3MovementClimbVerticalLine::LoadInactive()
{
    m_eStatus = kLineNone;
    // The state asks for control while its own kind of guide is the active one.
    if (OwnGuide())
        ReleaseGuide();
}

// Doubles as the test for still being in charge: ladder and pipe answer true in WantControl while
// this is not null, so releasing the guide, or taking one of another kind, ends that.
ZTK3TeskerMovementGuide* ZTK3MovementClimbVerticalLine::OwnGuide() const
{
    LineGuide* guide = ActiveGuide();
    return guide && guide->m_eGuideType == m_eType ? guide : nullptr;
}

void ZTK3MovementClimbVerticalLine::Stay(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    std::memcpy(newMat, mat, 9 * sizeof(float));
    std::memcpy(newPos, pos, 3 * sizeof(float));
    speed[0] = speed[1] = speed[2] = 0.0f;
}

bool ZTK3MovementClimbVerticalLine::LeanRequested() const
{
    ZTesker3* player = Tesker();
    return player && (player->m_iStatus & ZTesker3::kStatusCrouchSneak);
}

// Bit 0x01 stands for a push along the line and 0x04 turns it round, so Move climbs up on 0x01
// alone and down on both together.
bool ZTK3MovementClimbVerticalLine::PushingForward() const
{
    const uint32_t flags = m_pOwner ? m_pOwner->m_lStatus : 0;
    return (flags & 0x01) && !(flags & 0x04);
}

bool ZTK3MovementClimbVerticalLine::Pushing() const
{
    return m_pOwner && (m_pOwner->m_lStatus & 0x01);
}

// The share of an animation that passes in one call at 25 frames a second: a span of 50 and a dt
// of 0.04 give 0.02.
float ZTK3MovementClimbVerticalLine::FrameStep(Animation::Header* header) const
{
    return DeltaTime() * 25.0f / GuideFrames::Span(header);
}

// Without flag 0x10 the feet must be less than 30 above the top point, which keeps out a player
// standing higher.
bool ZTK3MovementClimbVerticalLine::CanMountFromTop(LineGuide* guide)
{
    if (guide->m_lFlags & 0x10)
        return true;
    float root[3];
    GuideFrames::RootPoint(Tesker(), root);
    return root[1] < guide->m_vSecondPos[1] + 30.0f;
}

bool ZTK3MovementClimbVerticalLine::WantControl(const float*, const float*, const float*)
{
    ZTesker3* player = Tesker();
    if (!player)
        return false;
    // Scope mode gets past this test but is refused further down at the lower end, so it can only
    // lead to a mount near the top.
    if (!player->IsMovementGuideAllowed() && !player->IsInScopeMode())
        return false;
    if (player->IsReloadingOnProgress())
        return false;
    float root[3], nearest[3];
    GuideFrames::RootPoint(player, root);
    LineGuide* guide = player->m_GuideList.GetNearbyGuide(root, LineGuide::eAnyGuide, GetTriggerDist(), 0.0f, nearest,
                                                          nullptr);
    if (!guide || guide->m_eGuideType != m_eType || !CanMountFromTop(guide))
        return false;
    const float* bottom = guide->m_vCenterPos;
    const float* top = guide->m_vSecondPos;
    // The end nearer in height decides which approach test applies. The lower end also rules out
    // scope mode and item actions. At the upper end a drain pipe needs flag 0x10 and uses 0
    // instead of 0.70710677 as its direction limit.
    if (std::fabs(root[1] - bottom[1]) < std::fabs(root[1] - top[1])) {
        if (player->IsInScopeMode() || player->IsDoingItemActions() ||
            !IsPlayerMovingTowardsGuide(nearest, 0.70710677f, false))
            return false;
    } else if (m_eType == LineGuide::eDrainPipe) {
        if (!(guide->m_lFlags & 0x10) || !IsPlayerMovingTowardsGuide(nearest, 0.0f, true))
            return false;
    } else if (!IsPlayerMovingTowardsGuide(nearest, 0.70710677f, true)) {
        return false;
    }
    SetActiveGuide(guide);
    const auto dist2 = [&](const float* p) {
        const float d[3] = {root[0] - p[0], root[1] - p[1], root[2] - p[2]};
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    };
    // The full distance decides here, not the height alone as in the approach test. The guide has
    // to be active by now, because both mount hooks read it.
    m_eStatus = dist2(bottom) < dist2(top) ? kLineMountBelow : kLineMountAbove;
    const float* point = m_eStatus == kLineMountBelow ? bottom : top;
    const float attach = guide->GetAttachDist();
    for (int i = 0; i < 3; ++i)
        m_vMount[i] = point[i] + guide->m_mGuide[i] * attach;
    m_fMountTime = 0.0f;
    if (m_eStatus == kLineMountBelow)
        OnMountBelow();
    else
        OnMountAbove();
    // Taken after the hooks, because they may move m_vMount. It points from the mount point to the
    // feet: feet at 40 and a mount height of 55 give -15 on y.
    for (int i = 0; i < 3; ++i)
        m_vOffset[i] = root[i] - m_vMount[i];
    return true;
}

void ZTK3MovementClimbVerticalLine::OnMountBelow()
{
    LineGuide* guide = ActiveGuide();
    ZTesker3* player = Tesker();
    if (!guide || !player)
        return;
    float z[3] = {0.0f, 0.0f, 1.0f};
    guide->GuideToWorldVect(z);
    GuideFrames::FacingMatrix(m_mMountFacing, z);
    m_vMount[1] += GetMountAddHeight();
    Animation::Header* anim = GetAnimMount();
    if (!anim)
        return;
    player->ActivateAnim(anim, 1u);
    float frames = float(GetContactFrame(anim));
    // With no usable contact frame the whole animation is taken as the time to reach the mount
    // point.
    if (frames < kStill)
        frames = GuideFrames::Span(anim);
    player->SetActiveAnimDestination(m_mMountFacing, m_vMount, frames);
}

// The changes made here are undone in two places: TerminateControl gives back the guide status,
// collision, focal distance and vertical spring; RemoveControl gives back the camera mode, the
// mode switch and the move pool weight. Anything added here needs its counterpart in one of them.
void ZTK3MovementClimbVerticalLine::GotControl()
{
    if (m_eStatus == kLineNone)
        m_eStatus = kLineStill;
    ZTesker3::PadRumble(10);
    ZTesker3* player = Tesker();
    if (!player)
        return;
    player->m_iStatus |= ZTesker3::kStatusOnGuide;
    player->DisableCollision();
    player->m_bCameraModeSwitchAllowed = false;
    if (ZTK3Camera* camera = player->m_pCameraController) {
        camera->PushCameraMode(1);
        camera->PushDesiredFocalDistPrc(0.0f);
        camera->SetVerticalSpringActive(true);
    }
    player->DragBody(nullptr);
    m_fClimbPrc = 0.0f;
    m_fAnimPrc = 0.0f;
    player->SetMovePoolWeight(2.0f);
}

bool ZTK3MovementClimbVerticalLine::TerminateControl(bool)
{
    ZTesker3::PadRumble(10);
    ZTesker3* player = Tesker();
    if (!player)
        return true;
    player->m_iStatus &= ~ZTesker3::kStatusOnGuide;
    player->EnableCollision();
    if (ZTK3Camera* camera = player->m_pCameraController) {
        camera->PopDesiredFocalDistPrc();
        camera->SetVerticalSpringActive(false);
    }
    player->OnClimbGuideLeave();
    return true;
}

void ZTK3MovementClimbVerticalLine::RemoveControl()
{
    m_fMountTime = 0.0f;
    ZTesker3* player = Tesker();
    if (!player)
        return;
    if (player->m_pCameraController)
        player->m_pCameraController->PopCameraMode(1);
    player->m_bCameraModeSwitchAllowed = true;
    player->SetMovePoolWeight(1.0f);
}

// The result is the distance per 1/25 s, which Move scales by dt * 25. A walk animation speed of 2
// gives 4.8, so with a dt of 0.02 he moves 2.4 along the guide's second row. Without a walk
// animation the length is 1. A status other than up or down gives zero, and rotation may be null.
void ZTK3MovementClimbVerticalLine::CalcNewSpeed(const float*, const float*, float* move, float* rotation)
{
    move[0] = move[1] = move[2] = 0.0f;
    if (rotation)
        rotation[0] = rotation[1] = rotation[2] = 0.0f;
    LineGuide* guide = ActiveGuide();
    if (!guide || (m_eStatus != kLineUp && m_eStatus != kLineDown))
        return;
    const float length = m_pWalkDefs && m_pWalkDefs->m_pHeader ? m_pWalkDefs->m_fSpeed * 2.4f : 1.0f;
    const float sign = m_eStatus == kLineUp ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i)
        move[i] = guide->m_mGuide[3 + i] * sign * length;
}

float ZTK3MovementClimbVerticalLine::GetActiveAnim(Animation::Header** out, const float*, const float*, const float*,
                                                   const float*, int& variant)
{
    variant = 0;
    *out = nullptr;
    return m_fAnimPrc;
}

bool ZTK3MovementClimbVerticalLine::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    LineGuide* guide = ActiveGuide();
    ZTesker3* player = Tesker();
    if (!guide || !player) {
        Stay(mat, pos, newMat, newPos, speed);
        return true;
    }
    // A lean starts only from rest, and a push forward overrules it. With no push the status is
    // kept, so up stays up until something else stops it; the ladder's rung stops depend on that.
    if (m_eStatus == kLineStill && LeanRequested() && !PushingForward()) {
        m_eStatus = kLineLean;
        InitAnimGroundMovement(GetAnimLean(), 0.0f);
        m_fAnimPrc = 0.0f;
    } else if (m_eStatus >= kLineStill && m_eStatus <= kLineDown && Pushing()) {
        m_eStatus = PushingForward() ? kLineUp : kLineDown;
    }
    switch (m_eStatus) {
    case kLineLean:
    case kLineLeanFall:
        return MoveLeanFall(mat, pos, newMat, newPos, speed);
    case kLineDismountTop:
        return MoveDismount(mat, pos, newMat, newPos, speed);
    case kLineMountBelow:
        // Ends at once, since OnMountBelow has already given the animation its destination. The
        // pipe handles this status itself before it calls in here.
        Stay(mat, pos, newMat, newPos, speed);
        m_eStatus = kLineStill;
        return true;
    case kLineMountAbove:
        return MoveMount(mat, pos, newMat, newPos, speed);
    default:
        break;
    }
    std::memcpy(newMat, mat, 9 * sizeof(float));
    float move[3];
    CalcNewSpeed(mat, pos, move, nullptr);
    const float dt = DeltaTime();
    float next[3];
    for (int i = 0; i < 3; ++i)
        next[i] = pos[i] + move[i] * dt * 25.0f;
    float local[3] = {next[0], next[1], next[2]};
    SubCenterHeight(local);
    guide->WorldToGuidePos(local);
    // The old position is the default, so at a top that cannot be left he stops instead of
    // climbing past it.
    std::memcpy(newPos, pos, 3 * sizeof(float));
    // The feet are compared with the top less the class's own delta: with a top at 400, the
    // ladder's 150 starts the dismount above 250.
    if (m_eStatus == kLineUp && local[1] > guide->m_vLimits[3] - GetTopGuideTeskerHeightDelta()) {
        if (CanDismountUp()) {
            m_eStatus = kLineDismountTop;
            CalcDismountPosVect();
            m_fAnimPrc = 0.0f;
            Animation::Header* dismount = GetAnimDismount();
            // Kept as a share of the animation, frame 20 of 50 being 0.4, so that MoveDismount can
            // compare it with the progress directly.
            m_fDismountContact = dismount ? float(GetContactFrame(dismount)) / GuideFrames::Span(dismount) : 0.0f;
            InitAnimGroundMovement(dismount, 0.0f);
            return MoveDismount(mat, pos, newMat, newPos, speed);
        }
    } else if (m_eStatus == kLineDown && local[1] < guide->m_vMoveLimits[1] - 1.0f) {
        // More than 1 below the lower limit he is put back on it, 45 out along the guide's z axis.
        // If leaving is refused the status stays down, and the pull further below draws him back
        // to the line.
        local[1] = guide->m_vMoveLimits[1];
        local[2] = 45.0f;
        guide->GuideToWorldPos(local);
        AddCenterHeight(local);
        std::memcpy(newPos, local, sizeof local);
        if (CanDismountDown()) {
            m_fDismountContact = 1.0f;
            m_eStatus = kLineNone;
            ReleaseGuide();
            speed[0] = speed[1] = speed[2] = 0.0f;
            return true;
        }
    } else {
        std::memcpy(newPos, next, sizeof next);
    }
    speed[0] = speed[1] = speed[2] = 0.0f;
    if (m_eStatus >= kLineStill && m_eStatus <= kLineDown) {
        LineTurnTowards(newMat, guide->m_mGuide, kLineTurnPerStep * dt * 25.0f);
        float p[3] = {newPos[0], newPos[1], newPos[2]};
        guide->WorldToGuidePos(p);
        // Draws him towards the middle of the guide's width and the attach distance by a share of
        // dt per call: with dt 0.02 and 25 too far out, he comes in by 0.5. The cap keeps a long
        // frame from overshooting.
        const float pull = std::min(1.0f, dt);
        p[0] += (guide->m_vSize[0] * 0.5f - p[0]) * pull;
        p[2] += (guide->GetAttachDist() - p[2]) * pull;
        guide->GuideToWorldPos(p);
        std::memcpy(newPos, p, sizeof p);
    }
    return true;
}

// The lean runs forward while crouch is held and back when it is let go; at 0 he is still again.
// At half of the lean the fall takes over with its own progress from 0, and from then on no key is
// read. With a step of 0.02 he has about 25 calls to change his mind.
bool ZTK3MovementClimbVerticalLine::MoveLeanFall(const float* mat, const float* pos, float* newMat, float* newPos,
                                                 float* speed)
{
    Stay(mat, pos, newMat, newPos, speed);
    if (m_eStatus == kLineLean) {
        Animation::Header* lean = GetAnimLean();
        m_pAnim = lean;
        const float d = FrameStep(lean);
        m_fAnimPrc += m_fAnimPrc >= 0.8f || LeanRequested() ? d : -d;
        if (m_fAnimPrc <= 0.0f) {
            m_fAnimPrc = 0.0f;
            m_eStatus = kLineStill;
            return true;
        }
        if (m_fAnimPrc < 0.5f) {
            float delta[3];
            GetGroundMovement(lean, mat, pos, newMat, newPos, delta, false);
            return true;
        }
        m_eStatus = kLineLeanFall;
        m_fAnimPrc = 0.0f;
        InitAnimGroundMovement(GetAnimFall(), 0.0f);
        return true;
    }
    Animation::Header* fall = GetAnimFall();
    m_pAnim = fall;
    m_fAnimPrc += FrameStep(fall);
    if (m_fAnimPrc >= 1.0f) {
        m_fAnimPrc = 1.0f;
        m_eStatus = kLineNone;
        ReleaseGuide();
        return true;
    }
    float delta[3];
    GetGroundMovement(fall, mat, pos, newMat, newPos, delta, false);
    return true;
}

// The plain version puts him on the line at once; ladder and pipe replace it with a movement over
// time.
bool ZTK3MovementClimbVerticalLine::MoveMount(const float* mat, const float* pos, float* newMat, float* newPos,
                                              float* speed)
{
    Stay(mat, pos, newMat, newPos, speed);
    m_eStatus = kLineStill;
    return true;
}

// Until the contact share is reached the push forward has to be held. With contact at 0.4, letting
// go at 0.3 runs the animation back, and at 0 he is on the line again; from 0.4 on it finishes by
// itself. At 1 the guide is released, which ends the climb.
bool ZTK3MovementClimbVerticalLine::MoveDismount(const float* mat, const float* pos, float* newMat, float* newPos,
                                                 float* speed)
{
    Stay(mat, pos, newMat, newPos, speed);
    Animation::Header* anim = GetAnimDismount();
    m_pAnim = anim;
    const float d = FrameStep(anim);
    const bool advancing = m_fAnimPrc >= m_fDismountContact || PushingForward();
    m_fAnimPrc += advancing ? d : -d;
    if (m_fAnimPrc >= 1.0f) {
        m_fAnimPrc = 1.0f;
        m_eStatus = kLineNone;
        ReleaseGuide();
        return true;
    }
    if (m_fAnimPrc <= 0.0f) {
        m_fAnimPrc = 0.0f;
        m_eStatus = kLineStill;
        return true;
    }
    float delta[3];
    GetGroundMovement(anim, mat, pos, newMat, newPos, delta, false);
    // While the animation runs back, the movement just worked out is overwritten and he holds his
    // place.
    if (!advancing)
        Stay(mat, pos, newMat, newPos, speed);
    return true;
}

// The mount point becomes the top point moved out by the attach distance, and the offset points
// the opposite way, 2.5 times as long: an attach distance of 20 gives an offset of 50.
void ZTK3MovementClimbVerticalLine::CalcDismountPosVect()
{
    LineGuide* guide = ActiveGuide();
    if (!guide)
        return;
    const float attach = guide->GetAttachDist();
    for (int i = 0; i < 3; ++i) {
        m_vMount[i] = guide->m_vSecondPos[i] + guide->m_mGuide[i] * attach;
        m_vOffset[i] = guide->m_mGuide[i] * -2.5f * attach;
    }
}
