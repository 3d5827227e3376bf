/*
 * Carries out the player's actions on other bodies: changing into clothes from a body or a bundle,
 * pushing an actor, and taking and releasing a human shield. Execute starts an animation and
 * registers callbacks, the callbacks make the lasting change, and Terminate undoes what is still
 * pending. Bodies, bundles and victims are held as refs and resolved again at each step, so any of
 * them may have become null in between. The two shield actions are linked through the player: the
 * grab sets kStatusHumanShield and the shield target, and the release reads the victim from there
 * and clears both.
 */
#include "game/player/actions/teskerbodyactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/events/zattachgeomtobone.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3accessory.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/objects/clothbundle.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "game/player/tesker3level.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Resolves a ref to the wanted type. A ref of 0, one that no longer resolves and one to a geom of
// another type all give null, so callers need a single test.
template <class T>
T* RefAs(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<T>() ? static_cast<T*>(geom) : nullptr;
}

float FrameOfMeta(unsigned value, Animation::Header* anim)
{
    return float(ZTeskerAction::GetMetaKeyFrameNr(value, anim, nullptr));
}

}  // namespace

// ---- changing clothes ----

void ZTeskerActionChangeClothes::LeaveOwnClothes()
{
    // The level hears of the old clothes only if a bundle was really left behind; without a player
    // or a bundle nothing is reported.
    ZTesker3* player = m_pPlayer;
    if (ZTK3ClothBundle* bundle = player ? player->LeaveClothesBundle(nullptr) : nullptr)
        if (ZTK3LevelControl* level = TeskerLevelControl())
            level->OnDropTeskerClothBundle(bundle);
}

// Shared start of both ways of changing. CanStart lets the source of the clothes refuse before the
// animation plays or any state is touched.
bool ZTeskerActionChangeClothes::Execute()
{
    if (!m_pPlayer || !CanStart())
        return false;
    // An animation set beforehand takes precedence over the one found by name.
    if (!m_pAnim)
        m_pAnim = FindAnim(m_pPlayer, kAnimName);
    m_pChangeAnim = PlayAnim(m_pAnim, 0.0f, -1.0f);
    if (!m_pChangeAnim)
        return false;
    // The first callback, which takes the clothes, is placed by the distance between two meta
    // keys: with key 5 at frame 60 and key 1 at frame 10 it comes at 50. The second has a fixed
    // frame. CallBack tells them apart only by counting, so the first must come earlier.
    AddCallBack(FrameOfMeta(5, m_pAnim) - FrameOfMeta(1, m_pAnim), 0);
    AddCallBack(float(kSecondCallBackFrame), 0);
    // The camera may still be moved while he changes.
    m_pPlayer->DisableControls(0);
    m_pPlayer->m_bActive = 1;
    // Records that the controls are owed back. CallBack and Terminate both test and clear it, so
    // they are enabled once, whichever gets there first.
    m_bControlsOff = true;
    m_pPlayer->m_bChangingClothes = true;
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    m_bStarted = true;
    return true;
}

// The first call takes the clothes and keeps the controls off until the second. If the clothes
// cannot be taken, the controls come back at once and false is returned.
bool ZTeskerActionChangeClothes::CallBack()
{
    const uint32_t call = m_lCallBacks++;
    if (call == 0) {
        if (TakeClothes())
            return true;
        if (m_bControlsOff && m_pPlayer) {
            m_pPlayer->EnableControls();
            m_bControlsOff = false;
        }
        return false;
    }
    if (call == 1) {
        if (m_bControlsOff && m_pPlayer) {
            m_pPlayer->EnableControls();
            m_bControlsOff = false;
        }
        // The GUI goes off at the second callback and stays off until Terminate, which relies on
        // m_bGuiOff to know that it has to turn it on again.
        if (ZGui* gui = ZGui::Instance()) {
            gui->Disable(false);
            m_bGuiOff = true;
        }
    }
    return true;
}

// Once both callbacks have passed, the clothes are on and the controls are back, so moving or
// crouching may cut off the rest of the animation. Before that it changes nothing.
bool ZTeskerActionChangeClothes::Update()
{
    if (m_lCallBacks < 2 || !m_pPlayer)
        return true;
    if ((m_pPlayer->m_lStatus & kMoveBits) || m_pPlayer->IsCrouching()) {
        m_pPlayer->StopAllAnims(false);
        return false;
    }
    return true;
}

