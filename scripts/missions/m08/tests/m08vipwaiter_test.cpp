// The boss's VIP waiter on the bench: her first round (giggle without an answer, undress, shower),
// the boss's calls from the shower (a report that waits for his answer, a giggle that takes his
// answer), every wait waiting its five seconds in tenth-second steps, stolen clothes sending her
// round her list for good, and one scream per entry into her states.
#include "scripts/missions/m08/tests/m08bench.h"

#include "script/scriptmsgids.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humanflight.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class M08Vipwaiter : public kvntest::M08Bench {
protected:
    void SetUp() override
    {
        M08Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Function("Zactor__Movetolocationq", [this](ScriptCall* c) {
            m_lWalks++;
            c->m_lWordResult = 1;
        });
        m_pWorld->Word("Ztk3Actor__Undress", kClothes);
        m_pWorld->Word("Ztk3Actor__Dress", 1);
        m_pWorld->Word("Ztk3Actor__Playlocaleresourceasspeech", 0);
    }
    ZScriptC* NewWaiter()
    {
        const _SCRIPTCREATOR& c = M08::g_Vipwaiter.m_Class;
        size_t n = 0;
        while ((c.m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        std::vector<uint8_t> b(static_cast<size_t>(MissionPropertyBytes(c.m_pProperties, n)), 0);
        m_rBoss = Ref("Boss");
        const uint32_t own[6] = {Ref("Shower"), Ref("Change"), m_rBoss, Ref("Salute"), kWalkList, Ref("Giggle")};
        std::memcpy(b.data() + b.size() - sizeof own, own, sizeof own);
        return NewScript("Vipwaiter", "m08_bosswaiter", b, 4);
    }
    // Frames of 0.1 s; every walk that started arrives at the next.
    void Walk(ZScriptC* s, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Run(s, 1);
            if (m_lWalks != m_lArrived) {
                m_lArrived = m_lWalks;
                uint64_t none[2] = {};
                s->Command(kScriptMsg_pathfinished, none);
            }
        }
    }
    bool WalkUntil(ZScriptC* s, M08::EVipwaiterState state, int frames)
    {
        for (int i = 0; i < frames && Current(s) != &M08::g_Vipwaiter.m_aStates[state].m_State; ++i)
            Walk(s, 1);
        return Current(s) == &M08::g_Vipwaiter.m_aStates[state].m_State;
    }
    const M08::SVipwaiterVars* V(ZScriptC* s) const
    {
        return reinterpret_cast<const M08::SVipwaiterVars*>(Root(s)->m_pInstanceVars);
    }
    size_t ToBoss(unsigned short id, size_t from) const
    {
        return From("send SendScriptCommand " + std::to_string(id) + " to " + std::to_string(m_rBoss), from).size();
    }
    static constexpr uint32_t kClothes = 6060, kWalkList = 606;
    uint32_t m_rBoss = 0;
    uint32_t m_lWalks = 0, m_lArrived = 0;
};

TEST_F(M08Vipwaiter, HerFirstRoundGigglesWithoutAnAnswerUndressesAndShowers)
{
    const size_t from = m_pWorld->m_Trace.size();
    ZScriptC* w = NewWaiter();
    ASSERT_TRUE(WalkUntil(w, M08::kVwGiggle, 10));
    EXPECT_EQ(PcVars(Root(w))->m_pIdleState, &M08::g_Vipwaiter.m_aStates[M08::kVwGiggle].m_State);
    // No answer: she waits her five seconds at the spot, then goes to undress.
    const float t0 = m_fNow;
    ASSERT_TRUE(WalkUntil(w, M08::kVwUndress, 80));
    EXPECT_NEAR(m_fNow - t0, 5.1f, 0.35f);
    EXPECT_EQ(ToBoss(kScriptMsg_m08_impissingcomeandsee, from), 1u);
    EXPECT_EQ(From("Ztk3Actor__Playlocaleresourceasspeech", from).size(), 0u);
    ASSERT_TRUE(WalkUntil(w, M08::kVwShower, 40));
    EXPECT_EQ(V(w)->m_bUndressed, 1);
    EXPECT_EQ(V(w)->m_rClothes, kClothes);
    Walk(w, 50);
    EXPECT_EQ(Current(w), &M08::g_Vipwaiter.m_aStates[M08::kVwShower].m_State);
}

