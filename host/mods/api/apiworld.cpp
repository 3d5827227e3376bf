// kvn.scene (name, is_gameplay, load), kvn.gamemode.active and the scene walk the world
// functions share.
#include "host/mods/api/apiworld.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/scene/scene.h"
#include "game/actors/tk3actor.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/modmanager.h"

#include <lua.hpp>

#include <cstring>

// Walks the scene's records for the world functions and tells scripts about the current scene.
// ModCollectRefs runs ModWalkScene with CollectVisit to gather references, and ModRecordActor
// decides which records count as actors, leaving out the player found by ModScenePlayer. The
// walk's result says whether there was a scene to walk, not whether the visitor stopped early. The
// scene bindings look at g_pEngineData on each call and allow for it being null.
bool ModWalkScene(bool (*visit)(void* context, ZBaseGeom* record), void* context)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root || !root->m_pBaseGeom)
        return false;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    while (ZBaseGeom* record = root->RecurGetNext(&cursor)) {
        if (!visit(context, record))
            break;
    }
    return true;
}

namespace {

struct SCollect {
    bool m_bActors;
    std::vector<unsigned long>* m_pRefs;
};

bool CollectVisit(void* context, ZBaseGeom* record)
{
    auto* collect = static_cast<SCollect*>(context);
    // Both branches imply a non-null m_pGeom, since ModRecordActor returns null without one, so
    // the next line may dereference it.
    if (collect->m_bActors ? ModRecordActor(record) != nullptr : record->m_pGeom != nullptr)
        collect->m_pRefs->push_back(record->m_pGeom->GetRef());
    return true;
}

}  // namespace

void ModCollectRefs(bool actors, std::vector<unsigned long>& refs)
{
    // Cleared before the walk, so with no scene the caller gets an empty list, not old references.
    refs.clear();
    SCollect collect{actors, &refs};
    ModWalkScene(CollectVisit, &collect);
}

ZGEOM* ModScenePlayer()
{
    return g_pGameData ? reinterpret_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
}

ZTK3Actor* ModRecordActor(const ZBaseGeom* record)
{
    ZGEOM* geom = record ? record->m_pGeom : nullptr;
    // The type test must come before the cast below, which checks nothing itself.
    if (!geom || !geom->IsA<ZTK3Actor>() || geom == ModScenePlayer())
        return nullptr;
    return static_cast<ZTK3Actor*>(geom);
}

const char* ModRecordName(const ZBaseGeom* record)
{
    const char* name = record ? record->GetName() : nullptr;
    // The result is never null, so callers can use it as text directly.
    return name ? name : "<NONAME>";
}

namespace {

int LuaSceneName(lua_State* L)
{
    char base[96];
    // Without an engine the script gets an empty string, not nil.
    base[0] = '\0';
    if (g_pEngineData)
        SceneBaseName(g_pEngineData->GetSceneName(), base, sizeof(base));
    lua_pushstring(L, base);
    return 1;
}

int LuaSceneIsGameplay(lua_State* L)
{
    ZEngineDataBase* engine = g_pEngineData;
    const bool inPlay = engine && engine->m_pScene && engine->m_pScene->m_bLoaded;
    lua_pushboolean(L, inPlay && IsGameplayScene(engine->GetSceneName()));
    return 1;
}

int LuaSceneLoad(lua_State* L)
{
    size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    // The length leaves out the terminator, so the longest accepted path is kModScenePathMax - 1
    // characters.
    if (length >= size_t(kModScenePathMax))
        return luaL_argerror(L, 1, "scene path too long");
    // A NUL inside the text would hand the engine a different, shorter name.
    if (length == 0 || std::strlen(path) != length || !g_pEngineData || !g_pEngineData->m_pScene)
        return 0;
    g_pEngineData->LoadScene(path);
    return 0;
}

int LuaGamemodeActive(lua_State* L)
{
    const char* id = ModManagerActiveGamemodeId();
    // A null or empty id becomes nil, which a script can test directly; an empty string would
    // count as true in Lua.
    if (id && *id)
        lua_pushstring(L, id);
    else
        lua_pushnil(L);
    return 1;
}

const luaL_Reg s_aScene[] = {
    {"name", LuaSceneName}, {"is_gameplay", LuaSceneIsGameplay}, {"load", LuaSceneLoad}, {nullptr, nullptr},
};
const luaL_Reg s_aGamemode[] = {{"active", LuaGamemodeActive}, {nullptr, nullptr}};

}  // namespace

void ModLuaRegisterWorldScene(lua_State* L)
{
    ModLuaAddNamespace(L, "scene", s_aScene);
    ModLuaAddNamespace(L, "gamemode", s_aGamemode);
}
