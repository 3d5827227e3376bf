// A save taken while one person waits for its chair to be pushed back as it stands up and
// another is in the middle of a turn: restored, it saves again byte for byte, and the next 300
// frames trace as they did in the run that went on without the load.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"

#include <string>

namespace {

class HumanSeatSave : public kvntest::BehaveBench {};

TEST_F(HumanSeatSave, TheChairOutAndAHalfDoneTurnRestoreSaveAgainAndRunOnAsBefore)
{
    int frame = 0;
    m_pWorld->Function("Engine__Gettime", [&](ScriptCall* c) { c->m_fFloatResult = 0.05f * static_cast<float>(frame); });
    m_pWorld->Word("Zlink__Playaniminterpolated", 77);
    bool turning = true;
    m_pWorld->Function("Zlink__Checkanimrunning", [&](ScriptCall* c) { c->m_lWordResult = turning ? 1 : 0; });
    m_pWorld->Word("Zlink__Playanimsegment", 0);
    m_pWorld->Float("Zgeom__Getangletoobject", 120.0f);
    m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
        auto* pos = reinterpret_cast<float*>(c->m_aWords[1]);
        auto* dir = reinterpret_cast<float*>(c->m_aWords[2]);
        pos[0] = 1.0f, pos[1] = 2.0f, pos[2] = 3.0f;
        dir[0] = 0.0f, dir[1] = 0.0f, dir[2] = 1.0f;
    });
    Replace(KvLib::Guard155Recorder(3), &kvntest::BehaveIdleToPost);
    Replace(Slot(PcDispatchPerceptionToHandler::kIndex), &kvntest::BehaveIdleToPost);
    ZScriptC* sitter = NewHuman("Sitter", "kvlib_guard155");
    ZScriptC* turner = NewDrivenGuard("Turner");
    const std::vector<ZScriptC*> all = {sitter, turner};

    // The sitter stands up from a mirrored seat with its chair out: it waits for the chair.
    Flags(sitter) |= kHmChairPulledIn | kHmSitMirrored;
    {
        const uint16_t flags = Root(sitter)->m_nFlags;
        Root(sitter)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(sitter), St(kHm_StandUpState));
        Root(sitter)->m_nFlags = flags;
    }
    // The turner turns to face someone and waits for the turn to end.
    Drive(turner, &Hm().m_TurnToFaceObject, SBfCopyArgs{0, 10.0f, 88, 0});
    for (int n = 0; n < 3; ++n) {
        for (ZScriptC* s : all)
            s->SchedUpdate();
    }
    ASSERT_EQ(Root(sitter)->m_pCurrent, St(kHm_StandUpState));
    ASSERT_TRUE(Flags(sitter) & kHmChairPulledIn);
    ASSERT_FALSE(kvntest::g_BfDriver.m_bDone);

    auto save = [&] { return kvntest::ScriptSaveBytes(all); };
    // 300 frames: the chair reports its end at frame 40, the turn at frame 90.
    auto run = [&] {
        m_pWorld->m_Trace.clear();
        turning = true;
        for (frame = 1; frame <= 300; ++frame) {
            if (frame == 40)
                Flags(sitter) |= kHmActionAnimFinished;
            if (frame == 90)
                turning = false;
            for (ZScriptC* s : all)
                s->SchedUpdate();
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
    const std::vector<std::string> unsaved = run();
    EXPECT_EQ(Root(sitter)->m_pCurrent, KvLib::Guard155PostState());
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
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    EXPECT_EQ(Root(sitter)->m_pCurrent, KvLib::Guard155PostState());
    EXPECT_FALSE(Flags(sitter) & (kHmChairPulledIn | kHmSitMirrored));
}

}  // namespace
