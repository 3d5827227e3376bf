// A dog's needs and idles frame by frame: what each need leads to (ties to the lower need), the
// patrol choice at most once per period, the postures' transitions over a long idle, eating a
// poisoned item, the bite placed against a numpy oracle, barking where no bite can be placed,
// and no idle loop spinning in a frame when the body lacks every animation.
#include "scripts/library/animals/tests/dogtestsupport.h"

#include "tests/support/testsupport.h"
#include "tests/support/testsysinterface.h"

#include <algorithm>
#include <array>
#include <map>
#include <sstream>

namespace {

using kvntest::DogBench;

class DogNeeds : public DogBench {
protected:
    void SetUp() override
    {
        DogBench::SetUp();
        if (HasFatalFailure())
            return;
        NeedAnswers();
    }
    // The actor's four needs: each grows to 100 over its time, as the frames go by.
    void NeedAnswers()
    {
        m_pWorld->Function("Ztk3Actor__Setneedtime", [this](ScriptCall* c) {
            const auto need = static_cast<int>(c->m_aWords[1]);
            if (need >= 1 && need <= 4)
                m_afNeedSeconds[need - 1] = c->m_afFloats[0];
        });
        m_pWorld->Function("Ztk3Actor__Setneed", [this](ScriptCall* c) {
            const auto need = static_cast<int>(c->m_aWords[1]);
            if (need >= 1 && need <= 4)
                m_afNeeds[need - 1] = c->m_afFloats[0];
        });
        m_pWorld->Function("Ztk3Actor__Getmaxneed", [this](ScriptCall* c) {
            int best = 0;
            for (int i = 0; i < 4; ++i) {
                if (m_afNeeds[i] >= c->m_afFloats[0] && (best == 0 || m_afNeeds[i] > m_afNeeds[best - 1]))
                    best = i + 1;
            }
            c->m_lWordResult = static_cast<uint32_t>(best);
        });
    }
    void Grow(float seconds)
    {
        for (int i = 0; i < 4; ++i) {
            if (m_afNeedSeconds[i] > 0.0f)
                m_afNeeds[i] = std::min(100.0f, m_afNeeds[i] + 100.0f * seconds / m_afNeedSeconds[i]);
        }
    }
    void NeedFrames(ZScriptC* s, int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i) {
            Grow(step);
            Frames(s, 1, step);
        }
    }
    // The states the dog entered from trace line `from` on, in order.
    std::vector<std::string> Entered(ZScriptC* s, size_t from = 0) const
    {
        std::vector<std::string> out;
        const std::string prefix = G(s) + " enter ";
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].rfind(prefix, 0) == 0)
                out.push_back(m_pWorld->m_Trace[i].substr(prefix.size()));
        }
        return out;
    }
    // Ends the dog's idle period now: its need check runs from its own thread.
    void EndIdlePeriod(ZScriptC* s, int extra = 0)
    {
        _STATECONTROLLER* idle = Current(s);
        DState(s)->m_Idle.m_fIdleEndTime = 0.0f;
        for (int i = 0; i < 10 && Current(s) == idle; ++i)
            Frames(s, 1);
        Frames(s, extra);
    }

    std::array<float, 4> m_afNeeds{};
    std::array<float, 4> m_afNeedSeconds{};
};

TEST_F(DogNeeds, EachNeedLeadsToItsStateTiesGoToTheLowerAndTheServedNeedIsReset)
{
    ZScriptC* dog = NewDog();
    EXPECT_EQ(m_afNeedSeconds, (std::array<float, 4>{180.0f, 180.0f, 60.0f, 420.0f}));
    struct SCase {
        std::array<float, 4> m_afNeeds;
        EDogState m_eState;
        int m_iReset;  // the need set back to 0 (0: none)
    };
    const SCase cases[] = {
        {{85, 85, 60, 0}, kDog_WalkToFoodAndEatState, 1}, {{0, 90, 0, 0}, kDog_WalkToFoodAndEatState, 2},
        {{0, 0, 90, 90}, kDog_RelieveSelfState, 3},       {{0, 0, 0, 81}, kDog_SleepState, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_eState));
        m_afNeeds = c.m_afNeeds;
        EndIdlePeriod(dog);
        EXPECT_EQ(Current(dog), St(c.m_eState));
        EXPECT_EQ(m_afNeeds[c.m_iReset - 1], 0.0f);
        m_afNeeds = {};
        // Served (or with nothing left to serve) the dog is back in its idles.
        for (int i = 0; i < 200 && Current(dog)->m_pParent == St(kDog_NeedsState) &&
                        Current(dog) != St(kDog_StandIdleState) && Current(dog) != St(kDog_SitIdleState);
             ++i)
            Frames(dog, 1);
        m_fNow += 100.0f;  // past the sleep
        Frames(dog, 20);
        ASSERT_TRUE(Current(dog) == St(kDog_StandIdleState) || Current(dog) == St(kDog_SitIdleState) ||
                    Current(dog) == St(kDog_LieIdleState));
        for (int i = 0; i < 100 && Current(dog) == St(kDog_LieIdleState); ++i)
            Frames(dog, 1, 1.0f);
    }
    // Needs at 50-79 ask, and nothing is served: the idles start over from standing.
    m_afNeeds = {79, 79, 79, 79};
    for (int i = 0; i < 100 && Current(dog) != St(kDog_SitIdleState); ++i)
        Frames(dog, 1, 1.0f);
    const size_t from = m_pWorld->m_Trace.size();
    EndIdlePeriod(dog, 4);
    EXPECT_EQ(Current(dog), St(kDog_StandIdleState));
    EXPECT_EQ(Entered(dog, from), std::vector<std::string>{"StandIdleState"});
    EXPECT_EQ(m_afNeeds, (std::array<float, 4>{79, 79, 79, 79}));
}

