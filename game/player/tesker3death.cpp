// The player's death: the last stand in slow motion that head shots may win back, its post
// filter, and the death itself with its camera, the hands' items and the level's notice.
#include "game/player/tesker3.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zitem.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "host/sessionhooks.h"

namespace {

ZMessageResolver s_msgDeathAboutToDie("TeskerAboutToDie");

int32_t DeathNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

ZTK3LevelControl* DeathLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

void SetMenusEnabled(bool on)
{
    if (ZGui* gui = ZGui::Instance()) {
        if (on)
            gui->Enable();
        else
            gui->Disable(false);
    }
}

}  // namespace

void ZTesker3::ReleaseDeathSequenceTime()
{
    if (!g_pSysInterface)
        return;
    // The flag pairs each unlock with a lock taken by ActivateDeathSequence. The unlock comes
    // before the multiplier is set, so that normal speed takes hold.
    if (m_bDeathSequenceTimeLocked) {
        g_pSysInterface->Unlock_TimeMultiplier();
        m_bDeathSequenceTimeLocked = false;
    }
    g_pSysInterface->Set_TimeMultiplier(1.0f);
}

void ZTesker3::ActivateDeathSequence()
{
    if (RunningActionId() == 0x10000039)
        StopAllAnims(false);
    // Head shots counted in an earlier last stand are still in this slot, which is a running
    // counter among the tuning values. With one or more there, the player dies at once.
    if (m_aDeathSequenceTuning[kTuneKills] >= 1.0f) {
        Die(true, false);
        if (m_pPostFilterAnim) {
            m_pPostFilterAnim->Seek(0.0f);
            m_pPostFilterAnim->SetFramesPerSecond(m_pPostFilterAnim->m_fFramesPerSecond * 1.5f);
        }
        return;
    }
    ZTK3CameraEventCameraClass::HideEventCamera();
    m_bDeathSequence = true;
    m_fHealth = 0.0f;
    m_tDeathSequenceStart = TIMETYPE(DeathNow());
    if (ZOSD* osd = ZOSD::Instance())
        osd->SetHitpoints(0);
    SetMenusEnabled(false);
    SetHandWeaponsUseMagazine(false);
    if (g_pSysInterface) {
        // The slow speed is set before the lock is taken, and the flag keeps a second start from
        // locking twice.
        g_pSysInterface->Set_TimeMultiplier(m_aDeathSequenceTuning[kTuneTimeMultiplier]);
        if (!m_bDeathSequenceTimeLocked) {
            g_pSysInterface->Lock_TimeMultiplier();
            m_bDeathSequenceTimeLocked = true;
        }
    }
    TraceLastStand("start");
}

void ZTesker3::UpdateDeathSequence()
{
    // This stands before the early return, so it also runs when there is no last stand.
    VesprinApplyFrameOptions(this);
    if (!m_bDeathSequence)
        return;
    const float needed = VesprinLastStandKills(m_aDeathSequenceTuning[kTuneKillsNeeded]);
    // Kills are checked before the time limit, so a head shot counted just before the time runs
    // out still saves the player.
    if (m_aDeathSequenceTuning[kTuneKills] >= needed) {
        AbortDeathSequence();
        return;
    }
    if (IsDead()) {
        // Killed otherwise meanwhile: the slowed time is given back with the sequence.
        m_bDeathSequence = false;
        ReleaseDeathSequenceTime();
        return;
    }
    const int32_t now = DeathNow();
    // The filter comes on half a second in. The call repeats on later frames, and m_bPostFilterOn
    // makes the repeats do nothing.
    if (now - m_tDeathSequenceStart.secs > 512)
        ActivateDeathSequencePostFilter();
    // The duration is in seconds: 5 becomes 5120 clock units, and death comes on the first update
    // past that.
    if (m_tDeathSequenceStart.secs + int32_t(m_aDeathSequenceTuning[kTuneDuration] * 1024.0f) < now) {
        // The sequence ends in death: its lock goes first, so that the death's own slow motion
        // and the normal speed after it take.
        ReleaseDeathSequenceTime();
        Die(true, false);
        m_bDeathSequence = false;
        TraceLastStand("died");
    }
}

void ZTesker3::DeathSequenceActorHeadShot(ZGEOM* /*actor*/)
{
    // Only the count changes here; the next UpdateDeathSequence decides whether it is enough.
    if (m_bDeathSequence)
        m_aDeathSequenceTuning[kTuneKills] += 1.0f;
}

// Ends the last stand with the player alive, undoing what ActivateDeathSequence changed: time,
// magazines, event camera and menus. Outside a last stand it does nothing, so GiveHealth can call
// it without asking.
void ZTesker3::AbortDeathSequence()
{
    if (!m_bDeathSequence)
        return;
    m_bDeathSequence = false;
    ReleaseDeathSequenceTime();
    m_fHealth = 1.0f;
    // For two seconds, 2048 units, projectile hits and explosions are ignored; with only 1 health
    // the next one could start the fatal path again.
    m_tNoDamageUntil = TIMETYPE(DeathNow() + 2048);
    SetHandWeaponsUseMagazine(true);
    DeactivateDeathSequencePostFilter();
    StopAudioEffects();
    ZTK3CameraEventCameraClass::ShowEventCamera();
    SetMenusEnabled(true);
    ShowHitpoints();
    TraceLastStand("survived");
}

