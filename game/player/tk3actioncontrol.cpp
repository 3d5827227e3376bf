/*
 * Decides which single action the player is offered and carries it out on request. Update takes
 * the nearest action found in the world, refreshes the near actor, the angles and the hand items,
 * and settles on an action kind with its target object; actions that depend on the player's own
 * state go before the nearest one. GetActionName turns a kind into display text, and
 * ActOnCurrentAction acts on what the last Update stored, so Init and Update must have run first.
 * Objects in the world are questioned and told what to do through messages.
 */
#include "game/player/tk3actioncontrol.h"

#include "engine/events/action.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/weaponenums.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "engine/foundation/sysinterface.h"
#include "game/gui/hud/osd.h"
#include "game/objects/bodycontainer.h"
#include "game/objects/doorrecords.h"
#include "game/objects/keycardreader.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/movement/tk3movementhumanshield.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

ZMessageResolver s_msgCtlRequestDoorInfo("RequestDoorInfo");
ZMessageResolver s_msgCtlLockDoor("MSG_LOCKDOOR");
ZMessageResolver s_msgCtlContainerOpen("ContainerOpen");
ZMessageResolver s_msgCtlContainerClose("ContainerClose");
ZMessageResolver s_msgCtlContainerState("ContainerState");
ZMessageResolver s_msgCtlDetermineLnkObjLoc("MSG_DETERMINELNKOBJLOC");
ZMessageResolver s_msgCtlUseKeyCard("MSG_USEKEYCARD");
ZMessageResolver s_msgCtlPlaceBomb("PlaceBomb");
ZMessageResolver s_msgCtlPlaceItemToPos("PlaceItemToPos");
ZMessageResolver s_msgCtlCanTKUnlockDoor("CanTKUnlockDoor");

// Opening and closing use fixed message numbers, while the messages above are looked up by name.
constexpr unsigned short kMsgOpenDoor = 2095;
// The game kind "Suitcase".
constexpr int kSuitcaseKind = 61;
constexpr unsigned short kMsgCloseDoor = 2090;

// The text keys under "AllLevels/Actions", by kind; kOwnText where the action names itself.
constexpr const char* kOwn = ZTK3ActionControl::kOwnText;
// Indexed by action kind, so the order must follow the enumeration; an entry put in the middle
// would shift the text of every later kind.
constexpr const char* kActionKeys[eActionLast] = {
    kOwn, "Cancel", "OpenDoor", "CloseDoor", "LockDoor", "UnLockDoor", "PickLock", "Strangle", kOwn, kOwn,
    kOwn, kOwn, "Drop", "Throw", kOwn, "LookKeyhole", "Pickup", kOwn, "Talk", "HumanShield",
    "HumanShieldRelease", "DragBody", kOwn, kOwn, kOwn, "HideInCloset", "DropBody", "Open lid", "Close lid",
    "UseKeyCard", kOwn, kOwn, "ClimbHatch", "Strangle", "PutItemElev", kOwn, kOwn, kOwn, kOwn, kOwn,
    kOwn, "Place", "Retrieve", kOwn, kOwn, "HideBodyTable", kOwn, "UseTKWeaponStorage", kOwn, kOwn,
    kOwn, "ExitKeyhole", "ExitCloset", kOwn, kOwn, "DisposeBody", "DisposeBody", "DisposeBody",
    "ThrowOverRail", "ThrowIntoChute"};

// The object the action sits on (its target when it sits nowhere).
ZGEOM* OwnerOf(const ZAction* action)
{
    if (!action)
        return nullptr;
    if (action->m_pGeom)
        return action->m_pGeom;
    // A target reference of 0 means no target and gives null, so callers must test the result.
    return action->m_rTarget.m_rRef ? ZGEOM::RefToPtr(action->m_rTarget.m_rRef) : nullptr;
}

// Frame time in ticks, 1024 to the second, or 0 without a system interface.
float NowTicks() { return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) : 0.0f; }

// Degrees between a facing and the horizontal direction from one point to another.
float AngleFrom(const float* facing, const float* from, const float* to)
{
    float d[3] = {to[0] - from[0], 0.0f, to[2] - from[2]};
    float f[3] = {facing[0], 0.0f, facing[2]};
    const float ld = std::sqrt(d[0] * d[0] + d[2] * d[2]), lf = std::sqrt(f[0] * f[0] + f[2] * f[2]);
    // Points on the same spot, or a facing that is straight up or down, have no horizontal angle.
    // The 0 returned reads as straight ahead, which keeps the human shield test from passing.
    if (ld < 1.0f / 8192.0f || lf < 1.0f / 8192.0f)
        return 0.0f;
    float c = (d[0] * f[0] + d[2] * f[2]) / (ld * lf);
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
    c = c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c);
    return std::acos(c) * 57.29578f;
}

