/*
 * Drives the player's close moves on another character. Execute resolves the refs and starts a
 * line-up or an animation. The disarm then acts from Update once a progress threshold is reached
 * and the body lift acts from a frame callback, while the stun and the lift strangling pass the
 * character on to its next state in Terminate. The stun and the disarm share the player's one kill
 * line-up, so each writes its values just before activating it. The disarm and the strangling also
 * change target flags or player controls at the start, and their Terminate undoes that.
 */
#include "game/player/actions/teskerclosecombatactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementkilllineup.h"
#include "game/player/tesker3.h"
#include "game/player/tk3inventory.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kFrontCallBack = 1;
constexpr int kLevelBarFighters = 8;

// Gives null when there is no game data or it is of another type, since dynamic_cast yields null
// for both; the caller then skips its report.
ZTK3LevelControl* FrontLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// A zero ref, a ref without an object and an object of another type all give null, so the
// static_cast is reached for actors alone. The actions call this again at each step instead of
// keeping the pointer between frames, so a target that has gone is noticed.
ZTK3Actor* FrontActor(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

// "actorhurt" carries the reference of the animation name to go on with.
void SendActorHurt(ZTK3Actor* target, const char* name)
{
    if (!target)
        return;
    const char* payload[1] = {name};
    ScriptSendCommand(target, ZTeskerActionCloseCombatStunTarget::kMsgActorHurt, payload);
}

}  // namespace

void TeskerSetupFrontLineup(ZTK3MovementKillTargetAnimLineup* lineup, float offset, bool forceThirdPerson)
{
    // The relative matrix is built from the -Z direction while the position lies on +Z. With an
    // offset of 65 the place is (0, 0, 65) and its direction points back towards the origin.
    const float back[3] = {0.0f, 0.0f, -1.0f};
    createmat(lineup->m_mRelativeTarget, back, nullptr);
    lineup->m_vRelativeTarget[0] = 0.0f;
    lineup->m_vRelativeTarget[1] = 0.0f;
    lineup->m_vRelativeTarget[2] = offset;
    lineup->m_bAlign = true;
    lineup->m_iBloodBone = 7;
    lineup->m_iBloodKind = 2;
    lineup->m_vBloodDirection[0] = 0.0f;
    lineup->m_vBloodDirection[1] = -2.0f;
    lineup->m_vBloodDirection[2] = -1.0f;
    lineup->m_bMoveVictim = false;
    // The flag is raised here but not lowered: passing false leaves whatever value it had. A
    // caller that raised it has to clear it itself when the line-up is not used, as the disarm
    // does on its fallback path.
    if (forceThirdPerson)
        lineup->m_bForceThirdPerson = true;
}

// ---- stun ----

ZTeskerActionCloseCombatStunTarget::ZTeskerActionCloseCombatStunTarget(ZTesker3* player) : ZTeskerAction(kId)
{
    if (player)
        m_pPlayer = player;
}

ZTK3Actor* ZTeskerActionCloseCombatStunTarget::Target() const
{
    return FrontActor(m_rTarget);
}

// Success depends on the line-up accepting both animations. The player is marked as punching and
// given a victim after that point, so a refused start leaves neither set.
bool ZTeskerActionCloseCombatStunTarget::Execute()
{
    ZTK3Actor* target = Target();
    ZTK3MovementKillTargetAnimLineup* lineup = m_pPlayer ? m_pPlayer->KillLineup() : nullptr;
    if (!target || !lineup)
        return false;
    TeskerSetupFrontLineup(lineup, 65.0f, false);
    if (!lineup->ActivateMovement(m_pPlayerAnim, target, 0, m_pVictimAnim, 0))
        return false;
    // Makes the next Update pass without looking at the movement type, which gives the line-up one
    // update to become the active movement.
    m_bFirstUpdate = true;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZGEOM* group = target->ParentGroup();
    // The empty string stands in for a missing group or name, because the search below needs a
    // real string.
    const char* name = group && group->GetName() ? group->GetName() : "";
    // On that one level a target whose parent group is called, say, "BarFighter_02" is still
    // stunned, but the player is not marked as punching and takes no current victim. The name
    // match ignores case.
    const bool barFighter = game && game->GetCurrentLevelNum() == kLevelBarFighters && SDL_strcasestr(name, "barfighter");
    if (!barFighter) {
        m_pPlayer->m_bPunching = true;
        m_pPlayer->SetCurrentVictim(target);
    }
    return true;
}

