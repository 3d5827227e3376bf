/*
 * Runs the Lua code that opens ImGui windows, popups and disabled blocks, and closes whatever that
 * code leaves open before the rest of the overlay goes on. A pass raises the frame-open flag,
 * empties the scope stack, calls into Lua, unwinds the stack to zero and lowers the flag; the
 * debug tabs repeat this for each open tab. Stack, flag and tabs sit in the one shared runtime
 * record, so a pass must finish before the next starts.
 */
#include "host/mods/ui/modui.h"

#include "game/gui/hud/hudprimitives.h"
#include "host/mods/lua/luacost.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/ui/modconsole.h"

#include <SDL3/SDL_stdinc.h>
#include <imgui.h>
#include <lua.hpp>

namespace {

SModUiState& Ui()
{
    return g_ModLua.m_Ui;
}

// The caller has already taken the entry off the stack; the stored kind alone picks the ImGui end
// call that matches its begin.
void EndScope(uint8_t scope)
{
    if (scope == kModUiPopup)
        ImGui::EndPopup();
    else if (scope == kModUiWindow)
        ImGui::End();
    else if (scope == kModUiDisabled)
        ImGui::EndDisabled();
}

struct SModUiColour {
    ImGuiCol m_eColour;
    ImVec4 m_Value;
};

const SModUiColour s_aUiColours[] = {
    {ImGuiCol_WindowBg, {0.055f, 0.055f, 0.062f, 0.95f}},
    {ImGuiCol_PopupBg, {0.075f, 0.075f, 0.085f, 0.98f}},
    {ImGuiCol_TitleBg, {0.11f, 0.03f, 0.04f, 1}},
    {ImGuiCol_TitleBgActive, {0.58f, 0.067f, 0.098f, 1}},
    {ImGuiCol_TitleBgCollapsed, {0.09f, 0.03f, 0.04f, 0.85f}},
    {ImGuiCol_Border, {0.784f, 0.094f, 0.133f, 0.72f}},
    {ImGuiCol_Separator, {0.784f, 0.094f, 0.133f, 0.42f}},
    {ImGuiCol_SeparatorHovered, {0.784f, 0.094f, 0.133f, 1}},
    {ImGuiCol_Text, {0.949f, 0.933f, 0.902f, 1}},
    {ImGuiCol_TextDisabled, {0.62f, 0.596f, 0.565f, 1}},
    {ImGuiCol_FrameBg, {0.135f, 0.135f, 0.15f, 1}},
    {ImGuiCol_FrameBgHovered, {0.2f, 0.195f, 0.21f, 1}},
    {ImGuiCol_FrameBgActive, {0.26f, 0.08f, 0.1f, 1}},
    {ImGuiCol_Button, {0.135f, 0.135f, 0.15f, 1}},
    {ImGuiCol_ButtonHovered, {0.784f, 0.094f, 0.133f, 1}},
    {ImGuiCol_ButtonActive, {0.58f, 0.067f, 0.098f, 1}},
    {ImGuiCol_Header, {0.16f, 0.06f, 0.07f, 0.92f}},
    {ImGuiCol_HeaderHovered, {0.784f, 0.094f, 0.133f, 1}},
    {ImGuiCol_HeaderActive, {0.58f, 0.067f, 0.098f, 1}},
    {ImGuiCol_CheckMark, {0.784f, 0.094f, 0.133f, 1}},
    {ImGuiCol_SliderGrab, {0.784f, 0.094f, 0.133f, 1}},
    {ImGuiCol_SliderGrabActive, {0.94f, 0.25f, 0.25f, 1}},
    {ImGuiCol_ScrollbarBg, {0.04f, 0.04f, 0.05f, 0.6f}},
    {ImGuiCol_ScrollbarGrab, {0.28f, 0.27f, 0.29f, 0.9f}},
    {ImGuiCol_ScrollbarGrabHovered, {0.784f, 0.094f, 0.133f, 0.72f}},
    {ImGuiCol_ScrollbarGrabActive, {0.784f, 0.094f, 0.133f, 1}},
};
// Taken from the table, so a colour row can be added or removed without unbalancing PopTheme.
constexpr int kUiColourCount = int(sizeof(s_aUiColours) / sizeof(s_aUiColours[0]));
// Counted by hand: it must equal the number of PushStyleVar calls in PushTheme.
constexpr int kUiStyleCount = 8;

void PushTheme()
{
    ImGui::PushFont(HudBody(), 17.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 14));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(10, 5));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, 7));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarRounding, 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.5f);
    for (const SModUiColour& c : s_aUiColours)
        ImGui::PushStyleColor(c.m_eColour, c.m_Value);
}

void PopTheme()
{
    ImGui::PopStyleColor(kUiColourCount);
    ImGui::PopStyleVar(kUiStyleCount);
    ImGui::PopFont();
}

// Lua has two reference values that stand for no function, and a tab holding either is skipped.
// ModLuaUiTabsRelease leaves LUA_NOREF behind.
bool CallbackLive(const SLuaCallback& callback)
{
    return callback.m_iRef != LUA_NOREF && callback.m_iRef != LUA_REFNIL;
}

}  // namespace

void ModUiScopeBegin(lua_State* L, EModUiScope scope)
{
    // Checked before the write: depth 31 still fits and becomes 32, while at 32 the error leaves
    // the stack as it was. luaL_error does not return to the caller.
    if (Ui().m_iDepth >= kModUiScopeLimit) {
        luaL_error(L, "too many nested windows, popups and disabled blocks (limit %d)", kModUiScopeLimit);
        return;
    }
    Ui().m_aScopes[Ui().m_iDepth++] = uint8_t(scope);
}

