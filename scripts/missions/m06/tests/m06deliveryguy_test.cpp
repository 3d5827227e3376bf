// The delivery guy and his friend on the bench: the route by the draw, the announcement only with
// the suitcase in hand, the put-down only with the suitcase in the left hand (the money, the mark
// and the meeting's end), the surrender to the leader, the run to a drop point out of reach at
// most once a second, the pick-up after a knock-out, his death's notice, and the friend's chat.
#include "scripts/missions/m06/tests/m06deliverybench.h"

namespace {

class M06Deliveryguy : public kvntest::M06DeliveryBench {
protected:
    ZScriptC* NewGuy(float draw = 0.1f)
    {
        m_fRandom = draw;
        ZScriptC* s = New("Guy", "m06_m06_deliveryguy", &M06::Library().m_Civilian.m_Class,
                          {N("Route1"), N("Route2"), N("Route3"), N("Suitcase"), N("Drop"), N("After"), N("TheLeader"),
                           N("MoneyNotify"), N("Entry"), N("HitList")});
        m_fRandom = -1.0f;
        m_Owner[N("Suitcase")] = Root(s)->m_rGeom;
        m_LeftHand[Root(s)->m_rGeom] = N("Suitcase");
        return s;
    }
    static M06::SDeliveryguyVars* Vars(ZScriptC* s) { return M06::DgVars(Root(s)); }
    static _STATECONTROLLER* Dg(M06::EDeliveryguyState s) { return M06::DeliveryguyState(s); }
    _STATECONTROLLER* Path() const { return &M06::Library().m_Basefunc.m_FollowPath.m_State; }
    void Notify(ZScriptC* s, uint32_t waypoint)
    {
        uint32_t payload[4] = {0, waypoint, 0, 0};
        s->Command(kScriptMsg_waypointnotify, payload);
        Frames(1);
    }
    size_t PathListCalls(uint32_t list, size_t from) const
    {
        return Count("Pathfollower__Setexternalwaypointlist(900, " + std::to_string(list) + ")", from);
    }
};

// The draw picks the route (below 0.33, below 0.66, else the third); the suitcase goes into his
// left hand; he walks to the entry point, stands, and follows the route.
TEST_F(M06Deliveryguy, HeTakesTheRouteTheDrawPicksWithTheSuitcaseInHisLeftHand)
{
    for (const auto& [r, want] : std::vector<std::pair<float, int>>{
             {0.0f, 0}, {0.3299f, 0}, {0.33f, 1}, {0.6599f, 1}, {0.66f, 2}, {0.999f, 2}})
        EXPECT_EQ(M06::DeliveryRouteFor(r), want) << r;
    const size_t from = Mark();
    ZScriptC* g = NewGuy(0.5f);
    EXPECT_EQ(PathListCalls(N("Route2"), from), 1u);
    EXPECT_EQ(PathListCalls(N("Route1"), from) + PathListCalls(N("Route3"), from), 0u);
    EXPECT_EQ(Count("Item__Setowner(" + Gs(g) + ", " + std::to_string(N("Suitcase")) + ")", from), 1u);
    EXPECT_EQ(PcVars(Root(g))->m_pThreateningState, Dg(M06::kDgRunToDropPoint));
    EXPECT_EQ((PcVars(Root(g))->m_lPerceptionFlags >> 7) & 5u, 5u);  // bits 7 and 9
    EXPECT_EQ(Vars(g)->m_bDelivered, 0);
    ASSERT_TRUE(FramesUntil(g, Path(), 120));
    EXPECT_GE(Count("Zactor__Movetolocationq(" + Gs(g) + ", " + std::to_string(N("Entry")), from), 1u);
}

// Waypoint 1 with the suitcase: the meeting begins, the leader is told, he stands and waits; one
// who lost the suitcase takes the after-delivery path and announces nothing; other waypoints
// change nothing.
TEST_F(M06Deliveryguy, OnlyTheGuyWithTheSuitcaseAnnouncesHimself)
{
    for (bool holds : {true, false}) {
        SCOPED_TRACE(holds ? "holds it" : "lost it");
        ZScriptC* g = NewGuy();
        Frames(30);
        Notify(g, 2);
        EXPECT_NE(Current(g), Dg(M06::kDgWalkDeliveryRoute));
        if (!holds)
            m_Owner[N("Suitcase")] = N("Floor");
        const size_t from = Mark();
        Notify(g, 1);
        Frames(3);
        EXPECT_EQ(Count(Meeting(true), from), holds ? 1u : 0u);
        EXPECT_EQ(Count(Sent(kScriptMsg_m06_deliversuitcaseready, N("TheLeader")), from), holds ? 1u : 0u);
        EXPECT_EQ(PathListCalls(N("After"), from), holds ? 0u : 1u);
        EXPECT_EQ(Current(g), holds ? Dg(M06::kDgWalkDeliveryRoute) : Path());
        EXPECT_EQ(PcVars(Root(g))->m_pThreateningState, Dg(M06::kDgSurrender));
        m_All.clear();
    }
}

// The order with the suitcase in the left hand: the info line, the event camera on him, the
// suitcase placed at the drop point, the money delivered and marked, the after-delivery path and
// the meeting's end, in this order (the camera starts on its own thread). With anything else in the hand the order is ignored.
TEST_F(M06Deliveryguy, HePutsTheSuitcaseDownOnlyWhenItIsInHisLeftHand)
{
    ZScriptC* g = NewGuy();
    Frames(30);
    Notify(g, 1);
    m_LeftHand[Root(g)->m_rGeom] = N("Newspaper");
    size_t from = Mark();
    g->Command(kScriptMsg_putdownsuitcase, nullptr);
    Frames(5);
    EXPECT_EQ(Current(g), Dg(M06::kDgWalkDeliveryRoute));
    EXPECT_EQ(Count("Tk3Gui__Displaypipinfo", from), 0u);
    m_LeftHand[Root(g)->m_rGeom] = N("Suitcase");
    from = Mark();
    g->Command(kScriptMsg_putdownsuitcase, nullptr);
    ASSERT_TRUE(FramesUntil(g, Path(), 60));
    EXPECT_EQ(Count("Silevelcontrol__Starteventcamera(" + Gs(g) + ", 11, 0, 0)", from), 1u);
    const std::vector<long> order = {
        FirstTraced("Tk3Gui__Displaypipinfo(\"/M06/Info/SuitcaseDelivered\")", from),
        FirstTraced("Zgeom__Copyobjectpos(" + std::to_string(N("Suitcase")) + ", " + std::to_string(N("Drop")) + ")", from),
        FirstTraced(Sent(kScriptMsg_m06_moneydelivered, N("MoneyNotify")), from),
        FirstTraced("Pathfollower__Setexternalwaypointlist(900, " + std::to_string(N("After")) + ")", from),
        FirstTraced(Meeting(false), from)};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(order[i], 0) << i;
        if (i > 0)
            EXPECT_LT(order[i - 1], order[i]) << i;
    }
    EXPECT_EQ(Vars(g)->m_bDelivered, 1);
}

