// kvn.net, kvn.contracts and kvn.actions (their focus, key, slots and an action on an object)
// through fixture mods. The sockets are bound to
// 127.0.0.1 (net.b) and 127.0.0.2 (net.a) through the bind seam, and datagrams go only between
// them.
#include "engine/scene/tests/geomtestsupport.h"
#include "host/mods/api/apiactions.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modnet.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_timer.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

using luatest::LuaRuntime;

uint32_t BindLoopback(const char* name)
{
    return SDL_strcmp(name, "net.a") == 0 ? 0x7F000002 : 0x7F000001;
}

// A port free on 127.0.0.1 just now.
uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(0x7F000001);
    // sin_port is still zero from the initialiser, so the system picks a free port, and
    // getsockname below reads back which one.
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    // The probe socket has to be closed before net.b can bind the same port. Nothing reserves the
    // number in between.
    close(fd);
    return ntohs(local.sin_port);
}

TEST(ModLuaNet, TwoModsExchangeADatagram)
{
    LuaRuntime lua;
    // The scripts open their sockets while they load, so both the switch and the bind address must
    // be in place before lua.Start().
    hosttest::SetEnv("KELVANE_ALLOW_NET", "1");
    ModNetSetBindAddress(BindLoopback);
    const std::string port = std::to_string(FreePort());
    // The handler polls twice in one event: the first call takes the datagram, the second must
    // find the queue empty and give nil.
    ASSERT_TRUE(lua.Mod("net.b", "opened = kvn.net.open(" + port + ") kvn.on('poll', function()"
                                 " local data, host, from = kvn.net.poll() result = #data .. '|' .. host .. '|' .. from"
                                 " again = tostring(kvn.net.poll()) end)"));
    // The payload holds a NUL in the middle, 4 + 1 + 4 = 9 bytes, so a length taken from a C
    // string would show up as 4. The two closures use ports just outside what is allowed, 70000
    // and 0; pcall catches the errors and select(2, ...) keeps their messages.
    ASSERT_TRUE(lua.Mod("net.a", "opened = kvn.net.open() kvn.on('send', function()"
                                 " sent = kvn.net.send('127.0.0.1', " + port + ", 'ping\\0pong') end)"
                                 " local r = {} for _, f in ipairs{function() kvn.net.open(70000) end,"
                                 " function() kvn.net.send('127.0.0.2', 0, 'x') end} do"
                                 " r[#r + 1] = select(2, pcall(f)) end errors = table.concat(r, '|')"
                                 " allowed = kvn.net.allowed()"));
    // Capturing starts before the scripts run because net.a's port is logged when its socket
    // opens, and that line is the only source of the number here.
    hosttest::LogCapture log;
    lua.Start();
    EXPECT_EQ(LuaRuntime::Global("net.b", "opened"), "true");
    EXPECT_EQ(LuaRuntime::Global("net.a", "opened"), "true");
    EXPECT_EQ(LuaRuntime::Global("net.a", "allowed"), "true");
    EXPECT_EQ(LuaRuntime::Global("net.a", "errors"),
              "net.a/scripts/main.lua:1: bad argument #1 to 'open' (port out of range)|"
              "net.a/scripts/main.lua:1: bad argument #2 to 'send' (port out of range)");
    FireEvent("send", 0);
    EXPECT_EQ(LuaRuntime::Global("net.a", "sent"), "true");
    // The handler reads without a second try, and a nil in place of the data would make #data
    // raise, so the datagram gets a moment to arrive.
    SDL_Delay(20);
    FireEvent("poll", 0);
    // The sender's port: the one net.a's socket logged.
    std::string aPort;
    for (const std::string& line : log.lines()) {
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        if (line.rfind("mod net: net.a opened UDP socket on port ", 0) == 0)
            aPort = line.substr(std::string("mod net: net.a opened UDP socket on port ").size());
    }
    ASSERT_FALSE(aPort.empty()) << log.All();
    EXPECT_EQ(LuaRuntime::Global("net.b", "result"), "9|127.0.0.2|" + aPort);
    EXPECT_EQ(LuaRuntime::Global("net.b", "again"), "nil");
    // The shutdown comes before the bind address and the switch are put back. Both outlive this
    // test, and BlockedWithoutTheSwitch needs the variable unset.
    ModRuntimeShutdown();
    EXPECT_FALSE(ModNetIsOpen("net.a"));   // shutdown closes every socket
    ModNetSetBindAddress(nullptr);
    hosttest::SetEnv("KELVANE_ALLOW_NET", nullptr);
}

TEST(ModLuaNet, BlockedWithoutTheSwitch)
{
    LuaRuntime lua;
    // With networking off the calls raise nothing: open and send return false and poll returns
    // nil, so the script runs on to its last assignment.
    ASSERT_TRUE(lua.Mod("net.c", "opened = kvn.net.open() sent = kvn.net.send('127.0.0.1', 9, 'x')"
                                 " polled = tostring(kvn.net.poll()) allowed = kvn.net.allowed()"));
    hosttest::LogCapture log;
    lua.Start();
    EXPECT_EQ(LuaRuntime::Global("net.c", "opened") + LuaRuntime::Global("net.c", "sent") +
                  LuaRuntime::Global("net.c", "polled") + LuaRuntime::Global("net.c", "allowed"),
              "falsefalsenilfalse");
    EXPECT_TRUE(log.Has("mod net: blocked (enable 'Allow Mod Networking' in Launcher MODS to allow UDP)")) << log.All();
}

