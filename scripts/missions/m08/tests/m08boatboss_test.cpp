// The boat boss on the bench: waypoint notify 5 before and after the served item is placed, the
// growl routine run once (the path's start diverting to it only the first time) with the food's
// countdown of 3 when it is poisoned, the door item 110 and 111 away from the open door, the VIP
// waiter's salute only while he sits, his follow calls at most four and 25 s apart, and the
// hall waiter told the spanking is off on every way out of it.
#include "scripts/missions/m08/tests/m08bench.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/human/human.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class M08Boatboss : public kvntest::M08Bench {
protected:
    void SetUp() override
    {
        M08Bench::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* walk : {"Zactor__Movetolocationq", "Zactor__Movetoposq"})
            m_pWorld->Function(walk, [this](ScriptCall* c) {
                m_lWalks++;
                c->m_lWordResult = 1;
            });
        m_pWorld->Word("Ztk3Actor__Playlocaleresourceasspeech", 0);
        m_pWorld->Word("Ztk3Actor__Getiteminfectiontype", 0);
        m_pWorld->Word("Item__Getowner", 0);
        m_pWorld->Word("Silevelcontrol__Isdooropen", 0);
        // A guard's start answered as the library's guard bench answers it.
        for (const char* row : {"Ztk3Actor__Setweapontemplate", "Ztk3Actor__Setammoinweapon",
                                "Guardquartercontroller__Initializeweaponstorage", "Guardquartercontroller__Registeractor",
                                "Guardquartercontroller__Accepttask"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Zgeom__Getcontroller", 600);
    }
    static std::vector<uint8_t> Props(const _SCRIPTCREATOR& c, const std::vector<uint32_t>& own)
    {
        size_t n = 0;
        while ((c.m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        std::vector<uint8_t> b(static_cast<size_t>(MissionPropertyBytes(c.m_pProperties, n)), 0);
        std::memcpy(b.data() + b.size() - own.size() * 4, own.data(), own.size() * 4);
        return b;
    }
    ZScriptC* NewBoss()
    {
        m_rVip = Ref("VipWaiter");
        m_rHall = m_rHallGeom ? m_rHallGeom : Ref("HallWaiter");
        m_rCallZone = Ref("CallZone");
        m_rStayZone = Ref("StayZone");
        m_rDoor = Ref("Door");
        m_rDoorItem = Ref("DoorItem");
        m_rServed = Ref("Served");
        m_rFood = Ref("Food");
        const std::vector<uint32_t> own = {m_rVip, m_rHall, m_rCallZone, m_rStayZone, Ref("SpankSpot"), 6, 7, kSuit1,
                                           kSuit2, m_rDoor, Ref("DoorWaypoint"), m_rDoorItem, m_rServed, m_rFood,
                                           Ref("GrowlSpot"), Ref("WaitSpot"), Ref("Toilet"), Ref("SearchSpot"),
                                           Ref("FacePoint"), 20, 21};
        // A guard with a weapon template (one without stays dragged along).
        std::vector<uint8_t> b = Props(M08::g_Boatboss.m_Class, own);
        const uint32_t gun = Ref("GunTemplate");
        std::memcpy(b.data() + kCivilianBytes, &gun, 4);
        return NewScript("Boss", "m08_boatboss", b, 4);
    }
    void Walk(ZScriptC* s, int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i) {
            Run(s, 1, step);
            if (m_lWalks != m_lArrived) {
                m_lArrived = m_lWalks;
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
    static _STATECONTROLLER* St(M08::EBoatbossState s) { return &M08::g_Boatboss.m_aStates[s].m_State; }
    static _STATECONTROLLER* Path() { return &BasefuncInUse()->m_FollowPath.m_State; }
    const M08::SBoatbossVars* V(ZScriptC* s) const
    {
        return reinterpret_cast<const M08::SBoatbossVars*>(Root(s)->m_pInstanceVars);
    }
    void Notify(ZScriptC* s, uint32_t n)
    {
        uint32_t payload[4] = {Ref("PathPoint"), n, 0, 0};
        s->Command(kScriptMsg_waypointnotify, payload);
    }
    size_t Said(const std::string& line, size_t from) const
    {
        return From("Ztk3Actor__Playlocaleresourceasspeech(" + std::to_string(Ref0()) + ", \"" + line + "\")", from).size();
    }
    uint32_t Ref0() const { return m_rBossGeom; }

    static constexpr uint32_t kSuit1 = 71, kSuit2 = 72;
    static constexpr size_t kCivilianBytes = 19;
    uint32_t m_rVip = 0, m_rHall = 0, m_rCallZone = 0, m_rStayZone = 0, m_rDoor = 0, m_rDoorItem = 0, m_rServed = 0,
             m_rFood = 0, m_rBossGeom = 0, m_rHallGeom = 0;
    uint32_t m_lWalks = 0, m_lArrived = 0;
};

TEST_F(M08Boatboss, NotifyFiveGrowlsOnlyOnceTheServedItemIsPlacedAndTheGrowlRunsOnce)
{
    for (const uint32_t poison : {0u, 13u}) {
        SCOPED_TRACE(poison);
        m_pWorld->Word("Ztk3Actor__Getiteminfectiontype", poison);
        ZScriptC* boss = NewBoss();
        m_rBossGeom = Root(boss)->m_rGeom;
        Walk(boss, 5);
        ASSERT_EQ(PcVars(Root(boss))->m_pIdleState, Path());
        const size_t from = m_pWorld->m_Trace.size();
        Notify(boss, 5);
        Walk(boss, 3);
        EXPECT_NE(Current(boss), St(M08::kBbGrowlIdle));
        boss->Command(kScriptMsg_itemplaced, nullptr);
        EXPECT_EQ(V(boss)->m_bServedItemPlaced, 1);
        Notify(boss, 5);
        ASSERT_TRUE(WalkUntil(boss, St(M08::kBbGrowlIdle), 5));
        ASSERT_TRUE(WalkUntil(boss, Path(), 200));
        EXPECT_EQ(V(boss)->m_bGrowlDone, 1);
        EXPECT_EQ(Said("/M08/ActorSounds/BoatGangBossGrowling", from), 1u);
        EXPECT_EQ(BfVars(Root(boss))->m_cPendingDamageKind, static_cast<int8_t>(poison));
        EXPECT_EQ(BfVars(Root(boss))->m_pInfectionThread != nullptr, poison != 0);
        // His path starting again does not divert to the growl a second time.
        ChangeTo(boss, St(M08::kBbTellWaiterToStay));
        ASSERT_TRUE(WalkUntil(boss, Path(), 100));
        Walk(boss, 20);
        EXPECT_EQ(Said("/M08/ActorSounds/BoatGangBossGrowling", from), 1u);
        EXPECT_NE(Current(boss), St(M08::kBbGrowlIdle));
    }
}

// The open door with its item 110 away: he closes it himself; 111 away, or the item carried: the
// running search (three stops) and then the close.
TEST_F(M08Boatboss, TheDoorItemAHundredAndTenAwayIsThereAndOneMoreIsMissing)
{
    m_pWorld->Word("Silevelcontrol__Isdooropen", 1);
    struct SCase {
        float m_fDistance;
        uint32_t m_lOwner;
        bool m_bSearch;
    };
    int n = 0;
    for (const SCase& c : std::vector<SCase>{{110.0f, 0, false}, {111.0f, 0, true}, {50.0f, 999, true}}) {
        SCOPED_TRACE(n++);
        m_pWorld->Floats("Scene__Getdistancebetweenobjects", {c.m_fDistance});
        m_pWorld->Word("Item__Getowner", c.m_lOwner);
        ZScriptC* boss = NewBoss();
        Walk(boss, 5);
        const size_t from = m_pWorld->m_Trace.size();
        Notify(boss, 4);
        bool searched = false, closing = false;
        for (int i = 0; i < 400 && (i < 2 || Current(boss) != Path()); ++i) {
            Walk(boss, 1);
            searched = searched || Current(boss) == St(M08::kBbRunAndCloseDoor);
            closing = closing || Current(boss) == St(M08::kBbCloseDoor);
        }
        EXPECT_TRUE(closing || searched);
        EXPECT_EQ(Current(boss), Path());
        EXPECT_EQ(searched, c.m_bSearch);
        EXPECT_EQ(From("send SendCommand " + std::to_string(kScriptMsg_doorclose) + " to " + std::to_string(m_rDoor), from)
                      .size(),
                  1u);
    }
}

TEST_F(M08Boatboss, HeAnswersTheVipWaitersReportOnlyWhileSeated)
{
    ZScriptC* boss = NewBoss();
    m_rBossGeom = Root(boss)->m_rGeom;
    Walk(boss, 5);
    const std::string toVip = "send SendScriptCommand " + std::to_string(kScriptMsg_m08_comeandsaluteme) + " to " +
                              std::to_string(m_rVip);
    size_t from = m_pWorld->m_Trace.size();
    boss->Command(kScriptMsg_m08_comeandsaluteme, nullptr);
    EXPECT_EQ(From(toVip, from).size(), 0u);
    // His seat hooks (the library calls them when he sits down and stands up).
    auto hook = [&](uint32_t slot) {
        _ScriptState* ctx = Root(boss);
        const uint16_t flags = ctx->m_nFlags;
        ctx->m_nFlags = static_cast<uint16_t>(flags | _ScriptState::kHandler);
        KvHandlerArgs<SHmAnyArgs> call(KvFunctionOf<SHmAnyArgs>{ctx->m_ppFunctions[slot]});
        call.Call(ctx);
        ctx->m_nFlags = flags;
    };
    hook(145);
    EXPECT_EQ(V(boss)->m_bSeated, 1);
    EXPECT_EQ(PcVars(Root(boss))->m_lMinInterestLevel, 2u);
    boss->Command(kScriptMsg_m08_comeandsaluteme, nullptr);
    EXPECT_EQ(From(toVip, from).size(), 1u);
    EXPECT_EQ(Said("/M08/Oneliners/BossCallsVIPWaiter/M08_BCVW_01PB", from), 1u);
    hook(146);
    EXPECT_EQ(V(boss)->m_bSeated, 0);
    EXPECT_EQ(PcVars(Root(boss))->m_lMinInterestLevel, 0u);
    from = m_pWorld->m_Trace.size();
    boss->Command(kScriptMsg_m08_comeandsaluteme, nullptr);
    EXPECT_EQ(From(toVip, from).size(), 0u);
}

// Seen in an accepted outfit inside the call zone without the served item: he follows, at most
// four times in the mission and no sooner than 25 s after his last call.
TEST_F(M08Boatboss, HeFollowsThePlayerAtMostFourTimesTwentyFiveSecondsApart)
{
    const uint32_t player = Ref("Player");
    ZScriptC* boss = NewBoss();
    PcStatics().m_rTesker = player;
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", kSuit2);
    Walk(boss, 5);
    uint64_t zone[2] = {m_rCallZone, player};
    boss->Command(kScriptMsg_checkinsideenter, zone);
    ASSERT_EQ(V(boss)->m_bInCallZone, 1);
    std::vector<float> calls;
    for (int round = 0; round < 12; ++round) {
        Walk(boss, 100);  // 10 s
        uint32_t seen[4] = {player, 0, 0, 0};
        boss->Command(kScriptMsg_objectvisible, seen);
        EXPECT_EQ(V(boss)->m_bSuitAccepted, 1);
        Walk(boss, 30);
        if (calls.empty() || V(boss)->m_fLastCallTime != calls.back())
            if (V(boss)->m_iFollowCalls > static_cast<int32_t>(calls.size()))
                calls.push_back(V(boss)->m_fLastCallTime);
    }
    EXPECT_EQ(V(boss)->m_iFollowCalls, 4);
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_GT(calls[i] - calls[i - 1], 25.0f);
    // Another outfit clears the acceptance.
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 99);
    uint32_t seen[4] = {player, 0, 0, 0};
    boss->Command(kScriptMsg_objectvisible, seen);
    EXPECT_EQ(V(boss)->m_bSuitAccepted, 0);
}

// The hall waiter's answer starts the spanking; its end (her get-spanked animation played on her
// and his own waited for) and her cancel leave it, and both tell her it is off; a path error
// during it tells her too, and goes on to the guard's handling.
TEST_F(M08Boatboss, EveryWayOutOfTheSpankingTellsTheHallWaiter)
{
    ZScriptC* waiter = NewScript("Hall", "m08_bosshallwaiter", std::vector<uint8_t>(23, 0), 4);
    m_rHallGeom = Root(waiter)->m_rGeom;
    ZScriptC* boss = NewBoss();
    ASSERT_EQ(V(boss)->m_rHallWaiter, Root(waiter)->m_rGeom);
    auto both = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Step({boss, waiter});
            if (m_lWalks != m_lArrived) {
                m_lArrived = m_lWalks;
                uint64_t none[2] = {};
                boss->Command(kScriptMsg_pathfinished, none);
                waiter->Command(kScriptMsg_pathfinished, none);
            }
        }
    };
    both(5);
    const std::string cancel = "send SendCommand " + std::to_string(kScriptMsg_m08_waiterspankcanceled) + " to " +
                               std::to_string(m_rHallGeom);
    const std::string spanked = "Zlink__Playanimsegment(" + std::to_string(m_rHallGeom) + ", " +
                                std::to_string(reinterpret_cast<const M08::SHallwaiterVars*>(Root(waiter)->m_pInstanceVars)
                                                   ->m_iGetSpankedAnim);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        const size_t from = m_pWorld->m_Trace.size();
        boss->Command(kScriptMsg_m08_illwaitforyoutospankme, nullptr);
        both(2);
        ASSERT_EQ(Current(boss), St(M08::kBbSpankWaiter));
        if (way == 1) {
            boss->Command(kScriptMsg_m08_waiterspankcanceled, nullptr);
        } else if (way == 2) {
            uint64_t none[2] = {};
            boss->Command(kScriptMsg_patherror, none);
            both(3);
            EXPECT_GE(From(cancel, from).size(), 1u);
            boss->Command(kScriptMsg_m08_waiterspankcanceled, nullptr);
        }
        for (int i = 0; i < 300 && Current(boss) == St(M08::kBbSpankWaiter); ++i)
            both(1);
        both(3);
        EXPECT_NE(Current(boss), St(M08::kBbSpankWaiter));
        EXPECT_GE(From(cancel, from).size(), 1u);
        if (way == 0)
            EXPECT_EQ(From(spanked, from).size(), 1u);
    }
}

}  // namespace
