// The climbing state: who may mount a wall and how, moving on it in eight directions with the
// hand-over to the next wall or to a ledge above, the bottom, the top and the lean-back fall.
#include "game/player/movement/tk3movementclimbwall.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3movementhugwall.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using ClimbState = ZTK3MovementClimbWall;
using ClimbWallGuide = ZTK3TeskerMovementGuide;
using RTP::kMember;
using RTP::kSaveStream;

// The chain is built from its tail: each entry points to the one defined above it, and Info starts
// at s_Climb1. A new property must be linked into this chain or it is not reached.
const RTP::ZPropertyBase s_Climb3 = {nullptr, nullptr, kSaveStream, kMember<&ClimbState::m_vMount>};
const RTP::ZPropertyBase s_Climb2 = {&s_Climb3, nullptr, kSaveStream, kMember<&ClimbState::m_mMount>};
const RTP::ZPropertyBase s_Climb1 = {&s_Climb2, nullptr, kSaveStream, kMember<&ClimbState::m_vGuidePos>};

// Looked up by the animation constants of the class, both when the handles are fetched and in
// ActiveAnimName, so the order here must stay that of the enum.
const char* const s_apClimbNames[ClimbState::kAnims] = {
    "/Climb/FenceUp",        "/Climb/FenceDown",    "/Climb/FenceLeft",     "/Climb/FenceLeftDown",
    "/Climb/FenceLeftUp",    "/Climb/FenceRight",   "/Climb/FenceRightDown", "/Climb/FenceRightUp",
    "/Climb/Mount",          "/Climb/UB_Mount",     "/Climb/UnMount",       "/Climb/LedgeUp",
    "/Climb/FenceLean",      "/Climb/FenceToFall",  "/Climb/Roof_To_Fence", "/Climb/FenceToRoof",
};
// By movement status 1-8.
const char* const s_apClimbUBNames[ClimbState::kUBAnims] = {
    "/Climb/UB_FenceUp",    "/Climb/UB_FenceDown",    "/Climb/UB_FenceLeft",    "/Climb/UB_FenceLeftUp",
    "/Climb/UB_FenceLeftDown", "/Climb/UB_FenceRight", "/Climb/UB_FenceRightUp", "/Climb/UB_FenceRightDown",
};
// The walk animation of movement status 1-8.
constexpr int s_aClimbWalk[9] = {-1,
                                 ClimbState::kFenceUp,
                                 ClimbState::kFenceDown,
                                 ClimbState::kFenceLeft,
                                 ClimbState::kFenceLeftUp,
                                 ClimbState::kFenceLeftDown,
                                 ClimbState::kFenceRight,
                                 ClimbState::kFenceRightUp,
                                 ClimbState::kFenceRightDown};

constexpr float kMountFrontCosine = 0.70710677f;   // 45 degrees
constexpr float kMountTopCosine = 0.25881904f;     // 75 degrees
// The search distance for a wall to mount and also for a neighbouring guide below or above while
// climbing.
constexpr float kWallReach = 51.0f;

bool IsClimbWallGuide(const ClimbWallGuide* guide)
{
    return guide && guide->m_eGuideType == ClimbWallGuide::eClimbWall;
}

// A line with the collision of class 32 (what the body stands on); the hit point out.
bool ClimbRay(const float* start, const float* delta, float* hit)
{
    // With no scene loaded the line counts as clear. For CanMountAbove that means nothing is in
    // the way, for CanPlayFromLeanToFallAnim that the drop is deep enough.
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    COLI query;
    // The segment is a length and direction from the start, not an end point; callers pass
    // differences.
    for (int i = 0; i < 3; ++i) {
        query.m_vStart[i] = start[i];
        query.m_vSegment[i] = delta[i];
    }
    if (!root->ChkLineColi(&query, 0, 32, -1, true, true))
        return false;
    // The hit point is written only on a hit, so callers must not read it after a false result.
    // Null asks for the yes or no alone.
    if (hit)
        std::memcpy(hit, query.m_vHit, sizeof query.m_vHit);
    return true;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementClimbWall::Info = {&s_Climb1, &ZMovementBaseMove::Info, "ZTK3MovementClimbWall"};

ZTK3MovementClimbWall::ZTK3MovementClimbWall(ZPlayer* owner) : ZTK3MovementBaseMove(owner, ZTesker3::kMoveClimbWall) {}

void ZTK3MovementClimbWall::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3MovementBaseMove::SaveObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    // The named fields go through the player's LoadSave, which calls every mode's. The guides
    // all guided states share are written once, here: this state is saved before the hugging one.
    ZTK3MovementGuideTools::SaveObject(stream);
}

// Reads in the order SaveObject writes: the base first, then the shared guides, and those only
// from a savegame. Changing one side alone would shift all that is read after it.
void ZTK3MovementClimbWall::LoadObject(IInputSerializerStream& stream)
{
    ZTK3MovementBaseMove::LoadObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    ZTK3MovementGuideTools::LoadObject(stream);
}