void ZTesker3::ActivateDeathSequencePostFilter()
{
    if (m_bPostFilterOn)
        return;
    if (m_pPostFilterAnim)
        m_pPostFilterAnim->Command(s_msgDeathAboutToDie.Id(), nullptr);
    // The flag is set even without a filter animation, so the message is not tried again each
    // frame.
    m_bPostFilterOn = true;
}

void ZTesker3::DeactivateDeathSequencePostFilter()
{
    if (m_pPostFilterAnim)
        m_pPostFilterAnim->StopPostFilterAnim();
    m_bPostFilterOn = false;
}

void ZTesker3::SetDeathSequencePostFilterMultiplier(float multiplier)
{
    if (m_pPostFilterAnim)
        m_pPostFilterAnim->SetFramesPerSecond(m_pPostFilterAnim->m_fFramesPerSecond * multiplier);
}

void ZTesker3::StopAudioEffects()
{
    m_rDeathSound = 0;
}

void ZTesker3::SetHandWeaponsUseMagazine(bool on)
{
    m_bHandWeaponsUseMagazine = on;
}

uint32_t ZTesker3::PlayTeskerSound(int kind)
{
    // Speech already playing wins: the call returns 0 and m_iLastSpeech keeps its old value.
    if (IsSpeechPlaying())
        return 0;
    m_iLastSpeech = kind;
    return PlaySpeech(kind, 0, false);
}

void ZTesker3::PreDie()
{
    if (!m_pCameraController)
        return;
    const int mode = CameraMode();
    if (mode != kCameraModeConsole && mode != kCameraModeFirstPerson)
        m_pCameraController->PopCameraMode(0);
    // The mode is read again because the pop above may have changed it. First person, whether kept
    // or returned to, is swapped for the console camera.
    if (CameraMode() == kCameraModeFirstPerson)
        m_pCameraController->SetCurrentCameraMode(kCameraModeConsole);
}

// Returns false when god mode refuses the death. With playDeath off, the player is marked dead and
// drops his items, but neither the ragdoll nor the in-game death action starts.
bool ZTesker3::Die(bool playDeath, bool ragdoll)
{
    ZTK3CameraEventCameraClass::HideEventCamera();
    StopAllAnims(false);
    if (GodMode())
        return false;
    // The victim is held in a local because the shield target is cleared before he is pushed away
    // from the player's root.
    if (ZTK3Actor* victim = m_pHumanShieldVictim) {
        float mat[9], root[3];
        GetRootTM(mat, root);
        SetHumanShieldTarget(nullptr);
        victim->OnPushed(root, true, true);
    }
    // A death inside the last stand gives its lock back first.
    if (m_bDeathSequenceTimeLocked)
        ReleaseDeathSequenceTime();
    if (g_pSysInterface)
        g_pSysInterface->Set_TimeMultiplier(m_aDeathSequenceTuning[kTuneTimeMultiplier]);
    CloseIngameMap();
    SetMenusEnabled(false);
    StopSpeech(false);
    if (!IsSpeechPlaying())
        PlayTeskerSound(1);
    // From here on projectile hits and explosions return early, and UpdateDeathSequence sees a
    // player who has died.
    m_lStatus |= kStatusDead;
    m_bDead = true;
    PreDie();
    if (playDeath) {
        StopAllAnims(false);
        RemoveAllActions();
        ActivateDeathSequencePostFilter();
        const unsigned movement = MovementId();
        const bool falling = (m_iStatus & kStatusFalling) != 0;
        // Deaths on a wall, ladder or drain pipe or in a fall go to the ragdoll, as does any death
        // whose caller asks for it; the rest play the in-game action.
        if (ragdoll || movement == kMoveClimbWall || movement == kMoveHugWall || movement == kMoveLadder ||
            movement == kMoveDrainPipe || falling) {
            // Only a falling body gets the extra push straight down, and only once the ragdoll has
            // really started.
            if (ActivateRagdoll(true, true, false) && falling) {
                float mat[9], root[3];
                GetRootTM(mat, root);
                const float down[3] = {0.0f, -1.0f, 0.0f};
                HitRagdoll(root, down, 5.0f);
            }
            SetDeathSequencePostFilterMultiplier(2.0f);
            // A ragdoll death has no sequence to fail the mission at its end: the level's death
            // delay runs from this moment of the game clock instead.
            if (ZTK3LevelControl* level = DeathLevelControl())
                level->m_fPlayerDeathTime = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
        } else {
            // Uneven or blocked ground selects the short form of the action, hence the negation.
            StartActionDieSequenceIngame(!IsDeathSequenceAreaGroundLevelPlane());
        }
    }
    DisableControls(0);
    if (ZItem* right = GetRHandItem())
        right->SetState(IS_NORMAL, nullptr);
    // Both items are fetched before the hands let go, because LetItemFall still needs the pointer
    // after the slip.
    ZItem* left = GetLHandItem();
    ZItem* right = GetRHandItem();
    if (left) {
        SlipLHandItem();
        LetItemFall(left);
    }
    if (right) {
        SlipRHandItem();
        LetItemFall(right);
    }
    if (ZTK3LevelControl* level = DeathLevelControl())
        level->TeskerDied();
    return true;
}
