// ZScriptC: instances, threads, the scheduled run and message delivery.
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/scheduledevent.h"
#include "engine/scene/scheduler.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcheck.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptmsgtrace.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptservices.h"
#include "host/mods/modscripts.h"

#include <SDL3/SDL_log.h>

#include <cstring>

ZMessageResolver ZScriptC::s_msgEnterCamera("CAM_ENTERCAMERA");

namespace {

// The thread whose own run a delivery would have woken (see Command and SchedUpdate).
ZScheduledEvent* s_pWokenWhileRunning = nullptr;

// A run's budget on the cycle clock.
constexpr uint64_t kRunCycles = 5000;
constexpr int kMaxQueuedMessages = 15;
constexpr uint16_t kMessageCountUnit = 0x1000;

// A queued message (AllocNM, 24 bytes and the body).
struct SQueuedMessage {
    SQueuedMessage* m_pFirstOrLast;  // the first block: the last one; others: the first
    SQueuedMessage* m_pNext;
    uint16_t m_nId;
    uint16_t m_nPad[3];
    // the body follows
    uint8_t* Body() { return reinterpret_cast<uint8_t*>(this + 1); }
};
static_assert(sizeof(SQueuedMessage) == 24);

const char* const kRunTrace = "run";

ScriptThreadInfo* InfoOf(ZScheduledEvent* thread)
{
    return thread ? static_cast<ScriptThreadInfo*>(thread->m_pThreadState) : nullptr;
}

int QueuedMessages(const _ScriptState* state)
{
    return state->m_nFlags >> 12;
}

void SetQueuedMessages(_ScriptState* state, int count)
{
    state->m_nFlags = static_cast<uint16_t>((state->m_nFlags & 0x0FFF) | (count << 12));
}

// Queues a message on a busy state; duplicates (same id and body) and a sixteenth are dropped.
// A body larger than a delivery's payload buffer is not queued (no message has one): a cut copy
// would be read past its end when delivered.
void QueueMessage(_ScriptState* state, unsigned short id, const void* payload)
{
    int size = GetNativeMessageBodySize(id);
    if (QueuedMessages(state) >= kMaxQueuedMessages || size < 0)
        return;
    if (size > kScriptPayloadMax) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: message %u has a body of %d bytes, too large to queue",
                     static_cast<unsigned>(id), size);
        return;
    }
    auto* first = static_cast<SQueuedMessage*>(state->m_pFirstMessage);
    for (SQueuedMessage* m = first; m; m = m->m_pNext) {
        if (m->m_nId != id)
            continue;
        if (!payload) {
            bool zero = true;
            for (int i = 0; i < size && zero; ++i)
                zero = m->Body()[i] == 0;
            if (zero)
                return;
        } else if (std::memcmp(m->Body(), payload, static_cast<size_t>(size)) == 0) {
            return;
        }
    }
    auto* block = static_cast<SQueuedMessage*>(ScriptAllocNM(static_cast<uint32_t>(size) + 24u));
    if (!block)
        return;
    block->m_nId = id;
    block->m_pNext = nullptr;
    if (payload)
        std::memcpy(block->Body(), payload, static_cast<size_t>(size));
    else
        std::memset(block->Body(), 0, static_cast<size_t>(size));
    if (!first) {
        block->m_pFirstOrLast = block;
        state->m_pFirstMessage = block;
    } else {
        SQueuedMessage* last = first->m_pFirstOrLast;
        last->m_pNext = block;
        block->m_pFirstOrLast = first;
        first->m_pFirstOrLast = block;
    }
    SetQueuedMessages(state, QueuedMessages(state) + 1);
}

// Takes the first queued message off the state (the caller frees it).
SQueuedMessage* TakeMessage(_ScriptState* state)
{
    auto* first = static_cast<SQueuedMessage*>(state->m_pFirstMessage);
    if (!first)
        return nullptr;
    SQueuedMessage* next = first->m_pNext;
    if (next)
        next->m_pFirstOrLast = first->m_pFirstOrLast == first ? next : first->m_pFirstOrLast;
    if (next && next->m_pNext)
        for (SQueuedMessage* m = next->m_pNext; m; m = m->m_pNext)
            m->m_pFirstOrLast = next;
    state->m_pFirstMessage = next;
    int count = QueuedMessages(state);
    SetQueuedMessages(state, count > 0 ? count - 1 : 0);
    return first;
}

