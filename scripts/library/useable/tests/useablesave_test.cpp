// Saves taken in mid-use: one user sitting down on a seat and another in Playanim's second phase;
// a smoker in mid-puff and a pair in dialogue. Restored, each saves again byte for byte, and the
// frames after trace as in the run that went on without the load.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "engine/script/scriptsave.h"
#include "scripts/library/civilian/civilian.h"
#include "tests/support/scriptsavebytes.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using kvntest::SUsePropBlock;

using SUseSaveSink = kvntest::SScriptBytesSink;
using SUseSaveSource = kvntest::SScriptBytesSource;

// The sit-down the seat starts: it goes on until the test says it has been started.
bool g_bUseSatDown = false;
float UseSitUntilStarted(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    while (!g_bUseSatDown) {
        KVN_SLEEP(0.0f);
    }
    KVN_RETURN();
    KVN_END();
}

class UseableSave : public kvntest::UseableBench {};

TEST_F(UseableSave, ASeatedUserAndOneInPlayanimsSecondPhaseRestoreSaveAgainAndRunOnAsBefore)
{
    int frame = 0;
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) { c->m_fFloatResult = 0.05f * static_cast<float>(frame); });
    kvntest::g_BfDriver = {};
    ZScriptC* sitter = NewDrivenGuard("Sitter");
    ZScriptC* seat = NewPoint(kUseSitdown, SUsePropBlock().Int(20).Int(1).Text("/UpperBody/Yawn").Bool(false).Bool(false).Bool(true).Bool(true), "Seat");
    ZScriptC* player = NewDrivenGuard("Player");
    ZScriptC* stage = NewPoint(kUsePlayanim,
                               SUsePropBlock().Text("/A/One").Int(1).Text("/A/Two").Int(2).Text("").Int(0).Geom(0).Bool(false).Bool(false).Float(0.0f).Bool(false),
                               "Stage");
    const std::vector<ZScriptC*> all = {sitter, seat, player, stage};
    Replace(&Use().m_SitDownWithAnimations, &UseSitUntilStarted);
    g_bUseSatDown = false;
    // The first phase's animation ends as it starts; the second phase's when the test says.
    const int16_t one = static_cast<int16_t>(AnimId("/A/One"));
    m_pWorld->Function("Zlink__Playaniminterpolated", [&, one](ScriptCall* c) {
        if (static_cast<int16_t>(c->m_aWords[1]) == one)
            BfVars(Root(player))->m_lBaseFlags |= kBfWaitedAnimEnded;
        c->m_lWordResult = 5;
    });
    m_pWorld->Word("Zactor__Movetolocationq", 1);
    ASSERT_FALSE(WalkAndUse(sitter, seat, true, nullptr));
    ASSERT_FALSE(WalkAndUse(player, stage, true, nullptr));
    kvntest::g_BfDriver.m_pCall = nullptr;  // the drivers call nothing more once their use is over
    for (int n = 0; n < 3; ++n) {
        for (ZScriptC* s : all)
            s->SchedUpdate();
    }
    ASSERT_NE(Root(sitter)->m_pAlien, nullptr);
    ASSERT_NE(Root(player)->m_pAlien, nullptr);
    ASSERT_TRUE(*PointFlags(seat) & kSitReserved);
    ASSERT_TRUE(*PointFlags(stage) & kPlayReserved);
    ASSERT_EQ(m_pWorld->Lines("Zlink__Playaniminterpolated").size(), 2u) << "in the second phase";

    auto save = [&] { return kvntest::ScriptSaveBytes(all); };
    // 150 frames: the sit-down has been started at frame 30; the second phase's animations end
    // at frames 50 and 90.
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        g_bUseSatDown = false;
        for (frame = 1; frame <= 150; ++frame) {
            if (frame == 30)
                g_bUseSatDown = true;
            if (frame == 50 || frame == 90)
                BfVars(Root(player))->m_lBaseFlags |= kBfWaitedAnimEnded;
            for (ZScriptC* s : all)
                s->SchedUpdate();
        }
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace) {
            if (l.find("__") != std::string::npos || l.rfind("send", 0) == 0)
                out.push_back(l);
        }
        return out;
    };
    const std::string saved = save();
    if (const char* dir = std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS")) {
        std::ofstream out(std::string(dir) + "/useable_midstate", std::ios::binary);
        out.put('\2');
        out << saved;
        // The same save with the second phase's index far outside the three.
        auto* use = reinterpret_cast<KvFrame<SUseLocals>*>(reinterpret_cast<ScriptFrame*>(Root(player)->m_pAlien->m_pFrame)->m_pCaller);
        const int32_t phase = use->m_Locals.m_iPhase;
        use->m_Locals.m_iPhase = 0x40000000;
        std::ofstream bad(std::string(dir) + "/useable_badphase", std::ios::binary);
        bad.put('\2');
        bad << save();
        use->m_Locals.m_iPhase = phase;
    }
    const std::vector<std::string> unsaved = run();
    EXPECT_EQ(*PointFlags(seat) & (kSitReserved | kSitFirstUse), 0u);
    EXPECT_EQ(*PointFlags(stage) & kPlayReserved, 0u);
    EXPECT_EQ(Root(sitter)->m_pAlien, nullptr);
    EXPECT_EQ(Root(player)->m_pAlien, nullptr);
    EXPECT_EQ(m_pWorld->Lines("Zusepoint__Unlock(").size(), 2u);

    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_TRUE(*PointFlags(seat) & kSitReserved);
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(*PointFlags(seat) & (kSitReserved | kSitFirstUse), 0u);
    EXPECT_EQ(*PointFlags(stage) & kPlayReserved, 0u);
    EXPECT_EQ(Root(player)->m_pAlien, nullptr);
}

