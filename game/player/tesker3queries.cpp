// The player's state queries: what it is doing by its active movement, running link action,
// status bits, the body's movement flags and the camera's mode. None changes state.
#include "game/player/tesker3.h"

#include "engine/actors/movementbase.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/render/render.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3tkas.h"
#include "game/player/tesker3autoaim.h"
#include "game/player/cameras/tk3camera.h"
#include "host/mods/modmanager.h"

#include <cstring>
#include <initializer_list>

namespace {

// Walking or running bits of the body's movement flags.
constexpr uint32_t kTeskerMoving = 0x1E01F;
// These three bits (0x01, 0x08 and 0x10) all lie inside kTeskerMoving, so a body that counts as
// running or walking also counts as moving.
constexpr uint32_t kTeskerStepping = 0x19;

bool TeskerMovementIn(unsigned id, std::initializer_list<unsigned> ids)
{
    for (unsigned m : ids)
        if (m == id)
            return true;
    return false;
}

// The climbing and guided movements: 10 to 15, 17, 18 and 23.
bool TeskerOnGuideMovement(unsigned id)
{
    // 16 is deliberately outside the set, and so are 19 and 20; IsDoingLinkActions adds those two
    // itself.
    return (id >= 10 && id <= 15) || id == 17 || id == 18 || id == 23;
}

}  // namespace

// Without an active movement the answer is 0, which is in none of the numbered lists tested here,
// so the queries built on those lists need no null check.
unsigned ZTesker3::MovementId()
{
    ZMovementBase* movement = GetActiveMovement();
    return movement ? movement->TypeId() : 0u;
}

// Without a camera controller the answer is 0. A caller to whom 0 could pass for a real mode must
// test the controller too, as IsFirstPersonCamera does.
int ZTesker3::CameraMode() const
{
    return m_pCameraController ? m_pCameraController->GetCameraMode() : 0;
}

bool ZTesker3::IsOnLadder()
{
    return MovementId() == kMoveLadder;
}

bool ZTesker3::IsOnDrainPipe()
{
    return MovementId() == kMoveDrainPipe;
}

bool ZTesker3::IsOnGuide()
{
    return IsOnLadder() || IsOnDrainPipe();
}

bool ZTesker3::IsOnWall()
{
    return MovementId() == kMoveClimbWall;
}

bool ZTesker3::IsOnLedge()
{
    return MovementId() == kMoveHugWall;
}

bool ZTesker3::IsOnMovementGuide()
{
    return TeskerOnGuideMovement(MovementId());
}

// A narrower set than IsOnMovementGuide: 12, 13, 14 and 23 count there but not here.
bool ZTesker3::IsClimbingLadderWallOrWindow()
{
    return TeskerMovementIn(MovementId(), {10, 11, 15, 17, 18});
}

// The system's cut sequence runs while the renderer has cut-sequence cameras. (The game data's
// own question asks this one, so it cannot be asked here.)
bool ZTesker3::IsInCutsequence()
{
    // Without a system interface the renderer counts as absent, and the dialog and the player's
    // own flag still decide.
    const ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    return (render && render->m_lCutSequenceCount != 0) || GetDialog() || m_bCutSequence;
}

bool ZTesker3::IsCrouchingMode(bool alsoForced)
{
    return (m_iStatus & kStatusCrouching) || (alsoForced && (m_iStatus & kStatusCrouchForced));
}

// The two forms read different words. Without byStatus the body's sneaking bit decides alone; with
// it a forced crouch overrules everything, and otherwise either the sneaking bit or a forced sneak
// is enough.
bool ZTesker3::IsSneakingMode(bool byStatus)
{
    if (!byStatus)
        return (m_lStatus & kStatusSneaking) != 0;
    return !(m_iStatus & kStatusCrouchForced) && ((m_lStatus & kStatusSneaking) || (m_iStatus & kStatusSneakForced));
}

bool ZTesker3::IsCrouchSneakingMode(bool alsoForced)
{
    return (m_iStatus & kStatusCrouchSneak) ||
           (alsoForced && (m_iStatus & (kStatusCrouchForced | kStatusSneakForced)));
}

// Shares its status test with IsSneaking and differs by the movement bits, so at most one of the
// two is true. With the crouch-sneak bit set, no moving bit means crouching, while moving bit 0x01
// means sneaking.
bool ZTesker3::IsCrouching()
{
    return (m_iStatus & (kStatusCrouchSneak | kStatusCrouchForced | kStatusSneakForced)) &&
           !(m_lStatus & kTeskerMoving);
}

bool ZTesker3::IsSneaking()
{
    return (m_iStatus & (kStatusCrouchSneak | kStatusCrouchForced | kStatusSneakForced)) &&
           (m_lStatus & kTeskerMoving);
}

// Needs a stepping bit besides the speed share, so a leftover speed on a standing body does not
// count. With such a bit 1.0 is running and 0.5 is walking; 0.8 satisfies both tests, since both
// bounds are inclusive.
bool ZTesker3::IsRunning()
{
    return m_fMovementSpeedPrc >= 0.8f && (m_lStatus & kTeskerStepping);
}