// Each flag is tested before its part is undone and cleared afterwards, so this fits an end at any
// stage. The GUI comes first because it has to return even when there is no player.
void ZTeskerActionChangeClothes::Terminate()
{
    if (m_bGuiOff)
        if (ZGui* gui = ZGui::Instance())
            gui->Enable();
    m_bGuiOff = false;
    if (!m_pPlayer)
        return;
    if (m_bControlsOff)
        m_pPlayer->EnableControls();
    m_bControlsOff = false;
    if (m_bStarted) {
        m_pPlayer->m_bChangingClothes = false;
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
    }
    m_bStarted = false;
}

// A null body or disguise is stored as ref 0, which later resolves to null and makes CanStart or
// TakeClothes refuse.
ZTeskerActionChangeClothesFromBody::ZTeskerActionChangeClothesFromBody(ZTK3Actor* body, ZTK3TkAs* disguise)
    : ZTeskerActionChangeClothes(kId)
{
    m_rBody = body ? body->GetRef() : 0;
    m_rDisguise = disguise ? disguise->GetRef() : 0;
}

bool ZTeskerActionChangeClothesFromBody::CanStart()
{
    ZTK3Actor* body = RefAs<ZTK3Actor>(m_rBody);
    // An awake body keeps its clothes.
    return body && body->GetActorState() != 1;
}

// The body is looked up again because it may have gone since the action started. All checks come
// before the first change, so a false result leaves both the body and the player's own clothes as
// they were.
bool ZTeskerActionChangeClothesFromBody::TakeClothes()
{
    ZTK3Actor* body = RefAs<ZTK3Actor>(m_rBody);
    ZTK3TkAs* disguise = RefAs<ZTK3TkAs>(m_rDisguise);
    if (!body || !disguise || !m_pPlayer)
        return false;
    // Pickup is turned off on the body before its clothes are taken from it.
    body->DisablePickupClothes();
    LeaveOwnClothes();
    // The accessories the body wears come along: the first three bone attachments of accessory
    // geoms, in event order, each taken off the body with its bone.
    SAccessoryGeom taken[kMaxAccessories] = {};
    int count = 0;
    // At most 32 events are examined. Events that are not bone attachments, or that hold something
    // other than an accessory, are skipped without using up a slot.
    ZEventBase* events[32];
    const unsigned n = body->CollectEvents(events, 32);
    for (unsigned i = 0; i < n && count < kMaxAccessories; ++i) {
        auto* attach = dynamic_cast<ZAttachGeomToBone*>(events[i]);
        ZTK3AccessoryGeom* geom = attach ? RefAs<ZTK3AccessoryGeom>(attach->m_rGeom) : nullptr;
        if (!geom)
            continue;
        // The geom was resolved before Detach, but the bone is read after it, so Detach has to
        // leave m_eBone alone.
        attach->Detach();
        taken[count].rGeom = geom->GetRef();
        taken[count].iBoneId = uint32_t(attach->m_eBone);
        ++count;
    }
    // Only the first count entries are filled. With two accessories count is 2 and the third entry
    // stays zero.
    m_pPlayer->ChangeIntoNewClothes(disguise, body, m_pPlayer->m_bClothesState, taken, count);
    body->OnChangeNude();
    m_pPlayer->SendChangedClothes();
    return true;
}

// Here the bundle stands for both the body and the disguise; the disguise inside it is kept
// separately in m_rBundleDisguise.
ZTeskerActionChangeClothesFromBundle::ZTeskerActionChangeClothesFromBundle(ZTK3ClothBundle* bundle)
    : ZTeskerActionChangeClothes(kId)
{
    m_rBody = bundle ? bundle->GetRef() : 0;
    m_rDisguise = bundle ? bundle->GetRef() : 0;
    m_rBundleDisguise = bundle ? bundle->m_rTkAs.m_rRef : 0;
}

// m_rDisguise holds the bundle's ref here, not a disguise, so it is resolved as a bundle and the
// disguise is then checked through it. The change is announced only if ChangeClothesFromBundle
// succeeded.
bool ZTeskerActionChangeClothesFromBundle::TakeClothes()
{
    auto* bundle = RefAs<ZTK3ClothBundle>(m_rDisguise);
    if (!bundle || !RefAs<ZTK3TkAs>(bundle->m_rTkAs) || !m_pPlayer)
        return false;
    if (!m_pPlayer->ChangeClothesFromBundle(bundle))
        return false;
    m_pPlayer->SendChangedClothes();
    return true;
}

