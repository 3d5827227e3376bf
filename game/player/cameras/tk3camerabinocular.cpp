// The binoculars: a smooth zoom between half and a 45th of the view, and their sway.
#include "game/player/cameras/tk3camera1stperson.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/geomproperty.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/tesker3.h"
#include "host/frametiming.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>

bool ZTK3CameraBinocular::s_bGuiDisabledByBinoculars = false;

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using B = ZTK3CameraBinocular;

// Each entry links to the one declared before it, so a walk from s_Centre, the head that Info
// holds, ends here. A new saved member needs its own entry and a link in this chain, or the walk
// passes it by.
const RTP::ZPropertyBase s_ActTime = {nullptr, nullptr, kSaveStream, kMember<&B::m_fActivationTime>};
const RTP::ZPropertyBase s_OutSound = {&s_ActTime, nullptr, kSaveStream, kMember<&B::m_rZoomOutSound>};
const RTP::ZPropertyBase s_InSound = {&s_OutSound, nullptr, kSaveStream, kMember<&B::m_rZoomInSound>};
const RTP::ZPropertyBase s_ActSound = {&s_InSound, nullptr, kSaveStream, kMember<&B::m_rActivationSound>};
const RTP::ZPropertyBase s_Widest = {&s_ActSound, nullptr, kSaveStream, kMember<&B::m_fWidestFov>};
const RTP::ZPropertyBase s_Narrowest = {&s_Widest, nullptr, kSaveStream, kMember<&B::m_fNarrowestFov>};
// The zoom velocity is a level-data property, not a saved one.
const RTP::ZPropertyBase s_Velocity = {&s_Narrowest, nullptr, kSceneStream, kMember<&B::m_fZoomVelocity>};
const RTP::ZPropertyBase s_Current = {&s_Velocity, nullptr, kSaveStream, kMember<&B::m_fCurrentFov>};
const RTP::ZPropertyBase s_Base = {&s_Current, nullptr, kSaveStream, kMember<&B::m_fBaseFov>};
const RTP::ZPropertyBase s_Enable = {&s_Base, nullptr, kSaveStream, kMember<&B::m_iZoomEnable>};
const RTP::ZPropertyBase s_Scale = {&s_Enable, nullptr, kSaveStream, kMember<&B::m_fSwayScale>};
const RTP::ZPropertyBase s_Decay = {&s_Scale, nullptr, kSaveStream, kMember<&B::m_fSwayDecay>};
const RTP::ZPropertyBase s_Speed = {&s_Decay, nullptr, kSaveStream, kMember<&B::m_fSwaySpeed>};
const RTP::ZPropertyBase s_Sway = {&s_Speed, nullptr, kSaveStream, kMember<&B::m_fSway>};
const RTP::ZPropertyBase s_Int = {&s_Sway, nullptr, kSaveStream, kMember<&B::m_iUnused>};
const RTP::ZPropertyBase s_Near = {&s_Int, nullptr, kSaveStream, kMember<&B::m_fSavedNear>};
const RTP::ZPropertyBase s_Viewport = {&s_Near, nullptr, kSaveStream, kMember<&B::m_afViewport>};
const RTP::ZPropertyBase s_Centre = {&s_Viewport, nullptr, kSaveStream, kMember<&B::m_bUseCenter>};

// 88 degrees in radians, so the pitch stops just short of straight up and straight down.
constexpr float kPitchLimit = 1.5358895f;

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraBinocular::Info = {&s_Centre, &ZTK3Camera1stPerson::Info, "ZTK3CameraBinocular"};

// Replaces loaded values that are not finite or exceed 1000 in size by 0. Later steps cope with
// those zeros: ApplyZoom keeps a turn factor of 1 for an empty zoom range, and GetZoomFactor
// returns 0 for a zero view.
void ZTK3CameraBinocular::SanitiseLoaded()
{
    ZTK3Camera1stPerson::SanitiseLoaded();
    float* values[] = {&m_fSway, &m_fSwaySpeed, &m_fSwayDecay, &m_fSwayScale, &m_fBaseFov,
                       &m_fCurrentFov, &m_fNarrowestFov, &m_fWidestFov, &m_fZoomVelocity};
    bool bad = false;
    for (float* v : values)
        if (!std::isfinite(*v) || std::fabs(*v) > 1000.0f) {
            *v = 0.0f;
            bad = true;
        }
    // Holds the velocity to the range UpdateZoom works in. This correction is not logged: a loaded
    // 7 becomes 1 and bad stays as it was.
    m_fZoomVelocity = std::clamp(m_fZoomVelocity, -1.0f, 1.0f);
    if (bad)
        SDL_Log("camera: saved binoculars hold values out of range, 0 kept");
}

