// The hugging state: taking a ledge, shuffling along it, round outer and inner corners, onto a
// drain pipe, off its ends (a short drop-off ends at 45 %), down onto a climbable wall below, and
// up onto it from a wall.
#include "game/player/movement/tk3movementhugwall.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3movementclimbwall.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using HugState = ZTK3MovementHugWall;
using HugGuide = ZTK3TeskerMovementGuide;
using RTP::kMember;
using RTP::kSaveStream;

// Linked tail first, with s_Hug1 as the head that Info points at. The sub-state m_eStatus is not
// in this chain; LoadSave exchanges it by name.
const RTP::ZPropertyBase s_Hug4 = {nullptr, nullptr, kSaveStream, kMember<&HugState::m_bSoundStarted>};
const RTP::ZPropertyBase s_Hug3 = {&s_Hug4, nullptr, kSaveStream, kMember<&HugState::m_bShortDropOff>};
const RTP::ZPropertyBase s_Hug2 = {&s_Hug3, nullptr, kSaveStream, kMember<&HugState::m_fDropOffThreshold>};
const RTP::ZPropertyBase s_Hug1 = {&s_Hug2, nullptr, kSaveStream, kMember<&HugState::m_fIdlePrc>};

// The order must match the indices used with Anim() and m_aAnims: GetAnims fills slot i from name
// i, and ActiveAnimName maps a header back through the same index.
const char* const s_apHugNames[HugState::kAnims] = {
    "/Climb/LedgeLeft",          "/Climb/LedgeRight",       "/Movement/Ambient/UB_Look_Left_Right",
    "/Movement/Walk/Forward",    "/Climb/Ledge_Off_Right",  "/Climb/Ledge_Off_Left",
    "/Climb/LedgeRight_Corner_Back", "/Climb/LedgeLeft_Corner_Back", "/Climb/LedgeToPipe_Right",
    "/Climb/LedgeToPipe_Left",   "/Climb/LedgeUp",
};

constexpr float kHugFacingCosine = 0.70710677f;  // 45 degrees
constexpr float kDropOffCosine = 0.81915206f;    // 35 degrees
constexpr float kTurnPerStep = 0.3490658f;       // 20 degrees per 1/25 s

// A null guide counts as no ledge, so search results can be passed straight in.
bool IsLedgeGuide(const HugGuide* guide)
{
    return guide && guide->m_eGuideType == HugGuide::eLedge;
}

// A matrix's z row turned about the up axis towards `target` (horizontal) by at most `step` rad.
void HugTurnTowards(float* mat, const float* target, float step)
{
    float t[3] = {target[0], 0.0f, target[2]};
    const float tl = std::sqrt(t[0] * t[0] + t[2] * t[2]);
    const float cl = std::sqrt(mat[0] * mat[0] + mat[2] * mat[2]);
    // A vector without horizontal length has no heading, so the matrix is left alone; written this
    // way the test also stops a NaN.
    if (!(tl > 0.0f) || !(cl > 0.0f))
        return;
    const float have = std::atan2(mat[0] / cl, mat[2] / cl);
    const float want = std::atan2(t[0] / tl, t[2] / tl);
    // Wrapping the difference into half a turn either way makes the body take the short way round:
    // from 170 to -170 degrees the raw difference is -340, which becomes 20.
    float diff = std::remainder(want - have, 6.2831853f);
    diff = std::clamp(diff, -step, step);
    const float now = have + diff;
    const float z[3] = {std::sin(now), 0.0f, std::cos(now)};
    GuideFrames::FacingMatrix(mat, z);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementHugWall::Info = {&s_Hug1, &ZMovementBaseMove::Info, "ZTK3MovementHugWall"};

ZTK3MovementHugWall::ZTK3MovementHugWall(ZPlayer* owner) : ZTK3MovementBaseMove(owner, ZTesker3::kMoveHugWall) {}

void ZTK3MovementHugWall::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3MovementBaseMove::SaveObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    // The named fields go through the player's LoadSave; the shared guides through the
    // climbing state's record (saved before this one); here only this state's last speed.
    SaveLastSpeed(stream);
}