// An animation that lasts ten runs of its caller (its count kept in its frame, so in a save).
float UseAnimTenRuns(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    for (self->m_Locals.m_lResult = 0; self->m_Locals.m_lResult < 10; ++self->m_Locals.m_lResult) {
        KVN_SLEEP(0.0f);
    }
    KVN_RETURN();
    KVN_END();
}
KVN_BEHAVE_NOTE(SaveWalk, 1)
KVN_BEHAVE_NOTE(SaveTurn, 3)
float UseDialogueOpened(_ScriptState* ctx)
{
    KVN_BEGIN(SHmDialogueArgs, 0);
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// A civilian in mid-puff with its hand item in its pocket, and a pair at a talk point in their
// dialogue: restored, they save again byte for byte and the next 200 frames trace as the run
// that went on without the load.
TEST_F(UseableSave, ASmokerInMidPuffAndAPairInDialogueRestoreSaveAgainAndRunOnAsBefore)
{
    int frame = 0;
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) { c->m_fFloatResult = 0.05f * static_cast<float>(frame); });
    m_pWorld->Word("Zactor__Movetolocationq", 1);
    m_pWorld->Word("Item__Getrhanditem", 700);
    m_pWorld->Word("Item__Getlhanditem", 0);
    m_pWorld->Word("Item__Isitemlarge", 0);
    m_pWorld->Word("Item__Getowner", 0);
    m_pWorld->Word("Item__Setowner", 1);
    m_pWorld->Word("Item__Attachrhand", 1);
    m_pWorld->Function("Cigs__Getcig", [](ScriptCall* c) {
        c->m_lWordResult = 800;
        *reinterpret_cast<uint32_t*>(c->m_aWords[1]) = 900;
    });
    kvntest::g_BfDriver = {};
    ZScriptC* smoker = NewDrivenCivilian("Smoker");
    ZScriptC* first = NewDrivenCivilian("First");
    ZScriptC* second = NewDrivenCivilian("Second");
    ZScriptC* ashtray = NewPoint(kUseSmoking, SUsePropBlock().Int(3).Geom(555).Int(0).Bool(true).Bool(false), "Ashtray");
    ZScriptC* corner = NewPoint(kUseTalk,
                                SUsePropBlock().Text("Dlg_Bar").Geom(Root(first)->m_rGeom).Geom(Root(second)->m_rGeom).Text("A").Text("B").Float(5.0f).Geom(990),
                                "Corner");
    const std::vector<ZScriptC*> all = {smoker, first, second, ashtray, corner};
    for (ZScriptC* c : {smoker, first, second})
        Drivable(c);
    Replace(Bf().m_apFunctions[BfPlayAnimationSegmentAndWait::kIndex], &UseAnimTenRuns);
    Replace(Hm().m_apFunctions[HmStartDialogue::kIndex], &UseDialogueOpened);
    Replace(&Bf().m_WalkToWaypoint, &BehaveNote_SaveWalk);
    Replace(Hm().m_apFunctions[kUseHumanTurnSlot], &BehaveNote_SaveTurn);
    ASSERT_FALSE(WalkAndUse(smoker, ashtray, true, nullptr, 14));
    ASSERT_FALSE(WalkAndUse(first, corner, true, nullptr));
    ASSERT_FALSE(WalkAndUse(second, corner, true, nullptr));
    kvntest::g_BfDriver.m_pCall = nullptr;  // the drivers call nothing more once their use is over
    for (int n = 0; n < 3; ++n) {
        for (ZScriptC* s : all)
            s->SchedUpdate();
    }
    ASSERT_EQ(m_pWorld->Lines("Item__Showitem(800)").size(), 1u) << "the cigarette in hand";
    ASSERT_TRUE(m_pWorld->Lines("Cigs__Freecig").empty()) << "still smoking";
    ASSERT_EQ(CvVars(Root(smoker))->m_rRightPocketItem, 700u);
    ASSERT_EQ(*PointFlags(corner) & (kTalkFirstArrived | kTalkSecondArrived), kTalkFirstArrived | kTalkSecondArrived);
    for (ZScriptC* s : {smoker, first, second})
        ASSERT_NE(Root(s)->m_pAlien, nullptr);

    auto save = [&] { return kvntest::ScriptSaveBytes(all); };
    // 200 frames (10 s): the puffs end within 30, the talk at 5 s.
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        for (frame = 1; frame <= 200; ++frame) {
            for (ZScriptC* s : all)
                s->SchedUpdate();
        }
        std::vector<std::string> out;
        for (const std::string& l : m_pWorld->m_Trace) {
            if (l.find("__") != std::string::npos || l.rfind("send", 0) == 0)
                out.push_back(l);
        }
        return out;
    };
    const std::string saved = save();
    if (const char* dir = std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS")) {
        std::ofstream out(std::string(dir) + "/useable_handsvoice", std::ios::binary);
        out.put('\10');  // the fuzz target's road of a smoker and a talking pair
        out << saved;
        // The same save with the smoker's pockets naming items that are gone.
        CvVars(Root(smoker))->m_rRightPocketItem = 0x7FFFFFF1u;
        CvVars(Root(smoker))->m_rLeftPocketItem = 0xFFFFFFFFu;
        std::ofstream stale(std::string(dir) + "/useable_stalepockets", std::ios::binary);
        stale.put('\10');
        stale << save();
        CvVars(Root(smoker))->m_rRightPocketItem = 700u;
        CvVars(Root(smoker))->m_rLeftPocketItem = 0;
    }
    const std::vector<std::string> unsaved = run();
    for (ZScriptC* s : {smoker, first, second})
        EXPECT_EQ(Root(s)->m_pAlien, nullptr);
    EXPECT_EQ(m_pWorld->Lines("Cigs__Freecig(555, 800)").size(), 1u);
    EXPECT_EQ(m_pWorld->Lines("Zusepoint__Unlock(").size(), 2u);
    EXPECT_EQ(CvVars(Root(smoker))->m_rRightPocketItem, 0u);

    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(CvVars(Root(smoker))->m_rRightPocketItem, 700u);
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(*PointFlags(corner) & (kTalkFirstArrived | kTalkSecondArrived), 0u);
}

