// The game namespaces through fixture mods: a mod binding held through the input script, a
// trigger's small values against a stick's dead zone on an SDL virtual gamepad, pausing, the
// movie hook with the intro override and a listener's skip, the HUD's prompt texts and the
// container menu's prompts, interaction targets, complete_all outside a mission and menu_open.
#include "engine/actors/tests/playertestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/tests/sdlinputsupport.h"
#include "host/mods/api/apigame.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/modmovie.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_joystick.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using luatest::LuaRuntime;

// Checks the input, pause, movie, HUD and menu calls that mods make, using two fixtures.
// ModGameInput feeds scripted keys or a virtual gamepad into the input layer and advances frame by
// frame, because pressed and released hold for one frame only. ModGameApi needs no frames: it sets
// engine, OSD and GUI state directly, or calls the hooks the game calls, and evaluates Lua
// expressions against that. Both start the Lua runtime after their base fixture and end it first.
const char* const kBindingsManifest =
    R"({"id": "g.keys", "name": "Keys", "bindings": [{"id": "dash", "label": "Dash", "key": "F", "pad": "none"}]})";

class ModGameInput : public inputtest::DesktopInputTest {
protected:
    void SetUp() override
    {
        // Opens SDL's gamepad subsystem ahead of the base fixture; TearDown closes it as the last
        // step.
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        DesktopInputTest::SetUp();
        m_Lua.emplace();
        ASSERT_TRUE(m_Lua->Mod("g.keys", "-- keys", {{"mod.json", kBindingsManifest}}));
        m_Lua->Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    void TearDown() override
    {
        m_Lua.reset();
        DesktopInputTest::TearDown();
        // The joystick is closed before its virtual device is detached, and both happen before the
        // subsystem quits. Tests that never attached a pad still have null and 0 here and skip
        // these steps.
        if (m_pJoystick)
            SDL_CloseJoystick(m_pJoystick);
        if (m_Attached)
            SDL_DetachVirtualJoystick(m_Attached);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    }
    // One game frame: the input update (a script tick), then the mod frame.
    std::string Frame(const char* query)
    {
        // Moving the clock on from m_lNow makes each call a new frame. The query runs after the
        // mod frame, so it sees the presses and releases of that frame.
        UpdateAt(m_lNow + 34);
        ModRuntimeFrame();
        EXPECT_EQ(LuaRuntime::Call("g.keys", std::string("r = ") + query), "");
        return LuaRuntime::Global("g.keys", "r");
    }
    void AttachPad()
    {
        SDL_VirtualJoystickDesc desc;
        // Clears the description and fills in its version field, which SDL checks when the device
        // is attached.
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "kelvane mod test pad";
        m_Attached = SDL_AttachVirtualJoystick(&desc);
        ASSERT_NE(m_Attached, 0u) << SDL_GetError();
        m_pJoystick = SDL_OpenJoystick(m_Attached);
        ASSERT_NE(m_pJoystick, nullptr);
        // Attaching the device only queues SDL events. They are pumped and handed to the input
        // layer here, so that it learns of the new pad.
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            InputHandleEvent(e);
    }

    std::optional<LuaRuntime> m_Lua;
    SDL_JoystickID m_Attached = 0;
    SDL_Joystick* m_pJoystick = nullptr;
};

TEST_F(ModGameInput, ABindingHeldThroughTheScriptIsPressedOnceAndReleasedTheFrameAfter)
{
    MakeInput();
    // Holds F from the first tick for two ticks. The four frames below therefore read down and
    // pressed, down only, released only, and then nothing.
    Script("0 2 F\n");
    const char* query = "tostring(kvn.input.binding_down('DASH')) .. tostring(kvn.input.binding_pressed('dash'))"
                        " .. tostring(kvn.input.binding_released('dash', 'G.KEYS'))";
    EXPECT_EQ(Frame(query), "truetruefalse");
    EXPECT_EQ(Frame(query), "truefalsefalse");
    EXPECT_EQ(Frame(query), "falsefalsetrue");
    EXPECT_EQ(Frame(query), "falsefalsefalse");
    // An unknown mod id answers false and raises no error. The ids above matched in any letter
    // case.
    EXPECT_EQ(Frame("tostring(kvn.input.binding_down('dash', 'no.such.mod'))"), "false");
    // The manifest's pad value "none" reaches Lua as nil.
    EXPECT_EQ(Frame("kvn.input.binding_info('dash').keys[1] .. '|' .. tostring(kvn.input.binding_info('dash').pad)"),
              "F|nil");
}

TEST_F(ModGameInput, ATriggersSmallValueSurvivesTheDeadZoneThatDropsASticks)
{
    AttachPad();
    MakeInput();
    ASSERT_NE(InputCurrentGamepad(), nullptr);
    // A virtual trigger's raw range is -32768..32767 and reaches the gamepad as 0..32767.
    SDL_SetJoystickVirtualAxis(m_pJoystick, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -20000);
    SDL_SetJoystickVirtualAxis(m_pJoystick, SDL_GAMEPAD_AXIS_LEFTX, 6000);
    SDL_SetJoystickVirtualButton(m_pJoystick, SDL_GAMEPAD_BUTTON_SOUTH, true);
    // Virtual axis and button values reach the gamepad getters only after an update, and the lines
    // below read them at once.
    SDL_UpdateJoysticks();
    // The raw trigger value -20000 lies 12768 above the minimum, which maps to about 6384 of
    // 32767, or 0.195. The stick's 6000 gives about 0.183. Both are under 0.3, so only the
    // different treatment of triggers and sticks can explain the two results.
    const float trigger = float(SDL_GetGamepadAxis(InputCurrentGamepad(), SDL_GAMEPAD_AXIS_LEFT_TRIGGER)) / 32767.0f;
    const float stick = float(SDL_GetGamepadAxis(InputCurrentGamepad(), SDL_GAMEPAD_AXIS_LEFTX)) / 32767.0f;
    ASSERT_GT(trigger, 0.05f);
    ASSERT_LT(trigger, 0.3f);   // both below the dead zone of 0.3
    ASSERT_GT(stick, 0.05f);
    // The stick is expected as exactly 0 and the trigger unchanged. An unknown axis name reads as
    // 0.0.
    const std::string axes = Frame("string.format('%.4f %.4f %s %s %s', kvn.input.pad_axis('lefttrigger'),"
                                   " kvn.input.pad_axis('leftx'), tostring(kvn.input.pad_pressed('a')),"
                                   " tostring(kvn.input.pad_connected()), kvn.input.pad_axis('nothing'))");
    char expected[64];
    SDL_snprintf(expected, sizeof(expected), "%.4f 0.0000 true true 0.0", double(trigger));
    EXPECT_EQ(axes, expected);
    // The button is still held in this second frame, so it is down but no longer newly pressed.
    EXPECT_EQ(Frame("tostring(kvn.input.pad_down('a')) .. tostring(kvn.input.pad_pressed('a'))"), "truefalse");
}

// Fixture for the calls that need a player scene but no input frames. A test may point g_pGameData
// at its own object; TearDown puts the saved pointer back before the base fixture cleans up.
class ModGameApi : public kvntest::PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        m_Lua.emplace();
        // The listener records each movie as name:intro in the global seen, and asks to skip the
        // one named exactly Cut.
        ASSERT_TRUE(m_Lua->Mod("g.api", "seen = '' kvn.on('movie_start', function(name, intro)"
                                        " seen = seen .. name .. ':' .. tostring(intro) .. ' '"
                                        " if name == 'Cut' then kvn.movies.skip() end end)"));
        m_Lua->Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    void TearDown() override
    {
        m_Lua.reset();
        g_pGameData = m_pSavedData;
        PlayerTest::TearDown();
    }
    std::string Eval(const std::string& expression)
    {
        EXPECT_EQ(LuaRuntime::Call("g.api", "r = " + expression), "") << expression;
        return LuaRuntime::Global("g.api", "r");
    }

