/*
 * Runs the player's two close-combat kills, with the fibre wire and with the syringe. The wire
 * action blends a tightening pose while fire is held, and on release tests the target and starts a
 * paired animation through the player's kill lineup. The syringe action starts such a lineup too,
 * or plays a solo animation whose callback applies the effect to an item or an unconscious actor.
 * Targets are kept as refs and resolved at use. The state or mode chosen on the way decides what
 * Terminate has to undo.
 */
#include "game/player/actions/teskerkillactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementkilllineup.h"
#include "game/player/tesker3.h"
#include "host/mods/modmanager.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned kKillUpperBody = 256;
constexpr uint32_t kActorFlagNoStrangle = 0x10000;
constexpr uint32_t kActorFlagUnaware = 0x800000;
constexpr uint32_t kItemHeldBits = 0x44000;
constexpr uint16_t kKillCallBack = 1;

TIMETYPE KillNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE{};
}

// Despite its name, the secs field counts 1024 to the second: a difference of 512 gives 0.5.
float KillSeconds(TIMETYPE from)
{
    return float(KillNow().secs - from.secs) / 1024.0f;
}

// Null when the game data is absent or of another class. Callers then skip the level's hooks and
// treat its vetoes as not given.
ZTK3LevelControl* KillLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// Asks the player's own Anim first and falls back to LookupAnim, so the result is null only if
// both fail or an argument is null.
Animation::Header* KillAnim(ZTesker3* player, const char* name)
{
    if (!player || !name)
        return nullptr;
    Animation::Header* anim = player->Anim(name);
    return anim ? anim : player->LookupAnim(name);
}

void IdentityTarget(ZTK3MovementKillTargetAnimLineup* lineup, float offset)
{
    // Not the unit matrix, in spite of the name: it exchanges the x and z axes and leaves y alone.
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    std::memcpy(lineup->m_mRelativeTarget, kIdentity, sizeof kIdentity);
    lineup->m_vRelativeTarget[0] = 0.0f;
    lineup->m_vRelativeTarget[1] = 0.0f;
    lineup->m_vRelativeTarget[2] = offset;
}

// Gives null for ref 0, for a ref that no longer resolves and for an object that is not an actor,
// so callers need a single null test.
ZTK3Actor* ActorOf(unsigned long ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

}  // namespace

// ---- fibre wire ----

ZTeskerActionStrangulate::ZTeskerActionStrangulate(ZTesker3* player, ZGEOM* wireTemplate)
    : ZLnkAction(kId), m_pPlayer(player), m_rWireTemplate(wireTemplate ? wireTemplate->GetRef() : 0)
{
}

ZTK3Actor* ZTeskerActionStrangulate::Target() const
{
    return ActorOf(m_rTarget);
}

void ZTeskerActionStrangulate::SendToWire(const char* message)
{
    // The message goes to whatever the right hand holds at that moment, without a check of its
    // type. With an empty hand or no engine database it is dropped silently.
    ZItem* wire = m_pPlayer ? m_pPlayer->GetRHandItem() : nullptr;
    if (wire && g_pEngineData)
        m_pPlayer->SendCommand(wire, g_pEngineData->RegisterZMsg(message, 0, nullptr, 0), nullptr);
}

bool ZTeskerActionStrangulate::Execute()
{
    if (!m_pPlayer)
        return false;
    m_tStart = KillNow();
    m_eState = kTightening;
    Animation::Header* tighten = KillAnim(m_pPlayer, m_pTightenAnim);
    // Holds the last frame number, not seconds: 51 frames give 50, which Update divides by 25 to
    // get 2 seconds. A missing animation gives 0.
    m_fTightenLength = tighten ? float(tighten->m_sFrames - 1) : 0.0f;
    SendToWire("MSG_ACTIVATEPIANOWIRE");
    return true;
}

