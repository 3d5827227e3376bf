/*
 * Plays the player's side of holding a victim and steers both bodies from one set of state. While
 * m_eStatus is kWalking, CalcNewSpeed turns the player's status bits into a velocity, a rotation
 * and an active animation, Move applies the step and sets the victim at the result, and
 * GetActiveAnim plays matching animations on both. ActivateReload leaves kWalking; from then on
 * Move keeps the pair in place and GetActiveAnimReload steps the states until walking returns.
 * Both modes share m_fAnimPrc. What GotControl and ActivateReload push on the camera's distance
 * stack is tracked by flags, so that RemoveControl can undo it from either mode.
 */
#include "game/player/movement/tk3movementhumanshield.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/itemweapon.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/gui/hud/osd.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "game/player/tk3weaponscontrol.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

float g_HumanShieldAS = 1.0f;

namespace {

constexpr float kDegToRad = 0.01745329f;
// Backwards is left out because CalcNewSpeed reads that bit only together with kStatusWalking,
// where it reverses the direction.
constexpr uint32_t kMoveBits = ZPlayer::kStatusWalking | ZPlayer::kStatusLeft | ZPlayer::kStatusRight;
constexpr uint32_t kAnyMove = kMoveBits | ZPlayer::kStatusTurnNegative | ZPlayer::kStatusTurnPositive;

float Wrap(float prc)
{
    // fmod keeps the sign of its input, so a negative remainder needs one added: 1.25 becomes
    // 0.25, and -0.25 becomes 0.75.
    prc = std::fmod(prc, 1.0f);
    return prc < 0.0f ? prc + 1.0f : prc;
}

// The progress one frame adds to a once-through animation at 25 frames a second.
float StepOf(Animation::Header* header, float dt)
{
    // With 26 frames and dt 0.04 the step is 0.04 × 25 / 25 = 0.04, one second for the whole
    // animation. A missing or single-frame animation gives a step of 1, so a reload state that
    // waits for progress 1 ends at once instead of dividing by zero or hanging.
    const int frames = header ? header->m_sFrames : 0;
    return frames > 1 ? dt * 25.0f / float(frames - 1) : 1.0f;
}

// Plays a victim animation at a progress as a frame blend of its frame count × 0.04.
Animation::Header* VictimFrame(ZTK3Actor* victim, ZAnimVariationHandle handle, float prc)
{
    Animation::Header* header = victim ? victim->GetAnimHeaderFromVariation(handle) : nullptr;
    if (!header)
        return nullptr;
    // The earlier frame animations go first, so the victim shows this one blend and not a mix with
    // last frame's. The length passed below follows the same 25 frames a second as StepOf: 50
    // frames give 2 seconds.
    victim->ResetFrameAnims();
    victim->SetBoneFrameBlend(header, prc, float(header->m_sFrames) * 0.04f, false, 0);
    return header;
}

}  // namespace

ZTK3MovementHumanShield::ZTK3MovementHumanShield(ZPlayer* owner)
    : ZTK3MovementBaseMove(owner, ZTesker3::kMoveHumanShield)
{
}

