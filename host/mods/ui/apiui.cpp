// kvn.ui and kvn.debug. Every text a mod hands over reaches ImGui as it is: labels are ImGui ids
// and texts go through TextUnformatted, so a "%" in them is shown, never formatted. The only
// format a mod supplies, the float slider's, is checked first.
#include "host/launcher/devtools/debugoverlay.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/ui/modui.h"

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_stdinc.h>
#include <imgui.h>
#include <lua.hpp>

#include <cfloat>
#include <cmath>

namespace {

// Entries after the 64th are not offered.
constexpr int kComboItems = 64;
// Counted in bytes, without the terminating zero.
constexpr int kInputTextMax = 255;

// ImGui calls are made only while a frame is open. Outside one, the functions that take arguments
// still check them, then do nothing or return an unchanged value.
bool InFrame()
{
    return g_ModLua.m_Ui.m_bFrameOpen != 0;
}

// An empty label would give an item its window's own id, which ImGui refuses; "##" shows the same
// nothing under an id of its own.
const char* ItemLabel(const char* label)
{
    return label[0] ? label : "##";
}

// --- the presentation half ---

int LuaUiSetVisible(lua_State* L)
{
    // Follows Lua's idea of truth: 0 and "" count as true and show the UI, while nil, false or no
    // argument hide it.
    g_ModLua.m_Ui.m_bVisible = lua_toboolean(L, 1) ? 1 : 0;
    return 0;
}

int LuaUiIsVisible(lua_State* L)
{
    lua_pushboolean(L, g_ModLua.m_Ui.m_bVisible);
    return 1;
}

// Returns whether the window's contents are visible. Inside a frame end_window is due either way,
// because ImGui wants an End for each Begin, even one that returned false.
int LuaUiBeginWindow(lua_State* L)
{
    const char* title = luaL_checkstring(L, 1);
    luaL_argcheck(L, title[0] != '\0', 1, "empty title");
    const float x = float(luaL_optnumber(L, 2, 32));
    const float y = float(luaL_optnumber(L, 3, 32));
    const float w = float(luaL_optnumber(L, 4, 380));
    const float h = float(luaL_optnumber(L, 5, 420));
    // No scope is opened here, so there is nothing to close. The arguments are read before this
    // point, so an error they raise cannot leave a scope open.
    if (!InFrame()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    ModUiScopeBegin(L, kModUiWindow);
    // Position and size apply only the first time ImGui sees the window; after that the user's own
    // placement wins.
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_FirstUseEver);
    lua_pushboolean(L, ImGui::Begin(title));
    return 1;
}

int LuaUiEndWindow(lua_State* /*L*/)
{
    if (InFrame())
        ModUiScopeEnd(kModUiWindow);
    return 0;
}

int LuaUiText(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    if (InFrame())
        ImGui::TextUnformatted(text);
    return 0;
}

int LuaUiSeparator(lua_State* /*L*/)
{
    if (InFrame())
        ImGui::Separator();
    return 0;
}

int LuaUiSameLine(lua_State* L)
{
    const float offset = float(luaL_optnumber(L, 1, 0));
    // A negative spacing selects the style's default, and an offset of 0 continues right after the
    // previous item.
    const float spacing = float(luaL_optnumber(L, 2, -1));
    if (InFrame())
        ImGui::SameLine(offset, spacing);
    return 0;
}

int LuaUiButton(lua_State* L)
{
    const char* label = ItemLabel(luaL_checkstring(L, 1));
    lua_pushboolean(L, InFrame() && ImGui::Button(label));
    return 1;
}

// Returns the value and whether it changed just now. The script holds the state and must pass the
// returned value back in the next frame.
int LuaUiCheckbox(lua_State* L)
{
    const char* label = ItemLabel(luaL_checkstring(L, 1));
    bool value = lua_toboolean(L, 2);
    const bool changed = InFrame() && ImGui::Checkbox(label, &value);
    lua_pushboolean(L, value);
    lua_pushboolean(L, changed);
    return 2;
}

// --- the game half ---

int LuaUiTextDisabled(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    if (InFrame()) {
        // ImGui's own TextDisabled takes a format string, so the disabled colour is put around
        // TextUnformatted instead. The push and pop must stay paired.
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextUnformatted(text);
        ImGui::PopStyleColor();
    }
    return 0;
}

int LuaUiTextWrapped(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    if (InFrame()) {
        // Position 0 wraps at the right edge of the window's content.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text);
        ImGui::PopTextWrapPos();
    }
    return 0;
}

int LuaUiSmallButton(lua_State* L)
{
    const char* label = ItemLabel(luaL_checkstring(L, 1));
    lua_pushboolean(L, InFrame() && ImGui::SmallButton(label));
    return 1;
}

// Affects only the next item, so a script calls it before each item it wants to size.
int LuaUiSetNextItemWidth(lua_State* L)
{
    const float width = float(luaL_checknumber(L, 1));
    if (InFrame())
        ImGui::SetNextItemWidth(width);
    return 0;
}

// ImGui's sliders take ranges of half their type's span only; a mod's bounds are clamped into it
// (not-a-number counts as 0) so any range a mod asks for draws instead of failing inside ImGui.
int SliderIntBound(lua_Integer v)
{
    // Clamped as a 64-bit number before narrowing, so 3000000000 becomes 1073741823 instead of
    // wrapping to a negative int.
    return int(SDL_clamp(v, lua_Integer(INT32_MIN / 2), lua_Integer(INT32_MAX / 2)));
}

float SliderFloatBound(lua_Number v)
{
    // Not-a-number fails both comparisons of a clamp and would pass through it unchanged.
    if (std::isnan(v))
        return 0.0f;
    return float(SDL_clamp(v, -lua_Number(FLT_MAX / 2), lua_Number(FLT_MAX / 2)));
}

// The value is held to the type's limits, not to low and high. Inside a frame that limited value
// comes back; outside one the script gets its own number back untouched.
int LuaUiSliderInt(lua_State* L)
{
    const char* label = ItemLabel(luaL_checkstring(L, 1));
    const lua_Integer value = luaL_checkinteger(L, 2);
    const lua_Integer low = luaL_checkinteger(L, 3);
    const lua_Integer high = luaL_checkinteger(L, 4);
    int v = SliderIntBound(value);
    bool changed = false;
    if (InFrame()) {
        changed = ImGui::SliderInt(label, &v, SliderIntBound(low), SliderIntBound(high), "%d");
        lua_pushinteger(L, v);
    } else {
        lua_pushinteger(L, value);
    }
    lua_pushboolean(L, changed);
    return 2;
}

int LuaUiSliderFloat(lua_State* L)
{
    const char* label = ItemLabel(luaL_checkstring(L, 1));
    const lua_Number value = luaL_checknumber(L, 2);
    const float low = SliderFloatBound(luaL_checknumber(L, 3));
    const float high = SliderFloatBound(luaL_checknumber(L, 4));
    const char* format = luaL_optstring(L, 5, "%.3f");
    // A format that fails the check is quietly replaced by the default, so the slider still
    // appears.
    if (!ModUiSliderFormatValid(format))
        format = "%.3f";
    if (!InFrame()) {
        lua_pushnumber(L, value);
        lua_pushboolean(L, 0);
        return 2;
    }
    float v = float(value);
    const bool changed = ImGui::SliderFloat(label, &v, low, high, format);
    // The value has passed through a float, so 0.1 comes back as about 0.100000001 even when the
    // slider was not moved. Scripts should go by the second result to detect a change.
    lua_pushnumber(L, v);
    lua_pushboolean(L, changed);
    return 2;
}

// Lets the user pick from a list and returns the one-based choice and whether it changed.
int LuaUiCombo(lua_State* L)
{
    const char* label = ItemLabel(luaL_checkstring(L, 1));
    const lua_Integer index = luaL_checkinteger(L, 2);
    luaL_checktype(L, 3, LUA_TTABLE);
    const lua_Integer length = luaL_len(L, 3);
    // Held to 0 to 64 before narrowing to int; a __len metamethod may report a negative length.
    const int count = int(length < kComboItems ? (length < 0 ? 0 : length) : kComboItems);
    // Without a frame or entries there is nothing to choose, so the index goes back as it came.
    if (!InFrame() || count == 0) {
        lua_pushinteger(L, index);
        lua_pushboolean(L, 0);
        return 2;
    }
    const char* items[kComboItems];
    for (int i = 0; i < count; ++i) {
        lua_rawgeti(L, 3, i + 1);
        // Only real strings are taken. lua_tostring would turn a number into a string on the stack
        // alone, and its pointer would lose its owner at the pop. Other values become empty
        // entries, so the later ones keep their positions.
        items[i] = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);   // the table keeps the string alive
    }
    // From Lua's one-based index to ImGui's zero-based one. With three entries, 9 selects the last
    // (2) and 0 the first (0); the corrected index is returned although changed stays false.
    int current = int(SDL_clamp(index, lua_Integer(1), lua_Integer(count))) - 1;
    const bool changed = ImGui::Combo(label, &current, items, count);
    lua_pushinteger(L, current + 1);
    lua_pushboolean(L, changed);
    return 2;
}

