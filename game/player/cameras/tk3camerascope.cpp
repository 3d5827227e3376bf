// The weapon scope: zoom levels from the scope descriptor, the hand sway and its bop.
#include "game/player/cameras/tk3camera1stperson.h"

#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/sound/sdowner.h"
#include "game/gui/gui.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3overlaycamera.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponscope.h"
#include "game/player/tesker3.h"
#include "game/player/tk3movementcontrol.h"
#include "host/frametiming.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using S = ZTK3CameraScope;

const RTP::ZPropertyBase s_ActTime = {nullptr, nullptr, kSaveStream, kMember<&S::m_fActivationTime>};
const RTP::ZPropertyBase s_ActSound = {&s_ActTime, nullptr, kSaveStream, kMember<&S::m_rActivationSound>};
const RTP::ZPropertyBase s_LastZoom = {&s_ActSound, nullptr, kSaveStream, kMember<&S::m_fLastZoomTime>};
const RTP::ZPropertyBase s_Turn = {&s_LastZoom, nullptr, kSaveStream, kMember<&S::m_fTurnFactor>};
const RTP::ZPropertyBase s_Max = {&s_Turn, nullptr, kSaveStream, kMember<&S::m_iMaxZoomLevel>};
const RTP::ZPropertyBase s_Scale = {&s_Max, nullptr, kSaveStream, kMember<&S::m_fSwayScale>};
const RTP::ZPropertyBase s_Decay = {&s_Scale, nullptr, kSaveStream, kMember<&S::m_fSwayDecay>};
const RTP::ZPropertyBase s_Speed = {&s_Decay, nullptr, kSaveStream, kMember<&S::m_fSwaySpeed>};
const RTP::ZPropertyBase s_Sway = {&s_Speed, nullptr, kSaveStream, kMember<&S::m_fSway>};
const RTP::ZPropertyBase s_Int = {&s_Sway, nullptr, kSaveStream, kMember<&S::m_iUnused>};
const RTP::ZPropertyBase s_Near = {&s_Int, nullptr, kSaveStream, kMember<&S::m_fSavedNear>};
const RTP::ZPropertyBase s_Float = {&s_Near, nullptr, kSaveStream, kMember<&S::m_fUnused>};
const RTP::ZPropertyBase s_Viewport = {&s_Float, nullptr, kSaveStream, kMember<&S::m_afViewport>};
const RTP::ZPropertyBase s_Centre = {&s_Viewport, nullptr, kSaveStream, kMember<&S::m_bUseCenter>};
const RTP::ZPropertyBase s_Flag = {&s_Centre, nullptr, kSaveStream, kMember<&S::m_bFlag>};
const RTP::ZPropertyBase s_Level = {&s_Flag, nullptr, kSaveStream, kMember<&S::m_iZoomLevel>};
// Head of the list: each entry links to the one declared before it, down to s_ActTime.
// SanitiseLoaded checks the zoom and sway numbers among them.
const RTP::ZPropertyBase s_Fovs = {&s_Level, nullptr, kSaveStream, kMember<&S::m_afZoomFov>};

constexpr float kPi = 3.14159265f;
constexpr float kPitchLimit = 1.5358895f;  // 88 degrees
constexpr int kSniperRifle = 4;

float ZoomScale(int level)
{
    // The scale falls as the zoom rises, and a level outside 0 to 3 gives 1, which is also what
    // Deactivate restores.
    static const float kScales[4] = {0.5f, 0.4f, 0.3f, 0.2f};
    return level >= 0 && level < 4 ? kScales[level] : 1.0f;
}