void ZTK3MovementClimbWall::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    stream.Exchange("m_eClimbStatus", m_eClimbStatus);
    stream.Exchange("m_eMovementStatus", m_eMovementStatus);
    if (saving)
        return;
    // Values from outside the known sub-states read as none.
    switch (m_eClimbStatus) {
    case kClimbNone:
    case kClimbOverTop:
    case kClimbing:
    case kClimbLean:
    case kClimbLeanFall:
    case kClimbFromTop:
    case kClimbFromLedge:
        break;
    default:
        m_eClimbStatus = kClimbNone;
    }
    // The movement status indexes s_aClimbWalk, which has nine entries, so a value outside 0 to 8
    // must not survive the load.
    if (m_eMovementStatus < kMoveNone || m_eMovementStatus > kMoveRightDown)
        m_eMovementStatus = kMoveNone;
}

void ZTK3MovementClimbWall::GetAnims()
{
    for (int i = 0; i < kAnims; ++i)
        m_aAnims[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apClimbNames[i]));
    for (int i = 0; i < kUBAnims; ++i)
        m_aUBAnims[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apClimbUBNames[i]));
}

// The part of an animation that passes in this frame, counted at 25 animation frames a second.
// With a span of 50 frames and a frame time of 0.04 s it is 0.04 * 25 / 50 = 0.02.
float ZTK3MovementClimbWall::Step(Animation::Header* header) const
{
    return DeltaTime() * 25.0f / GuideFrames::Span(header);
}

// Turns the key bits into one of eight directions. Bit 0x01 means up alone and down together with
// 0x04; 0x04 without 0x01 does nothing. Left (0x08) is tested before right (0x10), so left wins
// when both are set. For example 0x01 | 0x04 | 0x10 gives right and down.
int ZTK3MovementClimbWall::MovementFromFlags() const
{
    const uint32_t flags = m_pOwner ? m_pOwner->m_lStatus : 0;
    const bool up = (flags & 0x01) && !(flags & 0x04);
    const bool down = (flags & 0x01) && (flags & 0x04);
    if (flags & 0x08)
        return up ? kMoveLeftUp : down ? kMoveLeftDown : kMoveLeft;
    if (flags & 0x10)
        return up ? kMoveRightUp : down ? kMoveRightDown : kMoveRight;
    return up ? kMoveUp : down ? kMoveDown : kMoveNone;
}

void ZTK3MovementClimbWall::Stay(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    std::memcpy(newMat, mat, 9 * sizeof(float));
    std::memcpy(newPos, pos, 3 * sizeof(float));
    speed[0] = speed[1] = speed[2] = 0.0f;
}

// Tells whether he stands behind the top edge with a free way to the wall. In guide space x runs
// along the wall, y up and z out of its front, so z must not be positive, x must lie within the
// width and the height within 30 of the top limit.
bool ZTK3MovementClimbWall::CanMountAbove(ZTK3TeskerMovementGuide* guide)
{
    ZTesker3* player = Tesker();
    if (!player || !guide)
        return false;
    float root[3];
    GuideFrames::RootPoint(player, root);
    float p[3] = {root[0], root[1], root[2]};
    guide->WorldToGuidePos(p);
    if (p[2] > 0.0f || p[0] < 0.0f || p[0] > guide->m_vLimits[2] || std::fabs(p[1] - guide->m_vLimits[3]) > 30.0f)
        return false;
    // The same point moved straight onto the wall's plane. A collision on the line from the root
    // to it, such as a railing, refuses the mount.
    float onPlane[3] = {p[0], p[1], 0.0f};
    guide->GuideToWorldPos(onPlane);
    const float delta[3] = {onPlane[0] - root[0], onPlane[1] - root[1], onPlane[2] - root[2]};
    return !ClimbRay(root, delta, nullptr);
}

// Takes the guide and works out where he is on it. m_vGuidePos must be set here before
// CalcAboveMountMatPos, which reads its x; that call then replaces the front mount pose computed
// at the end.
void ZTK3MovementClimbWall::InitActiveGuide(ZTK3TeskerMovementGuide* guide)
{
    SetActiveGuide(guide);
    ZTesker3* player = Tesker();
    if (!player || !guide)
        return;
    float p[3];
    GuideFrames::RootPoint(player, p);
    GetNearestWorldPosToGeom(guide, p);
    guide->WorldToGuidePos(p);
    std::memcpy(m_vGuidePos, p, sizeof m_vGuidePos);
    CalcMountDismountMatPos(guide);
}

void ZTK3MovementClimbWall::CalcMountDismountMatPos(ZTK3TeskerMovementGuide* guide)
{
    ZTesker3* player = Tesker();
    if (!player || !guide)
        return;
    float p[3];
    GuideFrames::RootPoint(player, p);
    GetNearestWorldPosToGeom(guide, p);
    guide->WorldToGuidePos(p);
    // Keeps the mount inside the movement limits, so that a mount near a side edge does not begin
    // beyond them.
    p[0] = std::clamp(p[0], guide->m_vMoveLimits[0], guide->m_vMoveLimits[2]);
    guide->GuideToWorldPos(p);
    // An offset, not a point: it is only turned into world space and then added to the clamped
    // point. It lifts him one unit more than the lower movement limit and holds him off the wall
    // by the attach distance.
    float v[3] = {0.0f, guide->m_vMoveLimits[1] + 1.0f, guide->GetAttachDist()};
    guide->GuideToWorldVect(v);
    for (int i = 0; i < 3; ++i)
        m_vMount[i] = p[i] + v[i];
    GuideFrames::FacingMatrix(m_mMount, guide->m_mGuide);
}

