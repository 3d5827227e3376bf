// The balcony jump: the approach, the facing across the gap, the jump that runs back when the
// player lets go before take-off, and the two camera phases.
#include "game/player/movement/tk3movementjumpbalcony.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Balcony = ZTK3MovementJumpBalcony;
using BalconyGuide = ZTK3TeskerMovementGuide;
using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;

// The jump animation by its id in the animation manager (-1: none).
void GetJumpAnim(Balcony& balcony, int& out)
{
    // A header pointer means nothing in another run, so the save holds the manager's index
    // instead.
    out = balcony.m_Jump.m_pHeader ? Animation::ToIndex(balcony.m_Jump.m_pHeader) : -1;
}
void SetJumpAnim(Balcony& balcony, const int& in)
{
    // The header goes in first, because SetAnimProperties takes no argument and works on the def
    // as it then stands.
    balcony.m_Jump.m_pHeader = Animation::FromIndex(in);
    balcony.m_Jump.SetAnimProperties();
}

// The list is built from its tail: each entry points to the one declared just above it, and
// s_Balcony1 is the head that Info refers to. A new property must be linked into this chain to be
// saved.
const RTP::ZPropertyBase s_Balcony11 = {nullptr, nullptr, kSaveStream, kAccessor<GetJumpAnim, SetJumpAnim>};
const RTP::ZPropertyBase s_Balcony10 = {&s_Balcony11, nullptr, kSaveStream, kMember<&Balcony::m_fCameraSwitchPrc>};
const RTP::ZPropertyBase s_Balcony9 = {&s_Balcony10, nullptr, kSaveStream, kMember<&Balcony::m_fContactPrc>};
const RTP::ZPropertyBase s_Balcony8 = {&s_Balcony9, nullptr, kSaveStream, kMember<&Balcony::m_fContactFrames>};
const RTP::ZPropertyBase s_Balcony7 = {&s_Balcony8, nullptr, kSaveStream, kMember<&Balcony::m_ePhase>};
const RTP::ZPropertyBase s_Balcony6 = {&s_Balcony7, nullptr, kSaveStream, kMember<&Balcony::m_bFirstPersonAtStart>};
const RTP::ZPropertyBase s_Balcony5 = {&s_Balcony6, nullptr, kSaveStream, kMember<&Balcony::m_bContinuing>};
const RTP::ZPropertyBase s_Balcony4 = {&s_Balcony5, nullptr, kSaveStream, kMember<&Balcony::m_vCameraFar>};
const RTP::ZPropertyBase s_Balcony3 = {&s_Balcony4, nullptr, kSaveStream, kMember<&Balcony::m_vCameraNear>};
const RTP::ZPropertyBase s_Balcony2 = {&s_Balcony3, nullptr, kSaveStream, kMember<&Balcony::m_vTakeOff>};
const RTP::ZPropertyBase s_Balcony1 = {&s_Balcony2, nullptr, kSaveStream, kMember<&Balcony::m_mTarget>};

void BalconyCrosshairHidden(bool hidden)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->m_bCrosshairSuppressed = hidden;
}

