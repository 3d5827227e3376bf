// Climbing through a window: the approach (walking at it or from a ledge beside it), the target
// on the player's side with the large-window rules, the blend onto it, the turn from a ledge, the
// climb, and hugging a ledge beside the window at the end.
#include "game/player/movement/tk3movementclimbwindow.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3guideframes.h"
#include "game/player/movement/tk3movementhugwall.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "game/player/tesker3.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Window = ZTK3MovementClimbThroughWindow;
using WindowGuide = ZTK3TeskerMovementGuide;

// The order is fixed: GetAnims fills m_aAnims by the same index, and ChosenAnimName looks a name
// up by m_iChosen.
const char* const s_apWindowNames[Window::kAnims] = {"/Climb/WindowIn", "/Climb/Window_Low", "/Climb/WindowIn_180",
                                                     "/Climb/PassObstacle_100_Right_Walk"};
// Just short of half a turn, the bound Move puts on the yaw of the turn from a ledge.
constexpr float kWindowMaxTurn = 3.14159012f;  // 179.99988 degrees

// Answers false while there are no settings.
bool PcTuning()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcTuning;
}

void SetCrosshairHidden(bool hidden)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->m_bCrosshairSuppressed = hidden;
}

// The window's half sizes (x is the half width of the opening).
void WindowHalf(WindowGuide* window, float* half)
{
    window->GetSize(half);
}

// The signed angle about y from the facing `from` to `to` (both horizontal z rows).
float YawBetween(const float* from, const float* to)
{
    // Positive turns +z towards +x: from (0, 0, 1) to (1, 0, 0) gives atan2(1, 0), a quarter turn.
    // Move rotates m_mStart's z row by the same convention, so the two signs must change together.
    return std::atan2(from[2] * to[0] - from[0] * to[2], from[0] * to[0] + from[2] * to[2]);
}

}  // namespace

ZTK3MovementClimbThroughWindow::ZTK3MovementClimbThroughWindow(ZPlayer* owner)
    : ZTK3MovementBaseMove(owner, ZTesker3::kMoveClimbWindow)
{
}

void ZTK3MovementClimbThroughWindow::GetAnims()
{
    for (int i = 0; i < kAnims; ++i)
        m_aAnims[i].SetAnimHandle(m_pOwner, FindAnimHandle(s_apWindowNames[i]));
}

void ZTK3MovementClimbThroughWindow::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    stream.Exchange("m_eStatus", m_eStatus);
    if (saving || m_eStatus == kWindowNone)
        return;
    // The save holds the sub-state only, not the blend's ends, its progress or the animation:
    // a climb saved under way cannot go on, so it loads as ended and lets go of its window.
    if (m_eStatus >= kWindowAlign && m_eStatus <= kWindowClimb)
        SDL_Log("movement: window climb sub-state %d in the save cannot go on; loaded as ended", int(m_eStatus));
    else
        SDL_Log("movement: window sub-state %d in the save is unknown; left inactive", int(m_eStatus));
    m_eStatus = kWindowNone;
    // The active guide is shared with the other movements (WantControl reads the hug's ledge
    // through it), so it is let go only if it is a window.
    if (WindowGuide* guide = ActiveGuide(); guide && guide->m_eGuideType == WindowGuide::eWindow)
        ReleaseGuide();
}

// Only m_vCenterPos is measured; m_vSecondPos is taken to lie on the other side. With the first
// point at guide z 12, `positive` picks it and its opposite picks the second. A first point at z 0
// counts as the negative side.
void ZTK3MovementClimbThroughWindow::MountPoint(WindowGuide* window, bool positive, float* out)
{
    float a[3] = {window->m_vCenterPos[0], window->m_vCenterPos[1], window->m_vCenterPos[2]};
    window->WorldToGuidePos(a);
    const bool firstPositive = a[2] > 0.0f;
    const float* pick = firstPositive == positive ? window->m_vCenterPos : window->m_vSecondPos;
    std::memcpy(out, pick, 3 * sizeof(float));
}