// Over two minutes of fixed frames: need 3 (60 s) is served first, once it is at least 80 when
// an idle period ends, and set back to 0; the dog then relieves itself and returns to its idles.
// Standing, footsteps near are asked about in the rule's order: the distance before the barking
// window and the flag, so a dog that never barks when idle asks it too (and does not bark).
TEST_F(DogNeeds, StandingTheFootstepsDistanceIsAskedBeforeTheWindowAndTheFlag)
{
    kvntest::SDogProps quiet{};
    quiet.m_nQuiet = 1;
    ZScriptC* dog = NewDog(quiet);
    ASSERT_EQ(Current(dog), St(kDog_StandIdleState));
    PerceptionRecord& r = PcVars(Root(dog))->m_StoredPerception;
    r = {};
    r.m_lKind = HeardFootsteps;
    r.m_rSource = 900;
    const size_t notes = kvntest::g_DogNotes.m_Lines.size();
    Frames(dog, 3);
    ASSERT_EQ(Current(dog), St(kDog_StandIdleState));
    EXPECT_FALSE(m_pWorld->Lines("Zgeom__Getdistancetoobject(" + G(dog) + ", 900)").empty());
    EXPECT_TRUE(Noted("anim /Movement/Bark_01", notes).empty());
}

TEST_F(DogNeeds, TheCycleServesANeedAtTheEndOfAnIdlePeriodOnceItReachesEighty)
{
    ZScriptC* dog = NewDog();
    const size_t from = m_pWorld->m_Trace.size();
    const float start = m_fNow;
    float servedAt = -1.0f;
    for (int i = 0; i < 1200 && servedAt < 0.0f; ++i) {
        NeedFrames(dog, 1);
        if (Current(dog) == St(kDog_RelieveSelfState))
            servedAt = m_fNow - start;
    }
    ASSERT_GT(servedAt, 0.0f);
    // 80 of 100 in 60 s is reached at 48 s of growth; the frames' own time and the animations'
    // make the clock run faster than the growth, so the served time is a lower bound here.
    EXPECT_GE(servedAt, 48.0f * 0.1f / (0.1f + 1.0f));
    EXPECT_LT(m_afNeeds[2], 5.0f);
    const std::vector<std::string> states = Entered(dog, from);
    ASSERT_FALSE(states.empty());
    for (const std::string& s : states) {
        EXPECT_TRUE(s == "StandIdleState" || s == "SitIdleState" || s == "LieIdleState" || s == "SleepState" ||
                    s == "RelieveSelfState" || s == "NeedsState")
            << s;
    }
    // No spot on the cover list: the dog defecates where it is.
    NeedFrames(dog, 5);
    EXPECT_FALSE(Noted("anim /Movement/Shit").empty());
}

