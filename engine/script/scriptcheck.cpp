// The script checker: scopes, remembered scripts, the state walk and its report, the free check
// and the frame check.
#include "engine/script/scriptcheck.h"

#include "engine/foundation/envswitch.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptrunning.h"
#include "engine/script/scriptservices.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Once this many events are remembered, further ones are dropped, so neither the state walk nor
// the free check looks at them.
constexpr uint32_t kMaxRemembered = 4096;
constexpr int kMaxReports = 64;
constexpr uint32_t kMaxReportedFrames = 256;
constexpr int kMaxCheckThreads = 64;
// The caps on threads, frames, calls, classes and alien levels make each walk end even when
// damaged links form a loop. Reaching a cap is not reported as a problem.
constexpr int kMaxCheckFrames = 64;
constexpr int kMaxCheckCalls = 31;
constexpr int kMaxCheckClasses = 16;
constexpr int kMaxAlienLevels = 8;

// Holds the event by reference, not by pointer, and LiveScript resolves it again at each check.
// The name and state info are those of the first ScriptCheckRemember call and serve only as text
// in the reports.
struct SRemembered {
    uint32_t m_rEvent;
    const char* m_pName;
    const ScriptThreadInfo* m_pInfo;
    // Set by the state walk alone. Both the walk and the free check skip the script from then on,
    // so one damaged script can't fill the log.
    bool m_bReported;
};

SRemembered s_aRemembered[kMaxRemembered];
uint32_t s_lRemembered = 0;
unsigned long long s_lChecks = 0;
int s_iReports = 0;
int s_iFreeReports = 0;
const _FUNCTIONCONTROLLER* s_apReportedFrames[kMaxReportedFrames];
uint32_t s_lReportedFrames = 0;
// Counts the open "message" scopes, which can nest. Below level 3 the state walk does not run
// while it is above zero.
int s_iDelivering = 0;

// Null fails here, so callers that accept a null pointer test for it before asking.
bool Plausible(const void* p)
{
    return p && ScriptHeapHolds(p);
}

bool Code(const void* p)
{
    return ScriptEngine::IsScriptCode(p);
}

// The end is exclusive: a pointer exactly kScriptMessageAreaSize bytes past the start lies
// outside.
bool InArea(const void* p)
{
    const uint8_t* area = ScriptMessageArea();
    const auto* q = static_cast<const uint8_t*>(p);
    return area && q >= area && q < area + kScriptMessageAreaSize;
}

// The heap's size word of a block: its usable size and the word itself.
uint32_t SizeWord(const void* block)
{
    return ScriptHeapBlockSize(block) + 4;
}

// Gives the function's code address as an offset from its image base, which doesn't depend on
// where the image is loaded. The controller must pass Code before its m_pfnCode is read. The
// result 0 means the position is unknown.
unsigned long long ImagePosition(const _FUNCTIONCONTROLLER* function)
{
    if (!function || !Code(function) || !function->m_pfnCode)
        return 0;
    const auto code = reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(function->m_pfnCode));
    const uintptr_t base = ScriptImageBase(reinterpret_cast<const void*>(function->m_pfnCode));
    return base ? code - base : 0;
}

// The name comparison is what justifies the downcast: a reference that now resolves to some other
// kind of event gives null, as does a missing event buffer.
ZScriptC* LiveScript(uint32_t ref)
{
    ZEventBase* e = ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
    const char* name = e ? e->EventName() : nullptr;
    return name && std::strcmp(name, "ScriptC") == 0 ? static_cast<ZScriptC*>(e) : nullptr;
}

// Each of the event's threads with its position in the ring (at most 64).
template <class F>
void ForThreads(ZScriptC* event, F&& f)
{
    ZScheduledEvent* t = event->m_pScheduled;
    for (int i = 0; t && i < kMaxCheckThreads; ++i) {
        // The callback returns true to go on and false to stop. It gets the thread state
        // unchecked, so it has to deal with null and damaged pointers itself.
        if (!f(static_cast<const ScriptThreadInfo*>(t->m_pThreadState), i))
            return;
        t = t->GetNextThread();
        if (t == event->m_pScheduled)
            return;
    }
}

void AfterService(const char* name, uint64_t, uint64_t)
{
    ScriptCheckAfterCall(name);
}

