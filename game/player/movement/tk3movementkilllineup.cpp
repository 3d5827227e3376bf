// The kill line-up: the two bodies' animations, the alignment window, the kill sound and blood,
// the victim's ragdoll (pinned to the player's arms in a quick strangle, nailed against an
// obstacle a moment when it was blocked) and the damage or knock-out at the end.
#include "game/player/movement/tk3movementkilllineup.h"

#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

using L = ZTK3MovementKillTargetAnimLineup;
using RTP::kMember;
using RTP::kSaveStream;

// The chain is declared from its tail because each entry takes the address of the entry after it;
// Info starts at s_Lu1. A new entry has to be linked into the chain or it is never reached. The
// kill type and the animation sequence id are not in it: LoadSave exchanges those itself.
const RTP::ZPropertyBase s_Lu13 = {nullptr, nullptr, kSaveStream, kMember<&L::m_bMoveVictim>};
const RTP::ZPropertyBase s_Lu12 = {&s_Lu13, nullptr, kSaveStream, kMember<&L::m_bAlignVictimOrientation>};
const RTP::ZPropertyBase s_Lu11 = {&s_Lu12, nullptr, kSaveStream, kMember<&L::m_bAlign>};
const RTP::ZPropertyBase s_Lu10 = {&s_Lu11, nullptr, kSaveStream, kMember<&L::m_tVictimAnimEnd>};
const RTP::ZPropertyBase s_Lu9 = {&s_Lu10, nullptr, kSaveStream, kMember<&L::m_tQuickKillEnd>};
const RTP::ZPropertyBase s_Lu8 = {&s_Lu9, nullptr, kSaveStream, kMember<&L::m_tQuickKillStart>};
const RTP::ZPropertyBase s_Lu7 = {&s_Lu8, nullptr, kSaveStream, kMember<&L::m_fProgress>};
const RTP::ZPropertyBase s_Lu4 = {&s_Lu7, nullptr, kSaveStream, kMember<&L::m_rVictim>};
const RTP::ZPropertyBase s_Lu3 = {&s_Lu4, nullptr, kSaveStream, kMember<&L::m_bRagdollPending>};
const RTP::ZPropertyBase s_Lu2 = {&s_Lu3, nullptr, kSaveStream, kMember<&L::m_bRagdollReleased>};
const RTP::ZPropertyBase s_Lu1 = {&s_Lu2, nullptr, kSaveStream, kMember<&L::m_bActive>};

// Set in the player's m_lStatus by GotControl and cleared by RemoveControl.
constexpr uint32_t kCloseCombatStatus = 0x20000;
// Set in the victim's m_lMFlagsLoadSaveMask for a kill on a high seat. BreakOff clears it, and
// RemoveControl reads it to decide whether the victim's animation may go on.
constexpr uint32_t kSeatedKillBit = 0x2;
// Ragdoll particles held by NailDownVictim. They are a separate set from particles 1 to 3, which
// the strangles pin, so each release function has to unfix its own set.
constexpr int kPinParticles[4] = {5, 6, 8, 9};
constexpr int kFibreWireKind = 38;
constexpr int kPoisonSyringeKind = 54;

// The secs field counts 1024 to the second, as the animation end time in GotControl shows.
TIMETYPE LuNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime : TIMETYPE{};
}

ZTK3LevelControl* LuLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// A missing animation counts as 0 frames, so callers that subtract 1 get -1 and must test for a
// positive length before dividing.
float LuFrames(const Animation::Header* anim)
{
    return anim ? float(anim->m_sFrames) : 0.0f;
}

// Gives the frame at which the animation carries the meta value, or -1 when there is no animation,
// no manager or no such key. Callers choose their own default for -1.
int LuMeta(unsigned value, Animation::Header* anim)
{
    if (!anim || !Animation::manager)
        return -1;
    int cursor = 0;
    const uint32_t frame = Animation::manager->GetFrameFromMetaValue(anim->m_lMetaKeyOffset, value, &cursor);
    return cursor < 0 ? -1 : int(frame);
}

// Whether the body still plays the animation of that sequence id.
bool LuPlaying(ZLNKOBJ* body, int32_t sequence)
{
    for (const Animation::ActiveAnimation& layer : body->m_AnimModel.m_aLayers)
        if (layer.header && layer.SequenceId == sequence)
            return true;
    return false;
}

ZBoneModifyBase* LuModifier(ZTK3Actor* victim)
{
    return victim ? victim->m_pBoneModify : nullptr;
}

bool LuWorldLine(const float* from, const float* to, unsigned mask)
{
    // Without a scene root nothing can be in the way, so the line counts as free.
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return false;
    // The line is given as a start and a segment, not as two end points: from height 10 to height
    // 4 the segment's y is -6.
    COLI line;
    for (int i = 0; i < 3; ++i) {
        line.m_vStart[i] = from[i];
        line.m_vSegment[i] = to[i] - from[i];
    }
    return root->ChkLineColi(&line, 0, mask, 0x200002, true, false);
}