ZTK3Actor* ZTK3MovementHumanShield::Victim() const
{
    // A ref of 0 means nobody is held and is not looked up. The type check has to come before the
    // cast, as the ref resolves to a plain ZGEOM.
    ZGEOM* geom = m_rVictim ? ZGEOM::RefToPtr(m_rVictim) : nullptr;
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

void ZTK3MovementHumanShield::GetAnims()
{
    struct SDef {
        ZAnimVariationDefs* m_pDefs;
        const char* m_pName;
    };
    // Both forward entries load the same animation but stay separate objects, because
    // GetActiveAnim tells the cases apart by the address of the def and not by its header.
    for (const SDef& d : {SDef{&m_WalkForward, "/Human_Shield/Walk_Forward"},
                          SDef{&m_WalkForwardAim, "/Human_Shield/Walk_Forward"},
                          SDef{&m_WalkBackwards, "/Human_Shield/Walk_Backwards"},
                          SDef{&m_WalkLeft, "/Human_Shield/Walk_Left"}, SDef{&m_WalkRight, "/Human_Shield/Walk_Right"},
                          SDef{&m_TurnLeft, "/Human_Shield/Turn_Left_90"},
                          SDef{&m_TurnRight, "/Human_Shield/Turn_Right_90"}, SDef{&m_Stand, "/Human_Shield/Ambient"}})
        d.m_pDefs->SetAnimHandle(m_pOwner, FindAnimHandle(d.m_pName));
    // The reload animations are kept as bare headers: they are played by progress alone, and the
    // player does not travel during them, so no speed or displacement is needed.
    if (ZTesker3* player = Tesker()) {
        m_pReloadDown = player->LookupAnim("/Human_Shield/Reload_Down");
        m_pReloadUp = player->LookupAnim("/Human_Shield/Reload_Up");
        m_pReloadAmbient = player->LookupAnim("/Human_Shield/Reload_Ambient");
    }
}

void ZTK3MovementHumanShield::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    stream.Exchange("m_fVictimAmbientPrc", m_fVictimAmbientPrc);
    stream.Exchange("m_fSecondPrc", m_fSecondPrc);
    stream.Exchange("m_bTurning", m_bTurning);
    stream.Exchange("m_bVictimHeld", m_bVictimHeld);
    stream.Exchange("m_eStatus", m_eStatus);
    stream.Exchange("m_bReloadCameraPushed", m_bReloadCameraPushed);
    if (saving)
        return;
    // GetActiveAnimReload has no case for another value and would never leave it, so an unknown
    // state falls back to walking.
    if (m_eStatus != kWalking && m_eStatus != kReloadDown && m_eStatus != kReloading && m_eStatus != kReloadUp) {
        SDL_Log("movement: human shield state %d in the save is unknown; walking", int(m_eStatus));
        m_eStatus = kWalking;
    }
    // The finite test comes before Wrap because fmod of an infinity is NaN, which would then stay
    // in the progress for good.
    m_fVictimAmbientPrc = std::isfinite(m_fVictimAmbientPrc) ? Wrap(m_fVictimAmbientPrc) : 0.0f;
    m_fSecondPrc = std::isfinite(m_fSecondPrc) ? m_fSecondPrc : 0.0f;
    // The victim is the player's own (restored with him); the camera's stack is not saved.
    ZTesker3* player = Tesker();
    // If the player holds nobody the ref becomes 0. Should m_bVictimHeld have been loaded as true,
    // WantControl then finds no victim and declines.
    m_rVictim = player && player->m_pHumanShieldVictim ? player->m_pHumanShieldVictim->GetRef() : 0;
    // With both flags down, neither RemoveControl nor the end of a reload pops a distance that was
    // not pushed since loading.
    m_bHoldPushed = false;
    m_bReloadCameraPushed = false;
}

void ZTK3MovementHumanShield::SetLockSpine(bool on)
{
    if (ZTesker3* player = Tesker()) {
        uint16_t& flags = static_cast<ZTK3WeaponsControl*>(player)->m_lFlags;
        // The operands are promoted to int, so the result is cut back to 16 bits; the other weapon
        // flags keep their values.
        flags = uint16_t(on ? flags | kLockSpine : flags & ~kLockSpine);
    }
}

void ZTK3MovementHumanShield::SetCrosshairHidden(bool on)
{
    if (ZOSD* osd = ZOSD::Instance())
        osd->m_bHumanShieldCrosshairHidden = on;
}

// Each push needs exactly one PopDist. The hold distance lies at the bottom and the reload
// distance above it, and a flag beside each push records that its pop is still owed.
void ZTK3MovementHumanShield::PushDist(float d)
{
    ZTesker3* player = Tesker();
    if (player && player->m_pCameraController)
        player->m_pCameraController->PushDesiredCameraDist(d);
}

void ZTK3MovementHumanShield::PopDist()
{
    ZTesker3* player = Tesker();
    if (player && player->m_pCameraController)
        player->m_pCameraController->PopDesiredCameraDist();
}

// Before GotControl the victim comes from the player's pointer; once held he is resolved through
// the ref, which notices when he is gone. In that case the player's pointer is cleared here too,
// before anything else can use it.
bool ZTK3MovementHumanShield::WantControl(const float* mat, const float* pos, const float*)
{
    ZTesker3* player = Tesker();
    if (!player || !(player->m_iStatus & kStatusHumanShield))
        return false;
    // A victim gone meanwhile leaves nothing to point at.
    ZTK3Actor* victim = m_bVictimHeld ? Victim() : player->m_pHumanShieldVictim;
    if (m_bVictimHeld && !victim)
        player->m_pHumanShieldVictim = nullptr;
    if (!victim)
        return false;
    if (!player->GetGroundContact()) {
        // Lack of contact alone does not end the hold, as the pair may be on a step or a slope.
        // Only when a ray from the raised start finds no world geometry for 10000 units straight
        // down is the victim pushed away from the player's root point and control declined.
        float start[3] = {pos[0], pos[1], pos[2]};
        AddCenterHeight(start);
        const float down[3] = {0.0f, -10000.0f, 0.0f};
        // World geometry only: the victim at the player's own position must not count as ground.
        if (!TeskerObjectTools::WorldLineHit(start, down, 0x20, 0x200002, nullptr)) {
            float root[3];
            player->GetRootPoint(root);
            victim->OnPushed(root, true, true);
            return false;
        }
    }
    (void)mat;
    // Holding on depends on the victim staying in actor state 1; any other state makes this
    // decline.
    return victim->GetActorState() == 1;
}

