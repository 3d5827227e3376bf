/*
 * Plays a prepared list of steps in a small script class and writes down, in order, what the
 * script runtime does with it. The class has two base classes and a chain of nested states, so
 * state changes, redirects, calls into other instances, forks and message routing can be driven
 * into their edge cases. Reset and UseCorners come first; then the caller fills the steps and
 * targets, the root state changes to the start state, and the states' common run function takes
 * the steps. Messages reach the remaining cases through the handlers. All of this state is global,
 * so instances of the class share one list, one position and one set of notes.
 */
#include "scripts/kvtest/scripttestcorners.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptservices.h"
#include "scripts/library/basefunc/basefuncdelayed.h"

#include <cstring>

namespace KvCorners {

// Filled from outside, at most 16 steps. Play trusts g_iSteps and does not compare it with the
// size of the array.
SStep g_aSteps[16];
int g_iSteps = 0;
// Counts the steps already begun, so the step in progress is entry g_iPc - 1. It lives outside any
// frame because it has to survive a change of state.
int g_iPc = 0;
// Null until Reset has run, and the root state passes it on unchecked, so Reset has to come before
// the first run.
_STATECONTROLLER* g_pStart = nullptr;
_STATECONTROLLER* g_pHandlerTarget = nullptr;
// A redirect needs both halves: the state whose exit function asks for it and the state to go to
// instead. With the second one null, Exit only writes its note.
_STATECONTROLLER* g_pExitOf = nullptr;
_STATECONTROLLER* g_pExitTo = nullptr;
// The same pair for the enter function.
_STATECONTROLLER* g_pEnterOf = nullptr;
_STATECONTROLLER* g_pEnterTo = nullptr;
// When set, AlienOne asks for a change to this state while it is itself being called from another
// instance.
_STATECONTROLLER* g_pChainTarget = nullptr;
// 0 means no nested call from AlienOne.
uint32_t g_rNestedRef = 0;
uint32_t g_rAlienRef = 0;
// Seconds for each wait AlienOne makes after asking for the change; 0 or less means it does not
// wait.
float g_fChainWait = 0;
// Keeps the first four delayed-send handles; later ones go only into the instance variables.
uint64_t g_alHandles[4];
int g_iHandles = 0;
SNote g_aNotes[512];
int g_iNotes = 0;

namespace {

void Note(const char* what, const _ScriptState* ctx, intptr_t value = 0)
{
    // Once 512 notes are stored, further ones are dropped without a sign, so a full list may be
    // cut short. A null ctx is allowed and gives the state name "-".
    if (g_iNotes < 512)
        g_aNotes[g_iNotes++] = {what, StateName(ctx ? ctx->m_pCurrent : nullptr), value};
}

// A state controller as a note's value (its index in the names below, -1 for none).
intptr_t StateIndex(const _STATECONTROLLER* state);

// Valid only after Play has moved g_iPc to at least 1. Play calls it afresh each time instead of
// keeping a reference, because a C++ local does not survive a wait.
const SStep& Step()
{
    return g_aSteps[g_iPc - 1];
}

// Set by the caller in the callee's record before the call; a nonzero m_iShort makes Holder skip
// its wait.
struct SHolderLocals {
    int32_t m_iShort;
    int32_t m_iPad;
};
// The message handler sets m_iA and m_iB but not m_iC, so the note Sum makes of m_iC shows what an
// unset argument holds on arrival.
struct SSumLocals {
    int32_t m_iA;
    int32_t m_iB;
    int32_t m_iC;
    int32_t m_iResult;
};
struct SBigLocals {
    int32_t m_aiValues[74];
    int32_t m_iResult;
};
// 74 values of 4 bytes are 296, and the result brings the record to 300. The assertion holds the
// size fixed, so an added field cannot quietly change what the large call tests.
static_assert(sizeof(SBigLocals) == 300);
// Caller and callee use this one layout: the caller writes m_iArgument into its callee record and
// reads m_iResult from the same record afterwards.
struct SAlienLocals {
    int32_t m_iArgument;
    int32_t m_iResult;
    // A loop counter kept in the frame because the loop sleeps; as a C++ local it would be lost at
    // the first wait.
    int32_t m_iRounds;
    int32_t m_iPad;
};

}  // namespace

KVN_DECLARE(RootRun);
KVN_DECLARE(Play);
KVN_DECLARE(ForkedRun);
KVN_DECLARE(Enter);
KVN_DECLARE(Exit);
KVN_DECLARE(Holder);
KVN_DECLARE(Sum);
KVN_DECLARE(Big);
KVN_DECLARE(ForkIt);
KVN_DECLARE(Forever);
KVN_DECLARE(Ender);
KVN_DECLARE(Prio);
KVN_DECLARE(AlienFromHandler);
KVN_DECLARE(AlienOne);
KVN_DECLARE(AlienTwo);
KVN_DECLARE(QueuedAlien);
KVN_DECLARE(AdjustLevel);

// Each descriptor names the same locals type as the KVN_BEGIN of its function; the two have to be
// changed together.
KVN_DESCRIPTOR(KVTEST, RootRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Play, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, ForkedRun, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Enter, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Exit, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Holder, SHolderLocals, 0);
KVN_DESCRIPTOR(KVTEST, Sum, SSumLocals, 0);
KVN_DESCRIPTOR(KVTEST, Big, SBigLocals, 0);
KVN_DESCRIPTOR(KVTEST, ForkIt, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Forever, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Ender, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, Prio, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, AlienFromHandler, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, AlienOne, SAlienLocals, 0);
KVN_DESCRIPTOR(KVTEST, AlienTwo, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, QueuedAlien, KvNoLocals, 0);
KVN_DESCRIPTOR(KVTEST, AdjustLevel, SKvSoundLevelArgs, 0);

namespace {

// Declared early because the state controllers and class records below store their addresses.
void InnerMessages(_ScriptState* ctx, unsigned short id, void* payload);
void MiddleMessages(_ScriptState* ctx, unsigned short id, void* payload);
void OuterMessages(_ScriptState* ctx, unsigned short id, void* payload);
void CornersMessages(_ScriptState* ctx, unsigned short id, void* payload);
void MidMessages(_ScriptState* ctx, unsigned short id, void* payload);
void BaseMessages(_ScriptState* ctx, unsigned short id, void* payload);
void DirectMessages(_ScriptState* ctx, unsigned short id, void* payload);

}  // namespace

// Slots 0 and 1, and slot 9 (AdjustSoundPerceptionLevel).
KVN_SCRIPT_DATA(KVTEST) _FUNCTIONCONTROLLER* s_apFunctions[10] = {&AlienOne_fc, &AlienTwo_fc, nullptr, nullptr,
                                                                  nullptr,      nullptr,      nullptr, nullptr,
                                                                  nullptr,      &AdjustLevel_fc};
// The roots: depth 1, no enter or exit function; each names its base class's root as parent.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_BaseRoot = {&RootRun_fc, nullptr, nullptr, nullptr, nullptr,
                                                       1, 1, 0, nullptr, nullptr};