bool IsPistolLike(ZItem* item)
{
    // Both class tests must come before the cast: the item has to be a weapon and its template a
    // weapon template.
    if (!item || !item->IsA<ZItemWeapon>())
        return false;
    ZItemTemplate* t = item->GetItemTemplate();
    if (!t || !t->IsA<ZItemTemplateWeapon>())
        return false;
    const int type = static_cast<ZItemTemplateWeapon*>(t)->GetWeaponType();
    return type == WT_PISTOL || type == WT_REVOLVER;
}

}  // namespace

void ZTK3ActionControl::Init(ZTesker3* player, unsigned long ref)
{
    // The pointer serves for calls, while the reference is compared with item owners and sent
    // along in messages.
    m_pTesker = player;
    m_rTesker = ref;
    for (int k = 0; k < eActionLast; ++k)
        m_aActionTexts[k] = kActionKeys[k];
    m_nActionTexts = eActionLast;
}

const char* ZTK3ActionControl::ActionText(int32_t kind) const
{
    // The sign is tested before the cast, since a negative kind would turn into a huge unsigned
    // index. Out of range gives null, which GetActionName shows as "<no action>".
    return kind >= 0 && uint32_t(kind) < m_nActionTexts ? m_aActionTexts[kind] : nullptr;
}

// Everything is rebuilt on each call. The action kind and target are cleared first, then the
// player's own state may choose, and the nearest action is used only if that left no choice.
void ZTK3ActionControl::Update(ZAction* nearest)
{
    ZTesker3* p = m_pTesker;
    if (!p)
        return;
    // Takes the last entry of the near list; an empty list gives null and leaves both angles at 0.
    m_pNearActor = p->m_nNearEnemies > 0 ? p->m_aNearEnemies[p->m_nNearEnemies - 1].m_pActor : nullptr;
    m_fAngleToActor = m_fAngleFromActor = 0.0f;
    if (m_pNearActor) {
        float pm[9], pp[3], am[9], ap[3];
        p->GetRootMatPos(pm, pp);
        m_pNearActor->GetRootTM(am, ap);
        // Both face along their negative z rows.
        const float pf[3] = {-pm[0], -pm[1], -pm[2]}, af[3] = {-am[0], -am[1], -am[2]};
        m_fAngleToActor = AngleFrom(pf, pp, ap);
        // Measured from the actor's facing: 0 means the player stands before him, 180 right behind
        // his back.
        m_fAngleFromActor = AngleFrom(af, ap, pp);
    }
    m_pRHandItem = p->GetRHandItem();
    m_pLHandItem = p->GetLHandItem();
    // Kept even when another action wins, because ActOnCurrentAction and GetActionName still read
    // the nearest action's message, text and owner.
    m_pCurrentAction = nearest;
    m_pCurrentGeom = nullptr;
    m_eCurrentAction = eActionNone;
    HandleSpecialActionsPreUpdate(nearest);
    UpdateTeskerActions(nearest);
    CompareDecideCurrentAction(nearest);
}

void ZTK3ActionControl::HandleSpecialActionsPreUpdate(ZAction* nearest)
{
    ZTesker3* p = m_pTesker;
    ZGEOM* owner = OwnerOf(nearest);
    if (!p || !nearest || nearest->m_eType != AT_PICKUP || !owner || !owner->IsA<ZItemAmmo>())
        return;
    // Ammunition goes into his pockets at once, without an action.
    auto* ammo = static_cast<ZItemAmmo*>(owner);
    // Ammunition that is already his is left alone, so the steps below are not repeated while it
    // stays the nearest action.
    if (ammo->m_rOwner.m_rRef == m_rTesker)
        return;
    // The rigid body goes before the item is hidden and handed over, so that no physics body stays
    // behind for an item in his pockets.
    ammo->FreeEvent("QRigidBody");
    ammo->SetState(IS_HIDE, nullptr);
    ammo->SetItemOwner(m_rTesker, nullptr, true, true);
}

