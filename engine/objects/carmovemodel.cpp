/*
 * Places cars and boats in the world from the position of their mover, and turns a car's wheels.
 * Each frame a car's front axle is set on the mover, the rear axle follows it to give the heading,
 * and dampers at the four wheels give height, roll and tilt; the result goes to the owner's group
 * as one root transform. Cars that are not drawn skip the damper steps. Init must come first,
 * since it finds the bones and builds the dampers that later calls loop over. Boats copy the
 * mover's position and direction and have no dampers.
 */
#include "engine/objects/carmovemodel.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/animphys/animmodel.h"
#include "engine/objects/pathmover.h"
#include "engine/objects/valueeasing.h"
#include "engine/objects/zvehicle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kTiny = 1.0f / 8192.0f;
constexpr float kPi = 3.14159265f;
// The limits for body and steering are in radians: 0.785 is 45 degrees and 1.047 is 60. kDegrees
// converts angles for mrotaxis.
constexpr float kMaxBodyAngle = 0.78539807f;
constexpr float kBodyAngleSpeed = 1.0471973f;
constexpr float kMaxSteer = 1.0471975f;
constexpr float kSteerStep = 0.02f;
constexpr float kDegrees = 57.295776f;
constexpr float kRestLength = 2.0f;
constexpr int kMaxStepsPerFrame = 10;
constexpr float kMaxLoad = 20.0f;
constexpr float kMaxTurnLoad = 3.0f;

float FrameDelta()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float NowSeconds()
{
    return static_cast<float>(NowTicks()) / 1024.0f;
}

void HeadingMatrix(float* m, const float* heading)
{
    const float flat[3] = {heading[0], 0.0f, heading[2]};
    createmat(m, flat, nullptr);
}

}  // namespace

void BaseMoveModel::LoadSave(ISerializerStream& stream, bool)
{
    stream.Exchange("m_bMoveWithPath", m_bMoveWithPath);
}

// Gives the signed angle from the old heading to the new one and its rate per second, then stores
// the new heading as the old, so a second call with the same heading measures 0. Turning from
// (1,0,0) to (0,0,1) gives crossY = -1 and so an angle of -pi/2; over 0.5 s the rate is -pi.
void MeasureTurn(float* oldHeading, const float* heading, float& angle, float& angleSpeed)
{
    const float l = vlen(oldHeading) * vlen(heading);
    float a = 0.0f;
    if (l > kTiny) {
        const float c = (oldHeading[0] * heading[0] + oldHeading[1] * heading[1] + oldHeading[2] * heading[2]) / l;
        // Rounding can push the cosine just past 1 or -1, where acos gives NaN; those cases are
        // answered directly.
        a = c > 1.0f ? 0.0f : (c < -1.0f ? kPi : std::acos(c));
        // y of cross(old, new)
        const float crossY = oldHeading[2] * heading[0] - oldHeading[0] * heading[2];
        if (crossY < 0.0f)
            a = -a;
    }
    angle = a;
    const float dt = FrameDelta();
    angleSpeed = dt > 0.0f ? a / dt : 0.0f;
    std::memcpy(oldHeading, heading, 12);
}

// ---- OrgCarMoveModel

OrgCarMoveModel::OrgCarMoveModel()
{
    mreset(m_mMat);
}

bool OrgCarMoveModel::GetWheelOriginalPos(float* out, int bone) const
{
    const ZBone* bones = m_pOwner ? m_pOwner->GetGlobalPrimBones() : nullptr;
    if (!bones || bone < 0 || bone >= m_pOwner->NumActiveBones())
        return false;
    std::memcpy(out, bones[bone].m_Pos, 12);
    // Lowers the wheel bone's position by the radius, so the dampers work with the point where the
    // wheel meets the ground.
    out[1] -= WheelRadius(bone);
    return true;
}