// Hands m_fCurrentFov to the camera and slows the player's turning to match. Whoever changes
// m_fCurrentFov has to call this afterwards, as Activate and UpdateZoom do.
void ZTK3CameraBinocular::ApplyZoom()
{
    if (ZCAMERA* camera = CameraGeom()) {
        camera->m_fFOV = m_fCurrentFov;
        camera->m_fNear = 5.0f;
        camera->m_lFlags |= ZCAMERA::kChanged;
    }
    // Equal widest and narrowest views would divide by zero: the factor stays 1.
    const float span = m_fWidestFov - m_fNarrowestFov;
    // With views from 0.45 down to 0.02 the span is 0.43: the widest view gives a factor of 1, the
    // middle one (0.235) gives 1 - 0.475 = 0.525, and the narrowest gives 0.05, so turning slows
    // but does not stop.
    const float factor = span > 1e-6f ? 1.0f - std::min((m_fWidestFov - m_fCurrentFov) * 0.95f / span, 1.0f) : 1.0f;
    if (ZTesker3* player = Tesker())
        player->m_vTurnScale[0] = player->m_vTurnScale[1] = factor;
}

bool ZTK3CameraBinocular::ZoomUpgraded()
{
    sSuitcaseItem record{};
    const ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // Bit 1 of the mask is the one that counts: masks 2 and 3 pass, 1 does not. No game data, or
    // no record for the item, means no zoom.
    return game && game->m_LevelLinking.GetSuitcaseItem(int(ETK3ItemType::Equip_Binoculars_01), record) &&
           (record.upgrade_mask & 2u) != 0;
}

void ZTK3CameraBinocular::Activate()
{
    ZTK3Camera1stPerson::Activate();
    ZCAMERA* camera = CameraGeom();
    // Has to be read before ApplyZoom below overwrites the near plane with 5; Deactivate puts this
    // value back.
    m_fSavedNear = camera ? camera->m_fNear : 5.0f;
    if (ZTesker3* player = Tesker())
        player->m_bVisible = false;
    // Without a camera the base view comes from a setting in whole degrees, turned into radians:
    // 60 gives about 1.047.
    m_fBaseFov = camera ? camera->m_fFOV : float(g_i1stPersonFOV) * 0.017453292f;
    m_fZoomVelocity = 0.0f;
    // A base view of 0.9 gives a range from 0.02 to 0.45, which GetZoomFactor reports as 45 and 2.
    m_fNarrowestFov = m_fBaseFov / 45.0f;
    m_fWidestFov = m_fBaseFov / 2.0f;
    m_fCurrentFov = m_fWidestFov;
    // Starts below the floor of 2 in UpdatePerturbation, so the first input update lifts it to at
    // least 2.
    m_fSway = 1.0f;
    m_fSwaySpeed = 1.0f;
    // Update tests this for non-zero alone, so without the upgrade the view stays at its widest.
    m_iZoomEnable = ZoomUpgraded() ? 3 : 0;
    m_fSwayScale = 0.05f;
    ApplyZoom();
    // Using a hand item waits until the binoculars are put away (the frame step clears both).
    if (ZTesker3* player = Tesker()) {
        player->m_bUseItemLocked = true;
        player->m_bUseItemUnlock = false;
    }
    if (ZOSD* hud = ZOSD::Instance())
        hud->m_bCrosshairSuppressed = true;
    m_rActivationSound = PlayInterfaceSound(kActivationSound);
    // The velocity is 0 at this point, so the call fades out both zoom sounds.
    UpdateZoomSound();
    // UpdateActions counts its half-second wait from here.
    m_fActivationTime = ZTK3Camera::NowSeconds();
}