bool ZTK3ActionControl::ShieldReleaseAllowed() const
{
    // Not while the shield's reload lowers the gun or reloads it.
    ZTK3MovementHumanShield* shield = m_pTesker ? m_pTesker->GetMovementHumanShield() : nullptr;
    // Without a player or a shield movement there is no reload to wait for, so release is allowed.
    return !shield || (shield->m_eStatus != ZTK3MovementHumanShield::kReloadDown &&
                       shield->m_eStatus != ZTK3MovementHumanShield::kReloading);
}

// The checks run from the weakest to the strongest claim: a later block overwrites the kind an
// earlier one chose. Moving a block therefore changes which action wins. If none applies, the kind
// stays eActionNone and CompareDecideCurrentAction takes over.
void ZTK3ActionControl::UpdateTeskerActions(ZAction* nearest)
{
    ZTesker3* p = m_pTesker;
    // The human shield: release while one is held, take one from behind an unaware human.
    if (p->m_pHumanShieldVictim) {
        // While the reload forbids release no kind is set here, so the nearest action may be
        // offered instead.
        if (ShieldReleaseAllowed())
            m_eCurrentAction = eActionRelease;
    } else if (m_pRHandItem && !(p->m_lStatus & ZPlayer::kStatusDragging) && m_pNearActor) {
        ZTK3Actor* a = m_pNearActor;
        // A human (species 0), awake, interruptible, not seated (body positions 1 and 2) and not
        // limp in its ragdoll.
        const bool able = a->m_eActorSpecies == 0 && a->GetActorState() == 1 && a->IsInInterruptableState() &&
                          !a->IsDead() && a->m_eBodyPosition != 1 && a->m_eBodyPosition != 2 &&
                          !a->RagdollActive();
        // Only a cone of 40 degrees to either side of the actor's back counts: at 150 degrees he
        // can be taken, at 120 he cannot. The player must also hold a pistol or a revolver.
        if (able && m_fAngleFromActor > 140.0f && IsPistolLike(m_pRHandItem)) {
            m_eCurrentAction = eActionHumanShield;
            m_pCurrentGeom = a;
        }
    }
    // Putting a custom weapon into the carried suitcase.
    ZGEOM* owner = OwnerOf(nearest);
    const bool suitcase = ZTK3Inventory::GetItemType(m_pLHandItem) == kSuitcaseKind || p->IsItemSuitcase(m_pLHandItem, true);
    // The right hand must be free to take the weapon and the left must hold the suitcase. The
    // ZItem test stands before the cast in the same condition, which relies on left-to-right
    // evaluation.
    if (!m_pRHandItem && nearest && nearest->m_eType == AT_PICKUP && owner && owner->IsA<ZItem>() && suitcase &&
        p->IsSuitcaseObject(static_cast<ZItem*>(owner))) {
        m_eCurrentAction = eActionPutInSuitcase;
        m_pCurrentGeom = owner;
    }
    // Hiding a small weapon in a container lying near.
    if (!m_pLHandItem && nearest && nearest->m_eType == AT_PICKUP && p->IsHideWeaponItemWeapon(m_pRHandItem) &&
        p->IsHideWeaponItemContainer(owner)) {
        m_eCurrentAction = eActionHideWeapon;
        m_pCurrentGeom = owner;
    }
    // Disposing of a dragged body: a body container near, else a railing or a chute ahead (also
    // looked for while a human shield is held).
    const bool dragging = (p->m_lStatus & ZPlayer::kStatusDragging) != 0;
    // Set for a body container in any state, so a closed one still keeps the railing and chute
    // from being offered. The kind then stays unset here, and the container's lid state decides
    // between opening and closing it.
    bool atContainer = false;
    if (dragging && nearest && nearest->m_eType == AT_BODYCONTAINER && owner) {
        atContainer = true;
        auto* container = dynamic_cast<CBodyContainer*>(owner->FindEvent("BodyContainer"));
        // Disposal needs a container that is neither closed nor closing. For an open one it goes
        // before closing the lid, which the nearest action alone would give.
        if (container && container->m_eState != STATE_CLOSE && container->m_eState != STATE_CLOSING) {
            static const int32_t kByMode[3] = {eActionDisposeBody56, eActionDisposeBody55, eActionDisposeBody57};
            // The container's type is used as the index into the three entries above, so the range
            // test must stay in front of the lookup.
            if (container->m_eType >= BC_CRATE && container->m_eType <= BC_GARBAGETRUCK) {
                m_eCurrentAction = kByMode[container->m_eType];
                m_pCurrentGeom = owner;
            }
        }
    }
    if ((dragging && !atContainer) || (!dragging && p->m_pHumanShieldVictim)) {
        // Refreshes the railing and chute fields read just below; without the call they would
        // describe an earlier position.
        p->CheckDisposeGeoms();
        // A railing goes before a chute when both are there, but with a human shield held only the
        // chute can be chosen.
        if (p->m_RailInfo.pRailGeom && !p->m_pHumanShieldVictim)
            m_eCurrentAction = eActionThrowOverRail;
        else if (p->m_pChuteControl)
            m_eCurrentAction = eActionThrowIntoChute;
    }
    // The keyhole and closet views are left first.
    const int mode = p->CameraMode();
    // Stands last so that leaving the view overrides whatever was chosen above.
    if (mode == ZTesker3::kCameraModeKeyhole)
        m_eCurrentAction = eActionExitKeyhole;
    else if (mode == ZTesker3::kCameraModeCloset)
        m_eCurrentAction = eActionExitCloset;
}