float OrgCarMoveModel::WheelRadius(int bone) const
{
    const float* size = m_pOwner ? m_pOwner->GetBoneSize(bone) : nullptr;
    return size ? size[1] : 0.0f;
}

bool OrgCarMoveModel::WheelWorldPos(float* out, const CDamper& damper) const
{
    if (!GetWheelOriginalPos(out, damper.m_iBoneWheelID))
        return false;
    // SetOwnerRoot moves the whole group, so the wheel point of a grouped car must go through the
    // group's root. GetRootPoint converts it in place.
    if (ZGEOM* group = m_pOwner->ParentGroup())
        group->GetRootPoint(out);
    else
        m_pOwner->GetRootPoint(out);
    return true;
}

float OrgCarMoveModel::MeanBodyHeight() const
{
    if (m_Dampers.empty())
        return m_vPos[1];
    float sum = 0.0f;
    for (const CDamper& d : m_Dampers)
        sum += d.GetUpperYPos();
    return sum / static_cast<float>(m_Dampers.size());
}

void OrgCarMoveModel::SetOwnerRoot()
{
    if (m_pOwner)
        m_pOwner->SetGroupRootTM(m_mMat, m_vPos);
}

void OrgCarMoveModel::GetMat(float* matrix, float* dir, float roll, float tilt) const
{
    // dir is flattened in the caller's own array, so RebuildMat also clears the y of m_vHorDir.
    dir[1] = 0.0f;
    float base[9];
    createmat(base, dir, nullptr);
    float r[9], t[9], rolled[9];
    LoadRotationAxisAngle(r, base, roll);       // about the forward axis (the z row)
    LoadRotationAxisAngle(t, base + 6, tilt);   // about the side axis (the x row)
    mmmul(rolled, base, r);
    mmmul(matrix, rolled, t);
}

void OrgCarMoveModel::RebuildMat()
{
    GetMat(m_mMat, m_vHorDir, m_fRollAngle[0], m_fTiltAngle[0]);
}

void OrgCarMoveModel::Init()
{
    if (!m_pOwner)
        return;
    // The order counts: CreateCar reads the bone indices found by the scan, and
    // InitGlobalDamperPositions needs the dampers that CreateCar makes.
    m_Bones.Scan(*m_pOwner);
    m_pOwner->GetGroupRootTM(m_mMat, m_vPos);
    std::memcpy(m_vHorDir, m_mMat, 12);
    std::memcpy(m_vOldHorDir, m_mMat, 12);
    CreateCar();
    InitGlobalDamperPositions();
    m_fPreUpdateTime = NowSeconds();
}

void OrgCarMoveModel::CreateCar()
{
    m_fGravityAccelParam = 400.0f;
    m_fGravityTurnSpdParam = 1.0471973f;
    m_fTimeStep = 0.005f;
    const auto bone = [&](int name) { return static_cast<uint8_t>(m_Bones.m_aIndex[name]); };
    // CalcRollAndTilt addresses the dampers by this order: 0 front right, 1 front left, 2 back
    // left, 3 back right. The second argument is 0 for the front end, the third 1 for the right
    // side.
    m_Dampers.clear();
    m_Dampers.emplace_back(bone(ZCarMoveModelIF::eWheelFrontRight), 0, 1, kRestLength);
    m_Dampers.emplace_back(bone(ZCarMoveModelIF::eWheelFrontLeft), 0, 0, kRestLength);
    m_Dampers.emplace_back(bone(ZCarMoveModelIF::eWheelBackLeft), 1, 0, kRestLength);
    m_Dampers.emplace_back(bone(ZCarMoveModelIF::eWheelBackRight), 1, 1, kRestLength);
    const ZBone* bones = m_pOwner ? m_pOwner->GetGlobalPrimBones() : nullptr;
    const int count = m_pOwner ? m_pOwner->NumActiveBones() : 0;
    const auto at = [&](int name, int axis) {
        const int b = m_Bones.m_aIndex[name];
        return bones && b < count ? bones[b].m_Pos[axis] : 0.0f;
    };
    m_fLeftRightWheelDistX =
        std::fabs(at(ZCarMoveModelIF::eWheelFrontRight, 0) - at(ZCarMoveModelIF::eWheelFrontLeft, 0));
    m_fFrontBackWheelDistZ =
        std::fabs(at(ZCarMoveModelIF::eWheelFrontRight, 2) - at(ZCarMoveModelIF::eWheelBackRight, 2));
    m_iFrontWheelDistance = static_cast<int32_t>(std::fabs(at(ZCarMoveModelIF::eWheelFrontRight, 2)));
    m_iRearWheelDistance = static_cast<int32_t>(std::fabs(at(ZCarMoveModelIF::eWheelBackRight, 2)));
    std::memset(m_vOldWheelPos, 0, sizeof m_vOldWheelPos);
    std::memset(m_fWheelRotAngle, 0, sizeof m_fWheelRotAngle);
}

