// The game actor's attacks at close range: a punch with either hand, a bite with the head and a
// stun-gun hit. Each plays its animation and, at the callback frame, hits whoever is in a small
// box at the hand or head.
#include "game/actors/tk3actorlinkactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

// The size of each result array, and so the most bodies one attack can consider. The attacker is
// filtered out only afterwards and may take up one of the places.
constexpr int kMaxHits = 4;
// Shared by the punch and the stun gun; a bite brings its own amount.
constexpr float kHandDamage = 5.0f;
constexpr float kHandBox[3] = {10.0f, 10.0f, 10.0f};
constexpr float kHeadBox[3] = {40.0f, 10.0f, 10.0f};
constexpr float kHeadShift = -15.0f;
constexpr int kPlayerPunchEntry = 13;
constexpr int kActorPunchEntry = 9;
constexpr int kPunchSoundKind = 2;

bool PlayerInCutSequence()
{
    // Without a player this is false, so a missing player does not hold back an attack.
    ZTesker3* player = TK3Player();
    return player && player->IsInCutsequence();
}

void AddAlwaysCallBack(Animation::ActiveAnimation* layer, float frame)
{
    // A null layer is ignored. The callback is tied to a frame of the animation, so the hit test
    // sees the pose of that moment and not the one at the start.
    if (layer)
        layer->AddCallBackAlways(frame, AnimCallBack(&ZIKLNKOBJ::CallBackLnkActionBone), 1);
}

float LastFrame(const Animation::Header* animation)
{
    // Frames count from 0, so an animation of 30 frames ends at 29. A missing or empty one gives
    // 0.
    return animation && animation->m_sFrames > 0 ? float(animation->m_sFrames - 1) : 0.0f;
}

void SendCloseCombatDamage(ZTK3Actor* attacker, ZGEOM* target, int hit, float amount)
{
    if (!attacker || !target || !g_pEngineData)
        return;
    ZTK3Damage damage;
    // The whole record is zeroed first, so that fields not set below reach the receiver as 0. This
    // must stay ahead of the assignments.
    std::memset(&damage, 0, sizeof damage);
    damage.m_rAttacker = attacker->GetRef();
    damage.m_eKind = kDamageCloseCombat;
    // The word after the kind carries the hit value of the box test.
    damage.m_lPad0 = uint32_t(hit);
    damage.m_fAmount = amount;
    // Punch, bite and stun gun all send this same message; the receiver tells them apart neither
    // by name nor by kind. The record lives on the stack, so its address is good only during the
    // call.
    attacker->SendCommand(target, g_pEngineData->RegisterZMsg("BiteAttack", 0, nullptr, 0), &damage);
}

}  // namespace

// Finds bodies in two stages: the box query gathers candidates, then each one's own
// CheckBoxCollision() decides whether it was really touched. Returns how many were hit, and 0 when
// the attacker, the bone or its position is not available. The caller's flag is cleared before any
// early return, so it can be read in every case.
int TK3ActorHitInBox(ZTK3Actor* attacker, int bone, float shiftX, const float* size, float amount, bool* hitPlayer)
{
    if (hitPlayer)
        *hitPlayer = false;
    if (!attacker || bone < 0)
        return 0;
    // The box is centred on the bone after a shift along the bone's own x: with a third row of (0,
    // 0, 1), a shift of -15 lowers the z of the centre by 15.
    float matrix[9], position[3];
    if (!attacker->GetBoneMatPos(matrix, position, bone))
        return 0;
    // The bone's own x is the third row.
    vaddscalar(position, matrix + 6, shiftX);
    ZBaseGeom* found[kMaxHits] = {};
    const int n = ZTK3Actor::GetListOfActorsWithinBox(found, found + kMaxHits, position, matrix, size);
    ZTesker3* player = TK3Player();
    int hits = 0;
    for (int i = 0; i < n; ++i) {
        ZGEOM* geom = found[i] ? found[i]->m_pGeom : nullptr;
        // The attacker's own body can lie in the box and must not be hit. The type test is what
        // makes the cast below valid.
        if (!geom || geom == attacker || !geom->IsA<ZLNKOBJ>())
            continue;
        const int hit = static_cast<ZLNKOBJ*>(geom)->CheckBoxCollision(matrix, position, size);
        if (hit == 0)
            continue;
        ++hits;
        // Only ever set to true here, so another body hit after the player does not undo it.
        if (hitPlayer && geom == player)
            *hitPlayer = true;
        SendCloseCombatDamage(attacker, geom, hit, amount);
    }
    return hits;
}