// The pose for climbing down from a roof: 25 above the top limit, 15 behind the plane, and turned
// along the guide's negative z. It needs m_vGuidePos from InitActiveGuide and overwrites the mount
// pose that call left.
void ZTK3MovementClimbWall::CalcAboveMountMatPos(ZTK3TeskerMovementGuide* guide)
{
    if (!guide)
        return;
    float p[3] = {std::clamp(m_vGuidePos[0], guide->m_vMoveLimits[0], guide->m_vMoveLimits[2]),
                  guide->m_vLimits[3] + 25.0f, -15.0f};
    guide->GuideToWorldPos(p);
    std::memcpy(m_vMount, p, sizeof m_vMount);
    float back[3] = {0.0f, 0.0f, -1.0f};
    guide->GuideToWorldVect(back);
    GuideFrames::FacingMatrix(m_mMount, back);
}

// Decides whether climbing may begin and starts the mount. A mount from above returns true at
// once. A mount from the front sets up the guide and animation but returns false; the next call
// then finds the climbing guide active and returns true at the first test.
bool ZTK3MovementClimbWall::WantControl(const float*, const float*, const float* speed)
{
    if (IsClimbWallGuide(ActiveGuide()))
        return true;
    ZTesker3* player = Tesker();
    if (!player)
        return false;
    // Scope mode passes this test even where guides are not allowed, but the front branch refuses
    // it further down. In scope mode he can therefore mount only from above.
    if (!player->IsMovementGuideAllowed() && !player->IsInScopeMode())
        return false;
    if (player->IsReloadingOnProgress())
        return false;
    float root[3], nearest[3];
    GuideFrames::RootPoint(player, root);
    ClimbWallGuide* guide = player->m_GuideList.GetNearbyGuide(root, ClimbWallGuide::eClimbWall, kWallReach, 0.0f, nearest, nullptr);
    if (!guide)
        return false;
    float p[3] = {root[0], root[1], root[2]};
    guide->WorldToGuidePos(p);
    // Behind the wall's plane means he stands on the roof side.
    const bool fromTop = p[2] < 0.0f;
    if (fromTop) {
        // From above he may be at most 30 behind the plane, and the direction test is much wider
        // than from the front: 75 degrees against 45.
        if (!CanMountAbove(guide) || p[2] < -30.0f || !IsPlayerMovingTowardsGuide(nearest, kMountTopCosine, true))
            return false;
    } else {
        // From the front the root must be within 40 of the guide's own height zero, which keeps
        // him from catching a wall that starts well above or below his feet.
        if (std::fabs(p[1]) > 40.0f)
            return false;
        const float* v = speed ? speed : player->CenterSpeed();
        // While running only the horizontal speed counts, so falling or rising on the spot does
        // not pass for movement. In the other case the shared stood-still test decides.
        if (player->IsRunning()) {
            if (std::sqrt(v[0] * v[0] + v[2] * v[2]) < kStill)
                return false;
        } else if (!IsPlayerMovingStoodStill(player, v)) {
            return false;
        }
        if (player->IsInScopeMode() || player->IsDoingItemActions() ||
            !IsPlayerMovingTowardsGuide(nearest, kMountFrontCosine, false))
            return false;
    }
    // Nothing in the state or on the player is changed before this point, so a refusal above
    // leaves no half-started mount.
    InitActiveGuide(guide);
    m_fAnimPrc = 0.0f;
    // A sub-state that is already set is kept, and no new mount animation or camera mode is
    // started for it.
    if (m_eClimbStatus != kClimbNone)
        return true;
    if (fromTop) {
        m_eClimbStatus = kClimbFromTop;
        CalcAboveMountMatPos(guide);
        if (Animation::Header* anim = Anim(kRoofToFence)) {
            player->ActivateAnim(anim, 1u);
            // The move to the mount pose is given 3 frames here, while the front mount spreads it
            // over the whole span of its animation.
            player->SetActiveAnimDestination(m_mMount, m_vMount, 3.0f);
        }
    } else {
        m_eClimbStatus = kClimbing;
        if (Animation::Header* anim = Anim(kMount)) {
            player->ActivateAnim(anim, 0x1001u);
            player->SetActiveAnimDestination(m_mMount, m_vMount, GuideFrames::Span(anim));
        }
        player->OnClimbGuideEnter();
        if (player->IsCarryingSuitcase(false))
            if (Animation::Header* upper = Anim(kUBMount))
                player->ActivateAnim(upper, 0x1801u);
    }
    // Pushed once per mount and taken back by the PopCameraMode in RemoveControl; the two must
    // stay paired. The mount from a ledge does not come through here, so GotControl pushes the
    // mode for it.
    if (player->m_pCameraController)
        player->m_pCameraController->PushCameraMode(1);
    player->m_bCameraModeSwitchAllowed = false;
    if (fromTop)
        return true;
    // The mount plays under the state that holds the player now; this one takes over next frame.
    player->m_bForcedActionFlag = true;
    return false;
}