int ModUiScopeContainer()
{
    // Disabled blocks are looked through: with window, popup, disabled on the stack the answer is
    // the popup. No scope has the value 0, so it can mean none.
    for (int i = Ui().m_iDepth - 1; i >= 0; --i) {
        if (Ui().m_aScopes[i] != kModUiDisabled)
            return Ui().m_aScopes[i];
    }
    return 0;
}

bool ModUiScopeEnd(EModUiScope scope)
{
    // With window, disabled, disabled on the stack, `at` goes 2, 1, 0 and the unwind ends both
    // blocks and then the window.
    int at = Ui().m_iDepth - 1;
    while (at >= 0 && Ui().m_aScopes[at] == kModUiDisabled)
        --at;
    // Decided before anything is ended, so a refused call, such as ending a window while a popup
    // is innermost, changes nothing.
    if (at < 0 || Ui().m_aScopes[at] != scope)
        return false;
    ModUiScopeUnwind(at);
    return true;
}

bool ModUiScopeEndDisabled()
{
    // Only the top entry counts: a disabled block with a window opened inside it can't be ended
    // until that window is.
    if (Ui().m_iDepth <= 0 || Ui().m_aScopes[Ui().m_iDepth - 1] != kModUiDisabled)
        return false;
    ModUiScopeUnwind(Ui().m_iDepth - 1);
    return true;
}

void ModUiScopeUnwind(int depth)
{
    if (depth < 0)
        depth = 0;
    // The depth drops before each end call, so the entry is read and removed in one step.
    while (Ui().m_iDepth > depth)
        EndScope(Ui().m_aScopes[--Ui().m_iDepth]);
}

// A float is the only argument such a format gets, so another conversion would read one that isn't
// there. "%.2f m" passes; "%d", "%*f", "%f %f" and "100%%" do not.
bool ModUiSliderFormatValid(const char* format)
{
    if (!format || !format[0])
        return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        // "%%" prints a plain percent sign; its second character must not start a conversion.
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++p;
        while (*p && SDL_strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        // The terminator is tested first because SDL_strchr would find it in the list and accept a
        // format ending in "%".
        if (!*p || !SDL_strchr("fFeEgG", *p))
            return false;
        if (++conversions > 1)
            return false;
    }
    return conversions == 1;
}

void ModRuntimeUiDraw()
{
    // Drawn ahead of the check below, so the console works without a Lua state and with the mods'
    // UI hidden.
    DrawBuiltinModConsole();
    if (!g_ModLua.m_pState || !Ui().m_bVisible)
        return;
    const SModLuaRuntimeTimer timer;
    if (g_ModLua.m_Game.m_bPausedByMod) {
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), size, IM_COL32(6, 6, 8, 128));
    }
    PushTheme();
    Ui().m_bFrameOpen = 1;
    Ui().m_iDepth = 0;
    FireEvent("ui_draw", 0);
    // Must come before PopTheme: ImGui expects a window to end with the style stack it began with.
    ModUiScopeUnwind(0);
    Ui().m_bFrameOpen = 0;
    PopTheme();
}

bool ModRuntimeWantsUiInput()
{
    if (g_ModLua.m_pState && Ui().m_bVisible)
        return true;
    return g_ModLua.m_bConsoleVisible != 0;
}

void ModRuntimeDebugTabs(const char* selectedName)
{
    lua_State* L = g_ModLua.m_pState;
    if (!L || Ui().m_iTabCount <= 0)
        return;
    for (int i = 0; i < Ui().m_iTabCount && i < kModDebugTabs; ++i) {
        SModDebugTab& tab = Ui().m_aTabs[i];
        if (!CallbackLive(tab.m_Callback))
            continue;
        char label[128];
        // ImGui hides the text after "##" but uses it in the tab's ID, so two mods can have tabs
        // of the same name.
        SDL_snprintf(label, sizeof(label), "%s##%s", tab.m_szName, tab.m_Callback.m_szMod);
        const ImGuiTabItemFlags flags =
            selectedName && SDL_strcmp(selectedName, tab.m_szName) == 0 ? ImGuiTabItemFlags_SetSelected : 0;
        if (!ImGui::BeginTabItem(label, nullptr, flags))
            continue;
        {
            const SModLuaRuntimeTimer timer;
            Ui().m_bFrameOpen = 1;
            Ui().m_iDepth = 0;
            if (PushCallback(L, &Ui().m_aTabs[i].m_Callback))
                CallCallback(L, &Ui().m_aTabs[i].m_Callback, 0, 0, "debug_tab");
            // Scopes opened inside the tab have to end before EndTabItem does.
            ModUiScopeUnwind(0);
            Ui().m_bFrameOpen = 0;
        }
        ImGui::EndTabItem();
    }
}

void ModLuaUiTabsRelease(lua_State* L)
{
    // Covers the whole array, not just the counted tabs. Without a state the references are only
    // forgotten.
    for (SModDebugTab& tab : Ui().m_aTabs) {
        if (L)
            ReleaseCallback(L, &tab.m_Callback);
        tab.m_Callback.m_iRef = LUA_NOREF;
    }
    Ui().m_iTabCount = 0;
}
