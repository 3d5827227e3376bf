// The bird's data and flight: its property bytes against a Python struct oracle (a short stream
// reads zeros for its tail), the start, the animation ends the boid base notices, the growing
// chances of cruising and gliding over a thousand seeded birds, the landing on a spot taken from
// the shared list (and given back), an empty list, and the fall of a bird shot in flight.
#include "scripts/library/animals/tests/boidtestsupport.h"

#include "game/actors/tk3actordamage.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "tests/support/testsupport.h"

#include <sstream>

namespace {

using kvntest::BoidBench;
using kvntest::SBirdProps;

class BirdFlight : public BoidBench {};

std::vector<uint8_t> BoidPropsFromPython(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {kvntest::FixturePath("animal_props.py")};
    all.insert(all.end(), args.begin(), args.end());
    kvntest::SProcessResult py = kvntest::RunPython(all);
    EXPECT_EQ(py.exitCode, 0) << py.err;
    std::vector<uint8_t> out;
    std::istringstream in(py.out);
    for (unsigned v; in >> std::hex >> v;)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST_F(BirdFlight, PropertyBytesFromPythonFillTheFieldsAndAShortStreamReadsZerosForItsTail)
{
    const std::vector<uint8_t> bytes =
        BoidPropsFromPython({"bird", "401", "402", "403", "3", "110.5", "320", "45", "1", "404", "405", "406", "407"});
    ASSERT_EQ(bytes.size(), 42u);
    SBirdProps p;
    p.m_rArea = 401, p.m_lReservedA = 402, p.m_rSpots = 403, p.m_nFlocks = 3, p.m_fMinSpeed = 110.5f;
    p.m_fMaxSpeed = 320.0f, p.m_fMaxForce = 45.0f, p.m_nWatches = 1, p.m_rCallSound = 404, p.m_rFlightSound = 405;
    p.m_lReservedB = 406, p.m_rShotList = 407;
    EXPECT_EQ(bytes, BirdBytes(p));
    ZScriptC* bird = NewBoid("alllevels_bird", bytes, "Bird");
    const SBirdVars* v = BirdVars(Root(bird));
    EXPECT_EQ(v->m_rFlightArea, 401u);
    EXPECT_EQ(v->m_lReservedValueA, 402u);
    EXPECT_EQ(v->m_rLandingSpots, 403u);
    EXPECT_EQ(v->m_fMinSpeed, 110.5f);
    EXPECT_EQ(v->m_fMaxSpeed, 320.0f);
    EXPECT_EQ(v->m_fMaxForce, 45.0f);
    EXPECT_EQ(v->m_rCallSound, 404u);
    EXPECT_EQ(v->m_rFlightSound, 405u);
    EXPECT_EQ(v->m_lReservedValueB, 406u);
    EXPECT_EQ(v->m_rShotActivationList, 407u);
    // Bit 0 of each byte; the entry sets mayLand (a list is given) and returnsToFlightArea.
    EXPECT_EQ(v->m_lBirdFlags, kBirdFlocks | kBirdMayLand | kBirdReturnsToFlightArea | kBirdWatchesForPlayer);
    EXPECT_EQ(v->m_fPlayerNearDistance, 350.0f);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Boid__Setvisionrangeandangle"),
              std::vector<std::string>{"Ztk3Boid__Setvisionrangeandangle(" + Gs(bird) + ", 480, 270)"});

    // A stream of the 38 bytes the older level data gives: the last four read as zeros.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + 38);
    ZScriptC* old = NewBoid("alllevels_bird", shorter, "OldBird");
    EXPECT_EQ(BirdVars(Root(old))->m_lReservedValueB, 406u);
    EXPECT_EQ(BirdVars(Root(old))->m_rShotActivationList, 0u);
}

TEST_F(BirdFlight, TheEntryResolvesElevenAnimationsInOrderAndABirdWithoutAListNeverMayLand)
{
    m_Missing.insert("/Movement/HeadShot");
    ZScriptC* bird = NewBird();
    const std::vector<std::string> order = {
        "/Movement/Die_01",        "/Movement/Die_Tumble",    "/Movement/Fly_Flap",      "/Movement/Fly_Glide",
        "/Movement/HeadShot",      "/Movement/Fly_Flap_BeforeLanding", "/Movement/Run_Forward",
        "/Movement/Stand_Pecking", "/Movement/Stand_Relaxed", "/Movement/Stand_Tense",   "/Movement/Walk_Forward"};
    EXPECT_EQ(std::vector<std::string>(m_Resolved.end() - kBirdAnims, m_Resolved.end()), order);
    const SBirdVars* v = BirdVars(Root(bird));
    EXPECT_EQ(v->m_nAnimHeadShot, v->m_nAnimDie);  // the model has no head shot
    EXPECT_EQ(v->m_lBirdFlags & kBirdMayLand, 0u);
    EXPECT_EQ(v->m_pWatchThread, nullptr);
    // Into flight: flocking set up, then cruising or gliding.
    Run(bird, 2);
    EXPECT_TRUE(Current(bird) == Bs(kBird_CruiseFlightState) || Current(bird) == Bs(kBird_DescendingApproachState));
}

// An end names the primary animation first; an end of neither is ignored.
// The player's geom is asked for by the class's set-up at every attach, not by the first boid.
TEST_F(BirdFlight, TheSetUpAtAttachAsksForThePlayersGeom)
{
    m_pWorld->Word("Silevelcontrol__Gettesker", 4242);
    Alllevels_Baseboid_Initialize();
    EXPECT_EQ(BaseboidTesker(), 4242u);
    const size_t from = m_pWorld->m_Trace.size();
    NewBird();
    EXPECT_TRUE(Traced("Silevelcontrol__Gettesker", from).empty());
    EXPECT_EQ(BaseboidTesker(), 4242u);
}

TEST_F(BirdFlight, AnEndNamesThePrimaryFirstThenTheSecondary)
{
    ZScriptC* bird = NewBird();
    SBaseboidVars* v = BaseboidVars(Root(bird));
    const struct {
        int32_t m_iPrimary, m_iSecondary, m_iEnd;
        uint32_t m_lFlags;
    } rows[] = {{7, 7, 7, kBbPrimaryEnded}, {7, 8, 8, kBbSecondaryEnded}, {7, 8, 9, 0u}, {0, 0, 0, kBbPrimaryEnded}};
    for (const auto& r : rows) {
        v->m_iPrimaryAnimId = r.m_iPrimary;
        v->m_iSecondaryAnimId = r.m_iSecondary;
        v->m_lAnimEndFlags = 0;
        int32_t id = r.m_iEnd;
        bird->Command(kScriptMsg_lnkanimend, &id);
        EXPECT_EQ(v->m_lAnimEndFlags, r.m_lFlags) << r.m_iEnd;
    }
}

// The secondary waits from a message handler, where nothing else runs while they wait: a started
// clip and a missing one (id 0) both return in the same call, for the base's functions and for the
// alligator's own copies. A wait that went on would spin the handler's call until it is given up.
TEST_F(BirdFlight, TheSecondaryWaitsReturnAtOnceInsideAHandlerForTheBaseAndTheAlligator)
{
    ZScriptC* bird = NewBird();
    _ScriptState* ctx = Root(bird);
    SBaseboidVars* v = BaseboidVars(ctx);
    const struct {
        const char* m_pName;
        _FUNCTIONCONTROLLER* m_pWait;
        int16_t m_nAnim;
        bool m_bStarts;
    } rows[] = {
        {"base, started", &BaseboidInUse()->m_Anims.m_ClipUntilDone, BirdVars(ctx)->m_nAnimFlyFlap, true},
        {"base, id 0", &BaseboidInUse()->m_Anims.m_ClipUntilDone, 0, false},
        {"alligator, started", &AlligatorInUse()->m_Anims.m_ClipUntilDone, BirdVars(ctx)->m_nAnimFlyFlap, true},
        {"alligator, id 0", &AlligatorInUse()->m_Anims.m_ClipUntilDone, 0, false},
    };
    for (const auto& r : rows) {
        kvntest::ScriptLogCapture log;
        const size_t played = m_Played.size();
        v->m_lAnimEndFlags = 0;
        ctx->m_nFlags = static_cast<uint16_t>(ctx->m_nFlags | _ScriptState::kHandler);
        {
            KvHandlerArgs<SBbClipArgs> call(KvFunctionOf<SBbClipArgs>{r.m_pWait});
            call->m_nAnim = r.m_nAnim;
            call.Call(ctx);
        }
        ctx->m_nFlags = static_cast<uint16_t>(ctx->m_nFlags & ~_ScriptState::kHandler);
        EXPECT_EQ(m_Played.size() - played, r.m_bStarts ? 1u : 0u) << r.m_pName;
        EXPECT_EQ(v->m_iSecondaryAnimId != 0, r.m_bStarts) << r.m_pName;
        EXPECT_EQ(v->m_lAnimEndFlags & kBbSecondaryEnded, 0u) << r.m_pName;  // it did not wait for the end
        for (const auto& [priority, text] : log.m_Lines)
            EXPECT_EQ(text.find("still runs after"), std::string::npos) << r.m_pName << ": " << text;
    }
}

// Seeded birds (the test LCG): a cruise lasts at most six draws (3 to 5 s each), a descent
// at most four (2 to 4 s each); one departure from cruising in ten goes to a landing spot. Birds
// without a list never land.
TEST_F(BirdFlight, SeededBirdsCruiseAndGlideWithinTheirDrawsAndLandOneInTen)
{
    m_pWorld->m_bTrace = false;
    m_Lists[700] = {701};
    m_Boxes.insert(701);
    struct SLog {
        const _STATECONTROLLER* m_pState = nullptr;
        float m_fSince = 0.0f;
        int m_iLandings = 0, m_iFromCruise = 0;
        float m_fLongestCruise = 0.0f, m_fLongestDescent = 0.0f;
    };
    std::vector<SLog> logs(200);
    // 200 birds (what the test's script heap holds) over 300 s, each some twenty departures from
    // cruising: 160 with the list, 40 without.
    {
        std::vector<ZScriptC*> birds;
        for (int i = 0; i < 200; ++i) {
            SBirdProps p;
            p.m_rSpots = i < 160 ? 700 : 0;
            birds.push_back(NewBird(p, "Bird", 1));
        }
        for (int frame = 0; frame < 600; ++frame) {
            Step(birds, 0.5f);
            for (size_t i = 0; i < birds.size(); ++i) {
                SLog& l = logs[i];
                const _STATECONTROLLER* now = Current(birds[i]);
                if (now == l.m_pState)
                    continue;
                const float lasted = m_fNow - l.m_fSince;
                if (l.m_pState == Bs(kBird_CruiseFlightState)) {
                    l.m_fLongestCruise = std::max(l.m_fLongestCruise, lasted);
                    ++l.m_iFromCruise;
                    if (now == Bs(kBird_FlyToLandingSpotState))
                        ++l.m_iLandings;
                }
                if (l.m_pState == Bs(kBird_DescendingApproachState))
                    l.m_fLongestDescent = std::max(l.m_fLongestDescent, lasted);
                l.m_pState = now;
                l.m_fSince = m_fNow;
                // A landing bird is sent back to flocking: the test follows the flight only.
                if (now == Bs(kBird_FlyToLandingSpotState))
                    ChangeTo(birds[i], Bs(kBird_FlockingFlightState));
            }
        }
    }
    m_pWorld->m_bTrace = true;
    int departures = 0, landings = 0;
    for (size_t i = 0; i < logs.size(); ++i) {
        EXPECT_LE(logs[i].m_fLongestCruise, 6 * 5.0f + 0.5f) << i;
        EXPECT_LE(logs[i].m_fLongestDescent, 4 * 4.0f + 0.5f) << i;
        if (i < 160) {
            departures += logs[i].m_iFromCruise;
            landings += logs[i].m_iLandings;
        } else {
            EXPECT_EQ(logs[i].m_iLandings, 0) << i;
        }
    }
    ASSERT_GT(departures, 2500);
    const double share = static_cast<double>(landings) / departures;
    EXPECT_NEAR(share, 0.1, 0.015) << landings << " of " << departures;
}

// A point spot: taken out of the list at the pick, the approach aimed 50 above it, the glide
// below 400, touchdown at 250 onto the perch facing away from the bird, and the spot back in the
// list when the bird is scared off; a box spot stays in the list.
TEST_F(BirdFlight, ALandingTakesAPointSpotGlidesBelow400TouchesDownAt250AndGivesTheSpotBack)
{
    m_Lists[700] = {710, 711};
    m_Boxes.insert(711);
    m_pWorld->Vec3("Scene__Getobjectposition", 100.0f, 20.0f, 300.0f);
    m_pWorld->Float("Zgeom__Getangletodir", 30.0f);
    SBirdProps p;
    p.m_rSpots = 700;
    p.m_rArea = 720;
    ZScriptC* bird = NewBird(p);
    std::vector<float> distances = {1000.0f, 600.0f, 390.0f, 300.0f, 250.0f};
    size_t next = 0;
    m_SpotDistance = [&](uint32_t) { return distances[std::min(next++, distances.size() - 1)]; };
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
    EXPECT_EQ(BirdVars(Root(bird))->m_rLandingSpot, 710u);
    EXPECT_EQ(m_Lists[700], std::vector<uint32_t>{711});
    const bool perched = RunUntil(bird, Bs(kBird_StandingIdleState), 30);
    ASSERT_TRUE(perched);
    const std::string g = Gs(bird);
    EXPECT_EQ(Traced("Ztk3Boid__Enableseekpos", from),
              (std::vector<std::string>{"Ztk3Boid__Enableseekpos(" + g + ", (100 70 300), 1)",
                                        "Ztk3Boid__Enableseekpos(" + g + ", (100 20 300), 1)"}));
    // Glide at the first distance below 400; the touchdown plays onto the spot's reversed direction.
    const long glide = FirstTraced("Ztk3Boid__Enableseekpos(" + g + ", (100 20 300)", from);
    EXPECT_LT(glide, FirstTraced("Ztk3Boid__Getfacing", from));
    EXPECT_EQ(next, distances.size());
    EXPECT_EQ(Traced("Math__Vneg", from).size(), 1u);
    EXPECT_NE(std::find(m_Played.begin(), m_Played.end(), "onto /Movement/Fly_Flap_BeforeLanding"), m_Played.end());
    EXPECT_NE(std::find(m_Played.begin(), m_Played.end(), "play /Movement/Fly_Glide"), m_Played.end());
    // Scared: a call, the spot back, and off to the flight area.
    int32_t none = 0;
    bird->Command(kScriptMsg_scarysound, &none);
    Run(bird, 1);
    EXPECT_EQ(Current(bird), Bs(kBird_FlyToPositionState));
    EXPECT_EQ(m_Lists[700], (std::vector<uint32_t>{711, 710}));
    // A box spot is not taken out, and a bird on it that dies gives nothing back.
    ZScriptC* other = NewBird(p, "Other");
    m_lPicks = 0;
    next = distances.size() - 1;
    ChangeTo(other, Bs(kBird_FlyToLandingSpotState));
    EXPECT_EQ(BirdVars(Root(other))->m_rLandingSpot, 711u);
    ASSERT_TRUE(RunUntil(other, Bs(kBird_LandedWatchState), 30));
    EXPECT_EQ(m_Lists[700], (std::vector<uint32_t>{711, 710}));
}

TEST_F(BirdFlight, ThePlayerNearTheSpotDrivesTheBirdOffAndAPerchedBirdThatDiesGivesItsSpotBack)
{
    m_Lists[700] = {710};
    SBirdProps p;
    p.m_rSpots = 700;
    ZScriptC* bird = NewBird(p);
    m_SpotDistance = [](uint32_t) { return 200.0f; };  // already within 250: no glide
    m_TeskerToSpot = 349.0f;
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
    Run(bird, 3);
    EXPECT_EQ(Traced("Zlist__Remove(700, 710)", from).size(), 1u);
    EXPECT_EQ(Traced(" enter FlyToPositionState", from).size(), 1u);
    EXPECT_EQ(m_Lists[700], std::vector<uint32_t>{710});
    EXPECT_TRUE(Traced("Ztk3Boid__Getfacing", from).empty());

    m_TeskerToSpot = 351.0f;
    ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
    ASSERT_TRUE(RunUntil(bird, Bs(kBird_StandingIdleState), 10));
    EXPECT_TRUE(m_Lists[700].empty());
    SActorDamage hit{};
    hit.m_iBone = 1;
    bird->Command(kScriptMsg_actordamage, &hit);
    Run(bird, 1);
    EXPECT_EQ(Current(bird), Bs(kBird_DieAndLandState));
    EXPECT_EQ(m_Lists[700], std::vector<uint32_t>{710});
    Run(bird, 3);
    EXPECT_EQ(m_Played.back(), "play /Movement/HeadShot");
    EXPECT_EQ(m_pWorld->Lines("Ztk3Boid__Disableboid").size(), 1u);
}

// Shot on the way to its point spot, a bird gives the spot back before it falls; shot later in
// the air, after another bird took the spot it left, it gives nothing back.
TEST_F(BirdFlight, ABirdShotOnItsApproachGivesItsPointSpotBackButNotOneItHasLeft)
{
    m_Lists[700] = {710};
    SBirdProps p;
    p.m_rSpots = 700;
    ZScriptC* bird = NewBird(p);
    m_SpotDistance = [](uint32_t) { return 600.0f; };  // still far out: the approach goes on
    ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
    Run(bird, 3);
    ASSERT_EQ(Current(bird), Bs(kBird_FlyToLandingSpotState));
    EXPECT_TRUE(m_Lists[700].empty());
    SActorDamage hit{};
    hit.m_iBone = 2;
    bird->Command(kScriptMsg_actordamage, &hit);
    Run(bird, 1);
    EXPECT_EQ(Current(bird), Bs(kBird_ShotDownFallState));
    EXPECT_EQ(m_Lists[700], std::vector<uint32_t>{710});

    // Another bird left 710 by flying off; a third holds it now, and the first is shot in cruise.
    ZScriptC* left = NewBird(p, "Left");
    BirdVars(Root(left))->m_rLandingSpot = 710;
    m_Lists[700].clear();
    ChangeTo(left, Bs(kBird_CruiseFlightState));
    Run(left, 2);
    left->Command(kScriptMsg_actordead, nullptr);
    Run(left, 1);
    EXPECT_EQ(Current(left), Bs(kBird_ShotDownFallState));
    EXPECT_TRUE(m_Lists[700].empty());
}

// A derived bird may leave its landing and fly-off slots empty: the approach then skips those calls
// instead of calling through nothing.
TEST_F(BirdFlight, EmptyLandingAndFlyOffSlotsAreSkipped)
{
    m_Lists[700] = {710};
    SBirdProps p;
    p.m_rSpots = 700;
    ZScriptC* bird = NewBird(p);
    _ScriptState* ctx = Root(bird);
    _FUNCTIONCONTROLLER** table = ScriptFunctionTableFor(ctx, ctx->m_pCurrent);
    ASSERT_NE(table, nullptr);
    _FUNCTIONCONTROLLER* land = table[BirdLand::kIndex];
    _FUNCTIONCONTROLLER* fly = table[BirdFlyToNewPosition::kIndex];
    table[BirdLand::kIndex] = nullptr;
    table[BirdFlyToNewPosition::kIndex] = nullptr;
    m_SpotDistance = [](uint32_t) { return 200.0f; };
    m_TeskerToSpot = 100.0f;  // the player at the spot: the fly-off slot is asked for
    ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
    Run(bird, 5);
    EXPECT_EQ(Current(bird), Bs(kBird_FlyToLandingSpotState));  // touched down, nothing to hand over to
    EXPECT_FALSE(m_pWorld->Lines("Ztk3Boid__Getfacing").empty());
    table[BirdLand::kIndex] = land;
    table[BirdFlyToNewPosition::kIndex] = fly;
}

// Every point spot taken by other birds: the pick gives no spot, and the bird goes on gliding
// instead of heading for the world's origin.
TEST_F(BirdFlight, AnEmptyListLeavesTheBirdInItsDescent)
{
    m_Lists[700] = {};
    SBirdProps p;
    p.m_rSpots = 700;
    ZScriptC* bird = NewBird(p);
    Run(bird, 2);
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
    Run(bird, 3);
    EXPECT_EQ(Current(bird), Bs(kBird_DescendingApproachState));
    EXPECT_TRUE(Traced("Ztk3Boid__Enableseekpos", from).empty());
    EXPECT_TRUE(Traced("Ztk3Boid__Disableallbehaviors", from).empty());  // the flocking stays on
    EXPECT_EQ(BirdVars(Root(bird))->m_rLandingSpot, 0u);
}

// Driven off with no flight area (0 is "none"), the bird makes off from where it is instead of
// seeking the world's origin, the position of no object.
TEST_F(BirdFlight, ABirdWithoutAFlightAreaIsDrivenOffFromWhereItIs)
{
    m_pWorld->Function("Scene__Getobjectposition", [](ScriptCall* c) {
        float* out = reinterpret_cast<float*>(c->m_aWords[0]);
        const bool none = c->m_aWords[1] == 0;
        if (out) {
            out[0] = none ? 0.0f : 40.0f;
            out[1] = none ? 0.0f : 50.0f;
            out[2] = none ? 0.0f : 60.0f;
        }
        c->m_lWordResult = c->m_aWords[0];
    });
    ZScriptC* bird = NewBird(SBirdProps{});
    Run(bird, 2);
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(bird, Bs(kBird_FlyToPositionState));
    Run(bird, 1);
    EXPECT_EQ(Traced("Ztk3Boid__Enableseekpos", from),
              std::vector<std::string>{"Ztk3Boid__Enableseekpos(" + Gs(bird) + ", (40 50 60), 1)"});
}

// Hit in flight (any zone, or killed outright) it tumbles under gravity, switches its listed
// objects on, ignores further hits, and is switched off on touching ground or 10 s later.
TEST_F(BirdFlight, AShotBirdFallsAndIsSwitchedOffOnTheGroundOrAfterTenSeconds)
{
    m_Lists[730] = {731, 732};
    for (const bool ground : {true, false}) {
        SBirdProps p;
        p.m_rShotList = 730;
        ZScriptC* bird = NewBird(p, ground ? "Falling" : "Lost");
        Run(bird, 2);
        const size_t from = m_pWorld->m_Trace.size();
        const std::string g = Gs(bird);
        if (ground) {
            SActorDamage hit{};
            hit.m_iBone = 3;
            bird->Command(kScriptMsg_actordamage, &hit);
        } else {
            bird->Command(kScriptMsg_actordead, nullptr);
        }
        Run(bird, 1);
        ASSERT_EQ(Current(bird), Bs(kBird_ShotDownFallState)) << ground;
        EXPECT_EQ(Traced("Ztk3Boid__Enablefallbehavior", from),
                  std::vector<std::string>{"Ztk3Boid__Enablefallbehavior(" + g + ", 0, -982, 0, 1)"});
        // Each listed object is switched on, with no payload.
        EXPECT_EQ(Traced("send SendCommand 2152 ", from),
                  (std::vector<std::string>{"send SendCommand 2152 to 731 #00000000",
                                            "send SendCommand 2152 to 732 #00000000"}));
        EXPECT_EQ(Traced("Zgeom__Setposition", from).size(), 2u);
        EXPECT_EQ(m_Played.back(), "play /Movement/Die_Tumble");
        bird->Command(kScriptMsg_actordead, nullptr);  // dropped
        Run(bird, 5);
        EXPECT_EQ(Current(bird), Bs(kBird_ShotDownFallState));
        if (ground) {
            bird->Command(kScriptMsg_groundhit, nullptr);
            EXPECT_EQ(Traced("Zlink__Stopallanims", from).size(), 1u);
            Run(bird, 2);
        } else {
            Run(bird, 90);
            EXPECT_TRUE(Traced("Ztk3Boid__Disableboid", from).empty());
            Run(bird, 10);
        }
        EXPECT_EQ(Traced("Ztk3Boid__Disableboid", from).size(), 1u) << ground;
        EXPECT_EQ(Traced("Ztk3Boid__Die(", from).size(), 1u);
    }
}

}  // namespace