bool ZTeskerActionCloseCombatStunTarget::Update()
{
    if (m_bFirstUpdate) {
        m_bFirstUpdate = false;
        return true;
    }
    // There is no timer here: the stun lasts as long as the kill line-up is the active movement,
    // and ends early if the target no longer resolves.
    return m_pPlayer && Target() && m_pPlayer->GetActiveMovementType() == ZTesker3::kMoveKillLineup;
}

void ZTeskerActionCloseCombatStunTarget::Terminate()
{
    // Sent however the action ended; a target that has gone is dropped inside the helper.
    SendActorHurt(Target(), m_pAfterHurtAnim);
}

// ---- disarm ----

ZTeskerActionCloseCombatDisarmTarget::ZTeskerActionCloseCombatDisarmTarget(ZTesker3* player) : ZTeskerAction(kId)
{
    if (player)
        m_pPlayer = player;
}

ZTK3Actor* ZTeskerActionCloseCombatDisarmTarget::Target() const
{
    return FrontActor(m_rTarget);
}

// Chooses between two ways of taking the gun. The line-up moves both characters; the fallback
// plays an animation on the player and holds the target by script command. m_bFallback records the
// choice, and both Update and Terminate branch on it.
bool ZTeskerActionCloseCombatDisarmTarget::Execute()
{
    ZTK3Actor* target = Target();
    ZTK3MovementKillTargetAnimLineup* lineup = m_pPlayer ? m_pPlayer->KillLineup() : nullptr;
    if (!target || !lineup)
        return false;
    // Kept first: a start that fails before the flag is cleared gives the target back its own.
    m_bRestoreTargetFlag = target->m_bUBHoldAnimsEnabled;
    TeskerSetupFrontLineup(lineup, 90.0f, true);
    // The order matters: ActivateMovement has effects, and short-circuiting keeps it from being
    // called in first person or in a lift.
    const bool useLineup = !m_pPlayer->IsFirstPersonCamera(0, false) && !m_pPlayer->IsInElevator() &&
                           lineup->ActivateMovement(m_pPlayerAnim, target, 0, m_pVictimAnim, 0);
    if (useLineup) {
        m_bFallback = false;
        lineup->m_bAbortAllowed = false;
        m_pPlayer->m_bPunching = true;
        m_pPlayer->SetCurrentVictim(target);
        // The threshold is a fraction of the running move: 0.75 of the line-up's own progress
        // here, 0.53 of the fallback animation below.
        m_fThreshold = 0.75f;
    } else {
        // Takes back the third person request written by the set-up call above, as the line-up
        // will not run.
        lineup->m_bForceThirdPerson = false;
        m_bFallback = true;
        m_fProgress = 0.0f;
        m_fThreshold = 0.53f;
        // With no fallback animation to play, the gun is taken at once and the action reports that
        // it did not start. The target's flag has not been touched yet at this point.
        if (!m_pFallbackAnim || !(m_pCurrentAnim = m_pPlayer->ActivateAnim(m_pFallbackAnim, 1))) {
            DisarmTarget();
            return false;
        }
        // Paired with the resume command that Terminate sends when m_bFallback is set.
        ScriptSendCommand(target, kMsgEnterZombie, nullptr);
        // The target still holds its gun here, since DisarmTarget runs later from Update. Its
        // current animations are stopped only once the special one has been found, so a target
        // without it keeps what it was playing.
        if (target->GetRHandWeapon())
            if (Animation::Header* special = target->GetAnimHeaderFromHandleName("/CloseCombat/Pacify_TakeGun_Special")) {
                target->StopAllAnims(false);
                target->ActivateAnim(special, 1);
            }
    }
    m_bFirstUpdate = true;
    m_bDisarmed = false;
    // Cleared after the last failing return, so a start that fails leaves the flag as it was;
    // Terminate sets it again if it was set before.
    target->m_bUBHoldAnimsEnabled = false;
    return true;
}