void OrgCarMoveModel::InitRootTM(const float* matrix, const float* position)
{
    // The matrix begins with its forward row, so it can be passed as the direction.
    InitDirPos(matrix, position);
}

void OrgCarMoveModel::InitGlobalDamperPositions()
{
    for (CDamper& d : m_Dampers) {
        float p[3];
        if (WheelWorldPos(p, d))
            d.InitAtGround(p);
    }
}

void OrgCarMoveModel::SetGlobalHorizontalDamperPositions()
{
    for (CDamper& d : m_Dampers) {
        float p[3];
        if (WheelWorldPos(p, d))
            d.SetHorizontalPos(p);
    }
}

void OrgCarMoveModel::SetGroundForDampers()
{
    const float speed = m_pOwner && m_pOwner->m_pMover ? m_pOwner->m_pMover->Spd() : 0.0f;
    for (CDamper& d : m_Dampers)
        d.SetGroundAndHorSpeed(speed, true);
}

void OrgCarMoveModel::UpdateYPos()
{
    m_vPos[1] = MeanBodyHeight();
}

void OrgCarMoveModel::InitDirPos(const float* dir, const float* pos)
{
    if (!m_pOwner)
        return;
    m_vHorDir[0] = m_vOldHorDir[0] = dir[0];
    m_vHorDir[1] = m_vOldHorDir[1] = 0.0f;
    m_vHorDir[2] = m_vOldHorDir[2] = dir[2];
    for (int k = 0; k < 3; ++k)
        m_vFrontAxelDistance[k] = m_vHorDir[k] * static_cast<float>(m_iFrontWheelDistance);
    // pos is the place for the front axle, so the body's origin goes back along the heading:
    // heading (1,0,0), a front distance of 60 and pos x = 1000 give m_vPos x = 940. dir is used at
    // the length it has, so only a horizontal unit vector gives the full distance.
    m_vPos[0] = pos[0] - m_vFrontAxelDistance[0];
    m_vPos[1] = pos[1];
    m_vPos[2] = pos[2] - m_vFrontAxelDistance[2];
    HeadingMatrix(m_mMat, m_vHorDir);
    // The owner moves first because the wheel positions for the dampers are computed from its
    // root; the second SetOwnerRoot adds the height and lean that those dampers give.
    SetOwnerRoot();
    InitGlobalDamperPositions();
    UpdateYPos();
    CalcRollAndTilt();
    RebuildMat();
    SetOwnerRoot();
    m_fSteerAngle = 0.0f;
    m_fPreUpdateTime = NowSeconds();
}

void OrgCarMoveModel::FrameUpdate()
{
    if (!m_pOwner)
        return;
    const uint32_t control = m_pOwner->m_pBaseGeom->m_lControl;
    Update((control & ZBaseGeom::kControlInView) && !(control & ZBaseGeom::kControlHidden));
}