// The glide's mark and the touchdown's facing at their edges: the glide starts at the first
// distance below 400 (not at 400); a point spot's direction is reversed when the bird's own
// heading is within 90 degrees of it either way (not at 90).
TEST_F(BirdFlight, TheGlideStartsBelow400AndThePerchIsFacedAwayWithin90Degrees)
{
    m_pWorld->Vec3("Scene__Getobjectposition", 100.0f, 20.0f, 300.0f);
    const struct {
        std::vector<float> m_Distances;
        float m_fAngle;
        size_t m_lGlidePoll;  // the poll (from 1) whose answer starts the glide
        size_t m_lReversed;
    } rows[] = {
        {{1000.0f, 400.0f, 300.0f, 250.0f}, 89.9f, 3, 1},
        {{1000.0f, 399.9f, 300.0f, 250.0f}, 90.0f, 2, 0},
        {{1000.0f, 600.0f, 390.0f, 250.0f}, -89.9f, 3, 1},
        {{1000.0f, 600.0f, 390.0f, 250.0f}, -90.0f, 3, 0},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_fAngle);
        m_Lists[700] = {710};
        m_pWorld->Float("Zgeom__Getangletodir", row.m_fAngle);
        SBirdProps p;
        p.m_rSpots = 700;
        p.m_rArea = 720;
        ZScriptC* bird = NewBird(p, ("Edge" + std::to_string(n++)).c_str());
        size_t next = 0;
        m_SpotDistance = [&](uint32_t) { return row.m_Distances[std::min(next++, row.m_Distances.size() - 1)]; };
        m_lPicks = 0;
        const size_t from = m_pWorld->m_Trace.size();
        ChangeTo(bird, Bs(kBird_FlyToLandingSpotState));
        ASSERT_TRUE(RunUntil(bird, Bs(kBird_StandingIdleState), 30));
        std::vector<long> polls;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].rfind("Scene__Getdistbetweenobjectandpos", 0) == 0)
                polls.push_back(static_cast<long>(i));
        }
        ASSERT_GE(polls.size(), row.m_lGlidePoll);
        const long glide = FirstTraced("Ztk3Boid__Enableseekpos(" + Gs(bird) + ", (100 20 300)", from);
        EXPECT_GT(glide, polls[row.m_lGlidePoll - 1]);
        if (row.m_lGlidePoll < polls.size())
            EXPECT_LT(glide, polls[row.m_lGlidePoll]);
        EXPECT_EQ(Traced("Math__Vneg", from).size(), row.m_lReversed);
    }
}