int LuaUiCollapsingHeader(lua_State* L)
{
    const char* label = ItemLabel(luaL_checkstring(L, 1));
    // Sets only the state the header starts in; afterwards ImGui remembers what the user did.
    const bool open = lua_toboolean(L, 2);
    lua_pushboolean(L, InFrame() && ImGui::CollapsingHeader(label, open ? ImGuiTreeNodeFlags_DefaultOpen : 0));
    return 1;
}

// Edits a copy of the text and returns it with a changed flag; the script passes the returned text
// back in the next frame.
int LuaUiInputText(lua_State* L)
{
    const char* label = ItemLabel(luaL_checkstring(L, 1));
    size_t length = 0;
    const char* text = luaL_optlstring(L, 2, "", &length);
    lua_Integer max = luaL_optinteger(L, 3, 63);
    max = SDL_clamp(max, lua_Integer(1), lua_Integer(kInputTextMax));
    char buffer[kInputTextMax + 1];
    // Longer text is cut before it is shown: "kestrel" with a limit of 5 becomes "kestr", and is
    // returned that way even when nothing was typed. The + 1 passed to InputText below is room for
    // the terminating zero.
    const size_t keep = length < size_t(max) ? length : size_t(max);
    SDL_memcpy(buffer, text, keep);
    buffer[keep] = '\0';
    const bool changed = InFrame() && ImGui::InputText(label, buffer, size_t(max) + 1);
    // Pushed as a C string, so text after an embedded zero byte is dropped.
    lua_pushstring(L, buffer);
    lua_pushboolean(L, changed);
    return 2;
}