// The victim must already be set on the player, since the ref is taken from his pointer. The
// crosshair is hidden only until the first Move in kWalking, which shows it again.
void ZTK3MovementHumanShield::GotControl()
{
    ZTesker3* player = Tesker();
    ZTK3Actor* victim = player ? player->m_pHumanShieldVictim : nullptr;
    m_rVictim = victim ? victim->GetRef() : 0;
    m_fVictimAmbientPrc = m_fSecondPrc = 0.0f;
    PushDist(kHoldDist);
    m_bHoldPushed = true;
    if (player)
        player->SetMovePoolWeight(2.0f);
    m_eStatus = kWalking;
    // From here on WantControl trusts the ref and no longer the player's raw pointer.
    m_bVictimHeld = true;
    SetLockSpine(true);
    SetCrosshairHidden(true);
    m_bReloadCameraPushed = false;
}

bool ZTK3MovementHumanShield::TerminateControl(bool)
{
    if (ZTesker3* player = Tesker()) {
        player->m_iStatus &= ~kStatusHumanShield;
        // A victim who no longer exists is dropped from the player first, so that
        // SetHumanShieldTarget does not begin with a pointer to a dead object.
        if (m_bVictimHeld && !Victim())
            player->m_pHumanShieldVictim = nullptr;
        player->SetHumanShieldTarget(nullptr);
    }
    SetLockSpine(false);
    SetCrosshairHidden(false);
    if (ZOSD* osd = ZOSD::Instance())
        osd->m_bHumanShield = false;
    return true;
}

// Undoes GotControl and, if a reload was cut short, ActivateReload as well. The order matters for
// the victim: he is looked up through m_rVictim, so he must be sent his message before the ref and
// the held flag are cleared.
void ZTK3MovementHumanShield::RemoveControl()
{
    ZTesker3* player = Tesker();
    // The two pops are independent. Leaving while walking pops one distance; leaving in the middle
    // of a reload pops two, the 150 and then the 100.
    if (m_bHoldPushed)
        PopDist();
    if (m_bReloadCameraPushed)
        PopDist();
    m_bHoldPushed = m_bReloadCameraPushed = false;
    if (player)
        player->OnFirstPersonModeForceThirdPersonModeLeave();
    if (m_bVictimHeld)
        if (ZTK3Actor* victim = Victim())
            ScriptSendCommand(victim, kMsgResumeFromZombie, nullptr);
    m_bVictimHeld = false;
    m_rVictim = 0;
    if (player) {
        player->SetMovePoolWeight(1.0f);
        if (g_pSysInterface)
            player->m_tCloseCombatStamp = g_pSysInterface->m_FrameTime;
    }
    SetLockSpine(false);
    SetCrosshairHidden(false);
    m_eStatus = kWalking;
}

// Called by Move in every state. During a reload it also keeps the spine unlocked; the lock comes
// back only when GetActiveAnimReload finishes the kReloadUp state.
void ZTK3MovementHumanShield::UpdateCrossHairStatus()
{
    if (m_eStatus == kWalking) {
        SetCrosshairHidden(false);
        return;
    }
    SetCrosshairHidden(true);
    SetLockSpine(false);
}

void ZTK3MovementHumanShield::ActivateReload()
{
    // A second call during a reload would restart the animation and push the reload distance
    // again, while the single flag allows for only one pop.
    if (m_eStatus != kWalking)
        return;
    m_fAnimPrc = 0.0f;
    m_eStatus = kReloadDown;
    SetLockSpine(false);
    PushDist(kReloadDist);
    m_bReloadCameraPushed = true;
}