// The second number is the class level: 1 for the base, 2 here and 3 for the instance class. The
// three roots share RootRun.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_MidRoot = {&RootRun_fc, nullptr, nullptr, nullptr, nullptr,
                                                      1, 2, 0, &s_BaseRoot, nullptr};
// The instance variables: the handle of the last delayed command at 0 (a running state).
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aInstanceMap[4] = {2, 0, 8, 0};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Root = {&RootRun_fc, nullptr, nullptr, nullptr, s_apFunctions,
                                                   1, 3, KvTableLength(s_apFunctions), &s_MidRoot, s_aInstanceMap};
// Outer, Middle, Inner and Leaf nest inside one another at depths 2 to 5, each naming the one
// before as its parent. The depth must be one more than the parent's.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Outer = {&Play_fc, &Enter_fc, &Exit_fc, &OuterMessages, s_apFunctions,
                                                    2, 3, KvTableLength(s_apFunctions), &g_Root, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Middle = {&Play_fc, &Enter_fc, &Exit_fc, &MiddleMessages, s_apFunctions,
                                                     3, 3, KvTableLength(s_apFunctions), &g_Outer, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Inner = {&Play_fc, &Enter_fc, &Exit_fc, &InnerMessages, s_apFunctions,
                                                    4, 3, KvTableLength(s_apFunctions), &g_Middle, nullptr};
// Innermost state, with no handler of its own; UseCorners hands it to KvInheritHandlers along with
// the others.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Leaf = {&Play_fc, &Enter_fc, &Exit_fc, nullptr, s_apFunctions,
                                                   5, 3, KvTableLength(s_apFunctions), &g_Inner, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Sit = {&Play_fc, &Enter_fc, &Exit_fc, nullptr, s_apFunctions,
                                                  2, 3, KvTableLength(s_apFunctions), &g_Root, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Away = {&Play_fc, &Enter_fc, &Exit_fc, nullptr, s_apFunctions,
                                                   2, 3, KvTableLength(s_apFunctions), &g_Root, nullptr};
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Forked = {&ForkedRun_fc, nullptr, nullptr, nullptr, s_apFunctions,
                                                     2, 3, KvTableLength(s_apFunctions), &g_Root, nullptr};
// Belongs to the base class: level 1, parent s_BaseRoot and no function table.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_BaseState = {&Play_fc, &Enter_fc, &Exit_fc, nullptr, nullptr,
                                                        2, 1, 0, &s_BaseRoot, nullptr};
// Has no enter or exit function, and its handler answers without passing anything on.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER g_Direct = {&Play_fc, nullptr, nullptr, &DirectMessages, s_apFunctions,
                                                     2, 3, KvTableLength(s_apFunctions), &g_Root, nullptr};