TEST(ModLuaContracts, SaveStartListAndDelete)
{
    LuaRuntime lua;
    ModContractsResetForTests();
    // add stores its arguments through ipairs, which stops at the first nil, so values that may be
    // nil are wrapped in tostring first.
    ASSERT_TRUE(lua.Mod("con", R"(
        local c, r = kvn.contracts, {}
        local function add(...) for _, v in ipairs{...} do r[#r + 1] = tostring(v) end end
        add(c.save({}))
        add(c.save({id = 'six', title = 'Six', scene = 'M05/M05_Main', suit_only = 1,
                    targets = {'a', 'b', 3, {}, 'c', 'd', 'e'}}))
        add(select(2, pcall(c.save, {id = 'Bad Id'})))
        add(c.start('SIX'), c.active().id, c.active().title, c.active().scene, tostring(c.active().suit_only),
            table.concat(c.active().targets, ','), c.active().author, c.active().kill_method, c.active().disguise)
        add(c.start('none'))
        local ids = {} for _, t in ipairs(c.list()) do ids[#ids + 1] = t.id end table.sort(ids)
        add(table.concat(ids, ','))
        c.clear() add(tostring(c.active()))
        add(c.delete('six'), c.delete('six'), c.delete('Bad Id'))
        result = table.concat(r, '|')
    )"));
    lua.Start();
    // An empty table is saved under the default id custom_contract. Of the seven targets the table
    // is skipped, the number 3 becomes text and the list ends at four, giving a,b,3,c. 'SIX' finds
    // six, so starting ignores case. The second delete of six returns false, and so does the
    // malformed id, which raises nothing.
    EXPECT_EQ(LuaRuntime::Global("con", "result"),
              "true|custom_contract|true|six|invalid contract id 'Bad Id' (1-63 of a-z 0-9 _ . -)|"
              "true|six|Six|M05/M05_Main|true|a,b,3,c|Agent Vestro|Any Method|Any Disguise|false|"
              "custom_contract,harbour_understudy,mardi_gras_mirage,six,suburban_phantom|nil|true|false|false");
    ModContractsResetForTests();
}

// A mod cannot fill the disk with contracts: a new id past the store's 64 is refused with one
// line, while an existing one can still be saved again; an id longer than any id starts nothing.
TEST(ModLuaContracts, TheFolderHoldsNoMoreThanTheStoreReads)
{
    hosttest::LogCapture log;
    LuaRuntime lua;
    ModContractsResetForTests();
    // 63 characters is the longest valid id. The 70-character one starts with the same 63, so
    // cutting it to length would wrongly find the saved contract; it has to fail whole.
    ASSERT_TRUE(lua.Mod("con", R"(
        local c = kvn.contracts
        c.save({id = ('c'):rep(63)})
        longstart = tostring(c.start(('c'):rep(70))) .. tostring(c.start(('c'):rep(63)))
        saved = 0
        for i = 1, 80 do if c.save({id = 'c' .. i}) then saved = saved + 1 end end
        again = tostring(c.save({id = 'c1', title = 'Again'}))
        total = #c.list()
    )"));
    lua.Start();
    EXPECT_EQ(LuaRuntime::Global("con", "total"), "64");
    // c1 was stored early in the loop, so saving it again while the folder is full replaces it and
    // needs no new place.
    EXPECT_EQ(LuaRuntime::Global("con", "again"), "true");
    EXPECT_EQ(LuaRuntime::Global("con", "longstart"), "falsetrue");
    EXPECT_NE(LuaRuntime::Global("con", "saved"), "80");
    EXPECT_TRUE(log.Has("mods: contracts: the folder holds 64 contracts, c80 is not saved")) << log.All();
    ModContractsResetForTests();
}

// An id longer than its field is kept cut, and found again by the same cut.
TEST(ModLuaActions, ALongIdKeepsItsSlot)
{
    LuaRuntime lua;
    // All 40 calls must land in one slot. If the full 80 characters were compared with the stored,
    // shorter id, no call would find the earlier one, and the single unregister would leave slots
    // in use.
    ASSERT_TRUE(lua.Mod("act", R"(
        local id = ('x'):rep(80)
        for i = 1, 40 do kvn.actions.register(id, {x = i}, function() end) end
        kvn.actions.unregister(id)
    )"));
    lua.Start();
    ASSERT_NE(g_ModLua.m_pState, nullptr);
    for (const SModLuaAction& action : g_ModLua.m_aActions)
        EXPECT_FALSE(action.m_bUsed);
}

// The action step with the player at a given place and the keys of the frame set by hand.
TEST(ModLuaActions, TheNearestInRangeTakesTheFocusAndItsKeyCallsItOnce)
{
    LuaRuntime lua;
    // Slots are filled in order: far 0, near 1, tie 2, odd 3. The loop then asks for 40 more, and
    // those past the last free slot are refused by a false result, not an error.
    ASSERT_TRUE(lua.Mod("act", R"(
        calls = ''
        local function note(id) calls = calls .. id .. ';' end
        kvn.actions.register('far', {x = 100, y = 0, z = 0}, note)
        kvn.actions.register('near', {x = 50, y = 0, z = 0, key = 'F'}, note)
        kvn.actions.register('tie', {x = -50, y = 0, z = 0, radius = 60}, note)
        kvn.actions.register('odd', {x = 0, y = 0, z = 5000, key = 'NoSuchKey'}, note)
        kvn.on('again', function() kvn.actions.register('far', {x = 10, y = 0, z = 0}, note) end)
        kvn.on('drop', function() kvn.actions.unregister('FAR') end)
        full = 0 for i = 1, 40 do if kvn.actions.register('n' .. i, {z = 9999}, note) then full = full + 1 end end
    )"));
    lua.Start();
    ASSERT_NE(g_ModLua.m_pState, nullptr);
    EXPECT_EQ(LuaRuntime::Global("act", "full"), "28");   // 32 slots, 4 taken
    const float player[3] = {0, 0, 0};
    const auto frame = [&](int key) {
        // All keys are cleared first, so a press lasts exactly one frame.
        SDL_memset(g_ModLua.m_abKeyPressed, 0, sizeof g_ModLua.m_abKeyPressed);
        if (key >= 0)
            g_ModLua.m_abKeyPressed[key] = 1;
        ModLuaActionsFrame(player);
    };
    frame(-1);
    EXPECT_EQ(g_ModLua.m_iActionFocus, 1);   // near and tie at 50: the lower slot keeps it
    // An unknown key name falls back to E, the same key far has without naming one.
    EXPECT_EQ(g_ModLua.m_aActions[3].m_iKey, int(SDL_SCANCODE_E));
    // Only the focused action's key counts: tie is just as near and far is also in range, both on
    // E, yet neither is called.
    frame(SDL_SCANCODE_E);   // not near's key
    frame(SDL_SCANCODE_F);
    frame(-1);
    EXPECT_EQ(LuaRuntime::Global("act", "calls"), "near;");
    // Registering a known id works although all 32 slots are taken, because it updates the slot
    // that id already has.
    FireEvent("again", 0);   // far moves to 10 in its own slot
    EXPECT_TRUE(g_ModLua.m_aActions[0].m_bUsed);
    EXPECT_STREQ(g_ModLua.m_aActions[0].m_szId, "far");
    frame(SDL_SCANCODE_E);
    EXPECT_EQ(g_ModLua.m_iActionFocus, 0);
    EXPECT_EQ(LuaRuntime::Global("act", "calls"), "near;far;");
    // 'FAR' removes far, so ids are matched without case. The focus is dropped at once, before
    // another frame runs.
    FireEvent("drop", 0);
    EXPECT_FALSE(g_ModLua.m_aActions[0].m_bUsed);
    EXPECT_EQ(g_ModLua.m_iActionFocus, -1);
    ModRuntimeSceneUnload();
    for (const SModLuaAction& action : g_ModLua.m_aActions)
        EXPECT_FALSE(action.m_bUsed);
    frame(SDL_SCANCODE_F);
    EXPECT_EQ(g_ModLua.m_iActionFocus, -1);
}

}  // namespace

namespace kvntest {
namespace {

// An action placed on an object follows it while the object's ref resolves, and falls back to
// its own point once the object is gone.
class ModLuaActionOnObject : public GeomTest {
protected:
    // The mods go first, while the scene their actions refer to still stands.
    void TearDown() override
    {
        ModRuntimeShutdown();
        GeomTest::TearDown();
    }
    luatest::LuaRuntime m_Lua;
};

TEST_F(ModLuaActionOnObject, TheActionFollowsItsObject)
{
    STestGeom* crate = Object(m_pRoot, "Crate");
    const float far[3] = {500, 0, 0}, near[3] = {100, 0, 0}, player[3] = {0, 0, 0};
    crate->SetWorldPosition(far);
    // The action's own point, x = 1000, is out of reach, so a focus can come only from the crate's
    // position.
    ASSERT_TRUE(m_Lua.Mod("obj", "kvn.actions.register('crate', {x = 1000, geom_ref = " + std::to_string(crate->GetRef()) +
                                     "}, function() end)"));
    m_Lua.Start();
    ModLuaActionsFrame(player);
    EXPECT_EQ(g_ModLua.m_iActionFocus, -1);
    // The action is not registered again, so the focus at 100 shows that the object's position is
    // read each frame.
    crate->SetWorldPosition(near);
    ModLuaActionsFrame(player);
    EXPECT_EQ(g_ModLua.m_iActionFocus, 0);
    crate->Delete();
    ModLuaActionsFrame(player);
    EXPECT_EQ(g_ModLua.m_iActionFocus, -1);   // back at x = 1000
}

}  // namespace
}  // namespace kvntest
