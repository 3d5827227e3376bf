/*
 * Runs the player's scripted actions on world objects, from pressing a switch to dropping a weight
 * on someone. An Execute checks its pointers, works out a stand point and an orientation, starts
 * one animation and then gives that animation its destination, so the start has to come first.
 * Effects that need timing wait for callbacks, and a callback that returns false ends the action.
 * Flags in the shared base record what was taken from the player (controls, camera mode, injecting
 * state), and the helpers give back only what is recorded. The orientations are built from a
 * direction that runs from the object out toward the player, not from the player to the object.
 */
#include "game/player/actions/teskerdeviceactions.h"

#include "engine/actors/lnkwhands.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/events/action.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/particleemitter.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgCanTKUnlockDoorDevice("CanTKUnlockDoor");
ZMessageResolver s_msgActivateSoundDevice("ActivateSound");
ZMessageResolver s_msgDeactivateSoundDevice("DeactivateSound");
ZMessageResolver s_msgActionHideDevice("ActionHide");
ZMessageResolver s_msgActivateDevice("Activate");
ZMessageResolver s_msgForceStopAnimDevice("ForceStopAnim");

// The script message a door opens on, with a pointer to the opener's ref.
constexpr unsigned short kMsgDoorOpenScript = 2095;

constexpr float kFrontDistance = 45.0f;
constexpr float kValveDistance = 63.0f;
constexpr float kValveSide = 5.0f;
constexpr float kUnlockProbe = 100.0f;
constexpr float kUnlockStand = 55.0f;
constexpr float kUtilBoxStand = 77.0f;
constexpr float kTapeStand = 60.0f;
constexpr float kWeightBack = 168.0f;
// 16 degrees in radians, the unit mrot gets here; the mrotaxis call for the tape takes degrees.
constexpr float kWeightTurn = 0.2792527f;
constexpr float kUtilBoxFirst = 121.0f;
constexpr float kUtilBoxSecond = 160.0f;
constexpr float kWeightTake = 15.0f;
constexpr float kWeightLetGo = 125.0f;
// The start frame lies above the end frame on purpose of the range: 38 down to 33. Do not sort the
// pair.
constexpr int32_t kLidReopenStart = 38;
constexpr int32_t kLidReopenEnd = 33;
constexpr int32_t kLidFullEnd = 210;

void PlayerRoot(ZTesker3* player, float* position)
{
    float matrix[9];
    player->GetRootTM(matrix, position);
}

// The matrix createmat builds from a direction, y up as reference.
void Along(float* matrix, const float* v)
{
    createmat(matrix, v, nullptr);
}

// The match ignores case and accepts the part anywhere in the name, so "Power" finds both
// "Power_ON" and "Power_OFF". A null object or a null name counts as no match.
bool NameHas(const ZGEOM* geom, const char* part)
{
    const char* name = geom ? geom->GetName() : nullptr;
    return name && SDL_strcasestr(name, part) != nullptr;
}

// Both flags have to be clear; an object without a base geom counts as not shown.
bool Shown(const ZGEOM* geom)
{
    return geom && geom->m_pBaseGeom &&
           (geom->m_pBaseGeom->GetControl() & (ZBaseGeom::kControlInactive | ZBaseGeom::kControlHidden)) == 0;
}

// Visits direct children only, and nothing at all when the parent is null or not a group. The next
// link is read after the visit, so a visitor must not unlink the child it is given. A visitor
// cannot stop the walk; callers that want the first hit test their own result variable instead.
template <typename Visit>
void EachChild(ZGEOM* parent, Visit visit)
{
    if (!parent || !parent->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(parent)->m_pFirstChild; child; child = child->Next())
        if (child->m_pGeom)
            visit(child->m_pGeom);
}

}  // namespace