    std::optional<LuaRuntime> m_Lua;
    // The initializer runs when the fixture is constructed, so it saves the pointer from before
    // SetUp.
    ZGameData* m_pSavedData = g_pGameData;
};

TEST_F(ModGameApi, PausingKeepsTheFirstSavedFlagAndAPausedGameStaysPaused)
{
    ASSERT_NE(g_pEngineData, nullptr);
    g_pEngineData->m_bPaused = false;
    // Pausing twice must not save the flag a second time: the saved value would then be true, and
    // the release in the next line would leave the game paused.
    EXPECT_EQ(Eval("(function() kvn.time.pause(true) kvn.time.pause(true) return kvn.time.is_paused() end)()"), "true");
    EXPECT_EQ(Eval("(function() kvn.time.pause(false) return kvn.time.is_paused() end)()"), "false");
    // Here the game was already paused, so the mod's release restores true and does not resume it.
    g_pEngineData->m_bPaused = true;
    EXPECT_EQ(Eval("(function() kvn.time.pause(true) kvn.time.pause(false) return kvn.time.is_paused() end)()"),
              "true");
    // A mod's pause ends at the scene unload at the latest.
    g_pEngineData->m_bPaused = false;
    EXPECT_EQ(Eval("(function() kvn.time.pause(true) return kvn.time.is_paused() end)()"), "true");
    ModRuntimeSceneUnload();
    EXPECT_FALSE(g_pEngineData->m_bPaused);
}