void FreeHook(const void* block, const char* who)
{
    ScriptCheckFree(block, who);
}

const char* CheckOne(const _ScriptState* s, const void** value, int alienLevel);

// Returns null when the chain is sound, otherwise the name of the first problem, with the
// offending pointer in *value. CheckOne and its callers use the same convention.
const char* CheckFrames(const _ScriptState* s, const void** value)
{
    const auto* f = reinterpret_cast<const ScriptFrame*>(s->m_pFrame);
    for (int n = 0; f && n < kMaxCheckFrames; ++n) {
        // Must come before any read through f, because the link to this frame may itself be the
        // damaged value.
        if (!Plausible(f)) {
            *value = f;
            return "frame link";
        }
        const _FUNCTIONCONTROLLER* function = f->m_pFunction;
        // g_pForkStateFree is accepted by its address, so a frame that holds it isn't reported
        // even if it lies outside script code.
        if (function && function != g_pForkStateFree && !Code(function)) {
            *value = function;
            return "frame controller";
        }
        // Frames inside the message area skip the size test, which asks the script heap for the
        // block's size.
        if (!InArea(f)) {
            const uint32_t word = SizeWord(f);
            // The word includes its own 4 bytes. A usable size of 32 gives 36 and passes, 28 gives
            // 32 and is too small, and 65532 gives 65536 and is too large.
            if (word % 4 != 0 || word < 36 || word > 65535) {
                *value = f;
                return "frame block header";
            }
        }
        f = f->m_pCaller;
    }
    return nullptr;
}

// Tests run from the state pointer outwards, and the first failure ends them. The order matters:
// each pointer is tested before a later step reads through it.
const char* CheckOne(const _ScriptState* s, const void** value, int alienLevel)
{
    // A null state counts as a problem too, and nothing below may touch s until this has passed.
    if (!Plausible(s)) {
        *value = s;
        return "state pointer";
    }
    const _SCRIPTCREATOR* c = s->m_pClass;
    // Each class record is tested before its m_pBase is followed. Position 0 is the state's own
    // class, later positions are its parents.
    for (int n = 0; c && n < kMaxCheckClasses; ++n, c = c->m_pBase) {
        if (!Code(c)) {
            *value = c;
            return n == 0 ? "creator" : "parent creator";
        }
    }
    const struct {
        const void* m_pValue;
        const char* m_pName;
    } records[] = {{s->m_pCurrent, "state controller"},
                   {s->m_pPrevious, "previous state controller"},
                   {s->m_pNext, "next state controller"},
                   {s->m_pHandlerChain, "message handler"},
                   {s->m_ppFunctions, "virtual table"}};
    // These may be null, but a value that is set has to point into script code.
    for (const auto& r : records) {
        if (r.m_pValue && !Code(r.m_pValue)) {
            *value = r.m_pValue;
            return r.m_pName;
        }
    }
    const struct {
        const void* m_pValue;
        const char* m_pName;
    } blocks[] = {{s->m_pInstanceVars, "script variables"}, {s->m_pStateVars, "state variables"},
                  {s->m_pFrame, "frame"},                   {s->m_pFirstCall, "async call"},
                  {s->m_pLastCall, "last async call"},      {s->m_pAlien, "alien call"},
                  {s->m_pFirstMessage, "message cue"}};
    // These may be null as well, but a value that is set has to be held by the script heap. This
    // clears m_pFrame, m_pFirstCall and m_pAlien for the walks below.
    for (const auto& b : blocks) {
        if (b.m_pValue && !Plausible(b.m_pValue)) {
            *value = b.m_pValue;
            return b.m_pName;
        }
    }
    if (const char* problem = CheckFrames(s, value))
        return problem;
    if (s->m_pInstanceVars && s->m_pClass && Code(s->m_pClass) && !InArea(s->m_pInstanceVars)) {
        const uint32_t word = SizeWord(s->m_pInstanceVars);
        // The block must have room for the class's variables plus the size word: with an
        // m_lInstanceSize of 100, a word of 104 passes and 100 fails.
        if (word % 4 != 0 || word > 65535 || word < s->m_pClass->m_lInstanceSize + 4) {
            *value = s->m_pInstanceVars;
            return "script variables block header";
        }
    }
    const auto* call = static_cast<const ScriptQueuedCall*>(s->m_pFirstCall);
    for (int n = 0; call && n < kMaxCheckCalls; ++n, call = call->m_pNext) {
        // Both links are tested before the loop steps to the next call. The value reported is the
        // call that holds the bad link, not the link itself.
        if ((call->m_pNext && !Plausible(call->m_pNext)) || (call->m_pFrame && !Plausible(call->m_pFrame))) {
            *value = call;
            return "async call link";
        }
    }
    // The alien state gets the same full check. Starting from level 0, the recursion goes down to
    // level 8 at most, so states that point at each other can't recurse forever.
    if (s->m_pAlien && alienLevel < kMaxAlienLevels)
        return CheckOne(s->m_pAlien, value, alienLevel + 1);
    return nullptr;
}

}  // namespace

