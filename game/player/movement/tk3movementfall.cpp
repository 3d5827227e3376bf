// The fall state: in the air it keeps the highest point and steers a little; on touching down it
// deals the falling damage past a drop of 400, rumbles the pad and lands hard, softly, not at all
// or dying.
#include "game/player/movement/tk3movementfall.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/animvariation.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using F = ZTK3MovementFall;
using RTP::kMember;
using RTP::kSaveStream;

const RTP::ZPropertyBase s_Fall10 = {nullptr, nullptr, kSaveStream, kMember<&F::m_bFatal>};
const RTP::ZPropertyBase s_Fall9 = {&s_Fall10, nullptr, kSaveStream, kMember<&F::m_fFatalDamage>};
const RTP::ZPropertyBase s_Fall8 = {&s_Fall9, nullptr, kSaveStream, kMember<&F::m_vStartSpeed>};
const RTP::ZPropertyBase s_Fall7 = {&s_Fall8, nullptr, kSaveStream, kMember<&F::m_tLandStart>};
const RTP::ZPropertyBase s_Fall6 = {&s_Fall7, nullptr, kSaveStream, kMember<&F::m_tFallStart>};
const RTP::ZPropertyBase s_Fall5 = {&s_Fall6, nullptr, kSaveStream, kMember<&F::m_fHighestPoint>};
const RTP::ZPropertyBase s_Fall4 = {&s_Fall5, nullptr, kSaveStream, kMember<&F::m_bLanded>};
const RTP::ZPropertyBase s_Fall3 = {&s_Fall4, nullptr, kSaveStream, kMember<&F::m_bFalling>};
const RTP::ZPropertyBase s_Fall2 = {&s_Fall3, nullptr, kSaveStream, kMember<&F::m_bActive>};
const RTP::ZPropertyBase s_Fall1 = {&s_Fall2, nullptr, kSaveStream, kMember<&F::m_fDamageFactor>};

int32_t FallNow()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FallFrames(Animation::Header* header)
{
    return header && header->m_sFrames > 0 ? float(header->m_sFrames) : 1.0f;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3MovementFall::Info = {&s_Fall1, &ZMovementBaseMove::Info, "ZTK3MovementFall"};

ZTK3MovementFall::ZTK3MovementFall(ZPlayer* owner) : ZTK3MovementBaseMove(owner, ZTesker3::kMoveFall) {}

void ZTK3MovementFall::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3MovementBaseMove::LoadSave(stream, saving);
    stream.Exchange("m_eLanding", m_eLanding);
    // A landing kind from outside the four reads as none.
    if (m_eLanding < kLandHard || m_eLanding > kLandDeath)
        m_eLanding = kLandNone;
}

bool ZTK3MovementFall::WantControl(const float*, const float* pos, const float* speed)
{
    if (m_bActive)
        return true;
    ZTesker3* player = Tesker();
    if (!player)
        return false;
    if (player->GetGroundContact() || player->IsOnGuide()) {
        m_bFalling = false;
        player->m_iStatus &= ~ZTesker3::kStatusFalling;
        return false;
    }
    if (m_bFalling) {
        m_fHighestPoint = std::max(m_fHighestPoint, pos[1]);
    } else {
        m_fHighestPoint = pos[1];
        m_bFalling = true;
        m_vStartSpeed[0] = speed ? speed[0] : 0.0f;
        m_vStartSpeed[1] = 0.0f;
        m_vStartSpeed[2] = speed ? speed[2] : 0.0f;
    }
    player->m_iStatus |= ZTesker3::kStatusFalling;
    if (player->IsFiringWeapon())
        player->ResetFireWeapon();
    if (player->IsAiming())
        player->RemoveAimTarget(0.0f, nullptr);
    return true;
}

void ZTK3MovementFall::GotControl()
{
    ZTesker3* player = Tesker();
    float multiplier = 1.0f;
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        multiplier = game->GetDifficultySettings().FallingDamageMultiplier;
    m_fDamageFactor = player ? multiplier * player->m_fMaxHealth / 230.0f : 0.0f;
    m_tFallStart = TIMETYPE(FallNow());
    m_bFatal = false;
    m_fFatalDamage = 0.0f;
    m_bLanded = false;
    m_bActive = true;
}

bool ZTK3MovementFall::TerminateControl(bool)
{
    ZPlayer* player = Owner();
    return !m_bActive || (player && (player->m_lStatus & ZPlayer::kStatusDead));
}

void ZTK3MovementFall::CalcNewSpeed(const float* mat, const float*, float* move, float* rotation)
{
    move[0] = move[1] = move[2] = 0.0f;
    rotation[0] = rotation[1] = rotation[2] = 0.0f;
    ZTesker3* player = Tesker();
    // Steering while falling, and slower through a soft or hard landing; none while dying or
    // once the landing is over. (Falling is cleared the moment the ground is met, so the
    // landing's slower steering is keyed on the landing itself.)
    const bool landing = m_bActive && m_bLanded && (m_eLanding == kLandHard || m_eLanding == kLandSoft);
    if ((!m_bFalling && !landing) || !player)
        return;
    const uint32_t flags = player->m_lStatus;
    const float turn = std::fabs(player->GetTurnSpeed() * 0.01745329f);
    if (flags & 0x20)
        rotation[1] = -turn;
    else if (flags & 0x40)
        rotation[1] = turn;
    const float* x = mat + 6;
    const float* z = mat + 0;
    float dir[3] = {};
    if (flags & 0x08)
        for (int i = 0; i < 3; ++i)
            dir[i] += x[i];
    if (flags & 0x10)
        for (int i = 0; i < 3; ++i)
            dir[i] -= x[i];
    if (flags & 0x01)
        for (int i = 0; i < 3; ++i)
            dir[i] += (flags & 0x04) ? z[i] : -z[i];
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (len <= 0.0f)
        return;
    const float speed = landing ? 1.5f : 4.0f;
    for (int i = 0; i < 3; ++i)
        move[i] = dir[i] / len * speed;
}