bool ZTK3MovementClimbThroughWindow::WantControl(const float* mat, const float* pos, const float* speed)
{
    // A climb under way keeps control without measuring again, so its start, target and animation
    // stay as first chosen.
    if (m_eStatus != kWindowNone)
        return true;
    ZTesker3* player = Tesker();
    if (!player || !player->IsMovementGuideAllowed() || player->IsReloadingOnProgress() ||
        player->IsDoingItemActions())
        return false;
    const float* v = speed ? speed : player->CenterSpeed();
    ZMovementBase* active = player->GetActiveMovement();
    // Hugging a ledge waives the test for walking from a stand, but the speed must still point
    // into the window below.
    const bool fromLedge = active && active->TypeId() == ZTesker3::kMoveHugWall;
    if (!fromLedge && !IsPlayerMovingStoodStill(player, v))
        return false;
    float root[3];
    GuideFrames::RootPoint(player, root);
    WindowGuide* window = player->m_GuideList.GetNearbyGuide(root, WindowGuide::eWindow, kReach, 0.0f, nullptr, nullptr);
    if (!window)
        return false;
    float local[3] = {root[0], root[1], root[2]};
    window->WorldToGuidePos(local);
    // `into` points from his side through the window: at guide z 30 it is the guide's z row
    // negated.
    const float sign = local[2] > 0.0f ? -1.0f : 1.0f;
    const float into[3] = {window->m_mGuide[0] * sign, window->m_mGuide[1] * sign, window->m_mGuide[2] * sign};
    const float speedLen = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The length is tested first, so a standing player is refused before the division.
    if (!(speedLen > 0.0f) || (into[0] * v[0] + into[1] * v[1] + into[2] * v[2]) / speedLen < kApproachCosine)
        return false;
    float half[3];
    WindowHalf(window, half);
    float turnFrom[3] = {};
    if (fromLedge) {
        // From a ledge he may be up to 15 beyond the opening's edge: with a half width of 40,
        // guide x 55 passes and 56 does not.
        if (std::fabs(local[0]) > half[0] + 15.0f)
            return false;
        // Has to be read before SetActiveGuide(window) below replaces the ledge.
        WindowGuide* ledge = ActiveGuide();
        float normal[3] = {0.0f, 0.0f, 0.0f};
        if (ledge)
            ledge->GetRootNormal(normal);
        for (int i = 0; i < 3; ++i)
            turnFrom[i] = -normal[i];
        // The hug's own camera mode is popped by the hug when the arbitration removes it, after
        // this answer and before this state gets control.
    }
    // Every refusal is above this line, so answering no leaves the guide, the status and the
    // crosshair as they were.
    SetActiveGuide(window);
    m_eStatus = kWindowAlign;
    // Chosen before CalcWindowMatPos, which takes the target's depth from it and may choose again
    // for a large window.
    m_iChosen = Anim(kWindowLow) && half[1] <= 30.0f ? kWindowLow : kWindowIn;
    std::memcpy(m_mStart, mat, sizeof m_mStart);
    // Kept without the centre height, like the target; Move adds the height back after blending.
    std::memcpy(m_vStart, pos, sizeof m_vStart);
    SubCenterHeight(m_vStart);
    CalcWindowMatPos(window);
    m_fBlend = 0.0f;
    if (fromLedge) {
        if (!player->CollisionDisabled())
            player->DisableCollision();
        InitAnimGroundMovement(Anim(kWindowIn180), 0.0f);
        m_fTurnPrc = 0.0f;
        // The turn itself carries him to the target, so the align step that follows has nothing
        // left to blend and goes to the climb on its first Move.
        m_fBlend = 1.0f;
        m_eStatus = kWindowTurn;
        // The turn starts facing away from the ledge's wall.
        if (!GuideFrames::FacingMatrix(m_mStart, turnFrom))
            std::memcpy(m_mStart, mat, sizeof m_mStart);
    }
    SetCrosshairHidden(true);
    return true;
}

