#include "engine/objects/projectmarks.h"

#include "engine/objects/bloodmarks.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbase.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZBulletMarks, ZBulletMarks::kClass, "ZSTDOBJ")

namespace {

const bool s_bBulletMarksRegistered = ZRegisterGeomClass<ZBulletMarks>();

using BM = ZBulletMarks;
using RTP::kMember;
using RTP::kSceneStream;
// Exchanged from the head: ring size, fade start, remove age, seeable flag, interval and
// distance, then the 64 prims.
const RTP::ZPropertyBase s_Prims = {nullptr, nullptr, kSceneStream, kMember<&BM::m_aPrims>};
const RTP::ZPropertyBase s_Distance = {&s_Prims, nullptr, kSceneStream, kMember<&BM::m_fSeeableDistance>};
const RTP::ZPropertyBase s_Interval = {&s_Distance, nullptr, kSceneStream, kMember<&BM::m_fSeeableInterval>};
const RTP::ZPropertyBase s_Seeable = {&s_Interval, nullptr, kSceneStream, kMember<&BM::m_bSeeable>};
const RTP::ZPropertyBase s_RemoveAge = {&s_Seeable, nullptr, kSceneStream, kMember<&BM::m_fRemoveAge>};
const RTP::ZPropertyBase s_FadeStart = {&s_RemoveAge, nullptr, kSceneStream, kMember<&BM::m_fFadeStart>};
const RTP::ZPropertyBase s_MaxMarks = {&s_FadeStart, nullptr, kSceneStream, kMember<&BM::m_lMaxMarks>};

}  // namespace

const RTP::ZPropertyInfo ZBulletMarks::Info = {&s_MaxMarks, &ZSTDOBJ::Info, "ZBulletMarks"};

uint32_t MarkRingSize(uint32_t value, uint32_t capacity)
{
    const uint32_t v = value < capacity ? value : capacity;
    uint32_t p = 1;
    while (v && p * 2 <= v)
        p *= 2;
    return v ? p : 0;
}

void MarkCallBack(ZDecalMark* callback, void* object, uint32_t index)
{
    // The object is named by its ref: a mark object deleted since the request gets no call.
    ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
    if (geom && (geom->IsA<ZBulletMarks>() || geom->IsA<ZBloodSplatters>() || geom->IsA<ZBloodStains>() ||
                 geom->IsA<ZBloodTrails>()))
        static_cast<ZProjectMarks*>(geom)->CallBack(callback, index);
}

void ZProjectMarks::RequestCallBack(uint32_t index)
{
    if (index < m_lCapacity && m_aMarks[index] && Decals())
        m_pDecals->SetCallBack(m_aMarks[index], MarkCallBack, reinterpret_cast<void*>(uintptr_t(GetRef())), index);
}

ZProjectMarks::ZProjectMarks(const char* name, ZBaseGeom* record, uint32_t capacity, uint32_t keepNewest,
                             bool decalFlag)
    : ZSTDOBJ(name, record), m_lMaxMarks(capacity), m_lCapacity(capacity), m_lKeepNewest(keepNewest),
      m_bDecalFlag(decalFlag)
{
}

ZGeometryDecal* ZProjectMarks::Decals()
{
    if (!m_pDecals) {
        ZRender* render = SceneRenderTarget();
        if (render && render->GetDrawBase())
            m_pDecals = &static_cast<ZOldDrawBase*>(render->GetDrawBase())->m_Decals;
    }
    return m_pDecals;
}

int32_t ZProjectMarks::Tick60(int64_t ticks1024)
{
    return int32_t(std::floor(double(ticks1024) * 60.0 / 1024.0));
}

int32_t ZProjectMarks::Now() const
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

int32_t ZProjectMarks::StartOf(uint32_t mark)
{
    if (m_aMarkStart[mark] == 0)
        m_aMarkStart[mark] = m_lNow60;
    return m_aMarkStart[mark];
}

void ZProjectMarks::ClassInit()
{
    const uint32_t ring = MarkRingSize(m_lMaxMarks, m_lCapacity);
    if (ring != m_lMaxMarks) {
        SDL_Log("scene: marks '%s': a ring of %u marks cut to %u", GetName(), m_lMaxMarks, ring);
        m_lMaxMarks = ring;
    }
    EnableClassCall(ZEventBase::kFrameUpdate);
    ZSTDOBJ::ClassInit();
}

void ZProjectMarks::ClassFrameUpdate()
{
    UpdateActiveMarks();
}