void OrgCarMoveModel::Update(bool drawn)
{
    BaseMover* mover = m_pOwner ? m_pOwner->m_pMover : nullptr;
    if (!mover || !m_bMoveWithPath || mover->IsHumanMover() || FrameDelta() < kTiny)
        return;
    const float* p = mover->Pos();
    m_vFrontAxelPosNew[0] = p[0];
    m_vFrontAxelPosNew[2] = p[2];
    const float front = static_cast<float>(m_iFrontWheelDistance);
    const float rear = static_cast<float>(m_iRearWheelDistance);
    // The rear axle stays where it was while the front axle goes to the mover, and the line
    // between them is the new heading. In (x, z), with heading (1, 0), front 60, rear 40 and the
    // body at (0, 0), the rear axle is at (-40, 0). A mover at (60, 10) then gives dx = 100 and dz
    // = 10, a heading of about (0.995, 0.0995) and a body at about (0.3, 4.03).
    for (int k = 0; k < 3; ++k) {
        m_vFrontAxelDistance[k] = m_vHorDir[k] * front;
        m_vRearAxelDistance[k] = m_vHorDir[k] * rear;
        m_vFrontAxelPos[k] = m_vPos[k] + m_vFrontAxelDistance[k];
        m_vRearAxelPos[k] = m_vPos[k] - m_vRearAxelDistance[k];
    }
    // Kept up on undrawn frames too, so the first drawn frame measures the turn of one frame and
    // not of the whole time out of view.
    std::memcpy(m_vOldHorDir, m_vHorDir, 12);
    const float dx = m_vFrontAxelPosNew[0] - m_vRearAxelPos[0];
    const float dz = m_vFrontAxelPosNew[2] - m_vRearAxelPos[2];
    m_fAngle = GetAngle(dx, dz);
    m_vHorDir[0] = std::cos(m_fAngle);
    m_vHorDir[1] = 0.0f;
    m_vHorDir[2] = std::sin(m_fAngle);
    m_vPos[0] = m_vFrontAxelPosNew[0] - m_vHorDir[0] * front;
    m_vPos[2] = m_vFrontAxelPosNew[2] - m_vHorDir[2] * front;
    if (drawn) {
        // UpdateAccelAndTurn needs this turn speed, and its load factors must be set before the
        // dampers step in DynamicsFrameUpdate.
        UpdateTurnAngleSpd();
        SetGroundForDampers();
        UpdateAccelAndTurn();
        SetGlobalHorizontalDamperPositions();
        DynamicsFrameUpdate();
    } else {
        RebuildMat();
        // Puts the dampers on the ground without stepping them. The height comes from the dampers,
        // so UpdateYPos follows; roll and tilt keep their last angles.
        InitGlobalDamperPositions();
        UpdateYPos();
    }
    SetOwnerRoot();
}

void OrgCarMoveModel::UpdateTurnAngleSpd()
{
    MeasureTurn(m_vOldHorDir, m_vHorDir, m_fTurnAngle, m_fTurnAngleSpd);
}

void OrgCarMoveModel::UpdateAccelAndTurn()
{
    BaseMover* mover = m_pOwner ? m_pOwner->m_pMover : nullptr;
    if (!mover || !m_bMoveWithPath)
        return;
    const float a = mover->Acc(), f = mover->DirFactor(), s = mover->Spd();
    float frontLoad = 0.0f, backLoad = 0.0f;
    if (s > kTiny && m_fGravityAccelParam != 0.0f) {
        // Acceleration against the direction of travel loads the front wheels, acceleration along
        // it the back ones: a = -500 and f = 1 with the parameter at 400 give a front load of 1.25
        // and, without a turn, a factor of 2.25.
        if (a * f < 0.0f)
            frontLoad = std::fabs(a) / m_fGravityAccelParam;
        else if (a * f > 0.0f)
            backLoad = std::fabs(a) / m_fGravityAccelParam;
    }
    float turn = m_fGravityTurnSpdParam != 0.0f ? std::fabs(m_fTurnAngleSpd) / m_fGravityTurnSpdParam : 0.0f;
    turn = std::clamp(turn, 0.0f, kMaxTurnLoad);
    const uint8_t loadedSide = f * m_fTurnAngleSpd <= 0.0f ? 1 : 0;
    for (CDamper& d : m_Dampers) {
        d.m_fGravityFactor = 1.0f + std::min(d.m_eCarEnd == 0 ? frontLoad : backLoad, kMaxLoad);
        if (d.m_eCarSide == loadedSide)
            d.m_fGravityFactor += turn;
    }
}