bool ZTK3MovementFall::Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed)
{
    // In the air the speed decays to 0.8 of itself every 1/60 s while gravity pulls: with t in
    // 1/60 s, v' = -k v + g, k = -ln 0.8. Taken over the frame as that (not damped once and then
    // given the whole frame's gravity, which falls farther the longer the frame), a fall takes the
    // same time at any frame rate. The base step adds g × ticks to the speed and moves by the
    // speed × ticks, so the speed handed to it is set for the frame's exact fall and the speed at
    // the frame's end put back after it.
    const float ticks = DeltaTime() * 60.0f;
    ZPlayer* player = Owner();
    const float g = player ? player->m_vGravity[1] : 0.0f;
    float end = speed[1];
    if (ticks > 0.0f) {
        constexpr float kDecay = 0.22314355f;  // -ln 0.8
        const float decay = std::pow(0.8f, ticks);
        const float terminal = g / kDecay;
        const float drop = terminal * ticks + (speed[1] - terminal) * (1.0f - decay) / kDecay;
        end = terminal + (speed[1] - terminal) * decay;
        speed[1] = drop / ticks - g * ticks;
    }
    CalcNewPosAndSpeed(mat, pos, newMat, newPos, speed);
    speed[1] = end;
    CheckCollision(mat, pos, newMat, newPos, speed);
    return true;
}

float ZTK3MovementFall::LandingAnim(Animation::Header** out, float t)
{
    ZTesker3* player = Tesker();
    const char* name = m_eLanding == kLandDeath  ? "/Die/Die"
                       : m_eLanding == kLandSoft ? "/Hero_Generic/JumpLandSoft"
                                                 : "/Hero_Generic/JumpLand";
    Animation::Header* header = player ? player->Anim(name) : nullptr;
    *out = header;
    const float frames = FallFrames(header);
    const float steps = frames - 1.0f > 0.0f ? frames - 1.0f : 1.0f;
    return std::min(1.0f, t * 25.0f / steps);
}

float ZTK3MovementFall::GetActiveAnim(Animation::Header** out, const float*, const float*, const float*,
                                      const float* newPos, int& variant)
{
    variant = 0;
    *out = nullptr;
    ZTesker3* player = Tesker();
    if (!player)
        return 1.0f;
    const int32_t now = FallNow();
    if (m_bFalling && player->GetGroundContact()) {
        m_bFalling = false;
        m_bLanded = true;
        m_tLandStart = TIMETYPE(now);
        const float drop = m_fHighestPoint - newPos[1];
        const float damage = m_fDamageFactor * std::max(0.0f, drop - kSafeDrop);
        if (damage > 0.0f && damage < player->m_fHealth) {
            player->TakeDamageBase(damage);
            m_eLanding = kLandHard;
        } else if (damage > 0.0f) {
            m_bFatal = true;
            m_fFatalDamage = damage;
            m_eLanding = kLandHard;
        } else {
            m_eLanding = drop >= kSoftDrop ? kLandSoft : kLandNone;
        }
        if (drop > 25.0f)
            ZTesker3::PadRumble(drop < 100.0f ? 10u : drop < 300.0f ? 11u : 12u);
        if (drop > 1.0f)
            player->PlayFootStep(0);
    }
    if (m_bFalling) {
        m_fHighestPoint = std::max(m_fHighestPoint, newPos[1]);
        Animation::Header* header = player->Anim("/Hero_Generic/Fall");
        *out = header;
        // A loaded start may lie anywhere: the difference is taken wide.
        const float t = float(int64_t(now) - int64_t(m_tFallStart.secs)) / 1024.0f;
        // The animation's frame over 25, not a fraction: kept as the game plays it.
        return std::min(t * 25.0f, FallFrames(header)) / 25.0f;
    }
    if (!m_bLanded)
        return 1.0f;
    if (m_eLanding == kLandNone) {
        m_bActive = false;
        return player->m_fLastAnimPrc;
    }
    const float t = float(now - m_tLandStart.secs) / 1024.0f;
    const float progress = LandingAnim(out, t);
    if (m_eLanding == kLandDeath) {
        if (t * 25.0f > 4.0f) {
            player->TakeDamageBase(m_fFatalDamage);
            m_bActive = false;
        }
    } else if (progress >= 1.0f) {
        if (m_bFatal) {
            m_eLanding = kLandDeath;
            m_tLandStart = TIMETYPE(now);
        } else {
            m_bActive = false;
        }
    }
    return progress;
}