uint32_t ZProjectMarks::CreateMark(const COLI& coli, uint32_t primIndex, float size, float offsetValue, float angle)
{
    const float offset[4] = {offsetValue, offsetValue, offsetValue, offsetValue};
    return CreateMark(coli, primIndex, size, size, offset, angle);
}

uint32_t ZProjectMarks::CreateMark(const COLI& coli, uint32_t primIndex, float width, float height,
                                   const float* offset, float angle)
{
    ZGeometryDecal* decals = Decals();
    if (m_lMaxMarks == 0 || !decals)
        return kNoMark;
    if (m_lPrimArray == 0xFFFFFFFFu)
        m_lPrimArray = decals->AddPrimArray(m_pPrims, m_lMaxMarks);
    ZDecalMark* handle = decals->Add(coli.m_vHit, coli.m_vSegment, m_lPrimArray, primIndex, width, height, offset,
                                     m_bDecalFlag, angle);
    if (!handle)
        return kNoMark;
    const uint32_t mask = m_lMaxMarks - 1;
    uint32_t mark;
    if (m_lFreeMarks) {
        mark = m_aFreeMarks[0];
        m_aFreeMarks[0] = m_aFreeMarks[--m_lFreeMarks];
    } else if (m_lUsedMarks == mask) {
        mark = m_aRing[m_lRingTail];
        m_lRingTail = (m_lRingTail + 1) & mask;
        RemoveMark(mark);
    } else {
        mark = m_lUsedMarks++;
    }
    m_aRing[m_lRingHead] = uint8_t(mark);
    m_lRingHead = (m_lRingHead + 1) & mask;
    m_aMarkStart[mark] = 0;
    m_aMarks[mark] = handle;
    return mark;
}

void ZProjectMarks::UpdateActiveMarks()
{
    if (m_lMaxMarks == 0)
        return;
    const int64_t now = Now();
    m_lNow60 = Tick60(now);
    const int32_t removeTick = Tick60(now - int64_t(m_fRemoveAge * 1024.0f));
    const int32_t fadeTick = Tick60(now - int64_t(m_fFadeStart * 1024.0f));
    const uint32_t mask = m_lMaxMarks - 1;
    const uint32_t count = RingCount();
    uint32_t old = count > m_lKeepNewest ? count - m_lKeepNewest : 0;
    while (old && StartOf(m_aRing[m_lRingTail]) <= removeTick) {
        const uint32_t mark = m_aRing[m_lRingTail];
        m_aFreeMarks[m_lFreeMarks++] = uint8_t(mark);
        RemoveMark(mark);
        m_lRingTail = (m_lRingTail + 1) & mask;
        --old;
    }
    uint32_t pos = m_lRingTail;
    for (uint32_t i = 0; i < old; ++i, pos = (pos + 1) & mask) {
        const uint32_t mark = m_aRing[pos];
        RunMark(mark);
        const int32_t start = StartOf(mark);
        if (start <= fadeTick) {
            // A fade age equal to the remove age leaves no span: the mark is fully faded.
            const int32_t span = removeTick - fadeTick;
            FadeMark(mark, span ? float(start - fadeTick) / float(span) : 1.0f);
        }
    }
    for (; pos != m_lRingHead; pos = (pos + 1) & mask)
        RunMark(m_aRing[pos]);
}

void ZProjectMarks::FadeMark(uint32_t index, float amount)
{
    if (index < m_lCapacity && m_aMarks[index] && Decals())
        m_pDecals->Modify(m_aMarks[index], amount);
}

void ZProjectMarks::RemoveMark(uint32_t index)
{
    if (index < m_lCapacity && m_aMarks[index] && Decals()) {
        m_pDecals->Remove(m_aMarks[index]);
        m_aMarks[index] = nullptr;
    }
}

bool ZProjectMarks::RegisterSeeable(const COLI& coli, uint16_t kind)
{
    if (!m_bSeeable)
        return false;
    const int32_t now = Now();
    if (m_bSeeableStamped && float(now - m_LastSeeable) < m_fSeeableInterval * 1024.0f)
        return false;
    m_LastSeeable = now;
    m_bSeeableStamped = true;
    if (ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->AddSeeableDecalIfNecessary(coli, m_fFadeStart, kind, m_fSeeableDistance);
    return true;
}

void ZBulletMarks::ClassInit()
{
    ZProjectMarks::ClassInit();
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("rBulletMarks", int(GetRef()), eCOMTypeLong);
}

uint32_t ZBulletMarks::CreateBulletMark(const COLI& coli, uint32_t primIndex, float size, float angle)
{
    const uint32_t mark = CreateMark(coli, primIndex, size, 0.0f, angle);
    RegisterSeeable(coli, 4);
    return mark;
}