void ZTK3ActionControl::CompareDecideCurrentAction(ZAction* nearest)
{
    ZTesker3* p = m_pTesker;
    // Reached with a kind already set, the nearest action is not looked at here.
    if (m_eCurrentAction == eActionNone && nearest) {
        m_eCurrentAction = GetActionEnumType(nearest->m_eType, nearest, true);
        // The door lookup may have stored the target already, and it is not replaced.
        if (!m_pCurrentGeom)
            m_pCurrentGeom = OwnerOf(nearest);
        // Changing clothes is not offered here while the on-screen display exists.
        if (m_eCurrentAction == eActionChangeClothes && ZOSD::Instance())
            m_eCurrentAction = eActionNone;
    }
    if (m_eCurrentAction == eActionExitKeyhole && nearest && nearest->m_eType == AT_OPERATEDOOR &&
        p->IsKeyholeCamera()) {
        SDoorInfo info{};
        // Preset to -1, so a door that does not answer is not taken for one in state 1.
        info.m_eDoorState = -1;
        if (ZGEOM* door = OwnerOf(nearest))
            p->SendCommand(door, s_msgCtlRequestDoorInfo.Id(), &info);
        // A door that has left state 1 has no keyhole to look through any more, so the view is
        // closed at once and no action is left to offer.
        if (info.m_eDoorState != 1) {
            p->m_pCameraController->PopCameraMode(ZTesker3::kCameraModeKeyhole);
            m_eCurrentAction = eActionNone;
        }
    }
}

// Most types map straight to one kind. A pickup, a door and a body container need a closer look,
// at the items in hand or at the state the object reports. The remember flag matters only for
// doors, where it stores the door as the current target.
int32_t ZTK3ActionControl::GetActionEnumType(EActionType type, ZAction* action, bool remember)
{
    switch (type) {
    case AT_PICKUP: {
        ZGEOM* owner = OwnerOf(action);
        // A successful check also stores the items and the result, which ActOnCurrentAction needs
        // for eActionCombine.
        if (ZOSD::Instance() && owner && owner->IsA<ZItem>() && CheckCombineItems(static_cast<ZItem*>(owner)))
            return eActionCombine;
        return eActionPickup;
    }
    case AT_OPENDOOR: return eActionOpenDoor;
    case AT_CLOSEDOOR: return eActionCloseDoor;
    case AT_CLIMBHATCH: return eActionClimbHatch;
    case AT_STRANGELINELEVATOR: return eActionStrangleInElevator;
    case AT_CLOTHES: return eActionChangeClothes;
    case AT_DIALOG: return eActionTalk;
    case AT_GENERIC: return eActionGeneric;
    case AT_PLACEITEM: return eActionPlace;
    case AT_DRAG: return eActionDragBody;
    case AT_PICKDOOR: return eActionPickLock;
    case AT_PEEKHOLE: return eActionLookKeyhole;
    case AT_DROPBODY: return eActionDropBody;
    case AT_HIDECLOSET: return eActionHideInCloset;
    case AT_GRAB: return eActionGrab;
    case AT_RELEASE: return eActionReleaseGrab;
    case AT_PUTITEMELEVATOR: return eActionPutItemElevator;
    case AT_JUMPBALCONY: return eActionJumpBalcony;
    case AT_PLACEBOMB: return eActionPlaceBomb;
    case AT_ACTIONKILL: return eActionActionKill;
    case AT_USESWITCH: return eActionUseSwitch;
    case AT_HIDEBODYTABLE: return eActionHideBodyTable;
    case AT_RETRIEVEITEM: return eActionRetrieve;
    case AT_OPERATEDOOR: return GetCurrentActionDoorContextEnum(action, remember);
    case AT_BODYCONTAINER: {
        ZGEOM* owner = OwnerOf(action);
        // Stays -1 if nothing answers, which gives no action; 1 offers opening the lid and 0
        // closing it.
        int32_t state = -1;
        if (owner && m_pTesker)
            m_pTesker->SendCommand(owner, s_msgCtlContainerState.Id(), &state);
        return state == 1 ? eActionOpenLid : state == 0 ? eActionCloseLid : eActionNone;
    }
    case AT_USEKEYCARD: return eActionUseKeyCard;
    case AT_ELEVATORBUTTON: return eActionElevatorButton;
    case AT_PLACEITEMTOPOS: return eActionPlaceItemToPos;
    case AT_TKUSEWEAPONSTORAGE: return eActionUseWeaponStorage;
    case AT_BREAKUTILBOX: return eActionBreakUtilBox;
    case AT_USELIGHTSWITCH: return eActionToggleLight;
    case AT_USEFIREALARM: return eActionFireAlarm;
    case AT_SURRENDWEAPON: return eActionSurrendWeapons;
    case AT_STEALTAPE: return eActionStealTape;
    case AT_LAST: return eActionCombine;
    default: return eActionNone;
    }
}