void OrgCarMoveModel::DynamicsFrameUpdate()
{
    int steps = 0;
    if (m_fTimeStep > 0.0f) {
        // Time is spent in steps of 0.005 s and the rest is kept for the next frame: 16 ticks are
        // 0.015625 s, so 3 steps run and the clock moves on by 0.015. From 10 steps on, only 10
        // run and the clock jumps to now, which drops the backlog of a long frame or of time spent
        // undrawn.
        const int32_t pending = NowTicks() - static_cast<int32_t>(m_fPreUpdateTime * 1024.0f);
        const float seconds = static_cast<float>(pending) / 1024.0f;
        steps = seconds > 0.0f ? static_cast<int>(std::min(seconds / m_fTimeStep, 1e6f)) : 0;
    }
    for (int i = 0; i < std::min(steps, kMaxStepsPerFrame); ++i)
        DynamicsTimeStep();
    if (steps >= 1) {
        if (steps < kMaxStepsPerFrame)
            m_fPreUpdateTime += static_cast<float>(steps) * m_fTimeStep;
        else
            m_fPreUpdateTime = NowSeconds();
    }
    // Runs even when no step was due, so that the matrix follows the heading found this frame.
    UpdateYPos();
    CalcRollAndTilt();
    RebuildMat();
}

void OrgCarMoveModel::DampersDynamicsTimeStep()
{
    m_bDampersAtMinLen = false;
    for (CDamper& d : m_Dampers) {
        d.DynamicsTimeStep(m_fTimeStep);
        if (d.m_bDamperAtMinLen)
            m_bDampersAtMinLen = true;
    }
}

void OrgCarMoveModel::DynamicsTimeStep()
{
    DampersDynamicsTimeStep();
    UpdateYPos();
    CalcRollAndTilt();
    RebuildMat();
}

void OrgCarMoveModel::CalcRollAndTilt()
{
    if (m_Dampers.size() < 4)
        return;
    const float h0 = m_Dampers[0].GetUpperYPos(), h1 = m_Dampers[1].GetUpperYPos();
    const float h2 = m_Dampers[2].GetUpperYPos(), h3 = m_Dampers[3].GetUpperYPos();
    // The axle with the larger height difference decides the roll, and the side with the larger
    // one the tilt. Heights 12, 10, 10 and 11 give r = 2 from the front axle and p = -1 from the
    // right side; a track of 50 makes the roll target atan(2/50), about 0.04.
    float r = h0 - h1;
    if (std::fabs(h3 - h2) > std::fabs(r))
        r = h3 - h2;
    float p = h2 - h1;
    if (std::fabs(h3 - h0) > std::fabs(p))
        p = h3 - h0;
    // A skeleton without track width or wheel base gives the body no lean.
    m_fRollAngle[1] = m_fLeftRightWheelDistX > kTiny ? std::atan(r / m_fLeftRightWheelDistX) : 0.0f;
    m_fTiltAngle[1] = m_fFrontBackWheelDistZ > kTiny ? std::atan(p / m_fFrontBackWheelDistZ) : 0.0f;
    m_fRollAngle[1] = std::clamp(m_fRollAngle[1], -kMaxBodyAngle, kMaxBodyAngle);
    m_fTiltAngle[1] = std::clamp(m_fTiltAngle[1], -kMaxBodyAngle, kMaxBodyAngle);
    const float step = kBodyAngleSpeed * FrameDelta();
    // Element 1 is the target taken from the dampers, element 0 the angle the body is drawn with,
    // which is pulled towards the target so that the body does not snap over.
    PullToValue(m_fRollAngle[0], m_fRollAngle[0], m_fRollAngle[1], step, kTiny);
    PullToValue(m_fTiltAngle[0], m_fTiltAngle[0], m_fTiltAngle[1], step, kTiny);
}