bool ZTeskerActionCloseCombatDisarmTarget::Update()
{
    if (!m_pPlayer || !Target())
        return false;
    if (m_bFallback) {
        const float frames = m_pFallbackAnim ? float(m_pFallbackAnim->m_sFrames) : 1.0f;
        const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
        // Counts 0.04 of frame time for each animation frame. A 50-frame animation spans 2.0, so a
        // step of 0.02 adds 0.01 and the gun is taken just after 0.53, about 1.06 into the
        // animation.
        m_fProgress += dt / (frames * 0.04f);
        // The result of the disarm becomes the result of Update, so a target with no gun left ends
        // the action here. After a successful disarm the action runs on until progress reaches 1.
        if (m_fProgress > m_fThreshold && !m_bDisarmed)
            return DisarmTarget();
        return m_fProgress < 1.0f;
    }
    if (m_bFirstUpdate) {
        m_bFirstUpdate = false;
        return true;
    }
    if (m_pPlayer->GetActiveMovementType() != ZTesker3::kMoveKillLineup)
        return false;
    // The gun is already taken, but the action stays alive until the line-up stops being the
    // active movement.
    if (m_bDisarmed)
        return true;
    ZTK3MovementKillTargetAnimLineup* lineup = m_pPlayer->KillLineup();
    if (lineup && lineup->m_fProgress >= m_fThreshold)
        return DisarmTarget();
    return true;
}

// Moves the gun from the target to the player, then reports it. Returns false when the player, the
// target or the gun is missing, which ends the action in the callers.
bool ZTeskerActionCloseCombatDisarmTarget::DisarmTarget()
{
    // Set before any early return, so Update does not try a second time even when there was
    // nothing to take.
    m_bDisarmed = true;
    ZTK3Actor* target = Target();
    if (!m_pPlayer || !target)
        return false;
    if (g_pSysInterface)
        m_pPlayer->m_ttLastAttackTime = g_pSysInterface->m_FrameTime;
    m_pPlayer->ActivateTimeMultEffectWithTimeCheck(0.01f, 0.05f, 0.5f, 10.0f);
    ZItemWeapon* gun = target->GetRHandWeapon();
    if (!gun)
        return false;
    auto* weaponTemplate = dynamic_cast<ZItemTemplateWeapon*>(gun->GetItemTemplate());
    // A draw above 0.65 is needed for the sound; without the system interface the draw is 0 and
    // the gun stays silent.
    const float draw = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    if (draw > 0.65f && weaponTemplate && weaponTemplate->CanFireProjectiles() && gun->IsA<ZTK3ItemWeapon>())
        static_cast<ZTK3ItemWeapon*>(gun)->PlaySound(1, 1);
    // The hand is emptied before the gun gets a new owner. The pointer was fetched above because
    // the hand no longer leads to the gun after this.
    target->ForceRHandItem(nullptr, true);
    // Zero means the gun is not a ZTK3ItemWeapon. It skips the inventory lookup below, so such a
    // gun goes straight to the player's hand, and it is also the value passed to the HUD.
    const int kind = gun->IsA<ZTK3ItemWeapon>() ? int(static_cast<ZTK3ItemWeapon*>(gun)->GetTK3ItemType()) : 0;
    ZItem* carried = weaponTemplate && weaponTemplate->CanHaveMagazines() && kind
                         ? m_pPlayer->GetItemInInventory(ETK3ItemType(kind))
                         : nullptr;
    // Comparing with the gun itself matters: if the lookup returned the same object, its rounds
    // would be moved into itself and it would then be hidden.
    if (carried && carried != gun) {
        // The rounds go into the one already carried; the taken one leaves the game.
        m_pPlayer->TransferAmmoFromPickupableWeapon(gun, carried);
        gun->EnablePickup(false);
        gun->SetItemOwner(0, nullptr, true, false);
        gun->m_pBaseGeom->MakeInactive();
        gun->SetState(IS_HIDE, nullptr);
        carried->SetItemOwner(m_pPlayer->GetRef(), nullptr, true, true);
        m_pPlayer->ForceRHandItem(carried, true);
        carried->SetState(IS_SHOW, nullptr);
        carried->SetState(IS_NORMAL, nullptr);
    } else {
        gun->SetItemOwner(m_pPlayer->GetRef(), nullptr, true, true);
        m_pPlayer->ForceRHandItem(gun, true);
    }
    // Level, script and HUD are told last, when the gun already has its final owner.
    if (ZTK3LevelControl* level = FrontLevelControl())
        level->OnTeskerDisarmNPC(target);
    ScriptSendCommand(target, kMsgDisarm, nullptr);
    if (ZOSD* osd = ZOSD::Instance())
        osd->ActionGetItem(kind);
    return true;
}

