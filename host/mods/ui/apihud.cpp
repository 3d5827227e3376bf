// kvn.hud's primitives, text, icons and coordinate helpers. Functions that draw do nothing, and
// check nothing, outside the HUD pass unless the table in their comment says otherwise.
#include "host/mods/ui/apihud.h"

#include "game/gui/desktop/hudlayout.h"
#include "game/gui/hud/hudicons.h"
#include "game/gui/hud/hudprimitives.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/highlight.h"
#include "host/input/touchcontrols.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>
#include <imgui.h>
#include <lua.hpp>

#include <cmath>

namespace {

constexpr uint32_t kTextShadowInk = 0x060607;

// Returns a reference, so changes such as the clip depth reach the shared Lua state.
SModHudState& Hud()
{
    return g_ModLua.m_Hud;
}

// Drawing functions use the list without a further test, so both the flag and the pointer must be
// set.
bool InPass()
{
    return Hud().m_bInHud && Hud().m_pDrawList;
}

// Scripts give positions from the picture's top left corner, ImGui wants them in its own space:
// with the picture at x = 160, a script's 10 becomes 170.
ImVec2 Point(float x, float y)
{
    return ImVec2(Hud().m_Picture.x + x, Hud().m_Picture.y + y);
}

// Raises a Lua error when the argument is no number, which leaves the calling function at once.
// Read arguments before changing anything that would have to be undone.
float Num(lua_State* L, int index)
{
    return float(luaL_checknumber(L, index));
}

// The fallback stands in for a missing or nil argument only; a value of another type still raises
// an error.
float OptNum(lua_State* L, int index, float fallback)
{
    return float(luaL_optnumber(L, index, fallback));
}

// Keeps the low 24 bits, so 0xFF112233 becomes 0x112233; opacity comes from a separate argument.
uint32_t Colour(lua_State* L, int index)
{
    return uint32_t(luaL_checkinteger(L, index)) & 0xFFFFFFu;
}

// ImGui needs a font size above zero that its rounding to int keeps, and bakes glyphs at every
// size asked: a mod's size outside 1..1024 pixels (or not a number) draws and measures nothing.
bool TextSizeDrawable(float size)
{
    // Both comparisons are false for NaN. Turned round into size < 1 || size > 1024, the test
    // would no longer catch it.
    return size >= 1.0f && size <= 1024.0f;
}

// Callers divide by the result, so a missing context or a scale of zero or less gives 1.
float FramebufferScale(int axis)
{
    const ImVec2 s = ImGui::GetCurrentContext() ? ImGui::GetIO().DisplayFramebufferScale : ImVec2(1, 1);
    const float v = axis == 0 ? s.x : s.y;
    return v > 0.0f ? v : 1.0f;
}

// Answers outside the pass too, from the picture stored in the shared state.
int LuaHudSize(lua_State* L)
{
    SHudPicture picture = Hud().m_Picture;
    lua_createtable(L, 0, 6);
    lua_pushnumber(L, picture.width);
    lua_setfield(L, -2, "w");
    lua_pushnumber(L, picture.height);
    lua_setfield(L, -2, "h");
    // Relative to a picture 448 units high: a height of 896 gives 2.
    lua_pushnumber(L, picture.height / 448.0f);
    lua_setfield(L, -2, "scale");
    lua_pushboolean(L, TouchControlsActive());
    lua_setfield(L, -2, "touch");
    lua_pushboolean(L, Settings()->m_bTouchLeftHanded);
    lua_setfield(L, -2, "left_handed");
    // The height of one framebuffer pixel in HUD units: at a framebuffer scale of 2 it is 0.5, so
    // a mod can draw the thinnest sharp line.
    lua_pushnumber(L, 1.0f / FramebufferScale(1));
    lua_setfield(L, -2, "pixel");
    return 1;
}

int LuaHudRect(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2), w = Num(L, 3), h = Num(L, 4);
    Hud().m_pDrawList->AddRectFilled(Point(x, y), Point(x + w, y + h), HudColor(Colour(L, 5), OptNum(L, 6, 1)));
    return 0;
}

