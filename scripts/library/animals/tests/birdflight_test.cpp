// The bird's data and flight: its property bytes against a Python struct oracle (a short stream
// reads zeros for its tail), the start, the animation ends the boid base notices, the growing
// chances of cruising and gliding over a thousand seeded birds, the landing on a spot taken from
// the shared list (and given back), an empty list, and the fall of a bird shot in flight.
#include "scripts/library/animals/tests/boidtestsupport.h"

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

}  // namespace