// Asks the door for its state and goes from the special cases to the plain ones: scope and keyhole
// views, looking through the keyhole, a lock, card readers, and last a table by state. Each case
// returns, so the order decides which action a door gives when several fit.
int32_t ZTK3ActionControl::GetCurrentActionDoorContextEnum(ZAction* action, bool remember)
{
    ZTesker3* p = m_pTesker;
    ZGEOM* door = OwnerOf(action);
    if (!p || !door)
        return eActionNone;
    if (remember)
        m_pCurrentGeom = door;
    SDoorInfo info{};
    info.m_eDoorState = -1;
    p->SendCommand(door, s_msgCtlRequestDoorInfo.Id(), &info);
    const int state = info.m_eDoorState;
    // Looking through the scope offers no door action, except while a reload is in progress.
    if (p->CameraMode() == ZTesker3::kCameraModeScope && !p->IsReloadingOnProgress())
        return eActionNone;
    if (p->IsKeyholeCamera()) {
        // The view closes once the door is no longer in state 1; either way no door action is
        // offered from inside it.
        if (state != 1)
            p->m_pCameraController->PopCameraMode(ZTesker3::kCameraModeKeyhole);
        return eActionNone;
    }
    // Tells whether the player stands close before the door and faces it. The lock check below
    // uses it too, not just the keyhole view.
    const bool keyhole = CanLookKeyhole(door, info);
    if (info.m_bKeyHole && state == 1 && p->IsCrouchingMode(false) && keyhole)
        return eActionLookKeyhole;
    const bool occupied = info.m_rKeycardReader1 || info.m_rKeycardReader2;
    if (!p->m_pHumanShieldVictim && keyhole && !occupied && state == 1 && info.m_bLocked) {
        // Starts at 0, so a door that does not answer counts as one he cannot unlock.
        uint8_t can = 0;
        p->SendCommand(door, s_msgCtlCanTKUnlockDoor.Id(), &can);
        // Picking is chosen only if he cannot unlock the door and its lock can be picked; every
        // other combination gives unlocking.
        return !can && info.m_bLockPickable ? eActionPickLock : eActionUnLockDoor;
    }
    if (occupied) {
        static constexpr int32_t kByState[5] = {eActionCloseDoor, eActionCloseDoor, eActionCloseDoor,
                                                eActionOpenDoor, eActionCloseDoor};
        // State 1 is left out on purpose of the lookup, since there the readers decide what is
        // offered.
        if (state >= 0 && state <= 4 && state != 1)
            return kByState[state];
        // With a reader on each side there is no side from which the door can be opened directly.
        if (info.m_rKeycardReader1 && info.m_rKeycardReader2)
            return eActionNone;
        sQueryLnkObjLocation query{m_rTesker, 0};
        if (ZGEOM* reader = info.m_rKeycardReader1 ? ZGEOM::RefToPtr(info.m_rKeycardReader1) : nullptr)
            p->SendCommand(reader, s_msgCtlDetermineLnkObjLoc.Id(), &query);
        // On the reader's side nothing is offered, while from the other side the door can simply
        // be opened.
        return query.m_bSameSide ? eActionNone : eActionOpenDoor;
    }
    // Keeps the state inside the five entries of both tables; the -1 of a silent door ends here.
    if (state < 0 || state > 4)
        return eActionNone;
    static constexpr int32_t kLocked[5] = {eActionCloseDoor, eActionNone, eActionCloseDoor, eActionCloseDoor,
                                           eActionCloseDoor};
    static constexpr int32_t kUnlocked[5] = {eActionCloseDoor, eActionOpenDoor, eActionCloseDoor, eActionOpenDoor,
                                             eActionCloseDoor};
    // The two tables differ in states 1 and 3: unlocked, both offer opening, while locked, state 1
    // offers nothing and state 3 closing.
    return info.m_bLocked ? kLocked[state] : kUnlocked[state];
}