// Frees a frame chain: every frame above the bottom lives in its caller's callee buffer (a
// transition or fork-free frame is that buffer itself), so each frame's buffer goes, then the
// bottom frame.
void FreeFrameChain(ScriptFrame* top)
{
    ScriptRuntimeRecords* records = ScriptRuntimeRecordsInUse();
    for (ScriptFrame* f = top; f;) {
        ScriptFrame* caller = f->m_pCaller;
        if (records && f->m_pFunction == records->m_pTransition)
            ScriptFree(reinterpret_cast<ScriptTransitionFrame*>(f)->m_ppEnter);
        ScriptFree(f->m_pCallee);
        if (!caller)
            ScriptFree(f);
        f = caller;
    }
}

void FreeStateParts(_ScriptState* state)
{
    while (state->m_pFirstCall) {
        auto* call = static_cast<ScriptQueuedCall*>(state->m_pFirstCall);
        __kv_rt_free_async(state, call);
    }
    while (SQueuedMessage* m = TakeMessage(state))
        ScriptFreeNM(m);
    SetQueuedMessages(state, 0);
    FreeFrameChain(reinterpret_cast<ScriptFrame*>(state->m_pFrame));
    state->m_pFrame = nullptr;
}

_ScriptState* NewState(_ScriptState* like, _STATECONTROLLER* controller, uint32_t frameSize)
{
    auto* state = static_cast<_ScriptState*>(ScriptAlloc(sizeof(_ScriptState)));
    if (!state)
        return nullptr;
    const _SCRIPTCREATOR* c = like->m_pClass;
    if (c && c->m_lStateSize) {
        state->m_pStateVars = static_cast<uint8_t*>(ScriptAlloc(c->m_lStateSize));
        if (!state->m_pStateVars) {
            ScriptFree(state);
            return nullptr;
        }
    }
    state->m_pFrame = static_cast<uint8_t*>(ScriptAlloc(frameSize < 32 ? 32 : frameSize));
    if (!state->m_pFrame) {
        ScriptFree(state->m_pStateVars);
        ScriptFree(state);
        return nullptr;
    }
    state->m_pInstanceVars = like->m_pInstanceVars;
    state->m_pClass = like->m_pClass;
    state->m_rGeom = like->m_rGeom;
    state->m_pCurrent = controller;
    state->m_ppFunctions = ScriptFunctionTableFor(state, controller);
    return state;
}

}  // namespace

ZScriptC::~ZScriptC()
{
    if (m_pScheduled) {
        ZScheduledEvent* start = m_pScheduled;
        ZScheduledEvent* t = start;
        do {
            ScriptThreadInfo* info = InfoOf(t);
            t->m_pThreadState = nullptr;
            if (info)
                FreeThread(info);
            t = t->GetNextThread();
        } while (t && t != start);
    }
    // An instance never bound to a thread.
    if (m_pInfo)
        FreeThread(m_pInfo);
    if (m_bAttached)
        ScriptEngine::DetachSceneScripts();
    m_bAttached = false;
    m_pInfo = nullptr;
    m_pClass = nullptr;
}

_SCRIPTCREATOR* ZScriptC::FindScript(const char* name)
{
    _SCRIPTCREATOR** creators = ScriptEngine::GetSceneCreators();
    if (!creators || !name)
        return nullptr;
    char wanted[256];
    size_t n = 0;
    for (; name[n] && n < sizeof wanted - 1; ++n)
        wanted[n] = name[n] == '/' || name[n] == '\\' ? '_' : name[n];
    wanted[n] = '\0';
    if (name[n])
        return nullptr;
    for (_SCRIPTCREATOR** c = creators + 1; *c; ++c) {
        if ((*c)->m_pName && SDL_strcasecmp((*c)->m_pName, wanted) == 0)
            return *c;
    }
    return nullptr;
}