// Dying after the announcement ends the meeting for the level control; no money goes anywhere.
TEST_F(M06Deliveryguy, HisDeathEndsTheMeetingAndDeliversNoMoney)
{
    ZScriptC* g = NewGuy();
    Frames(30);
    Notify(g, 1);
    const size_t from = Mark();
    PcCallSlot<BfHandleDeath>(Root(g));
    EXPECT_EQ(From("send SendCommand", from), (std::vector<std::string>{Meeting(false)}));
    EXPECT_EQ(Count(std::to_string(kScriptMsg_m06_moneydelivered), from), 0u);
}

// A drop point out of reach: one run a second at most, one line; once reachable, he arrives,
// stops being alert and waits on his route.
TEST_F(M06Deliveryguy, AnUnreachableDropPointIsTriedOnceASecond)
{
    ZScriptC* g = NewGuy();
    Frames(30);
    m_Unreachable.insert(N("Drop"));
    const std::string run = "Zactor__Movetolocationq(" + Gs(g) + ", " + std::to_string(N("Drop"));
    size_t from = Mark();
    ChangeTo(g, Dg(M06::kDgRunToDropPoint));
    Frames(50);
    EXPECT_EQ(Current(g), Dg(M06::kDgRunToDropPoint));
    EXPECT_GE(Count(run, from), 4u);
    EXPECT_LE(Count(run, from), 6u);
    m_Unreachable.clear();
    from = Mark();
    ASSERT_TRUE(FramesUntil(g, Dg(M06::kDgWalkDeliveryRoute), 30));
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, CvState(kCv_WalkToSuitcasePlaceState));
    EXPECT_EQ(PcVars(Root(g))->m_pThreateningState, Dg(M06::kDgSurrender));
}

// Seen the leader's body (kind 11 from him): he surrenders, to walk to the suitcase's place
// afterwards; the same from anyone else does not make him surrender.
TEST_F(M06Deliveryguy, TheLeadersBodyMakesHimSurrender)
{
    ZScriptC* g = NewGuy();
    Frames(30);
    Perceive(g, SeenBody, N("Stranger"));
    Frames(1);
    EXPECT_NE(Current(g), Dg(M06::kDgSurrender));
    ChangeTo(g, Path());
    Perceive(g, SeenBody, N("TheLeader"));
    Frames(2);
    EXPECT_EQ(Current(g), Dg(M06::kDgSurrender));
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, CvState(kCv_WalkToSuitcasePlaceState));
    const size_t from = Mark();
    Frames(30);
    EXPECT_GE(Count("Ztk3Actor__Generateaudioevent(" + Gs(g), from) + Count("Ztk3Actor__Playactorspeech(" + Gs(g), from),
              1u);
}

