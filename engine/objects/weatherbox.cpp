/*
 * Simulates a box of weather particles in normalised coordinates and hands them to the draw
 * buffer. ClassInit checks the scene properties, converts speeds to box units, fills the element
 * and particle arrays and runs the particles in. From then on DrawUpdate queues a flip callback
 * that moves them through Step, while DrawBufferViewUpdate fills a header for the view being
 * drawn. The headers all point at one element array, whose record layout depends on whether
 * m_fDirectionScale is zero.
 */
#include "engine/objects/weatherbox.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "host/gpu/renderdllsdl.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZParticleBox, ZParticleBox::kClass, "ZSTDOBJ")

namespace {

const bool s_bParticleBoxRegistered = ZRegisterGeomClass<ZParticleBox>();

using PB = ZParticleBox;
using RTP::kMember;
using RTP::kSceneStream;

// Each record points to the one before it, so the chain starts at s_DirScale and Info needs just
// that head. A property left out of the chain is not reachable from Info.
const RTP::ZPropertyBase s_Velocity = {nullptr, nullptr, kSceneStream, kMember<&PB::m_vVelocity>};
const RTP::ZPropertyBase s_Spread = {&s_Velocity, nullptr, kSceneStream, kMember<&PB::m_vVelocitySpread>};
const RTP::ZPropertyBase s_Prim = {&s_Spread, nullptr, kSceneStream, kMember<&PB::m_lPrim>};
const RTP::ZPropertyBase s_Far = {&s_Prim, nullptr, kSceneStream, kMember<&PB::m_fFarDistance>};
const RTP::ZPropertyBase s_Size = {&s_Far, nullptr, kSceneStream, kMember<&PB::m_fParticleSize>};
const RTP::ZPropertyBase s_Count = {&s_Size, nullptr, kSceneStream, kMember<&PB::m_lParticleCount>};
const RTP::ZPropertyBase s_BoxSize = {&s_Count, nullptr, kSceneStream, kMember<&PB::m_vBoxSize>};
const RTP::ZPropertyBase s_DirScale = {&s_BoxSize, nullptr, kSceneStream, kMember<&PB::m_fDirectionScale>};

// Rand / 16383 - 1: from -1 to 1.
float Signed()
{
    // A Rand of 0 gives -1, 16383 gives 0 and 32766 gives 1. Without a system interface the result
    // is 0, so particles then start at position 0 with the plain m_vVelocity.
    return g_pSysInterface ? float(g_pSysInterface->Rand(__FILE__, __LINE__)) / 16383.0f - 1.0f : 0.0f;
}

void FlipCall(void* data)
{
    static_cast<ZParticleBox*>(data)->FlipStep();
}

}  // namespace

const RTP::ZPropertyInfo ZParticleBox::Info = {&s_DirScale, &ZSTDOBJ::Info, "ZParticleBox"};

ZParticleBox::~ZParticleBox()
{
    // The array was allocated as unsigned char, so it has to be deleted as that type; deleting
    // through the void pointer would be undefined.
    delete[] static_cast<unsigned char*>(m_pElements);
    delete[] m_pParticles;
}

SSpriteArrayElementBox* ZParticleBox::Element(uint32_t i)
{
    // The two record types have their own strides, so the array must be indexed by the type it was
    // allocated for. m_fDirectionScale must therefore not change between zero and non-zero once
    // ClassInit has run.
    if (m_fDirectionScale != 0.0f)
        return &static_cast<SSpriteArrayElementBoxDir*>(m_pElements)[i].m_Elem;
    return &static_cast<SSpriteArrayElementBox*>(m_pElements)[i];
}

