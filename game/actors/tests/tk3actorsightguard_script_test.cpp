// A guard of the test module that reacts to seeing the player, as the behaviour scripts do:
// KVTEST's Kvtest_SightGuard on a game actor, the player stepping from behind him into his view
// at frame 4 of a run of deterministic frames, the scene's visibility service deciding what he
// sees. His "objectvisible" handler asks Ztk3Actor__Isteskervisible and sets his mood with
// Ztk3Actor__Setmood in that frame; the natives' trace of two runs is the same.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/events/checkvisible.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestsightguard.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kvntest::STestTesker;

constexpr int kSightFrames = 8;
constexpr int kComesIntoView = 4;

class TK3ActorSightGuard : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_bPcScripts = Settings()->m_bPcScripts;
        Settings()->m_bPcScripts = false;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        setenv("KELVANE_TRACE_SCRIPT_CALLS", "1", 1);
        ScriptTracingCallsResetForTests();
    }
    void TearDown() override
    {
        unsetenv("KELVANE_TRACE_SCRIPT_CALLS");
        ScriptTracingCallsResetForTests();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        ZScriptC::s_msgEnterCamera.m_nId = 0;
        Settings()->m_bPcScripts = m_bPcScripts;
        TK3ActorTest::TearDown();
    }

    // One run: a fresh guard (facing -z) and the player behind him; the player steps in front
    // of him before frame kComesIntoView. Lines "frame mood visible" and the natives the guard's
    // script called, by frame, the guard's REF written as "guard".
    std::vector<std::string> Run(int run)
    {
        std::vector<std::string> out;
        m_pSys->SetTime(4 * 1024);
        ZCheckVisible::s_PassStart.secs = 0;
        ZCheckVisible::s_LastPassLength.secs = 0;
        const std::string suffix = std::to_string(run);
        if (!m_pService) {
            auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
            m_pService = list ? static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible")) : nullptr;
        }
        ZCheckVisible* service = m_pService;
        auto* guard = Actor<ZTK3Actor>(("guard" + suffix).c_str());
        STestTesker* hero = Player();
        EXPECT_TRUE(service && guard && hero);
        if (!service || !guard || !hero)
            return out;
        service->Init();
        const float lo[3] = {-4000.0f, -1000.0f, -4000.0f}, hi[3] = {4000.0f, 1000.0f, 4000.0f};
        service->m_Space.SetBox(lo, hi);
        Place(guard, 0.0f, 0.0f, 0.0f);
        Place(hero, 0.0f, 0.0f, 400.0f);
        guard->SetVisionRangeAndFOV(2000.0f, 90.0f);
        service->AddSeer(guard, 0xFFFF);
        service->UpdateSeeableActor(hero);

        // The instance holds an attach of the module of its own, as a scene's event does.
        EXPECT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        guard->AttachEvent(*script);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("kvtest_sightguard");
        EXPECT_EQ(script->m_pClass, &KvTest::g_SightGuard);
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, uint32_t(guard->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->m_eStatus = 5;
        script->SchedUpdate();

        char ref[16];
        std::snprintf(ref, sizeof ref, "%x", unsigned(guard->GetRef()));
        for (int frame = 0; frame < kSightFrames; ++frame) {
            if (frame == kComesIntoView)
                Place(hero, 0.0f, 0.0f, -400.0f);
            kvntest::ScriptLogCapture log;
            Step(256);
            m_pSys->m_lFrameCount += 1;
            service->UpdateSeeableActor(hero);
            service->FrameUpdate();
            out.push_back(std::to_string(frame) + " " + std::to_string(guard->m_eMood) + " " +
                          std::to_string((guard->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagPlayerInView) ? 1 : 0));
            for (const auto& line : log.m_Lines) {
                std::string text = line.second;
                if (text.rfind("script call ", 0) != 0)
                    continue;
                const std::string word = std::string(" ") + ref + " ";
                for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
                    text.replace(at, word.size(), " guard ");
                out.push_back(std::to_string(frame) + " " + text);
            }
        }
        ZEventBase::Delete(script);
        service->RemoveSeer(guard);
        return out;
    }

    bool m_bPcScripts = false;
    ZCheckVisible* m_pService = nullptr;
};

TEST_F(TK3ActorSightGuard, TheGuardsMoodChangesInTheFrameThePlayerComesIntoView)
{
    // Each frame: "frame mood in-view", then the natives the guard's handler called (a handler
    // runs outside the scheduled run, so the trace names no running object or class).
    const std::vector<std::string> expected = {
        "0 0 0", "1 0 0", "2 0 0", "3 0 0",
        "4 9 1",
        "4 script call 0 Ztk3Actor__Isteskervisible guard -",
        "4 script call 0 Ztk3Actor__Setmood guard 9 20 -",
        "5 9 1", "6 9 1", "7 9 1",
    };
    const std::vector<std::string> first = Run(0);
    EXPECT_EQ(first, expected);
    const std::vector<std::string> second = Run(1);
    EXPECT_EQ(first, second) << "the second run differs";
}

}  // namespace
