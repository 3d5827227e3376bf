// The starts of the context actions: each checks, makes way in the hands, fills its action and
// queues it. An action the factory cannot make is refused with one log line.
#include "game/player/tesker3.h"

#include "engine/actors/handactions.h"
#include "engine/events/action.h"
#include "engine/objects/zitem.h"
#include "engine/objects/itemtemplate.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/clothbundle.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/actions/teskeractiondropdeadbody.h"
#include "game/player/actions/teskerbodyactions.h"
#include "game/player/actions/teskeractionpicklock.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/actions/teskerclosecombatactions.h"
#include "game/player/tesker3level.h"

#include <SDL3/SDL_log.h>

namespace {

// Turns requests about doors, switches, bodies, clothes and jumps into actions on the player's
// queue. Most starts first refuse if an action is current, then free the hands, create the action
// and fill its fields, and last pass it to RunLnkAction. m_pLastStarted holds the latest action
// handed over, and m_lStatus carries the dragging bit that decides whether a body must be let go
// first. Freeing a hand can leave a kHandSwap in the queue, so the door starts look for one after
// EmptyRHand. The kill start queues nothing and only sends a message to a scene geom.
ZMessageResolver s_msgStartCutSequence("CutSequence_StartScene");

// The action of T's id from the player's factory, to be filled by its start; null (one log line)
// when it cannot be made.
template <class T>
T* MakeAction(ZTesker3& hero, const char* what)
{
    // The factory is asked by id and the result is cast unchecked at the end, so T::kId must
    // belong to the class the factory makes for it.
    ZLnkAction* action = hero.CreateLnkAction(T::kId);
    if (!action) {
        SDL_Log("player: no %s action (%#x) to start", what, unsigned(T::kId));
        // Cleared so that an action from an earlier start is not taken for this one.
        hero.m_pLastStarted = nullptr;
        return nullptr;
    }
    return static_cast<T*>(action);
}

// The action is recorded before it is queued, so m_pLastStarted already names it while
// RunLnkAction runs, and still does if that returns false.
bool RunStarted(ZTesker3& hero, ZLnkAction* action)
{
    hero.m_pLastStarted = action;
    return hero.RunLnkAction(action);
}

}  // namespace

// Common opening for starts that cannot go on with a body in tow. When it returns true, the status
// bits other than dragging are gone and a dragged body has been passed to ControlDrop; a start
// that fails later does not restore them.
bool ZTesker3::StartActionPrologue()
{
    if (CurrentLnkActionId() != 0)
        return false;
    // Read before ControlDrop, while the dragging bit still tells whether there is a body to let
    // go.
    const bool dragging = (m_lStatus & kStatusDragging) != 0;
    m_lStatus &= kStatusDragging;
    if (dragging)
        ControlDrop(nullptr);
    return true;
}

bool ZTesker3::StartActionUnlockDoor(ZGEOM* door)
{
    if (!door || !StartActionPrologue())
        return false;
    // Noted before EmptyRHand, since afterwards the right hand may no longer hold the weapon.
    const bool weapon = GetRHandWeapon() != nullptr;
    if (GetRHandItem() && !EmptyRHand(true))
        return false;
    auto* unlock = MakeAction<ZTeskerUnlockDoor>(*this, "unlock-door");
    if (!unlock)
        return false;
    unlock->m_pDoor = door;
    unlock->m_pAnim = Anim("/Hero_Generic/Unlock_Door");
    // A weapon swapped into the left hand for the key comes back once the door is unlocked.
    const bool swappedAway = weapon && CheckActionQueueForId(kHandSwap);
    if (!RunStarted(*this, unlock))
        return false;
    // Added after the unlock action so that the order is swap away, unlock, swap back. Added
    // earlier, the weapon would return before the door is done.
    if (swappedAway)
        AddAction(kHandSwap, 0);
    return true;
}

// Frees the hands for the lock pick, then hands over to StartActionPickLock. In the left hand only
// a large item slips; a weapon, suitcase or tool box stays there.
bool ZTesker3::PickLockInitialize(ZGEOM* door)
{
    m_bSwapItemsPending = false;
    ZItem* left = GetLHandItem();
    if (left && !GetLHandWeapon() && !IsItemSuitcase(left, false) && !IsCarryingToolBox()) {
        ZItemTemplate* t = left->GetItemTemplate();
        if (t && t->GetItemSize() == ITEMSIZE_LARGE)
            SlipLeftHandItem(false);
    }
    if (GetRHandItem() && !EmptyRHand(true))
        return false;
    // Set only when emptying the right hand left a swap in the queue; the reset at the top keeps
    // an earlier pick's value from surviving.
    if (CheckActionQueueForId(kHandSwap))
        m_bSwapItemsPending = true;
    return StartActionPickLock(door);
}