// A save whose Playanim frame names a phase past the three (a damaged or crafted file): once
// restored, the use reads no count or animation there; it ends and gives the point up.
TEST_F(UseableSave, APhaseOutsideTheThreeFromASaveEndsTheUse)
{
    for (const int32_t phase : {3, 0x40000000, -0x40000000}) {
        kvntest::g_BfDriver = {};
        ZScriptC* player = NewDrivenGuard("Player");
        ZScriptC* stage = NewPoint(kUsePlayanim,
                                   SUsePropBlock().Text("/A/One").Int(1).Text("/A/Two").Int(2).Text("").Int(0).Geom(0).Bool(false).Bool(false).Float(0.0f).Bool(false),
                                   "Stage");
        const std::vector<ZScriptC*> all = {player, stage};
        m_pWorld->Word("Zlink__Playaniminterpolated", 5);
        m_pWorld->Word("Zactor__Movetolocationq", 1);
        ASSERT_FALSE(WalkAndUse(player, stage, true, nullptr));
        kvntest::g_BfDriver.m_pCall = nullptr;
        ASSERT_NE(Root(player)->m_pAlien, nullptr);
        // The use's frame, below slot 7's (the animation waited for).
        auto* use = reinterpret_cast<KvFrame<SUseLocals>*>(reinterpret_cast<ScriptFrame*>(Root(player)->m_pAlien->m_pFrame)->m_pCaller);
        ASSERT_NE(use, nullptr);
        ASSERT_EQ(use->m_Header.m_pFunction, Cls(kUsePlayanim).m_apFunctions[6]);
        ASSERT_EQ(use->m_Locals.m_iPhase, 0);
        use->m_Locals.m_iPhase = phase;
        SUseSaveSink sink;
        for (ZScriptC* s : all)
            s->PreSaveGame();
        for (ZScriptC* s : all)
            ScriptSaveWrite(*s, sink);
        SUseSaveSource source(sink.m_Bytes);
        ASSERT_TRUE(ScriptLoadTable(source));
        for (ZScriptC* s : all)
            ASSERT_TRUE(ScriptLoadThreads(*s, source));
        ScriptLoadForget();
        m_pWorld->m_Trace.clear();
        BfVars(Root(player))->m_lBaseFlags |= kBfWaitedAnimEnded;
        for (int n = 0; n < 5; ++n) {
            for (ZScriptC* s : all)
                s->SchedUpdate();
        }
        EXPECT_EQ(Root(player)->m_pAlien, nullptr) << phase;
        EXPECT_EQ(*PointFlags(stage) & kPlayReserved, 0u) << phase;
        EXPECT_EQ(m_pWorld->Lines("Zusepoint__Unlock(").size(), 1u) << phase;
        EXPECT_EQ(m_pWorld->Lines("Zlink__Playaniminterpolated").size(), 0u) << phase << ": no further repetition";
    }
}

}  // namespace
