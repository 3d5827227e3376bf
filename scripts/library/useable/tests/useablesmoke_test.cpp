// Smoking at a point by a civilian: the hand item pocketed and taken back, the cigarette from
// its source at the hand with the emitter at the mouth, activated before each puff, the relaxed
// pauses (none for range 0, 2 s for 1, 2 to 11 s for 10, read from the sleep the thread leaves
// the scheduler), the stand-in without a cigarette, and
// a use broken off in mid-puff that frees the cigarette and takes the emitter off.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "scripts/library/civilian/civilian.h"
#include "script/scriptmsgids.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using kvntest::SUsePropBlock;
using kvntest::UseableBench;

KVN_BEHAVE_NOTE(SmokeWalk, 1)
KVN_BEHAVE_NOTE(SmokeTurn, 3)
KVN_BEHAVE_NOTE(SmokeIdleWait, 0)

SUsePropBlock Smoking(int32_t puffs, uint32_t source, int32_t range, bool right = true, bool holdOff = false)
{
    return SUsePropBlock().Int(puffs).Geom(source).Int(range).Bool(right).Bool(holdOff);
}

class UseableSmoke : public UseableBench {
protected:
    void SetUp() override
    {
        UseableBench::SetUp();
        kvntest::g_BfDriver = {};
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        m_pWorld->Word("Item__Getrhanditem", 700);
        m_pWorld->Word("Item__Getlhanditem", 0);
        m_pWorld->Word("Item__Isitemlarge", 0);
        m_pWorld->Word("Item__Getowner", 0);
        m_pWorld->Word("Item__Setowner", 1);
        m_pWorld->Word("Item__Attachrhand", 1);
        m_pWorld->Word("Item__Getparent", 650);
        m_pWorld->Function("Cigs__Getcig", [](ScriptCall* c) {
            c->m_lWordResult = 800;
            *reinterpret_cast<uint32_t*>(c->m_aWords[1]) = 900;
        });
    }
    // The use by the civilian's F22, run to its end; the sleeps its thread left in m_aSleeps.
    void Smoke(ZScriptC* civilian, ZScriptC* point)
    {
        m_pWorld->m_Trace.clear();
        EXPECT_TRUE(UseKeepingSleeps(civilian, point, m_aSleeps));
    }
    std::vector<int32_t> m_aSleeps;
    // The civilian drivable, its walk, turn and idle wait noted instead of run.
    void Ready(ZScriptC* civilian)
    {
        Drivable(civilian);
        Replace(&Bf().m_WalkToWaypoint, &BehaveNote_SmokeWalk);
        Replace(Hm().m_apFunctions[kUseHumanTurnSlot], &BehaveNote_SmokeTurn);
        Replace(&Bf().m_WaitForIdleAnimation, &BehaveNote_SmokeIdleWait);
    }
    std::string U(ZScriptC* s) const { return std::to_string(Root(s)->m_rGeom); }
};

TEST_F(UseableSmoke, ASmokerPocketsItsItemSmokesEachPuffWithTheEmitterAndPutsAllBack)
{
    ZScriptC* point = NewPoint(kUseSmoking, Smoking(2, 555, 0), "Smoke");
    ZScriptC* civ = NewDrivenCivilian("Smoker");
    Ready(civ);
    m_pWorld->m_bTraceSenders = true;
    Smoke(civ, point);
    const std::string u = U(civ);
    const std::string activate = "send SendCommand " + std::to_string(kScriptMsg_activate) + " to 900";
    EXPECT_EQ(Rows({"Ztk3Actor__Putiteminrightpocket", "Item__Attachrhand", "Item__Showitem",
                    "Ztk3Actor__Addmouthemitter", "Zgeom__Hide", "Ztk3Actor__Pullitemfromrightpocket", "Item__Detachrhand",
                    "Item__Setownerparent", "Item__Hideitem", "Cigs__Freecig", "Ztk3Actor__Removemouthemitter"}),
              (std::vector<std::string>{"Ztk3Actor__Putiteminrightpocket(" + u + ", 700)",
                                        "Item__Attachrhand(" + u + ", 800) -> 1", "Item__Showitem(800)",
                                        "Ztk3Actor__Addmouthemitter(" + u + ", 900)", "Zgeom__Hide(900, 0)", "Zgeom__Hide(900, 0)",
                                        "Ztk3Actor__Pullitemfromrightpocket(" + u + ", 700) -> 1", "Item__Detachrhand(" + u + ", 800) -> 0",
                                        "Item__Setownerparent(0, 650, 800) -> 0", "Item__Hideitem(800)", "Cigs__Freecig(555, 800)",
                                        "Zgeom__Hide(900, 1)", "Ztk3Actor__Removemouthemitter(" + u + ", 900)"}));
    // The emitter activated before each of the two puffs, the point naming itself as sender; the
    // pocket noted empty.
    const std::vector<std::string> order = Rows({"Zgeom__Hide", "send SendCommand 2152", "anim"});
    ASSERT_EQ(order.size(), 7u);
    for (int puff = 0; puff < 2; ++puff) {
        EXPECT_EQ(order[3 * puff], "Zgeom__Hide(900, 0)");
        EXPECT_EQ(order[3 * puff + 1].rfind("send SendCommand 2152 to 900 from " + std::to_string(PointGeom(point) & 0xFFFFu) + " ", 0), 0u)
            << order[3 * puff + 1];
        EXPECT_EQ(order[3 * puff + 2], "anim " + Id("/Ambient_02/Smoking") + " 32769");
    }
    EXPECT_EQ(CvVars(Root(civ))->m_rRightPocketItem, 0u);
}

