/*
 * Draws the console window and runs what is typed in it. A submitted line is echoed, compiled in
 * the environment of the "console" mod record and called through a wrapper that logs its results.
 * The second tab casts a ray from the recorded camera pose and offers actions on whatever it hits,
 * some native and some sent back through Lua. That tab also fills a contract draft, which becomes
 * a stored contract on save. Window, prompt and draft state live in g_ModLua, so they persist
 * between frames while the drawing functions run anew each frame.
 */
#include "host/mods/ui/modconsole.h"

#include "host/mods/api/apiworld.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modaistate.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanager.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_stdinc.h>
#include <imgui.h>
#include <lua.hpp>

namespace {

// Ray length in world units; the panel prints hit distances as centimetres, so this reaches 50 m.
constexpr float kInspectRange = 5000.0f;

SModConsoleState& Console()
{
    return g_ModLua.m_Console;
}

// Calls the chunk below with every result and logs each as "= %s".
int ConsoleWrapper(lua_State* L)
{
    const int base = lua_gettop(L);
    // The compiled chunk is the closure's only upvalue, put there by RunConsoleLine.
    lua_pushvalue(L, lua_upvalueindex(1));
    // Unprotected on purpose of scope: an error unwinds through this wrapper to the ProtectedCall
    // that started it, so nothing is logged as a result.
    lua_call(L, 0, LUA_MULTRET);
    // lua_call has removed the function, so whatever lies above base is a result. "return 1, 2"
    // gives 2, at base + 1 and base + 2.
    const int results = lua_gettop(L) - base;
    for (int i = 1; i <= results; ++i) {
        // Pushes a string form and leaves the result itself alone, so tables and nil can be logged
        // too. The pop below keeps base + i valid for the next turn.
        const char* text = luaL_tolstring(L, base + i, nullptr);
        ModLuaConsoleAdd("= %s", text ? text : "nil");
        lua_pop(L, 1);
    }
    return 0;
}

struct SInspect {
    bool m_bHit;
    SModRayHit m_Hit;
};

// Value-initialised, so without a recorded pose or camera axes the caller gets a plain miss.
SInspect Aim()
{
    SInspect inspect{};
    const SModPresentState& present = g_ModLua.m_Present;
    float forward[3], right[3];
    if (!present.m_bPoseRecorded || !ModLuaCameraAxes(forward, right))
        return inspect;
    const float* from = present.m_afPosePosition;
    const float to[3] = {from[0] + forward[0] * kInspectRange, from[1] + forward[1] * kInspectRange,
                         from[2] + forward[2] * kInspectRange};
    inspect.m_bHit = PerformWorldRaycast(from, to, &inspect.m_Hit);
    return inspect;
}

// The two flags flip independently, so one ref can carry both. Clearing both leaves the tag in
// use; the HUD tests the flags as well as m_bUsed and then draws nothing for it.
void ToggleTag(int64_t ref, bool enforcer)
{
    SModAiTag* tag = FindOrAllocAiTag(ref, true);
    if (!tag)
        return;
    tag->m_bUsed = 1;
    tag->m_lRef = ref;
    if (enforcer)
        tag->m_bEnforcer = tag->m_bEnforcer ? 0 : 1;
    else
        tag->m_bAlly = tag->m_bAlly ? 0 : 1;
}

// A console line that acts through the world namespace, so the console does what a mod would.
void RunWorld(const char* format, long long ref)
{
    char line[160];
    // The ref is passed twice because a format may name it twice; a format with one %lld ignores
    // the second argument.
    SDL_snprintf(line, sizeof(line), format, ref, ref);
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return;
    const SModLuaEnv* env = FindModRecord("console");
    if (!env)
        return;
    const int top = lua_gettop(L);
    // The environment must be on top of the stack when the chunk is loaded; it is removed from
    // under the chunk before the call.
    lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
    if (LoadModChunk(L, line, SDL_strlen(line), "=console", -1)) {
        lua_remove(L, -2);
        ProtectedCall(L, 0, 0, "console", "console");
    }
    // Restores the entry height on both paths, which also drops the error message of a failed
    // load.
    lua_settop(L, top);
}

void DrawInspector()
{
    const SInspect aim = Aim();
    if (aim.m_bHit) {
        const SModRayHit& hit = aim.m_Hit;
        ImGui::Text("Aimed: %s  (ref=0x%08x, %.0f cm)", hit.m_szName[0] ? hit.m_szName : "World",
                    unsigned(hit.m_lRef), hit.m_fDistance);
        ImGui::Text("Pos: (%.1f, %.1f, %.1f)", hit.m_vPosition[0], hit.m_vPosition[1], hit.m_vPosition[2]);
        if (ImGui::Button("Teleport Vestro Here")) {
            // Raised 5 units so the target point lies above the surface that was hit, not in it.
            const float to[3] = {hit.m_vPosition[0], hit.m_vPosition[1] + 5.0f, hit.m_vPosition[2]};
            MoveGeomWorldPos(ModScenePlayer(), to);
        }
        if (hit.m_bActor && hit.m_lRef) {
            if (ImGui::Button("Toggle Enforcer"))
                ToggleTag(hit.m_lRef, true);
            ImGui::SameLine();
            if (ImGui::Button("Toggle Ally"))
                ToggleTag(hit.m_lRef, false);
            // The result is ignored: with a full draft the click changes nothing.
            if (ImGui::Button("Add NPC to Contract Draft"))
                ModConsoleDraftAdd(hit.m_szName);
        }
        // A zero ref means there is no object to look up, so plain surfaces get only the teleport
        // button.
        if (hit.m_lRef) {
            ZGEOM* geom = ModRefToGeom(hit.m_lRef);
            // The button call is last in the condition because calling it is what draws it: it
            // appears only on geoms with a door event. The camera test below works alike.
            if (geom && FindDoorEvent(geom) && ImGui::Button("Unlock & Open Door"))
                RunWorld("kvn.world.set_door(%lld, 'unlock') kvn.world.set_door(%lld, 'open')", hit.m_lRef);
            if (geom && FindCameraEvent(geom) && ImGui::Button("Disable Camera"))
                RunWorld("kvn.world.set_camera_disabled(%lld, true)", hit.m_lRef);
        }
    } else {
        ImGui::TextDisabled("Aim at any NPC, door, camera, or surface in-game to inspect it.");
    }
    ImGui::Separator();
    ImGui::TextUnformatted("Contract Creator (saves to Launcher CONTRACTS screen)");
    ImGui::InputText("Title", Console().m_szDraftTitle, sizeof(Console().m_szDraftTitle));
    bool suitOnly = Console().m_bDraftSuitOnly != 0;
    if (ImGui::Checkbox("Suit Only Complication", &suitOnly))
        Console().m_bDraftSuitOnly = suitOnly ? 1 : 0;
    for (int i = 0; i < Console().m_iDraftCount; ++i)
        ImGui::BulletText("Target %d: %s", i + 1, Console().m_aszDraftTargets[i]);
    if (Console().m_iDraftCount > 0) {
        if (ImGui::Button("Save & Activate Contract"))
            ModConsoleDraftSave();
        ImGui::SameLine();
        // Only the count is reset; title and suit-only choice stay, and old names beyond the count
        // are no longer read.
        if (ImGui::Button("Clear Draft"))
            Console().m_iDraftCount = 0;
    }
}

void DrawRepl()
{
    // The negative height leaves 40 pixels under the log for the prompt row.
    ImGui::BeginChild("##repl_log", ImVec2(0, -40), ImGuiChildFlags_Borders);
    ImGui::PushTextWrapPos(0.0f);
    for (int i = 0; i < ModLuaConsoleCount(); ++i)
        ImGui::TextUnformatted(ModLuaConsoleLine(i));
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    bool submit = ImGui::InputText("##repl_in", Console().m_szInput, sizeof(Console().m_szInput),
                                   ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    // "|=" still evaluates the button after Enter; a short-circuit "||" would leave it undrawn
    // that frame.
    submit |= ImGui::Button("Run");
    if (submit) {
        char line[sizeof(Console().m_szInput)];
        // The copy is needed because the prompt buffer is cleared before the line runs. Without a
        // Lua state the typed text stays in place.
        SDL_strlcpy(line, Console().m_szInput, sizeof(line));
        if (g_ModLua.m_pState && line[0]) {
            Console().m_szInput[0] = '\0';
            ModConsoleSubmit(line);
        }
    }
}

}  // namespace

void ModRuntimeToggleConsole()
{
    g_ModLua.m_bConsoleVisible = g_ModLua.m_bConsoleVisible ? 0 : 1;
}

// Trying "return" first lets an expression print its value: "1 + 2" logs "= 3". "x = 5" does not
// compile as "return x = 5", so it is compiled again as it stands.
void RunConsoleLine(lua_State* L, const char* line)
{
    const SModLuaEnv* env = L ? FindModRecord("console") : nullptr;
    if (!env || !line)
        return;
    const int top = lua_gettop(L);
    char text[320];
    SDL_snprintf(text, sizeof(text), "return %s", line);
    // Reserves slot top + 1; the environment goes to top + 2 and the chunk or error message to top
    // + 3.
    lua_pushnil(L);   // the wrapper's place
    lua_rawgeti(L, LUA_REGISTRYINDEX, env->m_iEnvironment);
    bool loaded = LoadModChunk(L, text, SDL_strlen(text), "=console", -1);
    if (!loaded) {
        // Drops the first error message so the environment is on top again for the second load.
        lua_pop(L, 1);
        SDL_strlcpy(text, line, sizeof(text));
        loaded = LoadModChunk(L, text, SDL_strlen(text), "=console", -1);
    }
    if (!loaded) {
        ModLuaConsoleAdd("error: %s", lua_tostring(L, -1));
        lua_settop(L, top);
        return;
    }
    // Takes out the environment, leaving the chunk on top for lua_pushcclosure to consume as the
    // upvalue.
    lua_remove(L, -2);
    lua_pushcclosure(L, ConsoleWrapper, 1);
    // Moves the closure into the reserved slot, so it is the one value above top when called.
    lua_replace(L, top + 1);
    ProtectedCall(L, 0, 0, "console", "console");
    lua_settop(L, top);
}

void ModConsoleSubmit(const char* line)
{
    if (!g_ModLua.m_pState || !line || !line[0])
        return;
    ModLuaConsoleAdd("> %s", line);
    RunConsoleLine(g_ModLua.m_pState, line);
}

// Returns false for a null name or a full draft. "a!b!Guard" is stored as "Guard"; a repeated name
// takes another slot.
bool ModConsoleDraftAdd(const char* name)
{
    if (!name || Console().m_iDraftCount >= kModDraftTargets)
        return false;
    const char* bang = SDL_strrchr(name, '!');
    SDL_strlcpy(Console().m_aszDraftTargets[Console().m_iDraftCount++], bang ? bang + 1 : name,
                sizeof(Console().m_aszDraftTargets[0]));
    return true;
}

void ModConsoleDraftContract(SModContract* out)
{
    *out = SModContract{};
    const SModConsoleState& c = Console();
    SDL_strlcpy(out->m_szTitle, c.m_szDraftTitle[0] ? c.m_szDraftTitle : "Custom Contract", sizeof(out->m_szTitle));
    // The id comes from the title and is one no stored contract has, so a save never replaces one.
    if (!ModContractsMakeId(out->m_szTitle, out->m_szId, sizeof(out->m_szId)))
        out->m_szId[0] = '\0';
    SDL_strlcpy(out->m_szAuthor, "Player", sizeof(out->m_szAuthor));
    const char* scene = g_ModLua.m_bSceneKnown ? g_ModLua.m_szScene : "";
    // The first three characters become the folder part: "ABC_main" gives "ABC/ABC_main", and an
    // unknown scene gives "/".
    SDL_snprintf(out->m_szScene, sizeof(out->m_szScene), "%.3s/%s", scene, scene);
    SDL_strlcpy(out->m_szBriefing, "Player-created community contract.", sizeof(out->m_szBriefing));
    SDL_strlcpy(out->m_szKillMethod, "Any Method", sizeof(out->m_szKillMethod));
    out->m_bSuitOnly = c.m_bDraftSuitOnly;
    SDL_strlcpy(out->m_szDisguise, c.m_bDraftSuitOnly ? "Suit Only" : "Any Disguise", sizeof(out->m_szDisguise));
    // The draft and the contract have separate limits, so the smaller one bounds the copy.
    out->m_iTargetCount = SDL_min(c.m_iDraftCount, kModContractTargetMax);
    for (int i = 0; i < out->m_iTargetCount; ++i)
        SDL_strlcpy(out->m_aszTargets[i], c.m_aszDraftTargets[i], sizeof(out->m_aszTargets[i]));
}

bool ModConsoleDraftSave()
{
    if (Console().m_iDraftCount <= 0)
        return false;
    SModContract contract;
    ModConsoleDraftContract(&contract);
    if (!contract.m_szId[0] || !ModContractsSave(&contract))
        return false;
    // Reached only after a successful save, so the active id names a stored contract. The draft
    // itself is kept.
    ModContractsSetActive(contract.m_szId);
    ModLuaConsoleAdd("saved contract '%s'", contract.m_szTitle);
    return true;
}

void DrawBuiltinModConsole()
{
    if (!g_ModLua.m_bConsoleVisible)
        return;
    ImGui::SetNextWindowPos(ImVec2(48, 64), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(520, 460), ImGuiCond_FirstUseEver);
    bool open = true;
    const bool shown = ImGui::Begin("Kelvane Mod Console & Inspector  [F12]", &open);
    // The close button clears the flag, but this frame is still drawn to its end.
    if (!open)
        g_ModLua.m_bConsoleVisible = 0;
    if (shown) {
        if (ImGui::Button("Hot-Reload All Mods")) {
            // Only raises a request; no reload runs while the window is being built.
            g_ModLua.m_bReloadRequested = 1;
            ModLuaConsoleAdd("[hot-reload] Reload queued...");
        }
        ImGui::SameLine();
        char scene[128] = "(none)";
        if (g_ModLua.m_bSceneKnown && g_ModLua.m_szScene[0])
            SceneBaseName(g_ModLua.m_szScene, scene, sizeof(scene));
        ImGui::TextDisabled("Active mods: %d  |  Scene: %s", ModManagerActiveCount(), scene);
        ImGui::Separator();
        if (ImGui::BeginTabBar("##kvn_console_tabs")) {
            if (ImGui::BeginTabItem("Lua REPL")) {
                DrawRepl();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Aim-to-Inspect & Contracts")) {
                DrawInspector();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // ImGui needs End after Begin even when Begin returned false for a collapsed window, so this
    // stands outside the block.
    ImGui::End();
}