// ---- pushing ----

ZTeskerActionPushActor::ZTeskerActionPushActor(ZTK3Actor* target) : ZTeskerAction(kId)
{
    m_rTarget = target ? target->GetRef() : 0;
}

ZTK3Actor* ZTeskerActionPushActor::Target() const
{
    return RefAs<ZTK3Actor>(m_rTarget);
}

// Plays the push with two callbacks, one for the shove and one on the last frame for the end.
// CallBack relies on them coming in that order.
bool ZTeskerActionPushActor::Execute()
{
    ZTK3Actor* target = Target();
    if (!m_pPlayer || !target)
        return false;
    if (!PlayAnim(m_pAnim, 0.0f, -1.0f))
        return false;
    // A speed of 1.5 gives a DFrame of 37.5. Zero or a negative speed leaves the rate that
    // PlayAnim set.
    if (m_fAnimSpeed > 0.0f) {
        // The layer's rate is its own from here on.
        m_pCurrentAnim->DFrame = m_fAnimSpeed * 25.0f;
    }
    // The shove comes at meta key 5. Without that key it falls at frame 15 in first person and at
    // frame 4 otherwise.
    int frame = GetMetaKeyFrameNr(5, m_pAnim, nullptr);
    if (frame < 0)
        frame = m_pPlayer->IsFirstPersonCamera() ? 15 : 4;
    AddCallBack(float(frame), 0);
    AddCallBack(float(m_pAnim->m_sFrames - 1), 0);
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // On this level the victim is never set. A target whose group name contains "barfighter", in
    // any case, does not get the pushing flag either, and m_bFlagsSet then stays as it was; a
    // missing group or name counts as no match.
    if (game && game->GetCurrentLevelNum() == kLevelBarFighters) {
        ZGEOM* group = target->ParentGroup();
        const char* name = group && group->GetName() ? group->GetName() : "";
        if (!SDL_strcasestr(name, "barfighter")) {
            m_pPlayer->m_bPushing = true;
            m_bFlagsSet = true;
        }
    } else {
        m_pPlayer->m_bPushing = true;
        m_pPlayer->SetCurrentVictim(target);
        m_bFlagsSet = true;
    }
    // Without m_bFlag the player is lined up with the target. The destination is his own position,
    // so he turns on the spot, and if no horizontal direction can be found he is left as he is.
    if (!m_bFlag) {
        float playerPos[3], targetPos[3], dir[3], matrix[9];
        m_pPlayer->GetWorldPosition(playerPos);
        target->GetWorldPosition(targetPos);
        if (TeskerObjectTools::HorizontalDir(dir, targetPos, playerPos)) {
            TeskerObjectTools::UprightAlong(matrix, dir);
            m_pPlayer->SetActiveAnimDestination(matrix, playerPos, 3.0f);
        }
    }
    return true;
}

// m_bFirst flips at each call: while it is false the call is the shove and the action goes on, and
// the next call clears the pushing state and returns false. Clearing m_bFlagsSet there leaves
// Terminate nothing to do.
bool ZTeskerActionPushActor::CallBack()
{
    if (!m_pPlayer)
        return false;
    const bool pushed = m_bFirst;
    m_bFirst = !m_bFirst;
    if (!pushed) {
        if (ZTK3Actor* target = Target()) {
            float root[3];
            m_pPlayer->GetRootPoint(root);
            target->OnPushed(root, false, m_bFlag);
        }
        return true;
    }
    m_pPlayer->m_bPushing = false;
    m_pPlayer->SetCurrentVictim(nullptr);
    m_bFlagsSet = false;
    return false;
}

// Matters when the push ends before its last callback. The victim is cleared only if it is still
// this target, so one set by something else in the meantime is kept.
void ZTeskerActionPushActor::Terminate()
{
    if (!m_bFlagsSet || !m_pPlayer)
        return;
    m_bFlagsSet = false;
    m_pPlayer->m_bPushing = false;
    ZTK3Actor* target = Target();
    if (target && m_pPlayer->CurrentVictim() == target)
        m_pPlayer->SetCurrentVictim(nullptr);
}

// ---- human shield ----