// A bone's point (and matrix) in world space.
bool LuBoneWorld(ZLNKOBJ* body, int bone, float* point, float* matrix)
{
    // GetBoneMatPos answers relative to the body's root, so the point is turned by the root matrix
    // and then moved by the root position. Both outputs stay unwritten when the bone is missing,
    // so the result must be checked first.
    float m[9], p[3];
    if (!body || bone < 0 || !body->GetBoneMatPos(m, p, bone))
        return false;
    float rm[9], rp[3];
    body->GetRootTM(rm, rp);
    vmmul(point, p, rm);
    for (int i = 0; i < 3; ++i)
        point[i] += rp[i];
    if (matrix)
        mmmul(matrix, m, rm);
    return true;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementKillTargetAnimLineup::Info = {&s_Lu1, &ZMovementBaseMove::Info,
                                                                     "ZTK3MovementKillTargetAnimLineup"};

ZTK3MovementKillTargetAnimLineup::ZTK3MovementKillTargetAnimLineup(ZPlayer* owner)
    : ZTK3MovementBaseMove(owner, ZTesker3::kMoveKillLineup)
{
}

// The victim is kept as a reference and looked up again on each call, so callers have to test for
// null each time. A reference to something that is not a ZTK3Actor also gives null.
ZTK3Actor* ZTK3MovementKillTargetAnimLineup::Victim() const
{
    ZGEOM* geom = m_rVictim ? ZGEOM::RefToPtr(m_rVictim) : nullptr;
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

bool ZTK3MovementKillTargetAnimLineup::PostLoad(ISerializerStream& stream)
{
    return stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME;
}

bool ZTK3MovementKillTargetAnimLineup::PostProcess(unsigned pass, unsigned)
{
    // The victim's running animation is found again from its sequence id.
    ZTK3Actor* victim = Victim();
    // A sequence id that no layer plays any more becomes -1. Otherwise Move would take the missing
    // layer for a finished animation and ask for the ragdoll.
    if (pass == 2 && victim && m_iActiveAnimSequenceId >= 0 && !LuPlaying(victim, m_iActiveAnimSequenceId))
        m_iActiveAnimSequenceId = -1;
    return true;
}

void ZTK3MovementKillTargetAnimLineup::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    stream.Exchange("m_eKillType", m_eKillType);
    stream.Exchange("m_iActiveAnimSequenceId", m_iActiveAnimSequenceId);
    // A kill type from outside the five reads as a standard kill.
    if (m_eKillType < kStandard || m_eKillType > kSeated)
        m_eKillType = kStandard;
    // Progress is a fraction from 0 to 1. The finite test is needed because a NaN would pass both
    // range comparisons and then spread into the frame number.
    if (!std::isfinite(m_fProgress) || m_fProgress < 0.0f || m_fProgress > 1.0f)
        m_fProgress = 0.0f;
}

bool ZTK3MovementKillTargetAnimLineup::ActivateMovement(Animation::Header* playerAnim, ZTK3Actor* victim,
                                                        unsigned long weapon, const char* victimAnim, int killType)
{
    // A name that gives no header is not an error here: the line-up goes on without a victim
    // animation.
    Animation::Header* anim = victim && victimAnim ? victim->GetAnimHeaderFromHandleName(victimAnim) : nullptr;
    return ActivateMovement(playerAnim, victim, weapon, anim, killType);
}

bool ZTK3MovementKillTargetAnimLineup::ActivateMovement(Animation::Header* playerAnim, ZTK3Actor* victim,
                                                        unsigned long weapon, Animation::Header* victimAnim,
                                                        int killType)
{
    ZTesker3* player = Tesker();
    // A refused activation also resets the caller's settings, so that a blood bone or speech cue
    // meant for this kill does not carry over into the next one.
    if (!player || !victim || !playerAnim) {
        ResetCallerSettings();
        return false;
    }
    // The victim and the kill type are stored before the obstacle test because CheckVictimColi
    // finds the body through Victim().
    m_rVictim = victim->GetRef();
    m_eKillType = killType;
    // Only a standard kill is refused for lack of room. The stored pelvis point is left out of the
    // test, since it may still belong to an earlier kill.
    if (killType == kStandard && CheckVictimColi(false)) {
        ResetCallerSettings();
        return false;
    }
    m_rWeapon = weapon;
    m_pPlayerAnim = playerAnim;
    m_pVictimAnim = victimAnim;
    m_bActive = true;
    m_tVictimAnimEnd = TIMETYPE{};
    m_bRagdollPending = false;
    m_bAbortAllowed = true;
    // Meta value 14 gives the length of the alignment window in frames. A missing key or frame 0
    // becomes 5, which also keeps the divisions by m_fAlignFrames in Move away from zero.
    int align = LuMeta(14, playerAnim);
    m_fAlignFrames = align < 1 ? 5.0f : float(align);
    // Progress runs to the last frame index, not the frame count: 51 frames give 50, so a 5 frame
    // window ends at progress 0.1 and its half at 0.05. An animation of one frame or less makes
    // the window the whole kill.
    const float frames = LuFrames(playerAnim) - 1.0f;
    m_fAlignFraction = frames > 0.0f ? m_fAlignFrames / frames : 1.0f;
    m_fHalfAlignFraction = m_fAlignFraction * 0.5f;
    const int sound = LuMeta(9, playerAnim);
    m_iKillSoundFrame = sound < 0 ? 1 : sound;
    m_bKillSoundPlayed = false;
    // -1 switches BloodStep off. A frame is looked up only when the caller chose a bone: meta
    // value 15 first, then 5.
    m_iBloodFrame = -1;
    if (m_iBloodBone) {
        const int first = LuMeta(15, playerAnim);
        m_iBloodFrame = first >= 0 ? first : LuMeta(5, playerAnim);
    }
    // Stays off until RemoveControl allows it again.
    player->m_bCameraModeSwitchAllowed = false;
    // The flag makes sure the enter call happens once, although GotControl makes the same test
    // again, and tells RemoveControl to make the matching leave call.
    if (m_bForceThirdPerson && !m_bThirdPersonEntered) {
        player->OnFirstPersonModeForceThirdPersonModeEnter();
        m_bThirdPersonEntered = true;
    }
    return true;
}

// The cues form a stack and GetActiveAnim looks only at the top one, so they must be added with
// the latest threshold first. With 0.8 added and then 0.2, the cue at 0.2 plays first; in the
// opposite order the 0.2 cue would wait behind the one at 0.8.
bool ZTK3MovementKillTargetAnimLineup::AddSpeechCue(float threshold, int speech, int variation, ZActor* speaker)
{
    if (m_nSpeechCues >= kSpeechCues) {
        SDL_Log("player: kill line-up holds %d speech cues; speech %d dropped", kSpeechCues, speech);
        return false;
    }
    SSpeechCue& cue = m_aSpeechCues[m_nSpeechCues++];
    cue.m_iSpeech = speech;
    cue.m_iVariation = variation;
    cue.m_rSpeaker = speaker ? speaker->GetRef() : 0;
    cue.m_fThreshold = threshold;
    return true;
}

// Besides answering whether the line-up goes on, this carries out the ragdoll request left by
// Move, so the switch from animation to ragdoll happens here and not in the middle of a move.
bool ZTK3MovementKillTargetAnimLineup::WantControl(const float*, const float*, const float*)
{
    ZTK3Actor* victim = Victim();
    if (m_bActive && !victim) {
        // The victim is gone: the line-up ends without it.
        m_bActive = false;
        // With no victim left there is nobody to damage or let fall, and this flag is what the
        // release functions and RemoveControl test.
        m_bReleaseAllowed = false;
    }
    if (m_bRagdollPending && !m_bRagdollReleased) {
        // The request is used up even when release is not allowed, so it is not tried again from
        // this one.
        m_bRagdollPending = false;
        if (m_bReleaseAllowed && victim) {
            // Marks the body as let go, so that ReleaseRagdoll, ReleaseNailedVictim and
            // RemoveControl do not do it a second time.
            m_bRagdollReleased = true;
            victim->StopAllAnims(false);
            ScriptSendCommand(victim, m_bUnconscious ? kMsgUnconscious : kMsgDead, nullptr);
        }
    }
    return m_bActive;
}

void ZTK3MovementKillTargetAnimLineup::GotControl()
{
    ZTesker3* player = Tesker();
    ZTK3Actor* victim = Victim();
    if (!player || !victim) {
        m_bActive = false;
        return;
    }
    // RemoveControl sets the weight back to 1.
    player->SetMovePoolWeight(0.0f);
    m_fProgress = 0.0f;
    // Starts far above any real distance, so the first aligned step cannot count as failing to get
    // closer and break the kill off.
    m_fClosestDistance = 1e38f;
    player->m_lStatus |= kCloseCombatStatus;
    victim->StopAllAnims(false);
    // A victim who is to survive the line-up awake keeps what is in the hands.
    if (m_bReleaseAllowed || m_bUnconscious)
        ScriptSendCommand(victim, kMsgDropItemsInHands, nullptr);
    // BreakOff sends the matching resume message if the kill is given up.
    ScriptSendCommand(victim, kMsgEnterZombie, nullptr);
    const TIMETYPE now = LuNow();
    const float victimFrames = LuFrames(m_pVictimAnim);
    bool shortSeated = false;
    switch (m_eKillType) {
    case kQuick:
        m_bAlignVictimOrientation = true;
        // The victim may turn until half of the whole animation has played, instead of half of the
        // alignment window.
        m_fHalfAlignFraction = 0.5f;
        [[fallthrough]];
    case kStandard:
        break;
    case kSeated: {
        // A victim without furniture is treated as on a low seat.
        ZGEOM* seat = victim->m_pFurniture;
        bool high = false;
        if (seat) {
            // The seat's height is its bounding height.
            float size[3] = {};
            seat->m_pBaseGeom->GetSize(size);
            // The size is doubled before the test: 15 gives 30 and counts as high, 14 gives 28 and
            // counts as low.
            high = size[1] * 2.0f >= 30.0f;
        }
        m_bSeatedKillBit = high;
        if (high)
            victim->m_lMFlagsLoadSaveMask |= kSeatedKillBit;
        else
            shortSeated = true;
        victim->m_pScriptUBAnim = nullptr;
    }
        [[fallthrough]];
    case kQuickStrangleHigh:
    case kQuickStrangle:
        // At 1024 to the second these are about 0.2 and 0.4 seconds from now. In a strangle, Move
        // pins the victim to the player between the two times and lets go after the second.
        m_tQuickKillStart.secs = now.secs + 204;
        m_tQuickKillEnd.secs = now.secs + 409;
        break;
    default:
        break;
    }
    if (m_eKillType == kStandard || m_eKillType == kQuick) {
        // One frame lasts 0.04 seconds: 51 frames give 50 * 0.04 * 1024 = 2048, which is two
        // seconds. When this time is reached, Move asks for the ragdoll.
        if (m_pVictimAnim)
            m_tVictimAnimEnd.secs = now.secs + int32_t((victimFrames - 1.0f) * 0.04f * 1024.0f);
        else {
            m_tQuickKillStart.secs = now.secs + 204;
            m_tQuickKillEnd.secs = now.secs + 409;
        }
        // The stored point starts at the present pelvis, so the first check in Move measures
        // movement since this moment and not from where an earlier victim stood.
        float pelvis[3];
        if (LuBoneWorld(victim, victim->PelvisBoneIndex(), pelvis, nullptr))
            std::memcpy(m_vCollisionPoint, pelvis, sizeof pelvis);
    }
    m_iActiveAnimSequenceId = -1;
    if (m_pVictimAnim) {
        // On a low seat the last 20 frames are left out: of 80 frames the victim plays 0 to 60.
        Animation::ActiveAnimation* layer =
            shortSeated ? victim->ActivateAnimSegment(m_pVictimAnim, 1, 0.0f, victimFrames - 20.0f, 1.0f)
                        : victim->ActivateAnim(m_pVictimAnim, 1);
        if (layer)
            m_iActiveAnimSequenceId = layer->SequenceId;
    }
    m_bRagdollReleased = false;
    m_bRagdollPending = false;
    m_bMoveVictim = m_eKillType == kQuick;
    if (m_bForceThirdPerson && !m_bThirdPersonEntered) {
        player->OnFirstPersonModeForceThirdPersonModeEnter();
        m_bThirdPersonEntered = true;
    }
    ResetPins();
}

// A start time of -1 means that no nailing is under way. The blocked flag has to be worked out
// first, because it depends on the old start time and is kept only if nailing had begun.
void ZTK3MovementKillTargetAnimLineup::ResetPins()
{
    m_bVictimBlocked = m_bVictimBlocked && m_fPinStart >= 0.0f;
    m_fPinStart = -1.0f;
    m_bPinPositionsTaken = false;
}

// Gives the kill up and hands the victim back. With release no longer allowed, RemoveControl sends
// no damage and starts no ragdoll.
void ZTK3MovementKillTargetAnimLineup::BreakOff(ZTK3Actor* victim)
{
    m_bReleaseAllowed = false;
    m_bActive = false;
    if (victim) {
        if (m_eKillType == kSeated)
            victim->m_lMFlagsLoadSaveMask &= ~kSeatedKillBit;
        ScriptSendCommand(victim, kMsgResumeFromZombie, nullptr);
    }
}

// Runs on each Move and acts once the frame has reached m_iBloodFrame; each spurt then sets the
// next frame, or -1 to stop.
void ZTK3MovementKillTargetAnimLineup::BloodStep(ZTK3Actor* victim, float frame)
{
    ZTesker3* player = Tesker();
    if (!player || !victim || m_iBloodBone == 0 || m_iBloodFrame < 0 || frame < float(m_iBloodFrame))
        return;
    ZItem* item = player->GetRHandItem();
    const bool blade = item && item->IsA<ZTK3ItemWeapon>() &&
                       ZTK3ItemTool::GetItemCategory(static_cast<ZTK3ItemWeapon*>(item)->GetTK3ItemType()) == eCatKnife;
    // Anything but a knife, an empty hand included, gives a single spurt.
    if (!blade) {
        player->ChangeCurrentWeaponToBloody();
        victim->ActivateBloodSpurt(m_iBloodBone, m_vBloodDirection, m_iBloodKind);
        m_iBloodFrame = -1;
        return;
    }
    // For a knife the direction is turned by the bone's matrix, so that it follows the victim's
    // pose. If the bone cannot be read, the direction is used unturned.
    const int bone = victim->GetBoneNrFromId(m_iBloodBone);
    float m[9], p[3];
    if (bone >= 0 && victim->GetBoneMatPos(m, p, bone)) {
        float dir[3];
        vmmul(dir, m_vBloodDirection, m);
        victim->ActivateBloodSpurt(m_iBloodBone, dir, m_iBloodKind);
    } else {
        victim->ActivateBloodSpurt(m_iBloodBone, m_vBloodDirection, m_iBloodKind);
    }
    // Bone 3 gets at most one more spurt: from frame 20 the next is at 52, and as 52 is not below
    // 50 it is the last. Other bones repeat each 25 frames, such as 20, 45 and 70, while the
    // animation lasts.
    if (m_iBloodBone == 3)
        m_iBloodFrame = m_iBloodFrame < 50 ? 52 : -1;
    else
        m_iBloodFrame += 25;
}

bool ZTK3MovementKillTargetAnimLineup::Move(const float* mat, const float* pos, float* newMat, float* newPos,
                                            float* speed)
{
    ZTesker3* player = Tesker();
    ZTK3Actor* victim = Victim();
    // The player's present place is the starting result, so the early returns leave the player
    // standing still.
    std::memcpy(newMat, mat, sizeof(float) * 9);
    std::memcpy(newPos, pos, sizeof(float) * 3);
    if (!player || !victim) {
        m_bActive = false;
        m_bReleaseAllowed = false;
        return true;
    }
    const float frames = LuFrames(m_pPlayerAnim) - 1.0f;
    // Progress is advanced by GetActiveAnim, not here. At progress 0.5 of 50 frames this is frame
    // 25.
    const float frame = m_fProgress * frames;
    if (!m_bKillSoundPlayed && frame >= float(m_iKillSoundFrame)) {
        // Set even when no sound is played, so the choice is made once per kill.
        m_bKillSoundPlayed = true;
        if (m_bReleaseAllowed || m_bUnconscious)
            PlayTargetKillSound();
    }
    BloodStep(victim, frame);
    m_SoundTrigger.Update(frame);
    // Someone already dead or unconscious needs no further lining up, and RemoveControl does the
    // rest.
    if (victim->IsDead() || victim->IsUnconscious()) {
        m_bActive = false;
        return true;
    }
    // While the victim is nailed the player gets neither the animation's movement nor gravity.
    const bool pinned = m_fPinStart >= 0.0f;
    if (!pinned && m_pPlayerAnim) {
        float delta[3] = {};
        GetGroundMovement(m_pPlayerAnim, mat, pos, newMat, newPos, delta, false);
        AddGravityToSpeed(speed, DeltaTime() * 60.0f);
    }
    // The player lines up with the victim.
    const bool window = m_fProgress <= m_fAlignFraction;
    // In a standard kill the player moves in the second half of the window, after the victim has
    // had the first half to turn; with a window of 0.1 that is from 0.05 to 0.1. A seated victim
    // is not moved, so there the player has the whole window.
    if (m_bAlign && window &&
        ((m_eKillType == kStandard && m_fProgress > m_fHalfAlignFraction) || m_eKillType == kSeated)) {
        float vm[9], vp[3];
        victim->GetRootTM(vm, vp);
        // The relative target is the victim's place in the player's frame (as the victim's own
        // placement below reads it): the player's place is its inverse in the victim's frame.
        float target[3], targetMat[9], fromVictim[3];
        // The victim's matrix is the relative matrix times the player's. The transpose of a
        // rotation is its inverse, so the transposed relative matrix times the victim's gives the
        // player's.
        float turnBack[9];
        tmat(turnBack, m_mRelativeTarget);
        mmmul(targetMat, turnBack, vm);
        vmmul(fromVictim, m_vRelativeTarget, targetMat);
        for (int i = 0; i < 3; ++i)
            target[i] = vp[i] - fromVictim[i];
        AddCenterHeight(target);
        const float d[3] = {target[0] - newPos[0], target[1] - newPos[1], target[2] - newPos[2]};
        const float distance = vlen(d);
        if (distance > 1.0f) {
            // The share of the gap closed in this step: 0.4 for a step of 0.004 seconds, and the
            // whole gap from 0.01 seconds up. The cap keeps a long step from overshooting.
            const float step = std::fmin(1.0f, DeltaTime() * 100.0f);
            for (int i = 0; i < 3; ++i) {
                newPos[i] += d[i] * step;
                speed[i] = d[i] * step;
            }
        }
        // Rises from 0 to 1 across the window: at frame 2 of 5 it is 1 - 3/5 = 0.4. Mixing two
        // matrices number by number does not give a rotation, hence NormalizeMat afterwards.
        const float blend = 1.0f - (m_fAlignFrames - frame) / m_fAlignFrames;
        for (int i = 0; i < 9; ++i)
            newMat[i] = newMat[i] + (targetMat[i] - newMat[i]) * std::fmin(1.0f, std::fmax(0.0f, blend));
        NormalizeMat(newMat);
        // Being far away is not enough to give up: the distance must also have stopped shrinking.
        // At 40 after a closest 45 the kill goes on; at 40 after a closest 38 it breaks off.
        if (m_bAbortAllowed && distance > 30.0f && distance >= m_fClosestDistance) {
            BreakOff(victim);
            return true;
        }
        m_fClosestDistance = std::fmin(m_fClosestDistance, distance);
    }
    // The victim turns towards the player's facing.
    if (m_bAlignVictimOrientation && m_bAlign && m_eKillType != kSeated && m_fProgress <= m_fHalfAlignFraction) {
        float vm[9], vp[3];
        victim->GetRootTM(vm, vp);
        const float cosine = vm[0] * newMat[0] + vm[1] * newMat[1] + vm[2] * newMat[2];
        // The cosine of one degree: a victim this close to the player's facing is left alone.
        if (cosine <= 0.9998477f) {
            const float step = std::fmin(1.0f, DeltaTime() * 6.2831845f);
            for (int i = 0; i < 9; ++i)
                vm[i] += (newMat[i] - vm[i]) * step;
            NormalizeMat(vm);
            victim->MoveToMatPos(vm, vp);
        }
    }
    // The victim moves to its place before the player.
    if (m_bMoveVictim && window) {
        float tm[9], tp[3];
        vmmul(tp, m_vRelativeTarget, newMat);
        for (int i = 0; i < 3; ++i)
            tp[i] += newPos[i];
        mmmul(tm, m_mRelativeTarget, newMat);
        float vm[9], vp[3];
        victim->GetRootTM(vm, vp);
        const float blend = std::fmin(1.0f, std::fmax(0.0f, 1.0f - (m_fAlignFrames - frame) / m_fAlignFrames));
        for (int i = 0; i < 3; ++i)
            vp[i] += (tp[i] - vp[i]) * blend;
        for (int i = 0; i < 9; ++i)
            vm[i] += (tm[i] - vm[i]) * blend;
        NormalizeMat(vm);
        victim->MoveToMatPos(vm, vp);
    }
    // Comes after the root movement and the alignment, so that both are held against the world.
    CheckCollision(mat, pos, newMat, newPos, speed);
    const TIMETYPE now = LuNow();
    // An obstacle met once the animation is under way only marks the victim as blocked, and
    // GetActiveAnim nails the body when the animation ends. Met right at the start, it turns the
    // kill into a quick one, which also keeps this check from running again.
    if (m_eKillType == kStandard && !m_bRagdollReleased && CheckVictimColi(true)) {
        if (frame > 0.1f) {
            m_bVictimBlocked = true;
        } else if (m_bReleaseAllowed) {
            // Blocked at once: a quick kill instead.
            m_bRagdollPending = true;
            m_eKillType = kQuick;
            player->ActivateAnim(m_pPlayerAnim, 0x1021);
            m_bActive = true;
            // Zero means no end time, so the timer test further down does not fire for the old
            // animation.
            m_tVictimAnimEnd = TIMETYPE{};
        }
    }
    // The pins are set again on each move inside the time window, because the player's arms go on
    // moving.
    if (m_eKillType == kQuickStrangleHigh || m_eKillType == kQuickStrangle) {
        if (now.secs >= m_tQuickKillStart.secs && now.secs <= m_tQuickKillEnd.secs)
            QuickKillPositionRagdoll();
        else if (now.secs > m_tQuickKillEnd.secs && !m_bRagdollReleased)
            ReleaseRagdoll();
    }
    if (m_eKillType != kSeated && m_tVictimAnimEnd.secs != 0 && now.secs >= m_tVictimAnimEnd.secs &&
        !m_bRagdollReleased)
        m_bRagdollPending = true;
    // The victim's own animation has ended or been replaced, so nothing holds the body up any
    // longer. This also covers the seated kill, which the timer test leaves out.
    if (m_iActiveAnimSequenceId >= 0 && !LuPlaying(victim, m_iActiveAnimSequenceId))
        m_bRagdollPending = true;
    return true;
}

// Looks for an obstacle with up to three lines: from the head to 45 above the pelvis, from the
// pelvis to its last stored point, and 50 out along the pelvis matrix. A body whose head or pelvis
// bone cannot be read counts as not blocked.
bool ZTK3MovementKillTargetAnimLineup::CheckVictimColi(bool withStoredPoint)
{
    ZTK3Actor* victim = Victim();
    if (!victim)
        return false;
    float head[3], pelvis[3], pelvisM[9];
    if (!LuBoneWorld(victim, victim->HeadBoneIndex(), head, nullptr) ||
        !LuBoneWorld(victim, victim->PelvisBoneIndex(), pelvis, pelvisM))
        return false;
    bool hit = false;
    const float above[3] = {pelvis[0], pelvis[1] + 45.0f, pelvis[2]};
    hit = LuWorldLine(head, above, 32);
    if (!hit && withStoredPoint)
        hit = LuWorldLine(pelvis, m_vCollisionPoint, 32);
    // Stored only after the line above has used the old point. The next check then covers the path
    // in between: a pelvis that moved from x 100 to 106 is tested over those 6 units, so a thin
    // wall between two frames is still found.
    std::memcpy(m_vCollisionPoint, pelvis, sizeof pelvis);
    if (!hit) {
        float end[3];
        vaddscalar(end, pelvis, pelvisM, 50.0f);
        hit = LuWorldLine(pelvis, end, 32);
    }
    return hit;
}

// Whatever the victim is saying is cut off first, and that holds for an injection too, which then
// stays silent.
void ZTK3MovementKillTargetAnimLineup::PlayTargetKillSound()
{
    ZTesker3* player = Tesker();
    ZTK3Actor* victim = Victim();
    if (!player || !victim)
        return;
    victim->StopSpeech(false);
    if (player->m_bInjecting)
        return;
    if (player->m_fInjectingTime <= 0.0f && !player->m_bStrangulating)
        victim->PlaySpeech(2, 6, true);
    else
        victim->PlaySpeech(2, 0, true);
}

void ZTK3MovementKillTargetAnimLineup::QuickKillPositionRagdoll()
{
    ZTesker3* player = Tesker();
    ZTK3Actor* victim = Victim();
    ZBoneModifyBase* modifier = LuModifier(victim);
    if (!m_bReleaseAllowed || !player || !victim)
        return;
    // While pinned the last argument is 0; ReleaseRagdoll passes 1 when it lets the body go.
    victim->ActivateRagdoll(true, 1, 0);
    if (!modifier)
        return;
    // The player's head and the bones with ids 23 and 18 hold the victim's particles 1, 2 and 3,
    // in that order. A bone that is missing leaves its particle free.
    const int bones[3] = {player->HeadBoneIndex(), player->GetBoneNrFromId(23), player->GetBoneNrFromId(18)};
    for (int i = 0; i < 3; ++i) {
        float m[9], p[3];
        if (bones[i] < 0 || !player->GetBoneMatPos(m, p, bones[i]))
            continue;
        // The shift is made in the player's own frame, before GetRootPoint takes the point to the
        // world, so it turns with the player: (0, 60, 10) becomes (0, 60, -10), or (0, 80, -10)
        // for the high strangle.
        p[2] -= 20.0f;
        if (m_eKillType == kQuickStrangleHigh)
            p[1] += 20.0f;
        float world[3] = {p[0], p[1], p[2]};
        player->GetRootPoint(world);
        modifier->FixParticle(i + 1, world);
    }
}

void ZTK3MovementKillTargetAnimLineup::ReleaseRagdoll()
{
    ZTK3Actor* victim = Victim();
    if (!m_bReleaseAllowed || m_bRagdollReleased || !victim)
        return;
    // The pins come off before the body is let go, or it would stay hanging from those points.
    if (ZBoneModifyBase* modifier = LuModifier(victim))
        for (int i = 1; i <= 3; ++i)
            modifier->UnfixParticle(i);
    victim->ActivateRagdoll(true, 1, 1);
    m_bRagdollReleased = true;
}

void ZTK3MovementKillTargetAnimLineup::NailDownVictim()
{
    ZTK3Actor* victim = Victim();
    if (!m_bReleaseAllowed || !m_bVictimBlocked || !victim)
        return;
    victim->ActivateRagdoll(true, 1, 0);
    ZBoneModifyBase* modifier = LuModifier(victim);
    if (!modifier)
        return;
    // The positions are read once, on the first call of the hold. Later calls fix the particles to
    // the same points again, so the body does not drift while it is nailed.
    if (!m_bPinPositionsTaken) {
        for (int i = 0; i < 4; ++i)
            modifier->GetParticlePos(m_aPinPositions[i], kPinParticles[i]);
        m_bPinPositionsTaken = true;
    }
    for (int i = 0; i < 4; ++i)
        modifier->FixParticle(kPinParticles[i], m_aPinPositions[i]);
}

// The counterpart of NailDownVictim, called when the hold is over. It does nothing for a victim
// that was not blocked or is already let go.
void ZTK3MovementKillTargetAnimLineup::ReleaseNailedVictim()
{
    ZTK3Actor* victim = Victim();
    if (!m_bReleaseAllowed || !m_bVictimBlocked || m_bRagdollReleased || !victim)
        return;
    if (ZBoneModifyBase* modifier = LuModifier(victim))
        for (int particle : kPinParticles)
            modifier->UnfixParticle(particle);
    victim->ActivateRagdoll(true, 1, 1);
    m_bRagdollReleased = true;
}

// This is also the clock of the kill: it advances the progress that Move reads and decides when
// the line-up ends.
float ZTK3MovementKillTargetAnimLineup::GetActiveAnim(Animation::Header** out, const float*, const float*,
                                                      const float*, const float*, int& variant)
{
    *out = m_pPlayerAnim;
    variant = 0;
    const float frames = LuFrames(m_pPlayerAnim) - 1.0f;
    // The animation plays at 25 frames a second: a step of 0.02 seconds in 50 frames adds 0.01.
    // Without a usable length the progress jumps to 1, so the kill ends instead of waiting for
    // ever.
    if (frames > 0.0f && m_fPinStart < 0.0f)
        m_fProgress += DeltaTime() * 25.0f / frames;
    else if (frames <= 0.0f)
        m_fProgress = 1.0f;
    // A pinned victim holds the progress just below 1: the hold goes on from there.
    if (m_fProgress >= 1.0f || m_fPinStart >= 0.0f) {
        if (!m_bReleaseAllowed) {
            m_bActive = false;
            m_fProgress = kHeldProgress;
        } else if (m_bVictimBlocked) {
            const float now = FrameTime();
            // The start time is taken on the first pass only. Until 1.0 has gone by on the
            // FrameTime clock the body stays nailed; then it is released and the line-up ends.
            if (m_fPinStart < 0.0f)
                m_fPinStart = now;
            m_fProgress = kHeldProgress;
            if (now - m_fPinStart < 1.0f) {
                NailDownVictim();
            } else {
                ReleaseNailedVictim();
                m_bActive = false;
            }
        } else {
            m_bActive = false;
            m_fProgress = kHeldProgress;
        }
    }
    if (m_nSpeechCues > 0) {
        // At most one cue is played per call, so two cues due together are spoken on successive
        // calls. A cue whose speaker is gone is dropped without a sound.
        SSpeechCue& cue = m_aSpeechCues[m_nSpeechCues - 1];
        if (m_fProgress >= cue.m_fThreshold) {
            --m_nSpeechCues;
            ZGEOM* speaker = cue.m_rSpeaker ? ZGEOM::RefToPtr(cue.m_rSpeaker) : nullptr;
            if (speaker && speaker->IsA<ZLNKWHANDS>())
                static_cast<ZLNKWHANDS*>(speaker)->PlaySpeech(cue.m_iSpeech, cue.m_iVariation, true);
        }
    }
    return m_fProgress;
}

// The order matters: damage, ragdoll and camera still read the caller's settings, so
// ResetCallerSettings has to come near the end. It puts m_bReleaseAllowed back to true, which
// would turn a broken-off kill into a real one if it ran earlier.
void ZTK3MovementKillTargetAnimLineup::RemoveControl()
{
    ZTesker3* player = Tesker();
    ZTK3Actor* victim = Victim();
    if (m_bReleaseAllowed && victim)
        SendDamageCommand();
    // A victim killed on a high seat keeps the animation, as does one in actor state 0 or 2.
    if (victim && !(m_eKillType == kSeated && (victim->m_lMFlagsLoadSaveMask & kSeatedKillBit)) &&
        victim->GetActorState() != 0 && victim->GetActorState() != 2)
        victim->StopAllAnims(false);
    if (player) {
        player->m_lStatus &= ~kCloseCombatStatus;
        player->StopAllAnims(false);
        player->SetMovePoolWeight(1.0f);
    }
    // Lets the body go if the line-up ended before Move or WantControl did so. The range test
    // relies on the quick kill and both strangles lying next to each other in the enum.
    if (victim && m_eKillType >= kQuick && m_eKillType <= kQuickStrangle && !m_bRagdollReleased &&
        m_bReleaseAllowed) {
        if (ZBoneModifyBase* modifier = LuModifier(victim))
            for (int i = 1; i <= 3; ++i)
                modifier->UnfixParticle(i);
        victim->ActivateRagdoll(true, 1, 1);
        m_bRagdollReleased = true;
    }
    if (victim && m_eKillType == kSeated)
        victim->m_iSitState = 1;
    if (player) {
        // The fibre wire is told to deactivate if it is still in the right hand.
        ZItem* right = player->GetRHandItem();
        if (right && right->IsA<ZTK3ItemWeapon>() &&
            static_cast<ZTK3ItemWeapon*>(right)->GetTK3ItemType() == kFibreWireKind)
            player->SendCommand(right, g_pEngineData->RegisterZMsg("MSG_DEACTIVATEPIANOWIRE", 0, nullptr, 0),
                                nullptr);
        player->m_bCameraModeSwitchAllowed = true;
        player->ClearKillFlags();
        if (m_bThirdPersonEntered)
            player->OnFirstPersonModeForceThirdPersonModeLeave();
    }
    m_bActive = false;
    m_fProgress = 0.0f;
    // Cleared before ResetPins, which would otherwise keep the flag after a hold.
    m_bVictimBlocked = false;
    ResetCallerSettings();
    ResetPins();
}

// Puts back the defaults for settings that belong to one kill. It runs after a refused activation
// as well as at the end, so a caller has to set them again for each attempt; alignment, for one,
// is off unless asked for.
void ZTK3MovementKillTargetAnimLineup::ResetCallerSettings()
{
    m_bReleaseAllowed = true;
    m_bAlign = false;
    m_bAlignVictimOrientation = false;
    m_bUnconscious = false;
    m_bForceThirdPerson = false;
    m_bThirdPersonEntered = false;
    m_iBloodBone = 0;
    m_nSpeechCues = 0;
}

void ZTK3MovementKillTargetAnimLineup::SendDamageCommand()
{
    ZTesker3* player = Tesker();
    ZTK3Actor* victim = Victim();
    if (!player || !victim)
        return;
    ZTK3LevelControl* level = LuLevelControl();
    ZGEOM* weaponGeom = m_rWeapon ? ZGEOM::RefToPtr(m_rWeapon) : nullptr;
    const int kind = weaponGeom && weaponGeom->IsA<ZTK3ItemWeapon>()
                         ? int(static_cast<ZTK3ItemWeapon*>(weaponGeom)->GetTK3ItemType())
                         : 0;
    // Reported before the unconscious branch returns, so a sedation counts as syringe use too.
    if (level && ((kind >= 51 && kind <= 54) || kind == 199))
        level->OnTeskerUseSyringe(kind);
    // A sedated victim gets neither the damage message nor any of the kill counts below.
    if (m_bUnconscious) {
        if (level)
            ++ZTK3LevelControl::m_stats.enemies_sedated;
        ScriptSendCommand(victim, kMsgUnconscious, nullptr);
        return;
    }
    ZTK3Damage damage;
    // Clears the fields that are not set here, so that the receiver does not read leftover stack
    // contents.
    std::memset(&damage, 0, sizeof damage);
    damage.m_rAttacker = player->GetRef();
    damage.m_eKind = kDamageMinusOne;
    damage.m_fAmount = 1.0f;
    player->SendCommand(victim, g_pEngineData->RegisterZMsg("MSG_DAMAGE", 0, nullptr, 0), &damage);
    // What is recorded is the item in the right hand at this moment, or 0 for an empty hand, and
    // not m_rWeapon, which the level statistics below use.
    ZItem* right = player->GetRHandItem();
    victim->m_rLastDamageWeapon = right ? right->GetRef() : 0;
    ScriptSendCommand(victim, kMsgDead, nullptr);
    if (level) {
        ++ZTK3LevelControl::m_stats.close_combat_kills;
        level->IncCleanKills(victim->GetRef());
        level->WeaponUsed(m_rWeapon, victim->GetRef());
        // These counts come on top of the close combat kill: a fibre wire kill raises both
        // numbers.
        if (kind == kFibreWireKind)
            ++ZTK3LevelControl::m_stats.fiberwire_kills;
        if (kind == kPoisonSyringeKind)
            ++ZTK3LevelControl::m_stats.targets_poisoned;
    }
}
