// The drain pipe: its numbers and animations, the mount from a roof, the mount from below
// towards the pipe, stepping sideways onto a ledge, and the top onto a ledge or a roof.
#include "game/player/movement/tk3movementclimbdrainpipe.h"

#include "engine/animphys/animmanager.h"
#include "engine/scene/geomproperty.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Pipe = ZTK3MovementClimbDrainPipe;
using PipeGuide = ZTK3TeskerMovementGuide;
using RTP::kMember;
using RTP::kSaveStream;

// Adapts the shared vertical-line climb to pipes. Move first sorts out the sideways step and the
// two mounts, and leaves the rest to the base climb. A mount from above is driven by
// GetActiveAnim, which advances the progress and ends the state, while a mount from below is
// driven by MoveMount. GetActiveAnim also turns the height covered into the phase of the climbing
// cycle. The player's strafe flag is borrowed between GotControl and RemoveControl. The save
// properties are defined from last to first, so that each can point to one that already exists.
const RTP::ZPropertyBase s_Pipe2 = {nullptr, nullptr, kSaveStream, kMember<&Pipe::m_iValue>};
const RTP::ZPropertyBase s_Pipe1 = {&s_Pipe2, nullptr, kSaveStream, kMember<&Pipe::m_bLedgeDismount>};

// The order must follow EAnim, because GetAnims and Anim use the enum value as the index.
const char* const s_apPipeNames[Pipe::kAnims] = {
    "/Climb/PipeUp",    "/Climb/PipeToLedge_Right", "/Climb/PipeToLedge_Left", "/Climb/PipeToRoof", "/Climb/PipeToLedge",
    "/Climb/PipeLean",  "/Climb/PipeToFall",        "/Climb/PipeMount",        "/Climb/RoofToPipe",
};

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementClimbDrainPipe::Info = {&s_Pipe1, &ZTK3MovementClimbVerticalLine::Info,
                                                              "ZTK3MovementClimbDrainPipe"};

ZTK3MovementClimbDrainPipe::ZTK3MovementClimbDrainPipe(ZPlayer* owner)
    : ZTK3MovementClimbVerticalLine(owner, ZTesker3::kMoveDrainPipe)
{
    m_eType = ZTK3TeskerMovementGuide::eDrainPipe;
}

void ZTK3MovementClimbDrainPipe::ClassInit2()
{
    m_eType = ZTK3TeskerMovementGuide::eDrainPipe;
}

void ZTK3MovementClimbDrainPipe::GetAnims()
{
    for (int i = 0; i < kAnims; ++i)
        m_aAnims[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apPipeNames[i]));
    m_pWalkDefs = &m_aAnims[kPipeUp];
}

bool ZTK3MovementClimbDrainPipe::WantControl(const float* mat, const float* pos, const float* speed)
{
    if (OwnGuide())
        return true;
    return ZTK3MovementClimbVerticalLine::WantControl(mat, pos, speed);
}

// The base WantControl asks this for both ends, not just the top. Without flag 0x10 the feet must
// be less than 30 above the top point: with the top at 300, feet at 325 pass and feet at 335 do
// not. In guide coordinates his z must then be no lower than -35.
bool ZTK3MovementClimbDrainPipe::CanMountFromTop(PipeGuide* guide)
{
    float root[3];
    GuideFrames::RootPoint(Tesker(), root);
    if (!(guide->m_lFlags & 0x10) && root[1] >= guide->m_vSecondPos[1] + 30.0f)
        return false;
    guide->WorldToGuidePos(root);
    return root[2] >= -35.0f;
}

// Replaces the mount point worked out by the base with one 15 back along the guide's z axis and 25
// above the top point. The facing gets the negated axis, the reverse of the mount from below.
// WantControl takes m_vOffset after this call, so it is measured from the new point.
void ZTK3MovementClimbDrainPipe::OnMountAbove()
{
    PipeGuide* guide = ActiveGuide();
    ZTesker3* player = Tesker();
    if (!guide || !player)
        return;
    float z[3] = {0.0f, 0.0f, 1.0f};
    guide->GuideToWorldVect(z);
    for (int i = 0; i < 3; ++i)
        m_vMount[i] = guide->m_vSecondPos[i] - z[i] * 15.0f;
    m_vMount[1] += 25.0f;
    const float back[3] = {-z[0], -z[1], -z[2]};
    GuideFrames::FacingMatrix(m_mMountFacing, back);
    if (Animation::Header* anim = Anim(kRoofToPipe)) {
        player->ActivateAnim(anim, 0x1001);
        player->SetActiveAnimDestination(m_mMountFacing, m_vMount, 5.0f);
    }
}