// Brings the two zoom sounds in line with the sign of m_fZoomVelocity, so it is called after each
// change of the velocity.
void ZTK3CameraBinocular::UpdateZoomSound()
{
    if (m_fZoomVelocity == 0.0f) {
        FadeOutSound(m_rZoomInSound);
        FadeOutSound(m_rZoomOutSound);
        return;
    }
    // Narrowing the view (a negative velocity) sounds the zoom in.
    const bool in = m_fZoomVelocity < 0.0f;
    FadeOutSound(in ? m_rZoomOutSound : m_rZoomInSound);
    // A reference, so that a newly started sound is stored in the member for its own direction,
    // where the later fade or stop finds it.
    uint32_t& running = in ? m_rZoomInSound : m_rZoomOutSound;
    // Holding the zoom action calls this again on each update; the test keeps a running sound from
    // being started over.
    if (!SoundPlaying(running))
        running = PlayInterfaceSound(in ? kZoomInSound : kZoomOutSound);
}

// Undoes what Activate did to the player, the near plane and the HUD, and cuts the sounds off
// instead of fading them.
void ZTK3CameraBinocular::Deactivate()
{
    ZTK3Camera1stPerson::Deactivate();
    Audio::StopSound(m_rActivationSound);
    Audio::StopSound(m_rZoomInSound);
    Audio::StopSound(m_rZoomOutSound);
    ZTesker3* player = Tesker();
    if (player) {
        player->m_bVisible = true;
        player->m_vTurnScale[0] = player->m_vTurnScale[1] = 1.0f;
        player->m_bUseItemUnlock = true;
    }
    if (ZCAMERA* camera = CameraGeom()) {
        camera->m_fNear = m_fSavedNear;
        camera->m_lFlags |= ZCAMERA::kChanged;
    }
    m_fActivationTime = 0.0f;
    m_fCurrentFov = m_fWidestFov;
    if (ZOSD* hud = ZOSD::Instance())
        hud->m_bCrosshairSuppressed = false;
    // Drops a put-away request that is still pending, so it is not left over for the next use.
    if (ZGui* gui = ZGui::Instance())
        gui->m_Input.m_bScopeHolster = 0;
}

// Magnification against the view found on activation: 2 at the widest, 45 at the narrowest, and 0
// while no current view is set.
float ZTK3CameraBinocular::GetZoomFactor()
{
    return m_fCurrentFov > 0.0f ? m_fBaseFov / m_fCurrentFov : 0.0f;
}

void ZTK3CameraBinocular::Update()
{
    ZTK3Camera1stPerson::Update();
    UpdateActions();
    // The mode is read after UpdateActions because that call may just have popped it; the zoom
    // then stays untouched.
    ZTK3Camera* main = MainCamera();
    if (main && main->GetCameraMode() == ZTK3Camera::eBinocular && m_iZoomEnable != 0)
        UpdateZoom();
}

void ZTK3CameraBinocular::UpdateActions()
{
    // For the first half second after activation, put-away requests are not handled here.
    if (ZTK3Camera::NowSeconds() < m_fActivationTime + 0.5f)
        return;
    ZGui* gui = ZGui::Instance();
    if (!gui)
        return;
    gui->UpdateHolsterScope();
    ZTK3Camera* main = MainCamera();
    // While bit 0x8 of the UI state is set, the request is neither acted on nor cleared here.
    if (!gui->m_Input.m_bScopeHolster || (gui->m_sUIState & 0x8) || !main || main->GetCameraMode() != ZTK3Camera::eBinocular)
        return;
    gui->m_Input.m_bScopeHolster = 0;
    main->PopCameraMode(ZTK3Camera::eKeep);
}