// Smoking with the left hand and the hold animations off: the left hand's item into the left
// pocket, the cigarette at the left hand, the puff played with the left hand's flags, and at the
// end the item back from the left pocket, the cigarette off the left hand and the hold
// animations on again.
TEST_F(UseableSmoke, TheLeftHandSmokesWithItsOwnPocketAndTheHoldAnimationsComeBackOn)
{
    m_pWorld->Word("Item__Getrhanditem", 0);
    m_pWorld->Word("Item__Getlhanditem", 701);
    m_pWorld->Word("Item__Attachlhand", 1);
    ZScriptC* point = NewPoint(kUseSmoking, Smoking(1, 555, 0, false, true), "Smoke");
    ZScriptC* civ = NewDrivenCivilian("Smoker");
    Ready(civ);
    Smoke(civ, point);
    const std::string u = U(civ);
    const std::vector<std::string> rows =
        Rows({"Ztk3Actor__Disableubholdanims", "Ztk3Actor__Enableubholdanims", "Ztk3Actor__Putiteminleftpocket",
              "Ztk3Actor__Putiteminrightpocket", "Item__Attachlhand", "Item__Attachrhand", "anim",
              "Ztk3Actor__Pullitemfromleftpocket", "Ztk3Actor__Pullitemfromrightpocket", "Item__Detachlhand",
              "Item__Detachrhand"});
    const std::vector<std::string> want = {"Ztk3Actor__Disableubholdanims(" + u + ")",
                                           "Ztk3Actor__Putiteminleftpocket(" + u + ", 701)",
                                           "Item__Attachlhand(" + u + ", 800)",
                                           "anim " + Id("/Ambient_02/Smoking") + " 1",
                                           "Ztk3Actor__Pullitemfromleftpocket(" + u + ", 701)",
                                           "Item__Detachlhand(" + u + ", 800)",
                                           "Ztk3Actor__Enableubholdanims(" + u + ")"};
    ASSERT_EQ(rows.size(), want.size()) << ::testing::PrintToString(rows);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(rows[i].rfind(want[i], 0), 0u) << rows[i] << " is not " << want[i];
    EXPECT_EQ(CvVars(Root(civ))->m_rLeftPocketItem, 0u);
}

// A range above 0 pauses relaxed after the puff, then waits for the idle animation.
TEST_F(UseableSmoke, ARangeAboveZeroPausesRelaxedAfterEachPuff)
{
    ZScriptC* point = NewPoint(kUseSmoking, Smoking(1, 555, 1), "Smoke");
    ZScriptC* civ = NewDrivenCivilian("Smoker");
    Ready(civ);
    m_pWorld->Float("Engine__Random", 0.999f);
    Smoke(civ, point);
    EXPECT_EQ(Rows({"anim", "Zlink__Playanimsegment", "SmokeIdleWait", "Ztk3Actor__Pullitemfromrightpocket"}),
              (std::vector<std::string>{"anim " + Id("/Ambient_02/Smoking") + " 32769",
                                        "Zlink__Playanimsegment(" + U(civ) + ", " + Id("/Movement/Ambient/Stand_Relaxed") + ", 5, 0, -1, 1) -> 77",
                                        "SmokeIdleWait", "Ztk3Actor__Pullitemfromrightpocket(" + U(civ) + ", 700) -> 1"}));
}

// The relaxed pause lasts whole seconds, int(draw x range + 2): none for a range of 0 (neither
// sleep nor idle wait, whatever the draw), 2 s for a range of 1 whatever the draw, 2 to 11 s for
// a range of 10, and draws a native cannot give (the message fuzz target answers any float)
// kept within those bounds. The pause is the only sleep of the use here (the walk, the turn, the
// animations and the idle wait are noted and return at once). One fresh bench per row: the
// bench's driver repeats its last call when the next civilian is made drivable.
struct SSmokePauseCase {
    int32_t m_iRange;
    std::vector<float> m_aDraws;
    std::vector<int32_t> m_aSeconds;
};