// A negative value means the switch has not been read yet.
int g_iScriptCheckLevel = -1;

int ScriptCheckLevelRead()
{
    // The environment is read once and the result kept. A missing switch, text that isn't a number
    // and a negative number all give 0, which turns the checks off.
    if (g_iScriptCheckLevel < 0) {
        const char* text = EnvSwitchValue("KELVANE_SCRIPT_CHECK");
        g_iScriptCheckLevel = text ? SDL_atoi(text) : 0;
        if (g_iScriptCheckLevel < 0)
            g_iScriptCheckLevel = 0;
    }
    return g_iScriptCheckLevel;
}

void ScriptCheckResetForTests()
{
    EnvSwitchForget();
    g_iScriptCheckLevel = -1;
    s_iReports = 0;
    s_iFreeReports = 0;
    s_lReportedFrames = 0;
    s_lChecks = 0;
    s_iDelivering = 0;
    ScriptCheckForget();
    // A hook is cleared only if it is the one installed here, so another owner's hook stays in
    // place.
    if (g_pScriptCheckHook == &ScriptCheckAfterCall)
        g_pScriptCheckHook = nullptr;
    if (g_pScriptServiceCheckHook == &AfterService)
        g_pScriptServiceCheckHook = nullptr;
    if (g_pScriptFreeCheckHook == &FreeHook)
        g_pScriptFreeCheckHook = nullptr;
}

unsigned long long ScriptCheckCount()
{
    return s_lChecks;
}

void ScriptCheckScope::Open()
{
    ZScriptC* event = m_pEvent;
    // From level 3 on, the walk also runs after single calls and services through these hooks. A
    // slot that is already taken is left alone.
    if (ScriptCheckLevel() > 2) {
        if (!g_pScriptCheckHook)
            g_pScriptCheckHook = &ScriptCheckAfterCall;
        if (!g_pScriptServiceCheckHook)
            g_pScriptServiceCheckHook = &AfterService;
    }
    if (event) {
        // The class may be missing or damaged at this point, so its name is read only after Code
        // accepts the pointer.
        const _SCRIPTCREATOR* c = event->m_pInfo && event->m_pInfo->m_pRoot ? event->m_pInfo->m_pRoot->m_pClass : nullptr;
        ScriptCheckRemember(event->m_rEvent, c && Code(c) ? c->m_pName : nullptr, event->m_pInfo);
    }
    // Close compares the same text to undo this, so m_pWhat must not change while the scope is
    // open.
    if (std::strcmp(m_pWhat, "message") == 0)
        ++s_iDelivering;
}

void ScriptCheckScope::Close()
{
    // The count drops before the check below. With two nested message scopes at level 1, closing
    // the inner one leaves 1 and the walk is skipped, while closing the outer one leaves 0 and it
    // runs.
    if (std::strcmp(m_pWhat, "message") == 0 && s_iDelivering > 0)
        --s_iDelivering;
    ScriptCheckAll(m_pEvent, m_pWhat, nullptr);
}

void ScriptCheckRemember(uint32_t eventRef, const char* className, const ScriptThreadInfo* info)
{
    // The free check therefore starts with the first remember call at a level above 0, not only at
    // level 3 like the call hooks.
    if (ScriptCheckLevel() > 0 && !g_pScriptFreeCheckHook)
        g_pScriptFreeCheckHook = &FreeHook;
    for (uint32_t i = 0; i < s_lRemembered; ++i) {
        // The first entry for a reference wins: a later call changes neither its name and state
        // info nor its reported mark.
        if (s_aRemembered[i].m_rEvent == eventRef)
            return;
    }
    if (s_lRemembered < kMaxRemembered)
        s_aRemembered[s_lRemembered++] = {eventRef, className, info, false};
}