// Turns the zoom actions into a velocity and moves the view by it. With neither action set the
// velocity keeps its value, so the view goes on moving until it reaches a limit or the opposite
// action brings the velocity back to 0.
void ZTK3CameraBinocular::UpdateZoom()
{
    ZTesker3* player = Tesker();
    if (!player || !static_cast<ZTK3InputControl*>(player)->m_bActive)
        return;
    // Full speed takes two updates from rest: -0.5, then -1. Zoom in wins when both actions are
    // set, except at the narrowest view, where zoom out gets its turn.
    if (player->m_aCameraActions[ZTK3InputControl::kCameraZoomIn] && m_fCurrentFov > m_fNarrowestFov) {
        m_fZoomVelocity = std::max(m_fZoomVelocity - 0.5f, -1.0f);
        UpdateZoomSound();
    } else if (player->m_aCameraActions[ZTK3InputControl::kCameraZoomOut] && m_fCurrentFov < m_fWidestFov) {
        m_fZoomVelocity = std::min(m_fZoomVelocity + 0.5f, 1.0f);
        UpdateZoomSound();
    }
    if (m_fZoomVelocity == 0.0f)
        return;
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // The step shrinks as the view narrows. At full speed with a narrowest view of 0.02, the rate
    // is 0.53 per second at 0.45 and 0.1 at the limit. Without the added 0.1 the rate at the
    // narrowest view would be 0, and zooming out could not start.
    m_fCurrentFov += dt * m_fZoomVelocity * (m_fCurrentFov - m_fNarrowestFov + 0.1f);
    if (m_fCurrentFov >= m_fWidestFov || m_fCurrentFov <= m_fNarrowestFov) {
        m_fCurrentFov = std::clamp(m_fCurrentFov, m_fNarrowestFov, m_fWidestFov);
        m_fZoomVelocity = 0.0f;
        UpdateZoomSound();
    }
    ApplyZoom();
}

void ZTK3CameraBinocular::UpdateInput()
{
    float turn[3];
    ReadTurnInput(turn);
    // Only the pitch is set here; turn[0] goes no further in this method than the sway.
    m_fAnglePitch = std::clamp(m_fAnglePitch + turn[1] * 0.04f, -kPitchLimit, kPitchLimit);
    UpdatePerturbation(turn);
}

// Turning feeds the sway and PS2FrameDecay scales it. A turn of 1.5 sideways or 1.125 up adds one
// full m_fSwayScale, 0.05 after Activate. The floor of 2 keeps some sway even when the view is
// held still.
void ZTK3CameraBinocular::UpdatePerturbation(const float* turn)
{
    m_fSway += m_fSwayScale * std::max(std::fabs(turn[0] / 1.5f), std::fabs(turn[1] / 1.125f));
    m_fSway *= PS2FrameDecay(m_fSwayDecay);
    m_fSway = std::clamp(m_fSway, 2.0f, 12.0f);
}

void ZTK3CameraBinocular::AddPerturbation(float& yaw, float& pitch) const
{
    // At speed 1 the product is ticks times 1024, which passes the 32-bit limit from 2097152 ticks
    // on, hence the 64-bit factors. Dividing back makes 1024 ticks count as t = 1.
    const int64_t product = int64_t(ZTK3Camera::NowTicks()) * int64_t(int32_t(m_fSwaySpeed * 1024.0f));
    const double t = double(product / 1024) / 1024.0;
    // The factor 1.13 keeps yaw and pitch out of step. Yaw gets a fifth of the pitch's strength:
    // with scale 0.05 and sway 2 the peaks are about 0.0003 and 0.0017 radians.
    yaw += float(std::sin(std::sin(1.13 * t))) * m_fSwayScale * m_fSway / 250.0f;
    pitch += float(std::sin(std::sin(t))) * m_fSwayScale * m_fSway * 0.02f;
}

// The angles arrive by value, so the sway shifts the computed direction and does not build up in
// the stored angles.
void ZTK3CameraBinocular::CameraCalcRotVector(float* out, float yaw, float pitch, float roll)
{
    AddPerturbation(yaw, pitch);
    ZTK3Camera1stPerson::CameraCalcRotVector(out, yaw, pitch, roll);
}

void ZTK3CameraBinocular::GetCameraRotVector(float* out)
{
    ZTK3Camera1stPerson::GetCameraRotVector(out);
}

void ZTK3CameraBinocular::UpdateCameraPosition(float* mat, float* pos)
{
    ZTK3Camera1stPerson::UpdateCameraPosition(mat, pos);
}
