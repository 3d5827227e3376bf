// kvn.hud's game part (the OSD switch, the vanilla elements, the interaction prompts) and
// kvn.player's interaction targets, default weapons and aim target.
#include "host/mods/api/apigame.h"

#include "engine/actors/player.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/gui/hud/osd.h"
#include "host/input/inputprompts.h"
#include "host/input/moderninput.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmanager.h"

#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

namespace {

// Turns the on-screen display's menus into Lua tables, read afresh on each call. LuaHudActions
// lists what the player sees: menus go through PushMenu, which picks the entries, to PushPrompt,
// which builds one table and appends it. LuaPlayerInteractionTargets walks the action and pickup
// menus through PushTargets but returns object references. The helpers expect the result list on
// top of the Lua stack and leave it there. Entries that can't be used are skipped, so the lists
// have no holes.
constexpr int kPromptText = 160;
// Counts the terminator, so a label keeps at most 47 characters.
constexpr int kPromptLabel = 48;

// The position of a name is its index into m_abHudHidden, so the order here must match the order
// of those flags.
const char* const s_aVanillaNames[kModHudElements] = {"health", "weapon", "compass", "crosshair",
                                                       "info",   "actions", "rating"};

int LuaHudSetOsdVisible(lua_State* L)
{
    // A call without an argument reads as false and hides the display.
    g_lShowOsd = lua_toboolean(L, 1) ? 1 : 0;
    return 0;
}

int LuaHudOsdVisible(lua_State* L)
{
    lua_pushboolean(L, g_lShowOsd != 0);
    return 1;
}

int LuaHudVanillaVisible(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    // A name that matches no element is reported as visible; no error is raised. Case is ignored.
    bool visible = true;
    for (int i = 0; i < kModHudElements; ++i) {
        if (SDL_strcasecmp(name, s_aVanillaNames[i]) == 0)
            visible = !g_ModLua.m_Present.m_abHudHidden[i];
    }
    lua_pushboolean(L, visible);
    return 1;
}

// A prompt label without brackets, cut to the label size.
void SetLabel(lua_State* L, const char* field, const char* label)
{
    if (!label)
        return;
    char clean[kPromptLabel];
    int n = 0;
    // Brackets are dropped before they count towards the limit: "[E]" becomes "E".
    for (const char* p = label; *p && n < kPromptLabel - 1; ++p) {
        if (*p != '[' && *p != ']')
            clean[n++] = *p;
    }
    clean[n] = '\0';
    // A label of brackets only would leave an empty string, so the field is not set and the script
    // sees nil.
    if (!clean[0])
        return;
    lua_pushstring(L, clean);
    lua_setfield(L, -2, field);
}

// What PushPrompt needs for one entry. The entry is borrowed, not copied, so it must outlive the
// call; callers pass menu entries or a local.
struct SPrompt {
    const SOsdMenuEntry* entry;
    const char* kind;
    const char* action;
    int icon;
    bool selected;
    bool open;
    // Set for a closed menu that holds more entries than the one shown.
    bool more;
};

void PushPrompt(lua_State* L, const SPrompt& prompt, const ZPlayer* player)
{
    char text[kPromptText];
    ModLuaPromptText(prompt.entry->m_szText, text, sizeof(text));
    // Tested before any table is made, so an entry whose text cleans to nothing adds no item to
    // the list.
    if (!text[0])
        return;
    lua_createtable(L, 0, 12);
    lua_pushstring(L, text);
    lua_setfield(L, -2, "text");
    lua_pushstring(L, prompt.kind);
    lua_setfield(L, -2, "kind");
    // The script's "action" field is the icon's name, such as "door". The member called action is
    // a different thing: the input action used below to look up keys and pad buttons.
    lua_pushstring(L, ModLuaIconName(prompt.icon));
    lua_setfield(L, -2, "action");
    lua_pushboolean(L, prompt.selected);
    lua_setfield(L, -2, "selected");
    lua_pushboolean(L, prompt.open);
    lua_setfield(L, -2, "open");
    lua_pushboolean(L, prompt.more);
    lua_setfield(L, -2, "more");
    const bool keyboard = InputKeyboardPrompts();
    if (keyboard)
        SetLabel(L, "key", InputPromptKeyText(prompt.action));
    const char* pad = InputPromptPadName(prompt.action);
    if (pad) {
        lua_pushstring(L, pad);
        lua_setfield(L, -2, "pad");
    }
    // With keyboard prompts or without the modern layout, the label follows the pad name bound to
    // the action. In the modern layout the button depends on the icon, and the bound pad's label
    // is used only if the icon has none.
    const char* button = nullptr;
    if (keyboard || !InputModernLayout()) {
        button = pad ? InputPromptPadLabel(pad) : nullptr;
    } else {
        button = InputModernActionButton(prompt.icon);
        if (!button && pad)
            button = InputPromptPadLabel(pad);
    }
    SetLabel(L, "button", button);
    ZGEOM* object = prompt.entry->m_lObject ? ModRefToGeom(prompt.entry->m_lObject) : nullptr;
    // Position and "person" are left out when the reference resolves to nothing or to the player,
    // so scripts must expect x, y and z to be nil.
    if (object && object != player) {
        float point[3] = {0.0f, 0.0f, 0.0f};
        object->GetRootPoint(point);
        const char* const axes[3] = {"x", "y", "z"};
        for (int k = 0; k < 3; ++k) {
            lua_pushnumber(L, point[k]);
            lua_setfield(L, -2, axes[k]);
        }
        lua_pushboolean(L, object->IsA<ZTK3Actor>());
        lua_setfield(L, -2, "person");
    }
    // The new table is on top and the list just below it, so the list's raw length plus one is the
    // next free place.
    lua_rawseti(L, -2, int(lua_rawlen(L, -2)) + 1);
}

// A closed menu shows its first entry only, an open one all of them. Closed with 3 entries gives
// one prompt with more set; with 2 entries, one prompt without it; a single entry gives nothing,
// open or closed.
void PushMenu(lua_State* L, const SOsdMenu& menu, const char* kind, const char* action, const ZPlayer* player)
{
    // Clamped so that a bad count can't run past the entry array.
    const int count = SDL_clamp(menu.m_iCount, 0, SOsdMenu::kEntries);
    if (menu.m_bHidden || count < 2)
        return;
    const int shown = menu.m_bOpen ? count : 1;
    for (int i = 0; i < shown; ++i) {
        const SOsdMenuEntry& e = menu.m_aEntries[i];
        PushPrompt(L, {&e, kind, action, e.m_iIcon, menu.m_bOpen && i == menu.m_iSelected, menu.m_bOpen,
                       !menu.m_bOpen && count > 2},
                   player);
    }
}

int LuaHudActions(lua_State* L)
{
    // Read before the result table is pushed. In a call without arguments that table would itself
    // land at index 1 and read as true.
    const bool includeDrop = lua_toboolean(L, 1);
    lua_newtable(L);
    const ZOSD* osd = ZOSD::Instance();
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // Scripts get an empty list here, not nil, so they can loop over the result without a test.
    if (!g_pGameData || !osd || !player)
        return 1;
    const SOsdMenu& container = osd->m_ContainerMenu;
    // An open container menu replaces everything else: the action, pickup and drop prompts are not
    // listed beside it.
    if (container.m_bOpen) {
        const int count = SDL_clamp(container.m_iCount, 0, SOsdMenu::kEntries);
        for (int i = 0; i < count; ++i) {
            const SOsdMenuEntry& e = container.m_aEntries[i];
            PushPrompt(L, {&e, "container", "ActionMenuOpen", e.m_iIcon, i == container.m_iSelected, true, false},
                       player);
        }
        return 1;
    }
    PushMenu(L, osd->m_ActionMenu, "action", "ActionMenuOpen", player);
    PushMenu(L, osd->m_PickupMenu, "pickup", "PickupMenuOpen", player);
    // The player drags no bodies yet, so the drop prompt shows only when asked for.
    const bool dragging = false;
    if (osd->m_Drop.m_bShown && osd->m_Drop.m_lItem && (includeDrop || dragging)) {
        // The drop prompt has no menu entry of its own, so a zeroed local one is filled in to send
        // it through PushPrompt like the others.
        SOsdMenuEntry drop{};
        drop.m_lObject = osd->m_Drop.m_lItem;
        SDL_strlcpy(drop.m_szText, osd->m_Drop.m_szText, sizeof(drop.m_szText));
        // As dragging is false, this point is reached only with includeDrop set, so the icon is
        // 12, which ModLuaIconName calls "action".
        const int icon = dragging || !includeDrop ? 26 : 12;
        PushPrompt(L, {&drop, "drop", "DropItem", icon, false, false, false}, player);
    }
    return 1;
}

void PushTargets(lua_State* L, const SOsdMenu& menu, const ZPlayer* player)
{
    const int count = SDL_clamp(menu.m_iCount, 0, SOsdMenu::kEntries);
    if (menu.m_bHidden || count == 0)
        return;
    // An open menu starts at its selected entry and wraps round: with 4 entries and index 2
    // selected the order is 2, 3, 0, 1. A closed menu starts at 0.
    const int start = menu.m_bOpen ? SDL_clamp(menu.m_iSelected, 0, count - 1) : 0;
    for (int n = 0; n < count; ++n) {
        const SOsdMenuEntry& e = menu.m_aEntries[(start + n) % count];
        // Icon 1 is the cancel entry and is no target. References that no longer resolve, and the
        // player, are skipped too.
        ZGEOM* object = e.m_iIcon != 1 && e.m_lObject ? ModRefToGeom(e.m_lObject) : nullptr;
        if (!object || object == player)
            continue;
        lua_pushinteger(L, lua_Integer(e.m_lObject));
        lua_rawseti(L, -2, int(lua_rawlen(L, -2)) + 1);
    }
}

int LuaPlayerInteractionTargets(lua_State* L)
{
    lua_newtable(L);
    const ZOSD* osd = ZOSD::Instance();
    if (!osd)
        return 1;
    const ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // Action targets come before pickups. An object found in both menus is listed twice.
    PushTargets(L, osd->m_ActionMenu, player);
    PushTargets(L, osd->m_PickupMenu, player);
    return 1;
}

// The campaign's default items are not kept yet, so none can be given.
int LuaPlayerGiveDefaultWeapons(lua_State* L)
{
    lua_pushboolean(L, 0);
    return 1;
}

// The player keeps no aim record yet, so no human actor is ever under the crosshair.
int LuaPlayerAimTarget(lua_State* L)
{
    lua_pushnil(L);
    return 1;
}

const luaL_Reg s_aHud[] = {
    {"set_osd_visible", LuaHudSetOsdVisible}, {"osd_visible", LuaHudOsdVisible},
    {"vanilla_visible", LuaHudVanillaVisible}, {"actions", LuaHudActions},
    {nullptr, nullptr},
};
const luaL_Reg s_aPlayer[] = {
    {"interaction_targets", LuaPlayerInteractionTargets},
    {"give_default_weapons", LuaPlayerGiveDefaultWeapons},
    {"aim_target", LuaPlayerAimTarget},
    {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterGameHud(lua_State* L)
{
    ModLuaAddNamespace(L, "hud", s_aHud);
    ModLuaAddNamespace(L, "player", s_aPlayer);
}

void ModLuaPromptText(const char* text, char* out, int size)
{
    int n = 0;
    // Counts nested braces, so "a {b {c} d} e" drops the whole outer part. The spaces on either
    // side fold into one and the result is "A E".
    int depth = 0;
    bool space = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        const unsigned char c = *p;
        if (c == '{') {
            ++depth;
            continue;
        }
        if (depth > 0) {
            if (c == '}')
                --depth;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A space is only noted here and written once another character follows. Leading space
            // is lost because n is still 0, trailing space because nothing comes after it.
            space = n > 0;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            continue;
        // The pending space counts towards the room needed, so a cut text never ends in a space:
        // with size 4, "ab cd" gives "AB". The size must be at least 1, as the terminator is
        // always written.
        if (n >= size - 1 - (space ? 1 : 0))
            break;
        if (space)
            out[n++] = ' ';
        space = false;
        out[n++] = char(SDL_toupper(c));
    }
    out[n] = '\0';
}

// Several icons share a name, so a name can't be turned back into an index.
const char* ModLuaIconName(int icon)
{
    switch (icon) {
    case 1: return "cancel";
    case 2: case 3: case 4: case 5: case 6: return "door";
    case 7: case 33: return "strangle";
    case 9: return "push";
    case 15: return "keyhole";
    case 16: return "pickup";
    case 17: return "change_clothes";
    case 18: return "talk";
    case 19: return "human_shield";
    case 20: case 31: return "release";
    case 21: return "drag_body";
    case 25: return "hide";
    case 26: return "drop_body";
    case 30: return "grab";
    case 35: case 36: case 41: case 46: return "place";
    case 37: case 42: return "retrieve";
    case 51: return "exit_keyhole";
    case 52: return "exit_closet";
    default: return "action";
    }
}
