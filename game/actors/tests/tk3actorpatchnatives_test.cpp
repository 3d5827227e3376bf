// Two script patches whose game actor natives run their real bodies, with no call hook in place:
// the M03 level control's exit box has the living singer, a game actor, asked to die (its next
// frame kills it), and the perception converter's blood-stain handling takes the seen decal out
// of the scene's visibility service.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/events/checkvisible.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpatches.h"
#include "scripts/kvtest/scripttestmissions.h"
#include "scripts/kvtest/scripttestmodule.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class TK3ActorPatchNatives : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_bPcScripts = Settings()->m_bPcScripts;
        Settings()->m_bPcScripts = true;
        g_pScriptCallHook = nullptr;
        ScriptEngine::InstallScriptMessages(&ZScriptC_ZMessages, Uniques);
        ASSERT_TRUE(ScriptEngine::AttachSceneScripts("KVTEST"));
    }
    void TearDown() override
    {
        for (ZScriptC* s : m_apScripts)
            ZEventBase::Delete(s);
        m_apScripts.clear();
        while (ScriptEngine::GetAttachCount() > 0)
            ScriptEngine::DetachSceneScripts();
        ScriptEngine::DestroyScriptMessages();
        ZScriptC::s_msgEnterCamera.m_nId = 0;
        Settings()->m_bPcScripts = m_bPcScripts;
        TK3ActorTest::TearDown();
    }
    // An instance of the class on the geom, past its first run (messages reach it from then on).
    ZScriptC* NewScript(ZGEOM* geom, const char* className)
    {
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript(className);
        EXPECT_NE(script->m_pClass, nullptr) << className;
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, uint32_t(geom->GetRef()));
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        script->SchedUpdate();
        m_apScripts.push_back(script);
        return script;
    }

    bool m_bPcScripts = false;
    std::vector<ZScriptC*> m_apScripts;
};

TEST_F(TK3ActorPatchNatives, TheExitBoxAsksTheLivingSingerToDie)
{
    ScriptPatchesApply("M03", KvTest::KelvaneScriptLibrary(), ScriptEngine::GetScriptBaseAddress(),
                       ScriptEngine::GetScriptBaseAddress() + ScriptEngine::GetScriptSize());
    ZGEOM* control = Object(m_pRoot, "Levelcontrol");
    ZGEOM* cut = Object(m_pRoot, "Cut");
    auto* singer = Actor<kvntest::STraceActor>("Singer");
    ASSERT_TRUE(control && cut && singer);
    std::vector<std::string> steps;
    singer->m_pTrace = &steps;
    ZScriptC* script = NewScript(control, "m03_m03_levelcontrol");
    auto* vars = reinterpret_cast<KvTest::SLevelcontrolM03Vars*>(script->m_pInfo->m_pRoot->m_pInstanceVars);
    vars->m_rSingerTarget = uint32_t(singer->GetRef());
    vars->m_rExitCutSequence = uint32_t(cut->GetRef());
    vars->m_lObjectivesDone = 3;

    ASSERT_EQ(singer->m_lLoadSaveMask & ZTK3Actor::kTrackDieRequested, 0u);
    script->Command(2535, nullptr);
    EXPECT_NE(singer->m_lLoadSaveMask & ZTK3Actor::kTrackDieRequested, 0u) << "the death is requested";
    EXPECT_FALSE(singer->IsDead()) << "not yet: in his next frame";
    singer->ClassFrameUpdate();
    EXPECT_TRUE(singer->IsDead());
    EXPECT_EQ(singer->m_lLoadSaveMask & ZTK3Actor::kTrackDieRequested, 0u) << "the frame took the request";
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "Die"), 1);

    // A dead singer is not asked again.
    steps.clear();
    script->Command(2535, nullptr);
    EXPECT_EQ(singer->m_lLoadSaveMask & ZTK3Actor::kTrackDieRequested, 0u);
}

TEST_F(TK3ActorPatchNatives, TheConverterTakesTheSeenDecalOutOfTheVisibilityService)
{
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
    auto* service = list ? static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible")) : nullptr;
    auto* guard = Actor<ZTK3Actor>("guard");
    ASSERT_TRUE(service && guard);
    const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
    service->m_Space.SetBox(lo, hi);
    const float at[3] = {10.0f, 0.0f, 10.0f};
    ZGEOM* stain = Object(m_pRoot, "stain");
    service->AddSeeable(stain, at, ZCheckVisible::kFloorDecal);
    int id = 0;
    while (id < ZCheckVisible::kMaxSeeables && service->m_aSeeables[id].pSeeable != stain)
        ++id;
    ASSERT_LT(id, ZCheckVisible::kMaxSeeables);
    ASSERT_FALSE(service->m_aSeeables[id].IsFree());

    // Late in the game clock, so that no decal was handled in the last half second.
    m_pSys->SetTime(5000 * 1024);
    ZScriptC* script = NewScript(guard, "kvtest_perceptionconverter");
    uint8_t* vars = script->m_pInfo->m_pRoot->m_pInstanceVars;
    vars[0] = 0;
    vars[1] = 0x04;  // decals are removed
    struct {
        uint32_t m_lDecal, m_lType;
        float m_afPos[3];
        float m_fSeen;
    } decal = {uint32_t(id) | 0x300u, 0x10, {at[0], at[1], at[2]}, 5000.0f};
    script->Command(ZCheckVisible::kMsgDecalVisible, &decal);
    EXPECT_TRUE(service->m_aSeeables[id].IsFree()) << "the decal's low byte named it";
}

}  // namespace