ZTeskerActionHumanShield::ZTeskerActionHumanShield(ZTesker3* player, ZTK3Actor* victim)
    : ZLnkAction(kId), m_rVictim(victim ? victim->GetRef() : 0), m_pPlayer(player)
{
    // Without a player passed in, player 0 is used, provided he is a ZTesker3.
    if (!m_pPlayer && g_pGameData) {
        ZPlayer* p = g_pGameData->GetPlayer(0);
        m_pPlayer = p && p->IsA<ZTesker3>() ? static_cast<ZTesker3*>(p) : nullptr;
    }
    if (m_pPlayer)
        m_pGrabAnim = ZTeskerAction::FindAnim(m_pPlayer, kGrabAnim);
}

ZTK3Actor* ZTeskerActionHumanShield::Victim() const
{
    return RefAs<ZTK3Actor>(m_rVictim);
}

// Moves the victim to the player's position and rotation, unless something lies on the way of his
// pelvis. A victim without a usable pelvis bone is moved without that test.
void ZTeskerActionHumanShield::SnapTargetToPos()
{
    ZTK3Actor* victim = Victim();
    if (!victim || !m_pPlayer)
        return;
    float mat[9], pos[3];
    m_pPlayer->GetRootTM(mat, pos);
    const int pelvis = victim->PelvisBoneIndex();
    float local[3];
    if (pelvis >= 0 && victim->GetIKBonePos(pelvis, local)) {
        // From the pelvis where it is to where it will be: its local position less 72.75 along
        // z, in the player's frame.
        float from[3] = {local[0], local[1], local[2]};
        victim->GetRootPoint(from);
        // With a local pelvis of (0, 95, 10), z becomes -62.75; for an unturned player at (100, 0,
        // 200) the pelvis would end at (100, 95, 137.25).
        local[2] -= 72.75f;
        float to[3];
        vmmul(to, local, mat);
        for (int k = 0; k < 3; ++k)
            to[k] += pos[k];
        const float segment[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        float hit[3];
        // On a hit the victim stays where he is and the grab goes on without the snap.
        if (TeskerObjectTools::WorldLineHit(from, segment, 0x20, 0x200002, hit))
            return;
    }
    victim->MoveToMatPos(mat, pos);
}

// The player's animation is started first, so if it fails the victim has not been touched.
bool ZTeskerActionHumanShield::Execute()
{
    ZTK3Actor* victim = Victim();
    if (!m_pPlayer || !victim)
        return false;
    m_pGrab = m_pPlayer->ActivateAnim(m_pGrabAnim, 1);
    if (!m_pGrab)
        return false;
    // Leads to CallBack at the last frame of the grab; until then the shield does not count as
    // taken.
    m_pGrab->AddCallBack(float(m_pGrabAnim->m_sFrames - 1),
                         static_cast<ZAnimCallBack>(&ZIKLNKOBJ::CallBackLnkActionBone), 0, 0, 0);
    victim->DropItemsInHand();
    // The victim's running animations are stopped before his part of the grab starts, or the new
    // one would be stopped along with them.
    victim->StopAllAnims(false);
    m_pPlayer->SetHumanShieldTarget(victim);
    ScriptSendCommand(victim, kMsgEnterHumanShieldState, nullptr);
    victim->ActivateAnimSegment(ZTK3Actor::m_pAnimHumanShieldGrab, 1, 0.0f, -1.0f, 1.0f);
    victim->LookAt(0);
    SnapTargetToPos();
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    m_bThirdPersonForced = true;
    if (ZTK3Camera* camera = m_pPlayer->m_pCameraController) {
        camera->PushDesiredCameraDist(kCameraDist);
        // Remembers the pushed distance so that Terminate pops it exactly once, and only if there
        // was a camera to push it on.
        m_bCameraPushed = true;
    }
    victim->SetMovePoolWeight(0.0f);
    if (ZOSD* osd = ZOSD::Instance())
        osd->m_bHumanShield = true;
    return true;
}

// Setting kStatusHumanShield marks the grab as complete. Terminate reads this bit to decide
// whether the victim stays held or is let go.
bool ZTeskerActionHumanShield::CallBack()
{
    if (!m_pPlayer)
        return false;
    m_pPlayer->m_iStatus |= kStatusHumanShield;
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->OnTeskerTakeHumanShield(Victim());
    return false;
}

// Ends the action as soon as the victim is gone or no longer in state 1. The status bit is cleared
// here, so Terminate then gives back third person as well.
bool ZTeskerActionHumanShield::Update()
{
    ZTK3Actor* victim = Victim();
    if (victim && victim->GetActorState() == 1)
        return true;
    if (m_pPlayer) {
        m_pPlayer->m_iStatus &= ~kStatusHumanShield;
        m_pPlayer->SetHumanShieldTarget(nullptr);
    }
    if (ZOSD* osd = ZOSD::Instance())
        osd->m_bHumanShield = false;
    return false;
}

void ZTeskerActionHumanShield::Terminate()
{
    if (m_bCameraPushed && m_pPlayer && m_pPlayer->m_pCameraController)
        m_pPlayer->m_pCameraController->PopDesiredCameraDist();
    m_bCameraPushed = false;
    // The shield movement keeps third person while it holds the victim and gives it back.
    if (m_bThirdPersonForced && m_pPlayer && !(m_pPlayer->m_iStatus & kStatusHumanShield))
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
    m_bThirdPersonForced = false;
    // Removed before the grab finished: the shield movement never takes over, so the victim is
    // let go here.
    ZTK3Actor* victim = Victim();
    // Both tests are needed: the bit is missing only if the grab did not complete, and the victim
    // must still be the player's current shield. He then gets back the weight that Execute set to
    // 0.
    if (m_pPlayer && !(m_pPlayer->m_iStatus & kStatusHumanShield) && victim &&
        m_pPlayer->m_pHumanShieldVictim == victim) {
        m_pPlayer->SetHumanShieldTarget(nullptr);
        victim->SetMovePoolWeight(1.0f);
        ScriptSendCommand(victim, kMsgResumeFromZombie, nullptr);
        if (ZOSD* osd = ZOSD::Instance())
            osd->m_bHumanShield = false;
    }
}

// The victim is read from the player when the action is made, so a shield target set later is not
// picked up.
ZTeskerActionHumanShieldRelease::ZTeskerActionHumanShieldRelease(ZTesker3* player) : ZLnkAction(kId), m_pPlayer(player)
{
    if (!m_pPlayer && g_pGameData) {
        ZPlayer* p = g_pGameData->GetPlayer(0);
        m_pPlayer = p && p->IsA<ZTesker3>() ? static_cast<ZTesker3*>(p) : nullptr;
    }
    if (m_pPlayer) {
        m_pReleaseAnim = ZTeskerAction::FindAnim(m_pPlayer, kReleaseAnim);
        m_rVictim = m_pPlayer->m_pHumanShieldVictim ? m_pPlayer->m_pHumanShieldVictim->GetRef() : 0;
    }
}

ZTK3Actor* ZTeskerActionHumanShieldRelease::Victim() const
{
    return RefAs<ZTK3Actor>(m_rVictim);
}

// The player's release must start, but the victim is optional: without him the animation plays
// alone.
bool ZTeskerActionHumanShieldRelease::Execute()
{
    if (!m_pPlayer)
        return false;
    m_pRelease = m_pPlayer->ActivateAnim(m_pReleaseAnim, 1);
    if (!m_pRelease)
        return false;
    m_pRelease->AddCallBack(float(m_pReleaseAnim->m_sFrames - 1),
                            static_cast<ZAnimCallBack>(&ZIKLNKOBJ::CallBackLnkActionBone), 0, 0, 0);
    if (ZTK3Actor* victim = Victim()) {
        victim->StopAllAnims(false);
        victim->ActivateAnimSegment(ZTK3Actor::m_pAnimHumanShieldKnockout, 1, 0.0f, -1.0f, 1.0f);
    }
    return true;
}

// Called from the callback and again from Terminate. The flag lets the message go out only once,
// and it is set even when the victim no longer resolves.
void ZTeskerActionHumanShieldRelease::KnockOut()
{
    if (m_bKnockedOut)
        return;
    m_bKnockedOut = 1;
    if (ZTK3Actor* victim = Victim())
        ScriptSendCommand(victim, kMsgActorUnconscious, nullptr);
}

bool ZTeskerActionHumanShieldRelease::CallBack()
{
    KnockOut();
    return false;
}

// There is no test for a completed release: whenever it ends, the victim gets his weight back, the
// player is freed of the shield, and KnockOut makes up for a callback that did not come.
void ZTeskerActionHumanShieldRelease::Terminate()
{
    if (ZTK3Actor* victim = Victim())
        victim->SetMovePoolWeight(1.0f);
    if (m_pPlayer) {
        m_pPlayer->m_iStatus &= ~ZTeskerActionHumanShield::kStatusHumanShield;
        m_pPlayer->SetHumanShieldTarget(nullptr);
    }
    KnockOut();
}
