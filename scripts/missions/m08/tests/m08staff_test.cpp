// The M08 staff on the bench: the waiter base's two switches and the disguise it never ignores;
// the elevator man between his waiting place and the elevator's action; the hall waiter told to
// stay (only while calm), waiting, released by the boss's cancel or by her own get-spanked
// animation, and telling the boss whenever her wait ends.
#include "scripts/missions/m08/tests/m08bench.h"

#include "script/scriptmsgids.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class M08Staff : public kvntest::M08Bench {
protected:
    // Every walk that starts arrives at the next frame.
    void SetUp() override
    {
        M08Bench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->Function("Zactor__Movetolocationq", [this](ScriptCall* c) {
            m_Walking.push_back(static_cast<uint32_t>(c->m_aWords[0]));
            c->m_lWordResult = 1;
        });
    }
    void Walk(ZScriptC* s, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Run(s, 1);
            std::vector<uint32_t> walking;
            walking.swap(m_Walking);
            if (!walking.empty()) {
                uint64_t none[2] = {};
                s->Command(kScriptMsg_pathfinished, none);
            }
        }
    }
    bool WalkUntil(ZScriptC* s, const _STATECONTROLLER* state, int frames)
    {
        for (int i = 0; i < frames && Current(s) != state; ++i)
            Walk(s, 1);
        return Current(s) == state;
    }
    std::vector<uint32_t> m_Walking;
    // The class's property bytes (zero), with its own values written over the last ones.
    static std::vector<uint8_t> Props(const _SCRIPTCREATOR& c, const std::vector<uint8_t>& own)
    {
        size_t n = 0;
        while ((c.m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        std::vector<uint8_t> b(static_cast<size_t>(MissionPropertyBytes(c.m_pProperties, n)), 0);
        std::memcpy(b.data() + b.size() - own.size(), own.data(), own.size());
        return b;
    }
    static std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
    {
        std::vector<uint8_t> b;
        for (uint32_t w : words)
            Put(b, w);
        return b;
    }
    static const M08::SHallwaiterVars* M08Hw(ZScriptC* s)
    {
        return reinterpret_cast<const M08::SHallwaiterVars*>(Root(s)->m_pInstanceVars);
    }
    void Calm(ZScriptC* s, uint32_t level) { PcVars(Root(s))->m_StoredPerception.m_lLevel = level; }
};

TEST_F(M08Staff, TheWaiterBaseSetsItsTwoSwitchesAndNeverIgnoresTheDisguise)
{
    int n = 0;
    for (const auto& [perception, warns] : std::vector<std::pair<uint8_t, uint8_t>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        SCOPED_TRACE(n);
        const std::string name = "Waiter" + std::to_string(n++);
        const size_t from = m_pWorld->m_Trace.size();
        ZScriptC* w = NewScript(name.c_str(), "m08_basewaiter", Props(M08::g_Basewaiter.m_Class, {perception, warns}), 4);
        ASSERT_NE(w->m_pInfo, nullptr);
        EXPECT_EQ((PcVars(Root(w))->m_lPerceptionFlags & kPcIgnoreZones) != 0, perception != 0);
        EXPECT_EQ((CvVars(Root(w))->m_nCivilianFlags & kCvWarnsTrespassers) != 0, warns != 0);
        EXPECT_EQ(From("Ztk3Actor__Setignoredisguise(" + G(w) + ", 0)", from).size(), 1u);
    }
}

TEST_F(M08Staff, TheElevatorManSwitchesTheActionOnEachTimeItGoesOff)
{
    const uint32_t wait = Ref("ElevatorWait"), at = Ref("ElevatorSpot"), action = Ref("ElevatorAction");
    ZScriptC* man = NewScript("Elevatorman", "m08_foodelevatorguy",
                              Props(M08::g_Elevatorguy.m_Class, Words({wait, at, action})), 4);
    ASSERT_TRUE(WalkUntil(man, &M08::g_Elevatorguy.m_WalkToElevator, 50));
    EXPECT_EQ(PcVars(Root(man))->m_pIdleState, &M08::g_Elevatorguy.m_WalkToElevator);
    const size_t from = m_pWorld->m_Trace.size();
    man->Command(kScriptMsg_actionoff, nullptr);
    ASSERT_TRUE(RunUntil(man, &M08::g_Elevatorguy.m_TriggerElevatorAction, 5));
    // He goes to the elevator, stands, switches it on and goes back to his waiting place.
    ASSERT_TRUE(WalkUntil(man, &M08::g_Elevatorguy.m_WalkToElevator, 100));
    EXPECT_EQ(From("send SendCommand " + std::to_string(kScriptMsg_actionon) + " to " + std::to_string(action), from)
                  .size(),
              1u);
    // The action coming on while he is on his way also sends him back.
    man->Command(kScriptMsg_actionoff, nullptr);
    ASSERT_TRUE(RunUntil(man, &M08::g_Elevatorguy.m_TriggerElevatorAction, 5));
    man->Command(kScriptMsg_actionon, nullptr);
    EXPECT_TRUE(RunUntil(man, &M08::g_Elevatorguy.m_WalkToElevator, 3));
}

TEST_F(M08Staff, TheHallWaiterStaysOnlyWhileCalmAndTellsTheBossWhenHerWaitEnds)
{
    const uint32_t boss = Ref("Boss");
    ZScriptC* w = NewScript("Hallwaiter", "m08_bosshallwaiter", Props(M08::g_Hallwaiter.m_Class, Words({boss})), 4);
    ASSERT_NE(w->m_pInfo, nullptr);
    Walk(w, 20);
    auto sent = [&](unsigned short id, size_t from) {
        return From("send SendCommand " + std::to_string(id) + " to " + std::to_string(boss), from).size();
    };
    // Alarmed: the order is dropped and nothing answers.
    Calm(w, 2);
    size_t from = m_pWorld->m_Trace.size();
    w->Command(kScriptMsg_m08_staythereillspankyou, nullptr);
    Run(w, 2);
    EXPECT_EQ(sent(kScriptMsg_m08_illwaitforyoutospankme, from), 0u);
    EXPECT_NE(Current(w), &M08::g_Hallwaiter.m_WaitToBeSpanked);
    // Calm: she tells him she waits and waits, standing.
    Calm(w, 0);
    w->Command(kScriptMsg_m08_staythereillspankyou, nullptr);
    ASSERT_TRUE(RunUntil(w, &M08::g_Hallwaiter.m_WaitToBeSpanked, 3));
    EXPECT_EQ(sent(kScriptMsg_m08_illwaitforyoutospankme, from), 1u);
    Run(w, 30);
    EXPECT_EQ(Current(w), &M08::g_Hallwaiter.m_WaitToBeSpanked);
    // The boss's cancel ends it; leaving tells the boss.
    from = m_pWorld->m_Trace.size();
    w->Command(kScriptMsg_m08_waiterspankcanceled, nullptr);
    Run(w, 2);
    EXPECT_NE(Current(w), &M08::g_Hallwaiter.m_WaitToBeSpanked);
    EXPECT_EQ(sent(kScriptMsg_m08_waiterspankcanceled, from), 1u);
    // Her get-spanked animation run on her while she is not waiting: played to its end, then her
    // cancel to herself, once; it changes nothing.
    Walk(w, 5);
    ASSERT_NE(Current(w), &M08::g_Hallwaiter.m_WaitToBeSpanked);
    from = m_pWorld->m_Trace.size();
    {
        _ScriptState* ctx = Root(w);
        const uint16_t flags = ctx->m_nFlags;
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerArgs<KvNoLocals> call(&M08::g_Hallwaiter.m_PlayGetSpankedAnimation);
        call.Queue(ctx);
        ctx->m_nFlags = flags;
    }
    Walk(w, 10);
    EXPECT_EQ(From("Zlink__Playanimsegment(" + G(w) + ", " + std::to_string(M08Hw(w)->m_iGetSpankedAnim), from).size(), 1u);
    EXPECT_EQ(From("send SendCommand " + std::to_string(kScriptMsg_m08_waiterspankcanceled) + " to " + G(w), from).size(),
              1u);
    EXPECT_EQ(sent(kScriptMsg_m08_waiterspankcanceled, from), 0u);
    EXPECT_NE(Current(w), &M08::g_Hallwaiter.m_WaitToBeSpanked);
}

}  // namespace