// Must read in the order SaveObject writes: the base's part first, then the last speed, and that
// only for save-game content.
void ZTK3MovementHugWall::LoadObject(IInputSerializerStream& stream)
{
    ZTK3MovementBaseMove::LoadObject(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return;
    LoadLastSpeed(stream);
}

void ZTK3MovementHugWall::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    stream.Exchange("m_eStatus", m_eStatus);
    if (saving)
        return;
    // Values outside the known sub-states read as none; the threshold stays a fraction.
    if (m_eStatus != kHugging && (m_eStatus < kHugOffMin || m_eStatus > kHugToPipe))
        m_eStatus = kHugNone;
    // The negated test also catches a NaN. Zero is refused because it would leave
    // MoveDismountLeftRight no stretch in which the player can still turn back.
    if (!(m_fDropOffThreshold > 0.0f && m_fDropOffThreshold <= 1.0f))
        m_fDropOffThreshold = kDropOffThreshold;
    // The fmod in GetActiveAnim would carry a NaN or an infinity on from frame to frame.
    if (!std::isfinite(m_fIdlePrc))
        m_fIdlePrc = 0.0f;
}

void ZTK3MovementHugWall::GetAnims()
{
    for (int i = 0; i < kAnims; ++i)
        m_aAnims[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apHugNames[i]));
}

// The share of an animation that passes in this frame, counted at 25 animation frames a second:
// with 0.04 s and a span of 20 it is 0.05, so the animation takes 20 such steps.
float ZTK3MovementHugWall::Step(Animation::Header* header) const
{
    return DeltaTime() * 25.0f / GuideFrames::Span(header);
}

Animation::Header* ZTK3MovementHugWall::StatusAnim() const
{
    switch (m_eStatus) {
    case kHugOffMin:
        return Anim(kLedgeOffLeft);
    case kHugOffMax:
        return Anim(kLedgeOffRight);
    case kHugCornerRight:
        return Anim(kLedgeRightCornerBack);
    case kHugCornerLeft:
        return Anim(kLedgeLeftCornerBack);
    // Plain hugging and the move to a pipe have no animation here; GetActiveAnim falls back on
    // m_pActiveDefs for them.
    default:
        return nullptr;
    }
}

// Besides holding the player still, this discards a step already written to the outputs, as at the
// end of a drop-off.
void ZTK3MovementHugWall::Stay(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    std::memcpy(newMat, mat, 9 * sizeof(float));
    std::memcpy(newPos, pos, 3 * sizeof(float));
    speed[0] = speed[1] = speed[2] = 0.0f;
}

bool ZTK3MovementHugWall::WantControl(const float*, const float*, const float*)
{
    // An active ledge is reason enough, however it was set. MountLedgeFromWallBelow relies on this
    // to hand the player over, and once ReleaseGuide has cleared the guide the approach test below
    // applies again.
    if (IsLedgeGuide(ActiveGuide()))
        return true;
    ZTesker3* player = Tesker();
    if (!player || (player->m_lStatus & ZPlayer::kStatusGuided) || !player->IsMovementGuideAllowed())
        return false;
    float root[3], nearest[3];
    GuideFrames::RootPoint(player, root);
    // The search accepts every guide type and the result is tested afterwards, so a guide of
    // another type returned here keeps the ledge from being taken. The player must also walk
    // within 45 degrees of the nearest point.
    HugGuide* guide = player->m_GuideList.GetNearbyGuide(root, HugGuide::eAnyGuide, 80.0f, 0.0f, nearest, nullptr);
    if (!IsLedgeGuide(guide) || !IsPlayerMovingTowardsGuide(nearest, kHugFacingCosine, false))
        return false;
    // GotControl sets neither the sub-state nor the guide, so both have to be in place before this
    // returns true.
    m_eStatus = kHugging;
    SetActiveGuide(guide);
    m_pActiveDefs = &m_aAnims[kIdle];
    return true;
}

