// Walking along a cover in whole and half steps, taking a position by difficulty (hopping from
// cover to cover at the highest), searching the covers around a place, the look back for the
// player and the rest of the button press.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "scripts/library/human/humanslots.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kvntest::BehaveBench;
using kvntest::g_BfDriver;

// One played step of the cover walk, and where the actor stands (moved onto each step's target
// unless the test refuses the steps).
struct SCoverStep {
    // In these tests the mode follows the cover's pose: 1 for pose 0, 0x8001 for pose 1 and 0 for
    // pose 2.
    uint32_t m_lMode;
    int16_t m_nAnim;
    // Of the target only x is kept, because the covers built here lie along the x axis. The first
    // and last values are the frames the step plays, such as 7 to 14 for the second half of a
    // cycle.
    float m_fX, m_fArrival, m_fFirst, m_fLast;
};
// Global because the replaced script function is a plain function pointer and can capture nothing
// from the test.
std::vector<SCoverStep> g_CoverSteps;
// The position that the fixture's Zgeom__Getposition answers with, so moving it is what makes the
// walk see progress.
float g_afCoverActor[3] = {};
bool g_bCoverStepsRefused = false;

// Put in place of the interpolated animation call. It records the step and returns without
// sleeping, so a whole walk needs no real animation time.
float CoverTestStep(_ScriptState* ctx)
{
    KVN_BEGIN(SBfInterpolatedArgs, 0);
    {
        const SBfInterpolatedArgs& a = self->m_Locals;
        g_CoverSteps.push_back({a.m_lMode, a.m_nAnim, a.m_afPosition[0], a.m_fArrival, a.m_fFirst, a.m_fLast});
        // Moving the actor onto the target lets the walk measure a shorter remaining distance next
        // time. With the steps refused, the next measurement equals the last one.
        if (!g_bCoverStepsRefused)
            std::memcpy(g_afCoverActor, a.m_afPosition, sizeof g_afCoverActor);
    }
    KVN_RETURN();
    KVN_END();
}

// A walk that never ends, so a state change finds the function waiting in it.
float CoverTestEndlessWalk(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        // Sleeping inside the loop hands control back to the scheduler. Without it the first
        // update would not return.
        KVN_SLEEP(1.0f);
    }
    KVN_END();
}

// The number is how many argument words the note writes after the name: 1 gives lines like
// "CoverDraw 1", 3 gives "CoverSearchSpots 1 5" and a third word. Floats appear as raw words,
// which is why expectations use Bits().
KVN_BEHAVE_NOTE(CoverDraw, 1)
KVN_BEHAVE_NOTE(CoverWalkOrRun, 2)
KVN_BEHAVE_NOTE(CoverRunAndFace, 1)
KVN_BEHAVE_NOTE(CoverRunTo, 1)
float BehaveNote_CoverUb(_ScriptState* ctx)
{
    // Written out by hand because it notes two chosen fields of a typed record, the animation and
    // the option, and not a run of leading words.
    KVN_BEGIN(SBfUbArgs, 0);
    kvntest::BehaveNoteLine("CoverUb " + std::to_string(self->m_Locals.m_nAnim) + " " +
                            std::to_string(self->m_Locals.m_lOption));
    KVN_RETURN();
    KVN_END();
}
KVN_BEHAVE_NOTE(CoverSearchSpots, 3)
KVN_BEHAVE_NOTE(CoverTurn, 2)
float BehaveNote_CoverRange(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimRangeArgs, 0);
    {
        const SBfAnimRangeArgs& a = self->m_Locals;
        // The floats go through std::to_string here, so an expected line holds text like
        // "12.000000" and not a bit pattern.
        kvntest::BehaveNoteLine("CoverRange " + std::to_string(a.m_lMode) + " " + std::to_string(a.m_nAnim) + " " +
                                std::to_string(a.m_fFirst) + " " + std::to_string(a.m_fLast) + " " +
                                std::to_string(a.m_fSpeed));
    }
    KVN_RETURN();
    KVN_END();
}

