// A kit scene with script events: the scene's ScriptCModule attaches the test module, each
// event finds its class by name and its property values reach the instance as the class's
// property list lays them out (checked against Python's struct); texts are shared, REFs found
// by object name. A class value the scene lacks refuses the event's properties with one line.
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/tests/kitdescription.h"
#include "engine/scene/tests/scenetakedown.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptccomponent.h"
#include "engine/script/scriptengine.h"
#include "scripts/kvtest/scriptprotomodule.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A script event in the kit's shorthand: the class name and its values as [kind, value].
std::string ScriptEvent(const char* name, int byte, int half, float f, const char* text, const char* ref,
                        bool complete = true)
{
    std::string out = R"({"scriptc": ")" + std::string(name) + R"(", "values": [[0, )" + std::to_string(byte) +
                      "], [1, " + std::to_string(half) + "], [2, -5], [2, 100000], [3, " + std::to_string(f) +
                      R"(], [4, ")" + text + R"("], [4, "shared"])";
    if (complete)
        out += R"(, [5, ")" + std::string(ref) + R"("])";
    return out + "]}";
}

std::string SceneOf(const std::string& objects)
{
    return R"({"scene": "Kit", "stored": true,
      "defines": [{"name": "ScriptCModule", "type": 12, "data": "KVTEST"}], "objects": [)" +
           objects + "]}";
}

// pc_scripts off while a test runs: the script patches log a line of their own at each attach of
// the test module.
struct SNoPcScripts {
    bool m_bWas = Settings()->m_bPcScripts;
    SNoPcScripts() { Settings()->m_bPcScripts = false; }
    ~SNoPcScripts() { Settings()->m_bPcScripts = m_bWas; }
};

