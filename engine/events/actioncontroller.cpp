/*
 * Keeps the scene's list owners in one master distance list plus one list per registered
 * evaluator, the character they are tested against. The current controller is found through a
 * value in the scene's shared store and is created on demand. Each frame it updates the
 * evaluators' lists, carries out queued removals and then evaluates about a fifth of the near
 * owners per evaluator. Owners are held as references and resolved on use, so a deleted action
 * shows up as null instead of a dangling pointer.
 */
#include "engine/events/actioncontroller.h"

#include "engine/events/action.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zroom.h"

namespace {

const ZRoutineRegistration<ZActionController> s_Registration("ZLIST_ActionController", "ActionController", "ZLIST",
                                                              ZEventBase::kFrameUpdate | ZEventBase::kCommand);

constexpr const char* kControllerValue = "rActionController";
constexpr const char* kControllerGeomValue = "rActionControllerGeom";
constexpr uint32_t kControllerGeomControl = 0x800001a;

CSharedCom* SceneStore()
{
    return g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr;
}

ZEventBase* EventOf(uint64_t ref)
{
    if (!ZEventBuffer::m_Instance || !ref)
        return nullptr;
    return ZEventBuffer::m_Instance->ConvEventRefToPtr(static_cast<unsigned long>(ref));
}

}  // namespace

// Created by ZAction::SafeDelete on first use and shared by all actions. FrameUpdate takes it over
// and frees it, and End drops whatever is still queued.
REFTAB32* ZActionController::m_pDeleteActions = nullptr;

// Publishes the reference at construction, so a lookup made before Init can already find this
// controller.
ZActionController::ZActionController()
{
    if (CSharedCom* store = SceneStore())
        store->SetVal(kControllerValue, static_cast<int>(m_rEvent));
}

ZActionController::~ZActionController()
{
    FreeEvaluators();
}

ZActionController* ZActionController::GetCurrentController(bool create)
{
    CSharedCom* store = SceneStore();
    if (!store)
        return nullptr;
    int ref = 0;
    store->GetVal(kControllerValue, &ref);
    if (ZEventBase* event = EventOf(static_cast<uint32_t>(ref))) {
        // A controller that has ended is not returned. With create set, a new one takes its place.
        if (event->m_eStatus <= ZEventBase::eStatusRunning)
            return static_cast<ZActionController*>(event);
    }
    if (!create || !g_pEngineData->m_pRoot)
        return nullptr;
    ZGEOM* geom = g_pEngineData->m_pRoot->CreateGeom("ActionController", ZLIST::m_OldClassInfo.m_lKey, false);
    if (!geom)
        return nullptr;
    geom->m_pBaseGeom->SetControl(kControllerGeomControl, 0);
    ZEventBase* event = geom->AddEvent("ZLIST_ActionController");
    geom->DoInit();
    if (!event)
        return nullptr;
    // The new event is returned only if the store names it as the current controller. Otherwise
    // the caller gets null.
    ref = 0;
    store->GetVal(kControllerValue, &ref);
    return EventOf(static_cast<uint32_t>(ref)) == event ? static_cast<ZActionController*>(event) : nullptr;
}

void ZActionController::Init()
{
    if (CSharedCom* store = SceneStore()) {
        store->SetVal(kControllerValue, static_cast<int>(m_rEvent));
        store->SetVal(kControllerGeomValue, static_cast<int>(m_pGeom ? m_pGeom->GetRef() : 0));
    }
    m_msgAddEvaluator = g_pEngineData ? g_pEngineData->RegisterZMsg("AddActionEvaluator", 0, nullptr, 0) : 0;
    m_msgRemoveEvaluator = g_pEngineData ? g_pEngineData->RegisterZMsg("RemoveActionEvaluator", 0, nullptr, 0) : 0;
    // Init starts without evaluators, so characters have to register again after it.
    FreeEvaluators();
    m_Master.Init();
}

void ZActionController::End()
{
    if (CSharedCom* store = SceneStore()) {
        int ref = 0;
        store->GetVal(kControllerValue, &ref);
        // The values are removed only while they still name this controller, so a successor that
        // has already published itself stays reachable.
        if (static_cast<uint32_t>(ref) == m_rEvent) {
            store->RemoveVal(kControllerValue, 0);
            store->RemoveVal(kControllerGeomValue, 0);
        }
    }
    FreeEvaluators();
    delete m_pDeleteActions;
    m_pDeleteActions = nullptr;
}

void ZActionController::FreeEvaluators()
{
    for (int i = 0; i < m_nEvaluators; ++i) {
        delete m_apEvaluators[i];
        m_apEvaluators[i] = nullptr;
        m_aCursor[i] = 0;
    }
    m_nEvaluators = 0;
}

