// The urinal and the consumed item, used by a civilian: both hand items pocketed, the stream
// only for a man nobody watches, the pull back bounded with one line; the item picked up within
// 170 and not held by another, eaten with the point's animation in place of the user's own, and
// on a broken-off use put back where it lay or slipped from the hand.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "engine/script/tests/scriptlogcapture.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/useable/useablehands.h"
#include "scripts/library/human/humaneveryday.h"
#include "script/scriptmsgids.h"

#include <string>
#include <vector>

namespace {

using kvntest::SUsePropBlock;
using kvntest::UseableBench;

KVN_BEHAVE_NOTE(HandsWalk, 1)
KVN_BEHAVE_NOTE(HandsTurn, 3)
KVN_BEHAVE_NOTE(HandsFace, 3)
KVN_BEHAVE_NOTE(HandsStand, 0)
KVN_BEHAVE_NOTE(HandsPickUp, 1)
KVN_BEHAVE_NOTE(HandsPlace, 3)

// The user's consumeAnimation and minimum interest level while it eats.
inline float HandsNoteEat(_ScriptState* ctx)
{
    KVN_BEGIN(SHmConsumeArgs, 0);
    kvntest::BehaveNoteLine("eat " + std::to_string(self->m_Locals.m_lOptions) + " " + std::to_string(self->m_Locals.m_iBiteCount) +
                            " " + std::to_string(self->m_Locals.m_iPause) + " " + std::to_string(self->m_Locals.m_rItem) + " anim " +
                            std::to_string(HmVars(ctx)->m_nEatAnimation) + " min " + std::to_string(PcVars(ctx)->m_lMinInterestLevel));
    KVN_RETURN();
    KVN_END();
}

class UseableHands : public UseableBench {
protected:
    void SetUp() override
    {
        UseableBench::SetUp();
        kvntest::g_BfDriver = {};
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        m_pWorld->Word("Item__Getlhanditem", 600);
        m_pWorld->Word("Item__Getrhanditem", 700);
        m_pWorld->Word("Item__Isitemlarge", 0);
        m_pWorld->Word("Ztk3Actor__Pullitemfromleftpocket", 1);
        m_pWorld->Word("Ztk3Actor__Pullitemfromrightpocket", 1);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", 0);
        m_pWorld->Word("Ztk3Actor__Objectisinfront", 0);
        m_pWorld->Word("Silevelcontrol__Gettesker", 4000);
        m_pWorld->Float("Zgeom__Getdistancetoobject", 1000.0f);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", 100.0f);
        m_pWorld->Word("Item__Getowner", 0);
    }
    // The civilian drivable, its walk, turns, stand, pick-up, eating and placing noted.
    void Ready(ZScriptC* civilian)
    {
        Drivable(civilian);
        Replace(&Bf().m_WalkToWaypoint, &BehaveNote_HandsWalk);
        Replace(Hm().m_apFunctions[kUseHumanTurnSlot], &BehaveNote_HandsTurn);
        Replace(&Hm().m_TurnToFaceObject, &BehaveNote_HandsFace);
        Replace(&Hm().m_PlayStandAnimationByTension, &BehaveNote_HandsStand);
        Replace(Hm().m_apFunctions[HmPickUpItemWithLeftHand::kIndex], &BehaveNote_HandsPickUp);
        Replace(&HumanEverydayInUse()->m_ConsumeItem, &HandsNoteEat);
        Replace(&HumanEverydayInUse()->m_PlaceLeftHandItemAtObject, &BehaveNote_HandsPlace);
    }
    // The use from the civilian's F22, run to its end; the sleeps its thread left in m_aSleeps.
    void UseToEnd(ZScriptC* civilian, ZScriptC* point, int frames = 80)
    {
        m_pWorld->m_Trace.clear();
        EXPECT_TRUE(UseKeepingSleeps(civilian, point, m_aSleeps, frames)) << ::testing::PrintToString(m_pWorld->m_Trace);
    }
    std::vector<int32_t> m_aSleeps;
    // The use from the civilian's F22, left in its first wait on the user, then the user killed.
    void UseAndKill(ZScriptC* civilian, ZScriptC* point)
    {
        m_pWorld->m_Trace.clear();
        ASSERT_FALSE(WalkAndUse(civilian, point, true, nullptr, 6));
        ASSERT_EQ(m_pWorld->Lines("holding").size(), 1u) << ::testing::PrintToString(m_pWorld->m_Trace);
        civilian->Command(kScriptMsg_actordead, nullptr);
        for (int n = 0; n < 3; ++n)
            civilian->SchedUpdate();
    }
    std::string U(ZScriptC* s) const { return std::to_string(Root(s)->m_rGeom); }
};

SUsePropBlock Consuming(uint32_t item, const char* anim, bool returnOnAbort)
{
    return SUsePropBlock().Geom(item).Int(3).Int(2).Text(anim).Geom(810).Bool(returnOnAbort);
}

// Who streams: a man nobody watches; a woman, a user who sees the player, or one with the
// player in front within 150 only stands. The hand items go away either way, each followed by a
// second's wait, and come back.
TEST_F(UseableHands, AtTheUrinalOnlyAnUnwatchedManStreams)
{
    struct SRow {
        uint32_t m_lGender;
        int m_bSeen;
        float m_fDistance;
        int m_bInFront;
        bool m_bStreams;
    };
    const SRow rows[] = {
        {0, 0, 1000.0f, 1, true}, {1, 0, 1000.0f, 0, false}, {0, 1, 1000.0f, 0, false},
        {0, 0, 149.0f, 1, false}, {0, 0, 149.0f, 0, true},   {0, 0, 150.0f, 1, true},
    };
    int n = 0;
    for (const SRow& r : rows) {
        kvntest::g_BfDriver = {};
        ZScriptC* point = NewPoint(kUsePiss, SUsePropBlock().Int(2), ("Urinal" + std::to_string(n)).c_str());
        ZScriptC* civ = NewDrivenCivilian(("Pisser" + std::to_string(n++)).c_str(), r.m_lGender);
        Ready(civ);
        m_pWorld->Word("Ztk3Actor__Isteskervisible", r.m_bSeen);
        m_pWorld->Float("Zgeom__Getdistancetoobject", r.m_fDistance);
        m_pWorld->Word("Ztk3Actor__Objectisinfront", r.m_bInFront);
        UseToEnd(civ, point);
        const std::string u = U(civ);
        const std::string start = "anim " + Id("/Piss/Start") + " 1";
        std::vector<std::string> middle = r.m_bStreams ? std::vector<std::string>{start, start, "anim " + Id("/Piss/Stop") + " 1"}
                                                       : std::vector<std::string>{"HandsStand"};
        std::vector<std::string> want = {"Ztk3Actor__Putiteminleftpocket(" + u + ", 600)", "Ztk3Actor__Putiteminrightpocket(" + u + ", 700)",
                                         "HandsTurn 0 1092616192 " + std::to_string(PointGeom(point))};
        want.insert(want.end(), middle.begin(), middle.end());
        want.push_back("Ztk3Actor__Pullitemfromleftpocket(" + u + ", 600) -> 1");
        want.push_back("Ztk3Actor__Pullitemfromrightpocket(" + u + ", 700) -> 1");
        want.push_back("Zusepoint__Unlock(" + std::to_string(PointGeom(point)) + ")");
        EXPECT_EQ(Rows({"Ztk3Actor__Putiteminleftpocket", "Ztk3Actor__Putiteminrightpocket", "HandsTurn", "anim", "HandsStand",
                        "Ztk3Actor__Pullitemfromleftpocket", "Ztk3Actor__Pullitemfromrightpocket", "Zusepoint__Unlock"}),
                  want)
            << "row " << n - 1;
        EXPECT_EQ(m_aSleeps, (std::vector<int32_t>{1024, 1024})) << "a second after each item pocketed, row " << n - 1;
        EXPECT_EQ(CvVars(Root(civ))->m_rLeftPocketItem, 0u);
        EXPECT_FALSE(PointReserved(point));
    }
    // An empty right hand: the one wait after the left item alone.
    kvntest::g_BfDriver = {};
    m_pWorld->Word("Item__Getrhanditem", 0);
    ZScriptC* point = NewPoint(kUsePiss, SUsePropBlock().Int(1), "UrinalLeft");
    ZScriptC* civ = NewDrivenCivilian("PisserLeft");
    Ready(civ);
    m_pWorld->Word("Ztk3Actor__Isteskervisible", 0);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 1000.0f);
    UseToEnd(civ, point);
    EXPECT_EQ(m_aSleeps, (std::vector<int32_t>{1024}));
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Putiteminrightpocket").empty());
}