bool ZTeskerActionStrangulate::Update()
{
    if (!m_pPlayer)
        return false;
    // Dropped on every update and raised again below only while tightening, so it cannot outlast
    // that state.
    m_pPlayer->m_bTighteningFiberWire = false;
    if (m_eState != kTightening)
        return m_eState != kReleased;
    m_pPlayer->m_bTighteningFiberWire = true;
    // Getting onto a movement guide cancels the attempt. kReleased makes Terminate deactivate the
    // wire and clear the kill flags.
    if (m_pPlayer->IsOnMovementGuide()) {
        m_eState = kReleased;
        return false;
    }
    // With this option on, the tightening phase is skipped and the first update goes straight to
    // Release, even while fire is held.
    const bool simple = BuiltinModOption("kelvane.vesprin_weapons", "simple_wire");
    if (m_pPlayer->IsFiringWeapon() && !simple) {
        Animation::Header* tighten = KillAnim(m_pPlayer, m_pTightenAnim);
        if (m_pPlayer->IsCrouchingMode(true))
            if (Animation::Header* crouched = KillAnim(m_pPlayer, m_pTightenCrouchAnim))
                tighten = crouched;
        const float length = m_fTightenLength / 25.0f;
        // Capped at 1, so the pose stays fully tightened while fire is held on. A zero length
        // gives 1 at once and avoids the division. The length comes from the standing animation
        // even when the crouched one is shown.
        const float fraction = length > 0.0f ? std::fmin(1.0f, KillSeconds(m_tStart) / length) : 1.0f;
        if (tighten)
            m_pPlayer->SetBoneFrameBlend(tighten, fraction, tighten->m_fLength * 0.04f, false, kKillUpperBody);
        // Past the halfway point, after 1 second of a 2-second pull, the player counts as
        // strangling. The victim is read again on each update, so it follows a change of
        // close-combat target.
        if (fraction > 0.5f) {
            m_pPlayer->m_bStrangulating = true;
            m_pPlayer->SetCurrentVictim(m_pPlayer->CloseCombatTarget());
        }
        return true;
    }
    return Release();
}

// Needs more than its name says: the player must also be behind the target. The level may veto
// first. Heights are zeroed, so only the horizontal directions count.
bool ZTeskerActionStrangulate::TargetInFront(ZTK3Actor* target)
{
    if (!target || !m_pPlayer)
        return false;
    if (ZTK3LevelControl* level = KillLevelControl())
        if (!level->CanTeskerFiberWireTarget(target))
            return false;
    float tm[9], tp[3], pm[9], pp[3];
    target->GetRootTM(tm, tp);
    m_pPlayer->GetRootTM(pm, pp);
    float toPlayer[3] = {pp[0] - tp[0], 0.0f, pp[2] - tp[2]};
    float toTarget[3] = {-toPlayer[0], 0.0f, -toPlayer[2]};
    vnorm(toPlayer);
    vnorm(toTarget);
    // Both face along the negated z row of their root matrices.
    float targetForward[3] = {-tm[0], 0.0f, -tm[2]};
    float playerForward[3] = {-pm[0], 0.0f, -pm[2]};
    vnorm(targetForward);
    vnorm(playerForward);
    const float behind = targetForward[0] * toPlayer[0] + targetForward[2] * toPlayer[2];
    const float ahead = playerForward[0] * toTarget[0] + playerForward[2] * toTarget[2];
    // The first test accepts a player within 60 degrees of straight behind the target, as cos 120
    // is -0.5: directly behind gives -1 and passes, directly beside gives 0 and fails. The second
    // wants the target within 45 degrees of the player's facing. The 1e-6 margins keep the exact
    // limits inside.
    return behind <= std::cos(120.0f * float(M_PI) / 180.0f) + 1e-6f && ahead >= 0.70710677f - 1e-6f;
}

bool ZTeskerActionStrangulate::UseHighStrangle(ZTK3Actor* target)
{
    float neck[3] = {}, root[3] = {};
    float m[9], p[3];
    const int bone = target ? target->NeckBoneIndex() : -1;
    if (bone < 0 || !target->GetBoneMatPos(m, p, bone))
        return false;
    std::memcpy(neck, p, sizeof p);
    // GetRootPoint changes its point in place: the neck's bone position becomes a point placed by
    // the target's root, and the zero vector below becomes the player's own root position. A neck
    // 190 above that root selects the high variant, and exactly 180 does not.
    target->GetRootPoint(neck);
    m_pPlayer->GetRootPoint(root);
    return neck[1] - root[1] > 180.0f;
}

bool ZTeskerActionStrangulate::StartLineup(ZTK3Actor* target, const char* playerAnim, const char* victimAnim,
                                           int killType, float offset, bool align)
{
    ZTK3MovementKillTargetAnimLineup* lineup = m_pPlayer->KillLineup();
    if (!lineup)
        return false;
    lineup->m_bForceThirdPerson = true;
    lineup->m_bReleaseAllowed = true;
    lineup->m_bAlign = align;
    // Without align the offset is ignored and the lineup's relative target is left as it was.
    if (align)
        IdentityTarget(lineup, offset);
    return lineup->ActivateMovement(KillAnim(m_pPlayer, playerAnim), target, m_rWireTemplate, victimAnim, killType);
}

