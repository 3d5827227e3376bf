/*
 * Runs the climb out through a lift's hatch as one action that takes the player over and later
 * gives him back. Execute works out his orientation and the camera's offset from the hatch,
 * switches off collision and controls, places him under the hatch, pauses the lift and starts the
 * climb animation. Update then counts frames to let a moving lift go and keeps the camera on the
 * hatch, while AnimEnd recognises the end of the climb. Terminate undoes the takeover by the flags
 * set on the way, so anything more that Execute takes needs its release there.
 */
#include "game/player/actions/teskeractionclimbhatch.h"

#include "engine/animphys/activeanimation.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/player/actions/teskerobjectactiontools.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgGetHatchCameraGeomLift("GetHatchCameraGeom");
ZMessageResolver s_msgPauseElevatorLift("PauseElevator");
ZMessageResolver s_msgUnPauseElevatorLift("UnPauseElevator");

constexpr float kHatchProbeRaise = 30.0f;
constexpr float kHatchProbeLength = 500.0f;
constexpr float kHatchStepIn = 10.0f;
constexpr float kHatchDrop = 230.0f;
constexpr float kHatchCornerInset = 30.0f;
constexpr uint8_t kHatchUnpauseFrame = 3;

}  // namespace

// The hatch's group is asked for its camera geom by command and the answer lands in ref. A ref
// still 0 means no camera point, and CalcCameraOffset then falls back to a corner of the group.
ZTeskerActionClimbHatch::ZTeskerActionClimbHatch(ZGEOM* hatch) : ZTeskerAction(kId), m_pHatch(hatch)
{
    ZGEOM* group = hatch ? hatch->ParentGroup() : nullptr;
    if (!group || !m_pPlayer)
        return;
    uint64_t ref = 0;
    m_pPlayer->SendCommand(group, s_msgGetHatchCameraGeomLift.Id(), &ref);
    m_pHatchCamera = ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

ZGEOM* ZTeskerActionClimbHatch::Elevator() const
{
    return m_pPlayer && m_pPlayer->m_rElevator ? ZGEOM::RefToPtr(m_pPlayer->m_rElevator) : nullptr;
}

// GetRootPoint turns a point of the hatch's frame into world space in place, so tip minus origin
// is the world direction of one side. A side with no usable horizontal direction is skipped; if
// all four are, the facing stays (0, 0, 1).
void ZTeskerActionClimbHatch::CalcTKOrientation(float* matrix)
{
    float root[3] = {0.0f, 0.0f, 0.0f};
    m_pHatch->GetRootPoint(root);
    root[1] += kHatchProbeRaise;
    const float axes[4][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    float best = -1.0f;
    float facing[3] = {0.0f, 0.0f, 1.0f};
    float origin[3] = {0.0f, 0.0f, 0.0f};
    m_pHatch->GetRootPoint(origin);
    for (const auto& axis : axes) {
        float tip[3] = {axis[0], axis[1], axis[2]};
        m_pHatch->GetRootPoint(tip);
        float dir[3];
        if (!TeskerObjectTools::HorizontalDir(dir, origin, tip))
            continue;
        const float segment[3] = {dir[0] * kHatchProbeLength, 0.0f, dir[2] * kHatchProbeLength};
        float hit[3];
        float room = 1e38f;
        if (TeskerObjectTools::WorldLineHit(root, segment, 0x20, 0, hit)) {
            const float d[3] = {hit[0] - root[0], hit[1] - root[1], hit[2] - root[2]};
            room = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        }
        // No hit counts as 1e38, and a tie keeps the earlier side. With hits at 120 and 300 and
        // the last two sides open, the third side wins and the fourth can't replace it.
        if (room > best) {
            best = room;
            std::memcpy(facing, dir, sizeof facing);
        }
    }
    // He faces along -z: the z row points away from the freest side.
    const float z[3] = {-facing[0], 0.0f, -facing[2]};
    TeskerObjectTools::UprightAlong(matrix, z);
}

void ZTeskerActionClimbHatch::CalcCameraOffset()
{
    float hatch[3] = {0.0f, 0.0f, 0.0f};
    m_pHatch->GetRootPoint(hatch);
    if (m_pHatchCamera) {
        float camera[3] = {0.0f, 0.0f, 0.0f};
        m_pHatchCamera->GetRootPoint(camera);
        m_vCameraOffset[0] = camera[0] - hatch[0];
        // The second element holds the offset along world z, not y; the height is kept apart in
        // m_fCameraHeight.
        m_vCameraOffset[1] = camera[2] - hatch[2];
        m_fCameraHeight = camera[1] - hatch[1];
        return;
    }
    m_vCameraOffset[0] = m_vCameraOffset[1] = 0.0f;
    m_fCameraHeight = 100.0f;
    ZGEOM* group = m_pHatch->ParentGroup();
    if (!group)
        return;
    float size[3];
    group->GetSize(size);
    // The size is used to both sides of the group's origin, 30 in from the walls. In an unrotated
    // group of size 130 by 110 the corners lie at x ±100 and z ±80; with the hatch at x 40, z 0
    // the offset becomes (-140, 80).
    const float sx = size[0] - kHatchCornerInset, sz = size[2] - kHatchCornerInset;
    const float corners[4][3] = {{sx, 0, sz}, {-sx, 0, sz}, {sx, 0, -sz}, {-sx, 0, -sz}};
    float best = -1.0f;
    for (const auto& c : corners) {
        float p[3] = {c[0], c[1], c[2]};
        group->GetRootPoint(p);
        const float d[3] = {p[0] - hatch[0], p[1] - hatch[1], p[2] - hatch[2]};
        const float far = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (far > best) {
            best = far;
            m_vCameraOffset[0] = d[0];
            m_vCameraOffset[1] = d[2];
        }
    }
}

// The focus is read from the hatch anew at each call and only the offset is stored, so the camera
// travels with a lift that moves.
void ZTeskerActionClimbHatch::CameraPoints(float* position, float* focus) const
{
    focus[0] = focus[1] = focus[2] = 0.0f;
    m_pHatch->GetRootPoint(focus);
    position[0] = focus[0] + m_vCameraOffset[0];
    position[1] = focus[1] + m_fCameraHeight;
    position[2] = focus[2] + m_vCameraOffset[1];
}

bool ZTeskerActionClimbHatch::Execute()
{
    if (!m_pPlayer || !m_pHatch)
        return false;
    // Without the climb nothing would end the action: refused before anything changes.
    if (!m_pClimbAnim)
        m_pClimbAnim = m_pPlayer->Anim(kClimb);
    if (!m_pClimbAnim)
        return false;
    // Set before the first change to the player, because Terminate restores nothing beyond the
    // attachers without it.
    m_bExecuted = true;
    m_pPlayer->m_bClimbingHatch = true;
    m_pPlayer->DisableCollision();
    m_pPlayer->DisableControls(0);
    float matrix[9];
    CalcTKOrientation(matrix);
    CalcCameraOffset();
    float position[3], focus[3];
    CameraPoints(position, focus);
    if (ZTK3Camera* camera = m_pPlayer->m_pCameraController) {
        camera->SetAndActivatePositionalCamera(position, focus);
        m_bCameraPushed = true;
    }
    // Under the hatch, a step in along his new facing, his centre at his own height above
    // the floor 230 below.
    float x[3], y[3], z[3];
    TeskerObjectTools::RowsOfMat(matrix, x, y, z);
    // The z row points behind him, so subtracting it steps forward. With the hatch at height 300
    // and a centre height of 90 his centre is set at 300 - 230 + 90 = 160.
    float pose[3] = {focus[0] - kHatchStepIn * z[0], focus[1] - kHatchDrop + m_pPlayer->GetCenterHeight(),
                     focus[2] - kHatchStepIn * z[2]};
    m_pPlayer->SetMovePoolWeight(0.0f);
    m_pPlayer->OverrideNextPosition(matrix, pose);
    if (ZGEOM* elevator = Elevator()) {
        m_pPlayer->SendCommand(elevator, s_msgPauseElevatorLift.Id(), nullptr);
        m_bElevatorPaused = true;
        m_bElevatorAtRest = m_pPlayer->GetElevatorDeltaY() == 0.0f;
    }
    m_pCurrentAnim = m_pPlayer->ActivateAnim(m_pClimbAnim, 1);
    // Terminate gives back what was taken.
    return m_pCurrentAnim != nullptr;
}

bool ZTeskerActionClimbHatch::Update()
{
    if (!m_pPlayer || !m_pHatch)
        return false;
    // The test for kCounterDone must come before the increment, or the 8-bit counter would wrap
    // from 255 to 0 and count again. The third call reaches 3 and parks the counter.
    if (m_cFrame != kCounterDone && ++m_cFrame >= kHatchUnpauseFrame) {
        if (m_bElevatorPaused && !m_bElevatorAtRest && !m_bUnpaused) {
            if (ZGEOM* elevator = Elevator())
                m_pPlayer->SendCommand(elevator, s_msgUnPauseElevatorLift.Id(), nullptr);
            // Set even when no elevator is found any more, so that Terminate sends no second
            // command.
            m_bUnpaused = true;
        }
        m_cFrame = kCounterDone;
    }
    if (m_bCameraPushed && m_pPlayer->m_pCameraController) {
        float position[3], focus[3];
        CameraPoints(position, focus);
        m_pPlayer->m_pCameraController->SetPositionalCameraPos(position, focus);
    }
    return true;
}

// m_pCurrentAnim is assigned only after ActivateAnim returns, so a report made inside that call
// can't be taken for the end of the climb.
bool ZTeskerActionClimbHatch::AnimEnd(Animation::ActiveAnimation* layer)
{
    // Only the layer this action started (activating it may report what it replaced).
    return layer && layer == m_pCurrentAnim && layer->header == m_pClimbAnim;
}

void ZTeskerActionClimbHatch::Terminate()
{
    if (!m_pPlayer)
        return;
    // The start may have held the dual pistols' attachers for the climb: they move again also
    // when the climb never began.
    m_pPlayer->m_DontAnimateAttachers = 0;
    if (!m_bExecuted)
        return;
    // Cleared first, so a second Terminate leaves collision, controls and camera alone.
    m_bExecuted = false;
    m_pPlayer->m_bClimbingHatch = false;
    m_pPlayer->SetMovePoolWeight(1.0f);
    // A pause not yet lifted (at rest, or removed before the third frame) is lifted now.
    if (m_bElevatorPaused && !m_bUnpaused)
        if (ZGEOM* elevator = Elevator())
            m_pPlayer->SendCommand(elevator, s_msgUnPauseElevatorLift.Id(), nullptr);
    m_bUnpaused = true;
    if (m_bCameraPushed && m_pPlayer->m_pCameraController)
        m_pPlayer->m_pCameraController->PopCameraMode(ZTK3Camera::ePositional);
    m_bCameraPushed = false;
    m_pPlayer->EnableCollision();
    m_pPlayer->EnableControls();
}