// Parents stand before their children here. A new state belongs in this list and in the names of
// StateName, or its notes will show "?".
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER* s_apStates[] = {&g_Outer, &g_Middle, &g_Inner, &g_Leaf, &g_Sit,
                                                          &g_Away, &g_Forked, &g_BaseState, &g_Direct};
// The virtual-state tables (filled at attach): the base's, the middle class's with place 1
// replaced, the instance class's with place 2 replaced and a place of its own.
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER* g_apBaseStates[3];
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER* g_apMidStates[3];
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER* g_apCornerStates[4];
KVN_SCRIPT_DATA(KVTEST) char s_szName[] = "Kvtest_Corners";
KVN_SCRIPT_DATA(KVTEST) char s_szMidName[] = "Kvtest_CornerMid";
KVN_SCRIPT_DATA(KVTEST) char s_szBaseName[] = "Kvtest_CornerBase";
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR g_BaseClass = {s_szBaseName, 16, 0, &s_BaseRoot, nullptr, g_apBaseStates,
                                                      &BaseMessages, nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR g_MidClass = {s_szMidName, 16, 0, &s_MidRoot, &g_BaseClass, g_apMidStates,
                                                     &MidMessages, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr};
// The base-class pointers lead from here to g_MidClass and then to g_BaseClass, each with its own
// message handler.
KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR g_Class = {s_szName, 16, 8, &g_Root, &g_MidClass, g_apCornerStates,
                                                  &CornersMessages, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr};

// Compares by address, so it knows only the controllers listed. Null gives "-" and an unlisted
// state "?".
const char* StateName(const _STATECONTROLLER* state)
{
    static const struct {
        const _STATECONTROLLER* m_pState;
        const char* m_pName;
    } names[] = {{&g_Root, "Root"},   {&g_Outer, "Outer"}, {&g_Middle, "Middle"},   {&g_Inner, "Inner"},
                 {&g_Leaf, "Leaf"},   {&g_Sit, "Sit"},     {&g_Away, "Away"},       {&g_Forked, "Forked"},
                 {&g_BaseState, "BaseState"}, {&g_Direct, "Direct"}, {&s_MidRoot, "MidRoot"}, {&s_BaseRoot, "BaseRoot"}};
    for (const auto& n : names) {
        if (n.m_pState == state)
            return n.m_pName;
    }
    return state ? "?" : "-";
}

namespace {

// The value is the address of the state's name, so a reader casts it back to const char*. Null
// gives 0 and not the text "-".
intptr_t StateIndex(const _STATECONTROLLER* state)
{
    return state ? reinterpret_cast<intptr_t>(StateName(state)) : 0;
}

}  // namespace

// Sets the counts to 0 but leaves old steps, handles and notes in their arrays, so entries past a
// count mean nothing. It does not touch the state tables or a running instance.
void Reset()
{
    g_iSteps = 0;
    g_iPc = 0;
    g_pStart = &g_Outer;
    g_pHandlerTarget = nullptr;
    g_pExitOf = g_pExitTo = g_pEnterOf = g_pEnterTo = g_pChainTarget = nullptr;
    g_rNestedRef = g_rAlienRef = 0;
    g_fChainWait = 0;
    g_iHandles = 0;
    g_iNotes = 0;
}

// Has to run before the class is used, since the three virtual-state tables are empty until then.
void UseCorners()
{
    KvInheritHandlers(s_apStates, static_cast<int>(sizeof s_apStates / sizeof s_apStates[0]));
    // The order matters because each table starts as a copy of the one before. The base gets
    // BaseState three times, the middle class BaseState, Away, BaseState, and the instance class
    // BaseState, Away, Sit, Outer.
    KvStateTable(g_apBaseStates, {{0, &g_BaseState}, {1, &g_BaseState}, {2, &g_BaseState}});
    KvStateTable(g_apMidStates, g_apBaseStates, {{1, &g_Away}});
    KvStateTable(g_apCornerStates, g_apMidStates, {{2, &g_Sit}, {3, &g_Outer}});
}

float RootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("root-run", ctx);
    // Reads g_pStart when the root runs, so a start state set after Reset but before that run
    // still counts.
    KVN_CHANGE_STATE(g_pStart);
    KVN_END_RUN();
}