bool ZTeskerActionStrangulate::Release()
{
    // Stamped before the target is tested, so a failed attempt counts as well.
    m_pPlayer->m_tCloseCombatStamp = KillNow();
    ZTK3Actor* target = m_pPlayer->CloseCombatTarget();
    m_rTarget = target ? target->GetRef() : 0;
    m_tKillStart = KillNow();
    ZTK3LevelControl* level = KillLevelControl();
    if (!target) {
        m_eState = kReleased;
        return false;
    }
    // The level is asked before the other tests, so its hook runs even for a target they will
    // reject. With no level control nothing is refused.
    const bool refused = level && !level->OnTeskerMayStrangulateTarget(target);
    if (!TargetInFront(target) || target->m_iSitState == 4 || target->IsSleeping() ||
        (target->m_lMFlagsLoadSaveMask & kActorFlagNoStrangle) || target->IsUnconscious() || refused ||
        target->GetActorState() != 1) {
        m_eState = kReleased;
        return false;
    }
    // Cleared only after all the tests have passed, so a rejected attempt leaves the target's
    // flags unchanged.
    target->m_lMFlagsLoadSaveMask &= ~kActorFlagUnaware;
    bool started = false;
    if (target->m_iSitState == 1) {
        m_eState = kChair;
        Animation::Header* chair = target->GetAnimHeaderFromVariation(ZTK3Actor::m_pAnimDieStrangleChair);
        // Set up here rather than through StartLineup, because the victim's animation is already a
        // header from the target's variation, while StartLineup takes a name.
        ZTK3MovementKillTargetAnimLineup* lineup = m_pPlayer->KillLineup();
        if (lineup) {
            lineup->m_bForceThirdPerson = true;
            lineup->m_bReleaseAllowed = true;
            lineup->m_bAlign = true;
            IdentityTarget(lineup, -85.0f);
            started = lineup->ActivateMovement(KillAnim(m_pPlayer, "/Die/Garotte_Sit"), target, m_rWireTemplate,
                                               chair, ZTK3MovementKillTargetAnimLineup::kSeated);
        }
    } else if (target->m_iSitState == 2) {
        m_eState = kQuick;
        started = StartLineup(target, "/Die/Garotte_Quick", nullptr, ZTK3MovementKillTargetAnimLineup::kQuickStrangle,
                              0.0f, false);
    } else if (m_pPlayer->IsOnStairs() || target->IsOnStairs() || m_pPlayer->CheckGeometryInFront(false) ||
               m_pPlayer->CheckGeometryInFront(true)) {
        // Stairs under either one, or geometry in front of the player, rule out the standard
        // strangle. The quick kinds name no victim animation and stand at -40 instead of -50.
        m_eState = kQuick;
        const bool high = UseHighStrangle(target);
        started = StartLineup(target, high ? "/Die/Garotte_Quick_High" : "/Die/Garotte_Quick", nullptr,
                              high ? ZTK3MovementKillTargetAnimLineup::kQuickStrangleHigh
                                   : ZTK3MovementKillTargetAnimLineup::kQuickStrangle,
                              -40.0f, true);
    } else {
        m_eState = kNormal;
        const char* victimAnim = nullptr;
        // Returns the player's animation and fills in the victim's, so the two are chosen as a
        // pair for this target.
        m_pStrangleAnim = m_pPlayer->GetAnimStrangle(&victimAnim, target);
        m_pVictimAnim = victimAnim;
        started = StartLineup(target, m_pStrangleAnim, victimAnim, ZTK3MovementKillTargetAnimLineup::kStandard, -50.0f,
                              true);
        // A standard lineup that will not start is retried as a quick one before the attempt is
        // given up.
        if (!started) {
            m_eState = kQuick;
            const bool high = UseHighStrangle(target);
            started = StartLineup(target, high ? "/Die/Garotte_Quick_High" : "/Die/Garotte_Quick", nullptr,
                                  high ? ZTK3MovementKillTargetAnimLineup::kQuickStrangleHigh
                                       : ZTK3MovementKillTargetAnimLineup::kQuickStrangle,
                                  -40.0f, true);
        }
    }
    if (!started) {
        m_eState = kReleased;
        return false;
    }
    m_pPlayer->m_bStrangulating = true;
    m_pPlayer->SetCurrentVictim(target);
    // False is returned after success as well as failure, and m_eState tells them apart. A started
    // kill stays in kChair, kQuick or kNormal, and Terminate then leaves the wire and kill flags
    // to the running lineup.
    return false;
}