bool ZTesker3::StartActionPickLock(ZGEOM* door)
{
    // Only a second lock pick is refused, not any current action, because PickLockInitialize may
    // just have queued a hand swap that this one has to follow.
    if (!door || CheckActionQueueForId(ZTeskerActionPickLock::kId))
        return false;
    if (m_lStatus & kStatusDragging)
        DragBody(nullptr);
    ZLnkAction* made = CreateLnkAction(ZTeskerActionPickLock::kId);
    auto* pick = dynamic_cast<ZTeskerActionPickLock*>(made);
    if (!pick) {
        SDL_Log("player: no lock-pick action to start");
        return false;
    }
    pick->m_pLoopAnim = Anim("/Hero_Generic/PickLockLoop");
    // The stop animation depends on what the left hand still carries, so this is chosen after the
    // hands have been dealt with.
    pick->m_pStopAnim = Anim(IsItemSuitcase(GetLHandItem(), false) || IsCarryingToolBox()
                                 ? "/Hero_Generic/PickLockStop_Suitcase"
                                 : "/Hero_Generic/PickLockStop");
    pick->m_pDoor = door;
    m_pPickLockTarget = door;
    m_pLastStarted = pick;
    return RunLnkAction(pick);
}

bool ZTesker3::StartActionHumanShield(ZTK3Actor* victim)
{
    if (!victim || CurrentLnkActionId() != 0)
        return false;
    // A second pistol is taken down at once; otherwise the hands make way for the grab.
    ZItem* left = GetLHandItem();
    // Exactly one branch runs. With a pistol of this type on the left, only that is unequipped;
    // while dragging, only the body is let go; otherwise a large item slips and a smaller one, or
    // one without a template, is hidden.
    if (left && GetItemType(left) == kCustomPistol) {
        DualWeaponsUnEquipLeft(left, true);
    } else if (m_lStatus & kStatusDragging) {
        DragBody(nullptr);
    } else if (left) {
        ZItemTemplate* t = left->GetItemTemplate();
        if (t && t->GetItemSize() == ITEMSIZE_LARGE)
            SlipLeftHandItem(false);
        else
            HideLHItemFast();
    }
    auto* grab = ZLnkAction::Create<ZTeskerActionHumanShield>(this, victim);
    if (!grab)
        return false;
    grab->m_pGrabAnim = ZTeskerAction::FindAnim(this, ZTeskerActionHumanShield::kGrabAnim);
    m_pLastStarted = grab;
    return RunLnkAction(grab);
}

bool ZTesker3::StartActionHumanShieldRelease()
{
    if (CurrentLnkActionId() != 0)
        return false;
    // The cast keeps the complement within the 16-bit flag word, so this one bit is cleared and
    // the others stay. It happens before the release action is created, so aim mode ends even if
    // none can be made.
    ZTK3WeaponsControl::m_lFlags &= uint16_t(~ZTK3WeaponsControl::kHumanShieldAimModeActive);
    auto* release = ZLnkAction::Create<ZTeskerActionHumanShieldRelease>(this);
    if (!release)
        return false;
    release->m_pReleaseAnim = ZTeskerAction::FindAnim(this, ZTeskerActionHumanShieldRelease::kReleaseAnim);
    m_pLastStarted = release;
    return RunLnkAction(release);
}

namespace {

// Both hands make way for a change of clothes; false when either cannot.
bool EmptyForClothes(ZTesker3& hero)
{
    if (hero.CurrentLnkActionId() != 0)
        return false;
    // The right hand goes first; if it cannot be emptied, the left is not touched.
    return hero.EmptyRHand(false) && hero.EmptyLHand(false, false);
}

void RunClothes(ZTesker3& hero, ZTeskerActionChangeClothes* change, unsigned long disguise)
{
    change->m_pAnim = ZTeskerAction::FindAnim(&hero, ZTeskerActionChangeClothes::kAnimName);
    hero.m_pLastStarted = change;
    // The level is told of the disguise only once the queue has taken the action.
    if (!hero.RunLnkAction(change))
        return;
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->DisguiseUsed(disguise);
}

}  // namespace

bool ZTesker3::ActionChangeUsingBody(ZTK3TkAs* outfit, ZTK3Actor* body)
{
    if (!body || !EmptyForClothes(*this))
        return false;
    auto* change = ZLnkAction::Create<ZTeskerActionChangeClothesFromBody>(body, outfit);
    if (!change)
        return false;
    // A null outfit is allowed and reported to the level as reference 0; only the body is
    // required.
    RunClothes(*this, change, outfit ? outfit->GetRef() : 0);
    return m_pLastStarted == change;
}

bool ZTesker3::ActionChangeUsingClothbundle(ZTK3ClothBundle* bundle)
{
    if (!bundle || !EmptyForClothes(*this))
        return false;
    auto* change = ZLnkAction::Create<ZTeskerActionChangeClothesFromBundle>(bundle);
    if (!change)
        return false;
    RunClothes(*this, change, bundle->m_rTkAs.m_rRef);
    return m_pLastStarted == change;
}