TEST_F(ModGameApi, TheIntroOverrideAndAListenersSkip)
{
    // The hook returns true when the movie is to be skipped. With no override set, an intro
    // follows the third argument; skip_intros(false) and skip_intros(true) then win over it, as
    // the next intro calls show.
    EXPECT_TRUE(PortModMovieStart("C:\\Movies\\Intro_bi.bik", true, true));
    EXPECT_EQ(Eval("kvn.movies.skip()"), "false");   // outside a listener
    EXPECT_EQ(Eval("(function() kvn.movies.skip_intros(false) end)()"), "nil");
    EXPECT_FALSE(PortModMovieStart("Movies/Intro_bi.bik", true, true));
    EXPECT_EQ(Eval("(function() kvn.movies.skip_intros(true) end)()"), "nil");
    EXPECT_TRUE(PortModMovieStart("Movies/Intro_bi.bik", true, false));
    EXPECT_FALSE(PortModMovieStart("Movies/Other.bik", false, true));   // only intros follow the override
    // Only the last extension is cut from the name, so this movie is Cut.v2 and the listener does
    // not skip it. The folder is dropped for both kinds of slash.
    EXPECT_TRUE(PortModMovieStart("Movies/Cut.v2.bik", false, false) == false);
    EXPECT_TRUE(PortModMovieStart("Movies/Cut.bik", false, false));
    EXPECT_EQ(LuaRuntime::Global("g.api", "seen"),
              "Intro_bi:true Intro_bi:true Intro_bi:true Other:false Cut.v2:false Cut:false ");
}

TEST_F(ModGameApi, PromptTexts)
{
    struct SCase {
        const char* in;
        const char* out;
    };
    const SCase cases[] = {
        {"open {icon}the  door", "OPEN THE DOOR"},
        {"  {a{b}c}\tpick\r\nup  ", "PICK UP"},
        {"x\x01y", "XY"},
        {"{only braces}", ""},
    };
    // Text in braces is dropped, nested braces included, runs of whitespace become one space, the
    // ends are trimmed and letters are raised. The second case thus loses {a{b}c} and its tab, and
    // the line break between the words becomes a single space.
    for (const SCase& c : cases) {
        char text[160];
        ModLuaPromptText(c.in, text, sizeof(text));
        EXPECT_STREQ(text, c.out) << c.in;
    }
    // Room for three characters and the terminator: the cut falls after "AB ", and the space is
    // then dropped.
    char cut[4];
    ModLuaPromptText("ab cd", cut, sizeof(cut));
    EXPECT_STREQ(cut, "AB");   // no trailing space after the cut
    EXPECT_STREQ(ModLuaIconName(47), "action");
    EXPECT_STREQ(ModLuaIconName(52), "exit_closet");
    // 0 gets the same name as icon 47.
    EXPECT_STREQ(ModLuaIconName(0), "action");
}