// Gives the cover functions a small world to run in: one movable actor position, working vector
// maths and a cover list that places spots along x. Tests swap the animation and movement
// functions for noting ones, drive a function and compare the notes in order.
class HumanCover : public BehaveBench {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the natives below are registered on the bench's
        // world.
        BehaveBench::SetUp();
        // These globals outlive a test, so steps or a refusal left by an earlier one would
        // otherwise show up in the next.
        g_CoverSteps.clear();
        g_bCoverStepsRefused = false;
        std::memset(g_afCoverActor, 0, sizeof g_afCoverActor);
        m_pWorld->Function("Zgeom__Getposition", [](ScriptCall* c) {
            std::memcpy(reinterpret_cast<float*>(c->m_aWords[0]), g_afCoverActor, sizeof g_afCoverActor);
        });
        // The distance comes back as the call's float result, while the vector natives below write
        // through the pointer in word 0.
        m_pWorld->Function("Math__Vdist", [](ScriptCall* c) {
            const float* a = reinterpret_cast<const float*>(c->m_aWords[0]);
            const float* b = reinterpret_cast<const float*>(c->m_aWords[1]);
            const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
            c->m_fFloatResult = std::sqrt(dx * dx + dy * dy + dz * dz);
        });
        m_pWorld->Function("Math__Vadd", [](ScriptCall* c) {
            float* out = reinterpret_cast<float*>(c->m_aWords[0]);
            const float* a = reinterpret_cast<const float*>(c->m_aWords[1]);
            const float* b = reinterpret_cast<const float*>(c->m_aWords[2]);
            for (int i = 0; i < 3; ++i)
                out[i] = a[i] + b[i];
        });
        // Float arguments are numbered apart from the words: the factor is float 0, although the
        // call passes it after two pointers.
        m_pWorld->Function("Math__Vscalar", [](ScriptCall* c) {
            float* out = reinterpret_cast<float*>(c->m_aWords[0]);
            const float* v = reinterpret_cast<const float*>(c->m_aWords[1]);
            for (int i = 0; i < 3; ++i)
                out[i] = v[i] * c->m_afFloats[0];
        });
        // Along the x axis: the spot the given length further toward the target.
        m_pWorld->Function("Coverlist__Getintermediateposition", [](ScriptCall* c) {
            float* out = reinterpret_cast<float*>(c->m_aWords[0]);
            const float* from = reinterpret_cast<const float*>(c->m_aWords[3]);
            const float* to = reinterpret_cast<const float*>(c->m_aWords[4]);
            // From x 0 toward 70 with length 35 this gives 35; toward a smaller x the length is
            // subtracted. Nothing stops it at the target, so a step length that is too long would
            // show as an overshoot in the recorded x.
            out[0] = from[0] + (to[0] > from[0] ? c->m_afFloats[0] : -c->m_afFloats[0]);
            out[1] = from[1];
            out[2] = from[2];
        });
    }
    // The default id suits tests that use a single cover. Hopping passes its own ids, because
    // there a repeated id ends the search.
    static _sCover Cover(float x, int32_t pose, int32_t id = 3)
    {
        return {{x, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, pose, 0.0f, id};
    }
    // One filter for several names keeps their lines in the order they happened, so comparing the
    // whole list also checks the order between different functions.
    std::vector<std::string> Notes(size_t from = 0) const
    {
        return Rows({"CoverDraw", "CoverWalkOrRun", "CoverRunAndFace", "CoverRunTo", "CoverUb", "CoverSearchSpots",
                     "CoverTurn", "CoverRange", "Coverlist__Releasecover", "Ztk3Actor__Setissearching",
                     "Ztk3Actor__Setignorehelprequests"},
                    from);
    }
    // Gives a float's bit pattern as a decimal number, matching what the notes write: 5.0 is
    // 0x40A00000, so the text is "1084227584".
    static std::string Bits(float f)
    {
        uint32_t b = 0;
        std::memcpy(&b, &f, 4);
        return std::to_string(b);
    }
};

