// Every native kvn.api may call, through the trampoline a mod's call takes, with the input's
// words, floats and strings, on a kit scene loaded once in process (the kit's vehicle scene: a
// car, a boat and a rider actor in their groups, a floor and a road) with game data, and beside
// it a game actor, the player, a door, a security camera and a loose item: the natives
// were written for compiled scripts and must stand any value a mod passes. Each input is a list
// of calls: a row selector (two bytes) and, per argument letter, four bytes for a float, a length
// byte and that many bytes for a string (255: nil), and for a word a tag byte: below 64 the ref
// of one of the scene's objects, else four bytes of any value. A selector with its top bit set
// picks a scene, world, ai, dialogue or physics function of kvn instead (letters as above, 'b' a
// byte's truth, 'p' a table of up to 14 points of four floats each), the mods' HUD drawing and
// UI calls among them; with bit 14 set as well, the call runs inside a headless ImGui frame with
// the HUD pass and the UI frame open, so its values reach ImGui (the frame ends, balanced, with
// the input). Each input ends with a frame of the AI and patrol steps.
#include "engine/render/primcontrolps2.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/objects/zitem.h"
#include "engine/scene/tests/memoryscene.h"
#include "engine/scene/zgroup.h"
#include "engine/script/scriptcall.h"
#include "fuzz/savefuzzscene.h"
#include "tests/support/testsysinterface.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/door.h"
#include "game/objects/securitycamera.h"
#include "game/player/tesker3.h"
#include "host/mods/lua/luaenv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luasandbox.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/luaframesteps.h"
#include "host/mods/lua/scriptbridge.h"
#include "host/mods/ui/modui.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Natives whose job is to end the run or stop the program stay callable from mods; here they
// would end the fuzzer.
const char* const kEndsTheRun[] = {
    nullptr,
};

struct SModApiFuzz {
    kvntest::SMemorySceneFiles m_Files;
    kvntest::TestSysInterface* m_pSys = nullptr;
    ZRenderBaseDll m_Render;
    kvntest::CMemorySceneDatabase* m_pDb = nullptr;
    ZTK3GameData* m_pGame = nullptr;
    std::vector<const ScriptInterface*> m_Rows;
    std::vector<uint32_t> m_Refs;
    lua_State* m_pState = nullptr;
    int m_iEnv = LUA_NOREF;
};

SModApiFuzz& Fuzz()
{
    static SModApiFuzz s_Fuzz;
    return s_Fuzz;
}

// The kvn functions of the world namespaces with their argument letters.
struct SWorldRow {
    const char* m_pNamespace;
    const char* m_pName;
    const char* m_pArgs;
};
const SWorldRow kWorldRows[] = {
    {"scene", "name", ""},          {"scene", "is_gameplay", ""},    {"scene", "load", "s"},
    {"gamemode", "active", ""},     {"world", "actors", ""},         {"world", "actor", "w"},
    {"world", "set_actor_role", "ws"}, {"world", "set_actor_hp", "wf"}, {"world", "items", ""},
    {"world", "swap_items", "ww"},  {"world", "find_geom", "s"},     {"world", "ref", "s"},
    {"world", "nearby_geoms", "f"}, {"world", "get_pos", "wb"},      {"world", "set_pos", "wfff"},
    {"world", "explode", "ffffff"}, {"world", "distract", "ffff"},   {"world", "raycast", "ffffff"},
    {"world", "doors", ""},         {"world", "door", "w"},          {"world", "set_door", "wsw"},
    {"world", "cameras", ""},       {"world", "set_camera_disabled", "wb"}, {"world", "trigger_alarm", "b"},
    {"world", "map_icons", ""},     {"world", "map_labels", ""},     {"world", "traversal_guides", ""},
    {"world", "light_links", "w"},  {"ai", "teleport", "wfff"},      {"ai", "set_patrol", "wpf"},
    {"ai", "clear_patrol", "w"},    {"ai", "set_enforcer", "wb"},    {"ai", "is_enforcer", "w"},
    {"ai", "make_ally", "wb"},      {"ai", "is_ally", "w"},          {"ai", "set_suspicion", "wf"},
    {"ai", "get_suspicion", "w"},   {"ai", "get_forward", "w"},      {"dialogue", "say", "sssf"},
    {"physics", "ragdoll", "wffff"},
    {"hud", "size", ""},            {"hud", "text_size", "fss"},     {"hud", "world_to_screen", "fff"},
    {"hud", "logical_to_screen", "ff"}, {"hud", "rect", "ffff"},     {"hud", "polygon", "p"},
    {"hud", "load_image", "s"},     {"hud", "floorplan", "ffffw"},   {"hud", "set_vanilla_visible", "sb"},
    {"hud", "icon", "sfff"},        {"hud", "item_silhouette", "ffffs"}, {"ui", "set_visible", "b"},
    {"ui", "begin_window", "sffff"}, {"ui", "slider_float", "sfffs"}, {"ui", "input_text", "ssw"},
    {"ui", "begin_disabled", "b"},  {"ui", "end_popup", ""},          {"debug", "open", "s"},
    {"ui", "slider_int", "swww"},   {"ui", "button", "s"},            {"ui", "text", "s"},
    {"ui", "same_line", "ff"},      {"ui", "end_window", ""},         {"ui", "open_popup", "s"},
    {"ui", "begin_popup", "s"},     {"ui", "end_disabled", ""},       {"ui", "checkbox", "sb"},
    {"ui", "set_next_item_width", "f"}, {"ui", "collapsing_header", "sb"},
    {"hud", "text", "fffwfs"},      {"hud", "circle", "fffwfbfw"},    {"hud", "arc", "fffffwffw"},
    {"hud", "line", "ffffwff"},     {"hud", "push_clip", "ffff"},     {"hud", "pop_clip", ""},
    {"hud", "image", "wffff"},      {"hud", "progress_bar", "fffffwwf"}, {"hud", "band", "fffff"},
    {"hud", "rect_outline", "ffffwff"}, {"hud", "radial_gradient", "fffwfwf"},
    {"hud", "icon_target", "ffff"},   {"hud", "weapon_icon", "ffffsf"},
};