void ZTeskerActionStrangulate::Terminate()
{
    if (!m_pPlayer)
        return;
    m_pPlayer->m_bTighteningFiberWire = false;
    // Only a failed or cancelled release deactivates the wire. An action stopped while tightening
    // clears the kill flags without sending the message.
    if (m_eState == kReleased)
        SendToWire("MSG_DEACTIVATEPIANOWIRE");
    if (m_eState == kTightening || m_eState == kReleased)
        m_pPlayer->ClearKillFlags();
}

// ---- syringe ----

ZTeskerActionSyringe::ZTeskerActionSyringe(ZTesker3* player, ZTK3ItemWeapon* syringe, ZTK3Actor* actor, ZItem* item,
                                           float height)
    : ZLnkAction(kId), m_eMode(item ? kOnItem : kOnActor), m_pPlayer(player),
      m_rWeapon(syringe ? syringe->GetRef() : 0), m_rTarget(actor ? actor->GetRef() : 0),
      m_rItem(item ? item->GetRef() : 0), m_fHeight(height)
{
    // The item's place is recorded now, before Execute can change its owner, and PlayOnItem later
    // works from this copy.
    if (item)
        item->GetRootTM(m_mItem, m_vItem);
    // The player counts as injecting from construction, not from Execute, and Terminate resets
    // these fields. An item takes precedence over an actor, so the victim is then null.
    if (m_pPlayer) {
        m_pPlayer->m_bInjecting = true;
        m_pPlayer->m_fInjectingTime = 0.0f;
        m_pPlayer->SetCurrentVictim(item ? nullptr : actor);
    }
}

int ZTeskerActionSyringe::SyringeKind() const
{
    ZGEOM* geom = m_rWeapon ? ZGEOM::RefToPtr(m_rWeapon) : nullptr;
    // Returns 0 when the weapon is gone or of another class, which matches none of the kinds
    // tested below.
    return geom && geom->IsA<ZTK3ItemWeapon>() ? int(static_cast<ZTK3ItemWeapon*>(geom)->GetTK3ItemType()) : 0;
}

ZTK3Actor* ZTeskerActionSyringe::Target() const
{
    return ActorOf(m_rTarget);
}

ZItem* ZTeskerActionSyringe::Item() const
{
    ZGEOM* geom = m_rItem ? ZGEOM::RefToPtr(m_rItem) : nullptr;
    return geom && geom->IsA<ZItem>() ? static_cast<ZItem*>(geom) : nullptr;
}

bool ZTeskerActionSyringe::PlayOnItem(float height)
{
    m_pPlayer->DisableControls(0);
    // Remembered so that Terminate enables the controls only if they were disabled here.
    m_bControlsOff = true;
    m_pPlayerAnim = KillAnim(m_pPlayer, ZTesker3::GetAnimUseSyringeOnItem(height));
    Animation::ActiveAnimation* layer =
        m_pPlayerAnim ? m_pPlayer->ActivateAnimSegment(m_pPlayerAnim, 1, 0.0f, float(m_pPlayerAnim->m_sFrames - 1), 1.0f)
                      : nullptr;
    if (layer)
        layer->AddCallBack(float(m_pPlayerAnim->m_sFrames - 1 - 6),
                           static_cast<ZAnimCallBack>(&ZIKLNKOBJ::CallBackLnkActionBone), 0, kKillCallBack, 0);
    // Faces the item from 40 away on its own side.
    float root[3] = {}, at[3] = {m_vItem[0], m_vItem[1], m_vItem[2]};
    m_pPlayer->GetRootPoint(root);
    float away[3] = {root[0] - at[0], 0.0f, root[2] - at[2]};
    vnorm(away);
    // With the item at x 0 and the player at x 100, the destination is x 40. The height stays that
    // of the player's root, so he is not moved up or down to the item.
    const float position[3] = {at[0] + away[0] * 40.0f, root[1], at[2] + away[2] * 40.0f};
    float matrix[9];
    createmat(matrix, away, nullptr);
    m_pPlayer->SetActiveAnimDestination(matrix, position, 20.0f);
    m_pPlayer->OnFirstPersonModeForceThirdPersonModeEnter();
    return true;
}