void ScriptCheckForget()
{
    // The old entries stay in the array but are out of reach. Remembering an event again writes a
    // fresh entry with the reported mark cleared.
    s_lRemembered = 0;
}

void ScriptCheckAfterCall(const char* name)
{
    ScriptCheckAll(nullptr, name, nullptr);
}

// Walks all remembered scripts, not just the given event; event, what and function only tell the
// report where the check was made.
void ScriptCheckAll(ZScriptC* event, const char* what, const _FUNCTIONCONTROLLER* function)
{
    const int level = ScriptCheckLevel();
    if (level <= 0 || (s_iDelivering > 0 && level < 3))
        return;
    // Only walks that really run are counted, so skipped calls leave no gaps in the reported check
    // numbers.
    const unsigned long long check = ++s_lChecks;
    for (uint32_t i = 0; i < s_lRemembered; ++i) {
        SRemembered& r = s_aRemembered[i];
        ZScriptC* script = r.m_bReported ? nullptr : LiveScript(r.m_rEvent);
        if (!script)
            continue;
        ForThreads(script, [&](const ScriptThreadInfo* info, int position) {
            if (!info)
                return true;
            const void* value = nullptr;
            const char* problem = nullptr;
            const _ScriptState* root = nullptr;
            const _ScriptState* current = nullptr;
            // The state info has to pass before its root and current pointers are read.
            if (!Plausible(info)) {
                problem = "state pointer";
                value = info;
            } else {
                root = info->m_pRoot;
                current = info->m_pCurrent;
                problem = CheckOne(root, &value, 0);
                // Often both pointers name the same state, and then one check is enough.
                if (!problem && current != root)
                    problem = CheckOne(current, &value, 0);
            }
            if (!problem)
                return true;
            if (s_iReports < kMaxReports) {
                ++s_iReports;
                // The root may be the very pointer that failed, so it is tested again before the
                // report reads its class.
                const _SCRIPTCREATOR* c = root && Plausible(root) ? root->m_pClass : nullptr;
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                             "Scripts: check %llu (%s of %x %s, function +0x%llx, %llu script calls): script %x %s "
                             "(%s, loaded with state info %p) thread %d: %s %p (state info %p, root %p, current %p)",
                             check, what, event ? event->m_rEvent : 0u, ScriptRunningName(), ImagePosition(function),
                             static_cast<unsigned long long>(g_ScriptCallCount), r.m_rEvent,
                             c && Code(c) && c->m_pName ? c->m_pName : "?", r.m_pName ? r.m_pName : "-",
                             static_cast<const void*>(r.m_pInfo), position, problem, value,
                             static_cast<const void*>(info), static_cast<const void*>(root),
                             static_cast<const void*>(current));
            }
            // Marked even when the report limit suppressed the message. Returning false then skips
            // the script's remaining threads.
            r.m_bReported = true;
            return false;
        });
    }
}

const char* ScriptCheckState(const _ScriptState* state, const void** value)
{
    const void* ignored = nullptr;
    return CheckOne(state, value ? value : &ignored, 0);
}

// Reports when a block about to be freed still contains the state info or root state of a
// remembered script's thread. It only logs, and it runs during message delivery too.
void ScriptCheckFree(const void* block, const char* who)
{
    if (ScriptCheckLevel() <= 0 || !block || InArea(block))
        return;
    const uint32_t size = ScriptHeapBlockSize(block);
    const auto* start = static_cast<const uint8_t*>(block);
    for (uint32_t i = 0; i < s_lRemembered; ++i) {
        SRemembered& r = s_aRemembered[i];
        ZScriptC* script = r.m_bReported ? nullptr : LiveScript(r.m_rEvent);
        if (!script)
            continue;
        ForThreads(script, [&](const ScriptThreadInfo* info, int position) {
            const auto* p = reinterpret_cast<const uint8_t*>(info);
            const char* what = nullptr;
            const void* held = nullptr;
            // Compares addresses without reading through info. A 48-byte block at 0x1000 matches
            // pointers from 0x1000 to 0x102f, so one into the middle of the block counts too.
            if (info && p >= start && p < start + size) {
                what = "state info";
                // Reading m_pRoot needs a plausible state info, hence this test before the root is
                // compared.
                held = info;
            } else if (info && Plausible(info)) {
                const auto* root = reinterpret_cast<const uint8_t*>(info->m_pRoot);
                if (root && root >= start && root < start + size) {
                    what = "root state";
                    held = root;
                }
            }
            if (what && s_iFreeReports < kMaxReports) {
                ++s_iFreeReports;
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                             "Scripts: check: %s frees the %u-byte block %p (script %s, %llu script calls), which "
                             "holds the %s %p of script %x (%s) thread %d",
                             who, size, block, ScriptRunningName(), static_cast<unsigned long long>(g_ScriptCallCount),
                             what, held, r.m_rEvent, r.m_pName ? r.m_pName : "-", position);
            }
            // The walk goes on after a match, since the same block can hold states of several
            // threads, and the script isn't marked as reported.
            return true;
        });
    }
}