ScriptThreadInfo* ZScriptC::CreateScript(_SCRIPTCREATOR* descriptor, uint32_t geomRef)
{
    if (!descriptor)
        return nullptr;
    auto* info = static_cast<ScriptThreadInfo*>(ScriptAlloc(sizeof(ScriptThreadInfo)));
    auto* root = static_cast<_ScriptState*>(info ? ScriptAlloc(sizeof(_ScriptState)) : nullptr);
    uint8_t* stateVars = nullptr;
    uint8_t* instanceVars = nullptr;
    uint8_t* frame = root ? static_cast<uint8_t*>(ScriptAlloc(32)) : nullptr;
    bool ok = frame != nullptr;
    if (ok && descriptor->m_lStateSize)
        ok = (stateVars = static_cast<uint8_t*>(ScriptAlloc(descriptor->m_lStateSize))) != nullptr;
    if (ok && descriptor->m_lInstanceSize)
        ok = (instanceVars = static_cast<uint8_t*>(ScriptAlloc(descriptor->m_lInstanceSize))) != nullptr;
    if (!ok) {
        ScriptFree(instanceVars);
        ScriptFree(stateVars);
        ScriptFree(frame);
        ScriptFree(root);
        ScriptFree(info);
        return nullptr;
    }
    root->m_pInstanceVars = instanceVars;
    root->m_pClass = descriptor;
    root->m_rGeom = geomRef;
    root->m_pStateVars = stateVars;
    root->m_pCurrent = descriptor->m_pRootState;
    root->m_ppFunctions = descriptor->m_pRootState ? descriptor->m_pRootState->m_ppFunctions : nullptr;
    root->m_nFlags = _ScriptState::kNewInstance;
    root->m_pFrame = frame;
    info->m_pRoot = info->m_pCurrent = root;
    return info;
}

_ScriptState* ZScriptC::ForkState(_STATECONTROLLER* controller)
{
    ScriptThreadInfo* running = InfoOf(m_pScheduled);
    if (!controller || !running || !running->m_pRoot || !m_pScheduled)
        return nullptr;
    _ScriptState* like = running->m_pRoot;
    uint32_t runSize = controller->m_pRun ? controller->m_pRun->m_nFrameSize : 32;
    _ScriptState* state = NewState(like, controller, runSize);
    if (!state)
        return nullptr;
    auto* run = reinterpret_cast<ScriptFrame*>(state->m_pFrame);
    run->m_pFunction = controller->m_pRun;
    run->m_nInterrupt = 0xFFFF;
    if (controller->m_pEnter) {
        // run frame, the host's fork-free frame, then the enter function's frame (current).
        auto* freer = static_cast<ScriptFrame*>(ScriptAlloc(32));
        uint16_t enterSize = controller->m_pEnter->m_nFrameSize < 32 ? 32 : controller->m_pEnter->m_nFrameSize;
        auto* enter = static_cast<ScriptFrame*>(freer ? ScriptAlloc(enterSize) : nullptr);
        if (!enter) {
            ScriptFree(freer);
            FreeStateParts(state);
            ScriptFree(state->m_pStateVars);
            ScriptFree(state);
            return nullptr;
        }
        run->m_pCallee = reinterpret_cast<uint8_t*>(freer);
        run->m_nCalleeSize = 32;
        freer->m_pFunction = g_pForkStateFree;
        freer->m_pCaller = run;
        freer->m_pCallee = reinterpret_cast<uint8_t*>(enter);
        freer->m_nCalleeSize = enterSize;
        freer->m_nInterrupt = 0xFFFF;
        enter->m_pFunction = controller->m_pEnter;
        enter->m_pCaller = freer;
        enter->m_nInterrupt = 0x7FFF;
        state->m_pFrame = reinterpret_cast<uint8_t*>(enter);
    }
    auto* info = static_cast<ScriptThreadInfo*>(ScriptAlloc(sizeof(ScriptThreadInfo)));
    ZScheduledEvent* thread = info ? m_pScheduled->Fork() : nullptr;
    if (!thread) {
        ScriptFree(info);
        FreeStateParts(state);
        ScriptFree(state->m_pStateVars);
        ScriptFree(state);
        return nullptr;
    }
    // A forked state starts in its controller: it is neither busy nor changing state.
    state->m_nFlags = 0;
    info->m_pRoot = info->m_pCurrent = state;
    state->m_pThread = static_cast<ZScheduledScript*>(thread);
    thread->m_pThreadState = info;
    return state;
}