// What is set up here is undone in two places: TerminateControl restores the status bit and
// collision and reports leaving the guide, while RemoveControl restores the camera, the turning
// and the move pool weight. A new setting needs its counterpart in one of them.
void ZTK3MovementHugWall::GotControl()
{
    ZTesker3::PadRumble(10);
    ZTesker3* player = Tesker();
    if (!player)
        return;
    player->m_iStatus |= ZTesker3::kStatusOnGuide;
    player->DisableCollision();
    if (player->m_pCameraController) {
        player->m_pCameraController->PushCameraMode(1);
        player->m_pCameraController->PushDesiredFocalDistPrc(0.0f);
    }
    player->m_bCameraModeSwitchAllowed = false;
    player->DragBody(nullptr);
    player->OnGenericGuideEnter();
    // The keys shuffle along the ledge without turning the body while the state holds him.
    player->m_bNoTurnStrafeMode = 1;
    m_fAnimPrc = 0.0f;
    m_fIdlePrc = 0.0f;
    player->SetMovePoolWeight(2.0f);
}

bool ZTK3MovementHugWall::TerminateControl(bool)
{
    ZTesker3::PadRumble(10);
    if (ZTesker3* player = Tesker()) {
        player->m_iStatus &= ~uint32_t(ZTesker3::kStatusOnGuide);
        player->EnableCollision();
        player->OnGenericGuideLeave();
    }
    // Only the sub-state is cleared; the class-wide active guide is left to whoever set or
    // released it.
    m_eStatus = kHugNone;
    return true;
}

void ZTK3MovementHugWall::RemoveControl()
{
    ZTesker3* player = Tesker();
    if (!player)
        return;
    player->m_bNoTurnStrafeMode = 0;
    // One pop for each push in GotControl; an extra or missing one would unbalance the camera's
    // stacks.
    if (player->m_pCameraController) {
        player->m_pCameraController->PopCameraMode(0);
        player->m_pCameraController->PopDesiredFocalDistPrc();
    }
    player->m_bCameraModeSwitchAllowed = true;
    player->SetMovePoolWeight(1.0f);
}

// Besides the speed this picks m_pActiveDefs from the player's status bits, so it must run before
// anything in the frame reads the active animation. The left bit, 0x08, wins if both are set.
void ZTK3MovementHugWall::CalcNewSpeed(const float*, const float*, float* move, float* rotation)
{
    move[0] = move[1] = move[2] = 0.0f;
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
    HugGuide* guide = ActiveGuide();
    const uint32_t flags = m_pOwner ? m_pOwner->m_lStatus : 0;
    float sign = 0.0f;
    if (flags & 0x08) {
        sign = -1.0f;
        m_pActiveDefs = &m_aAnims[kLedgeLeft];
    } else if (flags & 0x10) {
        sign = 1.0f;
        m_pActiveDefs = &m_aAnims[kLedgeRight];
    } else {
        m_pActiveDefs = &m_aAnims[kIdle];
    }
    // The animation has been chosen by now, so it is valid even when there is no guide or no
    // sideways key.
    if (!guide || sign == 0.0f)
        return;
    // The result is a distance per 1/25 s: an animation speed of 2 gives 4.8, which Move scales by
    // dt * 25, so a frame of 0.02 s covers 2.4.
    const float length = m_pActiveDefs->m_fSpeed * 2.4f;
    for (int i = 0; i < 3; ++i)
        move[i] = sign * guide->m_mGuide[6 + i] * length;
    // Movement is kept level even if the ledge's direction slopes.
    move[1] = 0.0f;
}

// Follows the floor under the ledge. With no hit, or without a scene root, pos stays as it was.
void ZTK3MovementHugWall::AdjustGroundToColiAtFeet(const float* mat, float* pos)
{
    ZTesker3* player = Tesker();
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!player || !root)
        return;
    const float h = player->GetCenterHeight();
    float feet[3];
    GuideFrames::AlongUp(feet, mat, pos, -h);
    COLI query;
    for (int i = 0; i < 3; ++i)
        query.m_vStart[i] = feet[i];
    // The test line runs from 50 above the feet to 50 below them, so a floor that rises or drops
    // by less than that is followed.
    query.m_vStart[1] += 50.0f;
    query.m_vSegment[0] = query.m_vSegment[2] = 0.0f;
    query.m_vSegment[1] = -100.0f;
    if (!root->ChkLineColi(&query, 0, 32, -1, true, true))
        return;
    // The hit is where the feet belong; pos is the body's centre, so the centre height is added
    // back.
    GuideFrames::AlongUp(pos, mat, query.m_vHit, h);
}

