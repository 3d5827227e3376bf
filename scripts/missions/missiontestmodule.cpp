// KVMISSION and its level class "Kvmission_Conventions" (see missiontestmodule.h).
#include "scripts/missions/missiontestmodule.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"

namespace KvMission {

// Plays a level class through the runtime's state changes, calls and messages, and writes each
// step into this list so that their order can be read back. The root changes to idle, whose
// message handler starts the cases. Enter, run and destroy functions then ask for further changes
// while one is under way, and leave notes. The list lives outside the KVN_SCRIPT_DATA section, and
// nothing here clears it.
std::vector<std::string> g_aConventionNotes;

namespace {

KVN_SCRIPT_RUNTIME(KVMISSION);
KVN_LIBRARY_RECORDS(KVMISSION, s_Library);
KVN_SCRIPT_DATA(KVMISSION) void* s_apImports[716];
KVN_SCRIPT_DATA(KVMISSION) void* s_apServices[kScriptServiceCount];

void Note(const char* line)
{
    g_aConventionNotes.emplace_back(line);
}

float RootRun(_ScriptState* ctx);
float IdleEnter(_ScriptState* ctx);
float IdleRun(_ScriptState* ctx);
float IdleDestroy(_ScriptState* ctx);
float EnterAsksEnter(_ScriptState* ctx);
float EnterAsksRun(_ScriptState* ctx);
float CatchAllEnter(_ScriptState* ctx);
float CatchAllRun(_ScriptState* ctx);
float CatchAllDestroy(_ScriptState* ctx);
float StretchRun(_ScriptState* ctx);
float AfterRun(_ScriptState* ctx);
float AfterDestroy(_ScriptState* ctx);
float Sleeper(_ScriptState* ctx);
void IdleMessages(_ScriptState* ctx, unsigned short id, void* payload);
void CatchAllMessages(_ScriptState* ctx, unsigned short id, void* payload);
void ClassMessages(_ScriptState* ctx, unsigned short id, void* payload);
// No properties of its own, nor its base's.
void Imports(_ScriptState*) {}

#define KVN_KM_DESC_(fn) {&fn, 64, 0, 0, nullptr}
// One block holds the class, its states and their function records, which point at each other.
// m_Sleeper belongs to no state: it is started by a call, from IdleMessages or AfterRun.
struct SRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root, m_Idle, m_EnterAsks, m_CatchAll, m_Stretch, m_After;
    _FUNCTIONCONTROLLER m_RootRun, m_IdleEnter, m_IdleRun, m_IdleDestroy, m_EnterAsksEnter, m_EnterAsksRun,
        m_CatchAllEnter, m_CatchAllRun, m_CatchAllDestroy, m_StretchRun, m_AfterRun, m_AfterDestroy, m_Sleeper;
    uint16_t m_aProperties[1];
    char m_szName[24];
};
extern SRecords s_R;
// The class adds no variables, so its instance size is the base's and its property list is the end
// code 6 alone, matching an Imports that reads nothing. The five states below the root name m_Root
// as their parent.
KVN_SCRIPT_DATA(KVMISSION) SRecords s_R = {
    {s_R.m_szName, sizeof(SLevelcontrolVars), 0, &s_R.m_Root, &s_Library.m_Levelcontrol.m_Class, nullptr,
     &ClassMessages, nullptr, nullptr, &Imports, nullptr, nullptr, nullptr, s_R.m_aProperties},
    {&s_R.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 2, 0, nullptr, nullptr},
    {&s_R.m_IdleRun, &s_R.m_IdleEnter, &s_R.m_IdleDestroy, &IdleMessages, nullptr, 2, 2, 0, &s_R.m_Root, nullptr},
    {&s_R.m_EnterAsksRun, &s_R.m_EnterAsksEnter, nullptr, nullptr, nullptr, 2, 2, 0, &s_R.m_Root, nullptr},
    {&s_R.m_CatchAllRun, &s_R.m_CatchAllEnter, &s_R.m_CatchAllDestroy, &CatchAllMessages, nullptr, 2, 2, 0,
     &s_R.m_Root, nullptr},
    {&s_R.m_StretchRun, nullptr, nullptr, nullptr, nullptr, 2, 2, 0, &s_R.m_Root, nullptr},
    {&s_R.m_AfterRun, nullptr, &s_R.m_AfterDestroy, nullptr, nullptr, 2, 2, 0, &s_R.m_Root, nullptr},
    KVN_KM_DESC_(RootRun), KVN_KM_DESC_(IdleEnter), KVN_KM_DESC_(IdleRun), KVN_KM_DESC_(IdleDestroy),
    KVN_KM_DESC_(EnterAsksEnter), KVN_KM_DESC_(EnterAsksRun), KVN_KM_DESC_(CatchAllEnter), KVN_KM_DESC_(CatchAllRun),
    KVN_KM_DESC_(CatchAllDestroy), KVN_KM_DESC_(StretchRun), KVN_KM_DESC_(AfterRun), KVN_KM_DESC_(AfterDestroy),
    KVN_KM_DESC_(Sleeper),
    {6},
    "Kvmission_Conventions"};

struct SClassList {
    uint64_t m_lTag;
    _SCRIPTCREATOR* m_apCreators[3];
};
KVN_SCRIPT_DATA(KVMISSION) SClassList s_Classes = {948, {&s_Library.m_Levelcontrol.m_Class, &s_R.m_Class, nullptr}};
KVN_SCRIPT_DATA(KVMISSION) ScriptLibraryTables s_Tables = {716, kScriptServiceCount, nullptr, s_apImports, s_apServices,
                                                           nullptr, 0};

float RootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("root enter");
    KVN_CHANGE_STATE(&s_R.m_Idle);
    KVN_END_RUN();
}

float IdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("idle enter");
    KVN_RETURN();
    KVN_END();
}

// Suspends, again each time it is woken.
float IdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        Note("idle run");
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float IdleDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("idle destroy");
    KVN_RETURN();
    KVN_END();
}

// Its enter asks for the catch-all state while the change into it runs.
float EnterAsksEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("enter-asks enter");
    KVN_CHANGE_STATE(&s_R.m_CatchAll);
    KVN_RETURN();
    KVN_END();
}

float EnterAsksRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("enter-asks run");
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float CatchAllEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("catch-all enter");
    KVN_RETURN();
    KVN_END();
}

// Stays a second, then back to the idle state.
float CatchAllRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("catch-all run");
    KVN_SLEEP(1.0f);
    // Leaving brings in CatchAllDestroy, which asks for m_Stretch while the change to m_Idle is
    // under way. Whether "idle enter" or "stretch start" is noted next tells which was taken.
    KVN_CHANGE_STATE(&s_R.m_Idle);
    KVN_END_RUN();
}

// Its destroy asks for the stretch state while the change out of it runs.
float CatchAllDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("catch-all destroy");
    KVN_CHANGE_STATE(&s_R.m_Stretch);
    KVN_RETURN();
    KVN_END();
}

float StretchRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // The hold is set before the change and not taken off here, so AfterRun can see whether
    // kKvHoldFlag outlasts the change of state.
    KvHold(ctx, true);
    Note("stretch start");
    KVN_SLEEP(0.0f);
    Note("stretch goes on");
    KVN_CHANGE_STATE(&s_R.m_After);
    Note("stretch past its change");
    KVN_END_RUN();
}

float AfterRun(_ScriptState* ctx)
{
    struct SLocals {
        // Kept in the frame because the function is left at each sleep, and a plain local would
        // not last until it is resumed.
        int32_t m_iPass;
    };
    KVN_BEGIN(SLocals, 64);
    // m_iPass goes 0, 1 and stops at 2, so the flag is noted twice, once before and once after a
    // sleep.
    for (self->m_Locals.m_iPass = 0; self->m_Locals.m_iPass < 2; ++self->m_Locals.m_iPass) {
        Note((ctx->m_nFlags & kKvHoldFlag) ? "after run held" : "after run");
        KVN_SLEEP(0.0f);
    }
    Note("alien call to a missing script");
    KVN_ALIEN_CALL(kMissingScript, &s_R.m_Sleeper);
    Note("after the alien call");
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float AfterDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("after destroy");
    KVN_RETURN();
    KVN_END();
}

float Sleeper(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("sleeper starts");
    // The wait lets the notes show whether a caller waited: a caller's note that stands before
    // "sleeper ends" means it went on at once.
    KVN_SLEEP(5.0f);
    Note("sleeper ends");
    KVN_RETURN();
    KVN_END();
}

void IdleMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    switch (id) {
    case kTwoChanges:
        Note("idle: two changes");
        // Both changes are asked for within one message. The first target would note "enter-asks
        // enter" and the second "stretch start", so the list shows what became of each.
        KvHandlerChangeState(ctx, &s_R.m_EnterAsks);
        KvHandlerChangeState(ctx, &s_R.m_Stretch);
        return;
    case kChangeToSelf:
        Note("idle: change to itself");
        // The notes "idle destroy" and "idle enter" show whether a change to the current state
        // leaves it and enters it again.
        KvHandlerChangeState(ctx, &s_R.m_Idle);
        return;
    case kChangeToLibraryIdle:
        Note("idle: change to the library's idle state");
        KvHandlerChangeState(ctx, &s_Library.m_Levelcontrol.m_Idle);
        return;
    case kCallSleeper:
        Note("idle: calls the sleeper at once");
        KvHandlerCall(ctx, &s_R.m_Sleeper);
        Note("idle: the handler goes on");
        return;
    default:
        KvPassOn(ctx, &s_R.m_Idle, id, payload);
        return;
    }
}

// An empty catch-all: every message it does not list (it lists none) is swallowed.
void CatchAllMessages(_ScriptState*, unsigned short, void*) {}

// Takes one message itself and notes any other before handing it on, so the list shows which
// messages the state's handler let through.
void ClassMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kNoteClass) {
        Note("class handler takes its message");
        return;
    }
    Note("class handler passes a message on");
    KvPassToClass(ctx, id, payload);
}

}  // namespace

SLibraryRecords& Library()
{
    return s_Library;
}

SConventionStates ConventionStates()
{
    // Filled by position, so the order must follow the fields of SConventionStates. The pointers
    // lead into s_R itself, not to copies.
    return {&s_R.m_Idle, &s_R.m_EnterAsks, &s_R.m_CatchAll, &s_R.m_Stretch, &s_R.m_After, &s_R.m_Root};
}

ScriptLibraryTables* KelvaneScriptLibrary()
{
    // Set once, to the list's tag word rather than its first class. The runtime and library are
    // pointed at the records on every call. Unlike MissionFrameAttach, this entry sets no patch
    // rows and checks no class list.
    if (!s_Tables.m_ppCreators)
        s_Tables.m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(&s_Classes);
    ScriptRuntimeUse(&__kv_rt_records);
    LibraryUse(&s_Library, s_apImports);
    return &s_Tables;
}

}  // namespace KvMission
