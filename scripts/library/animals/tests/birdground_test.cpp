// The bird on the ground: the shares of running, walking and standing at the walk bias's three
// marks, leaving on its own within 21 cycles, the watcher thread (one 2062 and its end, ended by
// leaving the state), scary sounds and hits on the ground, a walk abandoned by a change of state
// that still stops first, and no loop spinning within a frame when every animation is missing.
#include "scripts/library/animals/tests/boidtestsupport.h"

#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptservices.h"
#include "game/actors/tk3actordamage.h"

#include <cstdio>
#include <map>

namespace {

using kvntest::BoidBench;
using kvntest::SBirdProps;

class BirdGround : public BoidBench {
protected:
    // A bird landed on a box spot (or a perch), settled in its idle state.
    ZScriptC* LandedBird(bool box, bool watches, const char* name = "Bird")
    {
        m_Lists[700] = {box ? 750u : 751u};
        if (box)
            m_Boxes.insert(750);
        SBirdProps p;
        p.m_rSpots = 700;
        p.m_nWatches = watches ? 1 : 0;
        p.m_rCallSound = 98;
        p.m_rFlightSound = 99;
        ZScriptC* bird = NewBird(p, name);
        m_SpotDistance = [](uint32_t) { return 100.0f; };
        m_lPicks = 0;
        ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
        EXPECT_TRUE(RunUntil(bird, Bs(box ? kBird_LandedWatchState : kBird_StandingIdleState), 20));
        return bird;
    }
    // The trace line of a message the bird sends itself, with its payload's hash.
    static std::string ToItself(ZScriptC* bird, unsigned short id, const void* payload, int bytes)
    {
        char line[96];
        std::snprintf(line, sizeof line, "send SendCommand %u to %u #%08x", static_cast<unsigned>(id),
                      static_cast<unsigned>(Root(bird)->m_rGeom & 0xFFFFu), ScriptPayloadHash(payload, bytes));
        return line;
    }
    static int Threads(ZScriptC* s)
    {
        int n = 0;
        ZScheduledEvent* t = s->m_pScheduled;
        do {
            ++n;
            t = t ? t->GetNextThread() : nullptr;
        } while (t && t != s->m_pScheduled && n < 100);
        return n;
    }
};

// With the bias held at 0.5, 0.0 and 1.0 before every choice, 10,000 choices each: running when
// r + bias >= 0.95, walking from 0.5, standing below.
TEST_F(BirdGround, TheWalkBiasSharesRunningWalkingAndStandingAsItsMarksSay)
{
    ZScriptC* bird = LandedBird(true, false);
    const struct {
        float m_fBias;
        double m_dRun, m_dWalk, m_dStand;
    } rows[] = {{0.5f, 0.55, 0.45, 0.0}, {0.0f, 0.05, 0.45, 0.5}, {1.0f, 1.0, 0.0, 0.0}};
    m_pWorld->m_bTrace = false;
    for (const auto& row : rows) {
        kvntest::ScriptWorldLcg lcg{777};
        // Every draw puts the bias back, so that each choice is made at the row's bias; the bird
        // never leaves (its chance is put back to 0 as well).
        m_pWorld->Function("Engine__Random", [&](ScriptCall* c) {
            SBirdGroundVars& g = BirdStateVars(Root(bird))->m_Ground;
            g.m_fWalkBias = row.m_fBias;
            g.m_fFlyAwayChance = 0.0f;
            c->m_fFloatResult = lcg.Next();
        });
        int run = 0, walk = 0, stand = 0;
        m_Played.clear();
        while (run + walk + stand < 10000) {
            Step({bird}, 5.0f);
            for (const std::string& p : m_Played) {
                run += p == "play /Movement/Run_Forward";
                walk += p == "play /Movement/Walk_Forward";
                stand += p == "play /Movement/Stand_Pecking" || p == "play /Movement/Stand_Relaxed";
            }
            m_Played.clear();
        }
        const double n = run + walk + stand;
        EXPECT_NEAR(run / n, row.m_dRun, 0.02) << row.m_fBias;
        EXPECT_NEAR(walk / n, row.m_dWalk, 0.02) << row.m_fBias;
        EXPECT_NEAR(stand / n, row.m_dStand, 0.02) << row.m_fBias;
        EXPECT_EQ(Current(bird), Bs(kBird_LandedWatchState));
    }
    m_pWorld->m_bTrace = true;
}

// The chance of leaving grows by 0.05 a cycle from 0: with every draw at 0.999 the bird runs off
// in its 21st cycle, calling no one.
TEST_F(BirdGround, ABirdOnTheGroundLeavesOnItsOwnWithin21Cycles)
{
    m_pWorld->Float("Engine__Random", 0.999f);
    m_Played.clear();
    ZScriptC* bird = LandedBird(true, false);
    const size_t from = m_pWorld->m_Trace.size();
    int cycles = 0;
    for (int frame = 0; frame < 200 && Current(bird) == Bs(kBird_LandedWatchState); ++frame) {
        Step({bird}, 1.0f);
        for (const std::string& p : m_Played)
            cycles += p == "play /Movement/Run_Forward" ? 1 : 0;
        m_Played.clear();
    }
    EXPECT_EQ(Traced(" enter FlyToPositionState", from).size(), 1u);
    // 21 runs about and the run-off clip.
    EXPECT_EQ(cycles, 22);
    EXPECT_TRUE(Traced("Audio__Playsound3D(98", from).empty());
}

// A perched bird that watches: one watcher thread, one 2062 when the player comes within 350, a
// call and the flight off; the watcher ends itself. On a box spot, leaving the state ends the
// watcher (killthread), which then sends nothing.
TEST_F(BirdGround, TheWatcherSendsOne2062AndEndsAndLeavingTheBoxSpotEndsIt)
{
    float tesker = 1000.0f;
    m_Distance = [&](uint32_t, uint32_t) { return tesker; };
    ZScriptC* perched = LandedBird(false, true, "Perched");
    Run(perched, 3);
    ASSERT_NE(BirdVars(Root(perched))->m_pWatchThread, nullptr);
    EXPECT_EQ(Threads(perched), 2);
    const size_t from = m_pWorld->m_Trace.size();
    tesker = 300.0f;
    Run(perched, 3);
    EXPECT_EQ(Traced(ToItself(perched, kScriptMsg_stopcheckforteskerthread, nullptr, 0), from).size(), 1u);
    EXPECT_EQ(Traced(" enter FlyToPositionState", from).size(), 1u);
    EXPECT_EQ(Traced("Audio__Playsound3D(98", from).size(), 1u);
    Run(perched, 5);
    EXPECT_EQ(Threads(perched), 1);
    EXPECT_EQ(Traced("send SendCommand 2062 ", from).size(), 1u);

    tesker = 1000.0f;
    ZScriptC* grounded = LandedBird(true, true, "Grounded");
    Run(grounded, 3);
    EXPECT_EQ(Threads(grounded), 2);
    const size_t scared = m_pWorld->m_Trace.size();
    int32_t none = 0;
    grounded->Command(kScriptMsg_scarysound, &none);
    Run(grounded, 3);
    const int32_t zero = 0;
    EXPECT_EQ(Traced(ToItself(grounded, kScriptMsg_killthread, &zero, 4), scared).size(), 1u);
    EXPECT_EQ(Threads(grounded), 1);
    tesker = 100.0f;
    Run(grounded, 5);
    EXPECT_TRUE(Traced("send SendCommand 2062 ", scared).empty());
}

// A scary sound while the bird walks about: the walk's stop steps run before the flight state's
// entry, and the watcher is told to end.
TEST_F(BirdGround, AnAbandonedWalkStopsBeforeTheNextStatesEntry)
{
    ZScriptC* bird = LandedBird(true, false);
    m_pWorld->Float("Engine__Random", 0.7f);  // x = 1.2: runs about for 3.8 s
    Run(bird, 2);
    ASSERT_EQ(m_Played.back(), "play /Movement/Run_Forward");
    const size_t from = m_pWorld->m_Trace.size();
    int32_t none = 0;
    bird->Command(kScriptMsg_scarysound, &none);
    Run(bird, 2);
    const std::string g = Gs(bird);
    const long stop = FirstTraced("Ztk3Boid__Setminmaxspeed(" + g + ", 0, 0)", from);
    const long enter = FirstTraced(" enter FlyToPositionState", from);
    const long entered = FirstTraced("Ztk3Boid__Applyconstantforce(" + g + ", 0, 50, 0, 1)", from);
    ASSERT_GE(stop, 0);
    ASSERT_GE(entered, 0);
    EXPECT_LT(stop, entered);
    EXPECT_LT(stop, enter);
    EXPECT_LT(FirstTraced("Ztk3Boid__Updatelocalspace(" + g + ", 0)", from), entered);
}

// Hit on the ground it dies where it stands: the head-shot clip for zone 1 and for a death
// outright, the death clip (mirrored for a draw not above 0.5) otherwise; what follows is dropped.
TEST_F(BirdGround, AHitOnTheGroundPlaysTheClipOfItsZoneAndEndsTheBird)
{
    const struct {
        int32_t m_iZone;  // -1: actordead
        float m_fDraw;
        const char* m_pClip;
    } rows[] = {{1, 0.9f, "play /Movement/HeadShot"},
                {-1, 0.9f, "play /Movement/HeadShot"},
                {4, 0.9f, "play /Movement/Die_01"},
                {4, 0.2f, "play /Movement/Die_01"}};
    int n = 0;
    for (const auto& row : rows) {
        // Boxes and perches in turn: the name is made before the count moves on.
        const std::string name = "Hit" + std::to_string(n);
        ZScriptC* bird = LandedBird(n++ % 2 == 0, false, name.c_str());
        m_pWorld->Float("Engine__Random", row.m_fDraw);
        const size_t from = m_pWorld->m_Trace.size();
        if (row.m_iZone < 0) {
            bird->Command(kScriptMsg_actordead, nullptr);
        } else {
            SActorDamage hit{};
            hit.m_iBone = row.m_iZone;
            bird->Command(kScriptMsg_actordamage, &hit);
        }
        Run(bird, 1);
        EXPECT_EQ(m_Played.back(), row.m_pClip) << row.m_iZone;
        const std::string mirrored = std::to_string(0x8001);
        EXPECT_EQ(Traced(", " + mirrored + ", ", from).size(), row.m_iZone > 1 && row.m_fDraw <= 0.5f ? 1u : 0u);
        int32_t none = 0;
        bird->Command(kScriptMsg_scarysound, &none);
        Run(bird, 3);
        EXPECT_TRUE(Traced(" enter FlyToPositionState", from).empty());
        EXPECT_EQ(Traced("Ztk3Boid__Disableboid", from).size(), 1u);
        EXPECT_EQ(Traced("Ztk3Boid__Enablefallbehavior", from).size(), 1u);
    }
}

// Bodies lacking every animation: a standing clip that does not start takes no time, and a
// pass that took none waits a frame; no bird draws more than a few numbers in a frame.
TEST_F(BirdGround, WithoutAnyAnimationNoLoopSpinsWithinAFrame)
{
    for (const char* path : {"/Movement/Die_01", "/Movement/Die_Tumble", "/Movement/Fly_Flap", "/Movement/Fly_Glide",
                             "/Movement/HeadShot", "/Movement/Fly_Flap_BeforeLanding", "/Movement/Run_Forward",
                             "/Movement/Stand_Pecking", "/Movement/Stand_Relaxed", "/Movement/Stand_Tense",
                             "/Movement/Walk_Forward"})
        m_Missing.insert(path);
    ZScriptC* perched = LandedBird(false, false, "Perched");
    ZScriptC* grounded = LandedBird(true, false, "Grounded");
    m_pWorld->Float("Engine__Random", 0.1f);  // standing clips first, until the bias has grown
    // One run of each bird a frame, as the game's budget allows it: a loop that never waits would
    // go on until the run's budget is spent.
    m_pSys->m_lCyclesPerRead = 1;
    int worst = 0;
    std::map<ZScriptC*, int> ran;  // frames in which each script ran at all
    m_pWorld->m_bTrace = false;
    for (int frame = 0; frame < 300; ++frame) {
        m_fNow += 0.1f;
        for (ZScriptC* s : {perched, grounded}) {
            const int before = m_pWorld->Count("Engine__Random");
            s->SchedUpdate();
            worst = std::max(worst, m_pWorld->Count("Engine__Random") - before);
            ran[s] += m_pWorld->Count("Engine__Random") > before ? 1 : 0;
        }
    }
    m_pWorld->m_bTrace = true;
    m_pSys->m_lCyclesPerRead = 100;
    // The bound means something only if every script ran on (nearly) every frame.
    for (ZScriptC* s : {perched, grounded})
        EXPECT_GE(ran[s], 225);
    EXPECT_LE(worst, 8);
    EXPECT_EQ(Current(perched), Bs(kBird_StandingIdleState));
}

}  // namespace

