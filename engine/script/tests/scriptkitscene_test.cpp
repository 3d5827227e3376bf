// A kit scene whose routine names a script-defined message: with the script host's component
// present the scene's message registration gives it the fixed id.
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/geomcreate.h"
#include "engine/scene/tests/kitdescription.h"
#include "engine/scene/tests/scenetakedown.h"
#include "engine/scene/timeoutdelete.h"
#include "engine/script/scriptccomponent.h"
#include "engine/foundation/tests/systestobject.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two objects carry the same event and differ in what matters here, the RestartMessage text: Guard
// names a message that has a fixed id, Door one that only this scene uses.
const char* const kGuardScene = R"({
  "scene": "Kit", "stored": true,
  "objects": [
    {"name": "Guard", "class": "ZSTDOBJ",
     "events": [{"name": "TimeOutDelete", "properties": [
       {"name": "TimeOut", "type": "float", "value": 2.0},
       {"name": "RestartMessage", "type": "text", "value": "ObjectVisible"},
       {"name": "StartAtInit", "type": "bool", "value": false},
       {"name": "Operation", "type": "enum", "value": 0}]}]},
    {"name": "Door", "class": "ZSTDOBJ",
     "events": [{"name": "TimeOutDelete", "properties": [
       {"name": "TimeOut", "type": "float", "value": 1.0},
       {"name": "RestartMessage", "type": "text", "value": "KitOwnMessage"},
       {"name": "StartAtInit", "type": "bool", "value": false},
       {"name": "Operation", "type": "enum", "value": 0}]}]}]
})";

TEST(ScriptKitScene, ScriptMessageNamedByASceneGetsItsFixedId)
{
    kvntest::SKitBuild kit;
    ASSERT_TRUE(kvntest::BuildKitScene(kGuardScene, kit));

    // Declared after the kit, so the database and this system interface are destroyed before the
    // kit they were loaded from.
    kvntest::TestSysInterface sys;
    ZEngineDataBase db("test");
    // These are globals shared by the whole test process, so they are set here rather than taken
    // as an earlier test left them.
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    {
        ZScriptCComponent component;
        ASSERT_TRUE(kvntest::CreateKitGeoms(db, kit));
        auto* guard = static_cast<CTimeOutDelete*>(db.m_pRoot->FindGeom("Guard")->FindEvent("TimeOutDelete"));
        auto* door = static_cast<CTimeOutDelete*>(db.m_pRoot->FindGeom("Door")->FindEvent("TimeOutDelete"));
        ASSERT_NE(guard, nullptr);
        ASSERT_NE(door, nullptr);
        // Compared as an unsigned 16-bit value: 2056 lies 8 above 2048, the bound that Door's id
        // has to stay under.
        EXPECT_EQ(static_cast<unsigned short>(guard->m_nRestartMessage), 2056);
        // Door's id is not fixed, so only its range is checked: 1 to 2047, with 0 failing.
        EXPECT_GT(static_cast<unsigned short>(door->m_nRestartMessage), 0);
        EXPECT_LT(static_cast<unsigned short>(door->m_nRestartMessage), 2048);
        // The id leads back to the name in lower case, although the scene spells it KitOwnMessage.
        EXPECT_STREQ(db.GetZMsgName(door->m_nRestartMessage), "kitownmessage");
        // The scene goes while the component still exists; the component ends with this block.
        kvntest::DeleteLoadedScene(db);
    }
    db.m_pStaticBuffer = nullptr;
    db.m_lStaticSize = 0;
    EngineGeomControl.Clear();
}

}  // namespace
