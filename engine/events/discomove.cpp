/*
 * Makes a geom sway around the position it had at Init by adding two sine waves on each axis, and
 * can also turn it toward a target or along its own motion. Init stores the centre of the sway and
 * clears the phases that FrameUpdate later advances. Command switches the per-frame work on and
 * off as the camera messages arrive.
 */
#include "engine/events/discomove.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

namespace {

const ZRoutineRegistration<ZDiscoMove> s_Registration("ZGEOM_DiscoMove", "DiscoMove", "ZGEOM", 0x20);

constexpr unsigned short kCamLeave = 2053;
constexpr unsigned short kCamEnter = 2054;

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// The nine wave values go through accessor pairs (GetXSpeed1 / SetXSpeed1 ...).
template <int N>
void GetWave(ZDiscoMove& move, float& value)
{
    // Slots 0 to 5 hold the speeds, two per axis in X, Y, Z order; slots 6 to 8 hold the largest
    // offset for each axis.
    value = move.m_afWave[N];
}
template <int N>
void SetWave(ZDiscoMove& move, const float& value)
{
    move.m_afWave[N] = value;
}

constexpr unsigned kBoth = kSceneStream | kSaveStream;
const RTP::ZPropertyBase s_LookAt = {nullptr, nullptr, kBoth, kMember<&ZDiscoMove::m_rLookAt>};
const RTP::ZPropertyBase s_FaceMotion = {&s_LookAt, nullptr, kBoth, kMember<&ZDiscoMove::m_bFaceMotion>};
const RTP::ZPropertyBase s_ZMax = {&s_FaceMotion, nullptr, kBoth, RTP::kAccessor<GetWave<8>, SetWave<8>>};
const RTP::ZPropertyBase s_YMax = {&s_ZMax, nullptr, kBoth, RTP::kAccessor<GetWave<7>, SetWave<7>>};
const RTP::ZPropertyBase s_XMax = {&s_YMax, nullptr, kBoth, RTP::kAccessor<GetWave<6>, SetWave<6>>};
const RTP::ZPropertyBase s_ZSpeed2 = {&s_XMax, nullptr, kBoth, RTP::kAccessor<GetWave<5>, SetWave<5>>};
const RTP::ZPropertyBase s_ZSpeed1 = {&s_ZSpeed2, nullptr, kBoth, RTP::kAccessor<GetWave<4>, SetWave<4>>};
const RTP::ZPropertyBase s_YSpeed2 = {&s_ZSpeed1, nullptr, kBoth, RTP::kAccessor<GetWave<3>, SetWave<3>>};
const RTP::ZPropertyBase s_YSpeed1 = {&s_YSpeed2, nullptr, kBoth, RTP::kAccessor<GetWave<2>, SetWave<2>>};
const RTP::ZPropertyBase s_XSpeed2 = {&s_YSpeed1, nullptr, kBoth, RTP::kAccessor<GetWave<1>, SetWave<1>>};
const RTP::ZPropertyBase s_XSpeed1 = {&s_XSpeed2, nullptr, kBoth, RTP::kAccessor<GetWave<0>, SetWave<0>>};

}  // namespace

// Each property points to the one declared before it, so the chain starts at the last one,
// s_XSpeed1.
const RTP::ZPropertyInfo ZDiscoMove::Info = {&s_XSpeed1, &ZEventBase::Info, "ZDiscoMove"};

void ZDiscoMove::Init()
{
    for (float& phase : m_afPhase)
        phase = 0.0f;
    m_pGeom->m_pBaseGeom->GetPos(m_vBase);
    m_vPrevious[0] = m_vPrevious[1] = m_vPrevious[2] = 0.0f;
    // Must come before the flag is set, which writes through m_pExData.
    m_pGeom->CreateExData();
    m_pGeom->m_pExData->m_nFlags |= ZGeomExData::kMoving;
    m_pGeom->CameraMessages(true);
}

int ZDiscoMove::Command(unsigned short id, void*)
{
    // Phases advance only in FrameUpdate, so the sway resumes where it stopped instead of jumping
    // ahead.
    if (id == kCamLeave)
        DeactivateFrameUpdate();
    else if (id == kCamEnter)
        ActivateFrameUpdate(false);
    return 0;
}

void ZDiscoMove::FrameUpdate()
{
    // A speed of 2 with a frame time of 0.05 advances its phase by 2 * 0.05 * 10 = 1 radian.
    const float k = g_pSysInterface->m_fDeltaFrameTime * 10.0f;
    for (int i = 0; i < 6; ++i)
        m_afPhase[i] += m_afWave[i] * k;
    float p[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Halving the sum keeps the wave within -1 to 1, so the axis maximum is a true limit:
        // sines of 1 and 0.5 give 0.75, which moves a maximum of 40 by 30.
        const float wave = 0.5f * (fast_sin(m_afPhase[2 * axis]) + fast_sin(m_afPhase[2 * axis + 1]));
        // Offsets start from the stored base, not the last position, so errors do not build up
        // over frames.
        p[axis] = m_vBase[axis] + wave * m_afWave[kXMax + axis];
    }
    m_pGeom->SetPos(p);

    // A look-at target takes precedence over facing the motion; if its reference does not resolve,
    // the geom still moves but keeps its rotation.
    if (m_rLookAt != 0) {
        ZGEOM* target = ZGEOM::RefToPtr(m_rLookAt);
        if (!target)
            return;
        float centre[3];
        target->m_pBaseGeom->GetCen(centre);
        target->m_pBaseGeom->GetRootPoint(centre);
        const float toward[3] = {centre[0] - p[0], centre[1] - p[1], centre[2] - p[2]};
        float m[9], rootMat[9], rootPos[3];
        createmat(m, toward, nullptr);
        // Read after SetPos so that rootPos includes this frame's move; only the rotation is then
        // replaced, and rootMat goes unused.
        m_pGeom->m_pBaseGeom->GetRootTM(rootMat, rootPos);
        m_pGeom->SetRootTM(m, rootPos);
    } else if (m_bFaceMotion) {
        const float motion[3] = {p[0] - m_vPrevious[0], p[1] - m_vPrevious[1], p[2] - m_vPrevious[2]};
        float m[9];
        createmat(m, motion, nullptr);
        m_pGeom->SetMat(m);
        for (int i = 0; i < 3; ++i)
            m_vPrevious[i] = p[i];
    }
}
