// The movie star: her agent's leaving during her walk lets her go at the first test (no second's
// wait), the crew boss told once per pass and again at every return through her idle state, a
// crew boss of 0 told nothing while she still leaves along her path, and a star whose agent never
// leaves waits for good.
#include "scripts/missions/m01/tests/m01bench.h"

#include "script/scriptmsgids.h"

namespace {

class M01Moviestar : public kvntest::M01Bench {
protected:
    ZScriptC* NewStar(uint32_t boss)
    {
        m_rBoss = boss;
        return NewM01("Star", "m01_m01_moviestar", &M01::g_Moviestar.m_Class, {Ref("StarPath"), boss, Ref("StarWait")});
    }
    size_t Told(size_t from) const { return Traced("send SendScriptCommand 2431 to " + std::to_string(m_rBoss), from).size(); }
    // A walk of five frames, noted.
    static float SlowWalk(_ScriptState* ctx)
    {
        KVN_BEGIN(SBfWaypointArgs, 0);
        if (kvntest::g_CvNotes.m_pWorld)
            kvntest::g_CvNotes.m_pWorld->Note("slowwalk " + std::to_string(self->m_Locals.m_rWaypoint));
        for (self->m_Locals.m_rScript = 0; self->m_Locals.m_rScript < 5; ++self->m_Locals.m_rScript) {
            KVN_SLEEP(kBfWaitFrame);
        }
        KVN_RETURN();
        KVN_END();
    }
    uint32_t m_rBoss = 0;
};

TEST_F(M01Moviestar, TheAgentLeavingDuringHerWalkLetsHerGoAtTheFirstTest)
{
    Replace(&M01::Library().m_Basefunc.m_WalkToWaypoint, &SlowWalk);
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* star = NewStar(Ref("Boss"));
    EXPECT_EQ(Name(star), "WalkAndWaitState");
    ASSERT_EQ(Traced("slowwalk", from).size(), 1u);
    star->Command(kScriptMsg_m01_agentisleaving, nullptr);
    EXPECT_EQ(M01::g_Moviestar.m_Class.m_pRootState, Root(star)->m_pClass->m_pRootState);
    // The rest of the walk and then, with no second's wait, the crew told.
    int frames = 0;
    while (Told(from) == 0 && frames < 40) {
        Frames(star, 1);
        ++frames;
    }
    EXPECT_LE(frames, 6);
    EXPECT_EQ(Traced("slowwalk " + std::to_string(Ref("StarWait")), from).size(), 1u);
    const long told = FirstTraced("send SendScriptCommand 2431", from);
    EXPECT_GT(told, FirstTraced("waitingidle", from));
    EXPECT_GT(told, FirstTraced("stand 0", from));
    Frames(star, 5);
    EXPECT_EQ(Current(star), &M01::Library().m_Basefunc.m_FollowPath.m_State) << Name(star);
    // Every return through her idle state walks back and tells the crew again.
    ChangeTo(star, M01::MoviestarState(M01::kM1St_WalkAndWaitState));
    Frames(star, 30);
    EXPECT_EQ(Told(from), 2u);
}

TEST_F(M01Moviestar, ACrewBossOfZeroHearsNothingAndSheStillLeavesAlongHerPath)
{
    ZScriptC* star = NewStar(0);
    star->Command(kScriptMsg_m01_agentisleaving, nullptr);
    const size_t from = m_pWorld->m_Trace.size();
    Frames(star, 30);
    for (const std::string& send : Traced("send SendScriptCommand 2431", from))
        EXPECT_NE(send.find(" to 0 "), std::string::npos) << send;
    EXPECT_EQ(Current(star), &M01::Library().m_Basefunc.m_FollowPath.m_State) << Name(star);
}

TEST_F(M01Moviestar, WithoutHerAgentLeavingSheWaitsTestingOnceASecond)
{
    ZScriptC* star = NewStar(Ref("Boss"));
    const size_t from = m_pWorld->m_Trace.size();
    Frames(star, 300);
    EXPECT_EQ(Told(from), 0u);
    EXPECT_EQ(Name(star), "WalkAndWaitState");
    // The message is the state's own: it is not passed on.
    star->Command(kScriptMsg_m01_agentisleaving, nullptr);
    EXPECT_EQ(reinterpret_cast<M01::SMoviestarVars*>(Root(star)->m_pInstanceVars)->m_lStarFlags, M01::kM1StarAgentLeaving);
    Frames(star, 15);
    EXPECT_EQ(Told(from), 1u);
}

}  // namespace