// Decides what happens when the player shuffles past an end of the ledge. True means the outputs
// are final for this frame; false lets Move go on along the current ledge. Move passes the same
// array as p and guideX, so writing guideX[0] changes the coordinate Move goes on with.
bool ZTK3MovementHugWall::MoveAtEnd(bool towardsMin, const float* mat, const float* pos, const float* root,
                                    const float* p, float* newMat, float* newPos, float* speed, float* guideX)
{
    ZTesker3* player = Tesker();
    HugGuide* guide = ActiveGuide();
    const float* area = guide->m_vLimits;
    // The probe lies 60 to the side, mirrored for the two ends; the drain-pipe case below uses the
    // same offset.
    const float offset[3] = {towardsMin ? 60.0f : -60.0f, 0.0f, towardsMin ? 0.0f : -25.0f};
    HugGuide* next = CheckMoveToNewGuide(offset, 60.0f);
    if (!next || IsLedgeGuide(next)) {
        // For a ledge, or when the probe finds nothing, a second search starts at the ledge's own
        // end instead of at the player, so the result does not depend on how far he has overshot.
        float corner[3] = {towardsMin ? area[0] : area[2], area[1], 0.0f};
        guide->GuideToWorldPos(corner);
        HugGuide* ledge =
            player->m_GuideList.GetNearbyGuide(corner, HugGuide::eLedge, 51.0f, 0.0f, nullptr, guide);
        if (!ledge) {
            const uint32_t may = towardsMin ? HugGuide::kLedgeDownLeft : HugGuide::kLedgeDownRight;
            if (!(guide->m_lFlags & may)) {
                // An end without a permitted drop-off acts as a stop: with move limits 10 to 190,
                // a position of 195 goes back to 190 and Move carries on from there.
                guideX[0] = std::clamp(p[0], guide->m_vMoveLimits[0], guide->m_vMoveLimits[2]);
                return false;
            }
            // The sub-state has to be set before StatusAnim is called, because that picks the
            // animation from it. The first step of the drop-off is then taken in this same frame.
            m_eStatus = towardsMin ? kHugOffMin : kHugOffMax;
            InitAnimGroundMovement(StatusAnim(), 0.0f);
            m_fAnimPrc = 0.0f;
            m_bShortDropOff =
                (guide->m_lFlags & (towardsMin ? HugGuide::kLedgeWallLeft : HugGuide::kLedgeWallRight)) != 0;
            m_fDropOffThreshold = kDropOffThreshold;
            MoveDismountLeftRight(mat, pos, newMat, newPos, speed);
            return true;
        }
        const float* za = guide->m_mGuide;
        const float* zb = ledge->m_mGuide;
        // The up component of za × zb.
        const float up = za[2] * zb[0] - za[0] * zb[2];
        Stay(mat, pos, newMat, newPos, speed);
        // The sign tells which way the next ledge turns. With za = (0, 0, 1) and zb = (1, 0, 0),
        // up is 1: at the max end that plays the corner animation, at the min end it takes the
        // direct placement below. Parallel ledges give 0 and play the animation at both ends.
        if (towardsMin ? up <= 0.0f : up >= 0.0f) {
            m_eStatus = towardsMin ? kHugCornerLeft : kHugCornerRight;
            InitAnimGroundMovement(StatusAnim(), 0.0f);
        } else {
            // No animation covers this turn, so the player is put at an end of the new ledge at
            // once. His matrix stays as it was, and the limited turning in Move brings him round
            // over the next frames.
            float at[3] = {towardsMin ? ledge->m_vLimits[0] : ledge->m_vLimits[2], ledge->m_vLimits[1], 0.0f};
            ledge->GuideToWorldPos(at);
            GuideFrames::AlongUp(newPos, mat, at, player->GetCenterHeight());
        }
        m_fAnimPrc = 0.0f;
        m_fDropOffThreshold = kDropOffThreshold;
        // Switched last, since the tests above still need the old guide. During a corner animation
        // the new ledge is therefore active already, and hugging resumes on it when the animation
        // is over.
        SetActiveGuide(ledge);
        return true;
    }
    if (next->m_eGuideType == HugGuide::eDrainPipe) {
        float local[3], mount[3];
        GuideFrames::LocalPoint(local, mat, root, offset[0], offset[1], offset[2]);
        next->GetNearestMountPos(local, mount, true);
        const float dx = mount[0] - local[0], dz = mount[2] - local[2];
        // Compared squared, so 3600 stands for 60: a mount point 36 and 48 away gives exactly 3600
        // and is refused.
        if (towardsMin && dx * dx + dz * dz >= 3600.0f)
            return false;
        AttachToGuidePlayAnimMatPos(next, Anim(towardsMin ? kLedgeToPipeLeft : kLedgeToPipeRight), newMat, newPos,
                                    mat, pos, next->m_mGuide, mount);
        speed[0] = speed[1] = speed[2] = 0.0f;
        m_eStatus = kHugToPipe;
        return true;
    }
    // Move comes here at the move limits, but another kind of guide takes over only beyond the
    // ledge's full limits. In between, false is returned without clamping, so he keeps shuffling
    // outwards. Once the new guide is active, WantControl's first test no longer holds.
    if (towardsMin ? p[0] < area[0] : p[0] > area[2]) {
        guideX[0] = towardsMin ? area[0] : area[2];
        SetActiveGuide(next);
        Stay(mat, pos, newMat, newPos, speed);
        return true;
    }
    return false;
}