TEST_F(ModGameApi, HudMenusTargetsAndMissionQueries)
{
    ZTK3GameData data;
    g_pGameData = &data;
    kvntest::STestPlayer* player = Player();
    ASSERT_NE(player, nullptr);
    data.SetPlayer(player, 0);
    kvntest::STestPlayer* other = Player("crate");
    // Constructing the OSD is enough for the Lua queries to find it; nothing passes it to them.
    // The same holds for the ZGui below.
    ZOSD osd;
    auto entry = [](SOsdMenu& menu, uint32_t object, const char* text, int icon) {
        SOsdMenuEntry& e = menu.m_aEntries[menu.m_iCount++];
        e.m_lObject = object;
        SDL_strlcpy(e.m_szText, text, sizeof(e.m_szText));
        e.m_iIcon = icon;
    };
    // The icon number decides the action name that Lua sees: 1 gives cancel, 8 gives action and 16
    // gives pickup.
    entry(osd.m_ActionMenu, 0, "cancel", 1);
    entry(osd.m_ActionMenu, uint32_t(player->GetRef()), "me", 8);
    entry(osd.m_ActionMenu, uint32_t(other->GetRef()), "open {x}the  crate", 16);
    osd.m_ActionMenu.m_bOpen = true;
    // The selection counts from 0, so 2 is the crate's entry, the only prompt expected with
    // selected true.
    osd.m_ActionMenu.m_iSelected = 2;
    entry(osd.m_PickupMenu, uint32_t(other->GetRef()), "take", 16);

    // Four entries in two menus yield two targets. The crate comes first, although the entry
    // without an object and the player's own entry stand ahead of it in the action menu.
    EXPECT_EQ(Eval("#kvn.player.interaction_targets() .. ':' .. tostring(kvn.player.interaction_targets()[1] == " +
                   std::to_string(other->GetRef()) + ")"),
              "2:true");
    // The pickup menu holds one entry: no prompt of it.
    EXPECT_EQ(Eval("(function() local t = {} for _, p in ipairs(kvn.hud.actions()) do"
                   " t[#t + 1] = p.kind .. ':' .. p.text .. ':' .. p.action .. ':' .. tostring(p.selected) end"
                   " return table.concat(t, ',') end)()"),
              "action:CANCEL:cancel:false,action:ME:action:false,action:OPEN THE CRATE:pickup:true");

    osd.m_ContainerMenu.m_bOpen = true;
    entry(osd.m_ContainerMenu, uint32_t(other->GetRef()), "gun", 16);
    entry(osd.m_ContainerMenu, uint32_t(other->GetRef()), "rope", 16);
    // With true as its argument, actions returns the container's prompts and leaves out the action
    // menu's three.
    EXPECT_EQ(Eval("(function() local t = {} for _, p in ipairs(kvn.hud.actions(true)) do"
                   " t[#t + 1] = p.kind .. ':' .. p.text .. ':' .. tostring(p.open) end"
                   " return table.concat(t, ',') end)()"),
              "container:GUN:true,container:ROPE:true");

    EXPECT_EQ(Eval("kvn.mission.complete_all()"), "false");
    EXPECT_EQ(Eval("kvn.scene.menu_open()"), "false");
    ZGui gui;
    gui.m_sUIState = ZGui::kIngameMenu;
    EXPECT_EQ(Eval("kvn.scene.menu_open()"), "true");
    EXPECT_EQ(Eval("tostring(kvn.hud.osd_visible()) .. tostring(kvn.hud.vanilla_visible('Compass'))"), "truetrue");
    // Slot 2 is the compass. Names match in any letter case, and an unknown name counts as
    // visible.
    g_ModLua.m_Present.m_abHudHidden[2] = 1;
    EXPECT_EQ(Eval("tostring(kvn.hud.vanilla_visible('COMPASS')) .. tostring(kvn.hud.vanilla_visible('x'))"),
              "falsetrue");
    // Takes the player out of the local game data before that object goes out of scope.
    data.SetPlayer(nullptr, 0);
}

}  // namespace
