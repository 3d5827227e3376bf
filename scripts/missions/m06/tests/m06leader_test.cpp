// The assassin leader on the bench: the one wait a level for the player in the delivery suit, the
// receipt (an impersonation only for a delivery the level control does not know, the report and
// the two later notices only with his walkie in hand), the panic only with both other targets
// dead, and his death's notice and sight rules.
#include "scripts/missions/m06/tests/m06deliverybench.h"

namespace {

class M06Leader : public kvntest::M06DeliveryBench {
protected:
    static constexpr float kLineSeconds = 1.0f;  // the bench's walkie lines
    ZScriptC* NewLeader(bool walkie = true)
    {
        std::vector<uint8_t> b = ZeroProperties(&M06::g_Armedwalkie.m_Class);
        const uint32_t w = walkie ? N("LeaderWalkie") : 0u;
        std::memcpy(b.data() + b.size() - 16, &w, 4);
        for (uint32_t r : {N("Meeting"), N("Wait"), N("Notify1"), N("DeliverySuit"), N("OfficeGuard"), N("Notify2"),
                           N("Notify3")})
            Put(b, r);
        ZScriptC* s = NewScript("TheLeader", "m06_m06_assassinleader", b, 3);
        m_All.push_back(s);
        if (walkie)
            m_Owner[w] = Root(s)->m_rGeom;
        Frames(3);
        return s;
    }
    static M06::SAssassinleaderVars* Vars(ZScriptC* s) { return M06::AlVars(Root(s)); }
    static _STATECONTROLLER* Al(M06::EAssassinleaderState s) { return M06::AssassinleaderState(s); }
    _STATECONTROLLER* Path() const { return &M06::Library().m_Basefunc.m_FollowPath.m_State; }
    size_t Impersonations(size_t from) const { return Count("Silevelcontrol__Incimpersonations", from); }
};

TEST_F(M06Leader, HeStartsWithHisWalkieInHandOnHisPath)
{
    ZScriptC* l = NewLeader();
    EXPECT_EQ(Root(l)->m_ppFunctions, M06::g_Assassinleader.m_apFunctions);
    EXPECT_EQ(M06::g_Assassinleader.m_Root.m_nClassLevel, 7);
    EXPECT_EQ(M06::g_Assassinleader.m_Class.m_pBase, &M06::g_Armedwalkie.m_Class);
    EXPECT_EQ(Count("Item__Setowner(" + Gs(l) + ", " + std::to_string(N("LeaderWalkie")) + ")"), 1u);
    EXPECT_TRUE(PcVars(Root(l))->m_lPerceptionFlags & (1u << 7));
    EXPECT_EQ(Vars(l)->m_rMoneyNotify3, N("Notify3"));
    EXPECT_EQ(Current(l), Path());
}

// The player in the delivery suit, before the delivery, while the leader is calm: the wait once
// a level (it sends the office guard its order); any other visit sends him back to his path.
TEST_F(M06Leader, ThePlayerInTheDeliverySuitStartsOneWaitALevel)
{
    ZScriptC* l = NewLeader();
    struct SCase {
        const char* m_pWhat;
        bool m_bSuit, m_bDelivered;
        uint32_t m_lLevel;
        _STATECONTROLLER* m_pWant;
    };
    const std::vector<SCase> cases = {
        {"another suit", false, false, 0, Path()},
        {"delivered already", true, true, 0, Path()},
        {"alarmed", true, false, 4, nullptr},
        {"the first visit", true, false, 3, Al(M06::kAlWaitForDelivery)},
        {"a second visit", true, false, 0, Path()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        ChangeTo(l, Path());
        m_rSuit = c.m_bSuit ? N("DeliverySuit") : N("OtherSuit");
        SetDelivered(c.m_bDelivered);
        PcVars(Root(l))->m_StoredPerception.m_lLevel = c.m_lLevel;
        const size_t from = Mark();
        l->Command(kScriptMsg_checkinsideenter, nullptr);
        EXPECT_EQ(Vars(l)->m_bPlayerNear, 1);
        Frames(1);
        EXPECT_EQ(Current(l), c.m_pWant ? c.m_pWant : Path());
        EXPECT_EQ(Count(Sent(kScriptMsg_telldeliveryguytoputdownsuitcase, N("OfficeGuard")), from) > 0,
                  c.m_pWant == Al(M06::kAlWaitForDelivery));
        l->Command(kScriptMsg_checkinsideleave, nullptr);
        EXPECT_EQ(Vars(l)->m_bPlayerNear, 0);
    }
    EXPECT_EQ(Vars(l)->m_bAwaitingDelivery, 1);
    PcVars(Root(l))->m_StoredPerception.m_lLevel = 0;
}

// The wait: the order to the office guard, to the wait point, and with nobody near a 10-s sit on
// side 2, after which he receives the money (the resume state is the receipt); with the player
// near he sits without limit and starts over.
TEST_F(M06Leader, TheWaitSitsTenSecondsAloneAndStartsOverWhileThePlayerIsNear)
{
    ZScriptC* l = NewLeader();
    SetDelivered(true);
    size_t from = Mark();
    l->Command(kScriptMsg_m06_deliversuitcaseready, nullptr);
    ASSERT_TRUE(FramesUntil(l, Al(M06::kAlReceiveMoney), 20));
    EXPECT_EQ(Count(Sent(kScriptMsg_telldeliveryguytoputdownsuitcase, N("OfficeGuard")), from), 1u);
    EXPECT_EQ(Count("Zactor__Movetolocationq(" + Gs(l) + ", " + std::to_string(N("Wait")), from), 1u);
    EXPECT_EQ(Count("Ztk3Actor__Findsitdowngeom(" + Gs(l), from), 1u);
    EXPECT_EQ(Count(", 2, 0) -> 0", from), 1u);  // the seat search on side 2
    EXPECT_EQ(Impersonations(from), 0u);
    // With the player near: the order again each round, never the receipt.
    ChangeTo(l, Path());
    l->Command(kScriptMsg_checkinsideenter, nullptr);
    from = Mark();
    l->Command(kScriptMsg_m06_deliversuitcaseready, nullptr);
    Frames(20);
    EXPECT_EQ(Current(l), Al(M06::kAlWaitForDelivery));
    EXPECT_GE(Count(Sent(kScriptMsg_telldeliveryguytoputdownsuitcase, N("OfficeGuard")), from), 3u);
    EXPECT_GE(Count("Zactor__Lookat(" + Gs(l) + ", " + std::to_string(m_rTesker) + ")", from), 1u);
    // The player gone: the next round ends in the receipt.
    l->Command(kScriptMsg_checkinsideleave, nullptr);
    from = Mark();
    ASSERT_TRUE(FramesUntil(l, Al(M06::kAlReceiveMoney), 20));
}

// A seat found for the 10-s sit: the human's sit-down states take him from the wait, and he gets
// up into the receipt (not onto his path), once, after the sit's 10 s.
TEST_F(M06Leader, SeatedForTheWaitHeGetsUpIntoTheReceipt)
{
    ZScriptC* l = NewLeader();
    SetDelivered(true);
    m_pWorld->Word("Ztk3Actor__Findsitdowngeom", 1);
    const size_t from = Mark();
    l->Command(kScriptMsg_m06_deliversuitcaseready, nullptr);
    Frames(20);
    EXPECT_EQ(Count(Sent(kScriptMsg_sitdown, Root(l)->m_rGeom), from), 1u);
    EXPECT_NE(Current(l), Al(M06::kAlWaitForDelivery));
    EXPECT_NE(Current(l), Al(M06::kAlReceiveMoney));
    EXPECT_NE(Current(l), Path());
    ASSERT_TRUE(FramesUntil(l, Al(M06::kAlReceiveMoney), 200));
    EXPECT_EQ(Count(Sent(kScriptMsg_telldeliveryguytoputdownsuitcase, N("OfficeGuard")), from), 1u);
    EXPECT_EQ(Impersonations(from), 0u);
}

// The receipt in every case of what the level control knows and of the walkie: the impersonation
// and the first notice only for an unknown delivery (kept as built: a sit that ends before the
// guy's message reaches the level control counts one that was none), the report and the two
// later notices only when the report began.
TEST_F(M06Leader, TheReceiptCountsUnknownDeliveriesAndReportsOnlyWithTheWalkie)
{
    struct SCase {
        bool m_bKnown, m_bWalkie;
        size_t m_nImpersonations;
        bool m_bReport;
    };
    const std::vector<SCase> cases = {
        {false, true, 1, false}, {true, true, 0, true}, {true, false, 0, false}, {false, false, 1, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_bKnown ? "known" : "unknown") + (c.m_bWalkie ? ", walkie" : ", no walkie"));
        ZScriptC* l = NewLeader(true);
        if (!c.m_bWalkie)
            m_Owner[N("LeaderWalkie")] = N("Floor");
        SetDelivered(c.m_bKnown);
        const size_t from = Mark();
        l->Command(kScriptMsg_itemplaced, nullptr);
        Frames(1);
        EXPECT_EQ(Impersonations(from), c.m_nImpersonations);
        EXPECT_EQ(Count(Sent(kScriptMsg_m06_moneydelivered, N("Notify1")), from), c.m_nImpersonations);
        ASSERT_TRUE(FramesUntil(l, Path(), 100));
        Frames(2);
        const std::string report = "AssassinLeaderTalksToBigLeader";  // the trace cuts long names
        EXPECT_EQ(Count(report, from) > 0, c.m_bReport);
        EXPECT_EQ(Count(Sent(kScriptMsg_m06_moneydelivered, N("Notify2")), from), c.m_bReport ? 1u : 0u);
        EXPECT_EQ(Count(Sent(kScriptMsg_m06_moneydelivered, N("Notify3")), from), c.m_bReport ? 1u : 0u);
        if (c.m_bReport) {
            EXPECT_LT(FirstTraced(report, from), FirstTraced(Sent(kScriptMsg_m06_moneydelivered, N("Notify2")), from));
            EXPECT_LT(FirstTraced(Sent(kScriptMsg_m06_moneydelivered, N("Notify2")), from),
                      FirstTraced(Sent(kScriptMsg_m06_moneydelivered, N("Notify3")), from));
        }
        EXPECT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieChannelBusy, 0);
        EXPECT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieSpeaker, 0u);
        m_All.clear();
    }
}