// Runs in a fixed order: speed from the keys, then a corner or drop-off under way, which returns
// early, then the hugging itself. That part works in the guide's coordinates, where p[0] runs
// along the ledge and p[2] is the distance from it, and converts back at the end.
bool ZTK3MovementHugWall::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    ZTesker3* player = Tesker();
    HugGuide* guide = ActiveGuide();
    if (!guide || !player) {
        Stay(mat, pos, newMat, newPos, speed);
        return true;
    }
    float move[3], turn[3];
    CalcNewSpeed(mat, pos, move, turn);
    const float dt = DeltaTime();
    std::memcpy(newMat, mat, 9 * sizeof(float));
    for (int i = 0; i < 3; ++i) {
        speed[i] = move[i];
        // The speed is per 1/25 s, so dt * 25 turns it into this frame's distance.
        newPos[i] = pos[i] + move[i] * dt * 25.0f;
    }
    if (m_eStatus == kHugCornerRight || m_eStatus == kHugCornerLeft) {
        Animation::Header* anim = StatusAnim();
        m_fAnimPrc = std::min(1.0f, m_fAnimPrc + Step(anim));
        float delta[3];
        GetGroundMovement(anim, mat, pos, newMat, newPos, delta, false);
        // The animation moves him here, not the keys, so the speed is replaced by the distance
        // actually covered.
        for (int i = 0; i < 3; ++i)
            speed[i] = newPos[i] - pos[i];
        if (m_fAnimPrc >= 1.0f) {
            m_eStatus = kHugging;
            m_fAnimPrc = 0.0f;
        }
        return true;
    }
    if (m_eStatus == kHugOffMin || m_eStatus == kHugOffMax)
        return MoveDismountLeftRight(mat, pos, newMat, newPos, speed);
    const float h = player->GetCenterHeight();
    float root[3];
    // Guide positions refer to the feet, so the centre height is taken off here and added again
    // after the conversion back.
    GuideFrames::AlongUp(root, mat, newPos, -h);
    float p[3] = {root[0], root[1], root[2]};
    guide->WorldToGuidePos(p);
    const uint32_t flags = player->m_lStatus;
    const bool moving = move[0] != 0.0f || move[1] != 0.0f || move[2] != 0.0f;
    if (moving) {
        // The key has to point out past the end. A player already beyond a limit can thus walk
        // back without setting off a corner or a drop-off.
        if ((flags & 0x08) && p[0] < guide->m_vMoveLimits[0]) {
            if (MoveAtEnd(true, mat, pos, root, p, newMat, newPos, speed, p))
                return true;
        } else if ((flags & 0x10) && p[0] > guide->m_vMoveLimits[2]) {
            if (MoveAtEnd(false, mat, pos, root, p, newMat, newPos, speed, p))
                return true;
        }
        if (!m_bSoundStarted) {
            Animation::Header* header = m_pActiveDefs ? m_pActiveDefs->m_pHeader : nullptr;
            if (header && header->m_lSoundId)
                player->StartAnimSound(header->m_lSoundId, ZLNKOBJ::SoundSlotOf(header), nullptr,
                                       m_fAnimPrc * GuideFrames::Span(header), false, Animation::ToIndex(header));
            // Set even when the animation has no sound, so the start is tried once per shuffle and
            // not in each frame.
            m_bSoundStarted = true;
        }
    } else {
        if ((flags & 0x01) && !(flags & 0x04)) {
            float below[3];
            // Looks for a climbable wall only while he is not shuffling, around a point 50 below
            // his feet.
            GuideFrames::LocalPoint(below, mat, root, 0.0f, -50.0f, 0.0f);
            HugGuide* wall =
                player->m_GuideList.GetNearbyGuide(below, HugGuide::eClimbWall, 60.0f, 0.0f, nullptr, guide);
            if (wall) {
                float q[3] = {below[0], below[1], below[2]};
                wall->WorldToGuidePos(q);
                auto* climb = dynamic_cast<ZTK3MovementClimbWall*>(player->GetMovement(ZTesker3::kMoveClimbWall));
                // Being near the wall is not enough: the point must lie between its move limits,
                // or he would be hung beside it.
                if (climb && q[0] >= wall->m_vMoveLimits[0] && q[0] <= wall->m_vMoveLimits[2]) {
                    // Gives the outputs valid values before the climbing state gets to change
                    // them.
                    Stay(mat, pos, newMat, newPos, speed);
                    climb->MountWallFromLedgeAbove(wall, newMat, newPos, mat, pos);
                    return true;
                }
            }
        }
        if (m_bSoundStarted) {
            Animation::Header* header = m_pActiveDefs ? m_pActiveDefs->m_pHeader : nullptr;
            player->StopAnimSound(header ? ZLNKOBJ::SoundSlotOf(header) : 0, header ? Animation::ToIndex(header) : 0,
                                  false);
            m_bSoundStarted = false;
        }
    }
    if (m_eStatus == kHugging)
        p[2] += (guide->GetAttachDist() - p[2]) * std::min(1.0f, dt * 10.0f);
    guide->GuideToWorldPos(p);
    GuideFrames::AlongUp(newPos, mat, p, h);
    // He faces against the guide's third axis, with his back to the ledge's wall side.
    float away[3] = {0.0f, 0.0f, -1.0f};
    guide->GuideToWorldVect(away);
    // At most 20 degrees per 1/25 s, so with frames of 0.04 s a quarter turn takes five: four of
    // 20 degrees and one of 10.
    HugTurnTowards(newMat, away, kTurnPerStep * dt * 25.0f);
    AdjustGroundToColiAtFeet(newMat, newPos);
    for (int i = 0; i < 3; ++i)
        speed[i] = move[i];
    return true;
}