void ZTK3MovementClimbWall::GotControl()
{
    ZTesker3* player = Tesker();
    ZTesker3::PadRumble(10);
    if (!player)
        return;
    // What is set up here is undone in two places. TerminateControl clears the guide status and
    // turns collision back on; RemoveControl restores the camera, the strafe mode and the pool
    // weight. A new setting needs its counterpart in one of them.
    player->m_iStatus |= ZTesker3::kStatusOnGuide;
    player->DisableCollision();
    if (player->m_pCameraController)
        player->m_pCameraController->SetVerticalSpringActive(true);
    player->DragBody(nullptr);
    player->OnClimbGuideEnter();
    // WantControl raises this flag when a front mount begins; it has done its work once the state
    // holds the player.
    player->m_bForcedActionFlag = false;
    // The keys move him along the wall (up, down and to the sides) while the state holds him.
    player->m_bStrafeModeActive = 1;
    player->SetMovePoolWeight(2.0f);
    if (m_eClimbStatus == kClimbFromTop || m_eClimbStatus == kClimbFromLedge) {
        m_fAnimPrc = 0.0f;
        InitAnimGroundMovement(nullptr, 0.0f);
        m_eMovementStatus = kMoveNone;
        // No direction is chosen yet, but Move turns this sub-state into kClimbing, for which
        // GetActiveAnim needs a definition. The downward cycle gives him a pose until CalcNewSpeed
        // chooses again.
        m_pActiveDefs = &m_aAnims[kFenceDown];
        if (m_eClimbStatus == kClimbFromLedge) {
            if (player->m_pCameraController)
                player->m_pCameraController->PushCameraMode(1);
            player->m_bCameraModeSwitchAllowed = false;
            // From here both ways down from above are treated alike, so Move needs no case for the
            // ledge. The only difference left is the cycle, which starts at 0.3 instead of 0.
            m_eClimbStatus = kClimbFromTop;
            m_fAnimPrc = 0.3f;
        }
    }
}

bool ZTK3MovementClimbWall::TerminateControl(bool)
{
    ZTesker3::PadRumble(10);
    if (ZTesker3* player = Tesker()) {
        player->m_iStatus &= ~uint32_t(ZTesker3::kStatusOnGuide);
        player->EnableCollision();
        player->OnClimbGuideLeave();
    }
    m_eClimbStatus = kClimbNone;
    m_eMovementStatus = kMoveNone;
    m_pActiveDefs = nullptr;
    return true;
}

void ZTK3MovementClimbWall::RemoveControl()
{
    ZTesker3* player = Tesker();
    if (!player)
        return;
    if (player->m_pCameraController) {
        player->m_pCameraController->SetVerticalSpringActive(false);
        player->m_pCameraController->PopCameraMode(0);
    }
    player->m_bCameraModeSwitchAllowed = true;
    player->m_bStrafeModeActive = 0;
    player->SetMovePoolWeight(1.0f);
}

// Turns the keys into a velocity in the wall's plane, and also sets m_eMovementStatus and
// m_pActiveDefs. Both are computed anew on each call, so MoveClimbingOnGuide must call this before
// it reads the status.
void ZTK3MovementClimbWall::CalcNewSpeed(const float*, const float*, float* move, float* rotation)
{
    move[0] = move[1] = move[2] = 0.0f;
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
    ClimbWallGuide* guide = ActiveGuide();
    m_eMovementStatus = MovementFromFlags();
    // With no direction the definition is null. GetActiveAnim then names no animation and leaves
    // the phase as it is, so the cycle goes on from there at the next step.
    m_pActiveDefs = m_eMovementStatus != kMoveNone ? &m_aAnims[s_aClimbWalk[m_eMovementStatus]] : nullptr;
    if (!guide || !m_pActiveDefs)
        return;
    const float* x = guide->m_mGuide + 6;
    const float* y = guide->m_mGuide + 3;
    const int s = m_eMovementStatus;
    // Left is the guide's positive x and right its negative x. The range tests rely on the status
    // order left, left up, left down, right, right up, right down.
    const float sx = (s >= kMoveLeft && s <= kMoveLeftDown) ? 1.0f : s >= kMoveRight ? -1.0f : 0.0f;
    const float sy = (s == kMoveUp || s == kMoveLeftUp || s == kMoveRightUp)         ? 1.0f
                     : (s == kMoveDown || s == kMoveLeftDown || s == kMoveRightDown) ? -1.0f
                                                                                      : 0.0f;
    float dir[3];
    for (int i = 0; i < 3; ++i)
        dir[i] = sx * x[i] + sy * y[i];
    // Dividing by the length keeps diagonals as fast as straight climbing: the sum of two unit
    // axes is about 1.41 long and would otherwise move him 41 percent faster.
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (!(len > 0.0f))
        return;
    // The distance for one 25th of a second, which the caller scales by the frame time. With
    // m_fSpeed 2 it is 4.8: at 0.04 s he moves 4.8 units, at 0.02 s 2.4.
    const float length = m_pActiveDefs->m_fSpeed * 2.4f;
    for (int i = 0; i < 3; ++i)
        move[i] = dir[i] / len * length;
}

