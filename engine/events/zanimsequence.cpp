/*
 * Moves a scene through three sets of objects by comparing two sets at a time and switching only
 * what differs. The start message runs StartSequence, which enters the run set and notes the time;
 * FrameUpdate then watches the clock and calls StopSequence, which enters the post set. m_bRunning
 * makes a start during a run and a stop outside one do nothing. In copy mode m_rtRemap ties an
 * object to its duplicate, written on entering and read on leaving.
 */
#include "engine/events/zanimsequence.h"

#include "engine/events/eventticks.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/rtanimtrunc.h"
#include "engine/scene/zgroup.h"

namespace {

const ZRoutineRegistration<ZAnimSequence> s_Registration("ZGEOM_AnimSequence", "AnimSequence", "ZGEOM", 0x20);

using RTP::kMember;
using RTP::kSceneStream;

// Each entry points to the one defined above it and Info starts from s_Start, so a new property
// must be linked into this chain to be reached.
const RTP::ZPropertyBase s_UseCopies = {nullptr, nullptr, kSceneStream, kMember<&ZAnimSequence::m_bUseCopies>};
const RTP::ZPropertyBase s_RunTime = {&s_UseCopies, nullptr, kSceneStream, kMember<&ZAnimSequence::m_fRunTime>};
const RTP::ZPropertyBase s_Second = {&s_RunTime, nullptr, kSceneStream, kMember<&ZAnimSequence::m_rSecond>};
const RTP::ZPropertyBase s_First = {&s_Second, nullptr, kSceneStream, kMember<&ZAnimSequence::m_rFirst>};
const RTP::ZPropertyBase s_Post = {&s_First, nullptr, kSceneStream, kMember<&ZAnimSequence::m_rtPost>};
const RTP::ZPropertyBase s_Run = {&s_Post, nullptr, kSceneStream, kMember<&ZAnimSequence::m_rtRun>};
const RTP::ZPropertyBase s_Pre = {&s_Run, nullptr, kSceneStream, kMember<&ZAnimSequence::m_rtPre>};
const RTP::ZPropertyBase s_Start = {&s_Pre, nullptr, kSceneStream, kMember<&ZAnimSequence::m_msgStart>};

void CopyTable(REFTAB& to, const REFTAB& from)
{
    to.Clear();
    for (int i = 0; i < from.Count(); ++i)
        to.Add(from.GetRefNr(i));
}

}  // namespace

const RTP::ZPropertyInfo ZAnimSequence::Info = {&s_Start, &ZEventBase::Info, "ZAnimSequence"};

// m_rtRemap carries one extra word per entry for the copy's ref. Without engine data no id is
// registered, m_msgSetPostLevel stays 0 and Command ignores that message.
ZAnimSequence::ZAnimSequence() : m_rtPre(8, 0), m_rtRun(8, 0), m_rtPost(8, 0), m_rtRemap(8, 1)
{
    if (g_pEngineData)
        m_msgSetPostLevel = g_pEngineData->RegisterZMsg("SetPostLevel", 0, nullptr, 0);
}

void ZAnimSequence::Init()
{
    ActivateFrameUpdate(false);
}

void ZAnimSequence::CopyData(ZEventBase* source)
{
    if (!source)
        return;
    // The cast is unchecked, so the source must be a ZAnimSequence.
    const auto* from = static_cast<const ZAnimSequence*>(source);
    m_msgStart = from->m_msgStart;
    m_msgSetPostLevel = from->m_msgSetPostLevel;
    CopyTable(m_rtPre, from->m_rtPre);
    CopyTable(m_rtRun, from->m_rtRun);
    CopyTable(m_rtPost, from->m_rtPost);
    m_rFirst = from->m_rFirst;
    m_rSecond = from->m_rSecond;
    m_fRunTime = from->m_fRunTime;
    m_bUseCopies = from->m_bUseCopies;
    if (from != this)
        m_tStartTime = from->m_tStartTime;
    m_bRunning = from->m_bRunning;
    m_rtRemap.Clear();
    for (int i = 0; i < from->m_rtRemap.Count(); ++i) {
        const REF* entry = from->m_rtRemap.GetRefPtrNr(i);
        AddRemapGeom(entry[0], entry[1]);
    }
}

