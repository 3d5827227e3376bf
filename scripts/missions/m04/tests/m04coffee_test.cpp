// The coffee corner on the bench: the machine's controller and the coffee use points with M04
// civilians as their users, each user walking to its point through the library's use (slot 22)
// from its own thread. The library functions the point runs on the user's script are stand-ins
// that note what they were asked, take a frame and move the cup as the real ones would; the
// natives answer from the cups' owners and bites. Two users needing a refill at once, one bite
// left, the player's cup, a use cut short by a state change, the lines' choice against the
// generator's model.
#include "scripts/missions/m04/m04module.h"

#include "engine/script/scriptcall.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/kvlibmodule.h"
#include "tests/support/m04coffeesteps.h"
#include "tests/support/missionbench.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What the stand-ins saw and what they move.
struct SCoffeeNotes {
    std::vector<std::string> m_Lines;            // "<user geom> <what>"
    std::map<uint32_t, uint32_t> m_Owner;        // item -> holder's geom
    std::map<uint32_t, int> m_Bites;             // item -> bites left
    std::map<int16_t, std::string> m_Paths;      // animation id -> path
    int m_iStandFrames = 1;                      // frames a stand animation takes
    int m_iAnimFrames = 1;
    int m_iDrinkFrames = 1;
    int m_iFailedWalks = 0;
};
SCoffeeNotes g_Coffee;

void Note(_ScriptState* ctx, const std::string& what)
{
    g_Coffee.m_Lines.push_back(std::to_string(ctx->m_rGeom) + " " + what);
}

// Each stand-in notes its call, does its part and takes a frame.

M04_COFFEE_STEP(StubWalk, SBfWaypointArgs, {
    Note(ctx, "walk " + std::to_string(self->m_Locals.m_rWaypoint) + " " + std::to_string(self->m_Locals.m_lOption));
    // The walks arrive, but for the number of first walks the bench says fail.
    const bool fails = g_Coffee.m_iFailedWalks > 0;
    g_Coffee.m_iFailedWalks -= fails ? 1 : 0;
    PcVars(ctx)->m_lPathStatus = fails ? 1u : 2u;
    self->m_Locals.m_lResult = fails ? 1u : 2u;
})
M04_COFFEE_STEP(StubFollow, SBfFollowArgs, {
    Note(ctx, "follow " + std::to_string(self->m_Locals.m_rObject) + " " +
                  std::to_string(static_cast<int>(self->m_Locals.m_fStop)));
})
M04_COFFEE_STEP(StubTurn, SBfCopyArgs, {
    Note(ctx, "turn " + std::to_string(self->m_Locals.m_rReference) + " " +
                  std::to_string(static_cast<int>(self->m_Locals.m_fTolerance)) + " " +
                  std::to_string(self->m_Locals.m_lRun));
})
M04_COFFEE_STEP(StubFace, SBfCopyArgs, {
    Note(ctx, "face " + std::to_string(self->m_Locals.m_rReference) + " " +
                  std::to_string(static_cast<int>(self->m_Locals.m_fTolerance)) + " " +
                  std::to_string(self->m_Locals.m_lRun));
})
M04_COFFEE_STEP(StubPickUp, SHmPickUpArgs, {
    Note(ctx, "pickup " + std::to_string(self->m_Locals.m_rItem));
    g_Coffee.m_Owner[self->m_Locals.m_rItem] = ctx->m_rGeom;
    self->m_Locals.m_lResult = 1;
})
M04_COFFEE_STEP(StubLine, SHmLineArgs, { Note(ctx, std::string("line ") + (self->m_Locals.m_pName ? self->m_Locals.m_pName : "-")); })
M04_COFFEE_STEP(StubPlace, SHmPlaceAtArgs, {
    Note(ctx, "place " + std::to_string(self->m_Locals.m_rItem) + " " + std::to_string(self->m_Locals.m_rTarget) + " " +
                  std::to_string(self->m_Locals.m_lWithDirection));
    g_Coffee.m_Owner[self->m_Locals.m_rItem] = 0;
})