bool ZScriptC::FreeThread(ScriptThreadInfo* info)
{
    if (!info)
        return false;
    int others = 0;
    if (ZScheduledEvent* t = m_pScheduled) {
        do {
            if (InfoOf(t) && InfoOf(t) != info)
                ++others;
            t = t->GetNextThread();
        } while (t && t != m_pScheduled);
    }
    bool last = others == 0;
    _ScriptState* root = info->m_pRoot;
    if (root) {
        ScriptFree(root->m_pStateVars);
        if (last)
            ScriptFree(root->m_pInstanceVars);
        _ScriptState* s = root;
        while (s) {
            _ScriptState* alien = s->m_pAlien;
            FreeStateParts(s);
            ScriptFree(s);
            s = alien;
        }
    }
    if (info == m_pInfo)
        m_pInfo = nullptr;
    ScriptFree(info);
    return last;
}

bool ZScriptC::TerminateScript()
{
    ZScheduledEvent* thread = m_pScheduled;
    ScriptThreadInfo* info = InfoOf(thread);
    if (!info)
        return false;
    thread->m_pThreadState = nullptr;
    if (ScriptEngine::GetRunningThread() == info->m_pRoot)
        ScriptEngine::SetRunningThread(nullptr);
    bool last = FreeThread(info);
    if (thread)
        thread->m_tSleep = ZScheduledEvent::kTerminated;
    if (!last) {
        // Another thread's info names the instance from now on.
        for (ZScheduledEvent* t = thread->GetNextThread(); t && t != thread; t = t->GetNextThread()) {
            if (InfoOf(t)) {
                m_pInfo = InfoOf(t);
                break;
            }
        }
        return false;
    }
    m_pInfo = nullptr;
    DeactivateFrameUpdate();
    DeactivateScheduleUpdate();
    Remove();
    return true;
}

int ZScriptC::GetNrThreads() const
{
    if (!m_pScheduled)
        return 0;
    int n = 0;
    ZScheduledEvent* t = m_pScheduled;
    do {
        if (InfoOf(t))
            ++n;
        t = t->GetNextThread();
    } while (t && t != m_pScheduled);
    return n;
}

bool ZScriptC::IsValidThread(const _ScriptState* state) const
{
    if (!m_pScheduled || !state)
        return false;
    ZScheduledEvent* t = m_pScheduled;
    do {
        if (ScriptThreadInfo* info = InfoOf(t); info && info->m_pRoot == state)
            return true;
        t = t->GetNextThread();
    } while (t && t != m_pScheduled);
    return false;
}

_ScriptState* ZScriptC::GetRootScriptState() const
{
    ScriptThreadInfo* info = InfoOf(m_pScheduled);
    return info ? info->m_pRoot : nullptr;
}

void ZScriptC::Init2()
{
    ForgetImportTexts();
    // Without scripts the event only stops its frame update; its first scheduled run, which
    // finds no script, takes it away.
    if (g_pEngineData && g_pEngineData->m_bNoScripts) {
        DeactivateFrameUpdate();
        return;
    }
    if (!m_pInfo) {
        DeactivateFrameUpdate();
        DeactivateScheduleUpdate();
        Remove();
        return;
    }
    if (m_pScheduled) {
        m_pScheduled->m_pThreadState = m_pInfo;
        m_pInfo->m_pRoot->m_pThread = static_cast<ZScheduledScript*>(m_pScheduled);
    }
}

void ZScriptC::FrameUpdate()
{
    // The script's first run happens in the first frame. That frame's scheduling may have given
    // the thread its turn already: one that then sleeps or is stopped is not run again, which
    // would resume it past its sleep. One that still waits for a turn takes it here and is filed
    // by what it returned, as after a scheduled run.
    ZScheduledEvent* thread = m_pScheduled;
    ZScheduledUpdate* scheduler = ZScheduledUpdate::s_pScheduler;
    if (!thread || !scheduler) {
        SchedUpdate();
    } else if (thread->WaitsForTurn()) {
        const int priority = static_cast<int>(thread->GetPriority());
        thread->m_lFlags |= ZScheduledEvent::kRunning;
        SchedUpdate();
        thread->m_lFlags &= ~ZScheduledEvent::kRunning;
        scheduler->FileAfterTurn(thread, priority);
    }
    DeactivateFrameUpdate();
}