bool ZTeskerActionSyringe::ExecuteOnActor(ZTK3Actor* actor)
{
    // Refused before anything about the actor is changed.
    if (actor->m_iSitState == 4)
        return false;
    actor->StopAllAnims(false);
    actor->LookAt(0);
    actor->SetSeeing(false);
    const int kind = SyringeKind();
    if (kind == 52 || kind == 54)
        actor->m_lMFlagsLoadSaveMask &= ~kActorFlagUnaware;
    if (actor->IsUnconscious()) {
        // An unconscious actor gets the solo animation instead of a lineup. The new mode also
        // steers Update, CallBack and Terminate, so it must be set before they run.
        m_eMode = kNoLineup;
        ScriptSendCommand(actor, ZTK3MovementKillTargetAnimLineup::kMsgDropItemsInHands, nullptr);
        ScriptSendCommand(actor, ZTK3MovementKillTargetAnimLineup::kMsgEnterZombie, nullptr);
        float neck[3] = {}, root[3] = {};
        float m[9], p[3];
        if (actor->NeckBoneIndex() >= 0 && actor->GetBoneMatPos(m, p, actor->NeckBoneIndex())) {
            std::memcpy(neck, p, sizeof p);
            actor->GetRootPoint(neck);
        }
        m_pPlayer->GetRootPoint(root);
        m_fHeight = neck[1] - root[1];
        // The body's transform takes the item's place, so PlayOnItem can walk the player up to it
        // in the same way.
        actor->GetRootTM(m_mItem, m_vItem);
        return PlayOnItem(m_fHeight);
    }
    ZTK3MovementKillTargetAnimLineup* lineup = m_pPlayer->KillLineup();
    if (!lineup)
        return false;
    lineup->m_bForceThirdPerson = true;
    lineup->m_bAlign = true;
    const char* playerAnim = nullptr;
    Animation::Header* victimAnim = nullptr;
    int killType = 0;
    float offset = -68.0f;
    // The default of -68 survives only for a standing target in the open. Sit states 1 and 2 use
    // -85, state 3 uses 40 with its own matrix, and stairs or blocked space use -40.
    IdentityTarget(lineup, offset);
    const int sit = actor->m_iSitState;
    if (sit >= 1 && sit <= 3) {
        playerAnim = ZTesker3::GetAnimUseSyringe(sit);
        if (sit == 3) {
            const float along[3] = {0.0f, 0.0f, -1.0f};
            float m[9];
            createmat(m, along, nullptr);
            std::memcpy(lineup->m_mRelativeTarget, m, sizeof m);
            lineup->m_vRelativeTarget[2] = 40.0f;
            killType = 4;
        } else {
            IdentityTarget(lineup, -85.0f);
            victimAnim = actor->GetAnimDieSyringe();
            killType = sit == 1 ? 4 : 3;
        }
    } else if (m_pPlayer->IsOnStairs() || actor->IsOnStairs() || m_pPlayer->CheckGeometryInFront(false)) {
        playerAnim = ZTesker3::GetAnimUseSyringe(true);
        IdentityTarget(lineup, -40.0f);
        killType = 1;
    } else {
        playerAnim = actor->HasCostumeDieSyringeAnim() ? "/Die/Syringe_Costume" : ZTesker3::GetAnimUseSyringe(false);
        victimAnim = actor->GetAnimDieSyringe();
    }
    m_pPlayerAnim = KillAnim(m_pPlayer, playerAnim);
    if (!lineup->ActivateMovement(m_pPlayerAnim, actor, m_rWeapon, victimAnim, killType))
        return false;
    // Set once the movement has started, so a failed start leaves both fields alone. Kind 51 marks
    // the victim as unconscious.
    lineup->m_bReleaseAllowed = true;
    lineup->m_bUnconscious = kind == 51;
    m_bInLineup = true;
    return true;
}

bool ZTeskerActionSyringe::Execute()
{
    if (!m_pPlayer)
        return false;
    bool ok = false;
    if (m_eMode == kOnItem) {
        ZItem* item = Item();
        if (!item)
            return false;
        ZGEOM* owner = item->GetItemOwner();
        // An item inside a container stays with it. Any other item is taken over by the player and
        // given the held bits, and CallBack reverses both.
        if (!owner || !owner->IsA<ZTK3ItemContainer>()) {
            item->SetItemOwner(m_pPlayer->GetRef(), nullptr, true, true);
            item->m_pBaseGeom->SetControl(kItemHeldBits, 0);
        }
        ok = PlayOnItem(m_fHeight);
    } else if (ZTK3Actor* actor = Target()) {
        ok = ExecuteOnActor(actor);
    }
    // Also reached when the start failed, so the fire lock is set then too, and Terminate is what
    // lifts it.
    m_tStart = KillNow();
    m_pPlayer->m_lFlags |= ZTK3WeaponsControl::kFireLock;
    return ok;
}

