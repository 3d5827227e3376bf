// The game actor's frame update: nineteen steps in a fixed order around the ZActor frame.
#include "game/actors/tk3actor.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/particleemitter.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/roomtrace.h"
#include "engine/scene/zroom.h"
#include "engine/script/scriptc.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"
#include "host/frametiming.h"

#include <cmath>

namespace {

// The system's field rate: the priority counter steps by trunc(30 / rate + 0.5) a tick.
constexpr int kFieldRate = 60;
// At a rate of 60 this is trunc(0.5 + 0.5) = 1, so the priority counter moves by one a tick.
constexpr uint8_t kPriorityStep = uint8_t(30.0 / kFieldRate + 0.5);
// Counting by 1 from 0, the counter gets here on the 101st counted tick, sends the script command
// and starts again at 0.
constexpr int kPriorityLimit = 101;

ZMessageResolver s_msgQRigidBodyRemove("Remove");

ZTK3GameData* GameData()
{
    // Null when there is no game data or it is of another type, so callers test the result before
    // using it.
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

int LevelIndex()
{
    const ZTK3GameData* data = GameData();
    return data ? data->GetCurrentLevelNum() : -1;
}

int32_t GameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float GameSeconds()
{
    // Game time runs at 1024 ticks a second: 1536 ticks give 1.5.
    return float(GameTicks()) / 1024.0f;
}

float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

}  // namespace

// The actor can be destroyed by what it calls here, such as a script command or its own death. Its
// reference is therefore taken first and looked up again after such calls; when it no longer leads
// to this object, the update returns without touching another member.
void ZTK3Actor::ClassFrameUpdate()
{
    const unsigned long self = GetRef();
    // 1. Script priority, off screen only, at the console's tick.
    if (!OnScreen() && PS2FrameTick()) {
        m_iPriorityCounter = uint8_t(m_iPriorityCounter + kPriorityStep);
        if (m_iPriorityCounter >= kPriorityLimit) {
            m_iPriorityCounter = 0;
            ScriptSendCommand(this, kMsgUpdateScriptPriority, nullptr);
            if (ZGEOM::RefToPtr(self) != this)
                return;
        }
    }
    // 2. On M11 a paused script stops the whole actor, unless an elevator attach is pending.
    if ((m_Mask2 & kMask2ScriptPaused) && !(m_lMFlagsLoadSaveMask & kFlagAttachElevator) && LevelIndex() == kLevelM11)
        return;
    // 3.
    if (m_rActorProperties)
        SetFlag(kFlagIgnoreDisguise, false);
    // 4.
    if (m_lLoadSaveMask & kTrackDieRequested) {
        // The request is cleared before Die() runs, because the actor may be gone afterwards and
        // its flags must not be written then.
        SetTrack(kTrackDieRequested, false);
        Die();
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
    // 5.
    UpdateDragCarry();
    UpdateAttachDetachElevator();
    UpdateElevatorState(false);
    UpdateCollisionSoundAndEffects();
    // 6. Tension decay.
    if (m_fTension > 1.0f && m_bTensionDecay) {
        // The value before the decay is kept to catch the one frame in which tension passes below
        // 30: a drop from 30.001 to 29.995 restores the relaxed vision, while the next frame
        // already starts below 30 and leaves it alone.
        const float before = m_fTension;
        m_fTension *= PS2FrameDecay(0.9998f);
        if (before >= 30.0f && m_fTension < 30.0f)
            SetVisionRangeAndFOV(m_fRelaxedVisionRange, m_fRelaxedFOV);
    }
    // 7.
    UpdateNeeds();
    // 8.
    m_Decaying.value -= FrameSeconds() * m_Decaying.m_fTime;
    // The rate is per second: a rate of 2 over a frame of 0.5 seconds takes off 1. A negative rate
    // would raise the value, which the upper bound then stops.
    if (m_Decaying.value < m_Decaying.m_fMin)
        m_Decaying.value = m_Decaying.m_fMin;
    if (m_Decaying.value > m_Decaying.m_fMax)
        m_Decaying.value = m_Decaying.m_fMax;
    // 9.
    HandleClothDragActions();
    // 10. By actor state.
    if (m_ActorState == ACTORSTATE_AWAKE) {
        if (m_lMFlagsLoadSaveMask & kFlagPlayerInView) {
            if (ZOSD* osd = ZOSD::Instance())
                osd->RaiseSuspicion(100.0f);
        }
        ZItemWeapon* weapon = GetRHandWeapon();
        ZGEOM* templ = weapon ? weapon->GetItemTemplate() : nullptr;
        // The type test has to come before the cast. Nothing is started while a link action runs,
        // so a reload under way is not begun again each frame. An empty magazine comes first; the
        // chamber is filled only from a magazine that still has rounds.
        if (templ && templ->IsA<ZItemTemplateWeapon>() && static_cast<ZItemTemplateWeapon*>(templ)->CanHaveMagazines() &&
            CurrentLnkActionId() == 0) {
            if (weapon->GetProjectilesInMagazine() == 0)
                Reload(weapon);
            else if (!weapon->GetBulletInChamber())
                Chamber(weapon);
        }
    } else if (m_ActorState == ACTORSTATE_DEAD) {
        // Tried each frame until CreateBloodPoolAndCheckRetry() returns false, when the flag ends
        // the attempts. Lying in water only postpones them, since the flag is not set there.
        if (!(m_lMFlagsLoadSaveMask & kFlagNoBloodPool) && !m_bInWaterBox &&
            (ShouldActorBleed() || (m_lMFlagsLoadSaveMask & kFlagBloodTrail))) {
            if (!CreateBloodPoolAndCheckRetry())
                SetFlag(kFlagNoBloodPool, true);
        }
    }
    // 11, 12. The player tracked in view, and the frisk intrusion's expiry.
    TrackPlayer();
    // TrackPlayer() returns nothing, even when it stops early because the actor is gone, so the
    // test is repeated here.
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // 13.
    ZActor::ClassFrameUpdate();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // 14. The ragdoll request: 2 activates (with a death animation as fallback), 1 prepares the
    // ragdoll so that it activates in the next frame.
    if (RagdollRequest() == 2) {
        // The hip has to be clear before the ragdoll takes over the pose. The skip flag holds for
        // one activation and is cleared whether or not it was set.
        if (!TestMore2(kMore2SkipHipOut))
            MoveHipOutOfGeometry();
        SetMore2(kMore2SkipHipOut, false);
        if (!ActivateRagdoll(true, true, false)) {
            // The flag is forced on only for the fallback call, and its earlier value is put back
            // afterwards.
            const bool rigid = (m_lMFlagsLoadSaveMask & kFlagRigidBodyOnPush) != 0;
            SetFlag(kFlagRigidBodyOnPush, true);
            ActivateRagdollOrAnim();
            SetFlag(kFlagRigidBodyOnPush, rigid);
            RemovePath(2, 3, false);
        }
        SetRagdollRequest(0);
    }
    // This test stands after the one for 2 on purpose: a request raised from 1 to 2 here is first
    // seen in the next frame. In the other order both stages would run in one frame.
    if (RagdollRequest() == 1) {
        InitRagdoll();
        SetRagdollRequest(2);
    }
    // 15. Room.
    ZGEOM* owner = m_pBaseGeom->GetOwnerRoom();
    // An owner that is not a room counts as no room, so moving into one is reported as a change to
    // null.
    ZROOM* room = owner && owner->IsA<ZROOM>() ? static_cast<ZROOM*>(owner) : nullptr;
    if (room != m_pCurrentRoom) {
        RoomTrace(this, m_pCurrentRoom, room);
        // The trace needs the old room, so it comes first; the member is then updated before
        // OnRoomChange() runs.
        m_pCurrentRoom = room;
        OnRoomChange(room);
    }
    // 16. Screen.
    const bool onScreen = OnScreen() && !(m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    if (onScreen) {
        m_bWasOnScreen = true;
        m_fLeftScreenTime = 0.0f;
    } else {
        // The time is stamped only in the first frame off screen; later frames keep it, so it
        // measures the whole absence.
        if (m_bWasOnScreen)
            m_fLeftScreenTime = GameSeconds();
        m_bWasOnScreen = false;
    }
    // 17. Breath in the cold, while a level control offers emitters.
    ZTK3GameData* data = GameData();
    ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr;
    if (m_ActorState != ACTORSTATE_DEAD && level) {
        // Outside and visible, the emitter is made and started. Outside but off screen it is kept
        // for 2 seconds: left at 10.0, it is freed in the first frame past 12.0. Indoors it goes
        // at once.
        if (m_bOutside && onScreen) {
            if (!m_pBreathEmitter)
                AllocBreathEmitter();
            if (m_pBreathEmitter && !m_pBreathEmitter->Flag(ZParticleEmitter::kRunning))
                SendCommand(m_pBreathEmitter, s_msgActivate.Id(), nullptr);
        } else if (m_bOutside) {
            if (m_pBreathEmitter && GameSeconds() - m_fLeftScreenTime > 2.0f)
                FreeBreathEmitter();
        } else if (m_pBreathEmitter) {
            FreeBreathEmitter();
        }
    }
    // 18.
    UpdateMouthEmitters();
    UpdateDoorUse();
    // 19. The switch to the rigid body, once the ragdoll can be activated.
    if (TestMore2(kMore2RigidBodySwitch) && ActivateRagdoll(true, true, false)) {
        // The flag is cleared only after the activation succeeded, so a failed attempt is repeated
        // in the next frame.
        SetMore2(kMore2RigidBodySwitch, false);
        m_Mask1 |= 1u << 18;
        if (ZGEOM* parent = m_pBaseGeom->m_pParent ? m_pBaseGeom->m_pParent->m_pGeom : nullptr) {
            if (ZEventBase* rigid = parent->FindEvent("QRigidBody"))
                rigid->Command(s_msgQRigidBodyRemove.Id(), nullptr);
        }
    }
}

void ZTK3Actor::TrackPlayer()
{
    const unsigned long self = GetRef();
    // 11. The player tracked while seen.
    if (m_tPlayerSeen.secs > 0) {
        ZTesker3* player = TK3Player();
        float d = 0.0f;
        if (player) {
            float m[9], at[3], own[3];
            player->GetRootTM(m, at);
            GetRootTM(m, own);
            const float dx = at[0] - own[0], dy = at[1] - own[1], dz = at[2] - own[2];
            d = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        CheckTeskerVicinity(d);
        if (ZGEOM::RefToPtr(self) != this)
            return;
        // The hold is a bit field in whole seconds: 3 releases the look once more than 3072 ticks
        // have passed since the seen time. Zeroing the field makes LookAt(0) a single call.
        const int hold = (m_lLoadSaveMask2 & kMore2LookAtHold) >> kMore2LookAtHoldShift;
        if (hold != 0 && GameTicks() - m_tPlayerSeen.secs > hold * 1024) {
            m_lLoadSaveMask2 &= uint16_t(~kMore2LookAtHold);
            LookAt(0);
        }
        if (m_tPlayerRunningSeen.secs > 0)
            CheckRunningTesker(d);
        if (m_tPlayerSneakingSeen.secs > 0)
            CheckStealthyTesker(d);
        if (m_lLoadSaveMask & kTrackArmed)
            CheckArmedTesker(d);
        if (m_lLoadSaveMask & kTrackLockPicking)
            CheckLockpickingTesker(d);
        if (ZGEOM::RefToPtr(self) != this)
            return;
    }
    // 12. Frisk intrusion expiry.
    if (m_tFriskIntrusion.secs > 0) {
        const ZTK3GameData* data = GameData();
        const float decay = data ? data->GetDifficultySettings().FriskIntrusionDecayTime : SDifficultySettings().FriskIntrusionDecayTime;
        // The decay is in seconds, so 1.5 becomes 1536 ticks. Resetting the time to zero below
        // also closes this block until a new intrusion sets it.
        if (GameTicks() > m_tFriskIntrusion.secs + int32_t(decay * 1024.0f)) {
            SetTrack(kTrackFriskIntrusion, false);
            m_tFriskIntrusion = TIMETYPE();
        }
    }
}