void ZScriptC::SchedUpdate()
{
    ScriptCheckScope check(this, "update");
    ZScheduledEvent* thread = m_pScheduled;
    if (PortModScriptUpdate(this)) {
        if (thread)
            thread->m_tSleep = 0;
        return;
    }
    ScriptThreadInfo* info = InfoOf(thread);
    if (!info) {
        DeactivateScheduleUpdate();
        Remove();
        return;
    }
    // A termination asked for (TerminateThread, or a call from a message handler that returned
    // -2) takes place before the thread runs again.
    if (info->m_pRoot && (info->m_pRoot->m_nFlags & _ScriptState::kTerminate)) {
        thread->m_tSleep = ZScheduledEvent::kTerminated;
        TerminateScript();
        return;
    }
    g_rScriptRunningEvent = m_rEvent;
    ScriptEngine::SetRunningThread(info->m_pRoot);
    _ScriptState* state = info->m_pCurrent;
    g_lScriptRunStart = g_pSysInterface ? g_pSysInterface->TimeStampCounter(__FILE__, __LINE__) : 0;
    int32_t delay = 0;
    for (;;) {
        if (!state || !state->m_pFrame) {
            thread->m_tSleep = ZScheduledEvent::kTerminated;
            break;
        }
        // What runs: a queued call of the alien chain or of the state, a queued message, or
        // the state's own frame.
        _ScriptState* runner = state;
        ScriptQueuedCall* call = nullptr;
        if (state->m_nFlags & _ScriptState::kAlienChain) {
            for (_ScriptState* s = info->m_pRoot; s; s = s->m_pAlien) {
                // A queued call that made the alien call below it waits for that call's end.
                const bool waits = s->m_pAlien && (s->m_pAlien->m_nFlags & _ScriptState::kAlienBelowQueued);
                if (!(s->m_nFlags & 0x0007) && s->m_pFirstCall && !waits) {
                    runner = s;
                    call = static_cast<ScriptQueuedCall*>(s->m_pFirstCall);
                    break;
                }
            }
            if (!call) {
                runner = info->m_pRoot;
                while (runner->m_pAlien)
                    runner = runner->m_pAlien;
            }
        } else if (state->m_pFirstCall && !(state->m_nFlags & (_ScriptState::kRunOnce | _ScriptState::kChanging))) {
            call = static_cast<ScriptQueuedCall*>(state->m_pFirstCall);
        }
        float wait = 0.0f;
        if (call) {
            runner->m_nFlags |= _ScriptState::kQueuedCall;
            wait = call->m_fWait;
        } else {
            if (!(runner->m_nFlags & _ScriptState::kBusy) && runner->m_pFirstMessage) {
                SQueuedMessage* m = TakeMessage(runner);
                if (!(runner->m_nFlags & _ScriptState::kNoMessages))
                    Command(m->m_nId, m->Body());
                ScriptFreeNM(m);
                goto time_check;
            }
            // No frame (a loaded state may come without one) is run as a finished one.
            auto* frame = reinterpret_cast<ScriptFrame*>(runner->m_pFrame);
            if (!frame || !frame->m_pFunction) {
                _FUNCTIONCONTROLLER* run = runner->m_pCurrent ? runner->m_pCurrent->m_pRun : nullptr;
                if (!run) {
                    thread->m_tSleep = ZScheduledEvent::kTerminated;
                    break;
                }
                // Out of memory: the finished frame stays and the run is tried at the next schedule.
                auto* fresh =
                    static_cast<ScriptFrame*>(ScriptAlloc(run->m_nFrameSize < 32 ? 32 : run->m_nFrameSize));
                if (!fresh) {
                    thread->m_tSleep = 0;
                    break;
                }
                ScriptFree(frame);
                frame = fresh;
                runner->m_pFrame = reinterpret_cast<uint8_t*>(frame);
                frame->m_pFunction = run;
                frame->m_nInterrupt = 0xFFFF;
            }
        }
        {
            ScriptFrame* frame = __kv_rt_frame(runner);
            _FUNCTIONCONTROLLER* function = frame ? frame->m_pFunction : nullptr;
            if (!function || !function->m_pfnCode) {
                thread->m_tSleep = ZScheduledEvent::kTerminated;
                break;
            }
            if (ScriptTracingCalls())
                SDL_Log("script %s %x %s %u", kRunTrace, runner->m_rGeom,
                        runner->m_pClass && runner->m_pClass->m_pName ? runner->m_pClass->m_pName : "-",
                        static_cast<unsigned>(frame->m_nLabel));
            ScriptCheckFrame(frame, function->m_nFrameSize, ScriptMessageArea());
            s_pWokenWhileRunning = nullptr;
            float value = function->m_pfnCode(runner);
            // A message this run sent came back to its own thread (the receiver answered at once)
            // and its handler queued a call there: see below.
            const bool woken = s_pWokenWhileRunning == thread;
            s_pWokenWhileRunning = nullptr;
            ScriptTraceRun(value);
            if (ScriptCheckLevel() >= 2)
                ScriptCheckAll(this, "run", function);
            runner->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kYield);
            // An alien call that has finished gives its frames back to the state that made it.
            if (info->m_pRoot->m_nFlags & _ScriptState::kAlienChain) {
                _ScriptState* caller = info->m_pRoot;
                while (caller->m_pAlien && caller->m_pAlien->m_pAlien)
                    caller = caller->m_pAlien;
                _ScriptState* alien = caller->m_pAlien;
                auto* top = alien ? reinterpret_cast<ScriptFrame*>(alien->m_pFrame) : nullptr;
                if (alien && (!top || !top->m_pFunction)) {
                    ScriptFrame* into = (alien->m_nFlags & _ScriptState::kAlienBelowQueued) && caller->m_pFirstCall
                                            ? static_cast<ScriptQueuedCall*>(caller->m_pFirstCall)->m_pFrame
                                            : reinterpret_cast<ScriptFrame*>(caller->m_pFrame);
                    if (into && !into->m_pCallee) {
                        into->m_pCallee = reinterpret_cast<uint8_t*>(top);
                        // The size the chain kept (0 in an older save: the block's).
                        into->m_nCalleeSize = alien->m_nReserved;
                        into->m_nCalleeSize = ScriptCalleeSize(into);
                    } else {
                        ScriptFree(top);
                    }
                    ScriptFree(alien);
                    caller->m_pAlien = nullptr;
                    // The chain ends with the root's own call; a nested call gives the chain
                    // back to the function below it, which keeps its mark.
                    if (caller == info->m_pRoot)
                        caller->m_nFlags &= static_cast<uint16_t>(~(_ScriptState::kAlienChain));
                    info->m_pCurrent = caller;
                    state = caller;
                    runner = caller;
                }
            }
            uint16_t flags = runner->m_nFlags;
            if ((flags & (_ScriptState::kRunOnce | _ScriptState::kQueuedCall)) ==
                (_ScriptState::kRunOnce | _ScriptState::kQueuedCall))
                runner->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kRunOnce);
            if ((flags & (_ScriptState::kChanging | _ScriptState::kQueuedCall)) ==
                (_ScriptState::kChanging | _ScriptState::kQueuedCall)) {
                runner->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kQueuedCall);
                goto time_check;
            }
            // Not a queued call, or calls remain queued: the returned value says what follows.
            if (!call || runner->m_pFirstCall) {
                if (call)
                    runner->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kQueuedCall);
                // Truncated toward zero; only -7..-1 are codes, so a value outside them (or not a
                // number) never reaches the conversion.
                int code = (value > -8.0f && value < 1.0f) ? static_cast<int>(value) : 0;
                // A handler queued a call on this thread while its own run went on (the delivery
                // could not wake a thread that was running): the run's wait is kept for after the
                // call, as a sleeping thread's is, and the call runs now. A change drops the wait.
                if (woken && !call && runner == state && runner->m_pFirstCall &&
                    !(runner->m_nFlags & (_ScriptState::kRunOnce | _ScriptState::kChanging)) &&
                    (code == 0 || code == -1 || code == -7)) {
                    auto* queued = static_cast<ScriptQueuedCall*>(runner->m_pFirstCall);
                    queued->m_fWait = code == -7 ? 0.0f : (value < 0.0f || value != value) ? -1.0f : value;
                    goto time_check;
                }
                if (code == -7) {
                    // A one-frame wait: the thread leaves the run lists and takes its next turn
                    // in the next frame's pass, not further turns in this one.
                    thread->m_tSleep = ZScheduledEvent::kNextFrame;
                    break;
                }
                if (code == -6) {
                    uintptr_t priority = reinterpret_cast<uintptr_t>(g_pScriptSpecialValue);
                    thread->SetPriority(priority < 15 ? static_cast<unsigned>(priority) : 15u);
                    continue;
                }
                if (code == -5)
                    continue;
                if (code == -4) {
                    g_pScriptSpecialValue = ForkState(static_cast<_STATECONTROLLER*>(g_pScriptSpecialValue));
                    m_pScheduled = thread;
                    continue;
                }
                if (code == -3)
                    goto time_check;
                if (code == -2) {
                    thread->m_tSleep = ZScheduledEvent::kTerminated;
                    TerminateScript();
                    ScriptEngine::SetRunningThread(nullptr);
                    return;
                }
                if (value != value || value > 2.0e6f || value < -2.0e6f)
                    delay = value < 0 ? ZScheduledEvent::kStopped : 0x7FFFFFFF;
                else
                    delay = static_cast<int32_t>(value * 1024.0f);
                if (delay < 0)  // every other negative value stops the thread
                    delay = ZScheduledEvent::kStopped;
                goto store_delay;
            }
            // The last queued call has just finished: its saved wait follows.
            runner->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kQueuedCall);
            if (wait < 0.0f) {
                delay = ZScheduledEvent::kStopped;
                goto store_delay;
            }
            if (wait > 0.0f) {
                float step = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime * 1024.0f : 0.0f;
                float ticks = wait * 1024.0f - step;
                int32_t left = ticks >= 2147483520.0f ? 0x7FFFFFFF : static_cast<int32_t>(ticks);
                if (left > 0) {
                    delay = left;
                    goto store_delay;
                }
            }
        }
    time_check:
        if (g_pSysInterface && g_pSysInterface->TimeStampCounter(__FILE__, __LINE__) - g_lScriptRunStart < kRunCycles)
            continue;
        delay = 0;
    store_delay:
        thread->m_tSleep = delay;
        // A state that keeps running (a new instance until its first state entry) goes on only
        // within the run's budget: one that sleeps before it ever changes state would otherwise
        // hold the frame for good.
        if (!(state->m_nFlags & _ScriptState::kKeepRunning) || !g_pSysInterface ||
            g_pSysInterface->TimeStampCounter(__FILE__, __LINE__) - g_lScriptRunStart >= kRunCycles)
            break;
    }
    ScriptEngine::SetRunningThread(nullptr);
}

