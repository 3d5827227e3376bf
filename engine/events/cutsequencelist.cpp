// Not done here yet: the player body drops no dragged body at a start (the body has no drag).
#include "engine/events/cutsequencelist.h"

#include "engine/events/eventticks.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_log.h>

#include <vector>

LINKREFTAB* CCutSequenceList::m_pQueue = nullptr;

namespace {

const ZRoutineRegistration<CCutSequenceList> s_Registration("ZLIST_CutSequenceList", "CutSequenceList", "ZLIST",
                                                            ZEventBase::kCommand | ZEventBase::kFrameUpdate);

constexpr const char* kBindings =
    "CutSequence={DropCutSequence=|tap(gc,cross) tap(gc,start);DropCutSequence2=tap(kb,esc);"
    "OverrideMap=hold(kb,m);};";

// Registered with the list's other names; nothing here reacts to them.
ZMessageResolver s_msgBegin("CutSequence_Begin");
ZMessageResolver s_msgPause("Pause");
ZMessageResolver s_msgUnPause("UnPause");
ZMessageResolver s_msgToggleMap("ToggleMap");

Action::ZHandle s_Drop("DropCutSequence");
Action::ZHandle s_Drop2("DropCutSequence2");

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_Reserved = {nullptr, nullptr, kSceneStream, kMember<&CCutSequenceList::m_fReserved>};
const RTP::ZPropertyBase s_ReservedB = {&s_Reserved, nullptr, kSceneStream, kMember<&CCutSequenceList::m_bReserved>};
const RTP::ZPropertyBase s_DestGroup = {&s_ReservedB, nullptr, kSceneStream,
                                        kMember<&CCutSequenceList::m_bUseDestGroup>};
const RTP::ZPropertyBase s_NoSkip = {&s_DestGroup, nullptr, kSceneStream, kMember<&CCutSequenceList::m_bNoSkip>};
const RTP::ZPropertyBase s_Wait = {&s_NoSkip, nullptr, kSceneStream, kMember<&CCutSequenceList::m_bWaitForCamera>};
const RTP::ZPropertyBase s_UseLevel = {&s_Wait, nullptr, kSceneStream, kMember<&CCutSequenceList::m_bUseLevelObjects>};
const RTP::ZPropertyBase s_Sequences = {&s_UseLevel, nullptr, kSaveStream, kMember<&CCutSequenceList::m_nSequences>};
const RTP::ZPropertyBase s_DestPos = {&s_Sequences, nullptr, kSceneStream, kMember<&CCutSequenceList::m_rDestPos>};

CSharedCom* SceneStore()
{
    return g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr;
}

int SceneInt(const char* name)
{
    CSharedCom* store = SceneStore();
    int value = 0;
    if (store)
        store->GetVal(name, &value);
    return value;
}

ZGEOM* At(REF ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

ZEventBase* EventAt(REF ref)
{
    return ref && ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(uint32_t(ref)) : nullptr;
}

ZGEOM* PlayerGeom()
{
    return g_pGameData ? reinterpret_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo CCutSequenceList::Info = {&s_DestPos, &ZEventBase::Info, "CCutSequenceList"};

bool CutSequenceBlocked()
{
    if (SceneInt("TeskerDisabled") != 0)
        return true;
    ZGEOM* player = PlayerGeom();
    return player && player->IsA<ZTesker3>() && static_cast<ZTesker3*>(player)->m_bDeathSequence;
}

uint32_t CutSequenceCameras()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    return render ? render->m_lCutSequenceCount : 0;
}

void CCutSequenceList::Queue(REF host, REF requester, unsigned short message)
{
    if (!m_pQueue || !host || m_pQueue->Find(host))
        return;
    // Add answers the words after the ref.
    REF* words = m_pQueue->Add(host);
    if (words) {
        words[0] = requester;
        words[1] = message;
    }
}

CCutSequenceList::CCutSequenceList() : m_Timeline(8, 0), m_Copies(8, kEntryWords), m_Taken(8, kEntryWords) {}

CCutSequenceList::~CCutSequenceList()
{
    if (m_pQueue && m_pGeom) {
        m_pQueue->RemoveIfExists(REF(m_pGeom->GetRef()));
        // A queue other lists still fill is kept for them rather than lost.
        if (m_pQueue->Count() == 0) {
            delete m_pQueue;
            m_pQueue = nullptr;
        }
    }
    if (m_bRunning && m_bWaitForCamera && g_pSysInterface && g_pSysInterface->m_pRenderList) {
        ZRender* render = g_pSysInterface->m_pRenderList;
        if (render->m_lCutSequenceCount > 0)
            --render->m_lCutSequenceCount;
    }
}

void CCutSequenceList::RegisterInstance(unsigned n)
{
    if (n == 0 || !m_pQueue) {
        delete m_pQueue;
        m_pQueue = new LINKREFTAB(4, 2);
    }
    m_iInstance = n;
}

int CCutSequenceList::SequenceCount() const
{
    const ZLIST* list = m_pGeom && m_pGeom->IsA<ZLIST>() ? static_cast<const ZLIST*>(m_pGeom) : nullptr;
    int count = list && list->m_pMembers ? list->m_pMembers->Count() : 0;
    return count < kMaxSequences ? count : kMaxSequences;
}

ZGEOM* CCutSequenceList::Sequence(int i) const
{
    const ZLIST* list = m_pGeom && m_pGeom->IsA<ZLIST>() ? static_cast<const ZLIST*>(m_pGeom) : nullptr;
    return list && list->m_pMembers ? At(list->m_pMembers->GetRefNr(i)) : nullptr;
}

SCutSequenceData* CCutSequenceList::SequenceData(int i)
{
    ZGEOM* sequence = Sequence(i);
    SCutSequenceData* data = nullptr;
    if (sequence && m_pGeom)
        m_pGeom->SendCommand(sequence, CCutSequence::s_msgRequestData.Id(), &data);
    return data;
}

void CCutSequenceList::Init()
{
    if (!m_pQueue)
        m_pQueue = new LINKREFTAB(4, 2);
    m_nSequences = SequenceCount();
    LoadInit();
}

void CCutSequenceList::LoadInit()
{
    for (auto& s : m_aSequences)
        s = ZCutSequenceListSequence();
    if (CSharedCom* store = SceneStore()) {
        LINKREFTAB* queue = m_pQueue;
        store->SetVal("16_9_Queue", 10, &queue, sizeof queue);
    }
    if (Action::instance)
        Action::instance->AddBindings(kBindings);
}

void CCutSequenceList::Init2()
{
    for (int i = 0; i < SequenceCount(); ++i) {
        const SCutSequenceData* data = SequenceData(i);
        if (data && data->m_fEndFrame > m_fLastFrame)
            m_fLastFrame = data->m_fEndFrame;
    }
    LoadInit2();
}

void CCutSequenceList::LoadInit2()
{
    m_rObjectsList = REF(unsigned(SceneInt("rCutSequenceObjects")));
    m_rHiddenList = REF(unsigned(SceneInt("HiddenCutsequenceObjects")));
}

void CCutSequenceList::AddEvent(CCutSequenceEvent* event)
{
    if (event)
        m_Timeline.AddSort(REF(event->m_rEvent), float(event->m_iFrameNr), 0);
}

float CCutSequenceList::Frame() const
{
    return float(int64_t(EventNow()) - m_tStart) * 25.0f / 1024.0f;
}

bool CCutSequenceList::Refused() const
{
    return CutSequenceBlocked() || (m_bWaitForCamera && CutSequenceCameras() >= 1);
}

int CCutSequenceList::Command(unsigned short id, void* data)
{
    if (id == CutMsg::Start.Id() || id == CutMsg::StartScene.Id()) {
        ZGEOM* requester = static_cast<ZGEOM*>(data);
        Start(requester ? REF(requester->GetRef()) : 0);
    } else if (id == CutMsg::SetDestPos.Id()) {
        m_rDestPos = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(data));
    } else if (id == CutMsg::End.Id()) {
        if (m_bRunning)
            CleanUp();
    }
    return 0;
}

void CCutSequenceList::Start(REF requester)
{
    ZTK3CameraEventCameraClass::HideEventCamera();
    CSharedCom* store = SceneStore();
    if (ZGEOM* control = At(REF(unsigned(SceneInt("LevelControl")))); control && m_pGeom)
        m_pGeom->SendCommand(control, s_msgToggleMap.Id(), reinterpret_cast<void*>(intptr_t(-1)));
    m_rStarter = requester;
    if (m_bRunning)
        return;
    m_Hidden.Clear();
    if (CSharedCom* global = ZEngineDataBase::GetGlobalCom())
        global->SetVal("strCutsequenceAutostarted", "1");
    if (Refused()) {
        if (m_pGeom)
            Queue(REF(m_pGeom->GetRef()), m_rStarter, CutMsg::Start.Id());
        return;
    }
    m_tStart = EventNow();
    if (const SCutSequenceData* first = SequenceData(0))
        m_tStart -= int32_t(first->m_fStartFrame / 25.0f * 1024.0f);
    m_pNextEvent = nullptr;
    m_iNextEventFrame = 0;
    m_bRunning = true;
    m_bEnding = false;
    m_iSkipState = 0;

    if ((m_bUseDestGroup || m_rDestPos) && g_pEngineData && g_pEngineData->m_pRoot) {
        ZGEOM* group = At(m_rDestGroup);
        ZGROUP* root = g_pEngineData->m_pRoot;
        if (!group)
            group = root->FindGeom("CutSeqDestGroup");
        if (!group) {
            group = root->CreateGeom("CutSeqDestGroup", ZGROUP::m_OldClassInfo.m_lKey, false);
            if (group) {
                group->DoInit();
                if (ZGEOM* place = At(m_rDestPos)) {
                    m_bUseDestGroup = true;
                    float matrix[9], position[3];
                    place->GetRootTM(matrix, position);
                    group->SetRootTM(matrix, position);
                }
                m_bCreatedDestGroup = true;
            }
        }
        m_rDestGroup = group ? REF(group->GetRef()) : 0;
    }

    if (store && m_pGeom) {
        // One entry longer: the host after the last started list.
        const uint32_t bytes = store->GetDataLen("rRunningCutScenes");
        std::vector<int> refs(bytes / 4);
        if (!refs.empty() && !store->GetVal("rRunningCutScenes", refs.data(), uint32_t(refs.size() * 4)))
            refs.clear();
        refs.push_back(int(m_pGeom->GetRef()));
        store->SetVal("rRunningCutScenes", refs.data(), uint32_t(refs.size()));
    }
}

void CCutSequenceList::Timeline()
{
    const float c = Frame();
    while (c > float(m_iNextEventFrame)) {
        if (m_pNextEvent) {
            auto* event = static_cast<CCutSequenceEvent*>(EventAt(*m_pNextEvent));
            const REF self = m_rEvent;
            m_iNextEventFrame = int32_t(m_fLastFrame + 1000000.0f);
            m_pNextEvent = m_Timeline.GetNextRefPtr(m_pNextEvent);
            if (event)
                event->Run(m_Copies, m_Taken);
            if (!ZEventBuffer::m_Instance || ZEventBuffer::m_Instance->ConvEventRefToPtr(uint32_t(self)) != this)
                return;   // the list went away with its host
            if (m_pNextEvent) {
                if (auto* next = static_cast<CCutSequenceEvent*>(EventAt(*m_pNextEvent)))
                    m_iNextEventFrame = next->m_iFrameNr;
            }
        } else {
            m_pNextEvent = m_Timeline.FirstEntry();
            m_iNextEventFrame = int32_t(m_fLastFrame + 100000.0f);
            auto* first = m_pNextEvent ? static_cast<CCutSequenceEvent*>(EventAt(*m_pNextEvent)) : nullptr;
            if (first)
                m_iNextEventFrame = first->m_iFrameNr;
            else if (!m_pNextEvent)
                m_iNextEventFrame = int32_t(m_fLastFrame + 1000.0f);
            if (!m_pNextEvent)
                break;
        }
    }
}

void CCutSequenceList::FrameUpdate()
{
    if (!m_bRunning || !m_pGeom)
        return;
    const float c = Frame();
    const int count = SequenceCount();
    for (int i = 0; i < count; ++i) {
        const SCutSequenceData* data = SequenceData(i);
        if (!data)
            continue;
        ZCutSequenceListSequence& flags = m_aSequences[i];
        if (flags.m_bActivated) {
            if (!flags.m_bDeactivated)
                SecondaryAnimations(Sequence(i));
        } else if (c >= data->m_fStartFrame) {
            ActivateObjects(Sequence(i));
            flags.m_bActivated = true;
        }
    }
    for (int i = 0; i < count; ++i) {
        const SCutSequenceData* data = SequenceData(i);
        ZCutSequenceListSequence& flags = m_aSequences[i];
        if (data && !flags.m_bDeactivated && c > data->m_fEndFrame) {
            DeactivateObjects(Sequence(i), data->m_bRestoreObjects);
            flags.m_bDeactivated = true;
        }
    }
    Timeline();
    if (!m_bRunning)
        return;
    if (m_bEnding) {
        CleanUp();
        return;
    }
    bool skipped = false;
    if (!m_bNoSkip) {
        const bool down = Action::instance && (s_Drop.Digital() || s_Drop2.Digital());
        if (m_iSkipState == 0 && down) {
            m_iSkipState = 1;
        } else if (m_iSkipState == 1 && !down) {
            m_iSkipState = 0;
            skipped = true;
            const void* self = reinterpret_cast<void*>(uintptr_t(m_pGeom->GetRef()));
            m_pGeom->SendCommand(At(m_rStarter), CutMsg::Cancel.Id(), const_cast<void*>(self));
        }
    }
    if (skipped || !(m_fLastFrame > c + 1.0f)) {
        void* self = reinterpret_cast<void*>(uintptr_t(m_pGeom->GetRef()));
        m_pGeom->SendCommand(At(m_rStarter), CutMsg::LastFrame.Id(), self);
        m_pGeom->SendCommand(m_pGeom, CutMsg::LastFrame.Id(), self);
        m_bEnding = true;
    }
}

void CCutSequenceList::CleanUp()
{
    ZTK3CameraEventCameraClass::ShowEventCamera();
    while (m_Taken.Count() > 0) {
        const REF taken = m_Taken.GetRefNr(0);
        HandBack(m_Taken.GetRefPtrNr(0));
        // The hand-back's messages may have changed the table: the entry is found again.
        if (REF* entry = m_Taken.Find(taken))
            m_Taken.DelRefPtr(entry);
    }
    for (int i = 0; i < m_Hidden.Count(); ++i)
        if (ZGEOM* g = At(m_Hidden.GetRefNr(i)))
            g->Hide(false);
    while (m_Copies.Count() > 0) {
        const REF copy = m_Copies.GetRefNr(0);
        RemoveCopy(copy, true);
        if (m_Copies.Count() > 0 && m_Copies.GetRefNr(0) == copy)
            m_Copies.DelRefPtr(m_Copies.GetRefPtrNr(0));
    }
    for (auto& s : m_aSequences)
        s = ZCutSequenceListSequence();
    m_bRunning = false;
    m_bEnding = false;
    if (m_rStarter && m_pGeom) {
        ZGEOM* starter = At(m_rStarter);
        m_rStarter = 0;
        m_pGeom->SendCommand(starter, CutMsg::End.Id(), reinterpret_cast<void*>(uintptr_t(m_pGeom->GetRef())));
    }
    if (m_bUseDestGroup && m_bCreatedDestGroup) {
        ZGEOM* group = At(m_rDestGroup);
        if (group && group->IsA<ZGROUP>() && static_cast<ZGROUP*>(group)->m_nChildCount == 0) {
            ZGEOM::Delete(group);
            m_rDestGroup = 0;
            m_bCreatedDestGroup = false;
        }
    }
    if (m_pGeom)
        m_pGeom->SendCommand(m_pGeom, CutMsg::End.Id(), nullptr);
}