TEST_F(DogNeeds, APatrollingDogChoosesBetweenPathAndNeedsAtMostOncePerPeriod)
{
    m_pWorld->Word("Scene__Objecthascontroller", 1);
    m_pWorld->Word("Pathfollower__Ispathfollowervalid", 1);
    m_pWorld->Floats("Engine__Random", {0.2f});  // 60 + 0.2 x 30, and the path
    ZScriptC* dog = NewDog();
    ASSERT_TRUE(DVars(dog)->m_Base.m_lHumanFlags & kDogHasPatrolPath);
    // The path follower's start asks for the first choice: the path, for 60 + 0.2 x 30 s.
    const float first = DVars(dog)->m_fNextPatrolChoiceTime;
    EXPECT_FLOAT_EQ(first, 10.0f + 66.0f);
    EXPECT_EQ(PcVars(Root(dog))->m_pIdleState, &Bf().m_FollowPath.m_State);
    // Before the time has come again the idle state stays, whatever the draw.
    m_pWorld->Floats("Engine__Random", {0.9f});
    PcVars(Root(dog))->m_pIdleState = St(kDog_NeedsState);
    PcCallSlot<PcEnterIdle>(Root(dog));
    for (int i = 0; i < 20 && Current(dog) != St(kDog_StandIdleState); ++i)
        Frames(dog, 1);
    m_afNeeds = {60, 0, 0, 0};  // asks at the end of the idle period; nothing to serve
    m_fNow += 30.0f;
    EndIdlePeriod(dog, 2);
    EXPECT_FLOAT_EQ(DVars(dog)->m_fNextPatrolChoiceTime, first);
    EXPECT_EQ(PcVars(Root(dog))->m_pIdleState, St(kDog_NeedsState));
    // After it, the next choice: the needs this time, and a new period from now.
    m_fNow += 60.0f;
    for (int i = 0; i < 20 && Current(dog) != St(kDog_StandIdleState); ++i)
        Frames(dog, 1);
    const float at = m_fNow;
    EndIdlePeriod(dog, 2);
    // (the pass's clip takes its second before the need check)
    EXPECT_GE(DVars(dog)->m_fNextPatrolChoiceTime, at + 60.0f + 27.0f);
    EXPECT_LE(DVars(dog)->m_fNextPatrolChoiceTime, at + 60.0f + 27.0f + 3.0f);
    EXPECT_EQ(PcVars(Root(dog))->m_pIdleState, St(kDog_NeedsState));
}

// Every transition the idles play matches the posture the dog is in, and every clip the posture
// it reached: followed over a long idle with the test LCG's draws.
TEST_F(DogNeeds, PosturesTransitionsFollowTheTableOverALongIdle)
{
    ZScriptC* dog = NewDog();
    DVars(dog)->m_lPosture = 2;
    NeedFrames(dog, 3000);
    int posture = 2;
    int transitions = 0;
    std::vector<std::string> anims = Noted("anim ");
    ASSERT_GT(anims.size(), 100u);
    // The clip in play when the posture was set ends first; then, from lying, the next stand
    // plays both transitions before its clip.
    const auto first = std::find(anims.begin(), anims.end(), "anim /Movement/Lie_To_Sit");
    ASSERT_NE(first, anims.end());
    ASSERT_LT(first - anims.begin(), 4);
    EXPECT_EQ(*(first + 1), "anim /Movement/Sit_To_Stand");
    anims.erase(anims.begin(), first);
    for (const std::string& line : anims) {
        const std::string a = line.substr(std::string("anim /Movement/").size());
        struct STransition {
            const char* m_pName;
            int m_iFrom, m_iTo;
        };
        static constexpr STransition kTransitions[] = {
            {"Stand_To_Sit", 0, 1}, {"Sit_To_Lie", 1, 2}, {"Lie_To_Sit", 2, 1}, {"Sit_To_Stand", 1, 0}};
        bool transition = false;
        for (const STransition& t : kTransitions) {
            if (a == t.m_pName) {
                EXPECT_EQ(posture, t.m_iFrom) << a << " after " << transitions;
                posture = t.m_iTo;
                transition = true;
                ++transitions;
            }
        }
        if (transition)
            continue;
        if (a == "Stand" || a == "Stand_DoNothing")
            EXPECT_EQ(posture, 0) << a;
        else if (a == "Sit_Ambient" || a == "Sit_DoNothing")
            EXPECT_EQ(posture, 1) << a;
        else if (a == "Lie_Ambient" || a == "Lie_DoNothing" || a == "Sleep" || a == "Lie_To_Sleep")
            EXPECT_EQ(posture, 2) << a;
    }
    EXPECT_GT(transitions, 10);
}