int ZScriptC::Command(unsigned short id, void* payload)
{
    ZScheduledEvent* start = m_pScheduled;
    if (!start)
        return 0;
    ScriptCheckScope check(this, "message");
    // The mod system may take the message before a thread that would get it.
    {
        ZScheduledEvent* t = start;
        do {
            ScriptThreadInfo* info = InfoOf(t);
            _ScriptState* root = info ? info->m_pRoot : nullptr;
            if (root && !(root->m_nFlags & (_ScriptState::kBusy | _ScriptState::kNoMessages)) && root->m_pCurrent &&
                root->m_pFrame) {
                if (!PortModScriptOnMessage(this, id, payload))
                    return 0;
                break;
            }
            t = t->GetNextThread();
        } while (t && t != start);
    }
    ScriptMessageAreaScope area;
    // A handler may send messages on: the delivery it makes leaves the outer one's thread as it
    // was, so the outer handler's Sleep still acts on its own thread.
    ZScheduledEvent* outer = g_pScriptDeliveringThread;
    ZScheduledEvent* t = start;
    do {
        ZScheduledEvent* next = t->GetNextThread();
        ScriptThreadInfo* info = InfoOf(t);
        _ScriptState* root = info ? info->m_pRoot : nullptr;
        g_pScriptDeliveringThread = t;
        if (root && !(root->m_nFlags & _ScriptState::kNoMessages)) {
            if (root->m_nFlags & _ScriptState::kBusy) {
                QueueMessage(root, id, payload);
            } else {
                bool idleQueue = root->m_pFirstCall == nullptr;
                uint16_t saved = root->m_nFlags;
                _SCRIPTCREATOR* chain = root->m_pHandlerChain;
                root->m_nFlags |= _ScriptState::kHandler;
                root->m_pHandlerChain = root->m_pClass;
                auto* frame = reinterpret_cast<ScriptFrame*>(root->m_pFrame);
                bool keepBit = frame && (frame->m_nLabel & 0x8000);
                ScriptMessageHandler handler = nullptr;
                if (root->m_pCurrent && frame) {
                    frame->m_nLabel |= 0x8000;
                    handler = root->m_pCurrent->m_pfnHandler;
                    for (_SCRIPTCREATOR* c = root->m_pClass; !handler && c; c = c->m_pBase) {
                        handler = c->m_pfnProcessMessage;
                        root->m_pHandlerChain = c->m_pBase;
                    }
                }
                if (handler) {
                    ScriptDeliverMessage(handler, root, id, payload);
                    ScriptTraceMessage(id);
                }
                if (frame && !keepBit && root->m_pFrame == reinterpret_cast<uint8_t*>(frame))
                    frame->m_nLabel &= 0x7FFF;
                root->m_pHandlerChain = chain;
                root->m_nFlags = static_cast<uint16_t>((root->m_nFlags & ~_ScriptState::kHandler) |
                                                       (saved & _ScriptState::kHandler));
                if (idleQueue && root->m_pFirstCall) {
                    auto* call = static_cast<ScriptQueuedCall*>(root->m_pFirstCall);
                    // A filed sleeper holds its wake time, not what is left of its sleep.
                    const float left = t->GetSleepTimeLeft();
                    call->m_fWait = left < 0.0f ? -1.0f : left;
                    t->Sleep(0.0f);
                    // The thread now running stores its run's own wait over this one when the
                    // run returns: it takes the call up then (SchedUpdate).
                    if (root == ScriptEngine::GetRunningThread())
                        s_pWokenWhileRunning = t;
                }
            }
        }
        if (s_msgEnterCamera.Id() && id == s_msgEnterCamera.Id() && t->GetPriority() > 6)
            t->SetPriority(6);
        t = next;
    } while (t && t != start);
    g_pScriptDeliveringThread = outer;
    return 0;
}

