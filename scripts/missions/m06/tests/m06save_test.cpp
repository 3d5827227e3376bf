// The money delivery saved on the bench: the leader mid-wait and mid-report, the door guard with
// its count and last rejection time (also out of range), each loaded into the same seven scripts
// the script-save road reads, saved again alike, and run on as the unsaved game.
#include "scripts/missions/m06/tests/m06deliverybench.h"

#include "tests/support/scriptsavebytes.h"

#include <cmath>
#include <limits>

namespace {

class M06Save : public kvntest::M06DeliveryBench {
protected:
    // The road's seven: the level control (the bench's), two walkie carriers, the leader, the
    // delivery guy, the door and the office guards.
    void MakeRoad()
    {
        m_aRoad.push_back(m_pControl);
        for (const char* name : {"Alpha", "Bravo"})
            m_aRoad.push_back(New(name, "m06_m06_armedwalkie", &M06::g_Armedwalkie.m_Class, {}));
        std::vector<uint8_t> b = ZeroProperties(&M06::g_Armedwalkie.m_Class);
        const uint32_t w = N("LeaderWalkie");
        std::memcpy(b.data() + b.size() - 16, &w, 4);
        for (uint32_t r : {N("Meeting"), N("Wait"), N("Notify1"), N("DeliverySuit"), N("OfficeGuard"), N("Notify2"),
                           N("Notify3")})
            Put(b, r);
        m_pLeader = NewScript("TheLeader", "m06_m06_assassinleader", b, 3);
        m_All.push_back(m_pLeader);
        m_Owner[w] = Root(m_pLeader)->m_rGeom;
        m_aRoad.push_back(m_pLeader);
        m_aRoad.push_back(New("Guy", "m06_m06_deliveryguy", &M06::Library().m_Civilian.m_Class,
                              {N("Route1"), N("Route2"), N("Route3"), N("Suitcase"), N("Drop"), N("After"),
                               N("TheLeader"), N("MoneyNotify"), N("Entry"), N("HitList")}));
        m_pDoor = NewGuard("Door", "m06_m06_costumeguarddoor", {N("HitList"), N("RoomList"), N("BirdSuit")});
        m_aRoad.push_back(m_pDoor);
        m_aRoad.push_back(NewGuard("Office", "m06_m06_costumeguardoffice",
                                   {N("HitList"), N("RoomList"), N("Guy"), N("OfficePost"), N("DelSuit"), N("Watched")}));
        Frames(3);
    }
    // Saved, loaded into the same scripts, saved again alike.
    std::string SaveAndReload(const char* seed)
    {
        const std::string saved = kvntest::ScriptSaveBytes(m_aRoad);
        if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
            kvntest::WriteScriptSaveSeed(seed, '\x19', saved);
        EXPECT_TRUE(kvntest::ScriptLoadBytes(saved, m_aRoad));
        EXPECT_EQ(kvntest::ScriptSaveBytes(m_aRoad), saved);
        return saved;
    }
    M06::SCostumeguarddoorVars* Door() const
    {
        return reinterpret_cast<M06::SCostumeguarddoorVars*>(Root(m_pDoor)->m_pInstanceVars);
    }
    _STATECONTROLLER* Path() const { return &M06::Library().m_Basefunc.m_FollowPath.m_State; }