// Runs the sub-states. Mounting from above holds still for one call, leaning and falling go to
// MoveLeanFall, going over the top follows its animation, and anything else climbs on the guide.
bool ZTK3MovementClimbWall::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    ZTesker3* player = Tesker();
    if (!ActiveGuide() || !player) {
        Stay(mat, pos, newMat, newPos, speed);
        return true;
    }
    if (m_eClimbStatus == kClimbFromTop) {
        Stay(mat, pos, newMat, newPos, speed);
        m_eClimbStatus = kClimbing;
        return true;
    }
    const uint32_t flags = player->m_lStatus;
    const bool pushingUp = (flags & 0x01) && !(flags & 0x04);
    // Leaning back starts only from plain climbing, and pushing up overrides it. The new sub-state
    // is handled by the test just below, so the lean advances in this same call.
    if (m_eClimbStatus == kClimbing && (player->m_iStatus & ZTesker3::kStatusCrouchSneak) && !pushingUp) {
        m_eClimbStatus = kClimbLean;
        InitAnimGroundMovement(Anim(kFenceLean), 0.0f);
        m_fAnimPrc = 0.0f;
    }
    if (m_eClimbStatus == kClimbLean || m_eClimbStatus == kClimbLeanFall)
        return MoveLeanFall(mat, pos, newMat, newPos, speed);
    if (m_eClimbStatus == kClimbOverTop) {
        Animation::Header* anim = Anim(kFenceToRoof);
        m_fAnimPrc += Step(anim);
        if (m_fAnimPrc >= 1.0f) {
            m_fAnimPrc = 1.0f;
            // The guide is let go before the last step of the animation is applied.
            // SnapToDismountTop can still run after this because it works from the animation and
            // the floor alone.
            ReleaseGuide();
            m_eClimbStatus = kClimbNone;
            m_eMovementStatus = kMoveNone;
        }
        float delta[3];
        GetGroundMovement(anim, mat, pos, newMat, newPos, delta, false);
        // Must follow GetGroundMovement: it corrects the new position and takes the speed from the
        // result.
        SnapToDismountTop(mat, newPos, pos, speed);
        return true;
    }
    return MoveClimbingOnGuide(mat, pos, newMat, newPos, speed);
}