void ZActionController::Add(ZAction* action)
{
    if (!action)
        return;
    const uint64_t ref = action->m_rEvent;
    // The master list is kept even with no evaluators, because AddEvaluator fills new lists from
    // it. The Find calls keep an owner from being listed twice.
    if (m_Master.Find(ref) < 0)
        m_Master.Add(ref);
    for (int i = 0; i < m_nEvaluators; ++i) {
        if (m_apEvaluators[i]->Find(ref) < 0)
            m_apEvaluators[i]->Add(ref);
    }
}

void ZActionController::Remove(ZAction* action)
{
    if (!action)
        return;
    const uint64_t ref = action->m_rEvent;
    m_Master.Remove(m_Master.Find(ref));
    for (int i = 0; i < m_nEvaluators; ++i)
        m_apEvaluators[i]->Remove(m_apEvaluators[i]->Find(ref));
}

void ZActionController::UpdateSingleObject(ZAction* action)
{
    if (!action)
        return;
    for (int i = 0; i < m_nEvaluators; ++i)
        m_apEvaluators[i]->UpdateSingleObject(action->m_rEvent);
}

void ZActionController::AddEvaluator(uint64_t ref)
{
    if (m_nEvaluators >= kMaxEvaluators)
        return;
    auto* list = new ZDistCheck;
    // Filling from the master list makes owners added earlier known to an evaluator that arrives
    // later.
    m_Master.Migrate(*list);
    list->m_rEvaluator = ref;
    m_apEvaluators[m_nEvaluators] = list;
    m_aCursor[m_nEvaluators] = 0;
    ++m_nEvaluators;
}

void ZActionController::RemoveEvaluator(uint64_t ref)
{
    for (int i = 0; i < m_nEvaluators; ++i) {
        if (m_apEvaluators[i]->m_rEvaluator != ref)
            continue;
        delete m_apEvaluators[i];
        const int last = --m_nEvaluators;
        // The last evaluator fills the hole and must bring its cursor along. Removing index 0 of
        // three moves list and cursor 2 to slot 0, then clears slot 2.
        m_apEvaluators[i] = m_apEvaluators[last];
        m_aCursor[i] = m_aCursor[last];
        m_apEvaluators[last] = nullptr;
        m_aCursor[last] = 0;
        return;
    }
}

int ZActionController::Command(unsigned short id, void* data)
{
    if (!data || id == 0)
        return 0;
    if (id == m_msgAddEvaluator)
        AddEvaluator(*static_cast<const unsigned long*>(data));
    else if (id == m_msgRemoveEvaluator)
        RemoveEvaluator(*static_cast<const unsigned long*>(data));
    return 0;
}

void ZActionController::FrameUpdate()
{
    for (int i = 0; i < m_nEvaluators; ++i)
        m_apEvaluators[i]->Update();

    // Removals queued while lists were walked; a removal may queue more for the next frame.
    if (REFTAB32* queued = m_pDeleteActions) {
        m_pDeleteActions = nullptr;
        for (int i = 0; i < queued->Count(); ++i) {
            const REF ref = queued->GetRefNr(i);
            // The reference is resolved again after the command because the event may be gone by
            // then. It is deleted here only if it still exists and has ended.
            if (ZEventBase* event = EventOf(ref)) {
                event->Call(kCommand, nullptr, ZAction::s_msgRemove.Id());
                if ((event = EventOf(ref)) != nullptr && event->m_eStatus > eStatusRunning)
                    ZEventBase::Delete(event);
            }
        }
        delete queued;
    }

    for (int e = 0; e < m_nEvaluators; ++e) {
        ZDistCheck* list = m_apEvaluators[e];
        // The section end is the index of its last entry, so -1 means no near owners and 11 means
        // twelve.
        const int n = list->m_aSectionEnd[0] + 1;
        if (n < 1)
            continue;
        ZGEOM* evaluator = ZGEOM::RefToPtr(static_cast<unsigned long>(list->m_rEvaluator));
        // The section may have shrunk since the last frame, so the stored cursor is wrapped first.
        const int cursor = m_aCursor[e] % n;
        // Rounding up covers an unchanged section within five frames. With n = 12 the slice is 3;
        // a cursor of 10 takes entries 10, 11 and 0, stores 13 and continues at 1.
        int slice = (n + 4) / 5;  // ceil(0.2 n)
        if (slice > n)
            slice = n;
        // The references are copied before any are evaluated, since an evaluation or the Remove
        // below may change the list.
        uint64_t refs[ZDistCheck::kCapacity];
        for (int k = 0; k < slice; ++k)
            refs[k] = list->m_aRefs[(cursor + k) % n];
        m_aCursor[e] = cursor + slice;
        for (int k = 0; k < slice; ++k) {
            auto* action = static_cast<ZAction*>(EventOf(refs[k]));
            if (!action) {
                // A reference that no longer resolves is dropped from this evaluator's list only.
                list->Remove(list->Find(refs[k]));
            } else if (evaluator) {
                action->FrameUpdate(evaluator);
            }
        }
    }
}