// The overlay frame the in-frame calls run in: a headless ImGui frame (display size, default font,
// no renderer) with the HUD pass's and the UI frame's state as their passes set it.
bool g_bFrameOpen = false;

void OpenOverlayFrame()
{
    if (g_bFrameOpen)
        return;
    ImGui::NewFrame();
    SModHudState& hud = g_ModLua.m_Hud;
    hud.m_Picture = SHudPicture{0.0f, 0.0f, 896.0f, 448.0f, 1.0f};
    hud.m_pDrawList = ImGui::GetBackgroundDrawList();
    hud.m_bInHud = 1;
    hud.m_iClipDepth = 0;
    g_ModLua.m_Ui.m_bFrameOpen = 1;
    g_ModLua.m_Ui.m_iDepth = 0;
    g_bFrameOpen = true;
}

// Ends the frame as the passes do (scopes unwound, left clips popped); ImGui's own end-of-frame
// checks then find any imbalance.
void CloseOverlayFrame()
{
    if (!g_bFrameOpen)
        return;
    SModHudState& hud = g_ModLua.m_Hud;
    ModUiScopeUnwind(0);
    for (; hud.m_iClipDepth > 0; --hud.m_iClipDepth)
        hud.m_pDrawList->PopClipRect();
    hud.m_bInHud = 0;
    hud.m_pDrawList = nullptr;
    g_ModLua.m_Ui.m_bFrameOpen = 0;
    if (GImGui->CurrentWindowStack.Size != 1)
        abort();
    ImGui::Render();
    g_bFrameOpen = false;
}

bool EndsTheRun(const char* name)
{
    for (const char* const* n = kEndsTheRun; *n; ++n) {
        if (SDL_strcasecmp(*n, name) == 0)
            return true;
    }
    return false;
}

// One of the game's actors (or the player) on the kit rider's boned prim, in a group of its own,
// class-initialised.
ZGEOM* MakeGameActor(ZROOM* root, const char* name, unsigned cls, uint32_t prim, float x)
{
    auto* group = static_cast<ZGROUP*>(root->CreateGeom("ActorGroup", ZGROUP::m_OldClassInfo.m_lKey, false));
    const float at[3] = {x, 0.0f, 200.0f};
    group->SetWorldPosition(at);
    ZGEOM* geom = group->CreateGeom(name, cls, false);
    if (cls == ZTesker3::kClass) {
        // The player is not an engine actor: its movements and actions are made as its load does.
        if (!geom || !geom->IsA<ZTesker3>())
            abort();
        auto* player = static_cast<ZTesker3*>(geom);
        player->m_pBaseGeom->SetPrim(prim);
        player->CreateMovements();
        player->CreateActionDispatcher();
        return geom;
    }
    if (!geom || !geom->IsA<ZTK3Actor>())
        abort();
    auto* actor = static_cast<ZTK3Actor*>(geom);
    actor->m_pBaseGeom->SetPrim(prim);
    actor->ClassInit();
    actor->m_nInitStage = 5;
    return geom;
}