// A stand: a frame for each of its frames.
float StubStand(_ScriptState* ctx)
{
    KVN_BEGIN(SHmDurationArgs, 0);
    Note(ctx, "stand");
    for (self->m_Locals.m_fEnd = 0.0f; self->m_Locals.m_fEnd < static_cast<float>(g_Coffee.m_iStandFrames);
         self->m_Locals.m_fEnd += 1.0f) {
        KVN_SLEEP(-7.0f);
    }
    KVN_RETURN();
    KVN_END();
}
float StubDrink(_ScriptState* ctx)
{
    KVN_BEGIN(SHmConsumeArgs, 0);
    Note(ctx, "drink " + std::to_string(self->m_Locals.m_rItem) + " " + std::to_string(self->m_Locals.m_lOptions) + " " +
                  std::to_string(self->m_Locals.m_iBiteCount) + " " + std::to_string(self->m_Locals.m_iPause));
    for (self->m_Locals.m_iTaken = 0; self->m_Locals.m_iTaken < g_Coffee.m_iDrinkFrames; ++self->m_Locals.m_iTaken) {
        KVN_SLEEP(-7.0f);
    }
    g_Coffee.m_Bites[self->m_Locals.m_rItem] -= self->m_Locals.m_iBiteCount;
    KVN_RETURN();
    KVN_END();
}
float StubAnim(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    Note(ctx, "anim " + g_Coffee.m_Paths[self->m_Locals.m_nAnim] + " " + std::to_string(self->m_Locals.m_lMode));
    for (self->m_Locals.m_lResult = 0; self->m_Locals.m_lResult < static_cast<uint32_t>(g_Coffee.m_iAnimFrames);
         ++self->m_Locals.m_lResult) {
        KVN_SLEEP(-7.0f);
    }
    KVN_RETURN();
    KVN_END();
}
// The dead state's enter: notes whether the machine and the point it watches are free.
_ScriptState* g_pWatchedMachine = nullptr;
_ScriptState* g_pWatchedPoint = nullptr;
float NoteDeadEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Note(ctx, std::string("dead machine ") +
                  (g_pWatchedMachine && reinterpret_cast<M04::SCoffeemachineVars*>(g_pWatchedMachine->m_pInstanceVars)
                                            ->m_rCurrentUser
                       ? "taken"
                       : "free") +
                  " point " +
                  (g_pWatchedPoint &&
                           (reinterpret_cast<M04::SCoffeepointVars*>(g_pWatchedPoint->m_pInstanceVars)->m_lReservedFlags & 1u)
                       ? "reserved"
                       : "free"));
    KVN_RETURN();
    KVN_END();
}