// Shared by most states, so the list goes on across a change. With the steps sleep, change to
// Away, sleep, the first state takes two and Away takes the third.
float Play(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 512);
    Note("run", ctx);
    while (g_iPc < g_iSteps) {
        // Moved on before the step is carried out; otherwise the state entered by a change would
        // take the same change again.
        ++g_iPc;
        if (Step().m_eOp == kSleep) {
            KVN_SLEEP(Step().m_fValue);
        } else if (Step().m_eOp == kChange) {
            KVN_CHANGE_STATE(Step().m_pState);
        } else if (Step().m_eOp == kHolder || Step().m_eOp == kHolderShort) {
            // m_pCallee is where the next callee's frame lies, so arguments are written there
            // before the call.
            reinterpret_cast<KvFrame<SHolderLocals>*>(self->m_Header.m_pCallee)->m_Locals.m_iShort =
                Step().m_eOp == kHolderShort;
            KVN_CALL(Holder_fc);
        } else if (Step().m_eOp == kAlien) {
            reinterpret_cast<KvFrame<SAlienLocals>*>(self->m_Header.m_pCallee)->m_Locals.m_iArgument = 7;
            // Slots are addressed by offset in steps of 4: index 0 is AlienOne, and index 1 gives
            // offset 4, AlienTwo.
            KVN_ALIEN_CALL(Step().m_lRef, ScriptSF::GetAlienVirtualTableEntry(Step().m_lRef, 4 * static_cast<int>(Step().m_lIndex)));
            // With slot 0 the argument 7 comes back as 14. AlienTwo has no result field to fill
            // in.
            Note("alien-back", ctx, reinterpret_cast<KvFrame<SAlienLocals>*>(self->m_Header.m_pCallee)->m_Locals.m_iResult);
            // A positive value also serves as the new size of the callee record.
            if (Step().m_fValue > 0) {
                Note("callee-size", ctx, self->m_Header.m_nCalleeSize);
                // Grown as before a call whose frame size is known only at run time: the record
                // (the alien call's result) comes along.
                __kv_rt_copy_async(ctx, &self->m_Header.m_nCalleeSize, static_cast<uint16_t>(Step().m_fValue));
                // Goes through m_pCallee again instead of a saved pointer, so it reads the record
                // where it lies after the growth.
                Note("alien-grown", ctx,
                     reinterpret_cast<KvFrame<SAlienLocals>*>(self->m_Header.m_pCallee)->m_Locals.m_iResult);
            }
        } else if (Step().m_eOp == kHoldSleep) {
            // The hold spans the sleep and is let go only after the wake-up note.
            KvHold(ctx, true);
            KVN_SLEEP(Step().m_fValue);
            Note("held-woke", ctx);
            KvHold(ctx, false);
        } else if (Step().m_eOp == kDelayed) {
            {
                // The braces end the scope of send before KVN_CALL, which contains a case label:
                // C++ does not allow a jump past an initialised variable that is still in scope.
                auto* send = reinterpret_cast<KvFrame<SBasefuncDelayedSend>*>(self->m_Header.m_pCallee);
                send->m_Locals.m_fDelay = Step().m_fValue;
                send->m_Locals.m_rTarget = Step().m_lRef;
                send->m_Locals.m_Message = {static_cast<uint16_t>(Step().m_lIndex), {}, nullptr};
            }
            KVN_CALL(BasefuncDelayedInUse()->m_SendDelayedMessageInFork);
            {
                uint64_t handle = reinterpret_cast<KvFrame<SBasefuncDelayedSend>*>(self->m_Header.m_pCallee)->m_Locals.m_lHandle;
                // Puts the 8-byte handle at offset 0 of the instance variables, the place
                // s_aInstanceMap describes. A later delayed send overwrites it.
                std::memcpy(ctx->m_pInstanceVars, &handle, sizeof handle);
                if (g_iHandles < 4)
                    g_alHandles[g_iHandles++] = handle;
            }
        } else if (Step().m_eOp == kEmptySlot) {
            // (as KVN_CALL, with the slot's null descriptor)
            __kv_rt_call(ctx, &self->m_Header, KVN_LABEL_, nullptr); return -3.0f; case 2 * __LINE__:
            Note("empty-back", ctx);
        } else if (Step().m_eOp == kSend) {
            ScriptSF::SendScriptCommand(Step().m_lRef, static_cast<unsigned short>(Step().m_lIndex), nullptr, ctx->m_rGeom);
        } else if (Step().m_eOp == kHoldChange) {
            // The hold is taken first, so that the change is asked for while it is on.
            KvHold(ctx, true);
            KVN_CHANGE_STATE(Step().m_pState);
        }
    }
    // Reached when no steps are left; a step added afterwards is not picked up by this sleep.
    Note("idle", ctx);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float ForkedRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("forked-run", ctx);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Notes the state with the pending change and the previous state; redirects when asked.