// What the world, level-object and AI functions act on, beside the kit's objects: a guard and
// the player, a door, a security camera with a monitor and a loose item. Their refs come first
// (word tags 0-4: guard, player, door, camera, item).
void AddGameObjects(SModApiFuzz& fuzz)
{
    ZROOM* root = fuzz.m_pDb->m_pRoot;
    uint32_t prim = 0;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        if (record->m_pGeom && SDL_strcmp(record->GetName() ? record->GetName() : "", "Rider") == 0)
            prim = record->GetPrim();
    }
    if (!prim)
        abort();
    ZTK3Actor::StaticReset();
    ZGEOM* guard = MakeGameActor(root, "Guard", ZTK3Actor::kClass, prim, 300.0f);
    ZGEOM* hero = MakeGameActor(root, "Hero", ZTesker3::kClass, prim, 0.0f);
    fuzz.m_pGame->SetPlayer(static_cast<ZTesker3*>(hero), 0);
    ZGEOM* leaf = root->CreateGeom("Door", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
    leaf->m_pBaseGeom->SetCen(cen);
    leaf->m_pBaseGeom->SetSize(size);
    if (!leaf->AddEvent("SingleDoor"))
        abort();
    ZGEOM* head = root->CreateGeom("Camera_01", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ZGEOM* monitor = root->CreateGeom("Monitor", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    auto* camera = static_cast<ZSecurityCamera*>(head->AddEvent("SecurityCamera"));
    if (!camera)
        abort();
    camera->m_rMonitor = monitor->GetRef();
    camera->m_eState = CS_TURNING;
    camera->m_fVisionRange = 900.0f;
    ZGEOM* item = root->CreateGeom("Key", ZItem::kClass, false);
    for (ZGEOM* made : {guard, hero, leaf, head, item})
        fuzz.m_Refs.push_back(uint32_t(made->GetRef()));
}

// The kit writes the scene with Debian's python3 from the source tree (the fuzzer lives in
// build/<tree>/fuzz); every object the load made gives its ref.
void MakeScene(SModApiFuzz& fuzz)
{
    if (!std::getenv("KVN_SOURCE_DIR")) {
        const char* base = SDL_GetBasePath();
        setenv("KVN_SOURCE_DIR", (std::string(base ? base : "./") + "../../..").c_str(), 1);
    }
    if (!fuzz.m_Files.Make("vehiclescene.py'", "", "VehicleScene", nullptr))
        abort();
    fuzz.m_pSys = new kvntest::TestSysInterface();
    fuzz.m_Render.m_pPrimControl = new ZPrimControlPS2;
    g_pRenderDll = &fuzz.m_Render;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    fuzz.m_pDb = new kvntest::CMemorySceneDatabase(fuzz.m_Files, "VehicleScene");
    if (!fuzz.m_pDb->AllocSequence(nullptr))
        abort();
    fuzz.m_pSys->SetTime(1024);
    ZROOM* root = fuzz.m_pDb->m_pRoot;
    fuzz.m_pGame = new ZTK3GameData();
    g_pGameData = fuzz.m_pGame;
    AddGameObjects(fuzz);
    fuzz.m_Refs.push_back(uint32_t(root->GetRef()));
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        if (record->m_pGeom)
            fuzz.m_Refs.push_back(uint32_t(record->m_pGeom->GetRef()));
    }
    if (fuzz.m_Refs.empty())
        abort();
}

void PushWord(SModApiFuzz& fuzz, lua_State* L, const uint8_t*& at, const uint8_t* end)
{
    uint8_t tag = 64;
    kvnfuzz::Take(at, end, tag);
    int32_t value = 0;
    if (tag < 64)
        value = int32_t(fuzz.m_Refs[tag % fuzz.m_Refs.size()]);
    else
        kvnfuzz::Take(at, end, value);
    lua_pushinteger(L, value);
}

void PushString(lua_State* L, const uint8_t*& at, const uint8_t* end)
{
    uint8_t length = 255;
    kvnfuzz::Take(at, end, length);
    if (length == 255) {
        lua_pushnil(L);
        return;
    }
    const size_t n = size_t(end - at) < length ? size_t(end - at) : length;
    lua_pushlstring(L, reinterpret_cast<const char*>(at), n);
    at += n;
}

void PushFloat(lua_State* L, const uint8_t*& at, const uint8_t* end)
{
    float value = 0.0f;
    kvnfuzz::Take(at, end, value);
    lua_pushnumber(L, value);
}

// One kvn world function through the protected call a mod's call takes.
void WorldCall(SModApiFuzz& fuzz, const SWorldRow& row, const uint8_t*& at, const uint8_t* end)
{
    lua_State* L = fuzz.m_pState;
    lua_rawgeti(L, LUA_REGISTRYINDEX, fuzz.m_iEnv);
    lua_getfield(L, -1, "kvn");
    lua_getfield(L, -1, row.m_pNamespace);
    lua_getfield(L, -1, row.m_pName);
    lua_replace(L, -4);
    lua_pop(L, 2);
    if (!lua_isfunction(L, -1))
        abort();
    int arguments = 0;
    for (const char* letter = row.m_pArgs; *letter; ++letter, ++arguments) {
        switch (*letter) {
        case 'w': PushWord(fuzz, L, at, end); break;
        case 's': PushString(L, at, end); break;
        case 'f': PushFloat(L, at, end); break;
        case 'b': {
            uint8_t value = 0;
            kvnfuzz::Take(at, end, value);
            lua_pushboolean(L, value & 1);
            break;
        }
        default: {
            uint8_t count = 0;
            kvnfuzz::Take(at, end, count);
            count %= 15;
            lua_createtable(L, count, 0);
            static const char* const kFields[] = {"x", "y", "z", "wait"};
            for (int i = 1; i <= count; ++i) {
                lua_createtable(L, 0, 4);
                for (const char* field : kFields) {
                    PushFloat(L, at, end);
                    lua_setfield(L, -2, field);
                }
                lua_rawseti(L, -2, i);
            }
            break;
        }
        }
    }
    ProtectedCall(L, arguments, 0, "fuzz", row.m_pName);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    g_uModLuaHeapLimit = 64ull << 20;
    SModApiFuzz& fuzz = Fuzz();
    ZMessageResolver::GetResolvers()->ResolveAll();
    MakeScene(fuzz);
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        const ScriptInterface* row = &g_aScriptInterfaces[i];
        if (ModScriptCallable(row) && !EndsTheRun(row->m_pName))
            fuzz.m_Rows.push_back(row);
    }
    ModLuaResetRuntime();
    fuzz.m_pState = ModLuaCreateSandbox();
    SModLuaEnv* env = fuzz.m_pState ? CreateModEnvironment(fuzz.m_pState, "fuzz") : nullptr;
    if (!env)
        abort();
    fuzz.m_iEnv = env->m_iEnvironment;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.Fonts->AddFontDefault();
    io.Fonts->Build();
    io.DisplaySize = ImVec2(896, 448);
    io.DeltaTime = 1.0f / 30.0f;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SModApiFuzz& fuzz = Fuzz();
    lua_State* L = fuzz.m_pState;
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    for (int calls = 0; calls < 16 && end - at >= 2; ++calls) {
        uint16_t pick = 0;
        kvnfuzz::Take(at, end, pick);
        if (pick & 0x8000) {
            if (pick & 0x4000)
                OpenOverlayFrame();
            WorldCall(fuzz, kWorldRows[(pick & 0x3FFF) % (sizeof(kWorldRows) / sizeof(kWorldRows[0]))], at, end);
            continue;
        }
        const ScriptInterface* row = fuzz.m_Rows[pick % fuzz.m_Rows.size()];
        lua_rawgeti(L, LUA_REGISTRYINDEX, fuzz.m_iEnv);
        lua_getfield(L, -1, "kvn");
        lua_getfield(L, -1, "api");
        lua_getfield(L, -1, row->m_pName);
        lua_replace(L, -4);
        lua_pop(L, 2);
        if (!lua_isfunction(L, -1))
            abort();
        int arguments = 0;
        for (const char* letter = row->m_pSignature + 1; *letter; ++letter, ++arguments) {
            if (*letter == 's') {
                uint8_t length = 255;
                kvnfuzz::Take(at, end, length);
                if (length == 255) {
                    lua_pushnil(L);
                } else {
                    const size_t n = size_t(end - at) < length ? size_t(end - at) : length;
                    lua_pushlstring(L, reinterpret_cast<const char*>(at), n);
                    at += n;
                }
            } else if (*letter == 'f') {
                float value = 0.0f;
                kvnfuzz::Take(at, end, value);
                lua_pushnumber(L, value);
            } else {
                uint8_t tag = 64;
                kvnfuzz::Take(at, end, tag);
                int32_t value = 0;
                if (tag < 64)
                    value = int32_t(fuzz.m_Refs[tag % fuzz.m_Refs.size()]);
                else
                    kvnfuzz::Take(at, end, value);
                lua_pushinteger(L, value);
            }
        }
        ProtectedCall(L, arguments, 0, "fuzz", row->m_pName);
    }
    CloseOverlayFrame();
    ModLuaAiStep(0.1f);
    ModLuaPatrolsStep(0.1f);
    ModLuaTimersStep(0.1f);
    if (lua_gettop(L) != 0 || g_ModLua.m_iCallDepth != 0)
        abort();
    ReleaseApiStrings();
    return 0;
}
