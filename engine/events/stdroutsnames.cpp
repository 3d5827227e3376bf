// The routines that publish geoms in the scene's named values, the camera fog sampler and the
// texture scroller.
#include "engine/events/stdrouts.h"

#include "engine/foundation/sharedcom.h"
#include "engine/objects/zpicobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

namespace {

const ZRoutineRegistration<ZSetZDefine> s_Define("ZGEOM_ZSetZDefine", "ZSetZDefine", "ZGEOM", 0x200);
const ZRoutineRegistration<CRegisterSceneValName> s_Register("ZGEOM_RegisterSceneValName", "RegisterSceneValName",
                                                             "ZGEOM", 0);
const ZRoutineRegistration<CCameraFog> s_Fog("ZPICOBJ_CameraFog", "CameraFog", "ZPICOBJ", 0x10);
const ZRoutineRegistration<ZScrollTexture> s_Scroll("ZSTDOBJ_ScrollTexture", "ScrollTexture", "ZSTDOBJ", 0x10);

using RTP::kMember;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_DefineName = {nullptr, nullptr, kSceneStream, kMember<&ZSetZDefine::m_sName>};
const RTP::ZPropertyBase s_DefineParent = {&s_DefineName, nullptr, kSceneStream, kMember<&ZSetZDefine::m_bUseParent>};

void GetName(CRegisterSceneValName& event, ZRTString& name)
{
    name = event.m_sName;
}
// Loading the name goes through the event's SetName, so the ref can be stored as soon as the
// property is read.
void SetName(CRegisterSceneValName& event, const ZRTString& name)
{
    event.SetName(name);
}
const RTP::ZPropertyBase s_RegisterName = {nullptr, nullptr, kSceneStream, RTP::kAccessor<GetName, SetName>};

const RTP::ZPropertyBase s_FogTarget = {nullptr, nullptr, kSceneStream, kMember<&CCameraFog::m_rTarget>};

// Null without an engine database; StoreRef and the fog sampler then store nothing.
CSharedCom* SceneValues()
{
    return g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr;
}

// A null geom still writes the value, as ref 0.
void StoreRef(const char* name, const ZGEOM* geom)
{
    if (CSharedCom* values = SceneValues())
        values->SetVal(name, static_cast<int>(geom ? geom->GetRef() : 0), eCOMTypeLong);
}

}  // namespace

const RTP::ZPropertyInfo ZSetZDefine::Info = {&s_DefineParent, &ZEventBase::Info, "ZSetZDefine"};
const RTP::ZPropertyInfo CRegisterSceneValName::Info = {&s_RegisterName, &ZEventBase::Info, "CRegisterSceneValName"};
const RTP::ZPropertyInfo CCameraFog::Info = {&s_FogTarget, &ZEventBase::Info, "CCameraFog"};

void ZSetZDefine::Init()
{
    ZGEOM* target = m_bUseParent ? m_pGeom->ParentGroup() : m_pGeom;
    const char* name = m_sName.GetText();
    // Without a name of its own the event uses the geom's display name, the own geom's even when
    // the parent group's ref is what gets stored.
    if (!name || !*name)
        name = m_pGeom->m_pBaseGeom->DisplayName();
    StoreRef(name, target);
    Remove();
}

// The cast is unchecked, so source has to be a ZSetZDefine. Only the two settings are copied.
void ZSetZDefine::CopyData(ZEventBase* source)
{
    if (!source)
        return;
    const auto* from = static_cast<const ZSetZDefine*>(source);
    m_bUseParent = from->m_bUseParent;
    m_sName = from->m_sName;
}

// May run before the event has a geom; the name is then just kept, with m_bWritten false, and Init
// stores the ref. With a geom the ref is stored at once, and Init has nothing left but to remove
// the event.
void CRegisterSceneValName::SetName(const ZRTString& name)
{
    m_sName = name;
    m_bWritten = false;
    if (m_pGeom && name.GetText()) {
        StoreRef(name.GetText(), m_pGeom);
        m_bWritten = true;
    }
}

void CRegisterSceneValName::Init()
{
    // A name set before the event had its geom is stored now.
    if (!m_bWritten && m_sName.GetText() && m_pGeom)
        StoreRef(m_sName.GetText(), m_pGeom);
    Remove();
}

void CCameraFog::FrameUpdate()
{
    ZGEOM* target = ZGEOM::RefToPtr(m_rTarget);
    // The IsA test has to come before the cast to ZPICOBJ below.
    if (!target || !m_pGeom->IsA<ZPICOBJ>())
        return;
    float point[3] = {0.0f, 0.0f, 0.0f};
    target->m_pBaseGeom->GetRootPoint(point);
    const auto colour = static_cast<uint32_t>(static_cast<ZPICOBJ*>(m_pGeom)->ReadGlobalPixel(point, nullptr));
    if (CSharedCom* values = SceneValues()) {
        // Red sits in bits 16 to 23 and blue in bits 0 to 7; green is not used. A pixel of
        // 0x80FF40 gives 128 / 255 = 0.502 for the begin and 64 / 255 = 0.251 for the full value.
        values->SetVal("CameraFogBegin", static_cast<float>((colour >> 16) & 0xFF) / 255.0f, eCOMTypeFloat);
        values->SetVal("CameraFogFull", static_cast<float>(colour & 0xFF) / 255.0f, eCOMTypeFloat);
    }
}

ZScrollTexture::ZScrollTexture()
{
    if (g_pEngineData) {
        m_msgStart = g_pEngineData->RegisterZMsg("MSG_StartAnimation", 0, nullptr, 0);
        m_msgStop = g_pEngineData->RegisterZMsg("MSG_StopAnimation", 0, nullptr, 0);
    }
}
