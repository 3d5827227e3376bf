// kvn.world's level objects through a fixture mod: doors opened in any case and by an opener
// that does not resolve, locked and listed; a camera switched off without a monitor; fire
// alarms and sirens; the map's icons with and without the navigation ones; window and pipe
// guides of the movement-guide list.
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgeomref.h"
#include "engine/script/scriptengine.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actor.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/mapicons.h"
#include "game/objects/door.h"
#include "game/objects/securitycamera.h"
#include "game/player/movement/tk3teskermovementguide.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/tests/luatestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using luatest::LuaRuntime;

// Each test builds its objects under m_pRoot, runs a Lua expression in the mod lo.mod through
// Eval, and then checks both the text that came back and the fields of the C++ object. No frame is
// advanced between the calls, so the states checked are those the call itself leaves behind.
class ModLevelObjects : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        // The message resolvers are filled before the Lua runtime starts, and TearDown empties
        // them again after the scene is deleted. A failed ASSERT in here makes gtest skip the test
        // body, but TearDown still runs.
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_Lua = std::make_unique<LuaRuntime>();
        ASSERT_TRUE(m_Lua->Mod("lo.mod", "-- level objects"));
        m_Lua->Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    void TearDown() override
    {
        m_Lua.reset();
        // The map icon test points this at a CIngameMap on its own stack. That map is already
        // destroyed when TearDown runs, so the pointer has to be dropped before the scene is
        // deleted.
        m_Game.m_pIngameMap = nullptr;
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    // Stores the expression's value in the mod's global r and reads it back as text, so numbers
    // and booleans are compared as strings, for example "3" or "false". If the script raises an
    // error, the EXPECT fails but the test goes on, and r may still hold the value of an earlier
    // call.
    std::string Eval(const std::string& expression)
    {
        EXPECT_EQ(LuaRuntime::Call("lo.mod", "r = " + expression), "") << expression;
        return LuaRuntime::Global("lo.mod", "r");
    }
    static std::string Ref(const ZGEOM* geom) { return std::to_string(geom->GetRef()); }
    // Creates the door leaf, gives it a box and attaches the door event by name. The cast is
    // unchecked, so the event name must be one that yields a CDoorBase.
    CDoorBase* Door(const char* name)
    {
        ZGEOM* leaf = Object(m_pRoot, name);
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
        door->m_eOpenDirection = _IN;
        return door;
    }

    std::unique_ptr<LuaRuntime> m_Lua;
};

TEST_F(ModLevelObjects, DoorsOpenForTheirOpenerLockShutAndANonDoorGivesNothing)
{
    Player();
    CDoorBase* door = Door("Door");
    ASSERT_NE(door, nullptr);
    const std::string ref = Ref(door->m_pGeom);
    door->SetFlag(CDoorBase::kLocked, true);
    // An opener that does not resolve: false, and the lock stays.
    EXPECT_EQ(Eval("kvn.world.set_door(" + ref + ", 'open', 123456)"), "false");
    EXPECT_TRUE(door->Flag(CDoorBase::kLocked));
    // Lock and state are checked together: with the opener unresolved, the call gives up before it
    // changes anything on the door.
    EXPECT_EQ(door->m_eDoorState, DS_CLOSED);
    // OPEN in capitals unlocks and answers what the door's request answers.
    EXPECT_EQ(Eval("kvn.world.set_door(" + ref + ", 'OPEN')"), "true");
    EXPECT_FALSE(door->Flag(CDoorBase::kLocked));
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
    // The door is still opening at this point. Locking it sets the flag and also turns it round,
    // so the state goes straight from DS_OPENING to DS_CLOSING.
    EXPECT_EQ(Eval("kvn.world.set_door(" + ref + ", 'lock')"), "true");
    EXPECT_TRUE(door->Flag(CDoorBase::kLocked));
    EXPECT_EQ(door->m_eDoorState, DS_CLOSING);
    // An unknown action answers false and raises no Lua error; an error would show up in Eval as a
    // non-empty message.
    EXPECT_EQ(Eval("kvn.world.set_door(" + ref + ", 'kick')"), "false");
    EXPECT_EQ(Eval("kvn.world.set_door(" + ref + ", 'Unlock')"), "true");
    EXPECT_FALSE(door->Flag(CDoorBase::kLocked));
    // The openness reaches Lua as stored, sign included, so -1.0f is printed as -1.0. The door
    // still reports open as true with this value.
    door->m_fPercentOpen = -1.0f;
    EXPECT_EQ(Eval("(function() local d = kvn.world.door(" + ref +
                   ") return d.name .. ' ' .. tostring(d.locked) .. ' ' .. tostring(d.open) .. ' ' .. d.openness end)()"),
              "Door false true -1.0");
    kvntest::STestGeom* lamp = Object(m_pRoot, "Lamp");
    // select('#', ...) counts the returned values. "0" therefore means that nothing at all was
    // returned, while an explicit nil would count as 1.
    EXPECT_EQ(Eval("select('#', kvn.world.door(" + Ref(lamp) + "))"), "0");
    EXPECT_EQ(Eval("select('#', kvn.world.door(0))"), "0");
    EXPECT_EQ(Eval("kvn.world.set_door(" + Ref(lamp) + ", 'open')"), "false");
    // In Lua # binds tighter than .., so this joins the length of the list and the first name: 1
    // and Door give "1Door". The lamp made above is not counted.
    EXPECT_EQ(Eval("#kvn.world.doors() .. kvn.world.doors()[1].name"), "1Door");
}

