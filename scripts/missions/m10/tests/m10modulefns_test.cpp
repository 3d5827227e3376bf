// The M10 module's own functions in a caller's script, its library steps stand-ins that note
// their calls: M10_RetrieveItem over the item's distance and owner (a run that someone else's
// pick-up cuts short), M10_ExplodeBombInSuitcase with and without the bomb, M10_ChangeState3.
#include "scripts/missions/m10/m10module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/missions/m10/tests/m10bench.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the level's module functions inside a real script while the library steps they call are
// replaced by stubs. SetUp swaps the stubs' code into the library records and answers the natives
// from g_Notes; Call then queues CallModuleFunction, which fills the arguments, calls the function
// under test and notes its result. The stubs, natives and tests share g_Notes, so a test sets
// distance, owner and failures there first and reads the noted lines afterwards. TearDown must put
// the records back, since they are shared with other tests.
enum : uint32_t { kItem = 501, kSuitcase = 502, kBomb = 503, kThief = 504, kPlayer = 505 };

// SetUp resets the whole record, whereas Call clears just the lines. A test that calls several
// times must therefore set the distance, the owner and the theft count anew, because the run stub
// changes them.
struct SNotes {
    bool m_bInCall = false;  // only the call's steps are noted, not the idle behaviour's around it
    std::vector<std::string> m_Lines;
    // Item to owner. An item without an entry reads as 0, which stands for no owner.
    std::map<uint32_t, uint32_t> m_Owner;
    // The one distance given for any pair of actors; each noted run shortens it by 150.
    float m_fDistance = 0.0f;
    bool m_bPickUpFails = false;
    int m_iRunsBeforeTheft = -1;  // the player takes the item after this many runs (-1: never)
    uint32_t m_lResult = 0;
};
// Global because the stubs are plain script functions with a fixed signature and can't capture the
// fixture.
SNotes g_Notes;

// The body runs once, before the sleep, so a result it stores is in place when the stub returns.
// Braces don't shield commas from the preprocessor: a comma in a body must stand inside
// parentheses, or it splits the macro's arguments.
#define M10T_STUB_(name, Record, body)       \
    float name(_ScriptState* ctx)            \
    {                                        \
        KVN_BEGIN(Record, 0);                \
        if (g_Notes.m_bInCall) {             \
            body;                            \
        }                                    \
        KVN_SLEEP(-7.0f);                    \
        KVN_RETURN();                        \
        KVN_END();                           \
    }
// The theft count is tested and then lowered, so with 1 the first run brings it to 0 and the
// second run hands the item to the player. It then stands at -1 and no later run repeats the
// theft.
M10T_STUB_(StubRun, SBfWaypointArgs, {
    g_Notes.m_Lines.push_back("run " + std::to_string(self->m_Locals.m_rWaypoint) + " " +
                              std::to_string(self->m_Locals.m_lOption));
    g_Notes.m_fDistance -= 150.0f;
    if (g_Notes.m_iRunsBeforeTheft >= 0 && g_Notes.m_iRunsBeforeTheft-- == 0)
        g_Notes.m_Owner[kItem] = kPlayer;
})
M10T_STUB_(StubPickUp, SHmPickUpArgs, {
    g_Notes.m_Lines.push_back("pickup " + std::to_string(self->m_Locals.m_rItem));
    self->m_Locals.m_lResult = g_Notes.m_bPickUpFails ? 0 : 1;
})
M10T_STUB_(StubVisible, SHmActorArgs, { g_Notes.m_Lines.push_back("visible " + std::to_string(self->m_Locals.m_rActor)); })
M10T_STUB_(StubDetach, SHmItemArgs, {
    g_Notes.m_Lines.push_back("detach " + std::to_string(self->m_Locals.m_rItem));
    self->m_Locals.m_lResult = 1;
})
M10T_STUB_(StubAttach, SHmItemArgs, { g_Notes.m_Lines.push_back("attach " + std::to_string(self->m_Locals.m_rItem)); })
M10T_STUB_(StubRange, SBfAnimRangeArgs, {
    g_Notes.m_Lines.push_back("range " + std::to_string(self->m_Locals.m_nAnim) + " " +
                              std::to_string(static_cast<int>(self->m_Locals.m_fFirst)) + "-" +
                              std::to_string(static_cast<int>(self->m_Locals.m_fLast)) + " mode " +
                              std::to_string(self->m_Locals.m_lMode));
})
M10T_STUB_(StubSegment, SBfAnimArgs, {
    g_Notes.m_Lines.push_back("segment " + std::to_string(self->m_Locals.m_nAnim) + " mode " +
                              std::to_string(self->m_Locals.m_lMode));
})
#undef M10T_STUB_