int LuaUiCopyToClipboard(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    // Needs no ImGui frame, so this works at any time; the result tells whether the system took
    // the text.
    lua_pushboolean(L, SDL_SetClipboardText(text));
    return 1;
}

// The id must match the one given to begin_popup, and both calls must be made at the same level of
// ImGui's id stack.
int LuaUiOpenPopup(lua_State* L)
{
    const char* id = luaL_checkstring(L, 1);
    if (InFrame())
        ImGui::OpenPopup(id);
    return 0;
}

int LuaUiBeginPopup(lua_State* L)
{
    const char* id = luaL_checkstring(L, 1);
    if (!InFrame()) {
        lua_pushboolean(L, 0);
        return 1;
    }
    ModUiScopeBegin(L, kModUiPopup);
    const bool open = ImGui::BeginPopup(id);
    // Unlike a window, a popup that is not open must not be ended. The scope just recorded is
    // taken back, so a script calls end_popup only after a true result.
    if (!open)
        --g_ModLua.m_Ui.m_iDepth;
    lua_pushboolean(L, open);
    return 1;
}

int LuaUiEndPopup(lua_State* /*L*/)
{
    if (InFrame())
        ModUiScopeEnd(kModUiPopup);
    return 0;
}

int LuaUiClosePopup(lua_State* /*L*/)
{
    // Acts only when the innermost container is a popup, so a stray call from a plain window has
    // no effect.
    if (InFrame() && ModUiScopeContainer() == kModUiPopup)
        ImGui::CloseCurrentPopup();
    return 0;
}