void ZTK3MovementClimbDrainPipe::GotControl()
{
    ZTK3MovementClimbVerticalLine::GotControl();
    ZTesker3* player = Tesker();
    if (player) {
        player->OnClimbGuideEnter();
        // The sideways keys step him off onto a ledge: they must reach the state as strafing.
        m_bStrafeBefore = player->m_bStrafeModeActive;
        player->m_bStrafeModeActive = 1;
    }
    m_iValue = 0;
    // GetActiveAnim counts this mount in m_fAnimPrc and leaves the state at 1, so it has to start
    // from zero.
    if (m_eStatus == kLineMountAbove) {
        m_fAnimPrc = 0.0f;
        InitAnimGroundMovement(Anim(kRoofToPipe), 0.0f);
    }
}

void ZTK3MovementClimbDrainPipe::RemoveControl()
{
    ZTK3MovementClimbVerticalLine::RemoveControl();
    // CanDismountUp sets this flag but does not clear it; left set, it would make a later climb to
    // a roof use the ledge animation.
    m_bLedgeDismount = false;
    if (ZTesker3* player = Tesker())
        player->m_bStrafeModeActive = m_bStrafeBefore;
}

// Looks for a guide from an offset of 70 to the side and accepts it only if it is a ledge. On
// success the ledge's guide and animation take over and the status goes to none. On failure the
// outputs are untouched, so Move can carry on with the climb.
bool ZTK3MovementClimbDrainPipe::StepOntoLedge(bool right, const float* mat, const float* pos, float* newMat,
                                               float* newPos, float* speed)
{
    ZTesker3* player = Tesker();
    const float offset[3] = {right ? 70.0f : -70.0f, 0.0f, 0.0f};
    PipeGuide* ledge = CheckMoveToNewGuide(offset, 60.0f);
    if (!player || !ledge || ledge->m_eGuideType != PipeGuide::eLedge)
        return false;
    float m[9], root[3];
    player->GetRootMatPos(m, root);
    float at[3];
    GuideFrames::LocalPoint(at, m, root, offset[0], offset[1], offset[2]);
    float target[3];
    ledge->GetNearestMountPos(at, target, true);
    const float away[3] = {-ledge->m_mGuide[0], -ledge->m_mGuide[1], -ledge->m_mGuide[2]};
    float targetMat[9];
    if (!GuideFrames::FacingMatrix(targetMat, away))
        std::memcpy(targetMat, mat, sizeof targetMat);
    AttachToGuidePlayAnimMatPos(ledge, Anim(right ? kToLedgeRight : kToLedgeLeft), newMat, newPos, mat, pos, targetMat,
                                target);
    speed[0] = speed[1] = speed[2] = 0.0f;
    m_eStatus = kLineNone;
    return true;
}

bool ZTK3MovementClimbDrainPipe::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    const uint32_t flags = m_pOwner ? m_pOwner->m_lStatus : 0;
    // Sideways steps are open only on the pipe itself, not during a mount, lean or dismount. The
    // comparison relies on still, up and down being neighbours in the status enum.
    if (m_eStatus >= kLineStill && m_eStatus <= kLineDown) {
        if ((flags & 0x08) && StepOntoLedge(true, mat, pos, newMat, newPos, speed))
            return true;
        if ((flags & 0x10) && StepOntoLedge(false, mat, pos, newMat, newPos, speed))
            return true;
    }
    m_pWalkDefs = m_eStatus == kLineDismountTop ? nullptr : &m_aAnims[kPipeUp];
    // GetActiveAnim advances and ends this mount, so here the position only has to be held.
    if (m_eStatus == kLineMountAbove) {
        Stay(mat, pos, newMat, newPos, speed);
        return true;
    }
    // From below he is carried onto the pipe by the mount.
    if (m_eStatus == kLineMountBelow)
        return MoveMount(mat, pos, newMat, newPos, speed);
    const bool moved = ZTK3MovementClimbVerticalLine::Move(mat, pos, newMat, newPos, speed);
    // Climbing lasts for one call: the base sets up or down again while a key is pushed, so
    // letting go stops him where he is, unlike on a ladder.
    if (m_eStatus == kLineUp || m_eStatus == kLineDown)
        m_eStatus = kLineStill;
    return moved;
}