bool Bad(float v, float limit)
{
    // The finite test comes first because a NaN compares false with any limit. A value equal to
    // the limit passes.
    return !std::isfinite(v) || std::fabs(v) > limit;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraScope::Info = {&s_Fovs, &ZTK3Camera1stPerson::Info, "ZTK3CameraScope"};

void ZTK3CameraScope::SanitiseLoaded()
{
    ZTK3Camera1stPerson::SanitiseLoaded();
    bool bad = false;
    // The zoom views are in radians, so nothing beyond pi in size is kept.
    for (float& fov : m_afZoomFov)
        if (Bad(fov, kPi)) {
            fov = 0.0f;
            bad = true;
        }
    // The maximum is clamped while a bad current level falls back to 0, the widest view. Both must
    // stay within 0 to 3 because the level indexes m_afZoomFov.
    if (m_iMaxZoomLevel < 0 || m_iMaxZoomLevel > 3) {
        m_iMaxZoomLevel = std::clamp(m_iMaxZoomLevel, 0, 3);
        bad = true;
    }
    if (m_iZoomLevel < 0 || m_iZoomLevel > 3) {
        m_iZoomLevel = 0;
        bad = true;
    }
    float* values[] = {&m_fSway, &m_fSwaySpeed, &m_fSwayDecay, &m_fSwayScale, &m_fTurnFactor};
    // These run parallel to values: entry i replaces values[i], so both lists must keep the same
    // order and length.
    const float fallback[] = {1.0f, 1.0f, 0.995f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i)
        if (Bad(*values[i], 1000.0f)) {
            *values[i] = fallback[i];
            bad = true;
        }
    if (bad)
        SDL_Log("camera: saved scope holds values out of range, defaults kept");
}

void ZTK3CameraScope::SetViewport(const float* viewport)
{
    // The source must hold as many floats as m_afViewport, since the size is taken from the
    // destination.
    std::memcpy(m_afViewport, viewport, sizeof m_afViewport);
}

void ZTK3CameraScope::ResetScopeVariables()
{
    m_bUseCenter = false;
    const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    SetViewport(full);
}

// Returns whether the item carries a scope at all. That is true even when the overlay or its
// descriptor is not found; the viewport, centre flag and maximum zoom then keep their previous
// values.
bool ZTK3CameraScope::SelectScope(ZItem* item)
{
    ZItemTemplate* itemTemplate = item ? item->GetItemTemplate() : nullptr;
    ZEventBase* found = itemTemplate ? itemTemplate->FindEvent("ZTK3WeaponScope") : nullptr;
    auto* scope = found ? dynamic_cast<ZTK3WeaponScope*>(found) : nullptr;
    if (!scope)
        return false;
    // This overlay holds for an item that is not a custom weapon. For custom ones a red dot sight
    // is tested first and wins over the scope type.
    unsigned long group = scope->m_rScopeOverlay;
    if (auto* custom = dynamic_cast<ZTK3ItemWeaponCustom*>(item)) {
        ZTK3ItemWeaponCustomTemplate* t = custom->GetCustomTemplate();
        const int level = t ? t->GetCustomData()->m_lScopeType : 0;
        if (t && t->GetRedDot())
            group = scope->m_rRedDotSightScopeOverlay;
        else if (t && int(t->GetTK3ItemType()) == kSniperRifle)
            group = level == 1 ? scope->m_rUpgradeScopeOverlay1 : level == 2 ? scope->m_rUpgradeScopeOverlay2
                                                                              : scope->m_rScopeOverlay;
        else
            group = level == 2 ? scope->m_rUpgradeScopeOverlay2 : scope->m_rUpgradeScopeOverlay1;
    }
    ZGEOM* overlay = ZGEOM::RefToPtr(group);
    // An overlay that does not resolve is passed on as 0, so the one of the previous weapon does
    // not stay selected.
    if (ZTK3OverlayCameraClass* camera = ZTK3OverlayCameraClass::Instance())
        camera->SetCurrentSniperOverlay(overlay ? overlay->GetRef() : 0);
    ZEventBase* descriptorEvent = overlay ? overlay->FindEvent("ZTK3ScopeDescriptor") : nullptr;
    auto* descriptor = descriptorEvent ? dynamic_cast<ZTK3ScopeDescriptor*>(descriptorEvent) : nullptr;
    if (!descriptor)
        return true;
    // The centre flag goes to the scene's shared values as well as to the member, so both have to
    // be set from the same descriptor.
    if (CSharedCom* store = g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr)
        store->SetVal("USECENTER", unsigned(descriptor->m_bFlag != 0), eCOMTypeLong);
    m_bUseCenter = descriptor->m_bFlag != 0;
    float viewport[4];
    descriptor->GetViewport(viewport);
    SetViewport(viewport);
    // The clamp keeps the level within the four entries of m_afZoomFov whatever the descriptor
    // says.
    m_iMaxZoomLevel = std::clamp(int(descriptor->m_lValue), 0, 3);
    overlay->MakeActive();
    return true;
}

// Activate must set m_fSwaySpeed to 0.75 before this call: the last path does not always assign
// the speed, and the lightweight case multiplies what is there.
void ZTK3CameraScope::InitializeWeaponParameters()
{
    ZTesker3* player = Tesker();
    ZItem* weapon = player ? player->GetRHandItem() : nullptr;
    auto* custom = dynamic_cast<ZTK3ItemWeaponCustom*>(weapon);
    ZTK3ItemWeaponCustomTemplate* t = custom ? custom->GetCustomTemplate() : nullptr;
    // Bare hands, weapons that are not custom and custom ones without a template share these
    // values.
    if (!t) {
        m_fSwayScale = 0.65f;
        m_fSwaySpeed = 0.75f;
        return;
    }
    const int type = int(t->GetTK3ItemType());
    // These two types return early, so the bipod and lightweight flags have no effect on them.
    if (type == 2 || type == 3) {
        m_fSwayScale = 0.3f;
        m_fSwaySpeed = 0.3f;
        return;
    }
    m_fSwayScale = 1.0f;
    const uint16_t flags = t->GetCustomData()->m_nFlags;
    const bool bipod = (flags & ZTK3ItemWeaponCustomTemplate::kBiPod) != 0;
    if (bipod) {
        m_fSwayScale = 0.6f;
        m_fSwaySpeed = 0.75f;
    }
    // Lightweight takes a third of the scale: 1 becomes 0.33333 and the bipod's 0.6 becomes
    // 0.199998. The speed halves from 0.75 to 0.375 with or without a bipod.
    if (flags & ZTK3ItemWeaponCustomTemplate::kLightweight) {
        m_fSwayScale = bipod ? 0.199998f : 0.33333f;
        m_fSwaySpeed *= 0.5f;
    }
}

void ZTK3CameraScope::Activate()
{
    ZTK3Camera1stPerson::Activate();
    ZCAMERA* camera = CameraGeom();
    // The near plane has to be saved before SetFOV below overwrites it with 5; Deactivate puts it
    // back.
    m_fSavedNear = camera ? camera->m_fNear : 5.0f;
    if (ZTesker3* player = Tesker())
        player->m_bVisible = false;
    // The camera's own view angle is read before SetFOV replaces it, as all four zoom views derive
    // from it. Dividing by 900 turns degrees into radians and takes a fifth: with a GetFOV of 45,
    // a is 90 and the levels are 18, 6, 3 and 1.8 degrees, or 1, 3, 6 and 10 times the
    // magnification of level 0.
    const float a = camera ? camera->GetFOV() * 2.0f : 2.0f * float(g_i1stPersonFOV);
    m_afZoomFov[0] = a * kPi / 900.0f;
    m_afZoomFov[1] = a * kPi / 2700.0f;
    m_afZoomFov[2] = a * kPi / 5400.0f;
    m_afZoomFov[3] = a * kPi / 9000.0f;
    m_fSway = 1.0f;
    m_fSwaySpeed = 0.75f;
    InitializeWeaponParameters();
    // The level is not reset here, so one that Deactivate kept for a forced scope is applied
    // again.
    SetFOV(m_iZoomLevel);
    // UpdateActions counts its half second from this moment.
    m_fActivationTime = ZTK3Camera::NowSeconds();
    m_rActivationSound = PlayInterfaceSound(kActivationSound);
    g_CancelMaterialBreak = 1;
}

// Applies a level everywhere it matters: the camera's view angle and near plane, the global input
// scale and the player's turn scale. The zoom methods depend on it, since a change of m_iZoomLevel
// alone does not alter the picture.
void ZTK3CameraScope::SetFOV(int level)
{
    level = std::clamp(level, 0, 3);
    m_iZoomLevel = level;
    g_fZoomInputScale = ZoomScale(level);
    if (ZCAMERA* camera = CameraGeom()) {
        camera->m_fFOV = m_afZoomFov[level];
        camera->m_fNear = 5.0f;
        // The flag marks the camera as changed after its fields are written directly.
        camera->m_lFlags |= ZCAMERA::kChanged;
    }
    // Equal widest and narrowest views would divide by zero: the factor stays 1.
    const float span = m_afZoomFov[0] - m_afZoomFov[3];
    // The factor falls from 1 at level 0 to 0.25 at level 3, in step with the narrowing view. With
    // views of 18, 6, 3 and 1.8 degrees, level 1 gives 1 - 12 * 0.75 / 16.2, about 0.44.
    m_fTurnFactor = span > 1e-6f ? 1.0f - std::min((m_afZoomFov[0] - m_afZoomFov[level]) * 0.75f / span, 1.0f) : 1.0f;
    if (ZTesker3* player = Tesker())
        player->m_vTurnScale[0] = player->m_vTurnScale[1] = m_fTurnFactor;
}

void ZTK3CameraScope::Update()
{
    ZTK3Camera1stPerson::Update();
    UpdateActions();
    // UpdateActions may just have left the scope, so the mode is asked again before any zoom is
    // handled.
    if (!MainCamera() || MainCamera()->GetCameraMode() != ZTK3Camera::eScope)
        return;
    ZTK3OverlayCameraClass* overlay = ZTK3OverlayCameraClass::Instance();
    // With a shutter the new view waits for the shutter to run; without one it is applied at once.
    if (overlay && ZGEOM::RefToPtr(overlay->m_rShutter))
        UpdateZoom(overlay);
    else
        UpdateZoomNoShutter();
}

void ZTK3CameraScope::UpdateZoom(ZTK3OverlayCameraClass* overlay)
{
    // While the shutter runs, zoom input is ignored. The level chosen when it started takes effect
    // at count 1, so the picture changes during the shutter and not at the key press.
    if (overlay->m_bShutterRunning) {
        if (overlay->m_iShutterCounter == 1)
            SetFOV(m_iZoomLevel);
        return;
    }
    ZTesker3* player = Tesker();
    if (!player || !static_cast<ZTK3InputControl*>(player)->m_bActive)
        return;
    int sound = -1;
    // Zooming in goes before zooming out, and both before cycling, if several actions arrive
    // together.
    if (player->m_aCameraActions[ZTK3InputControl::kCameraZoomIn] && m_iZoomLevel < m_iMaxZoomLevel) {
        ++m_iZoomLevel;
        sound = kZoomInSound;
    } else if (player->m_aCameraActions[ZTK3InputControl::kCameraZoomOut] && m_iZoomLevel >= 1) {
        --m_iZoomLevel;
        sound = kZoomOutSound;
    } else if (player->m_aCameraActions[ZTK3InputControl::kCameraZoom]) {
        // Cycling wraps round: with a maximum of 2 the levels go 0, 1, 2, 0. The sound stays -1,
        // so none is played.
        m_iZoomLevel = m_iZoomLevel >= m_iMaxZoomLevel ? 0 : m_iZoomLevel + 1;
    } else {
        return;
    }
    overlay->StartZoomShutter();
    if (auto* weapon = dynamic_cast<ZTK3ItemWeapon*>(player->GetRHandItem()); weapon && sound >= 0)
        weapon->PlaySound(sound, 0);
}

void ZTK3CameraScope::UpdateActions()
{
    // Requests are not looked at for half a second after activation, so the press that raised the
    // scope does not lower it too.
    if (ZTK3Camera::NowSeconds() < m_fActivationTime + 0.5f)
        return;
    ZGui* gui = ZGui::Instance();
    if (!gui)
        return;
    gui->UpdateHolsterScope();
    ZTK3Camera* main = MainCamera();
    // An open state with bit 0x8 set, or a mode other than the scope, leaves the request flag as
    // it is.
    if (!gui->m_Input.m_bScopeHolster || (gui->m_sUIState & 0x8) || !main || main->GetCameraMode() != ZTK3Camera::eScope)
        return;
    // The flag is cleared before the mode changes, so one request lowers the scope once.
    gui->m_Input.m_bScopeHolster = 0;
    ZTesker3* player = Tesker();
    // Firing is ended before the view leaves the scope.
    if (player && player->IsFiringWeapon())
        player->ResetFireWeapon();
    // A gamepad goes to the console camera by name, while other input returns to the mode on the
    // stack.
    if (g_pSysInterface && g_pSysInterface->m_bGamepadActive)
        main->SetCurrentCameraMode(ZTK3Camera::eConsole);
    else
        main->PopCameraMode(ZTK3Camera::eKeep);
}

void ZTK3CameraScope::UpdateZoomNoShutter()
{
    ZTesker3* player = Tesker();
    const float now = ZTK3Camera::NowSeconds();
    // With no shutter to pace the changes, 0.2 seconds must pass between two of them. A maximum of
    // 0 means there is nothing to zoom.
    if (!player || !static_cast<ZTK3InputControl*>(player)->m_bActive || m_iMaxZoomLevel <= 0 || now - m_fLastZoomTime < 0.2f)
        return;
    const int before = m_iZoomLevel;
    // The choice is made on a local copy. If it ends where it began, as when zooming in at the top
    // level, there is no sound and the waiting time does not start again.
    int level = before;
    int sound = -1;
    if (player->m_aCameraActions[ZTK3InputControl::kCameraZoomIn] && level < m_iMaxZoomLevel) {
        ++level;
        sound = kZoomInSound;
    } else if (player->m_aCameraActions[ZTK3InputControl::kCameraZoomOut] && level >= 1) {
        --level;
        sound = kZoomOutSound;
    } else if (player->m_aCameraActions[ZTK3InputControl::kCameraZoom]) {
        level = level >= m_iMaxZoomLevel ? 0 : level + 1;
    }
    if (level == before)
        return;
    m_fLastZoomTime = now;
    // The weapon's own zoom sounds (cycling through the levels has none).
    if (auto* weapon = dynamic_cast<ZTK3ItemWeapon*>(player->GetRHandItem()); weapon && sound >= 0)
        weapon->PlaySound(sound, 0);
    SetFOV(level);
}

void ZTK3CameraScope::UpdateInput()
{
    float turn[3];
    ReadTurnInput(turn);
    // Only pitch is turned here. Stopping at 88 degrees keeps the view from reaching the vertical.
    m_fAnglePitch = std::clamp(m_fAnglePitch + turn[1] * 0.04f, -kPitchLimit, kPitchLimit);
    // The sway takes the same scaled turn, so fast aiming also unsteadies the hand.
    UpdatePerturbation(turn);
}

// The lower bound keeps the sway from dying out, so a still weapon goes on moving. Crouching or
// sneaking lowers both ends: a sway of 0.8 stays when low but rises to 1 when standing.
void ZTK3CameraScope::ClampSway()
{
    ZTesker3* player = Tesker();
    const bool low = player && player->IsCrouchSneakingMode(true);
    m_fSway = std::clamp(m_fSway, low ? 0.75f : 1.0f, low ? 7.5f : 10.0f);
}

void ZTK3CameraScope::UpdatePerturbation(const float* turn)
{
    // The two devices report on different scales, hence 0.7 for a gamepad and 20 otherwise.
    const float threshold = g_pSysInterface && g_pSysInterface->m_bGamepadActive ? 0.7f : 20.0f;
    // The threshold is on the raw look input, before the control scheme scales it.
    const float* raw = g_SuperDuperInputVect;
    // The raw input decides whether sway is added, the scaled turn how much, and the larger axis
    // counts. A turn of 10 and 15 gives 4 and 8, so a scale of 0.3 adds 2.4.
    if (std::fabs(raw[0]) > threshold || std::fabs(raw[1]) > threshold)
        m_fSway += m_fSwayScale * std::max(std::fabs(turn[0] * 0.4f), std::fabs(turn[1] / 1.875f));
    // Decay runs on every call, with input or without, and the clamp comes last so that the bounds
    // hold for the result.
    m_fSway *= PS2FrameDecay(m_fSwayDecay);
    ClampSway();
}

void ZTK3CameraScope::BumpPerturbationValue(float x)
{
    // The weapon's scale applies to outside bumps too: a bump of 5 at scale 0.3 adds 1.5.
    m_fSway += m_fSwayScale * x;
    ClampSway();
}

void ZTK3CameraScope::BopOffsets(int32_t ticks, float* yaw, float* pitch) const
{
    // In 64 bits: the tick count times the speed in 1/1024 leaves 32 bits after about 45 minutes.
    const int64_t product = int64_t(ticks) * int64_t(int32_t(m_fSwaySpeed * 1024.0f));
    // t is the time in seconds multiplied by the sway speed. After 10240 ticks at speed 0.75 the
    // product is 10240 * 768, and t is 7.5. The factor 1.13 below lets yaw and pitch drift out of
    // step, and the nested sine stays within about 0.84, so scale 1 and sway 10 give at most 0.034
    // of yaw and 0.17 of pitch.
    const double t = double(product / 1024) / 1024.0;
    *yaw = float(std::sin(std::sin(1.13 * t))) * m_fSwayScale * m_fSway / 250.0f;
    *pitch = float(std::sin(std::sin(t))) * m_fSwayScale * m_fSway * 0.02f;
}

void ZTK3CameraScope::AddPerturbation(float& yaw, float& pitch) const
{
    float dy, dp;
    BopOffsets(ZTK3Camera::NowTicks(), &dy, &dp);
    yaw += dy;
    pitch += dp;
}

void ZTK3CameraScope::CameraCalcRotVector(float* out, float yaw, float pitch, float roll)
{
    // Yaw and pitch are copies here, so the bop shifts the direction being worked out and does not
    // build up in the camera's stored angles.
    if (!g_lDisableSniperBop)
        AddPerturbation(yaw, pitch);
    ZTK3Camera1stPerson::CameraCalcRotVector(out, yaw, pitch, roll);
}

void ZTK3CameraScope::GetCameraRotVector(float* out)
{
    ZTK3Camera1stPerson::GetCameraRotVector(out);
}

void ZTK3CameraScope::UpdateCameraPosition(float* mat, float* pos)
{
    ZTK3Camera1stPerson::UpdateCameraPosition(mat, pos);
}

// Undoes what Activate and SetFOV changed outside this object: the sound, the player's visibility
// and turn scale, the near plane and the global input scale.
void ZTK3CameraScope::Deactivate()
{
    ZTK3Camera1stPerson::Deactivate();
    Audio::StopSound(m_rActivationSound);
    ZTesker3* player = Tesker();
    if (player) {
        player->m_bVisible = true;
        player->m_vTurnScale[0] = player->m_vTurnScale[1] = 1.0f;
    }
    if (ZCAMERA* camera = CameraGeom()) {
        camera->m_fNear = m_fSavedNear;
        camera->m_lFlags |= ZCAMERA::kChanged;
    }
    // A player in forced scope mode keeps the level, so the next Activate starts at the same zoom.
    // Otherwise it starts at the widest view.
    if (!player || !player->m_bForcedScopeMode)
        m_iZoomLevel = 0;
    m_fActivationTime = 0.0f;
    g_fZoomInputScale = 1.0f;
    // A request still pending is dropped, so it cannot close the scope the next time it is raised.
    if (ZGui* gui = ZGui::Instance())
        gui->m_Input.m_bScopeHolster = 0;
    g_CancelMaterialBreak = 0;
}