int LuaUiBeginDisabled(lua_State* L)
{
    // No argument or nil means disabled. An explicit false still opens a scope, so begin and end
    // stay paired whatever the condition was.
    const bool disabled = lua_isnoneornil(L, 1) || lua_toboolean(L, 1);
    if (!InFrame())
        return 0;
    ModUiScopeBegin(L, kModUiDisabled);
    ImGui::BeginDisabled(disabled);
    return 0;
}

int LuaUiEndDisabled(lua_State* /*L*/)
{
    if (InFrame())
        ModUiScopeEndDisabled();
    return 0;
}

// --- kvn.debug ---

int LuaDebugAddTab(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    SModUiState& ui = g_ModLua.m_Ui;
    SModDebugTab* tab = nullptr;
    for (int i = 0; i < ui.m_iTabCount; ++i) {
        SModDebugTab& t = ui.m_aTabs[i];
        // The owning mod is compared as well, so two mods may each have a tab of the same name.
        if (SDL_strcmp(t.m_szName, name) == 0 && SDL_strcmp(t.m_Callback.m_szMod, g_ModLua.m_szCurrentMod) == 0) {
            // The old function's reference is given up before a new one is stored in the same
            // slot; otherwise nothing would remain to release it by.
            ReleaseCallback(L, &t.m_Callback);
            tab = &t;
            break;
        }
    }
    if (!tab) {
        // Reached only for a new tab, so replacing one still works with the table full. luaL_error
        // does not return.
        if (ui.m_iTabCount >= kModDebugTabs)
            return luaL_error(L, "too many debug overlay tabs (limit %d)", kModDebugTabs);
        tab = &ui.m_aTabs[ui.m_iTabCount++];
    }
    SDL_strlcpy(tab->m_szName, name, sizeof(tab->m_szName));
    StoreCallback(L, 2, &tab->m_Callback);
    return 0;
}

int LuaDebugOpen(lua_State* L)
{
    DebugUiOpenModTab(luaL_optstring(L, 1, ""));
    return 0;
}

int LuaDebugClose(lua_State* /*L*/)
{
    DebugUiSetOpen(false);
    return 0;
}

int LuaDebugIsOpen(lua_State* L)
{
    lua_pushboolean(L, DebugUiIsOpen());
    return 1;
}

const luaL_Reg s_aUiPresent[] = {
    {"set_visible", LuaUiSetVisible}, {"is_visible", LuaUiIsVisible}, {"begin_window", LuaUiBeginWindow},
    {"end_window", LuaUiEndWindow},   {"text", LuaUiText},            {"separator", LuaUiSeparator},
    {"same_line", LuaUiSameLine},     {"button", LuaUiButton},        {"checkbox", LuaUiCheckbox},
    {nullptr, nullptr},
};
// These go into the same kvn.ui as the table above, so a name must not appear in both.
const luaL_Reg s_aUiGame[] = {
    {"text_disabled", LuaUiTextDisabled},
    {"text_wrapped", LuaUiTextWrapped},
    {"small_button", LuaUiSmallButton},
    {"set_next_item_width", LuaUiSetNextItemWidth},
    {"slider_int", LuaUiSliderInt},
    {"slider_float", LuaUiSliderFloat},
    {"combo", LuaUiCombo},
    {"collapsing_header", LuaUiCollapsingHeader},
    {"input_text", LuaUiInputText},
    {"copy_to_clipboard", LuaUiCopyToClipboard},
    {"open_popup", LuaUiOpenPopup},
    {"begin_popup", LuaUiBeginPopup},
    {"end_popup", LuaUiEndPopup},
    {"close_popup", LuaUiClosePopup},
    {"begin_disabled", LuaUiBeginDisabled},
    {"end_disabled", LuaUiEndDisabled},
    {nullptr, nullptr},
};
const luaL_Reg s_aDebug[] = {
    {"add_tab", LuaDebugAddTab}, {"open", LuaDebugOpen}, {"close", LuaDebugClose}, {"is_open", LuaDebugIsOpen},
    {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterUiPresent(lua_State* L)
{
    ModLuaAddNamespace(L, "ui", s_aUiPresent);
}

void ModLuaRegisterUiGame(lua_State* L)
{
    ModLuaAddNamespace(L, "ui", s_aUiGame);
    ModLuaAddNamespace(L, "debug", s_aDebug);
}
