/*
 * Runs the camera that follows the player from behind. UpdateCameraPosition drives it in a fixed
 * order: input turns the angles, the focal point is built beside the player, the camera is placed
 * behind it at the wanted distance, and collision probes pull it in. The steps pass their results
 * on through the angles, m_vFocalPoint, the spring and m_Coli. Activate picks the starting angles
 * by the mode that was left and prepares the focal point and spring for the first update.
 */
#include "game/player/cameras/tk3cameraconsole.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "host/input/moderninput.h"
#include "host/mods/modmanager.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// V is subtracted from the height, so 17 lowers the focal point and the armed -1 raises it by 1. H
// moves it sideways, further when armed.
float g_fDistFromFocalV = 17.0f;
float g_fDistFromFocalH = 7.0f;
float g_fDistFromFocalVArmed = -1.0f;
float g_fDistFromFocalHArmed = 15.0f;

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using C = ZTK3CameraConsole;
using L = ZTK3LevelCamAngles;

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kDeg = 0.0174533f;
constexpr float kEpsilon = 1.0f / 8192.0f;

const RTP::ZPropertyBase s_Dists = {nullptr, nullptr, kSaveStream, kMember<&C::m_DesiredCameraDist>};
const RTP::ZPropertyBase s_Prcs = {&s_Dists, nullptr, kSaveStream, kMember<&C::m_DesiredFocalDistPrc>};
const RTP::ZPropertyBase s_Active = {&s_Prcs, nullptr, kSaveStream, kMember<&C::m_bActive>};
const RTP::ZPropertyBase s_Spring = {&s_Active, nullptr, kSaveStream, kMember<&C::m_bVerticalSpringActive>};
const RTP::ZPropertyBase s_Blend = {&s_Spring, nullptr, kSaveStream, kMember<&C::m_fMovementBlend>};
const RTP::ZPropertyBase s_Dist = {&s_Blend, nullptr, kSaveStream, kMember<&C::m_fCameraDist>};
const RTP::ZPropertyBase s_Prc = {&s_Dist, nullptr, kSaveStream, kMember<&C::m_fFocalDistPrc>};
const RTP::ZPropertyBase s_H = {&s_Prc, nullptr, kSaveStream, kMember<&C::m_fFocalDistH>};
const RTP::ZPropertyBase s_V = {&s_H, nullptr, kSaveStream, kMember<&C::m_fFocalDistV>};
const RTP::ZPropertyBase s_Offset = {&s_V, nullptr, kSaveStream, kMember<&C::m_vMovementFocalOffset>};
const RTP::ZPropertyBase s_Focal = {&s_Offset, nullptr, kSaveStream, kMember<&C::m_vFocalPoint>};
const RTP::ZPropertyBase s_VSpring = {&s_Focal, nullptr, kSaveStream, kMember<&C::m_VerticalSpring>};
const RTP::ZPropertyBase s_Coli = {&s_VSpring, nullptr, kSaveStream, kMember<&C::m_Coli>};

// The 13 triples of the level angles (enabled, pitch, yaw), positional in the level data.
const RTP::ZPropertyBase s_AngleYaw = {nullptr, nullptr, kSceneStream, kMember<&L::SAngles::m_fYaw>};
const RTP::ZPropertyBase s_AnglePitch = {&s_AngleYaw, nullptr, kSceneStream, kMember<&L::SAngles::m_fPitch>};
const RTP::ZPropertyBase s_AngleOn = {&s_AnglePitch, nullptr, kSceneStream, kMember<&L::SAngles::m_bEnabled>};
const RTP::ZPropertyBase s_Levels = {nullptr, nullptr, kSceneStream, kMember<&L::m_aAngles>};

const ZRoutineRegistration<ZTK3LevelCamAngles> s_AnglesRegistration("ZGEOM_ZTK3LevelCamAngles", "ZTK3LevelCamAngles",
                                                                    "ZGEOM", 0);

// Moves value towards target by at most step.
void Pull(float& value, float target, float step)
{
    if (value < target)
        value = std::min(value + step, target);
    else
        value = std::max(value - step, target);
}