TEST_F(ModLevelObjects, ACameraSwitchedOffWithoutMonitorStillGoesOffline)
{
    ZGEOM* head = Object(m_pRoot, "Camera_01");
    auto* camera = static_cast<ZSecurityCamera*>(head->AddEvent("SecurityCamera"));
    ASSERT_NE(camera, nullptr);
    // The state is set by hand so that the camera first reads as online; m_rMonitor is left alone,
    // which makes this the case without a monitor.
    camera->m_eState = CS_TURNING;
    camera->m_fVisionRange = 900.0f;
    const std::string ref = Ref(head);
    EXPECT_EQ(Eval("(function() local c = kvn.world.cameras()[1] return c.name .. ' ' .. tostring(c.online) .. ' ' .."
                   " c.range end)()"),
              "Camera_01 true 900.0");
    EXPECT_EQ(Eval("kvn.world.set_camera_disabled(" + ref + ", true)"), "true");
    EXPECT_EQ(camera->m_eState, CS_OFFLINE);
    EXPECT_EQ(Eval("tostring(kvn.world.cameras()[1].online)"), "false");
    // The plant has no camera event, so its valid ref still answers false.
    EXPECT_EQ(Eval("kvn.world.set_camera_disabled(" + Ref(Object(m_pRoot, "Plant")) + ", true)"), "false");
}

// A door with a protector that lets the opening stand answers false: the mod gets that answer,
// with the lock already taken off.
TEST_F(ModLevelObjects, ADoorThatRefusesAnswersFalseWithItsLockCleared)
{
    Player();
    CDoorBase* door = Door("Vault");
    ASSERT_NE(door, nullptr);
    door->AddProtector(Object(m_pRoot, "Watcher")->GetRef());
    door->SetFlag(CDoorBase::kLocked, true);
    const std::string ref = Ref(door->m_pGeom);
    EXPECT_EQ(Eval("kvn.world.set_door(" + ref + ", 'Open')"), "false");
    EXPECT_FALSE(door->Flag(CDoorBase::kLocked));
    // The answer false does not mean that the door stayed shut: it is already in DS_OPENING. A mod
    // that needs the real state has to read the door again.
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
}