// Makes one climbing step. The wanted position is tested as a root point in guide space against
// the sides, the bottom and the top, and then pulled to the attach distance. An edge may clamp the
// step, hand him to another guide or end the climb.
bool ZTK3MovementClimbWall::MoveClimbingOnGuide(const float* mat, const float* pos, float* newMat, float* newPos,
                                                float* speed)
{
    ZTesker3* player = Tesker();
    ClimbWallGuide* guide = ActiveGuide();
    float move[3], turn[3];
    CalcNewSpeed(mat, pos, move, turn);
    const float dt = DeltaTime();
    std::memcpy(newMat, mat, 9 * sizeof(float));
    for (int i = 0; i < 3; ++i) {
        speed[i] = move[i];
        newPos[i] = pos[i] + move[i] * dt * 25.0f;
    }
    // The positions passed in are those of his centre, while the limits apply to the root, so the
    // centre height is taken off here and added back at the end.
    const float h = player->GetCenterHeight();
    float root[3];
    GuideFrames::AlongUp(root, mat, newPos, -h);
    const int s = m_eMovementStatus;
    // At most one hand-over to a neighbouring wall a frame, then the step again on it.
    for (int pass = 0; pass < 2; ++pass) {
        float p[3] = {root[0], root[1], root[2]};
        guide->WorldToGuidePos(p);
        // Two rectangles, each as left x, low y, right x, high y in guide space. Passing a
        // movement limit starts the search for a neighbour; only passing the guide's own area
        // hands him over.
        const float* lim = guide->m_vMoveLimits;
        const float* area = guide->m_vLimits;
        const bool right = s >= kMoveRight, left = s >= kMoveLeft && s <= kMoveLeftDown;
        // Going right lowers x. With a movement limit of 20 and an area edge of 0, x = 15 is put
        // back to 20 if there is no neighbour. If there is one he climbs on through the margin,
        // and at x = -1 he changes over.
        if ((right && p[0] < lim[0]) || (left && p[0] > lim[2])) {
            const float offset[3] = {right ? -30.0f : 30.0f, 0.0f, 0.0f};
            ClimbWallGuide* next = CheckMoveToNewGuide(offset, 60.0f);
            if (next && (right ? p[0] < area[0] : p[0] > area[2])) {
                SetActiveGuide(next);
                // A neighbour that is not a climbing wall becomes the active guide, but this state
                // does not step on it: he keeps his place for this frame.
                if (!IsClimbWallGuide(next)) {
                    Stay(mat, pos, newMat, newPos, speed);
                    return true;
                }
                guide = next;
                // The root stays the same world point; only its coordinates change to those of the
                // new wall. The second pass then tests that wall's own limits.
                std::memcpy(p, root, sizeof p);
                next->WorldToGuidePos(p);
                std::memcpy(m_vGuidePos, p, sizeof m_vGuidePos);
                if (pass == 0)
                    continue;
                // A second hand-over in one frame: this step goes on from the new wall as it is.
                lim = guide->m_vMoveLimits;
                area = guide->m_vLimits;
            } else if (!next) {
                p[0] = std::clamp(p[0], lim[0], lim[2]);
            }
        }
        const bool down = s == kMoveDown || s == kMoveLeftDown || s == kMoveRightDown;
        const bool up = s == kMoveUp || s == kMoveLeftUp || s == kMoveRightUp;
        if (down && p[1] < lim[1]) {
            float at[3];
            GuideFrames::LocalPoint(at, mat, root, 0.0f, -30.0f, 0.0f);
            ClimbWallGuide* below = player->m_GuideList.GetNearbyGuide(at, ClimbWallGuide::eAnyGuide, kWallReach, 0.0f, nullptr, guide);
            // No climbing wall continues below, so this is the foot of the climb: the dismount
            // animation starts and the guide is released without a further step.
            if (!IsClimbWallGuide(below)) {
                p[1] = lim[1];
                if (Animation::Header* anim = Anim(kUnMount))
                    player->ActivateAnim(anim, 0x1001u);
                m_eClimbStatus = kClimbNone;
                m_fAnimPrc = 0.0f;
                ReleaseGuide();
                Stay(mat, pos, newMat, newPos, speed);
                return true;
            }
            // With a wall below he goes on through the margin between the two limits and changes
            // over only once the root has left this guide's own area.
            if (p[1] < area[1]) {
                SetActiveGuide(below);
                Stay(mat, pos, newMat, newPos, speed);
                return true;
            }
        }
        if (up && p[1] > lim[3]) {
            float at[3];
            // The point tested is 215 above the root. A guide of another kind counts only if this
            // point lies on it, within a tolerance of 5; a climbing wall found there is taken
            // without that test.
            GuideFrames::LocalPoint(at, mat, root, 0.0f, 215.0f, 0.0f);
            ClimbWallGuide* above = player->m_GuideList.GetNearbyGuide(at, ClimbWallGuide::eAnyGuide, kWallReach, 0.0f, nullptr, guide);
            float q[3] = {at[0], at[1], at[2]};
            if (above)
                above->WorldToGuidePos(q);
            const bool contains = above && above->IsLocalGuidePosValid(q, 5.0f);
            if (contains && !IsClimbWallGuide(above)) {
                if (above->m_eGuideType == ClimbWallGuide::eLedge) {
                    // Must come before the hugging state takes the ledge. The guided states share
                    // their guides, so releasing afterwards could drop the ledge it has just
                    // taken.
                    m_eClimbStatus = kClimbNone;
                    ReleaseGuide();
                    Stay(mat, pos, newMat, newPos, speed);
                    if (auto* hug = dynamic_cast<ZTK3MovementHugWall*>(player->GetMovement(ZTesker3::kMoveHugWall)))
                        hug->MountLedgeFromWallBelow(above);
                    return true;
                }
                // Other kinds hand nothing over: the top limit holds.
                p[1] = lim[3];
            } else if (IsClimbWallGuide(above)) {
                if (p[1] >= area[3]) {
                    SetActiveGuide(above);
                    Stay(mat, pos, newMat, newPos, speed);
                    return true;
                }
            } else if (CanDismountTop(mat, root)) {
                // The climb over the edge begins from the top limit exactly. This step still
                // finishes normally, and the next Move advances the animation.
                m_eClimbStatus = kClimbOverTop;
                p[1] = lim[3];
                InitAnimGroundMovement(Anim(kFenceToRoof), 0.0f);
                m_fAnimPrc = 0.0f;
            } else {
                p[1] = lim[3];
            }
        }
        const float attach = guide->GetAttachDist();
        // Closes part of the gap to the attach distance each frame, so a mount or a change of wall
        // does not jump. At 0.04 s that is 40 percent: a gap of 10 becomes 6. The cap of 1 keeps a
        // frame longer than 0.1 s from overshooting.
        p[2] += (attach - p[2]) * std::min(1.0f, dt * 10.0f);
        guide->GuideToWorldPos(p);
        GuideFrames::AlongUp(newPos, mat, p, h);
        // p is in world space by now, so the copy is turned back before it is kept as the guide
        // position.
        std::memcpy(m_vGuidePos, p, sizeof m_vGuidePos);
        guide->WorldToGuidePos(m_vGuidePos);
        return true;
    }
    return true;
}

// Feels for a floor behind the edge with three lines: from 180 to 230 above the root, then 50 back
// over the wall, then 50 down. The first two must be clear and the last must hit, so the floor has
// to lie between 180 and 230 above the root.
bool ZTK3MovementClimbWall::CanDismountTop(const float* mat, const float* rootPos)
{
    ClimbWallGuide* guide = ActiveGuide();
    if (!guide)
        return false;
    float a[3];
    GuideFrames::LocalPoint(a, mat, rootPos, 0.0f, 180.0f, 0.0f);
    const float up[3] = {0.0f, 50.0f, 0.0f};
    if (CheckColi(a, up, nullptr))
        return false;
    const float b[3] = {a[0], a[1] + 50.0f, a[2]};
    float back[3] = {0.0f, 0.0f, -50.0f};
    guide->GuideToWorldVect(back);
    if (CheckColi(b, back, nullptr))
        return false;
    const float c[3] = {b[0] + back[0], b[1] + back[1], b[2] + back[2]};
    const float downward[3] = {0.0f, -50.0f, 0.0f};
    return CheckColi(c, downward, nullptr);
}