// Back on his feet: without a delivery he walks to the suitcase, picks it up and runs to the drop
// point; after the delivery he goes on with what he did.
TEST_F(M06Deliveryguy, KnockedOutHeFetchesTheSuitcaseUnlessItWasDelivered)
{
    for (bool delivered : {false, true}) {
        SCOPED_TRACE(delivered);
        ZScriptC* g = NewGuy();
        Frames(30);
        Vars(g)->m_bDelivered = delivered;
        m_Owner[N("Suitcase")] = 0;
        const size_t from = Mark();
        QueueCall(g, M06::g_Deliveryguy.m_apFunctions[BfRecoverFromUnconsciousness::kIndex], KvNoLocals{});
        Frames(3);
        const bool fetched = FirstTraced("Zactor__Movetolocationq(" + Gs(g) + ", " + std::to_string(N("Drop")), from) >= 0 ||
                             Current(g) == Dg(M06::kDgRunToDropPoint);
        EXPECT_EQ(fetched, !delivered);
        EXPECT_NE(Current(g), Dg(M06::kDgPickUpSuitcase));
        m_All.clear();
    }
}

// The friend walks to his post, faces the guy, and after 3 s opens the chat: the friend speaks
// the first line as "Guard", the guy the second as "DelGuy", under the chat's prefix.
TEST_F(M06Deliveryguy, TheFriendChatsWithTheGuyFromHisPost)
{
    ZScriptC* g = NewGuy();
    const size_t from = Mark();
    ZScriptC* f = New("Friend", "m06_m06_deliveryguyfriend", &M06::Library().m_Civilian.m_Class,
                      {N("Post"), Root(g)->m_rGeom});
    Frames(60);
    EXPECT_GE(Count("Zactor__Movetolocationq(" + Gs(f) + ", " + std::to_string(N("Post")), from), 1u);
    auto line = [&](ZScriptC* s, int n, const char* role) {
        return "Dialog__Actorplaynextdialog(" + Gs(s) + ", \"" + M06::kFriendChatPrefix + "\", " + std::to_string(n) +
               ", \"" + role + "\")";
    };
    const long opened = FirstTraced(line(f, 1, "Guard"), from);
    ASSERT_GE(opened, 0);
    EXPECT_GT(FirstTraced(line(g, 2, "DelGuy"), from), opened);

    EXPECT_EQ(PcVars(Root(f))->m_pIdleState, &M06::g_Deliveryguyfriend.m_aStates[M06::kDfWalkToPost].m_State);
}

}  // namespace

namespace {

// The delivery on the bench with its three parties: the guy's announcement starts the leader's
// wait, whose order the office guard hears; the guard's order reaches the guy's script, who puts
// the suitcase down, and the level control knows the money is delivered.
TEST_F(M06Deliveryguy, TheAnnouncementTheWaitAndTheOfficeOrderDeliverTheMoney)
{
    std::vector<uint8_t> b = ZeroProperties(&M06::g_Armedwalkie.m_Class);
    for (uint32_t r : {N("Meeting"), N("Wait"), N("Notify1"), N("DeliverySuit"), 0u, N("Notify2"), N("Notify3")})
        Put(b, r);
    ZScriptC* leader = NewScript("Leader", "m06_m06_assassinleader", b, 3);
    m_All.push_back(leader);
    ZScriptC* office = NewGuard("Office", "m06_m06_costumeguardoffice",
                                {N("HitList"), N("RoomList"), 0u, N("OfficePost"), N("DelSuit"), N("Watched")});
    m_fRandom = 0.1f;
    ZScriptC* g = New("Guy", "m06_m06_deliveryguy", &M06::Library().m_Civilian.m_Class,
                      {N("Route1"), N("Route2"), N("Route3"), N("Suitcase"), N("Drop"), N("After"),
                       Root(leader)->m_rGeom, Root(m_pControl)->m_rGeom, N("Entry"), N("HitList")});
    m_fRandom = -1.0f;
    // Each names the next by its geom.
    M06::AlVars(Root(leader))->m_rOfficeGuard = Root(office)->m_rGeom;
    reinterpret_cast<M06::SCostumeguardofficeVars*>(Root(office)->m_pInstanceVars)->m_rDeliveryGuy = Root(g)->m_rGeom;
    m_Owner[N("Suitcase")] = Root(g)->m_rGeom;
    m_LeftHand[Root(g)->m_rGeom] = N("Suitcase");
    Frames(30);
    Notify(g, 1);
    Frames(2);
    EXPECT_EQ(Current(office), M06::CostumeguardState(M06::kCgOfficeTellDeliveryGuy));
    ASSERT_TRUE(FramesUntil(g, Path(), 60));
    EXPECT_EQ(Count(Sent(kScriptMsg_putdownsuitcase, Root(g)->m_rGeom, "SendScriptCommand")), 1u);
    EXPECT_EQ(Vars(g)->m_bDelivered, 1);
    EXPECT_EQ(Control()->m_bMoneyDelivered, 1);
    EXPECT_TRUE(FramesUntil(office, Path(), 200));
}

}  // namespace