int LuaHudRectOutline(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2), w = Num(L, 3), h = Num(L, 4);
    Hud().m_pDrawList->AddRect(Point(x, y), Point(x + w, y + h), HudColor(Colour(L, 5), OptNum(L, 6, 1)), 0.0f, 0,
                               OptNum(L, 7, 1.5f));
    return 0;
}

int LuaHudBand(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2), w = Num(L, 3), h = Num(L, 4);
    // A quarter of a percent of the picture's height, but at least 1.5: 1080 gives 2.7, and 600 or
    // less gives 1.5.
    const float edge = SDL_max(Hud().m_Picture.height * 0.0025f, 1.5f);
    HudBand(Hud().m_pDrawList, Point(x, y), Point(x + w, y + h), edge, OptNum(L, 5, 1));
    return 0;
}

int LuaHudText(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2), size = Num(L, 3);
    const uint32_t rgb = Colour(L, 4);
    const float alpha = Num(L, 5);
    const char* text = luaL_checkstring(L, 6);
    ImFont* font = LuaHudFontArg(L, 7);
    // A missing or nil argument keeps the shadow; only false removes it, since Lua counts 0 as
    // true.
    const bool shadow = lua_isnoneornil(L, 8) || lua_toboolean(L, 8);
    // Tested after all arguments are read, so a wrong font name raises an error even at a size
    // that draws nothing.
    if (!TextSizeDrawable(size))
        return 0;
    // Drawn before the text so that the text covers it, one unit right and down at three quarters
    // of the opacity.
    if (shadow)
        HudText(Hud().m_pDrawList, font, size, Point(x + 1, y + 1), HudColor(kTextShadowInk, alpha * 0.75f), text);
    HudText(Hud().m_pDrawList, font, size, Point(x, y), HudColor(rgb, alpha), text);
    return 0;
}

// Usable outside the pass, for layout ahead of drawing. Without an ImGui context the font is null,
// so the context test must come before HudTextSize; the answer is then 0, 0.
int LuaHudTextSize(lua_State* L)
{
    const float size = Num(L, 1);
    const char* text = luaL_checkstring(L, 2);
    ImFont* font = LuaHudFontArg(L, 3);
    const ImVec2 s =
        ImGui::GetCurrentContext() && TextSizeDrawable(size) ? HudTextSize(font, size, text) : ImVec2(0, 0);
    lua_pushnumber(L, s.x);
    lua_pushnumber(L, s.y);
    return 2;
}

int LuaHudLine(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x1 = Num(L, 1), y1 = Num(L, 2), x2 = Num(L, 3), y2 = Num(L, 4);
    Hud().m_pDrawList->AddLine(Point(x1, y1), Point(x2, y2), HudColor(Colour(L, 5), OptNum(L, 6, 1)),
                               OptNum(L, 7, 1.5f));
    return 0;
}

int LuaHudCircle(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2), radius = Num(L, 3);
    const ImU32 colour = HudColor(Colour(L, 4), OptNum(L, 5, 1));
    const bool filled = lua_isnoneornil(L, 6) || lua_toboolean(L, 6);
    const float thickness = OptNum(L, 7, 1.5f);
    // Clamped while still a lua_Integer, so a huge count becomes 512 instead of wrapping in the
    // cast to int. 0 lets ImGui choose the count from the radius.
    const int segments = int(SDL_clamp(luaL_optinteger(L, 8, 0), lua_Integer(0), lua_Integer(512)));
    if (filled)
        Hud().m_pDrawList->AddCircleFilled(Point(x, y), radius, colour, segments);
    else
        Hud().m_pDrawList->AddCircle(Point(x, y), radius, colour, segments, thickness);
    return 0;
}

int LuaHudProgressBar(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2), w = Num(L, 3), h = Num(L, 4);
    // Keeps the fill inside the bar: 1.4 fills it whole and -0.2 leaves only the background. With
    // w = 200, a fraction of 0.25 fills 50 units.
    const float fraction = SDL_clamp(Num(L, 5), 0.0f, 1.0f);
    const uint32_t fill = uint32_t(luaL_optinteger(L, 6, 0xC81822)) & 0xFFFFFFu;
    const uint32_t back = uint32_t(luaL_optinteger(L, 7, 0x18181B)) & 0xFFFFFFu;
    const float alpha = OptNum(L, 8, 0.9f);
    Hud().m_pDrawList->AddRectFilled(Point(x, y), Point(x + w, y + h), HudColor(back, alpha));
    if (fraction > 0.0f)
        Hud().m_pDrawList->AddRectFilled(Point(x, y), Point(x + fraction * w, y + h), HudColor(fill, alpha));
    return 0;
}