namespace TeskerDeviceTools {

void FrontOf(ZGEOM* target, float distance, const float* player, float* matrix, float* position)
{
    float tm[9], tp[3];
    target->GetRootTM(tm, tp);
    const float v[3] = {-tm[0], -tm[1], -tm[2]};
    // The same vector serves as orientation and as offset. With a facing row of (0, 0, 1), a
    // target at (10, 50, 20) and a distance of 45, v is (0, 0, -1) and the player stands at x 10,
    // z -25, at his own height.
    Along(matrix, v);
    position[0] = tp[0] + distance * v[0];
    position[1] = player[1];
    position[2] = tp[2] + distance * v[2];
}

void KnockAt(ZGEOM* door, const float* player, float* matrix, float* position)
{
    float tm[9], tp[3];
    door->GetRootTM(tm, tp);
    const float f[3] = {tm[0], tm[1], tm[2]};
    Along(matrix, f);
    // The offset is the bare facing row, so the stand point is practically the door's own origin;
    // the animation has to supply the rest of the distance.
    position[0] = tp[0] + f[0];
    position[1] = player[1];
    position[2] = tp[2] + f[2];
}

void AroundValve(ZGEOM* valve, const float* player, float* matrix, float* position)
{
    float v[3] = {0.0f, 0.0f, 0.0f};
    // GetRootPoint converts in place: the local origin goes in and the valve's world position
    // comes out.
    valve->GetRootPoint(v);
    float h[3];
    // Without a usable horizontal direction, as when the player is straight above the valve, world
    // z is taken instead.
    if (!TeskerObjectTools::HorizontalDir(h, v, player))
        h[2] = 1.0f;
    Along(matrix, h);
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float side[3];
    vcross(side, h, up);
    vnorm(side);
    // For a valve at the origin and a player out along +z, h is (0, 0, 1) and h x up is (-1, 0,
    // 0), so the stand point is x 5, z 63.
    position[0] = v[0] + kValveDistance * h[0] - kValveSide * side[0];
    position[1] = player[1];
    position[2] = v[2] + kValveDistance * h[2] - kValveSide * side[2];
}

}  // namespace TeskerDeviceTools

// ---- the shared steps ----

Animation::ActiveAnimation* ZTeskerDeviceAction::Start(Animation::Header* anim, unsigned mode, bool controlsOff)
{
    // Controls are disabled once per action however often an animation is started, so that a
    // single GiveControlsBack matches it.
    if (controlsOff && !m_bControlsOff) {
        m_pPlayer->DisableControls(0);
        m_bControlsOff = true;
    }
    // With no animation both pointers become null, and AnimEndOfOwn then rejects every layer, so a
    // stale layer cannot end the action.
    m_pStarted = anim ? m_pPlayer->ActivateAnim(anim, mode) : nullptr;
    m_pCurrentAnim = m_pStarted;
    return m_pStarted;
}

Animation::ActiveAnimation* ZTeskerDeviceAction::StartSegment(Animation::Header* anim, float start, float end,
                                                              bool controlsOff)
{
    if (controlsOff && !m_bControlsOff) {
        m_pPlayer->DisableControls(0);
        m_bControlsOff = true;
    }
    m_pStarted = anim ? m_pPlayer->ActivateAnimSegment(anim, 1, start, end, 1.0f) : nullptr;
    m_pCurrentAnim = m_pStarted;
    return m_pStarted;
}

// Clearing the flag makes a second call do nothing. The weight relies on this: its last callback
// gives the controls back before Terminate asks again.
void ZTeskerDeviceAction::GiveControlsBack()
{
    if (m_bControlsOff && m_pPlayer)
        m_pPlayer->EnableControls();
    m_bControlsOff = false;
}

// Enter and leave are paired through the flag, so repeated calls do not send a second enter.
void ZTeskerDeviceAction::ForceThirdPerson()
{
    if (!m_bThirdPerson)
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    m_bThirdPerson = true;
}

void ZTeskerDeviceAction::ReleaseThirdPerson()
{
    if (m_bThirdPerson && m_pPlayer)
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
    m_bThirdPerson = false;
}