// Null counts as no balcony guide, so the result of ActiveGuide can be passed in directly.
bool IsBalconyGuide(const BalconyGuide* guide)
{
    return guide && guide->m_eGuideType == BalconyGuide::eJumpBalcony;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementJumpBalcony::Info = {&s_Balcony1, &ZMovementBaseMove::Info,
                                                           "ZTK3MovementJumpBalcony"};

ZTK3MovementJumpBalcony::ZTK3MovementJumpBalcony(ZPlayer* owner)
    : ZTK3MovementBaseMove(owner, ZTesker3::kMoveJumpBalcony)
{
}

void ZTK3MovementJumpBalcony::GetAnims()
{
    m_Jump.SetAnimHandle(m_pOwner, FindAnimHandle("/Hero_Generic/JumpBalcony"));
}

// Checks the phase and both fractions together after loading. If one is bad the whole jump is
// dropped, because a phase without usable fractions could not be carried on.
void ZTK3MovementJumpBalcony::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    if (saving)
        return;
    // The finite test rejects NaN and infinities; 0 and 1 themselves are accepted, while -0.1 and
    // 1.2 are not.
    const auto fraction = [](float f) { return std::isfinite(f) && f >= 0.0f && f <= 1.0f; };
    if (m_ePhase >= kPhaseNone && m_ePhase <= kPhaseNear && fraction(m_fContactPrc) && fraction(m_fCameraSwitchPrc))
        return;
    SDL_Log("movement: balcony jump phase %d or its fractions in the save are out of range; left inactive",
            int(m_ePhase));
    m_ePhase = kPhaseNone;
    m_fContactPrc = m_fCameraSwitchPrc = 0.0f;
    m_bFirstPersonAtStart = false;
    // Resetting the fields is not enough: WantControl answers true for as long as a balcony guide
    // is active, so the guide has to go as well.
    if (IsBalconyGuide(ActiveGuide()))
        ReleaseGuide();
}

bool ZTK3MovementJumpBalcony::WantControl(const float*, const float*, const float* speed)
{
    // A jump under way keeps control whatever the player's speed or actions are; it ends when the
    // guide is released. The tests below decide only about starting one.
    if (IsBalconyGuide(ActiveGuide()))
        return true;
    ZTesker3* player = Tesker();
    if (!player || !player->IsMovementGuideAllowed())
        return false;
    const float* v = speed ? speed : player->CenterSpeed();
    // A running player is judged by his horizontal speed alone, and his velocity is remembered.
    // Otherwise IsPlayerMovingStoodStill decides.
    if (player->IsRunning()) {
        std::memcpy(m_vTeskerLastSpeed, v, sizeof m_vTeskerLastSpeed);
        if (v[0] * v[0] + v[2] * v[2] < kStill)
            return false;
    } else if (!IsPlayerMovingStoodStill(player, v)) {
        return false;
    }
    if (player->IsReloadingOnProgress() || player->IsDoingItemActions())
        return false;
    float root[3], nearest[3];
    GuideFrames::RootPoint(player, root);
    BalconyGuide* guide = player->m_GuideList.GetNearbyGuide(root, BalconyGuide::eJumpBalcony, kReach, 0.0f, nearest,
                                                             nullptr);
    // 0.70710677 is the cosine of 45 degrees, the same limit Move uses to decide whether the
    // player is still pushing across.
    if (!guide || !IsPlayerMovingTowardsGuide(nearest, 0.70710677f, false))
        return false;
    // Setting the guide commits to the jump, so the target and camera points are worked out right
    // away, while the player's root still tells which side he is on.
    SetActiveGuide(guide);
    CalcBalconyMatPos(guide);
    return true;
}

// Works out the jump from the side the player stands on, so one guide serves both directions. In
// guide space a root with z above 0 takes off from m_vCenterPos towards m_vSecondPos; otherwise
// the two swap roles.
void ZTK3MovementJumpBalcony::CalcBalconyMatPos(BalconyGuide* guide)
{
    float root[3];
    GuideFrames::RootPoint(Tesker(), root);
    guide->WorldToGuidePos(root);
    const bool positive = root[2] > 0.0f;
    const float* takeOff = positive ? guide->m_vCenterPos : guide->m_vSecondPos;
    const float* far = positive ? guide->m_vSecondPos : guide->m_vCenterPos;
    std::memcpy(m_vTakeOff, takeOff, sizeof m_vTakeOff);
    // Facing across the gap, from the take-off point to the far one, upright: the body faces
    // along its negative z row, so the z row points back from the far point.
    const float back[3] = {takeOff[0] - far[0], 0.0f, takeOff[2] - far[2]};
    // With take-off at x 0, z 0 and the far point at x 0, z 400, the vector back is (0, 0, -400)
    // and the body faces towards z 400. If no facing can be made from the two points, the guide's
    // own z row is used, flipped for a player on the other side.
    if (!GuideFrames::FacingMatrix(m_mTarget, back)) {
        const float sign = positive ? 1.0f : -1.0f;
        const float z[3] = {guide->m_mGuide[0] * sign, 0.0f, guide->m_mGuide[2] * sign};
        GuideFrames::FacingMatrix(m_mTarget, z);
    }
    const float* y = guide->m_mGuide + 3;
    for (int i = 0; i < 3; ++i) {
        // Both camera points lie 150 along the guide's y row from their balcony points; Move may
        // still pull them in when it uses them.
        m_vCameraNear[i] = takeOff[i] + y[i] * 150.0f;
        m_vCameraFar[i] = far[i] + y[i] * 150.0f;
    }
}

