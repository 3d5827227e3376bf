// The saved fields of the player's movement and weapons controls, and the weapon record of a
// hand as a property type of the player.
#include "game/player/tk3movementcontrol.h"
#include "game/player/tk3weaponscontrol.h"

#include "game/player/easeinout.h"
#include "game/player/items/tk3segmentedlinecoli.h"
#include "game/player/movement/tk3controlschemes.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/serializer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>

namespace {

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using W = ZTK3WeaponsControl::WeaponInfo;

template <Animation::Header* W::*Member>
void GetWeaponAnim(W& info, int& out)
{
    out = info.*Member ? Animation::ToIndex(info.*Member) : -1;
}
template <Animation::Header* W::*Member>
void SetWeaponAnim(W& info, const int& in)
{
    info.*Member = Animation::FromIndex(in);
}
template <Animation::Header* W::*Member>
constexpr auto kWeaponAnim = kAccessor<GetWeaponAnim<Member>, SetWeaponAnim<Member>>;

const RTP::ZPropertyBase s_InfoOneHand = {nullptr, nullptr, kSaveStream, kWeaponAnim<&W::m_pOneHandAnim>};
const RTP::ZPropertyBase s_InfoChamber = {&s_InfoOneHand, nullptr, kSaveStream, kWeaponAnim<&W::m_pChamberAnim>};
const RTP::ZPropertyBase s_InfoReload = {&s_InfoChamber, nullptr, kSaveStream, kWeaponAnim<&W::m_pReloadAnim>};
const RTP::ZPropertyBase s_InfoGround = {&s_InfoReload, nullptr, kSaveStream, kMember<&W::m_pGround>};

ZMessageResolver s_msgWeaponsInventoryList("MSG_GETINVENTORYLISTPTR");

// The turn ease: from 5 % of the turn to all of it at 3.5 a second.
constexpr float kTurnEaseOff = 0.05f;
constexpr float kTurnEaseOn = 1.0f;
constexpr float kTurnEaseRate = 3.5f;

bool SaveGameStream(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3WeaponsControl::WeaponInfo::Info = {&s_InfoGround, nullptr, "WeaponInfo"};

ZTK3MovementControl::ZTK3MovementControl() : m_pTurnEase(new CEaseInOut(kTurnEaseOff, kTurnEaseOn, kTurnEaseRate))
{
    m_apSchemes[kMouseStrafe] = new ZTesker3ControlMouseStrafe(this);
    m_apSchemes[kMouse] = new ZTesker3ControlMouse(this);
    m_apSchemes[kConsoleStrafe] = new ZTesker3ControlConsoleStrafe(this);
    m_apSchemes[kConsole] = new ZTesker3ControlConsole(this);
}

ZTK3MovementControl::~ZTK3MovementControl()
{
    for (ZTesker3ControlBase*& scheme : m_apSchemes) {
        delete scheme;
        scheme = nullptr;
    }
    m_pActiveScheme = nullptr;
    delete m_pTurnEase;
}

void ZTK3MovementControl::ExchangeFields(ISerializerStream& stream)
{
    if (!SaveGameStream(stream))
        return;
    stream.Exchange("m_bDisableMovement", m_bDisableMovement);
    stream.Exchange("m_fMovementSpeedPrc", m_fMovementSpeedPrc);
    stream.Exchange("m_bStrafeModeActive", m_bStrafeModeActive);
    stream.Exchange("m_bNoTurnStrafeMode", m_bNoTurnStrafeMode);
    stream.Exchange("m_bForceFaceCamera", m_bForceFaceCamera);
    stream.Exchange("m_fTurnToWalkAngle", m_fTurnToWalkAngle);
}

void ZTK3MovementControl::LoadObject(IInputSerializerStream& stream)
{
    ExchangeFields(stream);
    if (!SaveGameStream(stream))
        return;
    // A saved threshold that is not a number would never let the player walk: none is kept.
    if (!std::isfinite(m_fTurnToWalkAngle)) {
        SDL_Log("player: saved turn-to-walk angle is not a number, 0 kept");
        m_fTurnToWalkAngle = 0.0f;
    }
    if (!std::isfinite(m_fMovementSpeedPrc) || m_fMovementSpeedPrc < 0.0f || m_fMovementSpeedPrc > 1.0f) {
        SDL_Log("player: saved movement speed out of range, clamped");
        m_fMovementSpeedPrc = std::isfinite(m_fMovementSpeedPrc) ? std::clamp(m_fMovementSpeedPrc, 0.0f, 1.0f) : 0.0f;
    }
    for (ZTesker3ControlBase* scheme : m_apSchemes)
        if (scheme)
            scheme->LoadObject(stream);
    CEaseInOut none(kTurnEaseOff, kTurnEaseOn, kTurnEaseRate);
    CEaseInOut& ease = m_pTurnEase ? *m_pTurnEase : none;
    RTP::LoadSerializable(ease, CEaseInOut::Info, stream);
    ease.m_bOn = ease.m_bOn != 0;
    // An ease that is not a number would scale every controller turn to nothing: its own limits
    // and rate are put back, at the limit of its flag.
    if (!std::isfinite(ease.m_fOnValue) || !std::isfinite(ease.m_fOffValue) || !std::isfinite(ease.m_fRate) ||
        ease.m_fRate < 0.0f || !std::isfinite(ease.m_fValue)) {
        SDL_Log("player: saved turn ease out of range, its start values kept");
        ease.m_fOnValue = kTurnEaseOn;
        ease.m_fOffValue = kTurnEaseOff;
        ease.m_fRate = kTurnEaseRate;
        ease.Reset();
    }
}

void ZTK3MovementControl::SaveObject(IOutputSerializerStream& stream)
{
    ExchangeFields(stream);
    if (!SaveGameStream(stream))
        return;
    for (ZTesker3ControlBase* scheme : m_apSchemes)
        if (scheme)
            scheme->SaveObject(stream);
    CEaseInOut none(kTurnEaseOff, kTurnEaseOn, kTurnEaseRate);
    RTP::SaveSerializable(m_pTurnEase ? *m_pTurnEase : none, CEaseInOut::Info, stream);
}

ZTK3WeaponsControl::ZTK3WeaponsControl() : m_pAimLine(std::make_unique<ZTK3SegmentedLineColi>())
{
    m_msgGetInventoryList = s_msgWeaponsInventoryList.Id();
    m_pAimLine->m_bFlagA = 1;
    m_pAimLine->m_bFlagB = 1;
    m_pAimLine->m_lSegment = 0;
}

void ZTK3WeaponsControl::ExchangeFlag(ISerializerStream& stream, const char* name, uint16_t bit)
{
    bool on = (m_lFlags & bit) != 0;
    stream.Exchange(name, on);
    m_lFlags = on ? uint16_t(m_lFlags | bit) : uint16_t(m_lFlags & ~bit);
}

void ZTK3WeaponsControl::ExchangeFields(ISerializerStream& stream)
{
    if (!SaveGameStream(stream))
        return;
    float seconds = float(m_ttLastAttackTime.secs) / 1024.0f;
    stream.Exchange("m_ttLastAttackTime", seconds);
    if (!stream.IsSaving()) {
        // A time no tick count can hold (not a number, or beyond the 32-bit ticks) reads as 0.
        const float ticks = seconds * 1024.0f;
        if (!(ticks >= -2147483648.0f && ticks < 2147483648.0f)) {
            SDL_Log("player: saved last attack time out of range, 0 kept");
            m_ttLastAttackTime = TIMETYPE(0);
        } else {
            m_ttLastAttackTime = TIMETYPE(int32_t(ticks));
        }
        m_iShotWaitFrom = 0;
    }
    ExchangeFlag(stream, "m_bFireLock", kFireLock);
    ExchangeFlag(stream, "m_bFireTargetCallBackWait", kFireTargetCallBackWait);
    ExchangeFlag(stream, "m_bHumanShieldAimModeActive", kHumanShieldAimModeActive);
    stream.Exchange("m_bDualActionEnabled", m_bDualActionEnabled);
    stream.Exchange("m_iNumberOfAmmoClips", m_iNumberOfAmmoClips);
    stream.Exchange("m_iProjectilesInMagazine", m_iProjectilesInMagazine);
    stream.Exchange("m_iPrevProjectilesInMagazine", m_iPrevProjectilesInMagazine);
    stream.Exchange("m_iNrAmmoProjectiles", m_iNrAmmoProjectiles);
    uint32_t target = m_pAimLastTarget ? uint32_t(m_pAimLastTarget->GetRef()) : 0u;
    stream.Exchange("m_pAimLastTarget", target);
    if (!stream.IsSaving())
        m_pAimLastTarget = ZGEOM::RefToPtr(target);
    stream.Exchange("m_fTargetDistance", m_fTargetDistance);
}

void ZTK3WeaponsControl::LoadObject(IInputSerializerStream& stream)
{
    ExchangeFields(stream);
}

void ZTK3WeaponsControl::SaveObject(IOutputSerializerStream& stream)
{
    ExchangeFields(stream);
}