// Works outside the pass, as it only sets flags in the shared state. Names are compared ignoring
// case, and an unknown name changes nothing and raises no error.
int LuaHudSetVanillaVisible(lua_State* L)
{
    // A name's position is its index in m_abHudHidden, so the order matters. There must be
    // kModHudElements names: a shorter list would leave null pointers for the comparison below.
    static const char* const names[kModHudElements] = {"health", "weapon", "compass", "crosshair",
                                                       "info",   "actions", "rating"};
    const char* name = luaL_checkstring(L, 1);
    // The script passes visible, the flag stores hidden. A missing second argument counts as false
    // and hides the element.
    const uint8_t hidden = lua_toboolean(L, 2) ? 0 : 1;
    if (SDL_strcasecmp(name, "all") == 0) {
        for (uint8_t& flag : g_ModLua.m_Present.m_abHudHidden)
            flag = hidden;
        return 0;
    }
    for (int i = 0; i < kModHudElements; ++i) {
        if (SDL_strcasecmp(name, names[i]) == 0)
            g_ModLua.m_Present.m_abHudHidden[i] = hidden;
    }
    return 0;
}

int LuaHudIconTarget(lua_State* L)
{
    if (!InPass())
        return 0;
    HudIconTarget(Hud().m_pDrawList, Point(Num(L, 1), Num(L, 2)), Num(L, 3), OptNum(L, 4, 1));
    return 0;
}

// Returns x, y and true, or nil, nil and false when the projection fails or the point falls
// outside the picture.
int LuaHudWorldToScreen(lua_State* L)
{
    const float point[3] = {Num(L, 1), Num(L, 2), Num(L, 3)};
    float u = 0.0f, v = 0.0f, depth = 0.0f;
    if (HighlightProject(point, &u, &v, &depth) && u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) {
        // u and v are fractions of the picture: u = 0.25 on a width of 640 gives 160. The
        // picture's corner is left out because the drawing functions add it.
        lua_pushnumber(L, u * Hud().m_Picture.width);
        lua_pushnumber(L, v * Hud().m_Picture.height);
        lua_pushboolean(L, 1);
        return 3;
    }
    lua_pushnil(L);
    lua_pushnil(L);
    lua_pushboolean(L, 0);
    return 3;
}

int LuaHudGameHudShown(lua_State* L)
{
    lua_pushboolean(L, HudGameHudShown());
    return 1;
}

int LuaHudLogicalToScreen(lua_State* L)
{
    const float lx = Num(L, 1), ly = Num(L, 2);
    SHudPicture picture = Hud().m_Picture;
    // In the pass the stored picture is used; outside it, the local copy is refreshed when ImGui
    // has a context, leaving the shared state alone.
    if (!InPass() && ImGui::GetCurrentContext())
        HudGetPicture(&picture);
    const ImVec2 p = HudLogicalToScreen(picture, lx, ly);
    // Takes the picture's corner off again, since Point adds it when a script draws at the result.
    lua_pushnumber(L, p.x - picture.x);
    lua_pushnumber(L, p.y - picture.y);
    return 2;
}

int LuaHudEdgeShift(lua_State* L)
{
    lua_pushnumber(L, PortHudEdgeShift());
    return 1;
}

int LuaHudPreview(lua_State* L)
{
    // Only the variable's presence counts: a value of "0" also gives true.
    lua_pushboolean(L, SDL_getenv("KELVANE_HUD_PREVIEW") != nullptr);
    return 1;
}