void ZTK3MovementJumpBalcony::GotControl()
{
    ZTesker3::PadRumble(10);
    ZTesker3* player = Tesker();
    Animation::Header* jump = m_Jump.m_pHeader;
    // The ground movement is set to the start of the jump here, before Move first asks for a step
    // of it.
    InitAnimGroundMovement(jump, 0.0f);
    m_fAnimPrc = 0.0f;
    m_ePhase = kPhaseNone;
    m_fContactFrames = float(GetContactFrame(jump));
    // The contact frame becomes a fraction of the animation: frame 10 over a span of 40 gives
    // 0.25. Up to that fraction the jump can still run back, and the first camera change waits for
    // it too.
    m_fContactPrc = m_fContactFrames / GuideFrames::Span(jump);
    m_fCameraSwitchPrc = m_fContactPrc;
    m_bContinuing = true;
    if (!player)
        return;
    m_bFirstPersonAtStart = player->IsFirstPersonCamera();
    // A player in first person gets a camera mode pushed for the jump. The flag, not the camera's
    // state at the end, tells RemoveControl to pop it.
    if (m_bFirstPersonAtStart && player->m_pCameraController)
        player->m_pCameraController->PushCameraMode(1);
    player->SetMovePoolWeight(2.0f);
    player->OnGenericGuideEnter();
    BalconyCrosshairHidden(true);
}

bool ZTK3MovementJumpBalcony::TerminateControl(bool)
{
    ZTesker3::PadRumble(10);
    // Pairs with OnGenericGuideEnter in GotControl.
    if (ZTesker3* player = Tesker())
        player->OnGenericGuideLeave();
    return true;
}

void ZTK3MovementJumpBalcony::RemoveControl()
{
    ZTesker3* player = Tesker();
    if (player && player->m_pCameraController) {
        // One pop covers both phases, since the near phase only moves the positional camera that
        // the far phase activated. The mode pushed at the start lies beneath it and is popped
        // second. Clearing the phase and the flag afterwards keeps a repeated call from popping
        // again.
        if (m_ePhase != kPhaseNone)
            player->m_pCameraController->PopCameraMode(0);
        if (m_bFirstPersonAtStart)
            player->m_pCameraController->PopCameraMode(0);
    }
    m_ePhase = kPhaseNone;
    m_bFirstPersonAtStart = false;
    BalconyCrosshairHidden(false);
    if (player)
        player->SetMovePoolWeight(1.0f);
}

// Pulls a camera point in front of whatever blocks the line from the player's root to it, changing
// the point in place. A clear line leaves it as it was.
void ZTK3MovementJumpBalcony::AllignCameraColi(float* point)
{
    ZTesker3* player = Tesker();
    ZROOM* room = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!player || !room)
        return;
    float root[3];
    GuideFrames::RootPoint(player, root);
    COLI query;
    float d[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = point[i] - root[i];
        query.m_vStart[i] = root[i];
        query.m_vSegment[i] = d[i];
    }
    if (!room->ChkLineColi(&query, 0, 6, -1, true, true))
        return;
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(len > 0.0f))
        return;
    // The point ends up 10 units before the hit, back towards the player: with the root at 0, the
    // point at 300 and a hit at 200 it moves to 190.
    for (int i = 0; i < 3; ++i)
        point[i] = query.m_vHit[i] - d[i] / len * 10.0f;
}