bool IsFiniteIn(float v, float limit)
{
    return std::isfinite(v) && std::fabs(v) <= limit;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelCamAngles::SAngles::Info = {&s_AngleOn, nullptr, "SAngles"};
const RTP::ZPropertyInfo ZTK3LevelCamAngles::Info = {&s_Levels, &ZEventBase::Info, "ZTK3LevelCamAngles"};
// The index of a name here selects the triple in m_aAngles, so the order must match the level
// data. There is no M07: index 7 is M08 and index 12 is M13.
const char* const ZTK3LevelCamAngles::s_apLevels[kLevels] = {"M00", "M01", "M02", "M03", "M04", "M05", "M06",
                                                             "M08", "M09", "M10", "M11", "M12", "M13"};
const RTP::ZPropertyInfo ZTK3CameraConsole::Info = {&s_Coli, &ZTK3CameraBase::Info, "ZTK3CameraConsole"};

// Gives both stacks their base entry, which the pops leave in place, so there is a target from the
// start.
ZTK3CameraConsole::ZTK3CameraConsole(ZTK3Camera* owner) : ZTK3CameraBase(owner)
{
    m_fFocalDistV = g_fDistFromFocalV;
    m_fFocalDistH = g_fDistFromFocalH;
    m_DesiredFocalDistPrc.m_iCount = 1;
    m_DesiredFocalDistPrc[0] = 1.0f;
    m_DesiredCameraDist.m_iCount = 1;
    m_DesiredCameraDist[0] = 250.0f;
}

float ZTK3CameraConsole::FrameStep()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

void ZTK3CameraConsole::SanitiseLoaded()
{
    ZTK3CameraBase::SanitiseLoaded();
    bool bad = false;
    // Puts the fallback in place of a value that is not finite or lies beyond the limit, and notes
    // that something was replaced.
    auto fix = [&bad](float& v, float fallback, float limit) {
        if (!IsFiniteIn(v, limit)) {
            v = fallback;
            bad = true;
        }
    };
    for (float& v : m_vFocalPoint)
        fix(v, 0.0f, 1e7f);
    for (float& v : m_vMovementFocalOffset)
        fix(v, 0.0f, 1e4f);
    for (float& v : m_VerticalSpring.m_vPosition)
        fix(v, 0.0f, 1e7f);
    fix(m_fFocalDistV, g_fDistFromFocalV, 1e4f);
    fix(m_fFocalDistH, g_fDistFromFocalH, 1e4f);
    fix(m_fFocalDistPrc, 1.0f, 100.0f);
    fix(m_fMovementBlend, 0.0f, 1.0f);
    // A distance must stay above 0: the step towards the target divides by it.
    if (!IsFiniteIn(m_fCameraDist, 1e5f) || m_fCameraDist <= kEpsilon) {
        m_fCameraDist = 250.0f;
        bad = true;
    }
    // The stacks keep at least their base entry.
    if (m_DesiredCameraDist.m_iCount < 1) {
        m_DesiredCameraDist.m_iCount = 1;
        m_DesiredCameraDist[0] = 250.0f;
        bad = true;
    }
    if (m_DesiredFocalDistPrc.m_iCount < 1) {
        m_DesiredFocalDistPrc.m_iCount = 1;
        m_DesiredFocalDistPrc[0] = 1.0f;
        bad = true;
    }
    // Runs after the counts are repaired, so the base entries are checked as well.
    for (int i = 0; i < m_DesiredCameraDist.Count(); ++i)
        fix(m_DesiredCameraDist[i], 250.0f, 1e5f);
    for (int i = 0; i < m_DesiredFocalDistPrc.Count(); ++i)
        fix(m_DesiredFocalDistPrc[i], 1.0f, 100.0f);
    if (bad)
        SDL_Log("camera: saved follow camera holds values out of range, defaults kept");
}

// The top entry is the distance CalculateCameraPosition moves towards, so a push takes effect
// gradually. On a full stack the old top stays the target.
void ZTK3CameraConsole::PushDesiredCameraDist(float d)
{
    ZStackArray<5, float>& stack = m_DesiredCameraDist;
    if (stack.m_iCount >= stack.kCapacity) {
        SDL_Log("camera: camera distance stack full, %g not pushed", double(d));
        return;
    }
    stack[stack.m_iCount++] = d;
}

void ZTK3CameraConsole::PopDesiredCameraDist()
{
    // The base entry stays: with 250 and 120 on the stack, one pop returns to 250 and a second
    // does nothing.
    if (m_DesiredCameraDist.m_iCount > 1)
        --m_DesiredCameraDist.m_iCount;
}

// The top entry scales both focal offsets in UpdateFocalPoint: 1 keeps them, 0.5 halves them.
void ZTK3CameraConsole::PushDesiredFocalDistPrc(float f)
{
    ZStackArray<5, float>& stack = m_DesiredFocalDistPrc;
    if (stack.m_iCount >= stack.kCapacity) {
        SDL_Log("camera: focal distance stack full, %g not pushed", double(f));
        return;
    }
    stack[stack.m_iCount++] = f;
}

void ZTK3CameraConsole::PopDesiredFocalDistPrc()
{
    if (m_DesiredFocalDistPrc.m_iCount > 1)
        --m_DesiredFocalDistPrc.m_iCount;
}

// Returns the point stored by the last UpdateFocalPoint without working it out again; the flag is
// ignored.
void ZTK3CameraConsole::GetCameraFocalPoint(float* out, bool)
{
    std::memcpy(out, m_vFocalPoint, sizeof m_vFocalPoint);
}

void ZTK3CameraConsole::UpdateInput()
{
    float turn[3];
    ReadTurnInput(turn);
    m_fAngleYaw -= turn[0] * 0.08f;
    m_fAnglePitch += turn[1] * 0.08f;
    ZTesker3* player = Tesker();
    const bool shield = player && player->m_pHumanShieldVictim;
    // Holding a human shield narrows the pitch from -60 to 82 degrees down to -55 to 35.
    const float lo = shield ? -55.0f * kDeg : -60.0f * kDeg;
    const float hi = shield ? 35.0f * kDeg : 82.0f * kDeg;
    m_fAnglePitch = std::clamp(m_fAnglePitch, lo, hi);
    // One turn is added or removed per call, enough for a step smaller than a full turn: 6.30
    // becomes about 0.017.
    if (m_fAngleYaw > kTwoPi)
        m_fAngleYaw -= kTwoPi;
    if (m_fAngleYaw < 0.0f)
        m_fAngleYaw += kTwoPi;
}

// Builds the focal point in stages: the base class's point shifted sideways and down, then blended
// towards a point tied to the player's movement, then pulled back if something lies between. It
// works from the current yaw, so it has to follow UpdateInput.
void ZTK3CameraConsole::UpdateFocalPoint()
{
    ZTesker3* player = Tesker();
    const float dt = FrameStep();
    float blendTarget = 0.0f;
    if (player) {
        switch (player->MovementId()) {
        case ZTesker3::kMoveClimbWall:
        case ZTesker3::kMoveScaleWall:
        case ZTesker3::kMoveLadder:
        case ZTesker3::kMoveDrainPipe:
        case ZTesker3::kMoveJumpBalcony:
            m_vMovementFocalOffset[0] = 0.0f;
            m_vMovementFocalOffset[1] = 180.0f;
            m_vMovementFocalOffset[2] = 25.0f;
            blendTarget = 1.0f;
            break;
        case ZTesker3::kMoveHugWall:
            m_vMovementFocalOffset[0] = 0.0f;
            m_vMovementFocalOffset[1] = 180.0f;
            m_vMovementFocalOffset[2] = -25.0f;
            blendTarget = 1.0f;
            break;
        // The offset is left as it was, so the blend fades out from the last movement's point
        // instead of jumping.
        default:
            break;
        }
    }
    // At 10 per second a full blend takes a tenth of a second.
    Pull(m_fMovementBlend, blendTarget, 10.0f * dt);
    float moveFocal[3] = {};
    if (player) {
        float mat[9], pos[3];
        player->GetRootTM(mat, pos);
        // The offset is given in the player's own axes, so it is turned by the player's matrix
        // before the position is added.
        vmmul(moveFocal, m_vMovementFocalOffset, mat);
        for (int i = 0; i < 3; ++i)
            moveFocal[i] += pos[i];
    }
    const float prcTarget = m_DesiredFocalDistPrc[std::max(0, m_DesiredFocalDistPrc.Count() - 1)];
    // The step is proportional to the gap, so the change slows as it nears its target: a gap of
    // 0.5 at a frame time of 0.02 moves by 0.02.
    Pull(m_fFocalDistPrc, prcTarget, dt * std::fabs(prcTarget - m_fFocalDistPrc) * 2.0f);
    const bool armed = player && (player->GetRHandWeapon() || player->m_lActiveActions == ZTesker3::kActionThrowItem);
    // At 100 units a second, going from 17 to -1 takes 0.18 s and the sideways move from 7 to 15
    // takes 0.08 s.
    Pull(m_fFocalDistV, armed ? g_fDistFromFocalVArmed : g_fDistFromFocalV, 100.0f * dt);
    Pull(m_fFocalDistH, armed ? g_fDistFromFocalHArmed : g_fDistFromFocalH, 100.0f * dt);

    float base[3];
    // Names the base class's version on purpose: the override returns m_vFocalPoint, and the
    // offsets would then pile up from one update to the next.
    ZTK3CameraBase::GetCameraFocalPoint(base, false);
    float q[3] = {std::cos(m_fAngleYaw), 0.0f, std::sin(m_fAngleYaw)};
    // At yaw 0 with H 7 and a scale of 1 the point moves by -7 along x.
    const float side = -m_fFocalDistH * m_fFocalDistPrc;
    for (int i = 0; i < 3; ++i)
        q[i] = base[i] + q[i] * side;
    q[1] -= m_fFocalDistV * m_fFocalDistPrc;
    AddPoseOffset(q);
    float t[3];
    for (int i = 0; i < 3; ++i)
        t[i] = q[i] + (moveFocal[i] - q[i]) * m_fMovementBlend;

    // Clearance between the base point and the focal point, 10 beyond it.
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    float d[3] = {t[0] - base[0], t[1] - base[1], t[2] - base[2]};
    const float length = vlen(d);
    // Without a length there is no direction to test, and the division below would be by 0.
    if (root && length > kEpsilon) {
        const float reach = length + 10.0f;
        COLI query;
        std::memcpy(query.m_vStart, base, sizeof query.m_vStart);
        for (int i = 0; i < 3; ++i)
            query.m_vSegment[i] = d[i] / length * reach;
        // The whole control word is kept so that clearing bit 4 lasts for the query alone.
        // Anything added between here and the restore must not return early.
        const uint32_t control = player ? player->m_pBaseGeom->m_lControl : 0;
        if (player)
            player->m_pBaseGeom->m_lControl &= ~4u;
        const bool hit = root->ChkLineColi(&query, 0, 255, -1, true, true);
        if (player)
            player->m_pBaseGeom->m_lControl = control;
        if (hit) {
            // With a length of 20 the reach is 30: a hit at fraction 0.9 lies at 27 and keeps 17,
            // one at 0.2 lies at 6 and keeps 0, which puts the focal point on the base point.
            const float keep = std::max(0.0f, reach * query.m_fFraction - 10.0f);
            for (int i = 0; i < 3; ++i)
                t[i] = base[i] + d[i] / length * keep;
        }
    }
    std::memcpy(m_vFocalPoint, t, sizeof t);
}

// Places the camera without regard to walls; UpdateCameraPosition handles those afterwards. Only
// the height is taken from the spring, so the focal point follows sideways movement without delay.
void ZTK3CameraConsole::CalculateCameraPosition(float* camera, float* focal)
{
    std::memcpy(focal, m_vFocalPoint, sizeof m_vFocalPoint);
    m_VerticalSpring.m_fStiffness = m_bVerticalSpringActive ? 0.085f : 0.5f;
    m_VerticalSpring.m_fDamping = 0.0f;
    float filtered[3] = {focal[0], focal[1], focal[2]};
    m_VerticalSpring.Update(filtered);
    // The height may trail below the focal point by up to 100 but not rise above it: for a focal
    // height of 180, a filtered 60 becomes 80 and 200 becomes 180.
    const float height = std::clamp(filtered[1], focal[1] - 100.0f, focal[1]);
    // The spring's own state gets the same limits, so it does not carry on from a height outside
    // them.
    m_VerticalSpring.m_vPosition[1] = std::clamp(m_VerticalSpring.m_vPosition[1], focal[1] - 100.0f, focal[1]);
    focal[1] = height;
    float r[3];
    CameraCalcRotVector(r, m_fAngleYaw, m_fAnglePitch, 0.0f);
    const float target = m_DesiredCameraDist[std::max(0, m_DesiredCameraDist.Count() - 1)];
    // The distance is kept above 0 (a zero distance would divide the step by 0).
    const float current = std::max(m_fCameraDist, kEpsilon);
    // The step is relative to the current distance and capped at 5 per call. Going from 250 to 100
    // starts at 150 / 250 * 2 = 1.2, while going from 10 to 250 would give 48 and is held to 5.
    Pull(m_fCameraDist, target, std::min(std::fabs(target - current) / current * 2.0f, 5.0f));
    for (int i = 0; i < 3; ++i)
        camera[i] = focal[i] + r[i] * m_fCameraDist;
}

void ZTK3CameraConsole::UpdateCameraPosition(float* mat, float* pos)
{
    // With nothing to follow, mat and pos are left as they came in.
    if (!FollowGeom())
        return;
    UpdateInput();
    UpdateFocalPoint();
    float c[3], f[3];
    CalculateCameraPosition(c, f);
    ZTesker3* player = Tesker();
    const bool shoulder =
        player && ((InputShoulderFocusHeld() && player->GetRHandWeapon()) ||
                   (player->IsAiming() && BuiltinModOption("kelvane.vesprin_aim", "shoulder")));
    if (shoulder) {
        float m[9];
        CalcCameraMatFromPosPos(m, c, f);
        // The x row (rows run z, y, x).
        float s[3] = {m[6] * 33.0f, m[7] * 33.0f - 14.0f, m[8] * 33.0f};
        // Probes the sideways move first, so that the shoulder view does not put the focal point
        // into a wall.
        const float end[3] = {f[0] + s[0], f[1] + s[1], f[2] + s[2]};
        if (m_Coli.CheckColi(f, end)) {
            const float length = vlen(s);
            // The shift is about 35.8 long. A hit at 30 with radius 15 keeps 15, so the shift is
            // scaled by about 0.42; a hit within the radius cancels it.
            const float keep = std::max(0.0f, m_Coli.m_fShortest - m_Coli.m_fRadius);
            if (length > kEpsilon)
                for (float& v : s)
                    v *= keep / length;
        }
        for (int i = 0; i < 3; ++i) {
            // Camera and focal point move by the same shift, so the view direction is unchanged
            // while the distance drops to 54 percent: 250 becomes 135.
            c[i] = f[i] + (c[i] - f[i]) * 0.54f + s[i];
            f[i] += s[i];
        }
    }
    // Runs from the shifted focal point and replaces the results of the shoulder probe in m_Coli.
    if (m_Coli.CheckColi(f, c)) {
        float d[3] = {c[0] - f[0], c[1] - f[1], c[2] - f[2]};
        const float length = vlen(d);
        // A hit at 90 with radius 15 leaves the camera 75 from the focal point. The distance in
        // m_fCameraDist is untouched, so the camera returns once the way is free.
        const float keep = std::max(0.0f, m_Coli.m_fShortest - m_Coli.m_fRadius);
        for (int i = 0; i < 3; ++i)
            c[i] = f[i] + (length > kEpsilon ? d[i] / length * keep : 0.0f);
    }
    std::memcpy(pos, c, sizeof c);
    // Made last, from the final camera position.
    CalcCameraMatFromPosPos(mat, c, f);
}

void ZTK3CameraConsole::SetInitialAnglesFromTesker()
{
    ZGEOM* follow = FollowGeom();
    if (!follow)
        return;
    float mat[9], pos[3];
    follow->GetRootTM(mat, pos);
    const float* z = mat;  // the forward row
    // A downward tilt of 22.5 degrees; the window case below uses half of that.
    m_fAnglePitch = 0.3927f;
    m_fAngleYaw = GetAngle(z[2], -z[0]);
    ZTesker3* player = Tesker();
    if (player && follow == player && player->MovementId() == ZTesker3::kMoveClimbWindow) {
        if (player->m_bWindowToLedge) {
            // Both arguments change sign, which turns the view half a turn round. The flag is used
            // up here, so the next call takes the normal angles.
            m_fAngleYaw = GetAngle(-z[2], z[0]);
            player->m_bWindowToLedge = false;
        } else {
            m_fAnglePitch = 0.19635f;
        }
    }
}

// Angles set in the level data come first; no game data, no level name or no enabled entry falls
// back to the direction of the followed geom.
void ZTK3CameraConsole::SetInitialLevelCameraAngles()
{
    ZTK3GameData* game = g_pGameData ? dynamic_cast<ZTK3GameData*>(g_pGameData) : nullptr;
    const char* name = game ? game->GetLevelName() : nullptr;
    if (name && *name && ReadLevelCameraAngles(name))
        return;
    SetInitialAnglesFromTesker();
}

void ZTK3CameraConsole::SetupAnglesFromConsoleCamera()
{
    if (!FollowGeom() || !MainCamera())
        return;
    // Takes over the angles that the main camera recorded, so the view carries on from them.
    const ZTK3Camera::SOldCameraData& old = MainCamera()->m_OldCameraData;
    m_fAngleYaw = old.m_fAngleYaw;
    m_fAnglePitch = old.m_fAnglePitch;
    m_fAngleRoll = old.m_fAngleRoll;
}

// Returns true only when it has set pitch and yaw; on false both are unchanged and the caller has
// to choose them.
bool ZTK3CameraConsole::ReadLevelCameraAngles(const char* levelName)
{
    ZCAMERA* camera = CameraGeom();
    ZEventBase* found = camera ? camera->FindEvent("ZTK3LevelCamAngles") : nullptr;
    auto* angles = found ? dynamic_cast<ZTK3LevelCamAngles*>(found) : nullptr;
    if (!angles)
        return false;
    for (int i = 0; i < ZTK3LevelCamAngles::kLevels; ++i) {
        // The comparison ignores case, so m01 matches M01.
        if (SDL_strcasecmp(levelName, ZTK3LevelCamAngles::s_apLevels[i]) != 0)
            continue;
        const ZTK3LevelCamAngles::SAngles& entry = angles->m_aAngles[i];
        if (!entry.m_bEnabled)
            return false;
        // The level data holds degrees: 45 becomes about 0.785.
        m_fAnglePitch = entry.m_fPitch * kDeg;
        m_fAngleYaw = entry.m_fYaw * kDeg;
        return true;
    }
    return false;
}

// Points the follow camera at what the previous camera looked at, and turns the player that way.
void ZTK3CameraConsole::SampleViewPosition()
{
    ZTK3Camera* main = MainCamera();
    ZTesker3* player = Tesker();
    if (!main)
        return;
    const float* look = main->m_OldCameraData.m_vCurrentLookAtPoint;
    if (player) {
        const float target[3] = {look[0], look[1], look[2]};
        player->TurnTowardsPosition(target);
    }
    float focal[3];
    // The base class's point is used because Activate refreshes m_vFocalPoint only after this
    // call.
    ZTK3CameraBase::GetCameraFocalPoint(focal, false);
    float v[3] = {look[0] - focal[0], look[1] - focal[1], look[2] - focal[2]};
    vnorm(v);
    // Rounding can push the normalised height slightly past 1, where asin gives NaN, so those
    // cases are set directly. Looking up gives a negative pitch: a height of 0.5 gives about
    // -0.524.
    m_fAnglePitch = v[1] > 1.0f ? -kPi / 2 : v[1] < -1.0f ? kPi / 2 : -std::asin(v[1]);
    m_fAngleYaw = GetAngle(-v[2], v[0]);
}

void ZTK3CameraConsole::Activate()
{
    ZTK3Camera* main = MainCamera();
    const int left = main ? main->m_OldCameraData.m_eCameraMode : 0;
    // While the camera counts as active its angles are kept, and the mode that was left does not
    // matter for them.
    if (!m_bActive) {
        switch (left) {
        case 0:
            if (ZTesker3* player = Tesker())
                player->m_vTurn[0] = player->m_vTurn[1] = 0.0f;
            SetInitialLevelCameraAngles();
            break;
        case 5:
        case 7:
        case 8: SetInitialAnglesFromTesker(); break;
        case 1: SetupAnglesFromConsoleCamera(); break;
        default: SampleViewPosition(); break;
        }
    }
    // These modes hand over their pose offset, so the focal height carries on from theirs.
    if (main && (left == 2 || left == 3 || left == 9)) {
        std::memcpy(m_vPoseOffset, main->m_OldCameraData.m_vPoseOffset, sizeof m_vPoseOffset);
        ZTesker3* player = Tesker();
        // For a crouching player an offset within 3 of -55 becomes -32; -54 is changed, -50 is
        // not.
        if (player && player->IsCrouchingMode(true) && std::fabs(m_vPoseOffset[1] + 55.0f) < 3.0f)
            m_vPoseOffset[1] = -32.0f;
    }
    // Must come after the angles are set, since the sideways shift depends on the yaw, and before
    // the spring is seeded from the result.
    UpdateFocalPoint();
    if (left != 1) {
        // Starts the spring at the new focal point so that the height does not sweep in from an
        // old one. After mode 1 the spring keeps its state.
        std::memcpy(m_VerticalSpring.m_vPosition, m_vFocalPoint, sizeof m_vFocalPoint);
        m_VerticalSpring.Activate();
    }
    m_bActive = true;
}