// A whole step covers 70 units over frames 0 to 14, or 5 units a frame. What remains at 70 or less
// is split into two equal halves, the first starting the cycle and the second ending on frame 14,
// so the feet finish where the cycle does.
TEST_F(HumanCover, TheWalkTakesWholeStepsThenTwoHalvesEndingTheCycle)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Slot(BfPlayInterpolatedAnimationAndWait::kIndex), &CoverTestStep);
    const int16_t walk = static_cast<int16_t>(AnimId("/Cover/Cover_Walk_Left"));
    struct SCase {
        float m_fTarget;
        int32_t m_iPose;
        std::vector<SCoverStep> m_Steps;
    };
    // For 175, two whole steps reach 70 and 140. The remaining 35 becomes halves of 17.5 lasting
    // 3.5 frames, played as 0 to 3.5 and 10.5 to 14. At exactly 70 no whole step is taken: the
    // halves are 35 each, frames 0 to 7 and 7 to 14.
    const std::vector<SCase> cases = {
        {70.0f, 0, {{1, walk, 35.0f, 7.0f, 0.0f, 7.0f}, {1, walk, 70.0f, 7.0f, 7.0f, 14.0f}}},
        {35.0f, 1, {{0x8001, walk, 17.5f, 3.5f, 0.0f, 3.5f}, {0x8001, walk, 35.0f, 3.5f, 10.5f, 14.0f}}},
        {175.0f, 2,
         {{0, walk, 70.0f, 14.0f, 0.0f, 14.0f},
          {0, walk, 140.0f, 14.0f, 0.0f, 14.0f},
          {0, walk, 157.5f, 3.5f, 0.0f, 3.5f},
          {0, walk, 175.0f, 3.5f, 10.5f, 14.0f}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fTarget);
        g_CoverSteps.clear();
        // The previous case left the actor on its target, so the start has to go back to the
        // origin for the distances to hold.
        std::memset(g_afCoverActor, 0, sizeof g_afCoverActor);
        SHmCoverWalkArgs a{};
        a.m_Cover = Cover(c.m_fTarget, c.m_iPose);
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_WalkToCoverPosition, a));
        // Must stop the test on a mismatch, as the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(g_CoverSteps.size(), c.m_Steps.size());
        for (size_t i = 0; i < c.m_Steps.size(); ++i) {
            const SCoverStep& got = g_CoverSteps[i];
            const SCoverStep& want = c.m_Steps[i];
            EXPECT_EQ(got.m_lMode, want.m_lMode) << i;
            EXPECT_EQ(got.m_nAnim, want.m_nAnim) << i;
            EXPECT_FLOAT_EQ(got.m_fX, want.m_fX) << i;
            EXPECT_FLOAT_EQ(got.m_fArrival, want.m_fArrival) << i;
            EXPECT_FLOAT_EQ(got.m_fFirst, want.m_fFirst) << i;
            EXPECT_FLOAT_EQ(got.m_fLast, want.m_fLast) << i;
        }
        EXPECT_FLOAT_EQ(g_afCoverActor[0], c.m_fTarget);
    }
    // A step that leaves the character where it was ends the walk (it used to repeat for ever).
    g_CoverSteps.clear();
    std::memset(g_afCoverActor, 0, sizeof g_afCoverActor);
    g_bCoverStepsRefused = true;
    SHmCoverWalkArgs a{};
    // 500 lies far beyond one step, so a single recorded step shows that the lack of movement
    // ended the walk, not arrival.
    a.m_Cover = Cover(500.0f, 0);
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_WalkToCoverPosition, a, 5));
    EXPECT_EQ(g_CoverSteps.size(), 1u);
}