// Runs for both ways of disarming. The flag is only ever raised here, so a target that had it
// cleared before the action keeps it cleared.
void ZTeskerActionCloseCombatDisarmTarget::Terminate()
{
    ZTK3Actor* target = Target();
    if (!target)
        return;
    if (m_bRestoreTargetFlag)
        target->m_bUBHoldAnimsEnabled = true;
    if (m_bFallback)
        ScriptSendCommand(target, kMsgResumeFromZombie, nullptr);
    else
        SendActorHurt(target, m_pAfterHurtAnim);
}

// ---- drag start ----

ZTeskerActionStartDragBody::ZTeskerActionStartDragBody(ZTesker3* player) : ZTeskerAction(kId)
{
    if (player)
        m_pPlayer = player;
}

// The distance between the keys is used, not the position of key 5: keys at frames 4 and 22 give
// 18. If a key is missing or they are out of order, an animation of 41 frames gives 20.
float ZTeskerActionStartDragBody::CallBackFrame(Animation::Header* anim)
{
    const int f1 = GetMetaKeyFrameNr(1, anim, nullptr);
    const int f5 = GetMetaKeyFrameNr(5, anim, nullptr);
    if (f1 >= 0 && f5 > f1)
        return float(f5 - f1);
    return anim ? float(anim->m_sFrames - 1) * 0.5f : 0.0f;
}

bool ZTeskerActionStartDragBody::Execute()
{
    if (!m_pPlayer || !m_pAnim)
        return false;
    if (!(m_pCurrentAnim = m_pPlayer->ActivateAnim(m_pAnim, 1)))
        return false;
    // The callback is added once the animation has started, as it is timed on that animation.
    AddCallBack(CallBackFrame(m_pAnim), kFrontCallBack);
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    return true;
}

bool ZTeskerActionStartDragBody::CallBack()
{
    // Resolved again at the callback, as the body may have gone since Execute; then nothing is
    // dragged.
    ZGEOM* body = m_rBody ? ZGEOM::RefToPtr(m_rBody) : nullptr;
    if (m_pPlayer && body)
        m_pPlayer->DragBody(body);
    return false;
}

// ---- strangling in a lift ----

ZTeskerStartStrangleInElev::ZTeskerStartStrangleInElev() : ZTeskerAction(kId) {}

// Both points are copied first because GetRootPoint transforms its argument in place. The line
// takes a start and a segment, so the end is turned into a difference. A missing scene root or
// lift counts as no wall.
bool ZTeskerStartStrangleInElev::ProbeHits(const float* from, const float* to)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    ZGEOM* lift = m_rElevator ? ZGEOM::RefToPtr(m_rElevator) : nullptr;
    if (!root || !lift)
        return false;
    float a[3] = {from[0], from[1], from[2]}, b[3] = {to[0], to[1], to[2]};
    lift->GetRootPoint(a);
    lift->GetRootPoint(b);
    COLI line;
    for (int i = 0; i < 3; ++i) {
        line.m_vStart[i] = a[i];
        line.m_vSegment[i] = b[i] - a[i];
    }
    return root->ChkLineColi(&line, 0, 32, -1, true, true);
}