void ZTeskerDeviceAction::Injecting(bool on)
{
    // Switching off is ignored unless this action switched it on; a Terminate without a completed
    // Execute therefore leaves the player's state alone. The timer restarts at zero in both
    // directions.
    if (!m_pPlayer || (!on && !m_bInjectingSet))
        return;
    m_pPlayer->m_bInjecting = on;
    m_pPlayer->m_fInjectingTime = 0.0f;
    m_bInjectingSet = on;
}

// ---- switch ----

bool ZTeskerActionUseSwitch::SetupForKind(int kind)
{
    if (!m_pPlayer)
        return false;
    // Kinds 49 and 43 share an animation but not a stand point: 49 stands 55 away and 13 to the
    // side, 43 stands 45 away and leaves the side offset as it was. The animation is not checked
    // here; Execute refuses a null one.
    switch (kind) {
    case 50:
        m_pAnim = m_pPlayer->Anim("/Hero_Generic/Pull_Lever");
        m_fDistance = 75.0f;
        return true;
    case 49:
        m_pAnim = m_pPlayer->Anim("/Hero_Generic/PushButtonLeft");
        m_fDistance = 55.0f;
        m_fSideOffset = 13.0f;
        return true;
    case 43:
        m_pAnim = m_pPlayer->Anim("/Hero_Generic/PushButtonLeft");
        m_fDistance = 45.0f;
        return true;
    default:
        return false;
    }
}

bool ZTeskerActionUseSwitch::CalculateDestPosAndOrientation(float* matrix, float* position)
{
    if (!m_pTarget || !m_pPlayer)
        return false;
    float tm[9], tp[3], player[3];
    m_pTarget->GetRootTM(tm, tp);
    PlayerRoot(m_pPlayer, player);
    // Turned half round about its own y axis: x and z rows negated.
    for (int k : {0, 1, 2, 6, 7, 8})
        tm[k] = -tm[k];
    std::memcpy(matrix, tm, sizeof tm);
    // The stand point is first written in the target's own space, for kind 49 as (13, 0, -55), and
    // then converted in place. The height must be replaced after the conversion, or the target's
    // height would come back in.
    position[0] = m_fSideOffset;
    position[1] = 0.0f;
    position[2] = -m_fDistance;
    m_pTarget->GetRootPoint(position);
    position[1] = player[1];
    return true;
}

bool ZTeskerActionUseSwitch::Execute()
{
    if (!m_pPlayer || !m_pAnim)
        return false;
    Start(m_pAnim, 1, false);
    float matrix[9], position[3];
    if (CalculateDestPosAndOrientation(matrix, position))
        m_pPlayer->SetActiveAnimDestination(matrix, position, 5.0f);
    // The unsigned 5 means meta key 5, while the other actions pass float frame numbers; the
    // argument's type matters.
    AddCallBack(5u, 1);
    // When the animation has the key, AnimEnd stays false and the callback ends the action. When
    // it lacks the key, no callback can be expected and the end of the animation takes over.
    m_bCallsBack = GetMetaKeyFrameNr(5, m_pAnim, nullptr) >= 0;
    return true;
}

bool ZTeskerActionUseSwitch::CallBack()
{
    // The message and its receiver come from the target's "Action" event. If operating is not
    // asked for, or the event or its receiver is absent, nothing is sent and the action still
    // ends.
    if (m_bOperate && m_pTarget && m_pPlayer) {
        auto* action = static_cast<ZAction*>(m_pTarget->FindEvent("Action"));
        if (action) {
            ZGEOM* target = action->m_rTarget ? ZGEOM::RefToPtr(action->m_rTarget) : nullptr;
            if (target)
                m_pPlayer->SendCommand(target, action->m_msgMessage, nullptr);
        }
    }
    return false;
}

// ---- unlocking a door ----