bool ZTK3MovementJumpBalcony::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    BalconyCrosshairHidden(true);
    // Staying in place with no speed is the default result, and the one returned when there is no
    // balcony guide or no player.
    std::memcpy(newMat, mat, 9 * sizeof(float));
    std::memcpy(newPos, pos, 3 * sizeof(float));
    speed[0] = speed[1] = speed[2] = 0.0f;
    ZTesker3* player = Tesker();
    if (!IsBalconyGuide(ActiveGuide()) || !player)
        return true;
    const float* v = player->CenterSpeed();
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Still pushing across: within 45 degrees of the way the target faces (its negative z row).
    m_bContinuing =
        len >= kStill && -(v[0] * m_mTarget[0] + v[1] * m_mTarget[1] + v[2] * m_mTarget[2]) / len >= 0.70710677f;
    float delta[3];
    GetGroundMovement(m_Jump.m_pHeader, mat, pos, newMat, newPos, delta, false);
    // The body turns towards the target only up to the contact fraction and only while the player
    // pushes on. The blend covers dt × 10 of what is left, half of it at 0.05 seconds, and the cap
    // stops a frame longer than 0.1 seconds from overshooting.
    if (m_bContinuing && m_fAnimPrc <= m_fContactPrc) {
        const float t = std::min(1.0f, DeltaTime() * 10.0f);
        for (int i = 0; i < 9; ++i)
            newMat[i] += (m_mTarget[i] - newMat[i]) * t;
        // Blending two rotations element by element leaves rows that are no longer unit length, so
        // the matrix has to be normalised before it is used.
        NormalizeMat(newMat);
    }
    ZTK3Camera* camera = player->m_pCameraController;
    float focus[3];
    GuideFrames::RootPoint(player, focus);
    AddCenterHeight(focus);
    // The phases advance one per call. With a contact fraction of 0.6 the far camera starts at 0.6
    // and the near one follows on the next call, even though 0.5 has already passed.
    if (m_ePhase == kPhaseNone && m_fAnimPrc >= m_fCameraSwitchPrc) {
        m_ePhase = kPhaseFar;
        AllignCameraColi(m_vCameraFar);
        if (camera)
            camera->SetAndActivatePositionalCamera(m_vCameraFar, focus);
    } else if (m_ePhase == kPhaseFar && m_fAnimPrc >= 0.5f) {
        m_ePhase = kPhaseNear;
        AllignCameraColi(m_vCameraNear);
        // The same positional camera moves: one mode for both phases.
        if (camera)
            camera->SetPositionalCameraPos(m_vCameraNear, focus);
    }
    return true;
}

float ZTK3MovementJumpBalcony::GetActiveAnim(Animation::Header** out, const float*, const float*, const float*,
                                             const float*, int& variant)
{
    variant = 0;
    *out = m_Jump.m_pHeader;
    // At 25 frames a second, a span of 50 and a dt of 0.04 make a step of 0.02.
    const float d = DeltaTime() * 25.0f / GuideFrames::Span(*out);
    // Up to the contact fraction, letting go plays the animation backwards, and pushing again
    // sends it forward from where it is. Beyond that fraction it runs to the end whatever the
    // player does.
    if (m_bContinuing || m_fAnimPrc > m_fContactPrc)
        m_fAnimPrc += d;
    else
        m_fAnimPrc -= d;
    // Either end finishes the move: past 1 he has crossed, below 0 he is back where he began.
    // Releasing the guide is what ends control, because WantControl then no longer finds a jump
    // under way.
    if (m_fAnimPrc >= 1.0f || m_fAnimPrc < 0.0f) {
        m_fAnimPrc = std::clamp(m_fAnimPrc, 0.0f, 1.0f);
        ReleaseGuide();
    }
    return m_fAnimPrc;
}