int LuaHudArc(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2), radius = Num(L, 3);
    // Scripts give degrees, ImGui takes radians: 90 becomes about 1.571. Zero points right and,
    // with y growing downwards, angles run clockwise on screen.
    const float start = Num(L, 4) * float(M_PI) / 180.0f, end = Num(L, 5) * float(M_PI) / 180.0f;
    const ImU32 colour = HudColor(Colour(L, 6), OptNum(L, 7, 1));
    const float thickness = OptNum(L, 8, 1.5f);
    // The lower bound is 1 because ImGui takes 0 as a request to choose the count itself.
    const int segments = int(SDL_clamp(luaL_optinteger(L, 9, 32), lua_Integer(1), lua_Integer(512)));
    ImDrawList* list = Hud().m_pDrawList;
    list->PathArcTo(Point(x, y), radius, start, end, segments);
    // Flags of 0 leave the arc open. PathStroke also empties the list's path, so the next shape
    // does not start with these points.
    list->PathStroke(colour, 0, thickness);
    return 0;
}

// The table's type and length are checked before the pass test, so a malformed list raises an
// error even where nothing would be drawn.
int LuaHudPolygon(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Integer length = luaL_len(L, 1);
    // An odd length would leave an x without its y. The upper limit of 128 numbers is 64 points,
    // exactly what the array below holds.
    if (length % 2 != 0 || length < 6 || length > 128)
        return luaL_argerror(L, 1, "expected 3 to 64 points as x, y pairs");
    if (!InPass())
        return 0;
    const ImU32 colour = HudColor(Colour(L, 2), OptNum(L, 3, 1));
    const bool filled = lua_isnoneornil(L, 4) || lua_toboolean(L, 4);
    const float thickness = OptNum(L, 5, 1.5f);
    ImVec2 points[64];
    const int n = int(length / 2);
    for (int i = 0; i < n; ++i) {
        // Lua counts from 1, so point 0 is entries 1 and 2 and point 3 is entries 7 and 8. A hole
        // in the table reads as nil and raises an error in luaL_checknumber.
        lua_rawgeti(L, 1, 2 * i + 1);
        lua_rawgeti(L, 1, 2 * i + 2);
        points[i] = Point(float(luaL_checknumber(L, -2)), float(luaL_checknumber(L, -1)));
        // Drops both numbers each round; otherwise 64 points would pile 128 values on the Lua
        // stack.
        lua_pop(L, 2);
    }
    if (!filled) {
        Hud().m_pDrawList->AddPolyline(points, n, colour, ImDrawFlags_Closed, thickness);
        return 0;
    }
    // Sums twice the signed area. With y growing downwards a positive sum means clockwise on
    // screen: (0,0), (10,0), (10,10) gives 100.
    float area = 0.0f;
    for (int i = 0; i < n; ++i) {
        const ImVec2& a = points[i];
        const ImVec2& b = points[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    // ImGui expects filled shapes clockwise, or their smoothed edge falls on the inner side.
    // Scripts may list points either way round, so a negative area reverses them in place; with an
    // odd count the middle point stays put.
    if (area < 0.0f) {
        for (int i = 0; i < n / 2; ++i) {
            const ImVec2 t = points[i];
            points[i] = points[n - 1 - i];
            points[n - 1 - i] = t;
        }
    }
    Hud().m_pDrawList->AddConcavePolyFilled(points, n, colour);
    return 0;
}

int LuaHudGradientRect(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2), w = Num(L, 3), h = Num(L, 4);
    const uint32_t rgb = Colour(L, 5);
    const ImU32 left = HudColor(rgb, Num(L, 6));
    const ImU32 right = HudColor(rgb, Num(L, 7));
    // ImGui takes the corners from upper left clockwise, so this order fades from left to right.
    Hud().m_pDrawList->AddRectFilledMultiColor(Point(x, y), Point(x + w, y + h), left, right, right, left);
    return 0;
}

int LuaHudRadialGradient(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2);
    float inner = float(ModCheckFinite(L, 3));
    const float outer = float(ModCheckFinite(L, 4));
    const uint32_t rgb = Colour(L, 5);
    const ImU32 innerColour = HudColor(rgb, Num(L, 6));
    const ImU32 outerColour = HudColor(rgb, Num(L, 7));
    const int n = int(SDL_clamp(luaL_optinteger(L, 8, 64), lua_Integer(8), lua_Integer(512)));
    // A negative inner radius counts as 0, which turns the ring into a full disc.
    if (inner < 0.0f)
        inner = 0.0f;
    // Must leave before PrimReserve: once space is reserved, all of it has to be written.
    if (inner >= outer || outer > 8192.0f)
        return 0;
    ImDrawList* list = Hud().m_pDrawList;
    const ImVec2 c = Point(x, y);
    // The font texture's white pixel lets the vertex colours show unchanged.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // These counts must match the writes below exactly: n = 64 takes 384 indices and 130 vertices.
    // The extra pair of vertices repeats the first angle, so the last segment closes the ring
    // without wrapping its indices.
    list->PrimReserve(n * 6, (n + 1) * 2);
    // Read after PrimReserve, which may begin a new vertex range and set the current index back to
    // 0.
    const ImDrawIdx base = ImDrawIdx(list->_VtxCurrentIdx);
    for (int k = 0; k <= n; ++k) {
        const float a = float(k) * 2.0f * float(M_PI) / float(n);
        const float ca = std::cos(a), sa = std::sin(a);
        list->PrimWriteVtx(ImVec2(c.x + ca * inner, c.y + sa * inner), uv, innerColour);
        list->PrimWriteVtx(ImVec2(c.x + ca * outer, c.y + sa * outer), uv, outerColour);
    }
    // Vertices lie in pairs, inner then outer, so i0 and i0 + 1 are one spoke and i0 + 2 and i0 +
    // 3 the next. Triangles 0, 1, 3 and 0, 3, 2 cover the piece between them.
    for (int k = 0; k < n; ++k) {
        const ImDrawIdx i0 = ImDrawIdx(base + 2 * k);
        list->PrimWriteIdx(i0);
        list->PrimWriteIdx(ImDrawIdx(i0 + 1));
        list->PrimWriteIdx(ImDrawIdx(i0 + 3));
        list->PrimWriteIdx(i0);
        list->PrimWriteIdx(ImDrawIdx(i0 + 3));
        list->PrimWriteIdx(ImDrawIdx(i0 + 2));
    }
    return 0;
}