bool ZTeskerUnlockDoor::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    if (!m_pDoor || !m_pPlayer)
        return false;
    float key[3] = {0.0f, 0.0f, 0.0f};
    // The door writes the keyhole into key in its own local space. If it writes nothing, the zeros
    // stand for the door's origin.
    m_pPlayer->SendCommand(m_pDoor, ZTesker3::Message(ZTesker3::kMsgRequestKeyholePos), key);
    float player[3];
    PlayerRoot(m_pPlayer, player);
    float w[3] = {key[0], key[1], key[2]};
    m_pDoor->GetRootPoint(w);
    float b[3] = {key[0], key[1], key[2] - kUnlockProbe};
    m_pDoor->GetRootPoint(b);
    float a[3], toKey[3];
    TeskerObjectTools::HorizontalDir(a, b, w);
    TeskerObjectTools::HorizontalDir(toKey, player, w);
    // b is a probe 100 to one side of the keyhole. A negative dot product means it lies on the
    // side away from the player, so the other side is taken. With the keyhole at z 0, the first
    // probe at z -100 and the player at z 80, a points to +z and toKey to -z; the probe moves to z
    // 100 and the stand point becomes z 55.
    if (a[0] * toKey[0] + a[2] * toKey[2] < 0.0f) {
        b[0] = key[0];
        b[1] = key[1];
        b[2] = key[2] + kUnlockProbe;
        m_pDoor->GetRootPoint(b);
    }
    float out[3];
    TeskerObjectTools::HorizontalDir(out, w, b);
    position[0] = w[0] + kUnlockStand * out[0];
    position[1] = player[1];
    position[2] = w[2] + kUnlockStand * out[2];
    float facing[3];
    if (!TeskerObjectTools::HorizontalDir(facing, w, position))
        facing[2] = 1.0f;
    Along(matrix, facing);
    return true;
}

bool ZTeskerUnlockDoor::Execute()
{
    if (!m_pPlayer || !m_pDoor || !m_pAnim)
        return false;
    uint8_t answer = 0;
    // The door is asked at the start and the answer kept for the callback, so a change during the
    // animation has no effect. Only the lowest bit counts.
    m_pPlayer->SendCommand(m_pDoor, s_msgCanTKUnlockDoorDevice.Id(), &answer);
    m_bCanUnlock = answer & 1;
    float matrix[9], position[3];
    CalcTeskerPosAndOrientation(matrix, position);
    Start(m_pAnim, 1, false);
    // Frames count from 0, so the last one is m_sFrames - 1. This callback is what ends the
    // action.
    AddCallBack(float(m_pAnim->m_sFrames - 1), 1);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 2.0f);
    m_pPlayer->DisableControls(0);
    m_bControlsOff = true;
    return true;
}

bool ZTeskerUnlockDoor::CallBack()
{
    if (!m_pPlayer || !m_pDoor)
        return false;
    if (m_bCanUnlock) {
        // The door gets a pointer to this local, which is valid only while SendCommand runs.
        uint64_t ref = m_pPlayer->GetRef();
        m_pPlayer->SendCommand(m_pDoor, kMsgDoorOpenScript, &ref);
    } else if (ZOSD* osd = ZOSD::Instance()) {
        osd->AddInfo("AllLevels/Info/NeedKeyToUnlockDoor", 1);
    }
    return false;
}

// ---- knock, fluid, poison, laptop ----

bool ZTeskerActionKnockOnDoor::Execute()
{
    if (!m_pPlayer || !m_pDoor || !m_pAnim)
        return false;
    float matrix[9], position[3], player[3];
    PlayerRoot(m_pPlayer, player);
    TeskerDeviceTools::KnockAt(m_pDoor, player, matrix, position);
    Start(m_pAnim, 1, true);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 25.0f);
    return true;
}

bool ZTeskerActionPourFluidOverDevice::Execute()
{
    if (!m_pPlayer || !m_pDevice || !m_pAnim)
        return false;
    float matrix[9], position[3], player[3];
    PlayerRoot(m_pPlayer, player);
    TeskerDeviceTools::FrontOf(m_pDevice, kFrontDistance, player, matrix, position);
    Start(m_pAnim, 0x8001, true);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 5.0f);
    return true;
}