void ZTK3MovementHumanShield::CalcNewSpeed(const float* mat, const float*, float* move, float* rotation)
{
    ZTesker3* player = Tesker();
    move[0] = move[1] = move[2] = 0.0f;
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
    m_pActiveDefs = nullptr;
    m_fTurnRate = 0.0f;
    if (!player)
        return;
    const uint32_t status = player->m_lStatus;
    const float turn = std::fabs(player->GetTurnSpeed() * kDegToRad);
    ZAnimVariationDefs* defs = nullptr;
    // The choices below run from weakest to strongest: a sideways step replaces the turn
    // animation, and walking replaces both. The rotation set here stays in force, so the player
    // can turn while he walks.
    if (status & ZPlayer::kStatusTurnNegative) {
        defs = &m_TurnLeft;
        rotation[1] = -turn;
    } else if (status & ZPlayer::kStatusTurnPositive) {
        defs = &m_TurnRight;
        rotation[1] = turn;
    }
    m_fTurnRate = std::fabs(rotation[1]);
    // The matrix rows are z, y, x, so the x row starts at element 6. The body faces along its
    // negative z row, which is why walking forward adds that row with -1.
    const float* zRow = mat;
    const float* xRow = mat + 6;
    float direction[3] = {};
    if (status & ZPlayer::kStatusLeft) {
        defs = &m_WalkLeft;
        vaddscalar(direction, xRow, 1.0f);
    } else if (status & ZPlayer::kStatusRight) {
        defs = &m_WalkRight;
        vaddscalar(direction, xRow, -1.0f);
    }
    if (status & ZPlayer::kStatusWalking) {
        if (status & ZPlayer::kStatusBackwards) {
            defs = &m_WalkBackwards;
            vaddscalar(direction, zRow, 1.0f);
        } else {
            defs = player->IsAiming() ? &m_WalkForwardAim : &m_WalkForward;
            vaddscalar(direction, zRow, -1.0f);
        }
    }
    if (!(status & kAnyMove))
        defs = &m_Stand;
    // Outside first person the player's move vector replaces the direction built from the body's
    // rows; the animation chosen above stays as it is.
    if (!player->IsFirstPersonCamera() && (status & kMoveBits))
        std::memcpy(direction, player->m_vMoveVector, sizeof direction);
    if (!(status & kMoveBits))
        direction[0] = direction[1] = direction[2] = 0.0f;
    m_pActiveDefs = defs;
    const float speed = defs && defs->m_pHeader ? defs->m_fSpeed * 1.2f : 1.0f;
    // Normalising keeps a diagonal from being faster: forward plus left has length 1.41 before it
    // and 1 after it, and only then is the speed applied.
    vnorm(direction);
    vscalar(move, direction, speed);
}

bool ZTK3MovementHumanShield::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    UpdateCrossHairStatus();
    bool moved = true;
    if (m_eStatus == kWalking) {
        moved = ZTK3MovementBaseMove::Move(mat, pos, newMat, newPos, speed);
    } else {
        std::memcpy(newMat, mat, 9 * sizeof(float));
        std::memcpy(newPos, pos, 3 * sizeof(float));
        // The vertical speed is left alone, so only horizontal motion stops during a reload.
        speed[0] = speed[2] = 0.0f;
    }
    if (ZTK3Actor* victim = Victim()) {
        // The victim is placed after the player's step has been worked out and from its result, so
        // the pair does not drift apart by a frame. The height is taken off a copy, leaving newPos
        // untouched.
        float at[3] = {newPos[0], newPos[1], newPos[2]};
        SubCenterHeight(at);
        victim->MoveToMatPos(newMat, at);
    }
    return moved;
}