// Each side offers a stand point: 90 from the lift's origin if open, 2000 if walled, and the one
// nearest the player wins. With only the front open and the player at (0, 0, 50) in the lift, the
// front point is 40 away and the others about 2000 or more, so (0, 0, 90) is taken.
void ZTeskerStartStrangleInElev::CalcTeskerPosAndOrientation(float* matrix, float* position)
{
    ZGEOM* lift = m_rElevator ? ZGEOM::RefToPtr(m_rElevator) : nullptr;
    float pm[9], pp[3];
    // The player's own place is written first, so both outputs are valid when there is no lift or
    // no open side.
    m_pPlayer->GetRootTM(pm, pp);
    std::memcpy(matrix, pm, sizeof pm);
    std::memcpy(position, pp, sizeof pp);
    if (!lift)
        return;
    const float start[3] = {0.0f, 30.0f, 0.0f};
    static const float kProbes[4][3] = {{0, 30, 135}, {0, 30, -135}, {135, 30, 0}, {-135, 30, 0}};
    static const float kSides[4][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    int walls = 0;
    float best = 1e38f;
    float chosen[3] = {};
    for (int i = 0; i < 4; ++i) {
        const bool hit = ProbeHits(start, kProbes[i]);
        walls += hit ? 1 : 0;
        const float reach = hit ? 2000.0f : 90.0f;
        float candidate[3] = {kSides[i][0] * reach, 0.0f, kSides[i][2] * reach};
        lift->GetRootPoint(candidate);
        const float d = vdist(candidate, pp);
        // Ties go to the earlier side: front, back, right, left.
        if (d < best) {
            best = d;
            std::memcpy(chosen, candidate, sizeof chosen);
        }
    }
    if (walls < 4)
        std::memcpy(position, chosen, sizeof chosen);
    float origin[3] = {};
    lift->GetRootPoint(origin);
    // Height is left out so the player stays upright. At the lift's exact origin there is no
    // direction to normalise, and the player's own matrix is kept.
    float away[3] = {position[0] - origin[0], 0.0f, position[2] - origin[2]};
    if (vnorm(away) > 0.0f)
        createmat(matrix, away, nullptr);
}

bool ZTeskerStartStrangleInElev::Execute()
{
    if (!m_pPlayer || !m_pAnim)
        return false;
    float matrix[9], position[3];
    CalcTeskerPosAndOrientation(matrix, position);
    m_pPlayer->DisableControls(0);
    // Controls were switched off just above, so a failed start has to switch them back on before
    // returning.
    if (!(m_pCurrentAnim = m_pPlayer->ActivateAnim(m_pAnim, 1))) {
        m_pPlayer->EnableControls();
        return false;
    }
    // Frames count from 0, so an animation of 60 frames calls back at 59, its last.
    AddCallBack(float(m_pAnim->m_sFrames - 1), kFrontCallBack);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 5.0f);
    ZItem* left = m_pPlayer->GetLHandItem();
    ZItemTemplate* t = left ? left->GetItemTemplate() : nullptr;
    if (left && (m_pPlayer->IsCarryingSuitcase(false) || (t && t->GetItemSize() == ITEMSIZE_LARGE))) {
        // Kept as a ref so that Terminate can find the item and put it back in the left hand.
        m_rLeftItem = left->GetRef();
        m_pPlayer->ForceLHandItem(nullptr, true);
        // Set down upright at the player's feet.
        float im[9], ip[3];
        left->GetRootTM(im, ip);
        ip[1] = position[1];
        const float up[3] = {0.0f, 1.0f, 0.0f};
        // The item's direction is flattened to the horizontal. If nothing is left of it, +Z is
        // used, so that createmat gets a direction of some length.
        float forward[3] = {im[0], 0.0f, im[2]};
        if (vnorm(forward) <= 0.0f)
            forward[2] = 1.0f;
        createmat(im, forward, up);
        left->Place(im, ip);
    }
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    return true;
}

// Undoes Execute in order: the camera mode, then the victim is handed to its strangled state, then
// controls and the item set down. The ref is resolved and its type checked before the cast, as the
// item may have gone meanwhile.
void ZTeskerStartStrangleInElev::Terminate()
{
    if (!m_pPlayer)
        return;
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
    ZTK3Actor* victim = FrontActor(m_rVictim);
    ZGEOM* lift = m_rElevator ? ZGEOM::RefToPtr(m_rElevator) : nullptr;
    if (victim)
        victim->StartActorStrangulatedInElevator(lift);
    m_pPlayer->EnableControls();
    ZGEOM* left = m_rLeftItem ? ZGEOM::RefToPtr(m_rLeftItem) : nullptr;
    if (left && left->IsA<ZItem>())
        m_pPlayer->AttachItemToLeftHand(static_cast<ZItem*>(left));
}