// Brings his feet onto the real floor during the last part of the climb over the top. Before
// kSnapFrame the animation alone sets the height.
void ZTK3MovementClimbWall::SnapToDismountTop(const float* mat, float* newPos, const float* pos, float* speed)
{
    ZTesker3* player = Tesker();
    Animation::Header* anim = Anim(kFenceToRoof);
    const float frames = GuideFrames::Span(anim);
    const float frame = m_fAnimPrc * frames;
    if (player && frame >= kSnapFrame) {
        float hit[3];
        const float down[3] = {0.0f, -200.0f, 0.0f};
        if (ClimbRay(newPos, down, hit)) {
            const float h = player->GetCenterHeight();
            float root[3];
            GuideFrames::AlongUp(root, mat, newPos, -h);
            // Spreads the height error over the frames left: 12 units with 4 frames to go gives 3
            // now. At the end the divisor is held at 1, which avoids dividing by zero and closes
            // the whole remaining gap.
            const float remaining = std::max(frames - frame, 1.0f);
            newPos[1] += (hit[1] - root[1]) / remaining;
            player->SetGroundContact(true);
        }
    }
    // Done even when nothing was snapped, and last, so that the speed includes the height
    // correction.
    for (int i = 0; i < 3; ++i)
        speed[i] = newPos[i] - pos[i];
}

// The fall animation needs more than 70 units of free drop. With the root at 500, a floor at 420
// leaves 80 and allows it; a floor at 440 leaves 60 and does not. No floor within 100 counts as
// deep enough.
bool ZTK3MovementClimbWall::CanPlayFromLeanToFallAnim(const float* rootPos)
{
    float hit[3];
    const float down[3] = {0.0f, -100.0f, 0.0f};
    if (!ClimbRay(rootPos, down, hit))
        return true;
    return rootPos[1] - hit[1] > 70.0f;
}

bool ZTK3MovementClimbWall::MoveLeanFall(const float* mat, const float* pos, float* newMat, float* newPos,
                                         float* speed)
{
    ZTesker3* player = Tesker();
    const bool leanHeld = player && (player->m_iStatus & ZTesker3::kStatusCrouchSneak);
    float delta[3];
    if (m_eClimbStatus == kClimbLean) {
        Animation::Header* anim = Anim(kFenceLean);
        const float d = Step(anim);
        // Holding the lean plays the animation forward and letting go plays it back. When it gets
        // back to 0 he is climbing again.
        m_fAnimPrc += (m_fAnimPrc >= 0.8f || leanHeld) ? d : -d;
        if (m_fAnimPrc <= 0.0f) {
            m_fAnimPrc = 0.0f;
            m_eClimbStatus = kClimbing;
            Stay(mat, pos, newMat, newPos, speed);
            return true;
        }
        // The point of no return is half of the animation: below it he only leans, from it on he
        // lets go. With a span of 50 at 0.04 s a frame, that takes about 25 frames of holding.
        if (m_fAnimPrc < 0.5f) {
            GetGroundMovement(anim, mat, pos, newMat, newPos, delta, false);
            for (int i = 0; i < 3; ++i)
                speed[i] = newPos[i] - pos[i];
            return true;
        }
        float root[3];
        GuideFrames::AlongUp(root, mat, pos, player ? -player->GetCenterHeight() : 0.0f);
        Stay(mat, pos, newMat, newPos, speed);
        // Too near the floor for the fall animation: he drops off the wall at once, with the guide
        // released and no sub-state left.
        if (!CanPlayFromLeanToFallAnim(root)) {
            ReleaseGuide();
            m_eClimbStatus = kClimbNone;
            return true;
        }
        m_eClimbStatus = kClimbLeanFall;
        m_fAnimPrc = 0.0f;
        InitAnimGroundMovement(Anim(kFenceToFall), 0.0f);
        return true;
    }
    Animation::Header* anim = Anim(kFenceToFall);
    m_fAnimPrc += Step(anim);
    if (m_fAnimPrc < 1.0f) {
        GetGroundMovement(anim, mat, pos, newMat, newPos, delta, false);
        for (int i = 0; i < 3; ++i)
            speed[i] = newPos[i] - pos[i];
        return true;
    }
    // The fall animation has run out, so the guide no longer holds him.
    m_eClimbStatus = kClimbNone;
    ReleaseGuide();
    Stay(mat, pos, newMat, newPos, speed);
    return true;
}

