/*
 * Turns a geom about a fixed axis, direction and speed both coming from m_vSpin. Init must run
 * first: it converts that vector and records how each matrix row lies to the axis. FrameUpdate
 * turns the matrix by the elapsed time, lets CorrectMatrix pull the rows back to the recorded
 * figures and stores the result. Command switches the updates and stamps the time from which
 * FrameUpdate measures the starting and stopping phases.
 */
#include "engine/events/stdrouts.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZSpin> s_Registration("ZGEOM_Spin", "Spin", "ZGEOM", 0x20);

constexpr unsigned short kCamLeave = 2053;
constexpr unsigned short kCamEnter = 2054;
constexpr uint32_t kControlStartUpdates = 0x1000;

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// Reads as false in every state: the property gives an order and holds no value.
void GetStartSpinning(ZSpin&, bool& value)
{
    value = false;
}
void SetStartSpinning(ZSpin& spin, const bool& value)
{
    spin.SetStartSpinning(value);
}

const RTP::ZPropertyBase s_StartSpinning = {nullptr, nullptr, kSceneStream,
                                            RTP::kAccessor<GetStartSpinning, SetStartSpinning>};
const RTP::ZPropertyBase s_Stamp = {&s_StartSpinning, nullptr, kSaveStream, kMember<&ZSpin::m_tStamp>};
const RTP::ZPropertyBase s_Started = {&s_Stamp, nullptr, kSaveStream, kMember<&ZSpin::m_bStarted>};
const RTP::ZPropertyBase s_Starting = {&s_Started, nullptr, kSaveStream, kMember<&ZSpin::m_bStarting>};
const RTP::ZPropertyBase s_Stopping = {&s_Starting, nullptr, kSaveStream, kMember<&ZSpin::m_bStopping>};
const RTP::ZPropertyBase s_Spin = {&s_Stopping, nullptr, kSceneStream | kSaveStream, kMember<&ZSpin::m_vSpin>};

int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

const RTP::ZPropertyInfo ZSpin::Info = {&s_Spin, &ZEventBase::Info, "ZSpin"};

void ZSpin::SetStartSpinning(bool on)
{
    if (!on)
        DeactivateFrameUpdate();
}

void ZSpin::Init()
{
    if (g_pEngineData) {
        m_msgStart = g_pEngineData->RegisterZMsg("MSG_StartAnimation", 0, nullptr, 0);
        m_msgStop = g_pEngineData->RegisterZMsg("MSG_StopAnimation", 0, nullptr, 0);
    }
    float local[9];
    m_pGeom->m_pBaseGeom->GetMat(local);
    vscalar(m_vSpin, 0.01745329f);
    vmmul(m_vSpin, local);
    m_bStopping = m_bStarting = m_bStarted = false;
    vnorm(m_vAxis, m_vSpin);
    for (int row = 0; row < 3; ++row) {
        // A turn about the axis keeps a row's component along it, so c and the radius sqrt(1 - c *
        // c) hold for the whole spin: c = 0.6 gives 0.8. Rounding can take c past 1, where the
        // root would be of a negative number.
        const float c = Dot(local + 3 * row, m_vAxis);
        m_afComponent[row] = c;
        m_afRadius[row] = std::fabs(c) >= 1.0f ? 0.0f : std::sqrt(1.0f - c * c);
    }
    m_pGeom->CreateExData();
    m_pGeom->m_pExData->m_nFlags |= ZGeomExData::kMoving;
    m_pGeom->CameraMessages(true);
}

void ZSpin::CorrectMatrix(float* m)
{
    for (int row = 2; row >= 0; --row) {
        float* r = m + 3 * row;
        const float c = m_afComponent[row];
        float d[3];
        vaddscalar(d, r, m_vAxis, -c);
        const float length = vlen(d);
        if (length > 0.0f)
            vaddscalar(d, m_vAxis, -(Dot(d, m_vAxis) / length));
        vsetlen(d, m_afRadius[row]);
        vaddscalar(r, d, m_vAxis, c);
    }
    // Rows 0 and 1 are copied because createmat writes into m, the array they come from.
    float direction[3] = {m[0], m[1], m[2]};
    float up[3] = {m[3], m[4], m[5]};
    createmat(m, direction, up);
}

void ZSpin::FrameUpdate()
{
    const int32_t now = Now();
    // With a stamp of 5000 the geom still has its updates at 7048 and loses them at 7049; that
    // last frame still turns it.
    if (m_bStopping && now - m_tStamp.secs > 2048) {
        m_bStopping = false;
        DeactivateFrameUpdate();
    }
    if (m_bStarting && now - m_tStamp.secs > 1024)
        m_bStarting = false;
    float m[9], angles[3];
    m_pGeom->m_pBaseGeom->GetMat(m);
    // The spin is per 1/60 s, so a frame of 1/30 s turns by twice m_vSpin.
    vscalar(angles, m_vSpin, g_pSysInterface->m_fDeltaFrameTime * 60.0f);
    mrot(m, angles);
    CorrectMatrix(m);
    m_pGeom->SetMat(m);
}

// Both message ids stay 0 when Init finds no engine database; the tests for id != 0 keep message 0
// from matching them.
int ZSpin::Command(unsigned short id, void*)
{
    if (id == kCamLeave) {
        DeactivateFrameUpdate();
    } else if (id == kCamEnter) {
        ActivateFrameUpdate(false);
    } else if (id == m_msgStart && id != 0) {
        if (!m_bStarting && !m_bStarted) {
            m_tStamp.secs = Now();
            m_bStarting = m_bStarted = true;
            if (m_pGeom->m_pBaseGeom->m_lControl & kControlStartUpdates)
                ActivateFrameUpdate(false);
        }
    } else if (id == m_msgStop && id != 0) {
        m_bStarted = false;
        // Updates go on; FrameUpdate ends them once the stopping phase is over.
        m_bStopping = true;
        m_bStarting = false;
        m_tStamp.secs = Now();
    }
    return 0;
}