bool ZTesker3::StartActionDragBody(ZTK3Actor* body)
{
    if (!body)
        return false;
    // Only the left hand has to be free for dragging; whatever the right hand holds is left alone
    // here.
    if (GetLHandItem() && !EmptyLHand(true, false))
        return false;
    auto* drag = dynamic_cast<ZTeskerActionStartDragBody*>(CreateLnkAction(ZTeskerActionStartDragBody::kId));
    if (!drag)
        return false;
    // The body is kept as a reference number rather than a pointer, to be resolved when needed.
    drag->m_rBody.m_rRef = body->GetRef();
    drag->m_pAnim = Anim("/Drag/PickUpBody");
    m_pLastStarted = drag;
    return RunLnkAction(drag);
}

bool ZTesker3::StartActionKill(ZAction* action)
{
    // The scene's geom is the action's value.
    ZGEOM* geom = action && action->m_rTarget.m_rRef ? ZGEOM::RefToPtr(action->m_rTarget.m_rRef) : nullptr;
    if (!geom)
        return false;
    SendCommand(geom, s_msgStartCutSequence.Id(), nullptr);
    return true;
}

bool ZTesker3::StartActionUseSwitch(ZGEOM* sw, ETK3Action kind, bool operate)
{
    // Tested before the prologue, so a wrong kind leaves the status bits and a dragged body as
    // they were.
    if (kind != eActionUseSwitch && kind != eActionToggleLight && kind != eActionFireAlarm) {
        SDL_Log("player: a switch is not used as action kind %d", int(kind));
        return false;
    }
    if (!sw || !StartActionPrologue())
        return false;
    if (GetLHandItem() && !EmptyLHand(GetRHandItem() == nullptr, false))
        return false;
    auto* use = MakeAction<ZTeskerActionUseSwitch>(*this, "use-switch");
    if (!use)
        return false;
    use->m_pTarget = sw;
    use->m_bOperate = operate;
    use->SetupForKind(kind);
    return RunStarted(*this, use);
}

bool ZTesker3::StartActionHideBodyOnTable(ZAction* action)
{
    if (CurrentLnkActionId() != 0)
        return false;
    // StartActionPrologue is not used here because it would drop the very body that is to go on
    // the table. The same masking is done by hand, and a status without the dragging bit is then
    // refused.
    m_lStatus &= kStatusDragging;
    if (!(m_lStatus & kStatusDragging) || !action)
        return false;
    ZGEOM* table = action->m_pGeom ? action->m_pGeom : action->m_rTarget.m_rRef ? ZGEOM::RefToPtr(action->m_rTarget.m_rRef) : nullptr;
    const bool started = StartActionDropDeadBody(eDropTable, DraggedBodyRef(), table);
    action->Hide();
    return started;
}

bool ZTesker3::StartActionDropDeadBody(EDropBodyMode mode, unsigned long body, ZGEOM* target)
{
    // Reference 0, or a geom that is not a ZTK3Actor, gives a null actor and the drop is refused.
    ZGEOM* geom = body ? ZGEOM::RefToPtr(body) : nullptr;
    auto* actor = geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
    if (!actor || CurrentLnkActionId() != 0)
        return false;
    // The right hand makes way for the throw: a large weapon slips, as does any other item the
    // player may drop.
    if (ZItem* right = GetRHandItem()) {
        // A weapon that is not large stays in the hand, as does an item that IsItemDropThrowable
        // rejects; neither stops the drop.
        if (GetRHandWeapon()) {
            ZItemTemplate* t = right->GetItemTemplate();
            if (t && t->GetItemSize() == ITEMSIZE_LARGE)
                SlipRightHandItem(false);
        } else if (IsItemDropThrowable(right)) {
            SlipRightHandItem(false);
        }
    }
    // A target that is not a ZGROUP counts as none, and the drop goes ahead without it in the
    // given mode.
    ZGROUP* group = target && target->IsA<ZGROUP>() ? static_cast<ZGROUP*>(target) : nullptr;
    auto* drop = ZLnkAction::Create<ZTeskerActionDropDeadBody>(this, actor, group, mode);
    if (!drop)
        return false;
    m_pLastStarted = drop;
    return RunLnkAction(drop);
}

// A null balcony (a level's own scripted jump) still jumps: the animation carries the player
// from where he stands, with no landing point to align to.
bool ZTesker3::StartActionBalconyJump(ZGEOM* balcony)
{
    // A body being dragged is let go here, before the jump is created.
    if (!StartActionPrologue())
        return false;
    auto* jump = MakeAction<ZTeskerActionBalconyJump>(*this, "balcony-jump");
    if (!jump)
        return false;
    jump->m_pTarget = balcony;
    jump->m_bInPlace = balcony == nullptr;
    return RunStarted(*this, jump);
}