_ScriptState* ScriptForkFrom(_ScriptState* state, _STATECONTROLLER* controller)
{
    ZScheduledEvent* thread = state ? state->m_pThread : nullptr;
    ZEventBuffer* events = ZEventBuffer::m_Instance;
    ZEventBase* event = thread && events ? events->ConvEventRefToPtr(thread->m_rEvent) : nullptr;
    const char* name = event ? event->EventName() : nullptr;
    if (!name || std::strcmp(name, "ScriptC") != 0)
        return nullptr;
    auto* script = static_cast<ZScriptC*>(event);
    ZScheduledEvent* running = script->m_pScheduled;
    script->m_pScheduled = thread;
    // The new state outlives the delivery: its blocks come from the heap, not the message area.
    ScriptHeapOnlyScope heap;
    _ScriptState* forked = script->ForkState(controller);
    script->m_pScheduled = running;
    return forked;
}

int ScriptSendCommand(ZGEOM* geom, unsigned short id, void* payload)
{
    if (!geom)
        return 0;
    ScriptTraceMessage(geom, id, payload);
    ZEventBase* events[64];
    unsigned count = geom->CollectEvents(events, 64);
    int result = 0;
    for (unsigned i = 0; i < count; ++i) {
        const char* name = events[i]->EventName();
        if (name && std::strcmp(name, "ScriptC") == 0)
            result = events[i]->Command(id, payload);
    }
    return result;
}