bool ZTeskerActionSyringe::Update()
{
    if (!m_pPlayer)
        return false;
    // A lineup kill ends when its lineup stops or when the animation's time is up, whichever comes
    // first.
    if (m_bInLineup) {
        ZTK3MovementKillTargetAnimLineup* lineup = m_pPlayer->KillLineup();
        if (!lineup || !lineup->m_bActive)
            return false;
    }
    if (m_eMode == kOnItem && !Item())
        return false;
    if (m_eMode == kNoLineup && !Target())
        return false;
    // Each frame lasts 0.04 seconds, so 51 frames run for 2 seconds. With no animation the length
    // is 0 and the first update ends the action.
    const float length = m_pPlayerAnim ? float(m_pPlayerAnim->m_sFrames - 1) * 0.04f : 0.0f;
    return KillSeconds(m_tStart) < length;
}

bool ZTeskerActionSyringe::CallBack()
{
    const int kind = SyringeKind();
    ZTK3LevelControl* level = KillLevelControl();
    // Only the two solo modes act here. In kOnActor mode nothing happens, since PlayOnItem alone
    // registers this callback.
    if (m_eMode == kNoLineup) {
        ZTK3Actor* actor = Target();
        if (!actor || !m_pPlayer)
            return false;
        if (level)
            level->OnTeskerUseSyringe(kind);
        ZTK3Damage damage;
        std::memset(&damage, 0, sizeof damage);
        damage.m_rAttacker = m_pPlayer->GetRef();
        damage.m_eKind = kDamageMinusOne;
        damage.m_fAmount = 1.0f;
        m_pPlayer->SendCommand(actor, g_pEngineData->RegisterZMsg("MSG_DAMAGE", 0, nullptr, 0), &damage);
        // Recorded between the two messages, so the weapon is already on the actor when the death
        // message goes out.
        actor->m_rLastDamageWeapon = m_rWeapon;
        ScriptSendCommand(actor, ZTK3MovementKillTargetAnimLineup::kMsgDead, nullptr);
        if (level) {
            level->IncCleanKills(actor->GetRef());
            level->WeaponUsed(m_rWeapon, actor->GetRef());
        }
    } else if (m_eMode == kOnItem) {
        ZItem* item = Item();
        if (!item || !m_pPlayer)
            return false;
        // Released only if the player still owns it. An item left in its container, or one that
        // has changed owner since, keeps its owner and control bits.
        if (item->GetItemOwner() == m_pPlayer) {
            item->m_pBaseGeom->SetControl(0, kItemHeldBits);
            item->SetItemOwner(0, nullptr, true, true);
        }
        if (item->IsA<ZTK3Item>()) {
            auto* poisoned = static_cast<ZTK3Item*>(item);
            // Replaces the low four bits and keeps the high ones: 0x32 becomes 0x34 with kind 53.
            // A kind not listed clears the low bits, giving 0x30.
            poisoned->m_nInfection &= ~uint8_t(0x0F);
            poisoned->m_nInfection |= kind == 51 ? 2 : kind == 54 ? 1 : kind == 53 ? 4 : 0;
        }
        if (level) {
            level->OnTeskerUseSyringeOnItem(item);
            level->OnTeskerUseSyringe(kind);
        }
    }
    return false;
}

void ZTeskerActionSyringe::Terminate()
{
    if (!m_pPlayer)
        return;
    m_pPlayer->m_bInjecting = false;
    m_pPlayer->m_fInjectingTime = 0.0f;
    m_pPlayer->SetCurrentVictim(nullptr);
    if (m_eMode == kOnItem || m_eMode == kNoLineup) {
        m_pPlayer->OnFirstPersonModeForceThirdPersonModeLeave();
        if (m_bControlsOff)
            m_pPlayer->EnableControls();
    } else {
        // In lineup mode the controls were never disabled by this action; the movement block is
        // lifted instead.
        m_pPlayer->m_bDisableMovement = false;
    }
    m_pPlayer->m_lFlags &= ~ZTK3WeaponsControl::kFireLock;
    // Using the syringe on an item does not count as close combat, so the stamp is left alone.
    if (m_eMode == kOnActor || m_eMode == kNoLineup)
        m_pPlayer->m_tCloseCombatStamp = KillNow();
}