// A character's call of a module function (its members' offsets given), the result kept.
struct SCallerLocals {
    _FUNCTIONCONTROLLER* m_pFunction;
    // A pointer to the fixture's offsets and not a copy, so they have to stay alive until the call
    // has returned.
    const M10::SCallerMembers* m_pMembers;
};
float CallModuleFunction(_ScriptState* ctx)
{
    KVN_BEGIN(SCallerLocals, 256);
    g_Notes.m_bInCall = true;
    // The arguments are written straight into the callee's frame and must be there before
    // KVN_CALL. Assigning the full record also zeroes the result, so an answer left from an
    // earlier call can't be taken for this one's.
    reinterpret_cast<KvFrame<M10::SItemFnArgs>*>(self->m_Header.m_pCallee)->m_Locals = {self->m_Locals.m_pMembers, 0, 0,
                                                                                       0, 0, 0};
    KVN_CALL(*self->m_Locals.m_pFunction);
    g_Notes.m_bInCall = false;
    // The result is read from the same frame, before any further call from this script could reuse
    // it.
    g_Notes.m_lResult = reinterpret_cast<KvFrame<M10::SItemFnArgs>*>(self->m_Header.m_pCallee)->m_Locals.m_lResult;
    // This line also marks the end of the call: the loop in Call waits for it.
    g_Notes.m_Lines.push_back("returned " + std::to_string(g_Notes.m_lResult));
    KVN_RETURN();
    KVN_END();
}
KVN_SCRIPT_DATA(M10) _FUNCTIONCONTROLLER g_CallModuleFunction = {&CallModuleFunction, KvFrameSize<SCallerLocals>(), 0, 0,
                                                                 nullptr};