float Enter(_ScriptState* ctx)
{
    // With g_pEnterOf at Sit and g_pEnterTo at Away, entering Sit writes its note and asks for
    // Away; the enter of Away does not match and simply returns.
    KVN_BEGIN(KvNoLocals, 64);
    Note("enter", ctx, StateIndex(KvPreviousState(ctx)));
    if (ctx->m_pCurrent == g_pEnterOf && g_pEnterTo) {
        KVN_CHANGE_STATE(g_pEnterTo);
        KVN_SLEEP(0.0f);  // a yield: the redirect waits for the next run
    }
    KVN_RETURN();
    KVN_END();
}

float Exit(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    // The note is written before any redirect, so its value is the state that was first asked for.
    Note("exit", ctx, StateIndex(KvPendingState(ctx)));
    if (ctx->m_pCurrent == g_pExitOf && g_pExitTo) {
        KVN_CHANGE_STATE(g_pExitTo);
        KVN_SLEEP(0.0f);  // a yield: the redirect waits for the next run
    }
    KVN_RETURN();
    KVN_END();
}

// Takes something, waits (stopped) unless told not to, and releases it in its clean-up step,
// which a change or an unwind while it waits resumes.
float Holder(_ScriptState* ctx)
{
    KVN_BEGIN(SHolderLocals, 0);
    Note("take", ctx);
    if (!self->m_Locals.m_iShort) {
        KVN_SLEEP(-1.0f);
        Note("done", ctx);
    }
    // The normal way and the abandoned one meet here, so "release" is noted in both cases, while
    // "done" appears only after a real wake-up.
    KVN_CLEANUP();
    // Resume labels are made from __LINE__, so moving this function in the source can change the
    // value noted.
    Note("release", ctx, self->m_Header.m_nLabel);
    KVN_RETURN();
    KVN_END();
}