// A report cut short by a change of state lets the channel go and still tells the other two.
TEST_F(M06Leader, AReportCutShortFreesTheChannelAndStillTellsTheOthers)
{
    ZScriptC* l = NewLeader();
    SetDelivered(true);
    m_pWorld->Function("Ztk3Actor__Playlocaleresourceasspeech", [](ScriptCall* c) { c->m_lWordResult = 333; });
    l->Command(kScriptMsg_itemplaced, nullptr);
    const size_t from = Mark();
    for (int i = 0; i < 40 && M06::g_Armedwalkie.m_Statics.savedWalkieSpeaker != Root(l)->m_rGeom; ++i)
        Frames(1);
    ASSERT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieSpeaker, Root(l)->m_rGeom);
    EXPECT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieChannelBusy, 1);
    ChangeTo(l, Path());
    EXPECT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieChannelBusy, 0);
    EXPECT_EQ(Count(Sent(kScriptMsg_m06_moneydelivered, N("Notify2")), from), 1u);
    EXPECT_EQ(Count(Sent(kScriptMsg_m06_moneydelivered, N("Notify3")), from), 1u);
}

// Position 10 with both other targets dead: four panic lines over the walkie, each 3 s after the
// last one's end, then the
// head-look at the meeting point; with one or none dead, back to his path; other positions
// change nothing.
TEST_F(M06Leader, HePanicsAtPositionTenOnlyWithBothOtherTargetsDead)
{
    struct SCase {
        bool m_b2, m_b3;
    };
    for (const SCase& c : std::vector<SCase>{{true, true}, {true, false}, {false, true}, {false, false}}) {
        SCOPED_TRACE(std::to_string(c.m_b2) + std::to_string(c.m_b3));
        ZScriptC* l = NewLeader();
        auto* v = reinterpret_cast<M06::SLevelcontrolVars*>(Root(m_pControl)->m_pInstanceVars);
        v->m_bTarget2Dead = c.m_b2;
        v->m_bTarget3Dead = c.m_b3;
        m_pLines->m_Names.clear();
        m_pLines->m_Times.clear();
        uint32_t at[2] = {9, 0};
        l->Command(kScriptMsg_m06_politicianat, at);
        Frames(1);
        EXPECT_EQ(Current(l), Path());
        at[0] = 10;
        l->Command(kScriptMsg_m06_politicianat, at);
        Frames(200);
        if (c.m_b2 && c.m_b3) {
            ASSERT_EQ(m_pLines->m_Names.size(), 4u);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(m_pLines->m_Names[i], M06::kLeaderPanicLines[i]);
                if (i > 0)
                    EXPECT_NEAR(m_pLines->m_Times[i] - m_pLines->m_Times[i - 1], 3.0f + kLineSeconds, 0.25f);
            }
            EXPECT_EQ(Current(l), Al(M06::kAlPanicWalk));
        } else {
            EXPECT_TRUE(m_pLines->m_Names.empty());
            EXPECT_EQ(Current(l), Path());
        }
        m_All.clear();
    }
}