// A purely geometric test, done in the horizontal plane apart from one height limit. It is refused
// in scope mode.
bool ZTK3ActionControl::CanLookKeyhole(ZGEOM* door, const SDoorInfo&)
{
    ZTesker3* p = m_pTesker;
    if (!p || !door || p->IsInScopeMode())
        return false;
    float dm[9], dp[3], pm[9], pp[3], centre[3], size[3];
    door->GetRootTM(dm, dp);
    door->GetSize(size);
    door->GetCen(centre);
    // Turns the local centre into world directions; the door's position is added afterwards to
    // give the world point.
    door->Zvmmul(centre);
    for (int i = 0; i < 3; ++i)
        centre[i] += dp[i];
    p->GetRootMatPos(pm, pp);
    // The door's facing, turned to the player's side.
    float facing[3] = {dm[0], 0.0f, dm[2]};
    // The sign tells on which side of the door the player stands; when it is negative the facing
    // is flipped, so the box below lies on his side.
    const float side = (pp[0] - centre[0]) * facing[0] + (pp[2] - centre[2]) * facing[2];
    if (side < 0.0f)
        facing[0] = -facing[0], facing[2] = -facing[2];
    // Dropping the height part may have shortened the vector, and the distances below are right
    // only for a unit length.
    vnorm(facing);
    // The player faces the door.
    if (-pm[0] * facing[0] - pm[2] * facing[2] > 0.0f)
        return false;
    // Inside the box 35 out from the door's centre on his side (the record has no keyhole offset).
    float rel[3] = {pp[0] - (centre[0] + facing[0] * 35.0f), pp[1] - centre[1], pp[2] - (centre[2] + facing[2] * 35.0f)};
    const float along = rel[0] * facing[0] + rel[2] * facing[2];
    const float across = rel[0] * -facing[2] + rel[2] * facing[0];
    // The box centre is 35 out and the limit is 35 either way, so the player may stand from 0 to
    // 70 away from the door's centre. At 50 the offset is 15 and passes; at 80 it is 45 and fails.
    return std::fabs(across) <= size[0] && std::fabs(rel[1]) <= 50.0f + size[1] && std::fabs(along) <= 35.0f;
}

bool ZTK3ActionControl::CheckCombineItems(ZItem* item)
{
    ZTesker3* p = m_pTesker;
    if (!p || !item)
        return false;
    const int kind = int(ZTK3ItemTool::GetTK3Type(item));
    for (uint32_t i = 0; i < p->m_nCombineItems; ++i) {
        const ZTesker3::SCombineItems& pair = p->m_aCombineItems[i];
        if (pair.m_eFirst != kind && pair.m_eSecond != kind)
            continue;
        // The partner is the pair's other kind; a pair of two equal kinds asks for a second item
        // of that same kind.
        const int other = pair.m_eFirst == kind ? pair.m_eSecond : pair.m_eFirst;
        for (ZItem* hand : {p->GetRHandItem(), p->GetLHandItem()}) {
            if (hand && int(ZTK3ItemTool::GetTK3Type(hand)) == other) {
                // Written only on a match. A failed check leaves older values in place, so they
                // have meaning only while the current kind is eActionCombine.
                m_pCombineItem = item;
                m_pCombineWith = hand;
                m_pCombineResult = pair.m_pResult;
                return true;
            }
        }
    }
    return false;
}