void ZTK3MovementClimbThroughWindow::CalcWindowMatPos(WindowGuide* window)
{
    ZTesker3* player = Tesker();
    float root[3] = {m_vStart[0], m_vStart[1], m_vStart[2]};
    if (player)
        GuideFrames::RootPoint(player, root);
    float local[3] = {root[0], root[1], root[2]};
    window->WorldToGuidePos(local);
    // The side comes from the root point now, and it decides the facing, the mount point and the
    // camera alike.
    const bool positive = local[2] > 0.0f;
    // He faces into the window (the way step 4 of the approach measures), upright in its frame:
    // the body faces along its negative z row, so on the positive side the z row is the window's.
    const float sign = positive ? 1.0f : -1.0f;
    const float z[3] = {window->m_mGuide[0] * sign, window->m_mGuide[1] * sign, window->m_mGuide[2] * sign};
    const float* y = window->m_mGuide + 3;
    // x is y cross z, which keeps the frame right-handed whichever way z was flipped. The rows are
    // stored in the order z, y, x.
    float x[3] = {y[1] * z[2] - y[2] * z[1], y[2] * z[0] - y[0] * z[2], y[0] * z[1] - y[1] * z[0]};
    for (int i = 0; i < 3; ++i) {
        m_mTarget[i] = z[i];
        m_mTarget[3 + i] = y[i];
        m_mTarget[6 + i] = x[i];
    }
    NormalizeMat(m_mTarget);
    // Worked on in guide space, where x runs along the opening and z through it, and turned back
    // to world space at the end.
    float target[3];
    MountPoint(window, positive, target);
    window->WorldToGuidePos(target);
    float half[3];
    WindowHalf(window, half);
    // Cleared here because only the large-window rules set it; a value left from an earlier window
    // would change the climb's animation flags.
    m_bLargeWindowSide = false;
    if (half[0] > kLargeWidth)
        CalcLargeWindowProperties(window, local, target);
    else if (m_iChosen == kWindowLow)
        target[2] = std::copysign(40.0f, target[2]);
    window->GuideToWorldPos(target);
    std::memcpy(m_vTarget, target, sizeof m_vTarget);
    // The camera stands on the far side of the window from him, 180 up and 175 out in guide space.
    float camera[3] = {0.0f, 180.0f, positive ? -175.0f : 175.0f};
    window->GuideToWorldPos(camera);
    std::memcpy(m_vCamera, camera, sizeof m_vCamera);
    // The positional camera goes on in GotControl: the state left before it pops its own mode.
    const float focus[3] = {window->m_vOrigin[0], window->m_vOrigin[1] + 50.0f, window->m_vOrigin[2]};
    std::memcpy(m_vCameraFocus, focus, sizeof m_vCameraFocus);
}

// Expects `local` and `target` in guide space. Moves the target, and chooses the animation and
// whether it is the other side's.
void ZTK3MovementClimbThroughWindow::CalcLargeWindowProperties(WindowGuide* window, const float* local, float* target)
{
    ZTesker3* player = Tesker();
    const bool positive = local[2] > 0.0f;
    float q[3] = {target[0], target[1], target[2]};
    const float x = local[0];
    bool frame = false;
    // The same as |x| being over half the mount point's |x|. With the mount point at 60, a player
    // at 35 is outer (35 > 25) and one at 20 is not (20 > 40 fails), so he goes through the
    // middle.
    const bool outer = std::fabs(x) > std::fabs(q[0]) - std::fabs(x);
    if (outer) {
        std::memcpy(target, q, sizeof q);
        frame = CheckForWindowFrame(window, local);
        // With no frame beside him the target moves 20 towards the middle: 60 becomes 40 and -60
        // becomes -40.
        if (!frame)
            target[0] += target[0] > 0.0f ? -20.0f : target[0] < 0.0f ? 20.0f : 0.0f;
        const bool otherHalf = positive ? x < 0.0f : x > 0.0f;
        if (otherHalf) {
            // The mount point is mirrored to the half he stands in. With a suitcase and a frame on
            // the positive side, 60 becomes -60 and then -40; clearing `frame` makes the choice
            // below take the pass.
            target[0] = -target[0];
            m_bLargeWindowSide = true;
            if (frame && player && player->IsCarryingSuitcase(false)) {
                target[0] += positive ? 20.0f : -20.0f;
                frame = false;
            }
        }
    } else {
        target[0] = 0.0f;
        target[1] = q[1];
        target[2] = q[2];
    }
    // The pass starts 20 further out from the window: z 30 becomes 50, -30 becomes -50.
    if (!outer || !frame) {
        m_iChosen = kPassLarge;
        target[2] += target[2] < 0.0f ? -20.0f : 20.0f;
    } else {
        m_iChosen = kWindowIn;
    }
    float half[3];
    WindowHalf(window, half);
    // A low opening overrules the choice above and sets the depth to 40 on his side, but keeps the
    // x worked out so far.
    if (half[1] < 30.0f && Anim(kWindowLow)) {
        m_iChosen = kWindowLow;
        m_bLargeWindowSide = false;
        target[2] = std::copysign(40.0f, target[2]);
    }
}