// His death's hook tells the level control the meeting is over, and only that; the briefing line
// goes over the walkie; kind 2 after the briefcase makes the player his fight target; kind 9
// reaches the walkie carrier only in zone 16.
TEST_F(M06Leader, HisDeathBriefingAndSightRules)
{
    ZScriptC* l = NewLeader();
    size_t from = Mark();
    PcCallSlot<BfHandleDeath>(Root(l));
    EXPECT_EQ(From("send SendCommand", from), (std::vector<std::string>{Meeting(false)}));
    l->Command(kScriptMsg_evm06tellmeyourlocation, nullptr);
    Frames(15);
    ASSERT_EQ(m_pLines->m_Names.size(), 1u);
    EXPECT_EQ(m_pLines->m_Names[0], M06::kLeaderBriefsLine);
    EXPECT_EQ(Current(l), Path());
    // Kind 9 reaches the walkie carrier (which looks at the player) only in zone 16.
    for (uint64_t zone : {15u, 16u}) {
        SCOPED_TRACE(zone);
        m_lZone = zone;
        from = Mark();
        Perceive(l, SeenInUnallowedZone, m_rTesker);
        const long asked = FirstTraced("Silevelcontrol__Getcurrentzone", from);
        ASSERT_GE(asked, 0);
        EXPECT_EQ(FirstTraced("Zactor__Getlookat", static_cast<size_t>(asked)) >= 0, zone == 16);
    }
    // Sight: kind 2 before the briefcase is taken is the carrier's; after it, the attack.
    Perceive(l, SeenTesker, m_rTesker);
    Frames(1);
    EXPECT_NE(PcVars(Root(l))->m_rFightTarget, m_rTesker);
    l->Command(kScriptMsg_m06_briefcasepickedup, nullptr);
    Frames(1);
    EXPECT_EQ(Vars(l)->m_bBriefcaseTaken, 1);
    Perceive(l, SeenTesker, m_rTesker);
    Frames(1);
    EXPECT_EQ(PcVars(Root(l))->m_rFightTarget, m_rTesker);
}

}  // namespace