// A pull the pocket keeps refusing is given up after the civilian's bound with one line, and
// the point is still released; a use broken off only releases and leaves the pockets noted.
TEST_F(UseableHands, TheUrinalsPocketPullIsBoundedAndABrokenOffUseOnlyReleases)
{
    ZScriptC* point = NewPoint(kUsePiss, SUsePropBlock().Int(1), "Urinal");
    ZScriptC* civ = NewDrivenCivilian("Pisser");
    Ready(civ);
    m_pWorld->Word("Ztk3Actor__Pullitemfromleftpocket", 0);
    m_pWorld->Word("Item__Getowner", Root(civ)->m_rGeom);
    {
        kvntest::ScriptLogCapture log;
        UseToEnd(civ, point, 300);
        int lines = 0;
        for (const auto& [priority, text] : log.m_Lines)
            lines += text.find("stays in the left pocket") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Pullitemfromleftpocket").size(), static_cast<size_t>(kUsePocketTries));
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Pullitemfromrightpocket").size(), 1u);
    EXPECT_EQ(CvVars(Root(civ))->m_rLeftPocketItem, 0u);
    EXPECT_EQ(PointCalls("Zusepoint__Unlock", point), 1);

    kvntest::g_BfDriver = {};
    ZScriptC* second = NewPoint(kUsePiss, SUsePropBlock().Int(1), "Urinal2");
    ZScriptC* other = NewDrivenCivilian("Pisser2");
    Ready(other);
    Replace(Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &kvntest::UseSleepForever);
    UseAndKill(other, second);
    EXPECT_EQ(PointCalls("Zusepoint__Unlock", second), 1);
    EXPECT_FALSE(PointReserved(second));
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Pullitemfrom").empty());
    EXPECT_EQ(CvVars(Root(other))->m_rLeftPocketItem, 600u);
    EXPECT_EQ(CvVars(Root(other))->m_rRightPocketItem, 700u);
}

// The item at 170 is picked up, eaten with the point's animation (the user's own back after),
// made whole and put back at its place; at 170.01 or held by another the point is released at
// once, nothing picked up.
TEST_F(UseableHands, TheConsumedItemIsTakenOnlyWithinReachAndNotFromAnother)
{
    struct SRow {
        float m_fDistance;
        uint32_t m_rOwner;
        bool m_bConsumes;
    };
    const SRow rows[] = {{170.0f, 0, true}, {170.01f, 0, false}, {10.0f, 4444, false}};
    int n = 0;
    for (const SRow& r : rows) {
        kvntest::g_BfDriver = {};
        ZScriptC* point = NewPoint(kUseConsumeobject, Consuming(820, "/Ambient/Drink", false), ("Table" + std::to_string(n)).c_str());
        ZScriptC* civ = NewDrivenCivilian(("Eater" + std::to_string(n++)).c_str());
        Ready(civ);
        HmVars(Root(civ))->m_nEatAnimation = 33;
        PcVars(Root(civ))->m_lMinInterestLevel = 1;
        m_pWorld->Float("Scene__Getdistancebetweenobjects", r.m_fDistance);
        m_pWorld->Word("Item__Getowner", r.m_rOwner);
        UseToEnd(civ, point);
        const std::string u = U(civ);
        const std::string p = std::to_string(PointGeom(point));
        std::vector<std::string> want = {"HandsWalk " + p, "HandsWalk " + p};  // the path's walk, then the point's
        if (r.m_bConsumes) {
            want.insert(want.end(), {"HandsFace 0 1092616192 820", "Zgeom__Copyobjectposdir(810, 820)", "HandsPickUp 820",
                                     "eat 1 3 2 820 anim " + Id("/Ambient/Drink") + " min 2", "Ztk3Actor__Restoreitembites(" + u + ", 820, 0)",
                                     "HandsTurn 0 1092616192 " + p, "HandsPlace 1 820 810", "HandsStand"});
        }
        want.push_back("Zusepoint__Unlock(" + p + ")");
        EXPECT_EQ(Rows({"HandsWalk", "HandsFace", "Zgeom__Copyobjectposdir", "HandsPickUp", "eat", "Ztk3Actor__Restoreitembites",
                        "HandsTurn", "HandsPlace", "HandsStand", "Item__Sliplefthanditem", "Item__Detachlhand", "Zusepoint__Unlock"}),
                  want)
            << "row " << n - 1;
        EXPECT_EQ(HmVars(Root(civ))->m_nEatAnimation, 33);
        EXPECT_EQ(PcVars(Root(civ))->m_lMinInterestLevel, 0u) << "2 while eating, 0 after (not the 1 it had)";
        EXPECT_FALSE(PointReserved(point));
        EXPECT_TRUE(PcVars(Root(civ))->m_lPerceptionFlags & kPcLookAtPerceived);
    }
}

// Broken off while eating the item it holds: with returnItemOnAbort the item goes back where it
// lay, without it slips from the hand; the user's animation is its own again either way.
TEST_F(UseableHands, ABrokenOffMealReturnsOrDropsTheItem)
{
    int n = 0;
    for (const bool back : {true, false}) {
        kvntest::g_BfDriver = {};
        ZScriptC* point = NewPoint(kUseConsumeobject, Consuming(820, "/Ambient/Drink", back), ("Table" + std::to_string(n)).c_str());
        ZScriptC* civ = NewDrivenCivilian(("Eater" + std::to_string(n++)).c_str());
        Ready(civ);
        Replace(&HumanEverydayInUse()->m_ConsumeItem, &kvntest::UseSleepForever);
        HmVars(Root(civ))->m_nEatAnimation = 33;
        m_pWorld->Word("Item__Getowner", Root(civ)->m_rGeom);
        UseAndKill(civ, point);
        EXPECT_EQ(PcVars(Root(civ))->m_lMinInterestLevel, 0u);
        const std::string u = U(civ);
        const std::vector<std::string> want =
            back ? std::vector<std::string>{"Item__Detachlhand(" + u + ", 820) -> 0", "Item__Setowner(0, 820) -> 0",
                                            "Zgeom__Copyobjectposdir(820, 810)"}
                 : std::vector<std::string>{"Item__Sliplefthanditem(" + u + ") -> 0"};
        EXPECT_EQ(Rows({"Item__Detachlhand", "Item__Setowner", "Zgeom__Copyobjectposdir", "Item__Sliplefthanditem", "HandsPickUp"}),
                  want)
            << back;
        EXPECT_EQ(HmVars(Root(civ))->m_nEatAnimation, 33);
        EXPECT_EQ(PointCalls("Zusepoint__Unlock", point), 1);
        EXPECT_TRUE(PcVars(Root(civ))->m_lPerceptionFlags & kPcLookAtPerceived);
    }
}

}  // namespace