// A heard, edible item is run to and eaten: three bites of a poisoned one start the countdown
// once and the event camera after each bite.
TEST_F(DogNeeds, APoisonedItemIsEatenInThreeBitesWithOneCountdownAndThreeCameras)
{
    ZScriptC* dog = NewDog();
    m_pWorld->Word("Ztk3Actor__Isitemedible", 1);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 30.0f);
    m_pWorld->Words("Ztk3Actor__Removeitembite", {2, 1, 0});
    m_pWorld->Word("Ztk3Actor__Getiteminfectiontype", 3);
    PerceptionRecord& r = PcVars(Root(dog))->m_StoredPerception;
    r = {};
    r.m_lKind = HeardDistraction;
    r.m_rSource = 700;
    r.m_afPosition[0] = 40.0f;
    SPcRecordArgs args{&r};
    PcCallSlot<PcReactToInterestingPerception>(Root(dog), args);
    _ScriptState* countdown = nullptr;
    for (int i = 0; i < 40 && Noted("anim /Movement/Eat").size() < 3; ++i) {
        Frames(dog, 1);
        if (!countdown)
            countdown = BVars(dog)->m_pInfectionThread;
        else
            EXPECT_EQ(BVars(dog)->m_pInfectionThread, countdown);
    }
    EXPECT_EQ(Noted("run "), std::vector<std::string>{"run 40 0"});
    EXPECT_EQ(Noted("waypoint "), std::vector<std::string>{"waypoint 700 0"});
    EXPECT_EQ(Noted("anim /Movement/Eat").size(), 3u);
    const std::string camera = "camera 1 15 0 " + G(dog) + " 11";
    EXPECT_EQ(Noted("camera "), (std::vector<std::string>{camera, camera, camera}));
    EXPECT_NE(countdown, nullptr);
    EXPECT_EQ(BVars(dog)->m_cPendingDamageKind, 3);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Removeitembite"), 3);
}

class DogBite : public DogNeeds {
protected:
    // An attacking dog (attacksOnThreat) that saw the player act violently: the chase begins.
    ZScriptC* Attacking(float ox, float oy, float oz, float tx, float ty, float tz)
    {
        m_pWorld->Vec3("Zgeom__Getposition", ox, oy, oz);
        m_pWorld->Vec3("Scene__Getobjectposition", tx, ty, tz);
        m_pWorld->Word("Pathfinder__Isvectinside", 1);
        kvntest::SDogProps p{};
        p.m_nAttacks = 1;
        ZScriptC* dog = NewDog(p);
        PerceptionRecord& r = PcVars(Root(dog))->m_StoredPerception;
        r = {};
        r.m_lKind = SeenTesker;
        r.m_rSource = m_rTesker;
        SPcRecordArgs args{&r};
        PcCallSlot<PcReactToThreateningPerception>(Root(dog), args);
        Frames(dog, 6);
        return dog;
    }
    static std::vector<float> Numbers(const std::string& line)
    {
        std::vector<float> out;
        std::string s = line;
        for (char& ch : s) {
            if (ch == '(' || ch == ')' || ch == ',')
                ch = ' ';
        }
        std::istringstream in(s.substr(s.find(' ')));
        for (float f; in >> f;)
            out.push_back(f);
        return out;
    }
};