// With no cover list set, each level from 0 to 4 shows its own pattern of running, looking and
// drawing. The release comes last in all five, even at level 4, where it is the only noted action.
TEST_F(HumanCover, APositionIsTakenByDifficultyAndTheCoverAlwaysReleased)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(&Hm().m_DrawWeapon, &BehaveNote_CoverDraw);
    Replace(&Bf().m_WalkIfNearElseRunToPosition, &BehaveNote_CoverWalkOrRun);
    Replace(&Bf().m_RunToPositionAndFace, &BehaveNote_CoverRunAndFace);
    Replace(Slot(BfPlayScriptUbAnimationAndWait::kIndex), &BehaveNote_CoverUb);
    Replace(Slot(BfPlayInterpolatedAnimationAndWait::kIndex), &CoverTestStep);
    SPerceptionconverterStatics& pc = PcStatics();
    const uint32_t level = pc.m_lDifficultyLevel;
    const std::string run = "CoverWalkOrRun 0 " + Bits(5.0f);
    const std::string look = "CoverUb " + Id("/UpperBody/HeadLook") + " 0";
    BVars(s)->m_lBaseFlags |= kBfHasWeaponSettings;
    HVars(s)->m_iWeaponType = 1;
    struct SCase {
        uint32_t m_lLevel;
        std::vector<std::string> m_Notes;
        size_t m_nStopDistances;
    };
    // The first argument is the cover list and the second the cover's position; both are zero here
    // because no list is set and the slot is cleared before each run.
    const std::string release = "Coverlist__Releasecover(0, (0 0 0))";
    for (const SCase& c : std::vector<SCase>{{0, {run, release}, 0},
                                             {1, {run, look, release}, 0},
                                             {2, {look, run, look, run, release}, 1},
                                             {3, {"CoverDraw 1", run, release}, 0},
                                             {4, {release}, 0}}) {
        SCOPED_TRACE(c.m_lLevel);
        m_pWorld->m_Trace.clear();
        pc.m_lDifficultyLevel = c.m_lLevel;
        // Level 3 draws only when the weapon is not yet pulled, so the flag is cleared to make
        // "CoverDraw 1" appear.
        Flags(s) &= ~kHmWeaponPulled;
        BVars(s)->m_CoverSlot = {};
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_TakePositionInCover, SHmTakeCoverArgs{{5.0f, 0.0f, 0.0f}, 0}));
        EXPECT_EQ(Notes(), c.m_Notes);
        EXPECT_EQ(m_pWorld->Lines("Zactor__Setstopdistance").size(), c.m_nStopDistances);
    }

    // Hopping: covers 4 and 7, then 7 again is the last one used: the character runs there.
    pc.m_lDifficultyLevel = 3;
    // A list other than zero is what turns level 3 from a plain run into hopping between covers.
    BasefuncInUse()->m_Statics.m_rCoverList = 600;
    std::vector<int32_t> ids = {4, 7, 7};
    size_t asked = 0;
    // Answers with x 100, 200 and 300 and poses 0, 1 and 0. The third cover repeats id 7 at a new
    // position, so the end of the hopping is decided by the id and not by where the cover lies.
    m_pWorld->Function("Coverlist__Getbestcoverfrompos", [&](ScriptCall* c) {
        auto* out = reinterpret_cast<_sCover*>(c->m_aWords[0]);
        *out = Cover(100.0f * static_cast<float>(asked + 1), static_cast<int32_t>(asked % 2), ids[asked]);
        ++asked;
    });
    // With status 2 a hop counts as arrived and the sequence goes on; the last part of this test
    // uses 1 to hold it at the first cover.
    PcVars(Root(s))->m_lPathStatus = 2;
    Flags(s) |= kHmWeaponPulled;  // pulled already: not drawn again
    m_pWorld->m_Trace.clear();
    g_CoverSteps.clear();
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_TakePositionInCover, SHmTakeCoverArgs{{5.0f, 0.0f, 0.0f}, 0}));
    EXPECT_EQ(asked, 3u);
    const std::string rel1 = "Coverlist__Releasecover(600, (100 0 0))";
    const std::string rel2 = "Coverlist__Releasecover(600, (200 0 0))";
    const std::string rel3 = "Coverlist__Releasecover(600, (300 0 0))";
    // A cover is given back before the next one is run to. The third is released too, although the
    // character runs to the requested place and not to it.
    EXPECT_EQ(Notes(), (std::vector<std::string>{"CoverRunAndFace " + Bits(100.0f), rel1, "CoverRunAndFace " +
                                                 Bits(200.0f), rel2, run, rel3}));
    // The sidestep out to the shooting spot: pose 0 plain, pose 1 mirrored.
    ASSERT_EQ(g_CoverSteps.size(), 2u);
    EXPECT_EQ(g_CoverSteps[0].m_lMode, 1u);
    EXPECT_EQ(g_CoverSteps[1].m_lMode, 0x8001u);
    EXPECT_EQ(g_CoverSteps[0].m_nAnim, static_cast<int16_t>(AnimId("/Movement/Walk/Left")));

    // A cover spot that is never reached keeps it running until a state change, whose clean-up
    // releases the cover.
    PcVars(Root(s))->m_lPathStatus = 1;
    Replace(&Bf().m_RunToPositionAndFace, &CoverTestEndlessWalk);
    ids = {9};
    asked = 0;
    m_pWorld->m_Trace.clear();
    // Drive is used in place of DriveToEnd because the function is meant to be still waiting when
    // the state changes.
    Drive(s, &Hm().m_TakePositionInCover, SHmTakeCoverArgs{{5.0f, 0.0f, 0.0f}, 0});
    for (int n = 0; n < 3; ++n)
        s->SchedUpdate();
    EXPECT_FALSE(g_BfDriver.m_bDone);
    // No release yet: the cover stays held for as long as the run toward it lasts.
    EXPECT_TRUE(Rows({"Coverlist__Releasecover"}).empty());
    // The handler flag is set just around the state change, so that it is carried out as if from a
    // message handler, and the saved flags are then restored.
    const uint16_t flags = Root(s)->m_nFlags;
    Root(s)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(Root(s), St(kHm_WalkToSuitcasePlaceState));
    Root(s)->m_nFlags = flags;
    s->SchedUpdate();
    // The count of asked covers was reset, so the one held is at x 100 and the line matches the
    // first release text again.
    EXPECT_EQ(Rows({"Coverlist__Releasecover"}), std::vector<std::string>{rel1});
    // The cover list and the difficulty go back to their earlier values, so that neither setting
    // carries over.
    BasefuncInUse()->m_Statics.m_rCoverList = 0;
    pc.m_lDifficultyLevel = level;
}