// With a monitor the camera's own switch messages do the work: off makes its attached object
// inactive and tells the monitor; on brings both back.
TEST_F(ModLevelObjects, ACameraWithAMonitorIsSwitchedOffAndOnByItsOwnMessages)
{
    ZGEOM* head = Object(m_pRoot, "Camera_02");
    auto* camera = static_cast<ZSecurityCamera*>(head->AddEvent("SecurityCamera"));
    ASSERT_NE(camera, nullptr);
    kvntest::STestGeom* monitor = Object(m_pRoot, "Monitor");
    kvntest::STestGeom* lens = Object(m_pRoot, "Lens");
    camera->m_rMonitor = monitor->GetRef();
    // The attached object is held twice, as a pointer and as a ref, and both must name the same
    // lens.
    camera->m_pAttached = lens;
    camera->m_rAttachedGeom = ZGEOMREF(lens->GetRef());
    camera->m_eState = CS_TURNING;
    const std::string ref = Ref(head);
    // Counts log lines equal to the whole text, so commands sent to the lens or to the camera do
    // not add to the monitor's count.
    auto heard = [&](int id) {
        const std::string line = "Monitor:ClassCommand(" + std::to_string(id) + ")";
        return std::count(kvntest::STestGeom::Log().begin(), kvntest::STestGeom::Log().end(), line);
    };
    // The log is shared and also records the set-up, so it is emptied just before the first
    // switch. It is not emptied again, so the counts below run over both calls.
    kvntest::STestGeom::Log().clear();
    EXPECT_EQ(Eval("kvn.world.set_camera_disabled(" + ref + ", true)"), "true");
    EXPECT_EQ(camera->m_eState, CS_OFFLINE);
    EXPECT_TRUE(lens->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    EXPECT_EQ(heard(ZSecurityCamera::kMsgDeactivate), 1);
    EXPECT_EQ(heard(ZSecurityCamera::kMsgActivate), 0);
    EXPECT_EQ(Eval("kvn.world.set_camera_disabled(" + ref + ", false)"), "true");
    // The camera is back in CS_TURNING, the state it had before it was switched off.
    EXPECT_EQ(camera->m_eState, CS_TURNING);
    EXPECT_FALSE(lens->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    EXPECT_EQ(heard(ZSecurityCamera::kMsgActivate), 1);
    EXPECT_EQ(Eval("tostring(kvn.world.cameras()[1].online)"), "true");
}

TEST_F(ModLevelObjects, TheAlarmReachesFireAlarmsAndSirensOnce)
{
    // The script messages have no alarm switch: the scene's own messages of those names go out.
    ASSERT_EQ(ScriptEngine::GetRegisterZMessageID("firealarmon"), 0);
    kvntest::STestGeom::Log().clear();
    Object(m_pRoot, "FireAlarm_01");
    Object(m_pRoot, "Siren");
    Object(m_pRoot, "SirenAlarm");
    Object(m_pRoot, "Desk");
    // The answer is the number of objects reached. SirenAlarm contains both words yet counts once,
    // and Desk is not counted, which gives 3.
    EXPECT_EQ(Eval("kvn.world.trigger_alarm(true)"), "3");
    // Registering the name after the alarm has gone out gives the id to look for in the log, so
    // the test relies on one name keeping one id.
    const unsigned short on = g_pEngineData->RegisterZMsg("FireAlarmOn", 0, nullptr, 0);
    ASSERT_NE(on, 0);
    const std::string command = "ClassCommand(" + std::to_string(on) + ")";
    std::string heard;
    // Keeps the lines that carry the command and cuts each at its colon, leaving the object's
    // name. An object told twice would appear twice in the string.
    for (const std::string& line : kvntest::STestGeom::Log())
        heard += line.find(command) != std::string::npos ? line.substr(0, line.find(':')) + " " : "";
    EXPECT_EQ(heard, "FireAlarm_01 Siren SirenAlarm ");
    EXPECT_EQ(Eval("kvn.world.trigger_alarm(false)"), "3");
}

TEST_F(ModLevelObjects, MapIconsLeaveNavigationOutUnlessAskedAndGuidesListWindowsAndPipes)
{
    Player();
    m_Game.m_pTesker = m_pPlayer;
    CIngameMap map;
    m_Game.m_pIngameMap = &map;
    auto* guard = Actor<ZTK3Actor>("Guard");
    kvntest::STestGeom* ladder = Object(m_pRoot, "Ladder");
    SIconInstance icon;
    icon.m_rGeom = guard->GetRef();
    icon.m_eType = 11;
    map.AddIcon(&icon, true);
    icon.m_rGeom = ladder->GetRef();
    icon.m_eType = 1;
    map.AddIcon(&icon, true);
    // This is a Lua function without its call. The checks append the arguments: "()" leaves o nil,
    // and the table asks for navigation icons. The ladder has an empty role, hence "ladder: ".
    const char* kinds = "(function(o) local s = '' for _, i in ipairs(kvn.world.map_icons(o)) do s = s .. i.kind .. ':' .."
                        " i.role .. ' ' end return s end)";
    EXPECT_EQ(Eval(std::string(kinds) + "()"), "person:guard ");
    EXPECT_EQ(Eval(std::string(kinds) + "({navigation = true})"), "person:guard ladder: ");

    using Guide = ZTK3TeskerMovementGuide;
    // Builds a guide from four corners of three floats each: a rectangle 100 wide along x and 300
    // high along y. Type and corners are written before the two init calls.
    auto guide = [&](const char* name, int type, float x) {
        auto* made = static_cast<Guide*>(m_pRoot->CreateGeom(name, Guide::kClass, false));
        made->m_eGuideType = Guide::ETK3GuideType(type);
        const float c[12] = {x, 0, 0, x, 300, 0, x + 100, 0, 0, x + 100, 300, 0};
        for (int i = 0; i < 12; ++i)
            made->m_vCorners[i] = c[i];
        made->ClassInit();
        made->ClassInit2();
        return made;
    };
    guide("Win", Guide::eWindow, 0);
    guide("Pipe", Guide::eDrainPipe, 500);
    guide("Wall", Guide::eClimbWall, 1000);
    Guide* hidden = guide("Hidden", Guide::eWindow, 1500);
    // This guide is a window like the first one, so only the inactive bit can keep it out of the
    // result. The wall is active and is left out because of its type.
    hidden->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInactive;
    auto* list = static_cast<ZLIST*>(m_pRoot->FindGeom("MovementGuideList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Eval("(function() local s = '' for _, g in ipairs(kvn.world.traversal_guides()) do s = s .. g.kind .. ' ' end"
                   " return s end)()"),
              "window drainpipe ");
}

}  // namespace
