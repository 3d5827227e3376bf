// The dog guard: the dog's call taken only when calm, the player's bit 27 deciding calm or attack
// while he looks for the dog (every sighting stopped there), the calming run telling the dog to
// relax when it ends, and the attack ordered once a second without calling the dog off.
#include "scripts/missions/m05/m05module.h"

#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionnatives.h"
#include "tests/support/missionbench.h"

namespace {

// The perception each order raises, noted and not delivered.
float NotePerception(_ScriptState* ctx)
{
    KVN_BEGIN(SBfSendPerceptionArgs, 0);
    kvntest::g_DogNotes.m_Lines.push_back("perceive " + std::to_string(self->m_Locals.m_rObject) + " " +
                                          std::to_string(self->m_Locals.m_lLevel) + " " +
                                          std::to_string(self->m_Locals.m_lKind));
    KVN_RETURN();
    KVN_END();
}

class M05Dogguard : public kvntest::MissionBench {
protected:
    M05Dogguard() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M05::kDgStates; ++i)
            m_pWorld->NameState(M05::DogguardState(static_cast<M05::EDogguardState>(i)), M05::DogguardStateName(i));
        SLibraryRecords& l = M05::Library();
        Stub(l.m_Basefunc.m_RunToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(l.m_Basefunc.m_WalkToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(*l.m_Basefunc.m_apFunctions[BfWalkToWaypointAndUseObject::kIndex], &kvntest::dogstub::Waypoint);
        Stub(l.m_Basefunc.m_SendPerception, &NotePerception);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Ztk3Actor__Ownsownweapon", 1);
        m_pWorld->Function("Engine__Random", [](ScriptCall* c) { c->m_fFloatResult = 0.0f; });
        m_rDog = Ref("Dog");
        m_rPlayer = Ref("Player");
    }
    ZScriptC* NewHandler()
    {
        std::vector<uint8_t> b = ZeroProperties(&M05::Library().m_Guard.m_Class);
        const uint32_t guard[4] = {Ref("Rifle"), 0, 0xFFFFFFFFu, Ref("Quarters")};
        std::memcpy(b.data() + b.size() - 18, guard, sizeof guard);
        for (uint32_t w : {0u, 0u, 0u, m_rDog, 0u, Ref("PatrolA"), Ref("PatrolB"), Ref("DogSearch"), m_rDog})
            Put(b, w);
        ZScriptC* s = NewScript("Handler", "m05_m05_dogguard", b, 4);
        PcStatics().m_rTesker = m_rPlayer;
        return s;
    }
    _STATECONTROLLER* S(M05::EDogguardState s) { return M05::DogguardState(s); }
    size_t Told(unsigned short id, size_t from)
    {
        return From("send SendScriptCommand " + std::to_string(id) + " to " + std::to_string(m_rDog), from).size();
    }
    uint32_t m_rDog = 0, m_rPlayer = 0;
};

TEST_F(M05Dogguard, HePatrolsAndTakesTheDogsCallOnlyWhenCalm)
{
    ZScriptC* g = NewHandler();
    EXPECT_EQ(Current(g), S(M05::kDgPatrol));
    PcVars(Root(g))->m_StoredPerception.m_lLevel = 1;
    g->Command(kScriptMsg_m05_lookfordog, nullptr);
    Run(g, 1);
    EXPECT_NE(Current(g), S(M05::kDgLookForDog));
    PcVars(Root(g))->m_StoredPerception.m_lLevel = 0;
    ChangeTo(g, S(M05::kDgPatrol));
    Run(g, 1);
    g->Command(kScriptMsg_m05_lookfordog, nullptr);
    Run(g, 1);
    EXPECT_EQ(Current(g), S(M05::kDgLookForDog));
    EXPECT_EQ(PcVars(Root(g))->m_lMinInterestLevel, 2u);
    // Not seeing the player, he calls the dog back and patrols again.
    const size_t from = m_pWorld->m_Trace.size();
    for (int i = 0; i < 300 && Current(g) == S(M05::kDgLookForDog); ++i)
        Run(g, 1);
    EXPECT_EQ(Current(g), S(M05::kDgPatrol));
    EXPECT_EQ(Told(kScriptMsg_m05_guardorderdogrelax, from), 1u);
    EXPECT_EQ(PcVars(Root(g))->m_lMinInterestLevel, 0u);
}

// Sightings while he looks for the dog: the player with bit 27 clear is calmed down for (the
// relax order when the run ends), with it set the dog is set on him; another object, nothing.
TEST_F(M05Dogguard, ThePlayersBitTwentySevenPicksCalmingOrAttack)
{
    const uint32_t player = m_rPlayer;
    struct SCase {
        uint32_t m_rSeen;
        uint32_t m_lFlags;
        M05::EDogguardState m_eTo;
    } cases[] = {
        {player, 0, M05::kDgRunToDog},
        {player, (1u << 26) | (1u << 28), M05::kDgRunToDog},
        {player, 1u << 27, M05::kDgOrderAttack},
        {m_rDog, 1u << 27, M05::kDgLookForDog},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_lFlags);
        ZScriptC* g = NewHandler();
        ChangeTo(g, S(M05::kDgLookForDog));
        Run(g, 1);
        uint32_t payload[4] = {c.m_rSeen, c.m_lFlags, 0, 0};
        g->Command(kScriptMsg_objectvisible, payload);
        Run(g, 1);
        EXPECT_EQ(Current(g), S(c.m_eTo));
        EXPECT_EQ(PcVars(Root(g))->m_StoredPerception.m_lLevel, 0u);
        if (c.m_eTo == M05::kDgRunToDog) {
            const size_t from = m_pWorld->m_Trace.size();
            for (int i = 0; i < 200 && Current(g) == S(M05::kDgRunToDog); ++i)
                Run(g, 1);
            EXPECT_EQ(Current(g), S(M05::kDgPatrol));
            EXPECT_EQ(Told(kScriptMsg_m05_guardorderdogrelax, from), 1u);
        }
    }
}

// The attack: the order, a line and a perception of the player once a second; never a relax.
TEST_F(M05Dogguard, TheAttackIsOrderedOnceASecond)
{
    ZScriptC* g = NewHandler();
    kvntest::g_DogNotes.m_Lines.clear();
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(g, S(M05::kDgOrderAttack));
    const float start = m_fNow;
    while (m_fNow < start + 5.0f)
        Run(g, 1);
    const size_t orders = Told(kScriptMsg_m05_guardorderdogattack, from);
    EXPECT_GE(orders, 5u);
    EXPECT_LE(orders, 6u);
    EXPECT_EQ(From("Ztk3Actor__Playlocaleresourceasspeech", from).size(), orders);
    EXPECT_EQ(kvntest::g_DogNotes.m_Lines,
              std::vector<std::string>(orders, "perceive " + std::to_string(PcStatics().m_rTesker) + " 4 2"));
    EXPECT_EQ(Told(kScriptMsg_m05_guardorderdogrelax, from), 0u);
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, S(M05::kDgOrderAttack));
}

}  // namespace
