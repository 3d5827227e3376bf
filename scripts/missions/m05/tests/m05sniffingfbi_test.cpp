// The sniffing agent: his messages (the check volume, the notify point, the rigging, the teddy
// while patrolling or alarmed), the panties' errand (clean, carried off, owned by someone, rigged
// out of view), the infection's dizziness exactly 15 s after its countdown starts, and the errand
// left early with the panties in hand.
#include "scripts/missions/m05/m05module.h"

#include "script/scriptmsgids.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"
#include "tests/support/missionbench.h"

#include <cmath>

namespace {

float PickUp(_ScriptState* ctx);
float PlaceAt(_ScriptState* ctx);
uint32_t g_lPickUpResult = 1;

class M05Sniffingfbi : public kvntest::MissionBench {
protected:
    M05Sniffingfbi() : MissionBench("M05.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < M05::kSnStates; ++i)
            m_pWorld->NameState(M05::SniffState(static_cast<M05::ESniffState>(i)), M05::SniffStateName(i));
        SLibraryRecords& l = M05::Library();
        Stub(l.m_Basefunc.m_RunToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(l.m_Basefunc.m_WalkToWaypoint, &kvntest::dogstub::Waypoint);
        Stub(*l.m_Basefunc.m_apFunctions[BfWalkToWaypointAndUseObject::kIndex], &kvntest::dogstub::Waypoint);
        Stub(l.m_Basefunc.m_StartEventCamera, &kvntest::dogstub::Camera);
        Stub(*l.m_Human.m_apFunctions[HmPickUpItemWithLeftHand::kIndex], &PickUp);
        Stub(HumanEverydayInUse()->m_PlaceLeftHandItemAtObject, &PlaceAt);
        m_pWorld->Word("Ztk3Actor__Currentweaponcanbeholstered", 1);
        m_pWorld->Word("Ztk3Actor__Ownsownweapon", 1);
        m_pWorld->Function("Engine__Random", [](ScriptCall* c) { c->m_fFloatResult = 0.0f; });
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [this](ScriptCall* c) { c->m_fFloatResult = m_fMoved; });
        m_pWorld->Function("Item__Getowner", [this](ScriptCall* c) { c->m_lWordResult = m_rOwner; });
        g_lPickUpResult = 1;
        m_rPanties = Ref("Panties");
        m_rPlace = Ref("PantiesPlace");
        m_rWaypoint = Ref("PantiesWaypoint");
        m_rSearch = Ref("SearchPoint");
    }
    ZScriptC* NewAgent()
    {
        std::vector<uint8_t> b = ZeroProperties(&M05::Library().m_Guard.m_Class);
        const size_t at = b.size() - 18;
        const uint32_t guard[4] = {Ref("Rifle"), 0, 0xFFFFFFFFu, Ref("Quarters")};
        std::memcpy(b.data() + at, guard, sizeof guard);
        for (uint32_t w : {0u, 0u, 0u, 0u, 0u, 7u, m_rPanties, m_rPlace, m_rWaypoint, m_rSearch})
            Put(b, w);
        ZScriptC* s = NewScript("Agent", "m05_m05_sniffingfbi", b, 4);
        m_rOwn = static_cast<uint32_t>(Root(s)->m_rGeom);
        return s;
    }
    _STATECONTROLLER* S(M05::ESniffState s) { return M05::SniffState(s); }
    _STATECONTROLLER* FollowPath() { return &M05::Library().m_Basefunc.m_FollowPath.m_State; }
    M05::SSniffVars* Vars(ZScriptC* s) { return reinterpret_cast<M05::SSniffVars*>(Root(s)->m_pInstanceVars); }
    // Runs the errand to its end (back on his path) or `frames` frames.
    void Errand(ZScriptC* s, int frames = 300)
    {
        for (int i = 0; i < frames && Current(s) == S(M05::kSnInvestigateItem); ++i)
            Run(s, 1);
    }
    bool Noted(const std::string& line) const
    {
        const auto& l = kvntest::g_DogNotes.m_Lines;
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    uint32_t m_rPanties = 0, m_rPlace = 0, m_rWaypoint = 0, m_rSearch = 0, m_rOwn = 0, m_rOwner = 0;
    float m_fMoved = 0.0f;
};

float PickUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, 0);
    kvntest::g_DogNotes.m_Lines.push_back("pick up " + std::to_string(self->m_Locals.m_rItem));
    self->m_Locals.m_lResult = g_lPickUpResult;
    KVN_RETURN();
    KVN_END();
}