// Plays the drop-off as a motion that can be reversed up to a threshold. Below it, holding the
// outward key advances the animation and anything else runs it back; from the threshold on it
// advances whatever the keys do.
bool ZTK3MovementHugWall::MoveDismountLeftRight(const float* mat, const float* pos, float* newMat, float* newPos,
                                                float* speed)
{
    HugGuide* guide = ActiveGuide();
    Animation::Header* anim = StatusAnim();
    const float d = Step(anim);
    // The default result, which stands when he backs out or has no guide; the outward branch
    // overwrites it.
    Stay(mat, pos, newMat, newPos, speed);
    if (!guide)
        return true;
    if (m_fAnimPrc < m_fDropOffThreshold) {
        float dir[3];
        const float sign = m_eStatus == kHugOffMin ? -1.0f : 1.0f;
        for (int i = 0; i < 3; ++i)
            dir[i] = sign * guide->m_mGuide[6 + i];
        float move[3], turn[3];
        CalcNewSpeed(mat, pos, move, turn);
        const float len = std::sqrt(move[0] * move[0] + move[1] * move[1] + move[2] * move[2]);
        // Without a key the length is 0 and the cosine becomes -1, so letting go counts as turning
        // back and nothing is divided by zero.
        const float cosine =
            len > 0.0f ? (move[0] * dir[0] + move[1] * dir[1] + move[2] * dir[2]) / len : -1.0f;
        if (cosine >= kDropOffCosine) {
            m_fAnimPrc += d;
            float delta[3];
            GetGroundMovement(anim, mat, pos, newMat, newPos, delta, false);
            for (int i = 0; i < 3; ++i)
                speed[i] = newPos[i] - pos[i];
        } else {
            m_fAnimPrc -= d;
        }
    } else {
        m_fAnimPrc += d;
    }
    // A short drop-off ends at the threshold itself, so it never enters the stretch that ignores
    // the keys. With a threshold of 0.45, a step from 0.43 to 0.46 finishes it and is cut back to
    // 0.45.
    const float end = m_bShortDropOff ? m_fDropOffThreshold : 1.0f;
    if (m_fAnimPrc >= end) {
        m_fAnimPrc = end;
        m_eStatus = kHugNone;
        // Without this WantControl would still see an active ledge and claim the player again. The
        // step written above is dropped too, so he leaves from where the frame began.
        ReleaseGuide();
        Stay(mat, pos, newMat, newPos, speed);
    } else if (m_fAnimPrc <= 0.0f) {
        // Backed out completely: the guide was never released, so hugging simply goes on.
        m_fAnimPrc = 0.0f;
        m_eStatus = kHugging;
        Stay(mat, pos, newMat, newPos, speed);
    }
    return true;
}