float Sum(_ScriptState* ctx)
{
    KVN_BEGIN(SSumLocals, 0);
    Note("sum-c", ctx, self->m_Locals.m_iC);
    // With 2 and 3 from the handler and 0 in m_iC the result is 5.
    self->m_Locals.m_iResult = self->m_Locals.m_iA + self->m_Locals.m_iB + self->m_Locals.m_iC;
    KVN_SLEEP(0.0f);  // a yield: the call goes on at once in a delivery
    KVN_RETURN();
    KVN_END();
}

float Big(_ScriptState* ctx)
{
    KVN_BEGIN(SBigLocals, 0);
    // The handler fills in 1 to 74, which adds up to 74 * 75 / 2 = 2775.
    self->m_Locals.m_iResult = 0;
    for (int32_t v : self->m_Locals.m_aiValues)
        self->m_Locals.m_iResult += v;
    Note("big", ctx, self->m_Locals.m_iResult);
    KVN_RETURN();
    KVN_END();
}

float ForkIt(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_FORK(&g_Forked);
    // Notes 1 if KvForkedState reports a forked state right after the fork, otherwise 0.
    Note("forked", ctx, KvForkedState() ? 1 : 0);
    KVN_RETURN();
    KVN_END();
}

float Forever(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Never returns to its caller by itself; "forever-back" in the message handler appears only if
    // KvHandlerCall gives up control on its own.
    for (;;) {
        KVN_SLEEP(1.0f);
    }
    KVN_END();
}

float Ender(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("ender", ctx);
    // "ender-back" is noted only if the function is resumed after this return.
    KVN_SLEEP(-2.0f);
    Note("ender-back", ctx);
    KVN_RETURN();
    KVN_END();
}

float Prio(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The 9 is a plain number carried in a pointer parameter and not the address of a controller.
    ScriptSF::SetForkStateController(reinterpret_cast<void*>(uintptr_t{9}));
    // A wait written out by hand: the label is stored, the value returned, and the case is where
    // the next run goes on. All three stay on one source line so that __LINE__ agrees.
    self->m_Header.m_nLabel = KVN_LABEL_; return -6.0f; case 2 * __LINE__:
    Note("prio-back", ctx);
    KVN_RETURN();
    KVN_END();
}

// Makes an alien call from a message handler: refused, it goes on past it with a zero result.
float AlienFromHandler(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("afh-start", ctx);
    reinterpret_cast<KvFrame<SAlienLocals>*>(self->m_Header.m_pCallee)->m_Locals.m_iArgument = 7;
    KVN_ALIEN_CALL(g_rAlienRef, ScriptSF::GetAlienVirtualTableEntry(g_rAlienRef, 0));
    // Notes the argument and not the result: 7 went in, so a 0 here shows that the record was
    // cleared.
    Note("afh-after", ctx, reinterpret_cast<KvFrame<SAlienLocals>*>(self->m_Header.m_pCallee)->m_Locals.m_iArgument);
    KVN_RETURN();
    KVN_END();
}