bool ZTesker3::IsWalking()
{
    return m_fMovementSpeedPrc <= 0.8f && (m_lStatus & kTeskerStepping);
}

bool ZTesker3::IsInScopeMode()
{
    // The forced flag counts only while there is a camera controller, hence this test before it.
    if (!m_pCameraController)
        return false;
    const int mode = CameraMode();
    return m_bForcedScopeMode || mode == kCameraModeScope || mode == kCameraModeBinoculars;
}

bool ZTesker3::IsFirstPersonCamera()
{
    const int mode = CameraMode();
    return m_pCameraController &&
           (mode == kCameraModeFirstPerson || mode == kCameraModeScope || mode == kCameraModeBinoculars);
}

bool ZTesker3::IsFirstPersonCameraAllowed()
{
    if (!g_iEnableFirstPersonMode || m_pHumanShieldVictim)
        return false;
    // While one of these link actions runs the view must stay outside the body; other ids, and 0
    // for no action, go on to the movement test.
    switch (CurrentLnkActionId()) {
    case 0x10000001:
    case 0x10000002:
    case 0x10000004:
    case 0x10000005:
    case 0x1000000a:
    case 0x10000012:
    case 0x10000013:
    case 0x10000014:
    case 0x1000001a:
    case 0x1000001b:
    case 0x10000044:
        return false;
    default:
        break;
    }
    return !TeskerOnGuideMovement(MovementId());
}

bool ZTesker3::IsIngameMenusAllowed()
{
    const unsigned id = MovementId();
    // Being restricted is not yet a refusal: the last line lets four movements through whatever
    // else holds.
    const bool restricted = (id >= 10 && id <= 15) || (id >= 17 && id <= 20) || id == 23 || m_bForcedActionFlag ||
                            CurrentLnkActionId() != 0;
    // Movement 10 allows the menus even with a link action running or the forced flag set.
    // Movement 12 refuses them, and so does movement 0 while a link action runs.
    return !restricted || TeskerMovementIn(id, {10, 11, 17, 18});
}

bool ZTesker3::IsMovementGuideAllowed()
{
    const int mode = CameraMode();
    return !m_pHumanShieldVictim && !(m_lStatus & kStatusDragging) && mode != kCameraModeScope &&
           mode != kCameraModeBinoculars && !(m_iStatus & kStatusFalling);
}

bool ZTesker3::IsCloseCombatActive()
{
    switch (CurrentLnkActionId()) {
    case 0x10000006:
    case 0x10000010:
    case 0x10000011:
    case 0x10000015:
    case 0x10000016:
    case 0x10000017:
    case 0x10000040:
    case 0x10000045:
        return true;
    default:
        return false;
    }
}

bool ZTesker3::IsReloading()
{
    const uint32_t id = CurrentLnkActionId();
    return id == 12 || id == 13;
}

// The flag counts alongside the action, so this can be true while neither reload action is the
// current one.
bool ZTesker3::IsReloadingOnProgress()
{
    return IsReloading() || m_bReloadStarted;
}

bool ZTesker3::IsTeskerRecognizable()
{
    // A disguise's kind is not kept yet: every outfit is recognisable.
    return true;
}

// Even in an allowed zone the hands must hold exactly the tolerated objects, compared by pointer.
// Taking up, swapping or putting away an item therefore makes this true until the tolerated
// pointers match the hands again; an empty hand matches a null pointer.
bool ZTesker3::IsInUnallowedZone()
{
    return !m_bZoneAllowed || static_cast<ZGEOM*>(GetRHandItem()) != m_pToleratedRHandItem ||
           static_cast<ZGEOM*>(GetLHandItem()) != m_pToleratedLHandItem;
}

bool ZTesker3::IsAutoAimEnabled() const
{
    constexpr const char* kAimAssist = "kelvane.aim_slowdown";
    // With the mod's option off, the player's own setting is the whole answer.
    if (!BuiltinModOption(kAimAssist, "enabled"))
        return m_bAutoAimEnabled;
    const SModSettingDef* mode = ModManagerFindSetting(kAimAssist, "mode");
    // With the mod on, its mode alone decides: it must be a numeric setting equal to 1. A missing
    // setting or another value gives false even if the player's own auto aim is on.
    if (!mode || (mode->m_iType != MODSETTING_INT && mode->m_iType != MODSETTING_FLOAT) || mode->m_dValueNumber != 1.0)
        return false;
    // The mod aims for a player who turned auto aim off: his pick is updated first, once a frame
    // whichever player asks.
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    // The frame test keeps repeated questions in one frame from updating the pick again. The
    // update goes through a pointer member, which is why a const query can do it.
    if (!m_bAutoAimEnabled && m_pAutoAim && !m_pAutoAim->UpdatedInFrame(frame))
        m_pAutoAim->Update();
    return true;
}