TEST_F(DogBite, TheBiteIsPlacedEightyShortOfTheTargetOnTheFlattenedLine)
{
    ZScriptC* dog = Attacking(10.0f, 5.0f, 20.0f, 310.0f, 50.0f, 420.0f);
    EXPECT_EQ(Current(dog), St(kDog_ChaseAndBiteTargetState));
    EXPECT_EQ(PcVars(Root(dog))->m_rFightTarget, m_rTesker);
    EXPECT_EQ(Noted("follow ")[0], "follow " + std::to_string(m_rTesker) + " -100");
    const std::vector<std::string> bites = m_pWorld->Lines("Ztk3Actor__Bite");
    ASSERT_FALSE(bites.empty());
    // geom, animation, position (3), direction (3), frame, damage
    const std::vector<float> got = Numbers(bites[0]);
    ASSERT_EQ(got.size(), 10u) << bites[0];
    EXPECT_EQ(static_cast<int16_t>(got[1]), DVars(dog)->m_nAnimAttack);
    kvntest::SProcessResult py = kvntest::RunPython(
        {kvntest::FixturePath("dog_bite_oracle.py"), "10", "5", "20", "310", "50", "420"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::istringstream in(py.out);
    std::vector<float> want;
    for (float f; in >> f;)
        want.push_back(f);
    ASSERT_EQ(want.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[2 + i], want[i], 1e-3f) << i;
    EXPECT_FLOAT_EQ(got[8], 10.0f);
    EXPECT_FLOAT_EQ(got[9], 5.0f);
}

// The target straight above the dog: the flattened line has no length; the dog barks (audibly)
// instead of dividing by it. So does a bite position off the mesh.
TEST_F(DogBite, NoDirectionOrAPositionOffTheMeshBarksInPlace)
{
    ZScriptC* dog = Attacking(10.0f, 5.0f, 20.0f, 10.0f, 205.0f, 20.0f);
    EXPECT_EQ(Current(dog), St(kDog_ChaseAndBiteTargetState));
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Bite"), 0);
    EXPECT_EQ(m_pWorld->Count("Math__Vscalar"), 0);
    EXPECT_FALSE(Noted("anim /Movement/Bark_01").empty());
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playsound")[0], "Ztk3Actor__Playsound(" + G(dog) + ", 15)");

    m_pWorld->Word("Pathfinder__Isvectinside", 0);
    m_pWorld->Vec3("Scene__Getobjectposition", 300.0f, 5.0f, 20.0f);
    const size_t barks = Noted("anim /Movement/Bark_01").size();
    Frames(dog, 6);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Bite"), 0);
    EXPECT_GT(Noted("anim /Movement/Bark_01").size(), barks);
}

// A body without any of the dog's animations: no loop of the idles, the sound reaction, the body
// investigation or a guard's idle pass runs more than a few passes in one frame.
TEST_F(DogNeeds, WithoutAnyAnimationNoLoopSpinsWithinAFrame)
{
    for (const char* path :
         {"/Movement/Attack", "/Movement/Bite", "/Movement/Die", "/Movement/Bark_01", "/Movement/Bark_02",
          "/Movement/UB_Bark", "/Movement/Howl", "/Movement/Eat", "/Movement/Lie_Ambient", "/Movement/Lie_DoNothing",
          "/Movement/Lie_To_Sleep", "/Movement/Run", "/Movement/Shit", "/Movement/Piss", "/Movement/Sit_Ambient",
          "/Movement/Sit_DoNothing", "/Movement/Sit_To_Lie", "/Movement/Lie_To_Sit", "/Movement/Sit_To_Stand",
          "/Movement/Sleep", "/Movement/Stand", "/Movement/Stand_DoNothing", "/Movement/Stand_To_Sit",
          "/Movement/Walk"})
        m_Missing.insert(path);
    kvntest::g_DogNotes.m_fMoveSeconds = 0.0f;  // moves that take no time either
    ZScriptC* idle = NewDog(kvntest::SDogProps{}, "Idle");
    ZScriptC* body = NewDog(kvntest::SDogProps{}, "Mourner");
    PerceptionRecord& r = PcVars(Root(body))->m_StoredPerception;
    r = {};
    r.m_lKind = SeenBody;
    r.m_rSource = 800;
    SPcRecordArgs args{&r};
    PcCallSlot<PcReactToInterestingPerception>(Root(body), args);
    // A guard hearing a shot on its own side and near: a pass with nothing to do.
    m_pWorld->Word("Zgeom__Checkworldpointinside", 1);
    m_pWorld->Float("Math__Vdist", 50.0f);
    kvntest::SDogProps guarding{};
    guarding.m_rArea = 500;
    ZScriptC* guard = NewDog(guarding, "Guard");
    PerceptionRecord& shot = PcVars(Root(guard))->m_StoredPerception;
    shot = {};
    shot.m_lKind = HeardShot;
    shot.m_rSource = 900;
    shot.m_lLevel = Threatening;
    SPcRecordArgs shotArgs{&shot};
    PcCallSlot<PcReactToThreateningPerception>(Root(guard), shotArgs);
    Frames(guard, 1);
    EXPECT_EQ(Current(guard), St(kDog_GuardAreaPerceivingState));
    // The run's budget as a game has it: a loop that never waits runs until it is used up.
    kvntest::TestSysInterface sys;
    sys.m_lCyclesPerRead = 1;
    ZSysInterface* before = g_pSysInterface;
    g_pSysInterface = &sys;
    m_pWorld->m_bTrace = false;
    int worst = 0;
    std::map<ZScriptC*, int> ran;  // frames in which each script ran at all
    for (int frame = 0; frame < 600; ++frame) {
        Grow(0.1f);
        for (ZScriptC* s : {idle, body, guard}) {
            const int before = m_pWorld->Count("Engine__Gettime");
            Frames(s, 1);
            worst = std::max(worst, m_pWorld->Count("Engine__Gettime") - before);
            ran[s] += m_pWorld->Count("Engine__Gettime") > before ? 1 : 0;
        }
    }
    m_pWorld->m_bTrace = true;
    g_pSysInterface = before;
    // The bound means something only if every script ran on (nearly) every frame.
    for (ZScriptC* s : {idle, body, guard})
        EXPECT_GE(ran[s], 450);
    EXPECT_LE(worst, 40);
    EXPECT_TRUE(kvntest::g_DogNotes.m_Lines.empty() || Noted("anim ").empty());
}

}  // namespace