// Slot 0: notes its instance, may call slot 1 of another instance and ask for a change from the
// chain, and answers twice its argument.
float AlienOne(_ScriptState* ctx)
{
    KVN_BEGIN(SAlienLocals, 64);
    // The REF is noted before and after the nested call, to show that the function is back on its
    // own instance.
    Note("alien-one", ctx, static_cast<intptr_t>(ctx->m_rGeom));
    if (g_rNestedRef) {
        KVN_ALIEN_CALL(g_rNestedRef, ScriptSF::GetAlienVirtualTableEntry(g_rNestedRef, 4));
        Note("alien-one-back", ctx, static_cast<intptr_t>(ctx->m_rGeom));
    }
    if (g_pChainTarget) {
        KVN_CHANGE_STATE(g_pChainTarget);
        Note("alien-one-changed", ctx);
        self->m_Locals.m_iRounds = 0;
        // At most three waits: with g_fChainWait at 0.5 it wakes after each half second and notes
        // 1, 2 and 3.
        while (g_fChainWait > 0 && self->m_Locals.m_iRounds < 3) {
            ++self->m_Locals.m_iRounds;
            KVN_SLEEP(g_fChainWait);
            Note("alien-one-woke", ctx, self->m_Locals.m_iRounds);
        }
    }
    // Written before the clean-up step, so a chain abandoned while it waits reaches the clean-up
    // without setting a result.
    self->m_Locals.m_iResult = 2 * self->m_Locals.m_iArgument;
    KVN_CLEANUP(); if (g_pChainTarget) Note("alien-one-cleanup", ctx);  // a change abandoning the chain resumes here (one line: the saved corpus pins the labels below)
    KVN_RETURN();
    KVN_END();
}
float AlienTwo(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note("alien-two", ctx, static_cast<intptr_t>(ctx->m_rGeom));
    // Yields once, so the second note shows whether the same instance is still current after a
    // resume.
    KVN_SLEEP(0.0f);
    Note("alien-two-woke", ctx, static_cast<intptr_t>(ctx->m_rGeom));
    KVN_RETURN();
    KVN_END();
}

// Queued by a handler, notes its alien call's answer; while the root's own alien call runs, that
// call is refused, so it goes on past it with a zero record.
float QueuedAlien(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 64);
    Note("qa-start", ctx);
    reinterpret_cast<KvFrame<SAlienLocals>*>(self->m_Header.m_pCallee)->m_Locals.m_iArgument = 7;
    KVN_ALIEN_CALL(g_rAlienRef, ScriptSF::GetAlienVirtualTableEntry(g_rAlienRef, 0));
    // 14 if the call went through, 0 if it was refused.
    Note("qa-after", ctx, reinterpret_cast<KvFrame<SAlienLocals>*>(self->m_Header.m_pCallee)->m_Locals.m_iResult);
    KVN_RETURN();
    KVN_END();
}

// Slot 9: the level unchanged, except 0 for a sound perception of kind 22.
float AdjustLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SKvSoundLevelArgs, 0);
    // The pointer is tested before its kind is read, so a null perception leaves the level as it
    // came.
    self->m_Locals.m_lResult =
        self->m_Locals.m_pPerception && self->m_Locals.m_pPerception->m_lKind == 22 ? 0 : self->m_Locals.m_lLevel;
    KVN_RETURN();
    KVN_END();
}

namespace {

// Handler k takes 2600 + 2k and 2601 + 2k.
bool Takes(unsigned short id, int k)
{
    // Each k owns two ids: k = 0 takes 2600 and 2601, k = 3 takes 2606 and 2607. The six handlers
    // together cover 2600 to 2611.
    return id == kMsgRouteFirst + 2 * k || id == kMsgRouteFirst + 2 * k + 1;
}

void InnerMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Noted before the test, so the notes list each handler a message reached, including the one
    // that took it.
    Note("h-inner", ctx, id);
    // Names g_Inner and not ctx->m_pCurrent, which may be a state nested deeper; the message goes
    // on outward from the state that owns this handler.
    if (!Takes(id, 0))
        KvPassOn(ctx, &g_Inner, id, payload);
}

void MiddleMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    Note("h-middle", ctx, id);
    if (!Takes(id, 1))
        KvPassOn(ctx, &g_Middle, id, payload);
}

void OuterMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    Note("h-outer", ctx, id);
    if (!Takes(id, 2))
        KvPassOn(ctx, &g_Outer, id, payload);
}

void CornersMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The cases below return before the "h-corners" note, so these messages leave only the notes
    // of their own test.
    switch (id) {
    case kMsgSum: {
        KvHandlerArgs<SSumLocals> call(Sum_f);
        call->m_iA = 2;
        call->m_iB = 3;
        call.Call(ctx);
        Note("sum", ctx, call->m_iResult);
        return;
    }
    case kMsgBig: {
        KvHandlerArgs<SBigLocals> call(Big_f);
        for (int i = 0; i < 74; ++i)
            call->m_aiValues[i] = i + 1;
        call.Call(ctx);
        Note("big-result", ctx, call->m_iResult);
        return;
    }
    case kMsgFork:
        KvHandlerCall(ctx, &ForkIt_fc);
        return;
    case kMsgForever:
        KvHandlerCall(ctx, &Forever_fc);
        Note("forever-back", ctx);
        return;
    case kMsgEnd:
        KvHandlerCall(ctx, &Ender_fc);
        Note("end-back", ctx);
        return;
    case kMsgPriority:
        KvHandlerCall(ctx, &Prio_fc);
        return;
    case kMsgAlien:
        KvHandlerCall(ctx, &AlienFromHandler_fc);
        return;
    case kMsgQueueHolder:
        // Holder waits, so it goes through KvHandlerCallAny and can stay queued after the handler
        // has returned.
        KvHandlerCallAny(ctx, &Holder_fc);
        return;
    case kMsgEmptySlot:
        // Tries both kinds of handler call with a null descriptor; the note shows that the handler
        // got past them.
        KvHandlerCall(ctx, nullptr);
        KvHandlerCallAny(ctx, nullptr);
        Note("empty-back", ctx);
        return;
    case kMsgUnwind:
        __kv_rt_unwind(ctx);
        return;
    case kMsgChange:
        // g_pHandlerTarget is null after Reset and has to be set before this message is sent.
        KvHandlerChangeState(ctx, g_pHandlerTarget);
        return;
    case kMsgSlot9:
        // Level 3 goes in both times: kind 5 leaves it at 3, and kind 22 turns it into 0.
        for (uint32_t kind : {5u, 22u}) {
            // Lives on the C++ stack, so the call that gets its address has to be made inside this
            // loop body.
            SKvPerceptionHead perception{kind};
            KvHandlerArgs<SKvSoundLevelArgs> call(KvOwnSlot<KvAdjustSoundPerceptionLevel>(ctx));
            call->Set(3, &perception);
            call.Call(ctx);
            Note("slot9", ctx, call->m_lResult);
        }
        return;
    case kMsgQueueAlien:
        KvHandlerCallAny(ctx, &QueuedAlien_fc);
        return;
    default:
        break;
    }
    Note("h-corners", ctx, id);
    if (!Takes(id, 3))
        KvPassToClass(ctx, id, payload);
}

// The work of the whole routed chain (its six notes) in one handler.
void DirectMessages(_ScriptState* ctx, unsigned short id, void*)
{
    // Writes the same tags in the same order as a message that no routed handler takes, but
    // without "dropped", so the two sets of notes can be compared. It takes any id, including
    // those CornersMessages tests for.
    Note("h-inner", ctx, id);
    Note("h-middle", ctx, id);
    Note("h-outer", ctx, id);
    Note("h-corners", ctx, id);
    Note("h-mid", ctx, id);
    Note("h-base", ctx, id);
}

void MidMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    Note("h-mid", ctx, id);
    // Takes 2608 and 2609.
    if (!Takes(id, 4))
        KvPassToClass(ctx, id, payload);
}

void BaseMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    Note("h-base", ctx, id);
    // Last in the chain, taking 2610 and 2611. An id such as 2612 passes all six handlers and is
    // noted as dropped here.
    if (!Takes(id, 5)) {
        Note("dropped", ctx, id);
        KvPassToClass(ctx, id, payload);
    }
}

}  // namespace

}  // namespace KvCorners
