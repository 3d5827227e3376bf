// A save taken while one person waits for its chair to be pushed back as it stands up, another
// is in the middle of a turn, a third sits with its chair out, a fourth sleeps and a fifth is in
// the middle of a bite in its eating thread, its look-at let go, and a sixth lies bleeding out:
// restored, it saves again byte for byte, and the next
// 300 frames trace as they did in the run that went on without the load. The save is also the
// script-save fuzz target's seed of the humans' road.
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class HumanSeatSave : public kvntest::BehaveBench {
protected:
    // Runs a script's forked threads once each, as the scheduler would at their wake.
    static void RunForkedThreads(ZScriptC* s)
    {
        ZScheduledEvent* main = s->m_pScheduled;
        std::vector<ZScheduledEvent*> forked;
        for (ZScheduledEvent* t = main ? main->GetNextThread() : nullptr; t && t != main; t = t->GetNextThread())
            forked.push_back(t);
        for (ZScheduledEvent* t : forked) {
            s->m_pScheduled = t;
            s->SchedUpdate();
        }
        s->m_pScheduled = main;
    }
};

TEST_F(HumanSeatSave, ChairsOutATurnAMealASleepAndABleedingOutRestoreSaveAgainAndRunOnAsBefore)
{
    int frame = 0;
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) { c->m_fFloatResult = 0.05f * static_cast<float>(frame); });
    m_pWorld->Word("Zlink__Playaniminterpolated", 77);
    bool turning = true;
    uint32_t dyingGeom = 0;
    // The dying one's fall is over at once; only it may play it.
    m_pWorld->Function("Zlink__Checkanimrunning", [&](ScriptCall* c) {
        c->m_lWordResult = turning && static_cast<uint32_t>(c->m_aWords[0]) != dyingGeom ? 1 : 0;
    });
    m_pWorld->Function("Ztk3Actor__Canplayanimpf", [&](ScriptCall* c) {
        c->m_lWordResult = static_cast<uint32_t>(c->m_aWords[0]) == dyingGeom ? 1 : 0;
    });
    m_pWorld->Word("Zlink__Playanimsegment", 0);
    m_pWorld->Float("Zgeom__Getangletoobject", 120.0f);
    m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
        auto* pos = reinterpret_cast<float*>(c->m_aWords[1]);
        auto* dir = reinterpret_cast<float*>(c->m_aWords[2]);
        pos[0] = 1.0f, pos[1] = 2.0f, pos[2] = 3.0f;
        dir[0] = 0.0f, dir[1] = 0.0f, dir[2] = 1.0f;
    });
    Replace(KvLib::TestGuardRecorder(3), &kvntest::BehaveIdleToPost);
    Replace(Slot(PcDispatchPerceptionToHandler::kIndex), &kvntest::BehaveIdleToPost);
    ZScriptC* sitter = NewHuman("Sitter", "kvlib_testguard");
    ZScriptC* turner = NewDrivenGuard("Turner");
    ZScriptC* seated = NewHuman("Seated", "kvlib_testguard");
    ZScriptC* sleeper = NewHuman("Sleeper", "kvlib_testguard");
    ZScriptC* eater = NewHuman("Eater", "kvlib_testguard");
    ZScriptC* dying = NewHuman("Dying", "kvlib_testguard");
    dyingGeom = Root(dying)->m_rGeom;
    const std::vector<ZScriptC*> all = {sitter, turner, seated, sleeper, eater, dying};
    const float bleed = PcStatics().m_DifficultySettings.BleedToDeathTime;
    // The dying one has until 7.5 s: it moans through the first half of the run and dies.
    PcStatics().m_DifficultySettings.BleedToDeathTime = 7.5f;
    ChangeTo(dying, St(kHm_NearDeathState));

    // The sitter stands up from a mirrored seat with its chair out: it waits for the chair.
    Flags(sitter) |= kHmChairPulledIn | kHmSitMirrored;
    ChangeTo(sitter, St(kHm_StandUpState));
    // The seated one sits with its chair out until 8 s; the sleeper sleeps until 10 s.
    Flags(seated) |= kHmChairPulledIn;
    HVars(seated)->m_nStandUpTime = 8;
    ChangeTo(seated, St(kHm_SittingIdleState));
    HVars(sleeper)->m_nStandUpTime = 10;
    ChangeTo(sleeper, St(kHm_SleepingState));
    // The turner turns to face someone and waits for the turn to end.
    Drive(turner, &Hm().m_TurnToFaceObject, SBfCopyArgs{0, 10.0f, 88, 0});
    for (int n = 0; n < 3; ++n) {
        for (ZScriptC* s : all)
            s->SchedUpdate();
    }
    PcStatics().m_DifficultySettings.BleedToDeathTime = bleed;
    HmSleepVars(Root(sleeper))->m_nLieStage = kHmLyingFlat | kHmOnRestSpot;
    // The eater takes two of its item's five bites, 3 s apart, in a thread of its own; each bite's
    // animation plays until the test ends it.
    m_pWorld->Function("Ztk3Actor__Playscriptubanim", [&](ScriptCall* c) {
        c->m_lWordResult = static_cast<uint32_t>(c->m_aWords[0]) == Root(eater)->m_rGeom ? 55u : 0u;
    });
    m_pWorld->Word("Zactor__Getlookat", 66);
    m_pWorld->Word("Ztk3Actor__Getitemnumbites", 5);
    m_pWorld->Word("Ztk3Actor__Isitemedible", 1);
    m_pWorld->Word("Ztk3Actor__Removeitembite", 4);
    ScriptSF::SetForkStateController(nullptr);
    SHmEatArgs meal{2, 3, 901};
    BfCallNow(Root(eater), Hm().m_apFunctions[HmStartEatingBites::kIndex], meal);
    for (int n = 0; n < 3; ++n) {
        for (ZScriptC* s : all)
            s->SchedUpdate();
    }
    ASSERT_NE(KvForkedState(), nullptr);
    // In the first bite's animation: no bite taken yet, the look-at let go.
    RunForkedThreads(eater);
    ASSERT_EQ(HVars(eater)->m_cBitesLeft, 2);
    ASSERT_NE(BVars(eater)->m_hWaitedUbAnim, 0u);
    ASSERT_FALSE(BVars(eater)->m_lBaseFlags & kBfWaitedUbAnimEnded);
    ASSERT_EQ(Root(seated)->m_pCurrent, St(kHm_SittingIdleState));
    ASSERT_EQ(Root(sleeper)->m_pCurrent, St(kHm_SleepingState));
    ASSERT_EQ(Root(sitter)->m_pCurrent, St(kHm_StandUpState));
    ASSERT_TRUE(Flags(sitter) & kHmChairPulledIn);
    ASSERT_FALSE(kvntest::g_BfDriver.m_bDone);
    ASSERT_EQ(Root(dying)->m_pCurrent, St(kHm_NearDeathState));
    ASSERT_EQ(HmNearDeathVars(Root(dying))->m_fDeathTime, 7.5f);

    auto save = [&] { return kvntest::ScriptSaveBytes(all); };
    // 300 frames: the chair reports its end at frame 40, the turn at frame 90, the bites' animations
    // at frames 30 and 150.
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        turning = true;
        for (frame = 1; frame <= 300; ++frame) {
            if (frame == 40)
                Flags(sitter) |= kHmActionAnimFinished;
            if (frame == 90)
                turning = false;
            if (frame == 200)
                Flags(seated) |= kHmActionAnimFinished;
            if (frame == 30 || frame == 150)
                BVars(eater)->m_lBaseFlags |= kBfWaitedUbAnimEnded;
            for (ZScriptC* s : all)
                s->SchedUpdate();
            if (frame % 60 == 0)  // the meal's 3 s pause
                RunForkedThreads(eater);
        }
        // Natives and sends; the state lines start over with the restored states.
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace) {
            if (l.find("__") != std::string::npos || l.rfind("send", 0) == 0)
                out.push_back(l);
        }
        return out;
    };
    const std::string saved = save();
    // The script-save fuzz target's seed of the humans' road (its first byte 7).
    kvntest::WriteScriptSaveSeed("humans_midstate", '\7', saved);
    // By the end the seated one and the sleeper are up at their times, the meal is eaten and the
    // eater looks at what it looked at before.
    auto ended = [&] {
        EXPECT_EQ(Root(seated)->m_pCurrent, KvLib::TestGuardPostState());
        EXPECT_FALSE(Flags(seated) & kHmChairPulledIn);
        EXPECT_EQ(Root(sleeper)->m_pCurrent, KvLib::TestGuardPostState());
        EXPECT_EQ(HVars(eater)->m_cBitesLeft, 0);
        int bites = 0;
        for (const std::string& l : m_pWorld->m_Trace)
            bites += l.rfind("Ztk3Actor__Removeitembite(", 0) == 0 ? 1 : 0;
        EXPECT_EQ(bites, 2);
        const std::string lookAt = "Zactor__Lookat(" + G(eater) + ", 66)";
        EXPECT_EQ(std::count(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(), lookAt), 2);
        EXPECT_EQ(Root(dying)->m_pCurrent, HmPlace(Root(dying), kBfPlaceDead));
    };
    const std::vector<std::string> unsaved = run();
    ended();
    EXPECT_EQ(Root(sitter)->m_pCurrent, KvLib::TestGuardPostState());
    EXPECT_FALSE(Flags(sitter) & (kHmChairPulledIn | kHmSitMirrored));
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    auto has = [&](const std::string& row) {
        for (const std::string& l : unsaved) {
            if (l.rfind(row, 0) == 0)
                return true;
        }
        return false;
    };
    // The chair was being pushed at the save: the get-up, Situp and the turn's end follow.
    EXPECT_TRUE(has("Zlink__Playanimsegment(") && has("Ztk3Actor__Situp(") && has("Zlink__Checkanimrunning("));

    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    kvntest::g_BfDriver.m_bDone = false;
    EXPECT_EQ(Root(sitter)->m_pCurrent, St(kHm_StandUpState));
    EXPECT_TRUE(Flags(sitter) & kHmChairPulledIn);
    EXPECT_EQ(Root(seated)->m_pCurrent, St(kHm_SittingIdleState));
    EXPECT_TRUE(Flags(seated) & kHmChairPulledIn);
    EXPECT_EQ(Root(sleeper)->m_pCurrent, St(kHm_SleepingState));
    EXPECT_EQ(HVars(eater)->m_cBitesLeft, 2);
    EXPECT_NE(BVars(eater)->m_hWaitedUbAnim, 0u);
    EXPECT_EQ(Root(dying)->m_pCurrent, St(kHm_NearDeathState));
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    ended();
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    EXPECT_EQ(Root(sitter)->m_pCurrent, KvLib::TestGuardPostState());
    EXPECT_FALSE(Flags(sitter) & (kHmChairPulledIn | kHmSitMirrored));
}

}  // namespace