void OrgCarMoveModel::TurnWheelsLocal()
{
    if (!m_pOwner || !m_pOwner->m_pLocalBones || m_Bones.m_iWheels <= 0)
        return;
    const int first = m_Bones.m_aWheels[0];
    for (int w = 0; w < m_Bones.m_iWheels; ++w) {
        const int bone = m_Bones.m_aWheels[w];
        const int slot = bone - first;
        // The slot rule needs consecutive wheel bones; others are left alone.
        if (slot < 0 || slot >= NUMBEROFWHEELS || bone >= m_pOwner->m_nBones)
            continue;
        ZBoneQuat& local = m_pOwner->m_pLocalBones[bone];
        float p[3];
        // Works on a copy because GetRootPoint converts in place and the bone must keep its local
        // position.
        std::memcpy(p, local.m_Pos, 12);
        m_pOwner->GetRootPoint(p);
        float d[3] = {p[0] - m_vOldWheelPos[slot][0], 0.0f, p[2] - m_vOldWheelPos[slot][2]};
        const float moved = vlen(d);
        float steer[9];
        mreset(steer);
        if (m_Bones.IsFrontWheel(bone)) {
            // Very small movements give no dependable direction, so up to 1 unit the steering
            // angle stays as it is.
            if (moved > 1.0f) {
                float wanted = GetAngle(m_vHorDir[0], m_vHorDir[2]) - GetAngle(d[0], d[2]);
                // In reverse the wheel travels opposite to the heading, so half a turn is added
                // before the two are compared. The flag is the one left by the wheel handled
                // before, or by the previous call for the first wheel.
                if (m_bReversing)
                    wanted += kPi;
                while (wanted > kPi)
                    wanted -= 2.0f * kPi;
                wanted = std::clamp(wanted, -kMaxSteer, kMaxSteer);
                if (m_fSteerAngle < wanted && m_fSteerAngle + kSteerStep <= wanted)
                    m_fSteerAngle += kSteerStep;
                else if (m_fSteerAngle > wanted)
                    m_fSteerAngle -= kSteerStep;
            }
            mrotaxis(-kDegrees * m_fSteerAngle, 0.0f, 1.0f, 0.0f, steer);
        }
        m_bReversing = false;
        const float headingLen = vlen(m_vHorDir);
        // Movement more than 90 degrees off the heading counts as reversing; a wheel that did not
        // move counts as going forward.
        if (moved * headingLen != 0.0f) {
            const float c = (d[0] * m_vHorDir[0] + d[2] * m_vHorDir[2]) / (moved * headingLen);
            m_bReversing = std::acos(std::clamp(c, -1.0f, 1.0f)) > kPi * 0.5f;
        }
        const float radius = WheelRadius(bone);
        // The angle is distance over radius: 5 units at radius 10 add 0.5 radians, or take them
        // off in reverse. A bone without a size has radius 0 and does not roll.
        if (radius != 0.0f)
            m_fWheelRotAngle[slot] += m_bReversing ? -moved / radius : moved / radius;
        float roll[9], m[9];
        mrotaxis(-kDegrees * m_fWheelRotAngle[slot], 1.0f, 0.0f, 0.0f, roll);
        mmmul(m, roll, steer);
        mattoquat(local.m_Quat, m);
        std::memcpy(m_vOldWheelPos[slot], p, 12);
    }
}