// Up to six covers are run to in the order given. Fewer than two also brings the fallback search,
// unless the caller forbids it, and the searching and help settings are undone at the end in
// either case.
TEST_F(HumanCover, SearchVisitsAtMostSixCoversAndFallsBackBelowTwo)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(&Bf().m_RunToPositionWithFollowUp, &BehaveNote_CoverRunTo);
    Replace(&Hm().m_FindSearchPosition, &BehaveNote_CoverSearchSpots);
    BasefuncInUse()->m_Statics.m_rCoverList = 600;
    int found = 0;
    m_pWorld->Function("Coverlist__Getcoverindexesaroundpos", [&](ScriptCall* c) {
        // The engine fills at most the capacity it is given, and returns how many it wrote.
        auto* out = reinterpret_cast<int32_t*>(c->m_aWords[3]);
        const int capacity = static_cast<int>(c->m_aWords[2]);
        // With 7 found and a capacity of 6 this writes 6 indexes, 10 to 15, which is how the limit
        // shows in the runs.
        const int n = found < capacity ? found : capacity;
        for (int i = 0; i < n; ++i)
            out[i] = 10 + i;
        c->m_lWordResult = static_cast<uint32_t>(n);
    });
    // The index itself becomes x, so a run to cover 12 is noted with the bits of 12.0 and the
    // visiting order can be read from the notes.
    m_pWorld->Function("Coverlist__Getcoverposition", [](ScriptCall* c) {
        auto* out = reinterpret_cast<float*>(c->m_aWords[0]);
        out[0] = static_cast<float>(c->m_aWords[2]);
        out[1] = 0.0f;
        out[2] = 0.0f;
    });
    const std::string on = "Ztk3Actor__Setissearching(" + G(s) + ", 1)";
    const std::string off = "Ztk3Actor__Setissearching(" + G(s) + ", 0)";
    const std::string ignore = "Ztk3Actor__Setignorehelprequests(" + G(s) + ", 1)";
    // The closing call restores the character's own setting, which is 0 here and 1 in the last
    // part, where the flag is set beforehand.
    const std::string own = "Ztk3Actor__Setignorehelprequests(" + G(s) + ", 0)";
    const std::string spots = "CoverSearchSpots 1 5 " + Bits(500.0f);
    auto runs = [&](int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back("CoverRunTo " + Bits(static_cast<float>(10 + i)));
        return out;
    };
    struct SCase {
        int m_iFound;
        uint32_t m_lNoFallback;
        bool m_bFallback;
    };
    // One cover found is still visited before the fallback runs; with the no-fallback word set,
    // the search ends after that visit. Two is the first count that needs no fallback.
    for (const SCase& c : std::vector<SCase>{{0, 0, true}, {1, 0, true}, {1, 1, false}, {2, 0, false},
                                             {7, 0, false}, {0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.m_iFound << " " << c.m_lNoFallback);
        m_pWorld->m_Trace.clear();
        found = c.m_iFound;
        ASSERT_TRUE(DriveToEnd(s, Slot(HmSearchAroundCovers::kIndex),
                               SHmCoverSearchArgs{c.m_lNoFallback, {1.0f, 2.0f, 3.0f}, {}, 0, 0, {}}));
        std::vector<std::string> want = {on, ignore};
        for (const std::string& r : runs(c.m_iFound < 6 ? c.m_iFound : 6))
            want.push_back(r);
        if (c.m_bFallback)
            want.push_back(spots);
        want.push_back(off);
        want.push_back(own);
        EXPECT_EQ(Notes(), want);
    }
    // The trace is cleared for each case, so this is the call of the last one, which found
    // nothing. The 6 is the capacity passed to the native.
    EXPECT_EQ(m_pWorld->Lines("Coverlist__Getcoverindexesaroundpos").front(),
              "Coverlist__Getcoverindexesaroundpos(600, (1 2 3), 1000, 6, (0 0 0)) -> 0");

    // Cut short while running, the character's own help setting comes back.
    PcVars(Root(s))->m_lPerceptionFlags |= kPcIgnoreHelp;
    Replace(&Bf().m_RunToPositionWithFollowUp, &CoverTestEndlessWalk);
    found = 3;
    m_pWorld->m_Trace.clear();
    Drive(s, Slot(HmSearchAroundCovers::kIndex), SHmCoverSearchArgs{0, {1.0f, 2.0f, 3.0f}, {}, 0, 0, {}});
    s->SchedUpdate();
    EXPECT_FALSE(g_BfDriver.m_bDone);
    const uint16_t flags = Root(s)->m_nFlags;
    Root(s)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(Root(s), St(kHm_WalkToSuitcasePlaceState));
    Root(s)->m_nFlags = flags;
    s->SchedUpdate();
    // The clean-up after a state change makes the same two closing calls as a normal end. The
    // final 1 is the character's own setting, not a leftover of the search.
    EXPECT_EQ(Notes(), (std::vector<std::string>{on, ignore, off, "Ztk3Actor__Setignorehelprequests(" + G(s) + ", 1)"}));
    BasefuncInUse()->m_Statics.m_rCoverList = 0;
}