// From the shower: the report waits for the boss's answer (each wait waits, also after an
// earlier answer) and salutes; the giggle takes his answer to her call and giggles.
TEST_F(M08Vipwaiter, EachWaitWaitsForTheBossAndTakesHisAnswer)
{
    ZScriptC* w = NewWaiter();
    ASSERT_TRUE(WalkUntil(w, M08::kVwShower, 150));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        size_t from = m_pWorld->m_Trace.size();
        w->Command(kScriptMsg_m08_comeandsaluteme, nullptr);
        ASSERT_TRUE(WalkUntil(w, M08::kVwNotReady, 60));
        Walk(w, 5);
        ASSERT_EQ(ToBoss(kScriptMsg_m08_comeandsaluteme, from), 1u);
        // Two seconds without an answer: she still waits.
        Walk(w, 20);
        EXPECT_EQ(Current(w), &M08::g_Vipwaiter.m_aStates[M08::kVwNotReady].m_State);
        w->Command(kScriptMsg_m08_comeandsaluteme, nullptr);
        ASSERT_TRUE(WalkUntil(w, M08::kVwUndress, 40));
        EXPECT_EQ(From("Ztk3Actor__Playlocaleresourceasspeech(" + G(w) + ", \"/M08/Oneliners/WaiterNotReady/M08_WNR_01_VIPW\")",
                       from)
                      .size(),
                  1u);
        ASSERT_TRUE(WalkUntil(w, M08::kVwShower, 60));
    }
    // Called to watch: the answer to her call starts the giggle.
    size_t from = m_pWorld->m_Trace.size();
    w->Command(kScriptMsg_m08_impissingcomeandsee, nullptr);
    ASSERT_TRUE(WalkUntil(w, M08::kVwGiggle, 10));
    Walk(w, 5);
    ASSERT_EQ(ToBoss(kScriptMsg_m08_impissingcomeandsee, from), 1u);
    Walk(w, 20);
    EXPECT_EQ(Current(w), &M08::g_Vipwaiter.m_aStates[M08::kVwGiggle].m_State);
    w->Command(kScriptMsg_m08_impissingcomeandsee, nullptr);
    ASSERT_TRUE(WalkUntil(w, M08::kVwShower, 60));
    EXPECT_EQ(From("Ztk3Actor__Playlocaleresourceasspeech(" + G(w) + ", \"/M08/ActorSounds/GayVIPWaiterGiggle\")", from)
                  .size(),
              1u);
}

TEST_F(M08Vipwaiter, StolenClothesSendHerRoundHerListForGood)
{
    m_Lists[kWalkList] = {Ref("Round1"), Ref("Round2")};
    ZScriptC* w = NewWaiter();
    ASSERT_TRUE(WalkUntil(w, M08::kVwShower, 150));
    m_pWorld->Word("Ztk3Actor__Dress", 0);
    w->Command(kScriptMsg_m08_comeandsaluteme, nullptr);
    ASSERT_TRUE(WalkUntil(w, M08::kVwWalkObjectList, 60));
    for (unsigned short call : {kScriptMsg_m08_comeandsaluteme, kScriptMsg_m08_impissingcomeandsee}) {
        w->Command(call, nullptr);
        Walk(w, 30);
        EXPECT_EQ(Current(w), &M08::g_Vipwaiter.m_aStates[M08::kVwWalkObjectList].m_State);
    }
    EXPECT_EQ(V(w)->m_bUndressed, 1);
}

// The first flight after an entry into her states turns into the scream; a second one before
// she comes back into them from a state of the library's does nothing of hers; after the scream
// she goes back to her idle state, and a way back into her states from the library's arms the
// scream again.
TEST_F(M08Vipwaiter, SheScreamsOncePerEntryIntoHerStates)
{
    ZScriptC* w = NewWaiter();
    ASSERT_TRUE(WalkUntil(w, M08::kVwShower, 150));
    auto flee = [&] {
        _ScriptState* ctx = Root(w);
        const uint16_t flags = ctx->m_nFlags;
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerArgs<SHmAnyArgs> call(KvFunctionOf<SHmAnyArgs>{ctx->m_ppFunctions[HmOnFleeStarted::kIndex]});
        call.Queue(ctx);
        ctx->m_nFlags = flags;
    };
    EXPECT_EQ(Root(w)->m_ppFunctions[HmOnFleeStarted::kIndex], &M08::g_Vipwaiter.m_OnFleeStarted);
    const std::string line = "Ztk3Actor__Playlocaleresourceasspeech(" + G(w) +
                             ", \"/M08/Oneliners/BossWaiterScream/M08_BWS_01Waiter\")";
    const size_t from = m_pWorld->m_Trace.size();
    flee();
    ASSERT_TRUE(WalkUntil(w, M08::kVwScream, 5));
    EXPECT_EQ(V(w)->m_bMayScream, 0);
    Walk(w, 5);
    flee();
    Walk(w, 5);
    EXPECT_EQ(Current(w), &M08::g_Vipwaiter.m_aStates[M08::kVwScream].m_State);
    EXPECT_EQ(From(line, from).size(), 2u);
    // Ten seconds on she goes back to her shower (her idle state).
    ASSERT_TRUE(WalkUntil(w, M08::kVwShower, 140));
    EXPECT_EQ(From(line, from).size(), 2u);
    // Back into her states from the library's idle state: the scream is armed again.
    ChangeTo(w, CvState(kCv_IdleState));
    ASSERT_TRUE(WalkUntil(w, M08::kVwShower, 20));
    EXPECT_EQ(V(w)->m_bMayScream, 1);
}

}  // namespace