const char* ZTK3ActionControl::GetActionName(int32_t kind, ZAction* action)
{
    const char* text = ActionText(kind);
    if (!text)
        return "<no action>";
    // Compares pointers, not characters, which works because Init copies the table's own pointers.
    // Entries 8 and 54 are the first and last with kOwnText, apart from entry 0.
    if (text == kOwnText && kind >= 8 && kind <= 54) {
        // Without an action given, the nearest one from the last Update supplies the text.
        ZAction* a = action ? action : m_pCurrentAction;
        if (!a)
            return "<no action>";
        const char* own = a->m_strText.GetText();
        return own && *own ? ZAction::ResourceText(own) : "";
    }
    // One buffer per thread, overwritten by the next call there; a longer key would be cut to 95
    // characters.
    static thread_local char key[96];
    SDL_snprintf(key, sizeof key, "AllLevels/Actions/%s", text);
    return ZAction::ResourceText(key);
}

bool ZTK3ActionControl::PickupsInRange()
{
    ZTesker3* p = m_pTesker;
    REFTAB* near = p ? p->GetNearItems() : nullptr;
    if (!near)
        return false;
    for (int i = 0; i < near->Count(); ++i) {
        ZGEOM* g = ZGEOM::RefToPtr((*near)[i]);
        // Items in either hand and hidden ones are no pickups, nor are dead references.
        if (!g || g == p->GetRHandItem() || g == p->GetLHandItem() || (g->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden))
            continue;
        if (g->IsA<ZItem>() && static_cast<ZItem*>(g)->m_rOwner.m_rRef == m_rTesker)
            continue;
        // Stays null if the object does not answer, and the loop below then does nothing.
        SActionList* list = nullptr;
        g->SendCommand(g, ZAction::s_msgGetActionList.Id(), &list);
        // Bounded by the capacity as well as the count, so a wrong count cannot read past the
        // array.
        for (int k = 0; list && k < list->m_iCount && k < SActionList::kCapacity; ++k) {
            ZAction* a = list->m_apActions[k];
            if (a && (a->m_eType == AT_PICKUP || a->m_eType == AT_CLOTHES))
                return true;
        }
    }
    return false;
}

