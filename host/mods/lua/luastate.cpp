/*
 * Holds the runtime record g_ModLua and most of the callbacks a mod state is created with.
 * LuaAllocate puts a header before each block, so a later resize or free finds the size and
 * environment whose counts it must correct. During a call it also bills growth and refuses to pass
 * the heap limit. Warning pieces gather in a buffer until the message is complete, then go to the
 * log and to a ring of console lines that ModLuaConsoleLine reads oldest first.
 */
#include "host/mods/lua/luastate.h"

#include "host/mods/lua/luaevents.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cstdarg>

SModLuaRuntime g_ModLua;
uint64_t g_uModLuaHeapLimit = kModLuaHeapLimit;

namespace {

// Every block Lua sees is preceded by its size and the environment it is charged to.
struct SLuaBlockHeader {
    uint64_t m_uSize;
    int32_t m_iEnv;
    int32_t m_iPad;
};
// Lua's blocks start right after the header, so a 16-byte size keeps an alignment of up to 16
// bytes intact.
static_assert(sizeof(SLuaBlockHeader) == 16, "the block header is 16 bytes");

// Memory allocated while no valid environment is current goes to the extra entry after the last
// environment.
int ChargedIndex()
{
    const int env = g_ModLua.m_iCurrentEnv;
    return env >= 0 && env < kModLuaMaxEnvs ? env : kModLuaMaxEnvs;
}

}  // namespace

void ModLuaResetRuntime()
{
    SDL_memset(&g_ModLua, 0, sizeof(g_ModLua));
    // Zero is a valid environment index, so after the clearing these fields need values that mean
    // none.
    g_ModLua.m_iCurrentEnv = -1;
    g_ModLua.m_iActionFocus = -1;
    g_ModLua.m_LevelMission.m_iEnvironment = LUA_NOREF;
    for (SModLuaAction& action : g_ModLua.m_aActions)
        action.m_Callback.m_iRef = LUA_NOREF;
    for (SModDebugTab& tab : g_ModLua.m_Ui.m_aTabs)
        tab.m_Callback.m_iRef = LUA_NOREF;
}

lua_State* ModLuaNewState()
{
    lua_State* L = lua_newstate(LuaAllocate, nullptr, luaL_makeseed(nullptr));
    if (!L)
        return nullptr;
    lua_atpanic(L, LuaPanic);
    lua_setwarnf(L, LuaWarning, nullptr);
    lua_sethook(L, InstructionWatchdog, LUA_MASKCOUNT, kModLuaHookInterval);
    return L;
}

void* LuaAllocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
    (void)ud;
    (void)oldSize;   // for a new block it names the object's type, so sizes come from headers only
    SLuaBlockHeader* header = block ? static_cast<SLuaBlockHeader*>(block) - 1 : nullptr;
    if (newSize == 0) {
        if (header) {
            g_ModLua.m_uHeapTotal -= header->m_uSize;
            g_ModLua.m_auHeap[header->m_iEnv] -= header->m_uSize;
            SDL_free(header);
        }
        return nullptr;
    }
    const uint64_t oldBytes = header ? header->m_uSize : 0;
    // A block stays charged to the environment that first allocated it, even when another one
    // resizes it.
    const int env = header ? header->m_iEnv : ChargedIndex();
    // Only growth inside a call is billed or refused: going from 100 to 160 bytes bills 60, and
    // shrinking is free.
    if (newSize > oldBytes && g_ModLua.m_iCallDepth > 0) {
        if (g_ModLua.m_uHeapTotal + (newSize - oldBytes) > g_uModLuaHeapLimit) {
            // Lua collects the whole heap before it gives up: that work is the call's too.
            ModLuaChargeQuiet(g_ModLua.m_uHeapTotal / kModLuaBytesPerStep);
            return nullptr;
        }
        ModLuaChargeQuiet((newSize - oldBytes) / kModLuaBytesPerStep);
    }
    // Without this test adding the header could wrap round to a tiny size.
    if (newSize > SIZE_MAX - sizeof(SLuaBlockHeader))
        return nullptr;
    SLuaBlockHeader* grown = static_cast<SLuaBlockHeader*>(SDL_realloc(header, newSize + sizeof(SLuaBlockHeader)));
    // After a failed resize the old block is still valid, so the counts are changed only below
    // this point.
    if (!grown)
        return nullptr;
    grown->m_uSize = newSize;
    grown->m_iEnv = env;
    g_ModLua.m_uHeapTotal = g_ModLua.m_uHeapTotal - oldBytes + newSize;
    g_ModLua.m_auHeap[env] = g_ModLua.m_auHeap[env] - oldBytes + newSize;
    return grown + 1;
}

int LuaPanic(lua_State* L)
{
    // The type test keeps lua_tostring from converting a value, which could allocate while Lua is
    // already failing.
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "?";
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "mods: unprotected Lua error: %s", text);
    return 0;
}

void LuaWarning(void* ud, const char* piece, int toContinue)
{
    (void)ud;
    char* buffer = g_ModLua.m_szWarning;
    if (!piece)
        piece = "";
    // Only the first piece decides whether a message is dropped; a later piece that starts with
    // '@' is plain text.
    if (!g_ModLua.m_bWarningContinues)
        g_ModLua.m_bWarningDropped = piece[0] == '@';   // a control message, all its pieces dropped
    g_ModLua.m_bWarningContinues = toContinue != 0;
    if (g_ModLua.m_bWarningDropped)
        return;
    SDL_strlcat(buffer, piece, sizeof(g_ModLua.m_szWarning));
    if (toContinue)
        return;
    const char* mod = g_ModLua.m_szCurrentMod;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "[mod:%s] warning: %s", mod, buffer);
    ModLuaConsoleAdd("[%s] warning: %s", mod, buffer);
    // Later messages are appended with SDL_strlcat, so the buffer has to be emptied here.
    buffer[0] = '\0';
}

void ModLuaConsoleAdd(const char* format, ...)
{
    // m_iConsoleNext is the slot to write, and in a full ring that is the oldest line.
    char* line = g_ModLua.m_aszConsole[g_ModLua.m_iConsoleNext];
    va_list args;
    va_start(args, format);
    SDL_vsnprintf(line, kModLuaConsoleLineSize, format, args);
    va_end(args);
    g_ModLua.m_iConsoleNext = (g_ModLua.m_iConsoleNext + 1) % kModLuaConsoleLines;
    if (g_ModLua.m_iConsoleCount < kModLuaConsoleLines)
        ++g_ModLua.m_iConsoleCount;
}

int ModLuaConsoleCount()
{
    return g_ModLua.m_iConsoleCount;
}

const char* ModLuaConsoleLine(int index)
{
    if (index < 0 || index >= g_ModLua.m_iConsoleCount)
        return "";
    // The added kModLuaConsoleLines keeps the sum from going negative. With 3 lines written first
    // is 0; in a full ring it equals m_iConsoleNext.
    const int first = (g_ModLua.m_iConsoleNext - g_ModLua.m_iConsoleCount + kModLuaConsoleLines) % kModLuaConsoleLines;
    return g_ModLua.m_aszConsole[(first + index) % kModLuaConsoleLines];
}