namespace {

bool g_bBirdPecksDone = false;

// A standing bird's run that pecks at the ground once, as a level's bird asks it, then rests.
float BirdGroundPeckCaller(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CALL(BirdInUse()->m_PeckAtGroundRandomly);
    g_bBirdPecksDone = true;
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

// Pecking at the ground repeats while a fresh draw is below 0.8: none for a first draw at 0.8.
TEST_F(BirdGround, PeckingAtTheGroundGoesOnWhileTheDrawIsBelowFourFifths)
{
    Stub(Birds().m_aStates[kBird_StandingIdleState].m_Run, &BirdGroundPeckCaller);
    const struct {
        std::vector<float> m_Draws;
        size_t m_lPecks;
    } rows[] = {{{0.9f}, 0}, {{0.8f}, 0}, {{0.79f, 0.0f, 0.8f}, 2}, {{0.1f, 0.2f, 0.3f, 0.5f, 0.95f}, 4}};
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_lPecks);
        ZScriptC* bird = NewBird(SBirdProps{}, ("Pecker" + std::to_string(n++)).c_str());
        g_bBirdPecksDone = false;
        m_pWorld->Floats("Engine__Random", row.m_Draws);
        m_Played.clear();
        ChangeTo(bird, Bs(kBird_StandingIdleState));
        Run(bird, 10);
        EXPECT_TRUE(g_bBirdPecksDone);
        EXPECT_EQ(static_cast<size_t>(std::count(m_Played.begin(), m_Played.end(), "play /Movement/Stand_Pecking")),
                  row.m_lPecks);
    }
}