bool ZTeskerActionPoisonBottle::Execute()
{
    if (!m_pPlayer || !m_pTarget || !m_pAnim)
        return false;
    float matrix[9], position[3], player[3];
    PlayerRoot(m_pPlayer, player);
    TeskerDeviceTools::FrontOf(m_pTarget, kFrontDistance, player, matrix, position);
    Start(m_pAnim, 0x8001, true);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 5.0f);
    return true;
}

bool ZTeskerUseComputer::Execute()
{
    if (!m_pPlayer || !m_pComputer || !m_pAnim)
        return false;
    float matrix[9], position[3], player[3];
    PlayerRoot(m_pPlayer, player);
    TeskerDeviceTools::FrontOf(m_pComputer, kFrontDistance, player, matrix, position);
    const float last = float(m_pAnim->m_sFrames - 1);
    // The clamp keeps the short form inside the animation: 200 frames end at 69, 50 frames end at
    // 49.
    StartSegment(m_pAnim, 0.0f, m_bFullAnim ? last : std::fmin(kShortEnd, last), true);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 5.0f);
    return true;
}

// ---- gas valve ----

bool ZTeskerOpenGas::Execute()
{
    if (!m_pPlayer || !m_pValve || !m_pAnim)
        return false;
    float matrix[9], position[3], player[3];
    PlayerRoot(m_pPlayer, player);
    TeskerDeviceTools::AroundValve(m_pValve, player, matrix, position);
    Start(m_pAnim, 1, true);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 5.0f);
    Injecting(true);
    return true;
}

void ZTeskerOpenGas::Terminate()
{
    if (!m_pPlayer)
        return;
    // The controls flag doubles as the sign that Execute got past its checks, so it has to be read
    // before GiveControlsBack clears it. The messages go out however the action ended, not only
    // after a full animation.
    if (m_bControlsOff) {
        if (ZGEOM* sound = m_rSoundGeom ? ZGEOM::RefToPtr(m_rSoundGeom) : nullptr)
            m_pPlayer->SendCommand(sound, (m_bSoundOn ? s_msgActivateSoundDevice : s_msgDeactivateSoundDevice).Id(),
                                   nullptr);
        if (m_pActor && m_msgActor)
            m_pPlayer->SendCommand(m_pActor, m_msgActor, nullptr);
    }
    Injecting(false);
    GiveControlsBack();
}

// ---- tape ----

bool ZTeskerActionStealTape::Execute()
{
    if (!m_pPlayer || !m_pTarget || !m_pAnim)
        return false;
    float tm[9], tp[3], player[3];
    m_pTarget->GetRootTM(tm, tp);
    PlayerRoot(m_pPlayer, player);
    // The target's own matrix turned half round about y.
    float turn[9], matrix[9];
    mrotaxis(180.0f, 0.0f, 1.0f, 0.0f, turn);
    mmmul(matrix, tm, turn);
    // 60 before the target along its own z axis, converted to world space by the next call.
    float position[3] = {0.0f, 0.0f, -kTapeStand};
    m_pTarget->GetRootPoint(position);
    position[1] = player[1];
    // Plays only frames 90 to 135, or to the last frame if that comes sooner: an animation of 120
    // frames stops at 119.
    StartSegment(m_pAnim, kFirst, std::fmin(kLast, float(m_pAnim->m_sFrames - 1)), true);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 5.0f);
    Injecting(true);
    return true;
}

void ZTeskerActionStealTape::Terminate()
{
    GiveControlsBack();
    Injecting(false);
}

// ---- utility box ----