// Runs the reload as a chain of states: down, hold while the reload action is current, up, then
// walking. The victim is posed at the progress from before the step, while the returned value is
// from after it.
float ZTK3MovementHumanShield::GetActiveAnimReload(Animation::Header** out)
{
    ZTesker3* player = Tesker();
    ZTK3Actor* victim = Victim();
    const float dt = DeltaTime();
    Animation::Header* header = nullptr;
    switch (m_eStatus) {
    case kReloadDown:
        header = m_pReloadDown;
        m_pVictimAnim = VictimFrame(victim, ZTK3Actor::m_pAnimHumanShieldReloadDown, m_fAnimPrc);
        m_fAnimPrc += StepOf(header, dt);
        if (m_fAnimPrc >= 1.0f) {
            m_eStatus = kReloading;
            // The weapon's reload is requested once, on the frame the lowering ends, so that the
            // kReloading state can then watch for the action.
            if (player)
                if (ZItemWeapon* weapon = player->GetRHandWeapon())
                    static_cast<ZTK3WeaponsControl*>(player)->CheckReloadWeapon(weapon, true);
            m_fAnimPrc = kHeldEnd;
        }
        break;
    case kReloading:
        m_pVictimAnim = VictimFrame(victim, ZTK3Actor::m_pAnimHumanShieldReloadDown, kHeldEnd);
        if (player && player->CurrentLnkActionId() == kReloadActionId) {
            header = m_pReloadAmbient;
            // The ambient loop starts from the held end left by the lowering: 0.9998779 plus a
            // step of 0.04 wraps to about 0.04.
            m_fAnimPrc = Wrap(m_fAnimPrc + StepOf(header, dt));
        } else {
            // Once the action is no longer current the raising starts from 0. For this one frame
            // the victim still shows the end of his lowering animation.
            header = m_pReloadUp;
            m_eStatus = kReloadUp;
            m_fAnimPrc = 0.0f;
        }
        break;
    case kReloadUp:
        header = m_pReloadUp;
        m_pVictimAnim = VictimFrame(victim, ZTK3Actor::m_pAnimHumanShieldReloadUp, m_fAnimPrc);
        m_fAnimPrc += StepOf(header, dt);
        if (m_fAnimPrc >= 1.0f) {
            m_eStatus = kWalking;
            m_fAnimPrc = kHeldEnd;
            // After loading a save in mid-reload the flag is false and nothing is popped, but the
            // spine lock still returns.
            if (m_bReloadCameraPushed)
                PopDist();
            SetLockSpine(true);
            m_bReloadCameraPushed = false;
        }
        break;
    default:
        break;
    }
    if (out)
        *out = header;
    // Keeps the result short of 1 even when Wrap leaves a value just under it: 0.99995 is returned
    // as 0.9998779.
    return m_fAnimPrc < kHeldEnd ? m_fAnimPrc : kHeldEnd;
}

float ZTK3MovementHumanShield::GetActiveAnim(Animation::Header** out, const float* mat, const float* pos,
                                             const float* newMat, const float* newPos, int&)
{
    if (m_eStatus != kWalking)
        return GetActiveAnimReload(out);
    // CalcNewSpeed must have run first, since it chooses this def; without one the player has no
    // animation and the victim falls back to his ambient one.
    ZAnimVariationDefs* defs = m_pActiveDefs;
    Animation::Header* header = defs ? defs->m_pHeader : nullptr;
    if (out)
        *out = header;
    const bool turning = defs == &m_TurnLeft || defs == &m_TurnRight;
    float prc = m_fAnimPrc;
    // The turn rate is per 1/60 second, so it is scaled by dt × 60: a rate of 0.02 over 1/30
    // second adds 0.04 at a factor of 1. Walking and standing take their progress from the
    // displacement instead.
    if (turning) {
        // By the angle turned this frame, whatever the frame's length.
        m_fAnimPrc = Wrap(m_fAnimPrc + g_HumanShieldAS * m_fTurnRate * DeltaTime() * 60.0f);
        prc = m_fAnimPrc;
    } else if (defs) {
        prc = CalcMovementAnimPrc(header, defs->m_vDisplacement, mat, pos, newMat, newPos);
    }
    ZTK3Actor* victim = Victim();
    ZAnimVariationHandle handle = ZTK3Actor::m_pAnimHumanShieldAmbient;
    bool ambient = false;
    if (defs == &m_WalkForward || defs == &m_WalkForwardAim)
        handle = ZTK3Actor::m_pAnimHumanShieldWalkForward;
    else if (defs == &m_WalkBackwards)
        handle = ZTK3Actor::m_pAnimHumanShieldWalkBackward;
    else if (defs == &m_TurnLeft)
        handle = ZTK3Actor::m_pAnimHumanShieldTurnLeft;
    else if (defs == &m_TurnRight)
        handle = ZTK3Actor::m_pAnimHumanShieldTurnRight;
    else if (defs == &m_WalkRight)
        handle = ZTK3Actor::m_pAnimHumanShieldWalkRight;
    else if (defs == &m_WalkLeft)
        handle = ZTK3Actor::m_pAnimHumanShieldWalkLeft;
    else
        ambient = true;
    // Standing is the one case where the victim runs on his own clock, stepped by the length of
    // his own animation. In the others he takes the player's progress, which keeps their steps
    // together.
    if (ambient) {
        Animation::Header* h = victim ? victim->GetAnimHeaderFromVariation(handle) : nullptr;
        m_fVictimAmbientPrc = Wrap(m_fVictimAmbientPrc + StepOf(h, DeltaTime()));
        m_pVictimAnim = VictimFrame(victim, handle, m_fVictimAmbientPrc);
    } else {
        m_pVictimAnim = VictimFrame(victim, handle, prc);
    }
    return prc;
}