float ZTK3MovementHugWall::GetActiveAnim(Animation::Header** out, const float* mat, const float* pos,
                                         const float* newMat, const float* newPos, int& variant)
{
    variant = 0;
    *out = nullptr;
    // Relies on the two drop-offs and the two corners lying together in the enum. Their progress
    // is the one Move keeps in m_fAnimPrc.
    if (m_eStatus >= kHugOffMin && m_eStatus <= kHugCornerLeft) {
        *out = StatusAnim();
        return m_fAnimPrc;
    }
    if (!m_pActiveDefs)
        return m_fAnimPrc;
    *out = m_pActiveDefs->m_pHeader;
    if (m_pActiveDefs == &m_aAnims[kIdle]) {
        // The idle loop has its own counter, so it does not disturb m_fAnimPrc: 0.98 plus 0.05
        // wraps to 0.03. Each call advances it, so a second call in a frame would make the loop
        // run faster.
        m_fIdlePrc = std::fmod(m_fIdlePrc + Step(*out), 1.0f);
        return m_fIdlePrc;
    }
    return CalcMovementAnimPrc(*out, m_pActiveDefs->m_vDisplacement, mat, pos, newMat, newPos);
}

const char* ZTK3MovementHugWall::ActiveAnimName() const
{
    const Animation::Header* header = nullptr;
    if (m_eStatus >= kHugOffMin && m_eStatus <= kHugCornerLeft)
        header = StatusAnim();
    else if (m_pActiveDefs)
        header = m_pActiveDefs->m_pHeader;
    // A null header ends the loop at once and gives "-". If two slots share a header, the first
    // name is returned.
    for (int i = 0; header && i < kAnims; ++i)
        if (m_aAnims[i].m_pHeader == header)
            return s_apHugNames[i];
    return "-";
}

// Hands the player over from a wall: it only prepares the guide, the animation and the sub-state,
// and WantControl then answers true because the active guide is a ledge. A missing animation does
// not stop the handover.
void ZTK3MovementHugWall::MountLedgeFromWallBelow(ZTK3TeskerMovementGuide* guide)
{
    ZTesker3* player = Tesker();
    if (!player || !guide)
        return;
    SetActiveGuide(guide);
    Animation::Header* anim = Anim(kLedgeUp);
    if (anim)
        player->ActivateAnim(anim, 0x1001u);
    float root[3], target[3];
    GuideFrames::RootPoint(player, root);
    guide->GetNearestMountPos(root, target, true);
    // The target is the mount point raised by 50 along the guide's up axis, then lowered by 185
    // along the world's. On an upright guide that is 135 lower: a mount height of 300 becomes 350,
    // then 165.
    float up[3] = {0.0f, 50.0f, 0.0f};
    guide->GuideToWorldVect(up);
    for (int i = 0; i < 3; ++i)
        target[i] += up[i];
    target[1] -= 185.0f;
    if (anim)
        player->SetActiveAnimDestination(guide->m_mGuide, target, float(GetContactFrame(anim)));
    // Needed here because WantControl returns early for an active ledge and does not set the
    // sub-state on that path.
    m_eStatus = kHugging;
}