// ---- punch ----

ZTK3ActorPunch::ZTK3ActorPunch(ZTK3Actor* actor, bool right, Animation::Header* animation, int callBackFrame)
    : ZLnkAction(kTK3ActionPunch), m_pActor(actor), m_pAnimPunch(animation), m_bIsRight(right),
      m_iCallBackFrame(callBackFrame)
{
}

// Returns false when nothing was started. The callback can be added only once the layer exists,
// and without it the punch would play but hit nobody.
bool ZTK3ActorPunch::Execute()
{
    if (!m_pActor || !m_pAnimPunch || PlayerInCutSequence())
        return false;
    Animation::ActiveAnimation* layer =
        m_pActor->ActivateAnimSegment(m_pAnimPunch, m_bIsRight ? 0x8001u : 1u, 0.0f, LastFrame(m_pAnimPunch), 1.0f);
    if (!layer)
        return false;
    AddAlwaysCallBack(layer, float(m_iCallBackFrame));
    return true;
}

// The target is not chosen in advance: whoever is in the box at the hand in this frame is hit, and
// several bodies can be hit by one punch. The result is false on every path, hit or miss.
bool ZTK3ActorPunch::CallBack()
{
    if (!m_pActor)
        return false;
    const int bone = m_bIsRight ? m_pActor->RHandBoneIndex() : m_pActor->LHandBoneIndex();
    float matrix[9], position[3];
    if (bone < 0 || !m_pActor->GetBoneMatPos(matrix, position, bone))
        return false;
    ZBaseGeom* found[kMaxHits] = {};
    const int n = ZTK3Actor::GetListOfActorsWithinBox(found, found + kMaxHits, position, matrix, kHandBox);
    for (int i = 0; i < n; ++i) {
        ZGEOM* geom = found[i] ? found[i]->m_pGeom : nullptr;
        if (!geom || geom == m_pActor || !geom->IsA<ZLNKOBJ>())
            continue;
        const int hit = static_cast<ZLNKOBJ*>(geom)->CheckBoxCollision(matrix, position, kHandBox);
        if (hit == 0)
            continue;
        // Reached once for each body hit, so two bodies in the box mean two calls for the sound
        // and two messages.
        PlayPunchSound();
        SendDamageMessage(geom, hit);
    }
    return false;
}

void ZTK3ActorPunch::SendDamageMessage(ZGEOM* target, int hit)
{
    SendCloseCombatDamage(m_pActor, target, hit, kHandDamage);
}

// The sound module pairs the player's body-sound entry 13 with the puncher's entry 9; the pair's
// sound is heard at the player, in the player's group, as a kind-2 event of the puncher.
void ZTK3ActorPunch::PlayPunchSound()
{
    ZDllSound* module = Audio::Module();
    ZTesker3* player = TK3Player();
    if (!module || !player || !m_pActor)
        return;
    // An absent sound set counts as entry 0 in the mapping; a mapped sound of 0 plays nothing.
    const uint32_t mine = player->m_pSecondSet ? player->m_pSecondSet->GetSoundFromEnumIndex(kPlayerPunchEntry) : 0;
    const uint32_t theirs = m_pActor->m_pSecondSet ? m_pActor->m_pSecondSet->GetSoundFromEnumIndex(kActorPunchEntry) : 0;
    const uint32_t sound = module->GetMapping(mine, theirs);
    ZGEOM* parent = player->ParentGroup();
    if (!sound || !parent || !parent->IsA<ZGROUP>())
        return;
    float matrix[9], position[3];
    player->GetMatPos(matrix, position);
    static_cast<ZGROUP*>(parent)->AddSound3d(matrix, position, int(sound), kPunchSoundKind, int(m_pActor->GetRef()), 0);
}

// ---- bite ----