class UseableSmokePause : public UseableSmoke, public ::testing::WithParamInterface<SSmokePauseCase> {};

TEST_P(UseableSmokePause, ThePauseAfterAPuffLastsTheDrawnWholeSeconds)
{
    const SSmokePauseCase& c = GetParam();
    ZScriptC* point = NewPoint(kUseSmoking, Smoking(static_cast<int32_t>(c.m_aDraws.size()), 555, c.m_iRange), "Smoke");
    ZScriptC* civ = NewDrivenCivilian("Smoker");
    Ready(civ);
    m_pWorld->Floats("Engine__Random", c.m_aDraws);
    Smoke(civ, point);
    std::vector<int32_t> want;
    for (int32_t s : c.m_aSeconds)
        want.push_back(s * 1024);
    EXPECT_EQ(m_aSleeps, want);
    EXPECT_EQ(m_pWorld->Lines("SmokeIdleWait").size(), c.m_aSeconds.size());
    EXPECT_EQ(m_pWorld->Lines("anim " + Id("/Ambient_02/Smoking") + " ").size(), c.m_aDraws.size());
}

INSTANTIATE_TEST_SUITE_P(Ranges, UseableSmokePause,
                         ::testing::Values(SSmokePauseCase{0, {0.5f, 0.999f}, {}}, SSmokePauseCase{1, {0.0f, 0.999f}, {2, 2}},
                                           SSmokePauseCase{10, {0.0f, 0.45f, 0.5f, 0.999f}, {2, 6, 7, 11}},
                                           SSmokePauseCase{10,
                                                           {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), -0.5f},
                                                           {11, 2, 2, 2}}));

// Without a source (or a cigarette from it) the smoker stands relaxed as many times as it would
// have puffed, and still pockets its item and takes it back.
TEST_F(UseableSmoke, WithoutACigaretteTheSmokerStandsRelaxedAndStillPocketsItsItem)
{
    ZScriptC* point = NewPoint(kUseSmoking, Smoking(3, 0, 5), "Smoke");
    ZScriptC* civ = NewDrivenCivilian("Smoker");
    Ready(civ);
    Smoke(civ, point);
    const std::string relaxed = "anim " + Id("/Movement/Ambient/Stand_Relaxed") + " 1";
    EXPECT_EQ(Rows({"anim", "Cigs__Getcig", "Ztk3Actor__Putiteminrightpocket", "Ztk3Actor__Pullitemfromrightpocket", "Cigs__Freecig"}),
              (std::vector<std::string>{"Ztk3Actor__Putiteminrightpocket(" + U(civ) + ", 700)", relaxed, relaxed, relaxed,
                                        "Ztk3Actor__Pullitemfromrightpocket(" + U(civ) + ", 700) -> 1"}));
}

// Killed in mid-puff: the clean-up frees the cigarette and takes the emitter off; the pocketed
// item stays noted for the civilian's own idle to pull out.
TEST_F(UseableSmoke, AUseBrokenOffInMidPuffFreesTheCigaretteAndRemovesTheEmitter)
{
    ZScriptC* point = NewPoint(kUseSmoking, Smoking(3, 555, 0), "Smoke");
    ZScriptC* civ = NewDrivenCivilian("Smoker");
    Ready(civ);
    Replace(Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &kvntest::UseSleepForever);
    m_pWorld->m_Trace.clear();
    Drive(civ, Hm().m_apFunctions[BfF22::kIndex], SBfF22Frame{{PointGeom(point), 0, nullptr, 0, 0}, {}});
    civ->Command(kScriptMsg_pathfinished, nullptr);
    for (int n = 0; n < 6; ++n)
        civ->SchedUpdate();
    ASSERT_EQ(m_pWorld->Lines("holding").size(), 1u) << "in the first puff";
    ASSERT_TRUE(m_pWorld->Lines("Cigs__Freecig").empty());
    civ->Command(kScriptMsg_actordead, nullptr);
    for (int n = 0; n < 3; ++n)
        civ->SchedUpdate();
    const std::string u = U(civ);
    EXPECT_EQ(Rows({"Item__Detachrhand", "Cigs__Freecig", "Zgeom__Hide", "Ztk3Actor__Removemouthemitter",
                    "Ztk3Actor__Pullitemfromrightpocket"}),
              (std::vector<std::string>{"Zgeom__Hide(900, 0)", "Item__Detachrhand(" + u + ", 800) -> 0", "Cigs__Freecig(555, 800)",
                                        "Zgeom__Hide(900, 1)", "Ztk3Actor__Removemouthemitter(" + u + ", 900)"}));
    EXPECT_TRUE(PcVars(Root(civ))->m_lPerceptionFlags & kPcLookAtPerceived);
    EXPECT_EQ(CvVars(Root(civ))->m_rRightPocketItem, 700u);
}

}  // namespace