TEST(ScriptImport, SceneValuesReachTheInstanceAsThePropertyListLaysThemOut)
{
    SNoPcScripts noPatches;
    std::string desc = SceneOf(R"(
        {"name": "Guard", "class": "ZSTDOBJ", "events": [)" +
                       ScriptEvent("Kvtest/Proto", 7, 0x12345, 1.5f, "alpha", "Door") + R"(]},
        {"name": "Door", "class": "ZSTDOBJ", "events": [)" +
                       ScriptEvent("KVTEST_PROTO", 255, 2, -0.25f, "shared", "Nobody") + R"(]})");
    kvntest::SKitBuild kit, cut;
    ASSERT_TRUE(kvntest::BuildKitScene(desc, kit));
    ASSERT_TRUE(kvntest::BuildKitScene(SceneOf(R"({"name": "Short", "class": "ZSTDOBJ", "events": [)" +
                                               ScriptEvent("Kvtest_Proto", 1, 1, 0.0f, "x", "Door", false) + "]}"),
                                       cut));
    // The oracle: the values in the class's order, packed without gaps.
    kvntest::SProcessResult oracle = kvntest::RunPython(
        {"-c", "import struct,sys\n"
               "for v in ((7, 0x12345 & 0xffff, 1.5), (255, 2, -0.25)):\n"
               "    sys.stdout.write(struct.pack('<BHiif', v[0], v[1], -5, 100000, v[2]).hex() + ' ')\n"});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;

    kvntest::TestSysInterface sys;
    ZEngineDataBase db("test");
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    {
        ZScriptCComponent component;
        ASSERT_TRUE(kvntest::CreateKitGeoms(db, kit));
        EXPECT_EQ(ScriptEngine::GetAttachCount(), 2);
        auto* guard = static_cast<ZScriptC*>(db.m_pRoot->FindGeom("Guard")->FindEvent("ScriptC"));
        auto* door = static_cast<ZScriptC*>(db.m_pRoot->FindGeom("Door")->FindEvent("ScriptC"));
        ASSERT_TRUE(guard && door);
        ASSERT_TRUE(guard->m_pInfo && door->m_pInfo);

        const std::string expected[2] = {oracle.out.substr(0, 30), oracle.out.substr(31, 30)};
        ZScriptC* scripts[2] = {guard, door};
        const char* firstTexts[2] = {"alpha", "shared"};
        const char* shared[2] = {};
        for (int i = 0; i < 2; ++i) {
            const uint8_t* vars = scripts[i]->m_pInfo->m_pRoot->m_pInstanceVars;
            std::string hex;
            char two[3];
            for (int k = 0; k < 15; ++k) {
                std::snprintf(two, sizeof two, "%02x", vars[k]);
                hex += two;
            }
            EXPECT_EQ(hex, expected[i]) << i;
            const char* texts[2];
            std::memcpy(texts, vars + 15, 16);
            EXPECT_STREQ(texts[0], firstTexts[i]);
            EXPECT_STREQ(texts[1], "shared");
            shared[i] = texts[1];
            if (i == 1)
                EXPECT_EQ(texts[0], texts[1]) << "one copy per distinct text";
            uint32_t ref;
            std::memcpy(&ref, vars + 31, 4);
            EXPECT_EQ(ref, i == 0 ? static_cast<uint32_t>(db.m_pRoot->FindGeom("Door")->GetRef()) : 0u);
        }
        EXPECT_EQ(shared[0], shared[1]);
        kvntest::DeleteLoadedScene(db);
        EXPECT_EQ(ScriptEngine::GetAttachCount(), 0);
    }
    {
        // A class value the scene lacks: the event's values are passed over with one line and no
        // instance is made; the scene loads.
        ZScriptCComponent component;
        kvntest::ScriptLogCapture log;
        ASSERT_TRUE(kvntest::CreateKitGeoms(db, cut));
        std::vector<std::string> lines;
        for (const auto& [priority, text] : log.m_Lines) {
            if (text.find("as native code") == std::string::npos)
                lines.push_back(text);
        }
        EXPECT_EQ(lines, std::vector<std::string>{"Scripts: Kvtest_Proto: the scene gives 7 of its 8 property values"});
        auto* script = static_cast<ZScriptC*>(db.m_pRoot->FindGeom("Short")->FindEvent("ScriptC"));
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->m_pInfo, nullptr);
        kvntest::DeleteLoadedScene(db);
    }
    db.m_pStaticBuffer = nullptr;
    db.m_lStaticSize = 0;
    EngineGeomControl.Clear();
}

TEST(ScriptImport, WithoutScriptsTheValuesAreReadAndNoInstanceIsMade)
{
    // Two events with texts and REFs: the second object loads only when the first event's
    // values were passed over whole.
    std::string desc = SceneOf(R"(
        {"name": "Guard", "class": "ZSTDOBJ", "events": [)" +
                               ScriptEvent("Kvtest_Proto", 7, 3, 1.5f, "alpha", "Door") + R"(]},
        {"name": "Door", "class": "ZSTDOBJ", "events": [)" +
                               ScriptEvent("Kvtest_Proto", 1, 2, -0.25f, "beta", "Guard") + R"(]})");
    kvntest::SKitBuild kit;
    ASSERT_TRUE(kvntest::BuildKitScene(desc, kit));
    kvntest::TestSysInterface sys;
    ZEngineDataBase db("test");
    db.m_bNoScripts = 1;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    {
        ZScriptCComponent component;
        kvntest::ScriptLogCapture log;
        ASSERT_TRUE(kvntest::CreateKitGeoms(db, kit));
        for (const auto& [priority, text] : log.m_Lines)
            EXPECT_NE(text.find("as native code"), std::string::npos) << text;
        for (const char* name : {"Guard", "Door"}) {
            ZGEOM* geom = db.m_pRoot->FindGeom(name);
            ASSERT_NE(geom, nullptr) << name;
            auto* script = static_cast<ZScriptC*>(geom->FindEvent("ScriptC"));
            ASSERT_NE(script, nullptr) << name;
            EXPECT_EQ(script->m_pInfo, nullptr) << name;
            // Init2 only stops the frame update: the event stays, no thread is bound.
            script->m_lEventFlags |= ZEventBase::kFrameUpdate;
            uint8_t status = script->m_eStatus;
            script->Init2();
            EXPECT_EQ(script->m_lEventFlags & ZEventBase::kFrameUpdate, 0u) << name;
            EXPECT_EQ(script->m_eStatus, status) << name;
            EXPECT_EQ(geom->FindEvent("ScriptC"), script) << name;
            // Its first scheduled run finds no script and takes the event away.
            script->SchedUpdate();
            EXPECT_EQ(script->m_eStatus, ZEventBase::eStatusDeleted) << name;
        }
        kvntest::DeleteLoadedScene(db);
    }
    db.m_pStaticBuffer = nullptr;
    db.m_lStaticSize = 0;
    EngineGeomControl.Clear();
}

TEST(ScriptImport, AClassWithoutAPropertyListTakesNoValuesAndLoads)
{
    // A class whose creator names no property list: its event's values (none, or some) are
    // passed over and the instance is made with an empty block.
    SNoPcScripts noPatches;
    std::string desc = SceneOf(R"(
        {"name": "Plain", "class": "ZSTDOBJ", "events": [{"scriptc": "Kvtest_Base", "values": []}]},
        {"name": "Extra", "class": "ZSTDOBJ", "events": [{"scriptc": "Kvtest_Base", "values": [[2, 5]]}]})");
    kvntest::SKitBuild kit;
    ASSERT_TRUE(kvntest::BuildKitScene(desc, kit));
    kvntest::TestSysInterface sys;
    ZEngineDataBase db("test");
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    {
        ZScriptCComponent component;
        ASSERT_TRUE(kvntest::CreateKitGeoms(db, kit));
        for (const char* name : {"Plain", "Extra"}) {
            auto* script = static_cast<ZScriptC*>(db.m_pRoot->FindGeom(name)->FindEvent("ScriptC"));
            ASSERT_NE(script, nullptr) << name;
            EXPECT_NE(script->m_pInfo, nullptr) << name;
        }
        kvntest::DeleteLoadedScene(db);
    }
    db.m_pStaticBuffer = nullptr;
    db.m_lStaticSize = 0;
    EngineGeomControl.Clear();
}

}  // namespace
