// The player's frame: 38 steps in a fixed order, and the steps that have names of their own
// (elevator, near enemies, what the characters see, the rooms and zones, the aim offset, the
// dragged body).
#include "game/player/tesker3.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/objects/itemweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "engine/render/drawbase.h"
#include "engine/objects/zitem.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/objects/zboxprimwater.h"
#include "engine/render/watermanager.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "engine/animphys/rigidbody.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/gui.h"
#include "game/objects/securityzones.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/tesker3autoaim.h"
#include "game/player/timemulteffect.h"
#include "game/player/cameras/tk3camera.h"
#include "host/frametiming.h"

#include <cmath>
#include <cstring>

namespace {

// The wider mask adds bits 0x20 and 0x40. A status word with only those bits counts as motion for
// FrameStateFlags and FrameWaterCheck, but still as standing still for the vision range and the
// visibility flags.
constexpr uint32_t kFrameMoving = 0x1E01F;
constexpr uint32_t kFrameMovingAny = 0x1E07F;
constexpr unsigned short kMsgObjectVisibleUpdate = 2338;

ZMessageResolver s_msgTeskerElevBound("GETELEVBOUND");
ZMessageResolver s_msgTeskerHatchGeom("GetHatchGeom");

// Game time in ticks of 1024 to the second, which is why callers divide by 1024 or scale seconds
// up by it. Without a system interface the time stays 0.
int32_t FrameNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FrameDelta()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

ZTK3LevelControl* FrameLevelControl()
{
    // dynamic_cast of a null pointer gives null, so absent game data and game data of another type
    // both end as a null level, which callers have to test for.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// ControlActions refuses all of these movements. UpdateObjectVisibleFlags has a narrower list of
// its own (10, 11, 15, 17 and 18), so a change here does not reach the visibility flags.
bool FrameOnGuideMovement(unsigned id)
{
    return (id >= 10 && id <= 15) || id == 17 || id == 18 || id == 23;
}

}  // namespace

void (*ZTesker3::s_pFrameStepTrace)(const char* step) = nullptr;

// Later steps read what earlier ones leave behind: UpdateElevatorState sets m_bAboveElevator for
// MovePoolWeight, UpdateObjectVisibleFlags fills the words that SendObjectVisibleUpdate compares,
// and OneFrameFlags comes last to clear what the others may still read. The table must fill all
// kFrameSteps entries, since an entry left out would be a null member pointer that the loop still
// calls.
const ZTesker3::SFrameStep ZTesker3::s_aFrameSteps[kFrameSteps] = {
    {"ForcedPositionTimers", &ZTesker3::FrameForcedPosition},
    {"DeathSequence", &ZTesker3::FrameDeathSequence},
    {"UpdateElevatorState", &ZTesker3::UpdateElevatorState},
    {"MovePoolWeight", &ZTesker3::FrameMovePoolWeight},
    {"CycleInventory", &ZTesker3::FrameCycleInventory},
    {"GetItemNote", &ZTesker3::FrameGetItemNote},
    {"ControlActions", &ZTesker3::ControlActions},
    {"TimeMultEffect", &ZTesker3::FrameSlowMotion},
    {"AutoAim", &ZTesker3::FrameAutoAim},
    {"UpdateNearEnemiesList", &ZTesker3::UpdateNearEnemiesList},
    {"LookAt", &ZTesker3::FrameLookAt},
    {"InputControl", &ZTesker3::FrameInput},
    {"CameraToggle", &ZTesker3::FrameCameraToggle},
    {"GuidesAndAimingAtTarget", &ZTesker3::FrameGuidesAndAim},
    {"NearestEnemy", &ZTesker3::FrameNearestEnemy},
    {"UpdateActorAimOffset", &ZTesker3::UpdateActorAimOffset},
    {"ZPlayer::ClassFrameUpdate", &ZTesker3::FrameBody},
    {"UpdateAimColi", &ZTesker3::FrameAimColi},
    {"Adrenaline", &ZTesker3::FrameAdrenaline},
    {"UpdateTargets", &ZTesker3::FrameTargets},
    {"UseItemRequestPair", &ZTesker3::FrameRequestPair},
    {"ContextAction", &ZTesker3::FrameContextAction},
    {"VisibleBreath", &ZTesker3::FrameBreath},
    {"UpdateTeskerSounds", &ZTesker3::UpdateTeskerSounds},
    {"UpdateObjectVisibleFlags", &ZTesker3::FrameVisibility},
    {"SendObjectVisibleUpdate", &ZTesker3::FrameSendVisibility},
    {"UpdateClearance", &ZTesker3::FrameClearance},
    {"StateFlags", &ZTesker3::FrameStateFlags},
    {"Grab", &ZTesker3::FrameGrab},
    {"UpdateSeeable", &ZTesker3::FrameSeeable},
    {"UpdatePackUnpackSuitcase", &ZTesker3::UpdatePackUnpackSuitcase},
    {"UpdateHumanShield", &ZTesker3::UpdateHumanShield},
    {"UpdateDragBody", &ZTesker3::FrameDragBody},
    {"FirstPersonDrawing", &ZTesker3::FrameFirstPerson},
    {"HandleTieState", &ZTesker3::HandleTieState},
    {"Closet", &ZTesker3::FrameCloset},
    {"InjectingTime", &ZTesker3::FrameInjecting},
    {"OneFrameFlags", &ZTesker3::FrameOneFrameFlags},
};

void ZTesker3::ClassFrameUpdate()
{
    // The ref is taken before the first step because the members may be gone after any of them.
    // The test in the loop uses only this local copy and the value of the this pointer.
    const unsigned long self = GetRef();
    for (const SFrameStep& step : s_aFrameSteps) {
        // The hook hears the name before the step runs, so the last name traced is the step that
        // was under way.
        if (s_pFrameStepTrace)
            s_pFrameStepTrace(step.m_pName);
        (this->*step.m_pStep)();
        // A step may take the player out of the scene.
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
    // Reached only when the player is still in the scene after the last step.
    TraceFrame();
}

void ZTesker3::FrameAutoAim()
{
    if (m_bAutoAimEnabled && m_pAutoAim)
        m_pAutoAim->Update();
}

// Runs two timers from one start time in seconds, where 0 means no forced position. With a start
// of 10.0 the position is dropped on the first frame after 10.2 and the start time on the first
// after 10.5. ControlActions ignores input until the start time is back to 0, so the input stays
// held for 0.3 s after the position is gone.
void ZTesker3::FrameForcedPosition()
{
    if (m_fDragPosForcedTime == 0.0f)
        return;
    const float now = float(FrameNow()) / 1024.0f;
    if (now > m_fDragPosForcedTime + 0.2f && m_bDragPosForced) {
        m_bDragPosForced = false;
        m_vForcedDragPos[0] = m_vForcedDragPos[1] = m_vForcedDragPos[2] = 0.0f;
    }
    if (now > m_fDragPosForcedTime + 0.5f)
        m_fDragPosForcedTime = 0.0f;
}

// Sets m_rElevator only while the player's root lies inside a box built around the closest
// elevator. m_bAboveElevator is cleared first and set only at the very end, so each early return
// leaves it false for FrameMovePoolWeight, which runs next.
void ZTesker3::UpdateElevatorState()
{
    m_bAboveElevator = false;
    const unsigned long ref = g_pGameData ? g_pGameData->FindClosestElevator(GetRef(), 1000.0f) : 0;
    ZGEOM* elevator = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    if (!elevator) {
        m_rElevator = 0;
        return;
    }
    // The message gets the address of this pointer to fill in. It starts as null so that an
    // elevator that does not answer falls through to its own size below.
    ZGEOM* bound = nullptr;
    SendCommand(elevator, s_msgTeskerElevBound.Id(), &bound);
    float size[3], frame[9], origin[3], centre[3];
    if (bound) {
        bound->GetSize(size);
        size[1] += 50.0f;
        bound->GetRootTM(frame, origin);
        std::memcpy(centre, origin, sizeof centre);
    } else {
        elevator->GetSize(size);
        elevator->GetRootTM(frame, origin);
        std::memcpy(centre, origin, sizeof centre);
        // The sizes are half extents, so raising the centre by one of them stands the box on the
        // elevator's root. With a size of 120 an upright box spans heights 0 to 240 above the
        // root; with a hatch the half height becomes 220 and the span -100 to 340.
        centre[1] += size[1];
    }
    // Only whether the answer is non-zero matters. It is zeroed first so that no answer reads as
    // no hatch.
    uint64_t hatch = 0;
    SendCommand(elevator, s_msgTeskerHatchGeom.Id(), &hatch);
    if (hatch && !bound)
        size[1] += 100.0f;
    float matrix[9], root[3], rel[3], local[3];
    GetRootMatPos(matrix, root);
    for (int k = 0; k < 3; ++k)
        rel[k] = root[k] - centre[k];
    // Turns the offset from the centre into the box's own frame, so that a rotated elevator can be
    // tested one axis at a time.
    vmtmul(local, rel, frame);
    const bool inside =
        std::fabs(local[0]) <= size[0] && std::fabs(local[1]) <= size[1] && std::fabs(local[2]) <= size[2];
    if (!inside) {
        m_rElevator = 0;
        return;
    }
    float elevatorMatrix[9], elevatorRoot[3];
    // The root is fetched again because frame and origin may belong to the bound object. The
    // height test below measures from the elevator itself, and a difference of more than 150
    // counts in either direction.
    elevator->GetRootTM(elevatorMatrix, elevatorRoot);
    m_rElevator = ref;
    m_bAboveElevator = std::fabs(root[1] - elevatorRoot[1]) > 150.0f;
}

// Holds the weight at 0 while m_bAboveElevator is set and gives the old value back afterwards.
// With a weight of 75, the first frame saves 75 and sets 0. The next frame reads 0, and the test
// for non-zero keeps that from overwriting the saved 75. The first frame with the flag clear
// restores 75 and empties the save, so later changes to the weight are left alone.
void ZTesker3::FrameMovePoolWeight()
{
    if (m_bAboveElevator) {
        const float weight = GetMovePoolWeight();
        if (weight != 0.0f)
            m_fSavedMovePoolWeight = weight;
        SetMovePoolWeight(0.0f);
    } else if (m_fSavedMovePoolWeight != 0.0f) {
        SetMovePoolWeight(m_fSavedMovePoolWeight);
        m_fSavedMovePoolWeight = 0.0f;
    }
}

void ZTesker3::FrameGetItemNote()
{
    if (!m_pGetItemNote)
        return;
    ZOSD* osd = ZOSD::Instance();
    if (osd && m_pGetItemNote->IsA<ZItem>())
        osd->ActionGetItem(ZTK3Inventory::GetItemType(static_cast<ZItem*>(m_pGetItemNote)));
    // Cleared even when there is no display or the object is not an item, so a note is offered for
    // one frame and is not held back for later.
    m_pGetItemNote = nullptr;
}

// Handles the drop input before the throw input and returns after it in all cases, so with both
// pressed on one frame only the drop counts.
void ZTesker3::ControlActions()
{
    // No in-game menu controller exists yet that could hold the input back; the controls and
    // the forced position gate alone.
    if (m_fDragPosForcedTime != 0.0f || !m_bActive || !ControlsEnabled())
        return;
    const unsigned movement = MovementId();
    if (FrameOnGuideMovement(movement) || (movement >= 19 && movement <= 20) || m_bForcedActionFlag ||
        CurrentLnkActionId() != 0 || IsFiringWeapon())
        return;
    // What the drop input may let go of, and what may be thrown.
    const bool allowed =
        !(movement >= 9 && movement <= 23 && movement != 16) && !IsInScopeMode() && !m_pHumanShieldVictim;
    // Movements 9, 21 and 22 get past the gate above but leave allowed false, as do scope mode and
    // a human shield. No item can then be dropped or thrown, though the drop input can still let
    // go of a dragged body.
    auto droppable = [allowed](ZItem* item, bool left) {
        return allowed && item && ZTK3Inventory::IsDroppable(item, left);
    };
    auto throwable = [this, allowed](ZItem* item) {
        return allowed && item && IsItemThrowable(item) && IsItemDropThrowable(item);
    };
    ZItem* right = GetRHandItem();
    ZItem* left = GetLHandItem();
    if (m_aContextActions[kDropItem]) {
        // The right hand has priority. The left item is considered only when the right hand is
        // empty, so a right item that may not be dropped also keeps the left one in place.
        if (droppable(right, false)) {
            ControlDrop(right);
        } else if (!right && droppable(left, true)) {
            ControlDrop(left);
        } else {
            const bool dragging = (m_lStatus & kStatusDragging) != 0;
            m_lStatus &= kStatusDragging;
            if (dragging)
                DragBody(nullptr);
        }
        return;
    }
    if (!m_aContextActions[kThrowItem])
        return;
    // A dragged body takes the throw input before the hands are looked at, so nothing held is
    // thrown while dragging.
    if (m_lStatus & kStatusDragging) {
        ControlDrop(nullptr);
        return;
    }
    if (CheckActionQueueForId(kActionThrowItem))
        return;
    // Queues a drop for one hand, with 9 for the left and 10 for the right. The check keeps a
    // repeated press from queuing the same action twice.
    auto queueDrop = [this](uint32_t id, ZItem* item) {
        if (!CheckActionQueueForId(id))
            AddAction(id, item->GetRef());
    };
    if (ZTK3ItemWeapon* pickup = m_pDualWeaponsMaster) {
        if (!IsDropThrowItemAllowed(pickup))
            return;
        if (IsCarryingSuitcase(false)) {
            // The suitcase goes; the pair stays.
            StartActionThrowItem(GetLHandItem());
            return;
        }
        // The pair has to leave the hands first, because the single item that stands for it is
        // then put into the right hand and thrown from there.
        DualWeaponsUnEquip(true);
        m_bRHandEmptied = false;
        AttachRHandItem(pickup->GetRef());
        pickup->SetState(IS_NORMAL, nullptr);
        StartActionThrowItem(pickup);
        return;
    }
    ZItem* chosen = nullptr;
    // With both hands full the right item goes if it can be thrown or dropped, and also if neither
    // item can, in which case the test further down turns it away. A left item that can be thrown
    // needs the right hand hidden first, and if that fails nothing happens. A left item that can
    // only be dropped is queued at once.
    if (!left || !right) {
        chosen = right ? right : left;
    } else if (throwable(right) || droppable(right, false) || !(throwable(left) || droppable(left, true))) {
        chosen = right;
    } else if (throwable(left)) {
        if (!HideRHItemFast())
            return;
        chosen = left;
    } else {
        queueDrop(9, left);
        return;
    }
    // Both hands were empty. Past this point chosen is not null, so comparing it with left cannot
    // match an empty left hand.
    if (!chosen)
        return;
    const bool chosenLeft = chosen == left;
    if (!throwable(chosen) && !droppable(chosen, chosenLeft))
        return;
    // Throwing is preferred; an item that can only be dropped is queued as a drop for the hand it
    // is in.
    if (!throwable(chosen)) {
        queueDrop(chosenLeft ? 9u : 10u, chosen);
        return;
    }
    StartActionThrowItem(chosen);
}

void ZTesker3::FrameSlowMotion()
{
    if (m_pTimeMultEffect)
        m_pTimeMultEffect->Update();
}

// Rebuilds the list from nothing on each call, keeping at most kNearEnemies actors sorted from far
// to near. Entry 0 is therefore the one to give way when a nearer actor turns up.
void ZTesker3::UpdateNearEnemiesList()
{
    m_nNearEnemies = 0;
    ZLIST* list = g_pGameData ? g_pGameData->m_pTrackLinkObjects : nullptr;
    if (!list || !list->m_pMembers)
        return;
    float matrix[9], root[3];
    GetRootMatPos(matrix, root);
    // The facing axis: the player faces along its negative z axis.
    const float facing[3] = {-matrix[0], -matrix[1], -matrix[2]};
    const int count = list->m_pMembers->Count();
    for (int i = 0; i < count; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list->m_pMembers->GetRefNr(i));
        if (!geom || geom == this || !geom->IsA<ZTK3Actor>())
            continue;
        auto* actor = static_cast<ZTK3Actor*>(geom);
        if (actor->GetActorState() == 0)
            continue;
        float actorRoot[3] = {0.0f, 0.0f, 0.0f};
        actor->GetRootPoint(actorRoot);
        const float distance = vdist(actorRoot, root);
        // Farthest first; a full list takes only a candidate nearer than its farthest (whose angle
        // is then worked out).
        if (m_nNearEnemies == kNearEnemies && distance >= m_aNearEnemies[0].m_fDistance)
            continue;
        float toPlayer[3] = {root[0] - actorRoot[0], root[1] - actorRoot[1], root[2] - actorRoot[2]};
        vnorm(toPlayer);
        const float dot = facing[0] * toPlayer[0] + facing[1] * toPlayer[1] + facing[2] * toPlayer[2];
        // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
        // gives no number. Those cases are set to 0 and pi, so the angle stays between them, in
        // radians.
        const float angle = dot >= 1.0f ? 0.0f : dot <= -1.0f ? float(M_PI) : std::acos(dot);
        if (m_nNearEnemies == kNearEnemies) {
            // Shifting down by one overwrites entry 0, the farthest, and leaves a gap at the end
            // for the insertion below.
            for (int k = 1; k < kNearEnemies; ++k)
                m_aNearEnemies[k - 1] = m_aNearEnemies[k];
            --m_nNearEnemies;
        }
        // Finds the slot that keeps the order. With 900, 500 and 200 in the list and a candidate
        // at 400, the search stops at index 2, the 200 moves up and the list reads 900, 500, 400,
        // 200. An actor at an equal distance goes in behind those already there.
        int at = 0;
        while (at < m_nNearEnemies && m_aNearEnemies[at].m_fDistance >= distance)
            ++at;
        for (int k = m_nNearEnemies; k > at; --k)
            m_aNearEnemies[k] = m_aNearEnemies[k - 1];
        m_aNearEnemies[at] = {actor, distance, angle, false};
        ++m_nNearEnemies;
    }
    // A second pass, so that the view flag is read only for the actors that stayed in the list. An
    // actor without base geometry counts as off screen.
    for (int i = 0; i < m_nNearEnemies; ++i) {
        ZTK3Actor* actor = m_aNearEnemies[i].m_pActor;
        m_aNearEnemies[i].m_bOnScreen =
            actor->m_pBaseGeom && (actor->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInView) != 0;
    }
}

void ZTesker3::FrameCameraToggle()
{
    if (!ControlsEnabled() || !m_bActive || !m_aCameraActions[kToggleCamera] || !m_bCameraModeSwitchAllowed ||
        IsInCutsequence())
        return;
    ZItemWeapon* weapon = GetRHandWeapon();
    ZItemTemplateWeapon* weaponTemplate = weapon ? weapon->GetWeaponTemplate() : nullptr;
    // Firing is stopped before the scope or the camera changes, but only for weapons that fire
    // projectiles.
    if (IsFiringWeapon() && weaponTemplate && weaponTemplate->CanFireProjectiles())
        ResetFireWeapon();
    // A sniper weapon's scope takes the toggle on a controller.
    if (weaponTemplate && weaponTemplate->HasSniperMode()) {
        if (g_pSysInterface && g_pSysInterface->m_bGamepadActive && MovementId() == kMovePrimary &&
            CurrentLnkActionId() == 0)
            ToggleSniperMode(weaponTemplate);
        // Returns whether or not the scope was toggled, so a weapon with a sniper mode in hand
        // keeps this input from changing the camera mode.
        return;
    }
    if (!m_pCameraController)
        return;
    // Only the console and first-person modes react; in any other mode the input does nothing.
    const int mode = CameraMode();
    if (mode == kCameraModeConsole) {
        if (IsFirstPersonCameraAllowed()) {
            // The controller may not take up the new mode, so the mode is read back and the
            // walking scheme changes only if it did. Leaving first person below checks in the same
            // way.
            m_pCameraController->PushCameraMode(kCameraModeFirstPerson);
            // First person walks by the strafing schemes.
            if (CameraMode() == kCameraModeFirstPerson)
                SetMovementControlType(kMovementStrafe);
        }
    } else if (mode == kCameraModeFirstPerson) {
        m_pCameraController->PopCameraMode(kCameraModeFirstPerson);
        if (CameraMode() != kCameraModeFirstPerson)
            SetMovementControlType(kMovementNormal);
    }
}

void ZTesker3::FrameGuidesAndAim()
{
    float rootMat[9], rootPos[3];
    GetRootMatPos(rootMat, rootPos);
    m_GuideList.Update(rootMat, rootPos, MovementId());
    UpdateAimingAtTarget();
}

void ZTesker3::FrameNearestEnemy()
{
    const float offset[3] = {0.0f, 0.0f, -70.0f};
    const float half[3] = {30.0f, 60.0f, 80.0f};
    m_rNearestEnemy = GetNearestEnemy(offset, half);
}

// Keeps a copy of the root that trails behind the real one and stores the gap as the offset. With
// the copy at 0, the root at 10 and an amount of 0.2, the copy moves to 2 and the offset is -8.
// When the player stands still the offset shrinks towards zero.
void ZTesker3::UpdateActorAimOffset()
{
    float matrix[9], root[3];
    GetRootMatPos(matrix, root);
    const float amount = PS2FrameLerp(0.2f);
    for (int k = 0; k < 3; ++k) {
        m_vSmoothedRoot[k] += (root[k] - m_vSmoothedRoot[k]) * amount;
        m_vAimOffset[k] = m_vSmoothedRoot[k] - root[k];
    }
}

void ZTesker3::FrameRequestPair()
{
    // Both flags are needed and both are cleared together. An unlock that arrives while nothing is
    // locked stays set and releases the next lock when this step runs.
    if (m_bUseItemLocked && m_bUseItemUnlock)
        m_bUseItemLocked = m_bUseItemUnlock = false;
}

void ZTesker3::FrameContextAction()
{
    if ((m_lStatus & kStatusDead) || m_bCutSequence || GetDialog())
        return;
    // Comes before the test for the display because the current action has to be up to date with
    // or without one.
    UpdateActionControl();
    // Without the on-screen display the use input performs the context action itself, and the
    // pick-up input takes the nearest pick-up (the pick-up menu's first entry).
    if (ZOSD::Instance() || !m_bActive || !ControlsEnabled())
        return;
    // When the player is free to pick up, this branch returns even if nothing is near, so the use
    // input is not tried on the same frame. While he is busy with another action the pick-up input
    // is passed over and the use input is still considered.
    if (m_aContextActions[kPickupItem] && CurrentLnkActionId() == 0 && !IsDoingItemActions()) {
        if (ZAction* pickup = GetNearestPickupAction()) {
            TraceContextAction(eActionPickup, pickup);
            OperateObject(pickup);
        }
        return;
    }
    if (!m_eCurrentAction || !m_aContextActions[kUseAction])
        return;
    TraceContextAction(m_eCurrentAction, m_pCurrentAction);
    // OperateObject is the fallback: it runs only when ActOnCurrentAction did not deal with the
    // action and there is an object to operate.
    if (!ActOnCurrentAction() && m_pCurrentAction)
        OperateObject(m_pCurrentAction);
}

void ZTesker3::UpdateActionControl()
{
    const int32_t now = FrameNow();
    // The search for the nearest object runs once per time value, so further calls within the same
    // frame, or while time stands still, return at once.
    if (m_tLastActionControlUpdate.secs >= now)
        return;
    m_tLastActionControlUpdate = TIMETYPE(now);
    ZTK3ActionControl::Update(GetNearestActionObject());
}

// A repeating timer whose start time of 0 means not running. With a period of 0.5 s, or 512 ticks,
// and a start at 1000, the pulse comes on the first frame after 1512. That frame resets the start
// to 0 and the next one starts the timer again, so the gap between pulses is slightly longer than
// the period.
void ZTesker3::UpdateTeskerSounds()
{
    if (!g_pSysInterface || !g_pSysInterface->m_pSoundModule || m_fSoundPulsePeriod == 0.0f)
        return;
    const int32_t now = FrameNow();
    if (m_tSoundPulseStart.secs != 0 &&
        m_tSoundPulseStart.secs + int32_t(m_fSoundPulsePeriod * 1024.0f) < now) {
        if (g_pEngineData && g_pEngineData->m_pRoot)
            g_pEngineData->m_pRoot->AddSound2d(0);
        m_bSoundPulseToggle = !m_bSoundPulseToggle;
        m_tSoundPulseStart = TIMETYPE(0);
    } else if (m_tSoundPulseStart.secs == 0) {
        m_tSoundPulseStart = TIMETYPE(now);
    }
}

void ZTesker3::UpdateVisionRangeMultiplier()
{
    // Each call moves the level a tenth of the way to the light received, so one bright or dark
    // frame hardly shows. The multiplier is smoothed again in the same way below.
    m_fLightLevel += (LightReceived() - m_fLightLevel) * 0.1f;
    float target = 1.0f;
    if (m_fLightLevel < 0.4f) {
        // The factor is about 1 / 0.4, so c runs from 0 to 1 and meets the full range without a
        // jump at the threshold. At a level of 0.2, c is 0.5: walking makes it 0.375, sneaking
        // 0.25 and crouching without moving 0.125. Standing upright leaves it at 0.5, and running
        // sets it to 1 however dark it is.
        float c = m_fLightLevel * 2.4999998f;
        const bool crouchState = (m_iStatus & (kStatusCrouchSneak | kStatusCrouchForced | kStatusSneakForced)) != 0;
        if (!crouchState || (m_lStatus & kFrameMoving)) {
            if (IsSneaking())
                c *= 0.5f;
            else if (IsWalking())
                c *= 0.75f;
            else if (IsRunning())
                c = 1.0f;
        } else {
            c *= 0.25f;
        }
        target = c < 1.0f ? c : 1.0f;
    }
    m_fVisionRangeMultiplier += (target - m_fVisionRangeMultiplier) * 0.1f;
    if (ZOSD* osd = ZOSD::Instance())
        osd->RaiseVisibilityMeter(m_fVisionRangeMultiplier * 100.0f);
}

// Builds both words in locals and stores them at the end. They start afresh on each call, so a
// flag disappears as soon as its cause does.
void ZTesker3::UpdateObjectVisibleFlags()
{
    uint32_t w0 = kVisAlways, w1 = 0;
    const bool still = (m_lStatus & kFrameMoving) == 0;
    if (IsSneaking())
        w0 |= kVisSneaking;
    if ((m_iStatus & (kStatusCrouchSneak | kStatusCrouchForced | kStatusSneakForced)) && still)
        w0 |= kVisMovingCarefully;
    if (m_bChangingClothes && !m_bChangingClothesAllowed)
        w0 |= kVisChangingClothes;
    if (m_lStatus & kStatusDragging)
        w0 |= kVisDragging;
    if (m_bLockPicking)
        w0 |= kVisPickingLock;
    if (!DressPropertyIsWeaponsAllowed())
        w0 |= kVisWeaponsForbidden;
    if (IsRunning())
        w0 |= kVisRunning;
    if (IsInUnallowedZone())
        w0 |= kVisUnallowedZone;
    const unsigned movement = MovementId();
    if (movement == 10 || movement == 11 || movement == 15 || movement == 17 || movement == 18 || m_bClimbingHatch)
        w0 |= kVisOnGuide;
    if (m_pHumanShieldVictim)
        w0 |= kVisHumanShield;
    if (m_iStatus & kStatusInCloset)
        w0 |= kVisInCloset;
    if (CameraMode() == kCameraModeKeyhole)
        w0 |= kVisKeyhole;
    if (IsFiringWeapon()) {
        // The remote bomb, the fibre wire and weapons the level ignores fire unseen.
        ZItem* weapon = GetRHandItem();
        const int kind = ZTK3Inventory::GetItemType(weapon);
        ZTK3LevelControl* level = FrameLevelControl();
        if (kind != ZTK3Inventory::kBombRemote && kind != ZTK3Inventory::kFiberWire &&
            !(level && level->IsIgnoredWeapon(weapon)))
            w1 |= kVis2Firing;
    }
    // The countdown in FrameInjecting runs later in the frame, so the flag lasts until the time
    // has fallen to 0 or below, even after m_bInjecting is cleared.
    if (m_bInjecting || m_fInjectingTime > 0.0f)
        w1 |= kVis2Injecting;
    if (m_bStrangulating)
        w1 |= kVis2Strangling;
    if (m_bPunching)
        w1 |= kVis2Punching;
    if (m_bPushing)
        w1 |= kVis2Pushing;
    if (CurrentLnkActionId() == kActionThrowItem)
        w1 |= kVis2Throwing;
    // Sums up the second word in one bit of the first, so it has to follow the last change to w1.
    if (w1 & kVis2Violent)
        w0 |= kVisViolent;
    m_lVisibility[0] = w0;
    m_lVisibility[1] = w1;
}

void ZTesker3::FrameVisibility()
{
    UpdateVisionRangeMultiplier();
    UpdateObjectVisibleFlags();
}

void ZTesker3::SendCommandToSpectators(unsigned short id, void* data)
{
    ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible;
    if (!visibility)
        return;
    ZGEOM* spectators[kMaxSpectators];
    const unsigned count = visibility->GetCurrentSpectators(this, spectators, kMaxSpectators);
    // The returned count is capped at the size of the array, so a larger number of spectators
    // cannot lead to a read past its end.
    for (unsigned i = 0; i < count && i < unsigned(kMaxSpectators); ++i)
        if (spectators[i])
            SendCommand(spectators[i], id, data);
}

void ZTesker3::SendObjectVisibleUpdate()
{
    // The record lives on the stack for this call only, so a receiver has to copy what it wants to
    // keep.
    ZTK3Actor::SVisibilityRecord record = {uint32_t(GetRef()), m_lVisibility[0], m_lVisibility[1]};
    SendCommandToSpectators(kMsgObjectVisibleUpdate, &record);
    // Remembered even when there were no spectators. FrameSendVisibility compares against this
    // copy and stays quiet until a flag changes.
    m_aSentVisibleFlags[0] = m_lVisibility[0];
    m_aSentVisibleFlags[1] = m_lVisibility[1];
}

void ZTesker3::FrameSendVisibility()
{
    // Both words are compared because a change in the second alone, such as from punching to
    // pushing, can leave the first as it was.
    if (m_lVisibility[0] != m_aSentVisibleFlags[0] || m_lVisibility[1] != m_aSentVisibleFlags[1])
        SendObjectVisibleUpdate();
}

void ZTesker3::UpdateClearance()
{
    float matrix[9], root[3];
    GetRootMatPos(matrix, root);
    // A custom zone hides the room's zone. With custom zone 3, moving from a room of zone 1 to one
    // of zone 2 gives 3 before and after, and permission is not worked out again. A custom zone
    // changed outside this method also looks the same on both sides, so it takes m_bZoneRecheck to
    // have it noticed.
    const int before = m_eCustomZone ? m_eCustomZone : m_eRoomZone;
    if (vdist(root, s_vLastRoomCheck) > 50.0f) {
        // Stored before the lookup, so when no room is found the next attempt waits until he has
        // moved another 50. Those early returns also leave m_bZoneRecheck set for a later call.
        std::memcpy(s_vLastRoomCheck, root, sizeof s_vLastRoomCheck);
        const ZBaseGeomRoomList* rooms = m_pBaseGeom->GetRoomListPtr();
        if (!rooms || rooms->m_nCount == 0)
            return;
        const int n = rooms->m_nCount < ZBaseGeomRoomList::kMaxRooms ? rooms->m_nCount : ZBaseGeomRoomList::kMaxRooms;
        // The last room in the list is the fallback. The loop replaces it with the first room that
        // is not the backdrop, so the backdrop is used only when there is nothing else.
        ZROOM* room = rooms->m_apRooms[n - 1];
        for (int i = 0; i < n; ++i)
            if (rooms->m_apRooms[i] != m_pBackdropRoom) {
                room = rooms->m_apRooms[i];
                break;
            }
        if (!room)
            return;
        if (room != m_pCurrentRoom) {
            m_pCurrentRoom = room;
            OnRoomChange(room);
        }
    }
    const int after = m_eCustomZone ? m_eCustomZone : m_eRoomZone;
    if (after != before || m_bZoneRecheck) {
        m_bZoneRecheck = false;
        // A disguise says which zones it may enter (a suit that is no disguise definition names
        // none and goes anywhere); the level has the last word where it may.
        ZTK3LevelControl* level = FrameLevelControl();
        // Without a level or an outfit the previous permission stands, although the recheck
        // request has already been used up.
        if (level && m_pCurrentOutfit) {
            m_bZoneAllowed = IsOutfitAllowedInZone(after);
            if (m_bZoneAllowed)
                m_bZoneAllowed = level->IsTeskerAllowed();
        }
    }
    // Comes last so that zone 0 is open whatever the outfit and the level said.
    if (after == 0)
        m_bZoneAllowed = true;
}

// Takes the zone from the room itself but the outside flag from the room that owns it. A room with
// no owner, or whose owner is not a room, counts as inside.
void ZTesker3::OnRoomChange(ZROOM* room)
{
    m_eRoomZone = RoomSecurityZone(room, m_eRoomZone);
    ZGEOM* owner = room && room->m_pBaseGeom ? room->m_pBaseGeom->GetOwnerRoom() : nullptr;
    m_bInOutsideLocation = owner && owner->IsA<ZROOM>() && static_cast<ZROOM*>(owner)->m_eLocation == ZROOM::eOUTSIDE;
}

void ZTesker3::FrameClearance()
{
    m_bLastStateBit = m_bCutSequence;
    UpdateClearance();
}

void ZTesker3::FrameStateFlags()
{
    m_iLastMovementFlags = m_lStatus;
    m_iLastStatus = m_iStatus;
    m_bIsInMotion = (m_lStatus & kFrameMovingAny) != 0;
    m_bIsWalking = IsWalking();
    m_bIsRunning = IsRunning();
    m_bIsCrouching = (m_iStatus & (kStatusCrouching | kStatusCrouchForced)) != 0;
    // A forced crouch overrules both signs of sneaking, while m_bIsCrouchSneaking below accepts
    // it.
    m_bIsSneaking = !(m_iStatus & kStatusCrouchForced) && ((m_lStatus & kStatusSneaking) || (m_iStatus & kStatusSneakForced));
    m_bIsCrouchSneaking = (m_iStatus & (kStatusCrouchSneak | kStatusCrouchForced | kStatusSneakForced)) != 0;
    m_bIsOnLadder = IsOnLadder();
    m_bIsOnDrainPipe = IsOnDrainPipe();
    m_bIsOnGuide = m_bIsOnLadder || m_bIsOnDrainPipe;
    // The histories keep the last 15 words, newest last.
    std::memmove(m_aMovementFlagsHistory, m_aMovementFlagsHistory + 1, sizeof m_aMovementFlagsHistory - 4);
    // The ranges overlap, which memmove allows and memcpy does not. Entries 1 to 14 move down to 0
    // to 13, and entry 14 is free for the current word.
    std::memmove(m_aStatusHistory, m_aStatusHistory + 1, sizeof m_aStatusHistory - 4);
    m_aMovementFlagsHistory[14] = m_lStatus;
    m_aStatusHistory[14] = m_iStatus;
    // Runs after the flags above because it picks its interval by m_bIsRunning.
    FrameWaterCheck();
}

// While he moves, the left toe is tested against the water boxes every 0.2 s when running and
// every 0.8 s otherwise; below the surface (the top) of the box it is in it starts a ripple there.
// Standing still resets the shared time, so the first step into water is checked at once.
void ZTesker3::FrameWaterCheck()
{
    if (!g_pWaterManager)
        return;
    if (!(m_lStatus & kFrameMovingAny)) {
        // The reset value is -1 because 0 is a valid time; the test below takes any negative time
        // as never checked.
        s_tLastWaterCheck = TIMETYPE(-1);
        return;
    }
    const int32_t now = FrameNow();
    const float interval = m_bIsRunning ? 0.2f : 0.8f;
    // In ticks the limits are 204.8 and 819.2, so a check is due from 205 ticks when running and
    // from 820 otherwise. Between checks m_bInWater keeps its last value.
    if (s_tLastWaterCheck.secs >= 0 && float(now - s_tLastWaterCheck.secs) / 1024.0f <= interval)
        return;
    s_tLastWaterCheck = TIMETYPE(now);
    // The rig's bones are in the body's own frame; a body without a left toe tests its feet.
    float toe[3] = {0.0f, 0.0f, 0.0f};
    if (!m_pBaseGeom)
        return;
    // On failure the point is set back to the body's own origin, since the call may have written
    // to it. GetRootPoint then turns either point into scene coordinates in place.
    if (!GetIKBonePos(LToeBoneIndex(), toe))
        toe[0] = toe[1] = toe[2] = 0.0f;
    m_pBaseGeom->GetRootPoint(toe);
    bool below = false;
    ZWaterBoxManager* boxes = ZWaterBoxManager::Instance();
    const int count = boxes ? boxes->Count() : 0;
    for (int i = 0; i < count && !below; ++i) {
        ZWaterBox* box = boxes->Find(unsigned(i));
        if (!box || !box->m_pBaseGeom || !box->CheckPointInside(toe, 0.0f))
            continue;
        float centre[3], size[3];
        box->GetCen(centre);
        box->m_pBaseGeom->GetRootPoint(centre);
        box->GetSize(size);
        // The size is a half extent, so a centre at height 100 with a size of 40 puts the surface
        // at 140. The ripple is placed at that height, not at the toe's.
        const float surface = centre[1] + size[1];
        if (toe[1] < surface) {
            ZWaterManager::AddDefaultRipple(toe[0], surface, toe[2], 0, false);
            below = true;
        }
    }
    m_bInWater = below;
}

void ZTesker3::FrameSeeable()
{
    if (m_nSeeableId != ZCheckVisible::kNoId && ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->UpdateSeeableActor(this);
}

// Blood trails are updated on each call, dragging or not. The rest lets go of the body once its
// pelvis is too far from the player's root; if the pelvis cannot be read, the body stays held.
void ZTesker3::UpdateDragBody()
{
    UpdateBloodTrails();
    if (!(m_lStatus & kStatusDragging))
        return;
    ZGEOM* body = ZGEOM::RefToPtr(m_rDraggedBody);
    if (!body || !body->IsA<ZIKLNKOBJ>())
        return;
    float pelvis[3], matrix[9], root[3];
    auto* dragged = static_cast<ZIKLNKOBJ*>(body);
    if (!dragged->GetIKBonePos(PelvisBoneIndex(), pelvis))
        return;
    float bodyMatrix[9], bodyRoot[3], world[3];
    dragged->GetRootTM(bodyMatrix, bodyRoot);
    // The bone position is in the body's own frame, so it is turned by the body's matrix and then
    // moved by its root before it can be compared with the player's.
    vmmul(world, pelvis, bodyMatrix);
    for (int k = 0; k < 3; ++k)
        world[k] += bodyRoot[k];
    GetRootMatPos(matrix, root);
    // The body may lag further behind while the in-game map is open.
    const ZGui* gui = ZGui::Instance();
    // At a distance of 300, for example, the body is kept while the map is open and let go
    // otherwise.
    const float reach = gui && (gui->m_sUIState & ZGui::kMap) ? 500.0f : 200.0f;
    if (vdist(world, root) > reach)
        DragBody(nullptr);
}

void ZTesker3::FrameFirstPerson()
{
    if (!IsFirstPersonCamera() || !m_bVisible || m_bFirstPersonDrawn)
        return;
    // Set before the renderer is looked up, so the removal is tried once and not on each frame,
    // even when the renderer is of another kind.
    m_bFirstPersonDrawn = true;
    // The renderer drops its draw data of the body and builds it again the first-person way.
    if (auto* draw = dynamic_cast<ZRenderDrawBase*>(IDraw::Instance()))
        draw->RemoveBaseGeom(m_pBaseGeom, true);
}

void ZTesker3::FrameInjecting()
{
    // The last subtraction may take the time slightly below 0, which is why it is tested with
    // greater than 0 and not for equality.
    if (m_fInjectingTime > 0.0f)
        m_fInjectingTime -= FrameDelta();
}

void ZTesker3::FrameCycleInventory()
{
    // With a HUD its inventory menu takes the input.
    if (!ZOSD::Instance())
        CycleInventoryToHands();
}

void ZTesker3::FrameOneFrameFlags()
{
    m_bRHandEmptied = m_bLHandEmptied = false;
}

// Handles the player's own messages first, then offers the rest to DoorCommand and at last to
// ZPlayer. A bite and a forced death end here with 1, while item, hit and locked-door messages are
// acted on and still passed along. The tests for 0 keep an id of 0 from matching a message whose
// own number is 0.
int ZTesker3::ClassCommand(unsigned short id, void* data)
{
    // Dropping or picking up an item ends the aim at once.
    if (id != 0 && (id == ZLNKWHANDS::m_msgDropItem.Id() || id == ZLNKWHANDS::m_msgPickupItem.Id()) &&
        m_AimTarget.IsEnabled())
        RemoveAimTarget(0.0f, nullptr);
    // Hits: a projectile's record carries its projectile's ref after the first pointer, a damage
    // record 0 there; a bite is a damage record.
    if (id != 0 && id == Message(kMsgProjectileHit) && data) {
        // Tells the two record types apart by the eight bytes that follow the first pointer.
        // memcpy reads them without assuming a type or an alignment for data.
        uint64_t second = 0;
        std::memcpy(&second, static_cast<const char*>(data) + sizeof(void*), sizeof second);
        if (second != 0)
            OnProjectileHit(static_cast<const SHitInfo*>(data));
        else
            OnZTK3Damage(static_cast<const ZTK3Damage*>(data));
    }
    if (id != 0 && id == Message(kMsgBiteAttack) && data) {
        const auto* bite = static_cast<const ZTK3Damage*>(data);
        TakeDamage(bite->m_fAmount, nullptr, nullptr, 1, true);
        return 1;
    }
    if (id != 0 && id == Message(kMsgForceDie)) {
        Die(true, false);
        return 1;
    }
    // A locked door says so on the display (and the body hears of it as well).
    if (id != 0 && id == Message(kMsgDoorLocked)) {
        if (ZOSD* osd = ZOSD::Instance())
            osd->AddInfo("AllLevels/Info/Locked", 1);
    }
    // DoorCommand fills in the answer, which is used only when it reports the message as handled.
    int answer = 0;
    if (DoorCommand(id, data, &answer))
        return answer;
    return ZPlayer::ClassCommand(id, data);
}