namespace {

// The frame check's reports, out of the way of the check itself, which runs before every
// function run.
[[gnu::noinline]] void ReportFrameController(const ScriptFrame* frame, uint32_t size)
{
    const auto* p = reinterpret_cast<const uint8_t*>(frame);
    const _FUNCTIONCONTROLLER* caller =
        frame->m_pCaller && Plausible(frame->m_pCaller) ? frame->m_pCaller->m_pFunction : nullptr;
    // Each word takes 9 characters, a space and 8 hex digits, so 12 words and the terminator need
    // 109 bytes.
    char words[12 * 9 + 1] = "";
    // Limits the dump to whole words inside the frame: a 40-byte frame prints 10 words, a 100-byte
    // one prints 12.
    const uint32_t count = size / 4 < 12 ? size / 4 : 12;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t w;
        std::memcpy(&w, p + 4 * i, 4);
        // Each word starts on the terminator of the one before, at offsets 0, 9, 18 and so on,
        // which joins them into one string.
        SDL_snprintf(words + 9 * i, sizeof words - 9 * i, " %08x", w);
    }
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: frame %p of %u bytes holds controller %p (caller +0x%lx, script %s):%s",
                 static_cast<const void*>(frame), size, static_cast<const void*>(frame->m_pFunction),
                 static_cast<unsigned long>(ImagePosition(caller)), ScriptRunningName(), words);
}

[[gnu::noinline]] void ReportFrameSize(const ScriptFrame* frame, uint32_t size, uint32_t needed)
{
    const _FUNCTIONCONTROLLER* function = frame->m_pFunction;
    // Each function is reported once, whatever the sizes of its later frames. When the table is
    // full, new functions are dropped without a message.
    for (uint32_t i = 0; i < s_lReportedFrames; ++i) {
        if (s_apReportedFrames[i] == function)
            return;
    }
    if (s_lReportedFrames >= kMaxReportedFrames)
        return;
    s_apReportedFrames[s_lReportedFrames++] = function;
    const _FUNCTIONCONTROLLER* caller =
        frame->m_pCaller && Plausible(frame->m_pCaller) ? frame->m_pCaller->m_pFunction : nullptr;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "Scripts: function at +0x%lx runs in a %u-byte frame but needs %u (caller +0x%lx, script %s)",
                 static_cast<unsigned long>(ImagePosition(function)), size, needed,
                 static_cast<unsigned long>(ImagePosition(caller)), ScriptRunningName());
}

}  // namespace

// The controller is judged first, and the sizes are compared only if it is acceptable. A frame
// with no function reports nothing, and a size equal to the need is enough: 64 for 64 passes, 60
// for 64 is reported.
void ScriptCheckFrameReport(const ScriptFrame* frame, uint32_t size, uint32_t needed)
{
    const _FUNCTIONCONTROLLER* function = frame->m_pFunction;
    if (function && function != g_pForkStateFree && !Code(function))
        ReportFrameController(frame, size);
    else if (function && size < needed)
        ReportFrameSize(frame, size, needed);
}

// Logs a mismatch in either direction, too few bytes as well as too many.
void ScriptCheckImports(const char* className, int read, int expected)
{
    if (read != expected)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s read %d bytes of its %d bytes of properties",
                     className ? className : "-", read, expected);
}