class M10ModuleFns : public kvntest::M10Bench {
protected:
    void SetUp() override
    {
        M10Bench::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this test the
        // swaps below would go on with a world that is not set up.
        if (HasFatalFailure())
            return;
        g_Notes = SNotes{};
        SLibraryRecords& l = M10::Library();
        Swap(&l.m_Basefunc.m_RunToWaypoint, &StubRun);
        // The caller's class has the library civilian as its base, so its table is the one these
        // steps are looked up in. RunToWaypoint is replaced through its own record instead.
        _FUNCTIONCONTROLLER** table = l.m_Civilian.m_Root.m_ppFunctions;
        Swap(table[HmPickUpItemWithLeftHand::kIndex], &StubPickUp);
        Swap(table[HmMakeActorVisible::kIndex], &StubVisible);
        Swap(table[HmDetachItemFromLeftHand::kIndex], &StubDetach);
        Swap(table[HmAttachItemToLeftHand::kIndex], &StubAttach);
        Swap(table[BfPlayAnimationRangeAndWait::kIndex], &StubRange);
        Swap(table[BfPlayAnimationSegmentAndWait::kIndex], &StubSegment);
        m_pWorld->Word("Silevelcontrol__Gettesker", kPlayer);
        m_pWorld->Function("Item__Getowner", [](ScriptCall* c) {
            c->m_lWordResult = g_Notes.m_Owner[static_cast<uint32_t>(c->m_aWords[0])];
        });
        m_Distance = [](uint32_t, uint32_t) { return g_Notes.m_fDistance; };
        // The two suitcase animations get the ids 60 and 61, which return in the expected trace;
        // another name gives 0.
        m_pWorld->Function("Item__Getanim", [](ScriptCall* c) {
            const std::string name = reinterpret_cast<const char*>(c->m_aWords[1]);
            c->m_lWordResult = name == M10::kSuitcasePutAnim ? 60 : name == M10::kSuitcaseGetAnim ? 61 : 0;
        });
        // Captures the fixture because m_bBomb changes between calls; the bomb is found only when
        // it is set and the name matches.
        m_pWorld->Function("Item__Getitemincontainer", [this](ScriptCall* c) {
            const std::string name = reinterpret_cast<const char*>(c->m_aWords[1]);
            c->m_lWordResult = m_bBomb && name == M10::kBombItem ? kBomb : 0;
        });
        for (const char* row : {"Item__Playanimsegment", "Ztk3Actor__Lockubanim", "Zactor__Addtoforcedrawoffscreenlist",
                                "Zactor__Removefromforcedrawoffscreenlist"})
            m_pWorld->Word(row, 0);
        // The caller: the sheik's least form, its first own words the members (item, suitcase and
        // the put, get and check animations 70, 71, 72).
        const SMissionLeastForm& sheik = M10::g_aLeastForms[M10::kM10Sheik];
        // The first 19 bytes are the inherited properties, left at zero. The sheik's own are 16 +
        // 1 + 9 = 26 words of four bytes; five are filled here and the resize pads the rest with
        // zeros, to 123 bytes in all.
        std::vector<uint8_t> b(19, 0);
        for (uint32_t w : {uint32_t{kItem}, uint32_t{kSuitcase}, 70u, 71u, 72u})
            Put(b, w);
        b.resize(19 + 26 * 4, 0);
        m_pCaller = NewScript("Caller", "m10_m10_sheik", b, 4);
        const uint32_t at = sheik.m_lOwnAt;
        // The offsets follow the order in which the words were put: item, suitcase, put, get and
        // check animation, four bytes apart from the class's first own word.
        m_Members = {at, at + 4, at + 8, at + 12, at + 16};
    }
    void TearDown() override
    {
        // Restoring in reverse order means that a record swapped twice ends up with its first,
        // real content.
        for (auto it = m_Saved.rbegin(); it != m_Saved.rend(); ++it)
            *it->first = it->second;
        M10Bench::TearDown();
    }
    // Saves the whole record but replaces just the code pointer. The frame size stays that of the
    // real function, so a stub has to use the same argument record.
    void Swap(_FUNCTIONCONTROLLER* d, ScriptFunction code)
    {
        m_Saved.emplace_back(d, *d);
        d->m_pfnCode = code;
    }
    // Runs the function in the caller's script to its return (at most 200 frames).
    void Call(_FUNCTIONCONTROLLER* function)
    {
        // Needed before queueing, because a "returned" line left by the previous call would end
        // the loop at once.
        g_Notes.m_Lines.clear();
        QueueCall(m_pCaller, &g_CallModuleFunction, SCallerLocals{function, &m_Members});
        // rfind with position 0 tests whether the last line begins with "returned". A function
        // that never returns stops at 200 frames, and the missing line then fails the comparison.
        for (int i = 0; i < 200 && (g_Notes.m_Lines.empty() || g_Notes.m_Lines.back().rfind("returned", 0) != 0); ++i)
            Run(m_pCaller, 1);
    }
    ZScriptC* m_pCaller = nullptr;
    M10::SCallerMembers m_Members{};
    std::vector<std::pair<_FUNCTIONCONTROLLER*, _FUNCTIONCONTROLLER>> m_Saved;
    bool m_bBomb = false;
};

// Distance and owner: what the character does and what it answers.
TEST_F(M10ModuleFns, RetrieveItemRunsOnlyForAnUnownedItemInReachAndGivesUpWhenSomeoneTakesIt)
{
    const std::string item = std::to_string(kItem), own = std::to_string(Root(m_pCaller)->m_rGeom);
    struct SCase {
        const char* m_pWhat;
        float m_fDistance;
        uint32_t m_rOwner;  // 0 none, 1 the caller, else that owner
        int m_iRunsBeforeTheft;
        bool m_bPickUpFails;
        std::vector<std::string> m_Lines;
    };
    const std::string run = "run " + item + " 0", pick = "pickup " + item, seen = "visible " + std::to_string(kPlayer);
    // From 500 the runs lead to 350, 200 and 50, and running ends once the distance is 100 or
    // less, so there are three runs. From 250 one run reaches exactly 100. An item already held
    // answers 1 even at 5000, and 501 answers 0 without a step. In the theft case the second run
    // ends at 180 with the player as owner, so no pick-up follows.
    const std::vector<SCase> table = {
        {"held, far away", 5000.0f, 1, -1, false, {"returned 1"}},
        {"beyond 500", 501.0f, 0, -1, false, {"returned 0"}},
        {"at 500", 500.0f, 0, -1, false, {run, run, run, pick, "returned 1"}},
        {"at 100", 100.0f, 0, -1, false, {pick, "returned 1"}},
        {"at 250", 250.0f, 0, -1, false, {run, pick, "returned 1"}},
        {"held by another, near", 50.0f, kThief, -1, false, {seen, "returned 0"}},
        {"taken while running", 480.0f, 0, 1, false, {run, run, seen, "returned 0"}},
        {"the pick-up fails", 80.0f, 0, -1, true, {pick, seen, "returned 0"}},
    };
    for (const SCase& c : table) {
        SCOPED_TRACE(c.m_pWhat);
        g_Notes.m_fDistance = c.m_fDistance;
        // The caller's id is known only at run time, so the table's 1 is translated here;
        // assigning the map drops the previous case's owner.
        g_Notes.m_Owner = {{kItem, c.m_rOwner == 1 ? Root(m_pCaller)->m_rGeom : c.m_rOwner}};
        g_Notes.m_iRunsBeforeTheft = c.m_iRunsBeforeTheft;
        g_Notes.m_bPickUpFails = c.m_bPickUpFails;
        Call(M10::ModuleFunction("M10_RetrieveItem"));
        EXPECT_EQ(g_Notes.m_Lines, c.m_Lines);
    }
    (void)own;
}