// True means the kind is handled here, even if its target was missing and nothing happened. False
// comes back without a player and for kinds with no case, such as eActionPickup, which the caller
// has to deal with.
bool ZTK3ActionControl::ActOnCurrentAction()
{
    ZTesker3* p = m_pTesker;
    if (!p)
        return false;
    ZGEOM* geom = m_pCurrentGeom;
    ZAction* nearest = m_pCurrentAction;
    // Messages get the address of this local, so a receiver may read it only during the call.
    uint64_t self = m_rTesker;
    switch (m_eCurrentAction) {
    case eActionOpenDoor:
    case eActionCloseDoor:
        if (geom)
            p->SendCommand(geom, m_eCurrentAction == eActionOpenDoor ? kMsgOpenDoor : kMsgCloseDoor, &self);
        return true;
    case eActionLockDoor:
        if (geom)
            p->SendCommand(geom, s_msgCtlLockDoor.Id(), &self);
        return true;
    case eActionUnLockDoor: p->StartActionUnlockDoor(geom); return true;
    case eActionPickLock: p->PickLockInitialize(geom); return true;
    case eActionPush: p->StartActionPushActor(m_pNearActor, true, 0, false); return true;
    // Uses the three values CheckCombineItems stored when the kind was chosen.
    case eActionCombine: p->CombineItems(m_pCombineResult, m_pCombineItem, m_pCombineWith); return true;
    case eActionLookKeyhole: p->OnKeyholeEnter(geom); return true;
    case eActionTalk:
    case eActionElevatorButton:
    case eActionSurrendWeapons:
    case eActionStealTape:
        // These kinds have no message of their own here; the nearest action says which one its
        // object expects.
        if (geom && nearest)
            p->SendCommand(geom, nearest->m_msgMessage, nullptr);
        return true;
    case eActionPutItemElevator: p->StartActionBoxToElevator(geom); return true;
    case eActionHumanShield: p->StartActionHumanShield(m_pNearActor); return true;
    case eActionRelease: p->StartActionHumanShieldRelease(); return true;
    case eActionDragBody:
        // The target is cast only after its class is checked; anything else is passed as null.
        p->StartActionDragBody(geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr);
        return true;
    case eActionPutInSuitcase:
        p->StartActionSuitcase(geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr);
        return true;
    case eActionHideWeapon:
        p->StartActionHideWeapon(geom && geom->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(geom) : nullptr);
        return true;
    case eActionHideInCloset: p->OnHideClosetEnter(geom); return true;
    case eActionOpenLid:
    case eActionCloseLid:
        if (geom)
            p->SendCommand(geom, (m_eCurrentAction == eActionOpenLid ? s_msgCtlContainerOpen : s_msgCtlContainerClose).Id(),
                           &self);
        return true;
    case eActionUseKeyCard:
        // The reader takes the user's reference as the message's data itself.
        if (geom)
            p->SendCommand(geom, s_msgCtlUseKeyCard.Id(), reinterpret_cast<void*>(static_cast<uintptr_t>(self)));
        return true;
    case eActionClimbHatch: p->StartActionClimbHatch(geom); return true;
    case eActionStrangleInElevator: {
        ZGEOM* victim = p->m_pElevatorStrangleVictim;
        p->StartActionStrangleInElevator(geom, victim && victim->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(victim)
                                                                                   : nullptr);
        return true;
    }
    case eActionBreakUtilBox: p->StartActionBreakUtilBox(geom); return true;
    case eActionPlace:
    case eActionPlace2:
        if (m_pContainer && m_pContainer->IsA<ZItemContainer>() && m_pItem && m_pItem->IsA<ZItem>())
            p->PlaceItemToContainer(static_cast<ZItemContainer*>(m_pContainer), static_cast<ZItem*>(m_pItem));
        // Cleared after use, so acting again without a new choice places nothing.
        m_pContainer = m_pItem = nullptr;
        return true;
    case eActionRetrieve:
    case eActionRetrieve2:
        if (m_pContainer && m_pContainer->IsA<ZTK3ItemContainer>() && m_pItem && m_pItem->IsA<ZItem>())
            p->RetrieveItemFromContainer(static_cast<ZTK3ItemContainer*>(m_pContainer), static_cast<ZItem*>(m_pItem));
        m_pContainer = m_pItem = nullptr;
        return true;
    case eActionPlaceBomb:
        if (geom)
            p->SendCommand(geom, s_msgCtlPlaceBomb.Id(), nullptr);
        return true;
    case eActionActionKill: p->StartActionKill(nearest); return true;
    case eActionUseSwitch:
    case eActionToggleLight:
    // The kind is passed along, so one routine can tell a switch, a light and a fire alarm apart.
    case eActionFireAlarm: p->StartActionUseSwitch(geom, ETK3Action(m_eCurrentAction), true); return true;
    case eActionHideBodyTable: p->StartActionHideBodyOnTable(nearest); return true;
    case eActionPlaceItemToPos:
        if (geom)
            p->SendCommand(geom, s_msgCtlPlaceItemToPos.Id(), nullptr);
        return true;
    case eActionUseWeaponStorage: p->StartActionUseWeaponStorage(nearest); return true;
    case eActionExitKeyhole:
        // The camera may have left the keyhole since the last Update, and then there is nothing to
        // pop.
        if (p->IsKeyholeCamera())
            p->m_pCameraController->PopCameraMode(ZTesker3::kCameraModeKeyhole);
        return true;
    case eActionExitCloset:
        // The closet can be left only after half a second. Entered at 10 s, which is 10240 ticks,
        // a press at tick 10600 does nothing and one at 10752 leaves. Both return true.
        if (p->CameraMode() == ZTesker3::kCameraModeCloset &&
            NowTicks() - p->m_fClosetEnterTime * 1024.0f >= 512.0f)
            p->m_pCameraController->PopCameraMode(ZTesker3::kCameraModeCloset);
        return true;
    case eActionDisposeBody55:
    case eActionDisposeBody56:
    case eActionDisposeBody57: {
        // Kind 55 gives eDropDumpster, 56 eDropDumpsterSide and 57 eDropTruck, matching the choice
        // made from the container's type.
        const EDropBodyMode mode = m_eCurrentAction == eActionDisposeBody55   ? eDropDumpster
                                   : m_eCurrentAction == eActionDisposeBody56 ? eDropDumpsterSide
                                                                              : eDropTruck;
        p->StartActionDropDeadBody(mode, p->DraggedBodyRef(), OwnerOf(nearest));
        return true;
    }
    case eActionThrowOverRail:
    case eActionThrowIntoChute:
        // Neither a railing nor a chute is a body container, so null is passed and the mode alone
        // tells them apart.
        p->StartActionDropDeadBody(m_eCurrentAction == eActionThrowOverRail ? eDropDumpsterQuiet : eDropLayDown,
                                   p->DraggedBodyRef(), nullptr);
        return true;
    default: return false;
    }
}