TEST_F(HumanCover, TheLookBackWaitsTurnsWaitsAndTheButtonPlaysItsRest)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Slot(HmTurnByAngle::kIndex), &BehaveNote_CoverTurn);
    Replace(Slot(BfPlayAnimationRangeAndWait::kIndex), &BehaveNote_CoverRange);
    for (uint32_t seen : {0u, 1u}) {
        m_pWorld->m_Trace.clear();
        m_pWorld->Word("Ztk3Actor__Isteskervisible", seen);
        // The result starts at 9, a value the native does not give here, so a result left
        // unwritten could not pass for an answer.
        Drive(s, Slot(HmIsTeskerVisible::kIndex), SHmResultArgs{9});
        EXPECT_EQ(Sleep(s), 2048);
        s->SchedUpdate();
        // The turn comes only after the first wait has run out, and a second wait of the same
        // length follows it.
        EXPECT_EQ(Rows({"CoverTurn"}), std::vector<std::string>{"CoverTurn 0 " + Bits(180.0f)});
        EXPECT_EQ(Sleep(s), 2048);
        // Visibility must not be asked before the second wait ends, or the answer would describe
        // the view before the look back is over.
        EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Isteskervisible").empty());
        s->SchedUpdate();
        ASSERT_TRUE(g_BfDriver.m_bDone);
        EXPECT_EQ(Result<SHmResultArgs>().m_lResult, seen);
    }
    // From the frame of meta key 5 to the end; without the key the segment starts at -1.
    const std::string anim = Id("/Hero_Generic/PushButtonLeft");
    for (int32_t key : {12, -1}) {
        m_pWorld->m_Trace.clear();
        // The cast wraps -1 to a full word; the expected first frame of -1.000000 shows that it is
        // read back as signed and passed on unchanged.
        m_pWorld->Word("Zlink__Getmetakeyframenr", static_cast<uint32_t>(key));
        ASSERT_TRUE(DriveToEnd(s, Slot(HmPressButton::kIndex), SHmAnyArgs{}));
        EXPECT_EQ(Rows({"CoverRange"}), std::vector<std::string>{"CoverRange 1 " + anim + " " +
                                                                 std::to_string(static_cast<float>(key)) + " " +
                                                                 std::to_string(-1.0f) + " " + std::to_string(1.0f)});
    }
}