// Rounds to the nearest whole framebuffer pixel: at scale 2, 10.3 becomes 20.6, then 21, and
// returns as 10.5.
float Snap(float value, float scale)
{
    return std::round(value * scale) / scale;
}

int LuaHudPushClip(lua_State* L)
{
    if (!InPass())
        return 0;
    const float x = Num(L, 1), y = Num(L, 2);
    const float w = float(ModCheckFinite(L, 3)), h = float(ModCheckFinite(L, 4));
    const float sx = FramebufferScale(0), sy = FramebufferScale(1);
    const ImVec2 a = Point(x, y), b = Point(x + w, y + h);
    // Both corners are snapped rather than the size, so clips that share an edge meet on the same
    // pixel. The last argument intersects with the clip in force, so a nested clip cannot widen
    // it.
    Hud().m_pDrawList->PushClipRect(ImVec2(Snap(a.x, sx), Snap(a.y, sy)), ImVec2(Snap(b.x, sx), Snap(b.y, sy)), true);
    ++Hud().m_iClipDepth;
    return 0;
}

int LuaHudPopClip(lua_State* /*L*/)
{
    // The depth counts clips from push_clip, so a surplus pop_clip is ignored and does not remove
    // a rectangle that the list already had.
    if (!InPass() || Hud().m_iClipDepth <= 0)
        return 0;
    Hud().m_pDrawList->PopClipRect();
    --Hud().m_iClipDepth;
    return 0;
}