// Casts a line from the middle of the window, 30 up, towards his side and 15 past the opening's
// edge; a hit counts as a frame. With no scene root the answer is no frame.
bool ZTK3MovementClimbThroughWindow::CheckForWindowFrame(WindowGuide* window, const float* local)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    float half[3];
    WindowHalf(window, half);
    float start[3] = {0.0f, 30.0f, 0.0f};
    float delta[3] = {std::copysign(half[0] + 15.0f, local[0]), 0.0f, 0.0f};
    window->GuideToWorldPos(start);
    window->GuideToWorldVect(delta);
    COLI query;
    for (int i = 0; i < 3; ++i) {
        query.m_vStart[i] = start[i];
        query.m_vSegment[i] = delta[i];
    }
    return root->ChkLineColi(&query, 0, 127, -1, true, true);
}

// Used for the approach only. For opposite facings the halfway blend of the z rows is zero, which
// is why the turn from a ledge rotates by an angle instead.
void ZTK3MovementClimbThroughWindow::BlendMatrix(float* out, float t) const
{
    for (int i = 0; i < 9; ++i)
        out[i] = m_mStart[i] + (m_mTarget[i] - m_mStart[i]) * t;
    // A linear blend of two rotations is no rotation between its ends.
    NormalizeMat(out);
}

bool ZTK3MovementClimbThroughWindow::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    // The outputs are filled first, so the early return and a status without a branch of its own
    // leave him where he is.
    std::memcpy(newMat, mat, 9 * sizeof(float));
    std::memcpy(newPos, pos, 3 * sizeof(float));
    speed[0] = speed[1] = speed[2] = 0.0f;
    ZTesker3* player = Tesker();
    if (!ActiveGuide() || !player)
        return true;
    if (m_eStatus == kWindowAlign || m_eStatus == kWindowClimb) {
        const float t = std::clamp(m_fBlend, 0.0f, 1.0f);
        for (int i = 0; i < 3; ++i)
            newPos[i] = m_vStart[i] + (m_vTarget[i] - m_vStart[i]) * t;
        AddCenterHeight(newPos);
        BlendMatrix(newMat, t);
        // Tested before the blend moves on, so the animation starts only in a call that has put
        // him exactly on the target.
        if (m_eStatus == kWindowAlign && m_fBlend >= 1.0f) {
            m_eStatus = kWindowClimb;
            if (Animation::Header* anim = Anim(m_iChosen))
                player->ActivateAnim(anim, m_bLargeWindowSide ? 0x9001u : 0x1001u);
            // Stays off through the climb; RemoveControl turns it on again.
            player->DisableCollision();
        }
        // With a DeltaTime() of 1/60 each call adds about 0.133, so the ninth call finds 1 and
        // starts the climb.
        m_fBlend = std::min(1.0f, m_fBlend + DeltaTime() * 8.0f);
        return true;
    }
    if (m_eStatus == kWindowTurn) {
        const float t = std::clamp(m_fTurnPrc, 0.0f, 1.0f);
        for (int i = 0; i < 3; ++i)
            newPos[i] = m_vStart[i] + (m_vTarget[i] - m_vStart[i]) * t;
        AddCenterHeight(newPos);
        // Measured from the two fixed ends on each call and scaled by progress, so no error builds
        // up from frame to frame.
        const float angle = std::clamp(YawBetween(m_mStart, m_mTarget), -kWindowMaxTurn, kWindowMaxTurn) * t;
        const float c = std::cos(angle), s = std::sin(angle);
        const float facing[3] = {m_mStart[0] * c + m_mStart[2] * s, 0.0f, -m_mStart[0] * s + m_mStart[2] * c};
        if (!GuideFrames::FacingMatrix(newMat, facing))
            std::memcpy(newMat, mat, 9 * sizeof(float));
    }
    return true;
}