    std::vector<ZScriptC*> m_aRoad;
    ZScriptC* m_pLeader = nullptr;
    ZScriptC* m_pDoor = nullptr;
};

// Mid-wait with the player near: after the load he waits on, and once the player leaves he
// receives the money, as unsaved.
TEST_F(M06Save, ASaveMidWaitLoadsAndTheWaitEndsAsUnsaved)
{
    MakeRoad();
    m_pLeader->Command(kScriptMsg_checkinsideenter, nullptr);
    m_pLeader->Command(kScriptMsg_m06_deliversuitcaseready, nullptr);
    Frames(4);
    ASSERT_EQ(Current(m_pLeader), M06::AssassinleaderState(M06::kAlWaitForDelivery));
    SaveAndReload("m06_midwait");
    EXPECT_EQ(Current(m_pLeader), M06::AssassinleaderState(M06::kAlWaitForDelivery));
    EXPECT_EQ(M06::AlVars(Root(m_pLeader))->m_bPlayerNear, 1);
    Frames(10);
    EXPECT_EQ(Current(m_pLeader), M06::AssassinleaderState(M06::kAlWaitForDelivery));
    const size_t from = Mark();
    m_pLeader->Command(kScriptMsg_checkinsideleave, nullptr);
    Frames(20);
    EXPECT_EQ(Count("enter ReceiveMoneyState", from), 1u);
    EXPECT_EQ(Count("Silevelcontrol__Incimpersonations", from), 1u);
}

// Mid-report, the channel held and the line playing: after the load the channel is his and the
// report started; the line's end sends him to his path and tells the other two.
TEST_F(M06Save, ASaveMidReportLoadsTheChannelAndTheReportEndsAsUnsaved)
{
    MakeRoad();
    SetDelivered(true);
    m_pWorld->Function("Ztk3Actor__Playlocaleresourceasspeech", [](ScriptCall* c) { c->m_lWordResult = 333; });
    m_pLeader->Command(kScriptMsg_itemplaced, nullptr);
    for (int i = 0; i < 40 && M06::g_Armedwalkie.m_Statics.savedWalkieSpeaker != Root(m_pLeader)->m_rGeom; ++i)
        Frames(1);
    Frames(2);
    ASSERT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieSpeaker, Root(m_pLeader)->m_rGeom);
    SaveAndReload("m06_midreport");
    EXPECT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieChannelBusy, 1);
    EXPECT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieSpeaker, Root(m_pLeader)->m_rGeom);
    EXPECT_EQ(reinterpret_cast<M06::SReceiveMoneyVars*>(Root(m_pLeader)->m_pStateVars)->m_bReportStarted, 1);
    const size_t from = Mark();
    Frames(5);
    EXPECT_EQ(Current(m_pLeader), M06::AssassinleaderState(M06::kAlReceiveMoney));
    uint32_t stop[3] = {333, 0, 0};
    m_pLeader->Command(kScriptMsg_msg_soundnotifystopped, stop);
    ASSERT_TRUE(FramesUntil(m_pLeader, Path(), 10));
    EXPECT_EQ(Count(Sent(kScriptMsg_m06_moneydelivered, N("Notify2")), from), 1u);
    EXPECT_EQ(Count(Sent(kScriptMsg_m06_moneydelivered, N("Notify3")), from), 1u);
    EXPECT_EQ(M06::g_Armedwalkie.m_Statics.savedWalkieChannelBusy, 0);
}

// The door's count and last rejection time come back as saved, in range or not: a count past its
// end stays silent, one below zero climbs to the lines, a time ahead of the game (or not a number)
// turns nobody away.
TEST_F(M06Save, TheDoorsCountAndRejectionTimeComeBackAsSavedInRangeOrNot)
{
    MakeRoad();
    struct SCase {
        const char* m_pSeed;
        int32_t m_iCount;
        float m_fLast;
        size_t m_nLines;  // of the next three refusals
        bool m_bRejects;
    };
    const std::vector<SCase> cases = {
        {"m06_door", 1, 2.0f, 1, true},
        {"m06_doorpastrange", 1000000, 1e30f, 0, false},
        {"m06_doorbelowrange", -2, std::numeric_limits<float>::quiet_NaN(), 1, false}};
    std::vector<std::string> spoken;
    m_pWorld->Function("Ztk3Actor__Playlocaleresourceasspeech", [&spoken](ScriptCall* c) {
        spoken.push_back(reinterpret_cast<const char*>(c->m_aWords[1]));
        c->m_lWordResult = 0;
    });
    while (m_fNow < 40.0f)
        Frame(1.0f);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pSeed);
        Door()->m_iRefusalCount = c.m_iCount;
        Door()->m_fLastRejectTime = c.m_fLast;
        SaveAndReload(c.m_pSeed);
        EXPECT_EQ(Door()->m_iRefusalCount, c.m_iCount);
        EXPECT_TRUE(std::isnan(c.m_fLast) ? std::isnan(Door()->m_fLastRejectTime)
                                          : Door()->m_fLastRejectTime == c.m_fLast);
        spoken.clear();
        for (int i = 0; i < 3; ++i) {
            SGdCountArgs a{0};
            QueueCall(m_pDoor, M06::g_Costumeguards.m_Door.m_apFunctions[GdSpeakTrespassWarning::kIndex], a);
            Frames(1);
        }
        size_t lines = 0;
        for (const std::string& s : spoken)
            lines += s.find("LeaderGuardRejectsTK") != std::string::npos;
        EXPECT_EQ(lines, c.m_nLines);
        m_rSuit = N("BirdSuit");
        PcVars(Root(m_pDoor))->m_StoredPerception.m_lLevel = 0;
        ChangeTo(m_pDoor, Path());
        const size_t from = Mark();
        m_pDoor->Command(kScriptMsg_checkinsideenter, nullptr);
        Frames(1);
        EXPECT_EQ(Count("enter TurnToFaceTeskerState", from), c.m_bRejects ? 1u : 0u);
        PcVars(Root(m_pDoor))->m_rFightTarget = 0;
    }
}

}  // namespace