class CoffeeCorner : public kvntest::MissionBench {
protected:
    CoffeeCorner() : MissionBench("M04.ps2") {}
    void SetUp() override
    {
        MissionBench::SetUp();
        if (HasFatalFailure())
            return;
        g_Coffee = {};
        g_pWatchedMachine = g_pWatchedPoint = nullptr;
        m_rTesker = Ref("Tesker");
        for (const char* row : {"Zusepoint__Lock", "Zusepoint__Unlock", "Ztk3Actor__Lockubanim", "Zactor__Setstopdistance"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Scene__Objecthascontroller", 1);
        m_pWorld->Word("Silevelcontrol__Gettesker", m_rTesker);
        m_pWorld->Function("Item__Getowner", [](ScriptCall* c) {
            c->m_lWordResult = g_Coffee.m_Owner[static_cast<uint32_t>(c->m_aWords[0])];
        });
        m_pWorld->Function("Ztk3Actor__Getitemnumbites", [](ScriptCall* c) {
            c->m_lWordResult = static_cast<uint32_t>(g_Coffee.m_Bites[static_cast<uint32_t>(c->m_aWords[1])]);
        });
        m_pWorld->Function("Ztk3Actor__Restoreitembites", [](ScriptCall* c) {
            g_Coffee.m_Bites[static_cast<uint32_t>(c->m_aWords[1])] = kFull;
        });
        m_pWorld->Function("Zlink__Getanim", [](ScriptCall* c) {
            const char* text = reinterpret_cast<const char*>(c->m_aWords[1]);
            const std::string path = text ? text : "";
            const auto id = static_cast<int16_t>(AnimId(path));
            g_Coffee.m_Paths[id] = path;
            c->m_lWordResult = static_cast<uint32_t>(id);
        });
        m_Lcg = {4711};
        m_pWorld->Function("Engine__Randomrange", [this](ScriptCall* c) {
            const auto low = static_cast<int32_t>(c->m_aWords[0]);
            const auto high = static_cast<int32_t>(c->m_aWords[1]);
            c->m_lWordResult = static_cast<uint32_t>(low + static_cast<int32_t>(m_Lcg.Next() * float(high - low)));
        });
    }

    // The machine, `points` points with their cups and places, and as many users (M04 civilians).
    void Corner(int points)
    {
        m_pMachine = NewScript("Machine", "m04_m04_coffeemachinecontroller", {});
        for (int i = 0; i < points; ++i) {
            const std::string n = std::to_string(i);
            m_arCup.push_back(Ref(("Cup" + n).c_str()));
            m_arPlace.push_back(Ref(("CupPlace" + n).c_str()));
            std::vector<uint8_t> props;
            for (uint32_t r : {m_arCup.back(), m_arPlace.back(), Root(m_pMachine)->m_rGeom})
                Put(props, r);
            m_apPoints.push_back(NewScript(("Point" + n).c_str(), "m04_useable_drinkcoffeeandrefill", props));
        }
        const _SCRIPTCREATOR& civilian = M04::g_Civilian.m_Class;
        size_t n = 0;
        while ((civilian.m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        const std::vector<uint8_t> props(static_cast<size_t>(MissionPropertyBytes(civilian.m_pProperties, n)), 0);
        for (int i = 0; i < points; ++i)
            m_apUsers.push_back(NewScript(("User" + std::to_string(i)).c_str(), "m04_m04_civilian", props, 3));
        // The stand-ins go in after the last attach; state11's run is the bench's driver.
        kvntest::M04CoffeeStepsInstall({&StubWalk, &StubFollow, &StubAnim, &StubTurn, &StubPickUp, &StubFace, &StubStand,
                                        &StubLine, &StubDrink, &StubPlace, KvLib::BasefuncDriverRun()->m_pfnCode});
        g_pWatchedMachine = Root(m_pMachine);
        m_Lcg = {4711};  // the draws of the uses only
    }
    // User i walks to point i and uses it (the library's slot 22 from his own thread).
    void StartUse(int i)
    {
        kvntest::g_BfDriver.m_pCall = Root(m_apUsers[i])->m_ppFunctions[BfF22::kIndex];
        kvntest::g_BfDriver.m_bDone = false;
        std::memset(kvntest::g_BfDriver.m_aRecord, 0, sizeof kvntest::g_BfDriver.m_aRecord);
        const SBfF22Frame f{{Root(m_apPoints[i])->m_rGeom, 0, nullptr, 0, 0}, {}};
        std::memcpy(kvntest::g_BfDriver.m_aRecord, &f, sizeof f);
        ChangeTo(m_apUsers[i], &M04::Library().m_Basefunc.m_State11.m_State);
    }
    void Frames(int n)
    {
        std::vector<ZScriptC*> all = m_apUsers;
        for (int i = 0; i < n; ++i)
            Step(all, 0.1f);
    }
    // The lines of user i, without his geom.
    std::vector<std::string> Of(int i) const
    {
        const std::string prefix = std::to_string(Root(m_apUsers[i])->m_rGeom) + " ";
        std::vector<std::string> out;
        for (const std::string& l : g_Coffee.m_Lines)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l.substr(prefix.size()));
        return out;
    }
    long At(int i, const std::string& what) const
    {
        const std::string line = std::to_string(Root(m_apUsers[i])->m_rGeom) + " " + what;
        auto it = std::find(g_Coffee.m_Lines.begin(), g_Coffee.m_Lines.end(), line);
        return it == g_Coffee.m_Lines.end() ? -1 : static_cast<long>(it - g_Coffee.m_Lines.begin());
    }
    uint32_t MachineUser() const
    {
        return reinterpret_cast<M04::SCoffeemachineVars*>(Root(m_pMachine)->m_pInstanceVars)->m_rCurrentUser;
    }
    bool Reserved(int i) const
    {
        return reinterpret_cast<M04::SCoffeepointVars*>(Root(m_apPoints[i])->m_pInstanceVars)->m_lReservedFlags & 1u;
    }
    std::string P(int i) const { return std::to_string(Root(m_apPoints[i])->m_rGeom); }
    std::string M() const { return std::to_string(Root(m_pMachine)->m_rGeom); }
    std::string Cup(int i) const { return std::to_string(m_arCup[static_cast<size_t>(i)]); }
    std::string Place(int i) const { return std::to_string(m_arPlace[static_cast<size_t>(i)]); }
    std::string U(int i) const { return std::to_string(Root(m_apUsers[i])->m_rGeom); }

    static constexpr int kFull = 6;
    uint32_t m_rTesker = 0;
    kvntest::ScriptWorldLcg m_Lcg{};
    ZScriptC* m_pMachine = nullptr;
    std::vector<ZScriptC*> m_apPoints, m_apUsers;
    std::vector<uint32_t> m_arCup, m_arPlace;
};

// A whole use with an empty cup: fetched, refilled at the machine, drunk (a line), put back;
// machine and point free at the end.
TEST_F(CoffeeCorner, AnEmptyCupIsFetchedRefilledDrunkAndPutBack)
{
    Corner(1);
    g_Coffee.m_Bites[m_arCup[0]] = 0;
    const size_t from = m_pWorld->m_Trace.size();
    StartUse(0);
    Frames(40);
    const std::string line = M04::g_aszCoffeeLines[0];
    const std::vector<std::string> want = {
        "walk " + P(0) + " 0",
        "turn " + P(0) + " 10 0",
        "follow " + Cup(0) + " 40",
        "face " + Cup(0) + " 10 0",
        "pickup " + Cup(0),
        "walk " + M() + " 1",
        "anim /_Special/CoffeeMachine 1",
        "walk " + P(0) + " 1",
        "walk " + P(0) + " 1",
        "drink " + Cup(0) + " 1 2 5",
        Of(0).size() > 10 ? Of(0)[10] : "line ?",
        "follow " + Place(0) + " 40",
        "face " + Place(0) + " 10 0",
        "place " + Cup(0) + " " + Place(0) + " 1"};
    EXPECT_EQ(Of(0), want);
    ASSERT_GT(Of(0).size(), 10u);
    EXPECT_EQ(Of(0)[10].rfind("line M04/Oneliners/GuardsHateCoffee/M04_GHC_0", 0), 0u) << Of(0)[10];
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    EXPECT_EQ(MachineUser(), 0u);
    EXPECT_FALSE(Reserved(0));
    EXPECT_EQ(g_Coffee.m_Bites[m_arCup[0]], kFull - 2);
    EXPECT_EQ(g_Coffee.m_Owner[m_arCup[0]], 0u);
    EXPECT_EQ(From("Ztk3Actor__Lockubanim", from),
              (std::vector<std::string>{"Ztk3Actor__Lockubanim(" + U(0) + ", 0)", "Ztk3Actor__Lockubanim(" + U(0) + ", 1)"}));
    EXPECT_EQ(From("Ztk3Actor__Restoreitembites", from).size(), 1u);
    EXPECT_EQ(From("Zusepoint__Unlock(" + P(0), from).size(), 1u);
    EXPECT_TRUE(From("Zactor__Setstopdistance", from).empty());
}

// Two users needing a refill at the same time: the first takes the machine; the second walks
// towards it with a stop distance of -150 (not turning on arrival) and stands until the first has
// released it, then refills in turn.
TEST_F(CoffeeCorner, TwoUsersNeedingARefillTakeTheMachineInTurn)
{
    Corner(2);
    g_Coffee.m_Bites[m_arCup[0]] = 0;
    g_Coffee.m_Bites[m_arCup[1]] = 0;
    g_Coffee.m_iAnimFrames = 6;
    StartUse(0);
    StartUse(1);
    Frames(80);
    const long firstAnim = At(0, "anim /_Special/CoffeeMachine 1");
    const long secondAnim = At(1, "anim /_Special/CoffeeMachine 1");
    ASSERT_GE(firstAnim, 0);
    ASSERT_GE(secondAnim, 0);
    EXPECT_LT(firstAnim, secondAnim);
    // The second: after picking up, the walk to the machine without facing, then stands.
    const std::vector<std::string> second = Of(1);
    const auto pick = std::find(second.begin(), second.end(), "pickup " + Cup(1));
    ASSERT_NE(pick, second.end());
    ASSERT_GE(second.end() - pick, 4);
    EXPECT_EQ(*(pick + 1), "walk " + M() + " 0");
    EXPECT_EQ(*(pick + 2), "stand");
    const auto stands = std::count(second.begin(), second.end(), "stand");
    EXPECT_GE(stands, 3);
    EXPECT_EQ(From("Zactor__Setstopdistance(" + U(1) + ", -150").size(), 1u);
    EXPECT_TRUE(From("Zactor__Setstopdistance(" + U(0)).empty());
    // The second's last stand comes after the first's refill; his walk to the machine with facing
    // after the first's walk back.
    long lastStand = -1;
    for (size_t i = 0; i < g_Coffee.m_Lines.size(); ++i)
        if (g_Coffee.m_Lines[i] == U(1) + " stand")
            lastStand = static_cast<long>(i);
    EXPECT_GT(lastStand, firstAnim);
    const long firstBack = At(0, "walk " + P(0) + " 1");
    EXPECT_GT(At(1, "walk " + M() + " 1"), firstBack);
    // Both finished: each drank, the machine and both points free.
    EXPECT_GE(At(0, "drink " + Cup(0) + " 1 2 5"), 0);
    EXPECT_GE(At(1, "drink " + Cup(1) + " 1 2 5"), 0);
    EXPECT_EQ(MachineUser(), 0u);
    EXPECT_FALSE(Reserved(0));
    EXPECT_FALSE(Reserved(1));
}

// One bite left and the cup brought or fetched: a shrug, no drink, no line, the cup put back (a
// brought cup is kept).
TEST_F(CoffeeCorner, OneBiteLeftMakesHimShrugAndPutTheCupBack)
{
    Corner(1);
    g_Coffee.m_Bites[m_arCup[0]] = 1;
    StartUse(0);
    Frames(30);
    EXPECT_EQ(Of(0), (std::vector<std::string>{"walk " + P(0) + " 0", "turn " + P(0) + " 10 0",
                                               "follow " + Cup(0) + " 40", "face " + Cup(0) + " 10 0",
                                               "pickup " + Cup(0), "anim /UpperBody/Shrug_Shoulder 1",
                                               "follow " + Place(0) + " 40", "face " + Place(0) + " 10 0",
                                               "place " + Cup(0) + " " + Place(0) + " 1"}));
    EXPECT_FALSE(Reserved(0));
    EXPECT_TRUE(From("Engine__Randomrange").empty());
    // Brought: in his hand already; nothing fetched, nothing put back.
    g_Coffee.m_Lines.clear();
    g_Coffee.m_Owner[m_arCup[0]] = Root(m_apUsers[0])->m_rGeom;
    StartUse(0);
    Frames(30);
    EXPECT_EQ(Of(0), (std::vector<std::string>{"walk " + P(0) + " 0", "turn " + P(0) + " 10 0",
                                               "anim /UpperBody/Shrug_Shoulder 1"}));
    EXPECT_EQ(g_Coffee.m_Owner[m_arCup[0]], Root(m_apUsers[0])->m_rGeom);
    EXPECT_FALSE(Reserved(0));
}

// The player holds the cup: the use ends after the turn, the point left reserved and locked, and
// the next user cannot reserve it.
TEST_F(CoffeeCorner, ThePlayersCupLeavesThePointLockedForGood)
{
    Corner(1);
    g_Coffee.m_Owner[m_arCup[0]] = m_rTesker;
    StartUse(0);
    Frames(20);
    EXPECT_EQ(Of(0), (std::vector<std::string>{"walk " + P(0) + " 0", "turn " + P(0) + " 10 0"}));
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    EXPECT_TRUE(Reserved(0));
    EXPECT_EQ(From("Zusepoint__Lock(" + P(0)).size(), 1u);
    EXPECT_TRUE(From("Zusepoint__Unlock").empty());
    // The cup back on its place later changes nothing: the point is never used again.
    g_Coffee.m_Owner[m_arCup[0]] = 0;
    g_Coffee.m_Lines.clear();
    StartUse(0);
    Frames(20);
    EXPECT_TRUE(Of(0).empty());
    EXPECT_EQ(Result<SBfWaypointArgs>().m_lResult, 3u);
    EXPECT_TRUE(Reserved(0));
}

// A user whose walk to the point does not arrive gives his reservation up (slot 1): the point is
// free and unlocked again and the next walk uses it. (The base's release, which does nothing,
// would leave it reserved and locked for good.)
TEST_F(CoffeeCorner, AWalkThatDoesNotArriveGivesThePointUp)
{
    Corner(1);
    g_Coffee.m_Bites[m_arCup[0]] = kFull;
    g_Coffee.m_iFailedWalks = 1;
    const size_t from = m_pWorld->m_Trace.size();
    StartUse(0);
    Frames(10);
    EXPECT_EQ(Of(0), std::vector<std::string>{"walk " + P(0) + " 0"});
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    EXPECT_FALSE(Reserved(0));
    EXPECT_EQ(From("Zusepoint__Lock(" + P(0), from).size(), 1u);
    EXPECT_EQ(From("Zusepoint__Unlock(" + P(0), from).size(), 1u);
    g_Coffee.m_Lines.clear();
    StartUse(0);
    Frames(30);
    EXPECT_GE(At(0, "drink " + Cup(0) + " 1 2 5"), 0);
    EXPECT_FALSE(Reserved(0));
}

// A change of the user's state in the middle of the refill (he dies at the machine): the use's
// clean-up releases the machine and the point before the dead state's enter runs.
TEST_F(CoffeeCorner, AStateChangeMidUseReleasesMachineAndPointBeforeTheNextEnter)
{
    Corner(1);
    g_Coffee.m_Bites[m_arCup[0]] = 0;
    g_Coffee.m_iAnimFrames = 1000;
    M04::Library().m_Basefunc.m_Dead.m_State.m_pEnter->m_pfnCode = &NoteDeadEnter;
    g_pWatchedPoint = Root(m_apPoints[0]);
    StartUse(0);
    Frames(20);
    ASSERT_GE(At(0, "anim /_Special/CoffeeMachine 1"), 0);
    ASSERT_EQ(MachineUser(), ScriptSF::FindScriptStateByRef(Root(m_apUsers[0])->m_rGeom, "m04.m04_civilian"));
    ASSERT_TRUE(Reserved(0));
    m_apUsers[0]->Command(kScriptMsg_actordead, nullptr);
    Frames(3);
    EXPECT_EQ(Current(m_apUsers[0]), &M04::Library().m_Basefunc.m_Dead.m_State);
    EXPECT_GE(At(0, "dead machine free point free"), 0) << ::testing::PrintToString(g_Coffee.m_Lines);
    EXPECT_EQ(MachineUser(), 0u);
    EXPECT_FALSE(Reserved(0));
    EXPECT_EQ(From("Zusepoint__Unlock(" + P(0)).size(), 1u);
    EXPECT_FALSE(kvntest::g_BfDriver.m_bDone);
}

// The line of each drink is Randomrange(0, 3)'s draw: over 300 uses the lines follow the
// generator's model exactly (tests/fixtures/m04coffeelines.py) and each comes about a third of the
// time.
TEST_F(CoffeeCorner, TheLinesFollowTheGeneratorsDraws)
{
    Corner(1);
    g_Coffee.m_iStandFrames = 0;
    std::vector<int> got;
    m_pWorld->m_bTrace = false;
    for (int n = 0; n < 300; ++n) {
        g_Coffee.m_Bites[m_arCup[0]] = kFull;
        g_Coffee.m_Lines.clear();
        StartUse(0);
        for (int f = 0; f < 20 && !kvntest::g_BfDriver.m_bDone; ++f)
            Frames(1);
        ASSERT_TRUE(kvntest::g_BfDriver.m_bDone) << n;
        for (const std::string& l : Of(0))
            if (l.rfind("line ", 0) == 0)
                got.push_back(l.back() == 'M' ? l[l.size() - 4] - '1' : -1);
    }
    m_pWorld->m_bTrace = true;
    ASSERT_EQ(got.size(), 300u);
    const kvntest::SProcessResult model =
        kvntest::RunPython({kvntest::FixturePath("m04coffeelines.py"), "4711", "300"});
    ASSERT_EQ(model.exitCode, 0) << model.err;
    std::string mine;
    int counts[3] = {};
    for (int i : got) {
        mine += std::to_string(i);
        if (i >= 0 && i < 3)
            ++counts[i];
    }
    EXPECT_EQ(mine + "\n", model.out);
    for (int c : counts)
        EXPECT_NEAR(c, 100, 25);
}

// Saved with one user drinking, one refilling at the machine and one standing by it (the machine,
// the three points and their users): the load brings back each use where it was, a second save of
// the loaded scripts gives the same bytes, and the corner runs on as it did unsaved. The
// script-save fuzz target's seed of its M04 road (first byte 23).
TEST_F(CoffeeCorner, ASaveWithOneWaitingAndOneDrinkingRestoresAndRunsOn)
{
    Corner(3);
    g_Coffee.m_Bites[m_arCup[0]] = kFull;
    g_Coffee.m_Bites[m_arCup[1]] = 0;
    g_Coffee.m_Bites[m_arCup[2]] = 0;
    g_Coffee.m_iAnimFrames = 12;
    g_Coffee.m_iDrinkFrames = 12;
    StartUse(0);
    StartUse(1);
    StartUse(2);
    Frames(8);
    ASSERT_GE(At(0, "drink " + Cup(0) + " 1 2 5"), 0) << ::testing::PrintToString(g_Coffee.m_Lines);
    ASSERT_GE(At(1, "anim /_Special/CoffeeMachine 1"), 0);
    ASSERT_GE(At(2, "stand"), 0);
    ASSERT_TRUE(Reserved(0) && Reserved(1) && Reserved(2));
    const std::vector<ZScriptC*> all = {m_pMachine,   m_apPoints[0], m_apPoints[1], m_apPoints[2],
                                        m_apUsers[0], m_apUsers[1],  m_apUsers[2]};
    const std::string saved = kvntest::ScriptSaveBytes(all);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m04_coffeecorner", '\x17', saved);
    const SCoffeeNotes notes = g_Coffee;
    const kvntest::ScriptWorldLcg lcg = m_Lcg;
    const size_t lines = g_Coffee.m_Lines.size();
    Frames(80);
    const std::vector<std::string> unsaved(g_Coffee.m_Lines.begin() + static_cast<long>(lines), g_Coffee.m_Lines.end());
    ASSERT_EQ(std::count(unsaved.begin(), unsaved.end(), U(2) + " drink " + Cup(2) + " 1 2 5"), 1);
    EXPECT_EQ(MachineUser(), 0u);
    // The load: the notes and the generator as they were at the save.
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_TRUE(kvntest::ScriptSaveBytes(all) == saved) << "the loaded scripts save other bytes";
    g_Coffee = notes;
    m_Lcg = lcg;
    Frames(80);
    const std::vector<std::string> restored(g_Coffee.m_Lines.begin() + static_cast<long>(lines), g_Coffee.m_Lines.end());
    // Each user's steps as unsaved. Within a frame the restored threads may take their turns in
    // another order, so the one standing by the machine may stand a pass more or less before he
    // takes it: his stands count once.
    const auto steps = [this](const std::vector<std::string>& from, int i) {
        const std::string prefix = U(i) + " ";
        std::vector<std::string> out;
        for (const std::string& l : from)
            if (l.rfind(prefix, 0) == 0 && !(l == prefix + "stand" && !out.empty() && out.back() == l))
                out.push_back(l);
        return out;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(steps(restored, i), steps(unsaved, i)) << i;
    EXPECT_EQ(MachineUser(), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Reserved(i)) << i;
}

}  // namespace