void ZParticleBox::CalcCenSize()
{
    SetSize(m_vBoxSize);
    float size[3];
    GetSize(size);
    // The radius is the length of the half diagonal plus 1: with 100 on each axis, about 174.2.
    SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

void ZParticleBox::ClassInit()
{
    for (float s : m_vBoxSize) {
        // The sizes are divisors below. Zero fails the first test, NaN and infinity the second;
        // one bad axis sets the count to 0, which makes Step return at once.
        if (!(s != 0.0f) || !std::isfinite(s)) {
            SDL_Log("scene: weather box '%s': a box size of %g is refused; no particles", GetName(), double(s));
            m_lParticleCount = 0;
            return;
        }
    }
    if (m_lParticleCount > kMaxParticles) {
        SDL_Log("scene: weather box '%s': %u particles cut to %u", GetName(), m_lParticleCount, kMaxParticles);
        m_lParticleCount = kMaxParticles;
    }
    // Turns speeds into fractions of the box per unit: -1 in a box of size 100 becomes -0.01. This
    // and the halving of the particle size change the loaded values in place, so a second run on
    // the same values would scale them again.
    for (int k = 0; k < 3; ++k) {
        m_vVelocitySpread[k] /= m_vBoxSize[k];
        m_vVelocity[k] /= m_vBoxSize[k];
    }
    m_fParticleSize *= 0.5f;
    const uint32_t n = m_lParticleCount;
    const size_t elementBytes = m_fDirectionScale != 0.0f ? sizeof(SSpriteArrayElementBoxDir) : sizeof(SSpriteArrayElementBox);
    delete[] static_cast<unsigned char*>(m_pElements);
    delete[] m_pParticles;
    m_pElements = n ? new unsigned char[n * elementBytes]() : nullptr;
    m_pParticles = n ? new ZParticle[n]() : nullptr;
    // Sets what stays the same for each view; the clip distances and the box pointer are filled in
    // when a view is drawn.
    for (SWeatherSpriteArray& h : m_aViewHeaders) {
        std::memset(&h, 0, sizeof(h));
        h.m_lCount = n;
        h.m_pElements = m_pElements;
        h.m_lColor = 0xFFFFFFFFu;
        h.m_fDirectionScale = m_fDirectionScale;
    }
    // Bounds for the streak case, splitting the particles roughly 40, 30, 20 and 10 percent. With
    // 1000 particles they are 400, 700 and 900, so particle 650 gets band 0.25.
    const uint32_t band1 = uint32_t(0.4f * float(n)), band2 = uint32_t(0.7f * float(n)), band3 = uint32_t(0.9f * float(n));
    for (uint32_t i = 0; i < n; ++i) {
        ZParticle& p = m_pParticles[i];
        for (int k = 0; k < 3; ++k)
            p.m_vVel[k] = Signed() * m_vVelocitySpread[k] + m_vVelocity[k];
        p.m_uWrapHistory = 0;
        SSpriteArrayElementBox* e = Element(i);
        // The absolute value folds the range -1 to 1 into 0 to 1, the normalised range of a
        // position.
        for (int k = 0; k < 3; ++k)
            e->m_vPos[k] = std::fabs(Signed());
        float band;
        // Without streaks the four bands take turns: particles 0, 1, 2 and 3 get 0, 0.25, 0.5 and
        // 0.75, and particle 4 starts over.
        if (m_fDirectionScale == 0.0f)
            band = 0.25f * float(i % 4);
        else
            band = i <= band1 ? 0.0f : i <= band2 ? 0.25f : i <= band3 ? 0.5f : 0.75f;
        // The element carries the halved particle size, then the start and end of its band, in
        // this order.
        const float extra[3] = {m_fParticleSize, band, band + 0.25f};
        std::memcpy(e->m_Reserved, extra, sizeof(extra));
        e->m_uCellMask = 0;
        e->m_uCellMaskHigh = 0;
    }
    const float x = m_vBoxSize[0], y = m_vBoxSize[1], z = m_vBoxSize[2];
    // The corners lie on the face at -z and each edge runs 2z to the opposite face: for size 100,
    // from -100 to 100.
    const float points[4][3] = {{-x, -y, -z}, {x, -y, -z}, {-x, y, -z}, {x, y, -z}};
    std::memcpy(m_BoxRecord.m_aPoints, points, sizeof(points));
    for (auto& edge : m_BoxRecord.m_aEdges) {
        edge[0] = edge[1] = 0.0f;
        edge[2] = 2.0f * z;
    }
    m_BoxRecord.m_lCellMask = 0x7FFFFFFF;
    // Runs the particles in before the first draw. One unit is what FlipStep passes for a frame
    // time of 1/60. The arrays must be complete by now, since Step works on them.
    for (int i = 0; i < 100; ++i)
        Step(1.0f);
}

void ZParticleBox::Step(float units)
{
    if (!m_pParticles || m_lParticleCount == 0)
        return;
    if (m_fDirectionScale != 0.0f)
        ZParticleBox_UpdateParticlePositionsDirScale(static_cast<SSpriteArrayElementBoxDir*>(m_pElements), m_pParticles,
                                                     int(m_lParticleCount), units, m_fDirectionScale);
    else
        ZParticleBox_UpdateParticlePositions(static_cast<SSpriteArrayElementBox*>(m_pElements), m_pParticles,
                                             int(m_lParticleCount), units);
}

void ZParticleBox::FlipStep()
{
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 1/30
    // moves the particles 2 units, a frame of 1/60 just 1.
    Step(g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime * 60.0f : 0.0f);
}

void ZParticleBox::DrawUpdate()
{
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    // Further calls in the same frame stop here; a second callback would move the particles twice.
    // The stamp starts at 0xFFFFFFFF, so frame 0 is not taken for one already handled.
    if (m_lFlipFrame == frame)
        return;
    m_lFlipFrame = frame;
    AddRenderFlipCallBack(&FlipCall, this);
}

SWeatherSpriteArray* ZParticleBox::NextViewHeader()
{
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    // The first request in a new frame starts again at header 0. Views within a frame get separate
    // headers, because the draw buffer is given a pointer and a shared header would be overwritten
    // by the next view.
    if (m_lViewFrame != frame) {
        m_lViewFrame = frame;
        m_iViewCount = 0;
    }
    if (m_iViewCount >= kViews)
        return nullptr;
    return &m_aViewHeaders[m_iViewCount++];
}

void ZParticleBox::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    Display(true);
}

bool ZParticleBox::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    // Mirror views draw no weather and take no view header.
    auto* buffer = static_cast<ZDrawBuffer*>(drawBuffer);
    const auto* space = static_cast<const ZCameraSpace*>(cameraSpace);
    if (space && space->IsMirror())
        return false;
    // The header is taken before the buffer and primitive are checked, so a view turned down below
    // still counts towards the four.
    SWeatherSpriteArray* h = NextViewHeader();
    if (!buffer || !h || m_lPrim == 0)
        return false;
    h->m_fNear = kNear;
    h->m_fFar = m_fFarDistance;
    h->m_lColor = 0xFFFFFFFFu;
    h->m_lNumBoxes = 1;
    h->m_apBoxes[0] = &m_BoxRecord;
    h->m_fDirectionScale = m_fDirectionScale;
    // The box relative to the camera, in camera axes (the world transform without a camera).
    float matrix[9], position[3];
    GetRootTM(matrix, position);
    if (space)
        space->GetLocalMatPos(matrix, position);
    buffer->DrawSpriteArray(int32_t(m_lPrim), reinterpret_cast<uint32_t*>(h), matrix, position, 9, true, 0);
    return true;
}