// Also the clock of the turn: each call in kWindowTurn moves m_fTurnPrc on, so a second call in a
// frame would speed the turn up. In the other sub-states it answers no animation.
float ZTK3MovementClimbThroughWindow::GetActiveAnim(Animation::Header** out, const float*, const float*, const float*,
                                                    const float*, int& variant)
{
    variant = 0;
    *out = nullptr;
    if (m_eStatus != kWindowTurn)
        return 1.0f;
    Animation::Header* turn = Anim(kWindowIn180);
    *out = turn;
    // The answer is the progress before this step. At 25 frames a second, a span of 50 and a
    // DeltaTime() of 0.04 add 0.02.
    const float prc = m_fTurnPrc;
    m_fTurnPrc += DeltaTime() * 25.0f / GuideFrames::Span(turn);
    if (m_fTurnPrc > 1.0f) {
        m_fTurnPrc = 1.0f;
        m_eStatus = kWindowAlign;
    }
    return prc;
}

// The turn's end leads to the align step, as GetActiveAnim also does when progress runs out; the
// end of a climbing animation ends the state, and WantControl then tests afresh.
void ZTK3MovementClimbThroughWindow::AnimEnd(Animation::ActiveAnimation* layer)
{
    if (!layer || !layer->header)
        return;
    if (layer->header == Anim(kWindowIn180)) {
        m_eStatus = kWindowAlign;
        return;
    }
    if (layer->header == Anim(kWindowIn) || layer->header == Anim(kWindowLow) || layer->header == Anim(kPassLarge))
        m_eStatus = kWindowNone;
}

void ZTK3MovementClimbThroughWindow::GotControl()
{
    ZTesker3::PadRumble(10);
    ZTesker3* player = Tesker();
    if (!player)
        return;
    player->m_bCameraModeSwitchAllowed = false;
    // Uses the points CalcWindowMatPos stored during WantControl.
    if (player->m_pCameraController)
        player->m_pCameraController->SetAndActivatePositionalCamera(m_vCamera, m_vCameraFocus);
    player->DragBody(nullptr);
    InitGuideEnter();
    player->OnGenericGuideEnter();
    if (PcTuning())
        player->m_DontAnimateAttachers = player->IsCarryingSuitcase(false) ? 0 : m_bLargeWindowSide ? 2 : 1;
    player->m_bLastStateBit = false;
    // Asked again because the hug is removed between WantControl and this call.
    if (m_eStatus == kWindowTurn && !player->CollisionDisabled())
        player->DisableCollision();
}

// Undoes the crosshair, guide and attacher changes; status, collision and camera are left to
// RemoveControl.
bool ZTK3MovementClimbThroughWindow::TerminateControl(bool)
{
    ZTesker3::PadRumble(10);
    SetCrosshairHidden(false);
    m_bLargeWindowSide = false;
    ZTesker3* player = Tesker();
    if (!player)
        return true;
    player->OnGenericGuideLeave();
    if (PcTuning())
        player->m_DontAnimateAttachers = 0;
    return true;
}

void ZTK3MovementClimbThroughWindow::RemoveControl()
{
    // Reset before the player is looked up, so the state ends even without one.
    m_eStatus = kWindowNone;
    ZTesker3* player = Tesker();
    if (!player)
        return;
    player->EnableCollision();
    player->SetMovePoolWeight(1.0f);
    float root[3];
    GuideFrames::RootPoint(player, root);
    // A ledge within 50 of his root becomes the active guide, and the hug is set straight to
    // hugging, so he goes on from the window to the ledge.
    if (WindowGuide* ledge = player->m_GuideList.GetNearbyGuide(root, WindowGuide::eLedge, 50.0f, 0.0f, nullptr, nullptr)) {
        SetActiveGuide(ledge);
        if (auto* hug = dynamic_cast<ZTK3MovementHugWall*>(player->GetMovement(ZTesker3::kMoveHugWall)))
            hug->m_eStatus = ZTK3MovementHugWall::kHugging;
        player->m_bLastStateBit = true;
    }
    // Takes off the positional camera that GotControl put on, then allows mode switches again.
    if (player->m_pCameraController)
        player->m_pCameraController->PopCameraMode(0);
    player->m_bCameraModeSwitchAllowed = true;
}

// During the turn from a ledge this still names the climb to come, as m_iChosen never holds the
// turn.
const char* ZTK3MovementClimbThroughWindow::ChosenAnimName() const
{
    return Anim(m_iChosen) ? s_apWindowNames[m_iChosen] : "-";
}