bool ZTeskerBreakUtilBox::Execute()
{
    if (!m_pPlayer)
        return false;
    m_pPlayer->DisableControls(0);
    m_bControlsOff = true;
    // The input control goes on running.
    m_pPlayer->m_bActive = 1;
    if (!m_pAnim || !m_pBox)
        return false;
    Start(m_pAnim, 1, false);
    // CallBack tells these three apart only by the order they arrive in: 121, then 160, then the
    // last frame. The animation therefore needs more than 161 frames, whatever order they are
    // added in here.
    AddCallBack(float(m_pAnim->m_sFrames - 1), 1);
    AddCallBack(kUtilBoxFirst, 1);
    AddCallBack(kUtilBoxSecond, 1);
    float centre[3] = {0.0f, 0.0f, 0.0f}, player[3];
    m_pBox->GetCen(centre);
    m_pBox->GetRootPoint(centre);
    PlayerRoot(m_pPlayer, player);
    float stand[3] = {0.0f, 0.0f, -kUtilBoxStand};
    m_pBox->GetRootPoint(stand);
    stand[1] = player[1];
    float z[3];
    // The direction starts at the box's centre rather than its origin, so the player lines up with
    // the middle of the box even when the origin is off to one side.
    if (!TeskerObjectTools::HorizontalDir(z, centre, stand))
        z[2] = 1.0f;
    float matrix[9];
    TeskerObjectTools::UprightAlong(matrix, z);
    m_pPlayer->SetActiveAnimDestination(matrix, stand, 5.0f);
    m_pLid = nullptr;
    m_pLidAnim = nullptr;
    // The first child that carries a "MatPosAnim" event becomes the lid; the test at the top skips
    // the children after it.
    EachChild(m_pBox, [&](ZGEOM* child) {
        if (m_pLidAnim)
            return;
        if (auto* anim = static_cast<ZMatPosAnim*>(child->FindEvent("MatPosAnim"))) {
            m_pLidAnim = anim;
            m_pLid = child;
        }
    });
    if (m_pLid) {
        ZGEOM* indicator = nullptr;
        // The first visible child with either word in its name decides which pair of parts the
        // first callback swaps. With none found, m_bAntenna stays as it was, false by default, and
        // the "Power" names are used.
        EachChild(m_pLid, [&](ZGEOM* child) {
            if (!indicator && (NameHas(child, "Power") || NameHas(child, "Antenna")) && Shown(child))
                indicator = child;
        });
        if (indicator)
            m_bAntenna = NameHas(indicator, "Antenna");
        // The part with the routine starts opening (sent again at the second callback).
        m_pPlayer->SendCommand(m_pLid, s_msgActivateDevice.Id(), nullptr);
    }
    Injecting(true);
    ForceThirdPerson();
    return true;
}

bool ZTeskerBreakUtilBox::CallBack()
{
    if (!m_pPlayer || !m_pBox)
        return false;
    switch (m_iCounter) {
    case 0:
        if (m_pLid) {
            const char* off = m_bAntenna ? "Antenna_OFF" : "Power_OFF";
            const char* on = m_bAntenna ? "Antenna_ON" : "Power_ON";
            // Shows the OFF part and hides the ON part. Children with neither name are left as
            // they are.
            EachChild(m_pLid, [&](ZGEOM* child) {
                if (NameHas(child, off))
                    child->MakeActive();
                else if (NameHas(child, on))
                    child->MakeInactive();
            });
        }
        m_pPlayer->SendCommand(m_pBox, s_msgActionHideDevice.Id(), nullptr);
        if (ZTK3LevelControl* level = TeskerLevelControl())
            level->OnTeskerBreakUtilBox(m_pBox);
        m_iCounter = 1;
        EachChild(m_pBox, [&](ZGEOM* child) {
            if (child->IsA<ZParticleEmitter>() || child->FindEvent("ParamAnim"))
                m_pPlayer->SendCommand(child, s_msgActivateDevice.Id(), nullptr);
        });
        return true;
    case 1:
        if (m_pLidAnim && m_pLid) {
            // The running animation is stopped before its range changes, and started again only
            // once the new range is set. The range is held twice, as integers in the event and as
            // floats in m_Anim, and both have to agree.
            m_pPlayer->SendCommand(m_pLid, s_msgForceStopAnimDevice.Id(), nullptr);
            m_pLidAnim->m_nFrameStart = kLidReopenStart;
            m_pLidAnim->m_nFrameEnd = kLidReopenEnd;
            m_pLidAnim->m_Anim.SetFrameStart(float(kLidReopenStart));
            m_pLidAnim->m_Anim.SetFrameEnd(float(kLidReopenEnd));
            m_pPlayer->SendCommand(m_pLid, s_msgActivateDevice.Id(), nullptr);
        }
        m_iCounter = 2;
        return true;
    default:
        return false;
    }
}