void ZAnimSequence::AddRemapGeom(REF source, REF copy)
{
    // Add answers the entry's extra words.
    if (REF* extra = m_rtRemap.Add(source))
        extra[0] = copy;
}

REF ZAnimSequence::GetRemapGeom(REF source) const
{
    for (int i = 0; i < m_rtRemap.Count(); ++i) {
        const REF* entry = m_rtRemap.GetRefPtrNr(i);
        if (entry[0] == source)
            return entry[1];
    }
    return 0;
}

void ZAnimSequence::RefTabSub(REFTAB& result, const REFTAB* a, const REFTAB& b)
{
    // The result is emptied before the inputs are read, so it must be a separate table. With a =
    // {1, 2, 3} and b = {2, 4} it ends as {1, 3}.
    result.Clear();
    if (!a)
        return;
    for (int i = 0; i < a->Count(); ++i) {
        const REF ref = a->GetRefNr(i);
        if (!b.Exists(ref))
            result.Add(ref);
    }
}

// An object in both tables is left alone: going from {A, B} to {B, C}, A leaves, B stays as it is
// and C enters.
void ZAnimSequence::SwitchSequenceObjects(const REFTAB& from, const REFTAB& to)
{
    REFTAB leaving(8, 0), entering(8, 0);
    RefTabSub(leaving, &from, to);
    RefTabSub(entering, &to, from);
    for (int i = 0; i < leaving.Count(); ++i) {
        const REF ref = leaving.GetRefNr(i);
        ZGEOM* geom = ZGEOM::RefToPtr(ref);
        if (!geom)
            continue;
        if (m_bUseCopies) {
            if (ZGEOM* copy = ZGEOM::RefToPtr(GetRemapGeom(ref)))
                copy->Delete();
        } else {
            geom->MakeInactive();
        }
    }
    for (int i = 0; i < entering.Count(); ++i) {
        const REF ref = entering.GetRefNr(i);
        ZGEOM* geom = ZGEOM::RefToPtr(ref);
        if (!geom)
            continue;
        if (m_bUseCopies) {
            // Duplicates go into the group that holds the sequence's own object. If that parent is
            // not a ZGROUP, or no copy results, the entry is skipped and the original is not
            // activated in its place.
            ZGEOM* parent = m_pGeom ? m_pGeom->ParentGroup() : nullptr;
            ZGEOM* copy = parent && parent->IsA<ZGROUP>() ? geom->Duplicate(static_cast<ZGROUP*>(parent), nullptr, true)
                                                          : nullptr;
            if (!copy)
                continue;
            AddRemapGeom(ref, copy->GetRef());
            geom = copy;
        }
        geom->MakeActive();
        geom->DoInit();
    }
}

void ZAnimSequence::StartSequence()
{
    if (m_bRunning)
        return;
    PreToRun();
    ActivateFrameUpdate(false);
    m_tStartTime.secs = EventNow();
    m_bRunning = true;
}

void ZAnimSequence::StopSequence()
{
    if (!m_bRunning)
        return;
    RunToPost();
    DeactivateFrameUpdate();
    m_bRunning = false;
}

void ZAnimSequence::FrameUpdate()
{
    // The run time is turned into ticks of 1/1024 second and the comparison is strict. Started at
    // tick 1000 with 2 seconds to run, the stage still holds at tick 3048 and ends on the first
    // update after it.
    if (m_bRunning && m_tStartTime.secs + static_cast<int32_t>(RtAnimTrunc(m_fRunTime * 1024.0f)) < EventNow())
        StopSequence();
}

int ZAnimSequence::Command(unsigned short id, void*)
{
    if (id == m_msgStart && id != 0) {
        StartSequence();
    } else if (id == m_msgSetPostLevel && id != 0) {
        // Both switches run back to back because each one only knows its own two sets. With pre
        // {A}, run {B} and post {C}, the first removes A and brings in B, the second removes B and
        // brings in C.
        PreToRun();
        RunToPost();
    }
    return 0;
}