float PlaceAt(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPlaceAtArgs, 0);
    kvntest::g_DogNotes.m_Lines.push_back("place " + std::to_string(self->m_Locals.m_rItem) + " at " +
                                          std::to_string(self->m_Locals.m_rTarget));
    KVN_RETURN();
    KVN_END();
}

// Where each message sends him, from his patrol and while alarmed (stored level 2 or 3).
TEST_F(M05Sniffingfbi, HisMessagesSendHimToTheSearchPointOrThePanties)
{
    ZScriptC* s = NewAgent();
    ASSERT_EQ(PcVars(Root(s))->m_pIdleState, FollowPath());
    struct SCase {
        const char* m_pName;
        unsigned short m_nId;
        uint32_t m_lNotify;
        uint32_t m_lLevel;
        M05::ESniffState m_eTo;  // kSnStates: he stays
        bool m_bItemNext;        // his idle state is the panties' errand afterwards
    } cases[] = {
        {"check volume", kScriptMsg_checkinsideenter, 0, 0, M05::kSnInvestigateSearchPoint, false},
        {"check volume at 2", kScriptMsg_checkinsideenter, 0, 2, M05::kSnInvestigateSearchPoint, false},
        {"check volume at 3", kScriptMsg_checkinsideenter, 0, 3, M05::kSnStates, false},
        {"notify 1", kScriptMsg_waypointnotify, 1, 0, M05::kSnInvestigateItem, true},
        {"notify 2", kScriptMsg_waypointnotify, 2, 0, M05::kSnStates, false},
        {"teddy on patrol", kScriptMsg_m05_playteddysound, 0, 0, M05::kSnInvestigateSearchPoint, false},
        {"teddy alarmed", kScriptMsg_m05_playteddysound, 0, 2, M05::kSnStates, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ChangeTo(s, FollowPath());
        PcVars(Root(s))->m_pIdleState = FollowPath();
        Run(s, 1);
        PcVars(Root(s))->m_StoredPerception.m_lLevel = c.m_lLevel;
        _STATECONTROLLER* before = Current(s);
        uint32_t payload[4] = {0, c.m_lNotify, 0, 0};
        s->Command(c.m_nId, payload);
        Run(s, 1);
        EXPECT_EQ(Current(s), c.m_eTo == M05::kSnStates ? before : S(c.m_eTo));
        if (c.m_eTo == M05::kSnStates)
            EXPECT_EQ(PcVars(Root(s))->m_pIdleState == S(M05::kSnInvestigateItem), c.m_bItemNext);
        PcVars(Root(s))->m_StoredPerception.m_lLevel = 0;
    }
    // The teddy heard while alarmed: once idle again he goes to the panties, not his path.
    PcVars(Root(s))->m_StoredPerception.m_lLevel = 2;
    s->Command(kScriptMsg_m05_playteddysound, nullptr);
    PcVars(Root(s))->m_StoredPerception.m_lLevel = 0;
    QueueCall(s, M05::g_Sniffingfbi.m_apFunctions[GdEnterIdle::kIndex], KvNoLocals{});
    Run(s, 2);
    EXPECT_EQ(Current(s), S(M05::kSnInvestigateItem));
    EXPECT_EQ(Vars(s)->m_bPantiesRigged, 0);
    s->Command(kScriptMsg_m05_pantiesrigged, nullptr);
    EXPECT_EQ(Vars(s)->m_bPantiesRigged, 1);
}

// The errand: to the panties' waypoint at -40, fetching them at -50 when carried more than 50
// off, the pick-up, the sniff, and back at their place; a pick-up that fails ends it at once;
// rigged panties out of view start the event camera and the infection, in view only the infection.
TEST_F(M05Sniffingfbi, ThePantiesErrandFetchesSniffsAndPutsThemBack)
{
    struct SCase {
        const char* m_pName;
        float m_fMoved;
        uint32_t m_lPickUp;
        bool m_bRigged, m_bInCamera;
        bool m_bFetched, m_bPlaced, m_bCamera, m_bInfected;
    } cases[] = {
        {"clean at their place", 10.0f, 1, false, false, false, true, false, false},
        {"carried off", 80.0f, 1, false, false, true, true, false, false},
        {"owned by another", 10.0f, 0, false, false, false, false, false, false},
        {"rigged out of view", 10.0f, 1, true, false, false, true, true, true},
        {"rigged in view", 10.0f, 1, true, true, false, true, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* s = NewAgent();
        m_fMoved = c.m_fMoved;
        g_lPickUpResult = c.m_lPickUp;
        if (c.m_bRigged)
            s->Command(kScriptMsg_m05_pantiesrigged, nullptr);
        if (c.m_bInCamera)
            PcVars(Root(s))->m_lPerceptionFlags |= kPcInEventCamera;
        kvntest::g_DogNotes.m_Lines.clear();
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(s, S(M05::kSnInvestigateItem));
        Errand(s);
        EXPECT_EQ(Current(s), FollowPath());
        ASSERT_FALSE(kvntest::g_DogNotes.m_Lines.empty());
        EXPECT_EQ(kvntest::g_DogNotes.m_Lines[0], "waypoint " + std::to_string(m_rWaypoint) + " 1");
        EXPECT_EQ(Noted("waypoint " + std::to_string(m_rPanties) + " 0"), c.m_bFetched);
        EXPECT_TRUE(Noted("pick up " + std::to_string(m_rPanties)));
        EXPECT_EQ(Noted("place " + std::to_string(m_rPanties) + " at " + std::to_string(m_rPlace)), c.m_bPlaced);
        EXPECT_EQ(Noted("camera 2 20 0 " + std::to_string(m_rOwn) + " 4"), c.m_bCamera);
        EXPECT_EQ(BfVars(Root(s))->m_cPendingDamageKind == M05::kPantiesInfection, c.m_bInfected);
        EXPECT_EQ(BfVars(Root(s))->m_pInfectionThread != nullptr, c.m_bInfected);
        const std::vector<std::string> stops = From("Zactor__Setstopdistance", from);
        EXPECT_EQ(stops.size(), c.m_bFetched ? 2u : 1u);
        EXPECT_TRUE(PcVars(Root(s))->m_lPerceptionFlags & kPcLookAtPerceived);
        // Back in his patrol, the errand's state and calls are his no more.
        ChangeTo(s, FollowPath());
        Run(s, 1);
    }
}

// The countdown the rigged sniff starts ends in dizzybyinfection exactly 15 s (15,360 ticks)
// after it starts, frames of 1/8 s landing on the wakes.
TEST_F(M05Sniffingfbi, TheRiggedSniffMakesHimDizzyExactlyFifteenSecondsLater)
{
    ZScriptC* s = NewAgent();
    s->Command(kScriptMsg_m05_pantiesrigged, nullptr);
    ChangeTo(s, S(M05::kSnInvestigateItem));
    int32_t start = -1;
    for (int i = 0; i < 400 && !BfVars(Root(s))->m_pInfectionThread; ++i)
        Run(s, 1, 0.125f);
    ASSERT_NE(BfVars(Root(s))->m_pInfectionThread, nullptr);
    start = static_cast<int32_t>(std::lround(m_fNow * 1024.0f));
    const std::string dizzy = "send SendScriptCommand " + std::to_string(kScriptMsg_dizzybyinfection) + " to " +
                              std::to_string(m_rOwn);
    const size_t from = m_pWorld->m_Trace.size();
    int32_t at = -1;
    for (int i = 0; i < 200 && at < 0; ++i) {
        Run(s, 1, 0.125f);
        if (!From(dizzy, from).empty())
            at = static_cast<int32_t>(std::lround(m_fNow * 1024.0f));
    }
    EXPECT_EQ(at - start, 15360);
}

// Called off mid-errand with the panties in his hand: he lets them slip and looks about again.
TEST_F(M05Sniffingfbi, LeavingTheErrandEarlyDropsThePanties)
{
    ZScriptC* s = NewAgent();
    ChangeTo(s, S(M05::kSnInvestigateItem));
    for (int i = 0; i < 100 && !Noted("pick up " + std::to_string(m_rPanties)); ++i)
        Run(s, 1);
    ASSERT_EQ(Current(s), S(M05::kSnInvestigateItem));
    ASSERT_FALSE(PcVars(Root(s))->m_lPerceptionFlags & kPcLookAtPerceived);
    m_rOwner = m_rOwn;
    const size_t from = m_pWorld->m_Trace.size();
    s->Command(kScriptMsg_checkinsideenter, nullptr);
    Run(s, 1);
    EXPECT_EQ(Current(s), S(M05::kSnInvestigateSearchPoint));
    EXPECT_EQ(From("Item__Sliplefthanditem(" + std::to_string(m_rOwn) + ")", from).size(), 1u);
    EXPECT_TRUE(PcVars(Root(s))->m_lPerceptionFlags & kPcLookAtPerceived);
}

}  // namespace