int LuaHudIcon(lua_State* L)
{
    // The order ties each name to its case number below, and the closing null ends the search in
    // luaL_checkoption.
    static const char* const names[] = {"point_of_interest", "exit",   "target", "person",
                                        "tesker",            "alert",  "trespass", "health", nullptr};
    // With no default, a missing or unknown name raises an error. This, the size and the options
    // are checked outside the pass too; x and y only inside it.
    const int which = luaL_checkoption(L, 1, nullptr, names);
    const float size = Num(L, 4);
    float alpha = 1.0f, angle = 0.0f;
    uint32_t rgb = 0xF2EEE6;
    bool hollow = false;
    // Each lua_getfield leaves one value on the stack, read at -1, and the four are popped
    // together. Absent fields are nil and keep the defaults.
    if (lua_istable(L, 5)) {
        lua_getfield(L, 5, "alpha");
        alpha = float(luaL_optnumber(L, -1, 1.0));
        lua_getfield(L, 5, "color");
        rgb = uint32_t(luaL_optinteger(L, -1, 0xF2EEE6)) & 0xFFFFFFu;
        lua_getfield(L, 5, "angle");
        angle = float(luaL_optnumber(L, -1, 0.0));
        lua_getfield(L, 5, "hollow");
        hollow = lua_toboolean(L, -1);
        lua_pop(L, 4);
    }
    if (!InPass())
        return 0;
    const float x = Num(L, 2), y = Num(L, 3);
    ImDrawList* list = Hud().m_pDrawList;
    const ImVec2 p = Point(x, y);
    switch (which) {
    case 0: HudIconPointOfInterest(list, p, size, alpha); break;
    case 1: HudIconExit(list, p, size, alpha); break;
    case 2: HudIconTarget(list, p, size, alpha); break;
    case 3: HudIconPerson(list, p, size, rgb, angle, hollow, alpha); break;
    case 4: HudIconTesker(list, p, size, angle, alpha); break;
    case 5: HudGlyphAlert(list, p, size, HudColor(rgb, alpha)); break;
    case 6: HudGlyphTrespass(list, p, size, HudColor(rgb, alpha)); break;
    // Only 7, health, gets here, because luaL_checkoption returns a position in the list of eight
    // names.
    default: HudGlyphHealth(list, p, size, HudColor(rgb, alpha)); break;
    }
    return 0;
}

const luaL_Reg s_aHudDraw[] = {
    {"size", LuaHudSize},
    {"rect", LuaHudRect},
    {"rect_outline", LuaHudRectOutline},
    {"band", LuaHudBand},
    {"text", LuaHudText},
    {"text_size", LuaHudTextSize},
    {"line", LuaHudLine},
    {"circle", LuaHudCircle},
    {"progress_bar", LuaHudProgressBar},
    {"set_vanilla_visible", LuaHudSetVanillaVisible},
    {"icon_target", LuaHudIconTarget},
    {"world_to_screen", LuaHudWorldToScreen},
    {"game_hud_shown", LuaHudGameHudShown},
    {"logical_to_screen", LuaHudLogicalToScreen},
    {"edge_shift", LuaHudEdgeShift},
    {"preview", LuaHudPreview},
    {"arc", LuaHudArc},
    {"polygon", LuaHudPolygon},
    {"gradient_rect", LuaHudGradientRect},
    {"radial_gradient", LuaHudRadialGradient},
    {"push_clip", LuaHudPushClip},
    {"pop_clip", LuaHudPopClip},
    {"icon", LuaHudIcon},
    {nullptr, nullptr},
};

}  // namespace

// A string must be one of the three names. Otherwise false means the body font, and whatever else
// comes, a missing argument included, means the condensed one.
ImFont* LuaHudFontArg(lua_State* L, int index)
{
    // Without an ImGui context a valid choice gives null, but a wrong name still raises its error.
    // Callers must not measure or draw with that null.
    const bool context = ImGui::GetCurrentContext() != nullptr;
    if (lua_type(L, index) == LUA_TSTRING) {
        const char* name = lua_tostring(L, index);
        if (SDL_strcmp(name, "condensed") == 0)
            return context ? HudCondensed() : nullptr;
        if (SDL_strcmp(name, "body") == 0)
            return context ? HudBody() : nullptr;
        if (SDL_strcmp(name, "heavy") == 0)
            return context ? HudHeavy() : nullptr;
        luaL_argerror(L, index, "expected \"condensed\", \"body\" or \"heavy\"");
        // Not reached, as luaL_argerror does not return; it is here for the compiler.
        return nullptr;
    }
    if (lua_isboolean(L, index) && !lua_toboolean(L, index))
        return context ? HudBody() : nullptr;
    return context ? HudCondensed() : nullptr;
}

void ModLuaRegisterHudDraw(lua_State* L)
{
    ModLuaAddNamespace(L, "hud", s_aHudDraw);
    ModLuaRegisterHudImages(L);
}