// The class's hooks do nothing: each returns at once, asking no native, its record as it was.
TEST_F(HumanCover, TheSixteenHooksReturnAtOnceWithoutEffect)
{
    ZScriptC* s = NewHuman("Plain");
    // Slot numbers and names are paired by position, so both lists must be changed together.
    const uint32_t hooks[] = {155, 156, 150, 151, 152, 153, 125, 126, 128, 131, 130, 127, 140, 138, 118, 158};
    const char* names[] = {"BeforeSpeakingToTarget", "AfterSpeakingToTarget", "OnFleeStarted", "OnFleeEnded",
                           "HolsterWeaponBeforeHiding", "HolsterWeaponBeforeMovingToHide", "HandlePickedUpWeapon",
                           "HandleLargeWeaponPickup", "HandlePickedUpProjectileWeapon", "BeforeItemPickup",
                           "HandleItemPickedUp", "ReactToDroppedWeapon", "OnPatrolTurnBack", "OnPatrolEndReached",
                           "F118", "F158"};
    const uint32_t flags = Flags(s);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_STREQ(HmSlotName(hooks[i]), names[i]);
        m_pWorld->m_Trace.clear();
        // Distinct non-zero words make a write visible: a hook that cleared or returned something
        // through the record would change the 1 or the 3 checked below.
        SHmAnyArgs record{{1, 2, 3}};
        BfCallNow(Root(s), Slot(hooks[i]), record);
        EXPECT_TRUE(Natives().empty()) << names[i];
        EXPECT_EQ(record.m_alWords[0], 1u);
        EXPECT_EQ(record.m_alWords[2], 3u);
    }
    // Compared once after all sixteen calls, so a failure says that some hook changed the flags
    // but not which one.
    EXPECT_EQ(Flags(s), flags);
}

}  // namespace
