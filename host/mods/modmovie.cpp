#include "host/mods/modmovie.h"

#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

bool PortModMovieStart(const char* path, bool intro, bool defaultSkip)
{
    SModGameState& game = g_ModLua.m_Game;
    const bool skip = intro && (game.m_iSkipIntros == kModIntrosFollowSetting ? defaultSkip
                                                                               : game.m_iSkipIntros == kModIntrosAlwaysSkip);
    lua_State* L = g_ModLua.m_pState;
    if (!L)
        return skip;
    const char* base = path ? path : "";
    for (const char* p = base; *p; ++p) {
        if (*p == '/' || *p == ':' || *p == '\\')
            base = p + 1;
    }
    char name[96];
    SDL_strlcpy(name, base, sizeof(name));
    if (char* dot = SDL_strrchr(name, '.'))
        *dot = '\0';
    game.m_bInMovieStart = 1;
    game.m_bSkipRequested = skip ? 1 : 0;
    lua_pushstring(L, name);
    lua_pushboolean(L, intro);
    FireEvent("movie_start", 2);
    game.m_bInMovieStart = 0;
    return game.m_bSkipRequested != 0;
}