float ZTK3MovementClimbWall::CalcMovementAnimPrc(Animation::Header* header, const float* displacement,
                                                 const float* mat, const float* pos, const float* newMat,
                                                 const float* newPos)
{
    // The climbing cycle runs along the guide's plane: the whole displacement counts, up and down too.
    const float cycle = std::sqrt(displacement[0] * displacement[0] + displacement[1] * displacement[1] +
                                  displacement[2] * displacement[2]);
    if (cycle == 0.0f || !header)
        return ZMovementBaseMove::CalcMovementAnimPrc(header, displacement, mat, pos, newMat, newPos);
    const float d[3] = {newPos[0] - pos[0], newPos[1] - pos[1], newPos[2] - pos[2]};
    // The phase follows the distance really covered, so the hands keep pace with the wall. With a
    // cycle of 60 and a phase of 0.98, a step of 3 adds 0.05, and 1.03 wraps to 0.03. Distance has
    // no sign, which suits the separate cycles for up and down.
    float prc = std::fmod(m_fAnimPrc + std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / cycle, 1.0f);
    if (prc < 0.0f)
        prc += 1.0f;
    m_fAnimPrc = prc;
    return prc;
}

// For the one-shot animations Move has already advanced the phase, so it is only reported. For
// climbing the phase is advanced here, once per call, so a second call in the same frame would run
// the cycle too fast.
float ZTK3MovementClimbWall::GetActiveAnim(Animation::Header** out, const float* mat, const float* pos,
                                           const float* newMat, const float* newPos, int& variant)
{
    variant = 0;
    *out = nullptr;
    switch (m_eClimbStatus) {
    case kClimbOverTop:
        *out = Anim(kFenceToRoof);
        return m_fAnimPrc;
    case kClimbLean:
        *out = Anim(kFenceLean);
        return m_fAnimPrc;
    case kClimbLeanFall:
        *out = Anim(kFenceToFall);
        return m_fAnimPrc;
    case kClimbing:
        if (!m_pActiveDefs)
            return m_fAnimPrc;
        *out = m_pActiveDefs->m_pHeader;
        return CalcMovementAnimPrc(*out, m_pActiveDefs->m_vDisplacement, mat, pos, newMat, newPos);
    default:
        return 1.0f;
    }
}

const char* ZTK3MovementClimbWall::ActiveAnimName() const
{
    int which = -1;
    switch (m_eClimbStatus) {
    case kClimbOverTop:
        which = kFenceToRoof;
        break;
    case kClimbLean:
        which = kFenceLean;
        break;
    case kClimbLeanFall:
        which = kFenceToFall;
        break;
    case kClimbing:
        // The definition points into m_aAnims, so its distance from the start is the index of the
        // name. The range test keeps null or a foreign pointer from giving a false index.
        if (m_pActiveDefs >= m_aAnims && m_pActiveDefs < m_aAnims + kAnims)
            which = int(m_pActiveDefs - m_aAnims);
        break;
    default:
        break;
    }
    // An undecided index of -1 also goes to Anim, which must answer null for it, because the name
    // table is read only after that test.
    return Anim(which) ? s_apClimbNames[which] : "-";
}

// Returns the movement status itself, 1 to 8, with 0 for no upper-body animation. The array starts
// at 0, hence the status less one: moving up is 1 and uses entry 0.
unsigned ZTK3MovementClimbWall::GetCurrentUBAnim(unsigned* variant)
{
    if (variant)
        *variant = 0;
    ZTesker3* player = Tesker();
    if (!player || m_eClimbStatus == kClimbOverTop || !player->IsCarryingSuitcase(false))
        return 0;
    if (m_eMovementStatus < kMoveUp || m_eMovementStatus > kMoveRightDown)
        return 0;
    return m_aUBAnims[m_eMovementStatus - 1].m_pHeader ? unsigned(m_eMovementStatus) : 0;
}

// Called to pass him from a ledge down to the wall below it. Without a player or guide it returns
// with the output matrix and position untouched.
void ZTK3MovementClimbWall::MountWallFromLedgeAbove(ZTK3TeskerMovementGuide* guide, float* matOut, float* posOut,
                                                    const float* mat, const float* pos)
{
    ZTesker3* player = Tesker();
    if (!player || !guide)
        return;
    float p[3];
    GuideFrames::RootPoint(player, p);
    guide->WorldToGuidePos(p);
    // As for a mount from the roof he starts 25 above the top limit, but on the wall's plane
    // rather than 15 behind it, and his x is taken as it is.
    p[1] = guide->m_vLimits[3] + 25.0f;
    p[2] = 0.0f;
    guide->GuideToWorldPos(p);
    std::memcpy(m_vMount, p, sizeof m_vMount);
    float back[3] = {0.0f, 0.0f, -1.0f};
    guide->GuideToWorldVect(back);
    GuideFrames::FacingMatrix(m_mMount, back);
    std::memcpy(m_vGuidePos, p, sizeof m_vGuidePos);
    guide->WorldToGuidePos(m_vGuidePos);
    AttachToGuidePlayAnim(guide, Anim(kRoofToFence), matOut, posOut, mat, pos);
    if (Anim(kRoofToFence))
        player->SetActiveAnimDestination(m_mMount, m_vMount, 3.0f);
    m_eMovementStatus = kMoveNone;
    // Tells GotControl that WantControl has not pushed the camera mode for this mount.
    m_eClimbStatus = kClimbFromLedge;
}