void OrgCarMoveModel::ReceiveImpact(float force, const float* position)
{
    for (CDamper& d : m_Dampers) {
        float p[3];
        if (!WheelWorldPos(p, d))
            continue;
        const float v[3] = {p[0] - position[0], p[1] - position[1], p[2] - position[2]};
        const float distance = vlen(v);
        // The force is full within 100 units and then falls with distance: at 250 units a damper
        // gets 0.4 of it. Distance 0 also gives the full force, without a division by zero.
        d.DoBump(std::min(distance > 0.0f ? 100.0f / distance : 1.0f, 1.0f) * force);
    }
}

void OrgCarMoveModel::LoadSave(ISerializerStream& stream, bool saving)
{
    BaseMoveModel::LoadSave(stream, saving);
    stream.Exchange("m_vPos", m_vPos);
    stream.Exchange("m_mMat", m_mMat);
    // No damper count is exchanged, so when loading the model must already hold as many dampers as
    // it had when saving; CreateCar makes four.
    for (CDamper& d : m_Dampers)
        d.LoadSave(stream);
    stream.Exchange("m_vFrontAxelPosNew", m_vFrontAxelPosNew);
    stream.Exchange("m_vRearAxelPos", m_vRearAxelPos);
    stream.Exchange("m_vFrontAxelPos", m_vFrontAxelPos);
    stream.Exchange("m_vFrontAxelDistance", m_vFrontAxelDistance);
    stream.Exchange("m_vRearAxelDistance", m_vRearAxelDistance);
    stream.Exchange("m_iFrontWheelDistance", m_iFrontWheelDistance);
    stream.Exchange("m_iRearWheelDistance", m_iRearWheelDistance);
    stream.Exchange("m_fAngle", m_fAngle);
    // Each array-named entry carries element 0.
    stream.Exchange("m_vOldWheelPos[NUMBEROFWHEELS]", m_vOldWheelPos[0]);
    stream.Exchange("m_fWheelRotAngle[NUMBEROFWHEELS]", m_fWheelRotAngle[0]);
    stream.Exchange("m_bReversing", m_bReversing);
    stream.Exchange("m_fSteerAngle", m_fSteerAngle);
    stream.Exchange("m_fTiltAngle[2]", m_fTiltAngle[0]);
    stream.Exchange("m_fRollAngle[2]", m_fRollAngle[0]);
    stream.Exchange("m_iFrontFindGroundCounter", m_iFrontFindGroundCounter);
    stream.Exchange("m_iBackFindGroundCounter", m_iBackFindGroundCounter);
    stream.Exchange("m_fPreUpdateTime", m_fPreUpdateTime);
    stream.Exchange("m_vHorDir", m_vHorDir);
    stream.Exchange("m_vOldHorDir", m_vOldHorDir);
    stream.Exchange("m_fTurnAngle", m_fTurnAngle);
    stream.Exchange("m_fTurnAngleSpd", m_fTurnAngleSpd);
    // Four bytes exchanged as a float.
    float atMin;
    uint32_t bits = m_bDampersAtMinLen ? 1u : 0u;
    std::memcpy(&atMin, &bits, 4);
    stream.Exchange("m_bDampersAtMinLen", atMin);
    std::memcpy(&bits, &atMin, 4);
    m_bDampersAtMinLen = bits != 0;
    stream.Exchange("m_fGravityAccelParam", m_fGravityAccelParam);
    stream.Exchange("m_fGravityTurnSpdParam", m_fGravityTurnSpdParam);
    stream.Exchange("m_fTimeStep", m_fTimeStep);
    stream.Exchange("m_fLeftRightWheelDistX", m_fLeftRightWheelDistX);
    stream.Exchange("m_fFrontBackWheelDistZ", m_fFrontBackWheelDistZ);
}

// ---- ZBoatMoveModel