TEST_F(M10ModuleFns, ExplodeBombInSuitcasePutsItDownSetsTheBombOffAndTakesItUp)
{
    const std::string suitcase = std::to_string(kSuitcase);
    for (const bool bomb : {true, false}) {
        SCOPED_TRACE(bomb ? "with the bomb" : "without");
        m_bBomb = bomb;
        // The trace keeps growing over both passes, so the counts below start from this position;
        // otherwise the second pass would include the first one's entries.
        const size_t from = m_pWorld->m_Trace.size();
        Call(M10::ModuleFunction("M10_SetOffSuitcaseBomb"));
        // The steps and the result are the same with and without the bomb. The suitcase leaves the
        // hand between frames 22 and 23 of animation 70 and returns to it between frames 30 and 31
        // of animation 71, with the check animation 72 in between.
        EXPECT_EQ(g_Notes.m_Lines,
                  (std::vector<std::string>{"range 70 0-22 mode 1", "detach " + suitcase, "range 70 23-64 mode 1",
                                            "segment 72 mode 1", "range 71 0-30 mode 1", "attach " + suitcase,
                                            "range 71 31-48 mode 1", "returned 1"}));
        const std::string own = std::to_string(Root(m_pCaller)->m_rGeom);
        EXPECT_EQ(From("Ztk3Actor__Lockubanim", from),
                  (std::vector<std::string>{"Ztk3Actor__Lockubanim(" + own + ", 0)",
                                            "Ztk3Actor__Lockubanim(" + own + ", 1)"}));
        EXPECT_EQ(From("Item__Playanimsegment", from),
                  (std::vector<std::string>{"Item__Playanimsegment(" + suitcase + ", 60, 2049, 0, -1, 1) -> 0",
                                            "Item__Playanimsegment(" + suitcase + ", 61, 2049, 0, -1, 1) -> 0"}));
        // The bomb makes its one difference here: the command is sent once if the suitcase holds
        // it and not at all if it doesn't.
        EXPECT_EQ(From("send SendCommand 2076", from).size(), bomb ? 1u : 0u);
        EXPECT_EQ(From("Zactor__Addtoforcedrawoffscreenlist", from).size(), 1u);
        EXPECT_EQ(From("Zactor__Removefromforcedrawoffscreenlist", from).size(), 1u);
    }
}

// The state becomes the idle state and the class's EnterIdle (table entry 3) enters it.
TEST_F(M10ModuleFns, ChangeState3StoresTheIdleStateAndEntersIt)
{
    _STATECONTROLLER* target = &M10::Library().m_Basefunc.m_DragAmbient.m_State;
    // Queued directly and not through Call, since this function takes a different argument record
    // from the one CallModuleFunction fills.
    QueueCall(m_pCaller, M10::ModuleFunction("M10_ChangeState"), M10::SChangeStateArgs{target});
    Run(m_pCaller, 5);
    // Both are checked because storing the idle state alone would not move the script; the second
    // expectation shows that it was entered as well.
    EXPECT_EQ(PcVars(Root(m_pCaller))->m_pIdleState, target);
    EXPECT_EQ(Current(m_pCaller), target);
}

}  // namespace