bool ZTesker3::IsDoingLinkActions()
{
    const unsigned movement = MovementId();
    return TeskerOnGuideMovement(movement) || movement == 19 || movement == 20 || m_bForcedActionFlag ||
           CurrentLnkActionId() != 0;
}

// Asking can change things: a current lock-picking action is removed by the question itself. Call
// it where ending that action is acceptable, not as a plain test.
bool ZTesker3::IsCurrentLnkActionTerminated()
{
    switch (CurrentLnkActionId()) {
    case 0: {
        const unsigned movement = MovementId();
        // With no link action the movement may still hold the body: on movement 12 the answer is
        // false, on 11 or 23 it is true, and off the guides it is true.
        if (TeskerOnGuideMovement(movement))
            return movement == 11 || movement == 23;
        return true;
    }
    case 0x10000009:  // drop body
    case 0x10000014:  // climb hatch
    case 0x1000001A:  // pack the sniper rifle
    case 0x1000001B:  // balcony jump
    case 0x10000022:  // put down the suitcase
    case 0x10000044:  // pack a flight case
        return false;
    case kActionPickLock:
        // Lock picking may be broken off at any moment, so it is dropped here and then reported as
        // ended.
        RemoveCurrentLnkAction();
        return true;
    default:
        return true;
    }
}

bool ZTesker3::DressPropertyIsWeaponsAllowed()
{
    ZItem* right = GetRHandItem();
    const int kind = ZTK3Inventory::GetItemType(right);
    // Decided by the right hand alone: with either of these kinds in it the left hand is not
    // examined and no outfit is needed.
    if (kind == ZTK3Inventory::kBombRemote || kind == ZTK3Inventory::kFiberWire)
        return true;
    ZItem* const held[2] = {right, GetLHandItem()};
    bool armed = false;
    for (ZItem* item : held)
        armed = armed || (item && item->IsA<ZItemWeapon>());
    if (!armed)
        return true;
    // From here on at least one hand holds a weapon, so a missing outfit, or one of another type,
    // refuses. The type test also makes the cast below valid.
    if (!m_pCurrentOutfit || !m_pCurrentOutfit->IsA<ZTK3TkAs>())
        return false;
    auto* outfit = static_cast<ZTK3TkAs*>(m_pCurrentOutfit);
    for (ZItem* item : held) {
        if (!item || !item->IsA<ZItemWeapon>())
            continue;
        ZItemTemplate* weaponTemplate = item->GetItemTemplate();
        // Weapons are looked up by their template's ref, not by the object, and both hands must
        // pass. A weapon without a template cannot be looked up and is refused.
        if (!weaponTemplate || !outfit->m_AllowedWeapons.Find(weaponTemplate->GetRef()))
            return false;
    }
    return true;
}

// A non-zero custom zone hides the room's zone, and the result is never below 1: custom 0 and room
// 0 give 1, custom 4 and room 2 give 4.
int ZTesker3::GetCurrentZone() const
{
    const int zone = m_eCustomZone ? m_eCustomZone : m_eRoomZone;
    return zone < 1 ? 1 : zone;
}

bool ZTesker3::GetMotionlessToMotionStatus()
{
    if (!g_pSysInterface || !g_pSysInterface->m_bGamepadActive) {
        // The mask is kTeskerMoving with bits 0x20 and 0x40 added: movement is flagged while the
        // motion flag is still down.
        return !m_bIsInMotion && (m_lStatus & 0x1E07Fu) != 0;
    }
    bool movingSeen = false;
    // Looks for a moving entry at a higher index followed by a still one at a lower index; entry 0
    // is not read. Moving at 14 and 13 and still at 12 gives true at 12; still from 14 to 8 and
    // moving from 7 to 1 gives false, as does a history that is moving throughout.
    for (int i = 14; i >= 1; --i) {
        const bool moving = (m_aMovementFlagsHistory[i] & 0x7Fu) || (m_aStatusHistory[i] & 0x3C00Cu);
        if (moving)
            movingSeen = true;
        else if (movingSeen)
            return true;
    }
    return false;
}

void ZTesker3::UpdateFollowCamera()
{
    ZTK3Camera* camera = m_pCameraController;
    // The camera is reset only if it follows this body and is not flying free; otherwise the reset
    // would disturb a view that belongs to something else.
    if (camera && !camera->IsFreeCam() && camera->m_rFollowGeom == GetRef())
        camera->ResetCamToBestPos();
}

void ZTesker3::GetCameraOrientation(float* matrix, float* position)
{
    // Not the unit matrix: the first and third axes are swapped. It and a zero position are
    // written first, so the caller's buffers are filled even without a camera.
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    std::memcpy(matrix, kIdentity, sizeof kIdentity);
    position[0] = position[1] = position[2] = 0.0f;
    ZTK3Camera* camera = m_pCameraController;
    if (!camera || !camera->m_pGeom)
        return;
    float at[3];
    // Only the rotation is kept from here; the position in at is dropped in favour of the camera's
    // own.
    camera->m_pGeom->GetRootTM(matrix, at);
    camera->GetCameraPosition(position);
}