// Each call covers dt * 25 of the distance left, so he slows down on the way. Below 1 unit the
// step becomes dt * 25 units, or the approach would never quite finish. With dt 0.02 and 40 to go
// the steps are 20, 10, 5, 2.5, 1.25, 0.625, 0.5 and a last 0.125. m_fMountTime sums each step's
// share of the starting distance and so reaches 1 on arrival.
bool ZTK3MovementClimbDrainPipe::MoveMount(const float* mat, const float* pos, float* newMat, float* newPos,
                                           float* speed)
{
    Stay(mat, pos, newMat, newPos, speed);
    if (m_eStatus != kLineMountBelow)
        return true;
    float root[3] = {pos[0], pos[1], pos[2]};
    SubCenterHeight(root);
    float rest[3] = {m_vMount[0] - root[0], m_vMount[1] - root[1], m_vMount[2] - root[2]};
    const float restLen = std::sqrt(rest[0] * rest[0] + rest[1] * rest[1] + rest[2] * rest[2]);
    const float offsetLen =
        std::sqrt(m_vOffset[0] * m_vOffset[0] + m_vOffset[1] * m_vOffset[1] + m_vOffset[2] * m_vOffset[2]);
    // Nothing left to cover (he stood on the mount point) counts as arrived.
    if (!(offsetLen > 0.0f) || !(restLen > 0.0f)) {
        m_fMountTime = 1.0f;
    } else {
        const float scale = restLen < 1.0f ? 1.0f / restLen : 1.0f;
        float stepLen = restLen * scale * DeltaTime() * 25.0f;
        stepLen = std::min(stepLen, restLen);
        for (int i = 0; i < 3; ++i)
            root[i] += rest[i] / restLen * stepLen;
        m_fMountTime += stepLen / offsetLen;
    }
    if (m_fMountTime >= 1.0f) {
        m_fMountTime = 1.0f;
        std::memcpy(root, m_vMount, sizeof root);
        m_fClimbPrc = 0.0f;
        m_eStatus = kLineStill;
    }
    AddCenterHeight(root);
    std::memcpy(newPos, root, sizeof root);
    return true;
}

bool ZTK3MovementClimbDrainPipe::MoveDismount(const float* mat, const float* pos, float* newMat, float* newPos,
                                              float* speed)
{
    return ZTK3MovementClimbVerticalLine::MoveDismount(mat, pos, newMat, newPos, speed);
}

bool ZTK3MovementClimbDrainPipe::CanDismountDown()
{
    PipeGuide* guide = ActiveGuide();
    return guide && (guide->m_lFlags & 0x8);
}

// Flag 0x4 allows the roof at once. Otherwise a ledge is sought around a point 215 above the root,
// and that point must lie within the ledge's move limits. Success then also sets m_bLedgeDismount,
// which makes GetAnimDismount return the ledge animation when the base Move asks for it next.
bool ZTK3MovementClimbDrainPipe::CanDismountUp()
{
    PipeGuide* guide = ActiveGuide();
    ZTesker3* player = Tesker();
    if (!guide || !player)
        return false;
    if (guide->m_lFlags & 0x4)
        return true;
    float m[9], root[3], at[3];
    player->GetRootMatPos(m, root);
    GuideFrames::LocalPoint(at, m, root, 0.0f, 215.0f, 0.0f);
    PipeGuide* ledge = player->m_GuideList.GetNearbyGuide(at, PipeGuide::eLedge, 50.0f, 0.0f, nullptr, guide);
    if (!ledge)
        return false;
    float p[3] = {at[0], at[1], at[2]};
    ledge->WorldToGuidePos(p);
    if (!(p[0] > ledge->m_vMoveLimits[0] && p[0] < ledge->m_vMoveLimits[2] && p[1] > ledge->m_vMoveLimits[1] &&
          p[1] > ledge->m_vMoveLimits[3]))
        return false;
    m_bLedgeDismount = true;
    return true;
}

float ZTK3MovementClimbDrainPipe::GetActiveAnim(Animation::Header** out, const float*, const float* pos, const float*,
                                                const float* newPos, int& variant)
{
    variant = 0;
    *out = nullptr;
    switch (m_eStatus) {
    case kLineMountAbove: {
        *out = Anim(kRoofToPipe);
        // The value before the step is returned, so the first frame shows the animation at 0.
        const float prc = m_fAnimPrc;
        m_fAnimPrc += FrameStep(*out);
        if (m_fAnimPrc >= 1.0f) {
            m_fAnimPrc = 1.0f;
            m_eStatus = kLineStill;
        }
        return prc;
    }
    case kLineDismountTop:
        *out = GetAnimDismount();
        return m_fAnimPrc;
    case kLineLean:
        *out = Anim(kLean);
        return m_fAnimPrc;
    case kLineLeanFall:
        *out = Anim(kToFall);
        return m_fAnimPrc;
    case kLineStill:
    case kLineUp:
    case kLineDown: {
        *out = Anim(kPipeUp);
        const float stride = std::fabs(m_aAnims[kPipeUp].m_vDisplacement[1]);
        if (pos && newPos && stride > 0.0f) {
            // The phase follows the height, so moving down runs the cycle backwards: with a stride
            // of 50, going 10 down from 0.1 gives -0.1, and taking off the floor wraps it to 0.9.
            float prc = m_fClimbPrc + (newPos[1] - pos[1]) / stride;
            m_fClimbPrc = prc - std::floor(prc);
        }
        return m_fClimbPrc;
    }
    default:
        return 0.0f;
    }
}