void ZTeskerBreakUtilBox::Terminate()
{
    // The shortened range lives in the box's own object and would outlast this action, so the full
    // 0 to 210 is put back. These are fixed numbers, not values saved earlier.
    if (m_pLidAnim) {
        m_pLidAnim->m_nFrameStart = 0;
        m_pLidAnim->m_nFrameEnd = kLidFullEnd;
        m_pLidAnim->m_Anim.SetFrameStart(0.0f);
        m_pLidAnim->m_Anim.SetFrameEnd(float(kLidFullEnd));
    }
    GiveControlsBack();
    Injecting(false);
    ReleaseThirdPerson();
}

// ---- weight ----

bool ZTeskerDropWeight::Execute()
{
    if (!m_pPlayer || !m_pVictim || !m_pAnim)
        return false;
    m_pPlayer->DisableControls(0);
    m_bControlsOff = true;
    m_pPlayer->DisableCollision();
    m_bCollisionOff = true;
    float victim[3] = {0.0f, 0.0f, 0.0f}, player[3];
    m_pVictim->GetRootPoint(victim);
    PlayerRoot(m_pPlayer, player);
    // The offset is along world z and ignores how the victim is turned: a victim at (100, 0, 500)
    // puts the player at (100, 0, 332). Unlike the other stand points, this one takes the object's
    // height, not the player's.
    const float position[3] = {victim[0], victim[1], victim[2] - kWeightBack};
    // Measured from where the player stands before the move, height included, and then turned by
    // the fixed angle below.
    float dir[3] = {player[0] - victim[0], player[1] - victim[1], player[2] - victim[2]};
    vnorm(dir);
    float matrix[9];
    Along(matrix, dir);
    const float angles[3] = {0.0f, kWeightTurn, 0.0f};
    mrot(matrix, angles);
    Start(m_pAnim, 1, false);
    AddCallBack(kWeightTake, 1);
    AddCallBack(kWeightLetGo, 1);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 1.0f);
    // CallBack goes by this count alone, so it has to be 0 before the callback at frame 15; the
    // one at frame 125 then finds 1.
    m_iCounter = 0;
    Injecting(true);
    ForceThirdPerson();
    return true;
}

bool ZTeskerDropWeight::CallBack()
{
    if (!m_pPlayer)
        return false;
    if (m_iCounter == 0) {
        if (m_pWeight)
            m_pPlayer->AttachRHandItem(m_pWeight->GetRef());
        m_iCounter = 1;
        return true;
    }
    if (m_pWeight)
        m_pPlayer->DetachItemFromRightHand(m_pWeight);
    // The hand is emptied by ref 0 even when there was no weight to detach. Controls and collision
    // return here, at frame 125, without waiting for the animation to end; the cleared flags keep
    // Terminate from returning them twice.
    m_pPlayer->AttachRHandItem(0);
    GiveControlsBack();
    if (m_bCollisionOff)
        m_pPlayer->EnableCollision();
    m_bCollisionOff = false;
    return false;
}

void ZTeskerDropWeight::Terminate()
{
    // Removed before the weight was let go: controls and collision come back all the same.
    GiveControlsBack();
    if (m_bCollisionOff && m_pPlayer)
        m_pPlayer->EnableCollision();
    m_bCollisionOff = false;
    Injecting(false);
    ReleaseThirdPerson();
}
