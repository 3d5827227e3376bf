/*
 * Advances a fractional frame number by frame time times speed, wraps it at the primitive's frame
 * count and hands the whole part to the primitive store. Init asks the geom for camera messages,
 * so Command can show the current frame as soon as the camera message arrives.
 */
#include "engine/events/ztextureanim.h"

#include "engine/foundation/fasttrig.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

namespace {

const ZRoutineRegistration<ZTextureAnim> s_Registration("ZSTDOBJ_TextureAnim", "TextureAnim", "ZSTDOBJ", 0x30);

constexpr unsigned short kCamEnter = 2054;

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_Frame = {nullptr, nullptr, kSaveStream, kMember<&ZTextureAnim::m_fFrame>};
const RTP::ZPropertyBase s_Speed = {&s_Frame, nullptr, kSceneStream, kMember<&ZTextureAnim::m_fSpeed>};

}  // namespace

const RTP::ZPropertyInfo ZTextureAnim::Info = {&s_Speed, &ZEventBase::Info, "ZTextureAnim"};

void ZTextureAnim::Init()
{
    if (m_pGeom)
        m_pGeom->CameraMessages(true);
}

// Uses the geom unchecked; both callers test it first.
void ZTextureAnim::Apply()
{
    // The store takes whole texture frames.
    if (ZPrimControlBase* store = ZPrimControlBase::Instance())
        store->SetPrimTextureFrameNr(m_pGeom->m_pBaseGeom->GetPrim(), static_cast<int>(m_fFrame));
}

void ZTextureAnim::FrameUpdate()
{
    ZPrimControlBase* store = ZPrimControlBase::Instance();
    uint32_t count = 0;
    if (!store || !m_pGeom || !store->GetPrimTextureAnimData(m_pGeom->m_pBaseGeom->GetPrim(), &count) || count == 0) {
        Remove();
        return;
    }
    m_fFrame += g_pSysInterface->m_fDeltaFrameTime * m_fSpeed;
    // With 8 frames, 7.75 advanced by 0.5 wraps to 0.25. The fraction stays in the member, so
    // small steps add up across updates.
    m_fFrame = fast_mod(m_fFrame, static_cast<float>(count));
    Apply();
}

int ZTextureAnim::Command(unsigned short id, void*)
{
    if (id == kCamEnter && m_pGeom)
        Apply();
    return 0;
}