ZBoatMoveModel::ZBoatMoveModel()
{
    mreset(m_mMat);
}

void ZBoatMoveModel::CreateBoat()
{
    m_fGravityAccelParam = 400.0f;
    m_fGravityTurnSpdParam = 1.0471973f;
    m_fTimeStep = 0.005f;
}

void ZBoatMoveModel::Init()
{
    if (!m_pOwner)
        return;
    m_Bones.Scan(*m_pOwner);
    m_pOwner->GetGroupRootTM(m_mMat, m_vPos);
    std::memcpy(m_vHorDir, m_mMat, 12);
    std::memcpy(m_vOldHorDir, m_mMat, 12);
    CreateBoat();
    m_fPreUpdateTime = NowSeconds();
}

void ZBoatMoveModel::InitRootTM(const float* matrix, const float* position)
{
    InitDirPos(matrix, position);
}

void ZBoatMoveModel::InitDirPos(const float* dir, const float* pos)
{
    if (!m_pOwner)
        return;
    // For a boat pos is the origin itself; there is no shift back from a front axle as there is
    // for a car.
    std::memcpy(m_vPos, pos, 12);
    m_vHorDir[0] = m_vOldHorDir[0] = dir[0];
    m_vHorDir[1] = m_vOldHorDir[1] = 0.0f;
    m_vHorDir[2] = m_vOldHorDir[2] = dir[2];
    HeadingMatrix(m_mMat, m_vHorDir);
    m_pOwner->SetGroupRootTM(m_mMat, m_vPos);
    m_fPreUpdateTime = NowSeconds();
}

void ZBoatMoveModel::FrameUpdate()
{
    BaseMover* mover = m_pOwner ? m_pOwner->m_pMover : nullptr;
    if (!mover)
        return;
    std::memcpy(m_vPos, mover->Pos(), 12);
    // The direction keeps its y here, so a boat can pitch with its mover, while a car's heading is
    // flattened.
    createmat(m_mMat, mover->Dir(), nullptr);
    m_pOwner->SetGroupRootTM(m_mMat, m_vPos);
}

void ZBoatMoveModel::OnCameraEnter()
{
    if (BaseMover* mover = m_pOwner ? m_pOwner->m_pMover : nullptr) {
        float dir[3], pos[3];
        std::memcpy(dir, mover->Dir(), 12);
        std::memcpy(pos, mover->Pos(), 12);
        // Besides placing the boat this sets m_fPreUpdateTime to now, so time passed out of view
        // is not counted as pending.
        InitDirPos(dir, pos);
    }
}

void ZBoatMoveModel::UpdateTurnAngleSpd()
{
    MeasureTurn(m_vOldHorDir, m_vHorDir, m_fTurnAngle, m_fTurnAngleSpd);
}

void ZBoatMoveModel::DynamicsFrameUpdate()
{
    if (!(m_fTimeStep > 0.0f))
        return;
    // Counts whole steps and keeps the rest as the car does, but a boat has no dampers to step:
    // only the clock changes.
    const int32_t pending = NowTicks() - static_cast<int32_t>(m_fPreUpdateTime * 1024.0f);
    const float seconds = static_cast<float>(pending) / 1024.0f;
    const int steps = seconds > 0.0f ? static_cast<int>(std::min(seconds / m_fTimeStep, 1e6f)) : 0;
    if (steps >= 1) {
        if (steps < kMaxStepsPerFrame)
            m_fPreUpdateTime += static_cast<float>(steps) * m_fTimeStep;
        else
            m_fPreUpdateTime = NowSeconds();
    }
}

void ZBoatMoveModel::GlobalBoneUpdate()
{
    if (!m_pOwner || FrameDelta() < kTiny)
        return;
    UpdateTurnAngleSpd();
    DynamicsFrameUpdate();
    m_pOwner->SetGroupRootTM(m_mMat, m_vPos);
}