ZTK3ActorBite::ZTK3ActorBite(ZTK3Actor* actor, Animation::Header* animation, const float* matrix,
                             const float* position, float callBackFrame, float damage)
    : ZLnkAction(kTK3ActionBite), m_pActor(actor), m_pAnimBite(animation), m_fDamage(damage),
      m_fCallbackFrame(callBackFrame)
{
    // The arrays are copied, so the caller's need not outlive the action. A null pointer leaves
    // the member as it was.
    if (matrix)
        std::memcpy(m_mMat, matrix, sizeof m_mMat);
    if (position)
        std::memcpy(m_vPos, position, sizeof m_vPos);
}

// Unlike the other two attacks, a bite is not held back by a cut sequence.
bool ZTK3ActorBite::Execute()
{
    if (!m_pActor || !m_pAnimBite)
        return false;
    Animation::ActiveAnimation* layer =
        m_pActor->ActivateAnimSegment(m_pAnimBite, 1u, 0.0f, LastFrame(m_pAnimBite), 1.0f);
    if (!layer)
        return false;
    AddAlwaysCallBack(layer, m_fCallbackFrame);
    // The destination gets the same frame as the callback, so the body is due at the given place
    // when the bite is tested. It applies to the active animation and so follows the activation.
    m_pActor->SetActiveAnimDestination(m_mMat, m_vPos, m_fCallbackFrame);
    return true;
}

bool ZTK3ActorBite::CallBack()
{
    if (m_pActor)
        TK3ActorHitInBox(m_pActor, m_pActor->HeadBoneIndex(), kHeadShift, kHeadBox, m_fDamage, nullptr);
    return false;
}

// ---- stun gun ----

ZTK3ActorAttackWithStunGun::ZTK3ActorAttackWithStunGun(ZTK3Actor* actor)
    : ZLnkAction(kTK3ActionStunGun), m_pActor(actor)
{
}

// The constructor takes no animation, so m_pAnim has to be set before this runs; while it is null
// the action refuses to start.
bool ZTK3ActorAttackWithStunGun::Execute()
{
    if (!m_pActor || PlayerInCutSequence() || !m_pAnim)
        return false;
    Animation::ActiveAnimation* layer = m_pActor->ActivateAnim(m_pAnim, 1u);
    if (!layer)
        return false;
    AddAlwaysCallBack(layer, kCallBackFrame);
    return true;
}

// The same search as the punch, with no sound, but it remembers whether the player was among those
// hit, for Terminate() to report.
bool ZTK3ActorAttackWithStunGun::CallBack()
{
    if (!m_pActor)
        return false;
    const int bone = m_pActor->RHandBoneIndex();
    float matrix[9], position[3];
    if (bone < 0 || !m_pActor->GetBoneMatPos(matrix, position, bone))
        return false;
    ZBaseGeom* found[kMaxHits] = {};
    const int n = ZTK3Actor::GetListOfActorsWithinBox(found, found + kMaxHits, position, matrix, kHandBox);
    ZTesker3* player = TK3Player();
    for (int i = 0; i < n; ++i) {
        ZGEOM* geom = found[i] ? found[i]->m_pGeom : nullptr;
        if (!geom || geom == m_pActor || !geom->IsA<ZLNKOBJ>())
            continue;
        const int hit = static_cast<ZLNKOBJ*>(geom)->CheckBoxCollision(matrix, position, kHandBox);
        if (hit == 0)
            continue;
        if (geom == player)
            m_bHitTesker = true;
        SendDamageMessage(geom, hit);
    }
    return false;
}

void ZTK3ActorAttackWithStunGun::Terminate()
{
    if (!m_pActor)
        return;
    // The script gets one byte, 1 if the callback hit the player and 0 otherwise, so an action
    // that ends before its callback frame still reports. The byte is a local, valid only during
    // the call.
    uint8_t hit = m_bHitTesker ? 1 : 0;
    ScriptSendCommand(m_pActor, kTK3MsgStunGunFinished, &hit);
}

void ZTK3ActorAttackWithStunGun::SendDamageMessage(ZGEOM* target, int hit)
{
    SendCloseCombatDamage(m_pActor, target, hit, kHandDamage);
}
