/*
 * Draws the mods' overlay over the game picture on ImGui's background list, behind the ImGui
 * windows. A cheap test first decides whether a frame needs the pass; the draw then lays down
 * weather, flashlight, scan lines, labels, the contract panel, the prompt and dialogue, later
 * layers covering earlier ones. Last it fires "hud_draw", and only during that event are the draw
 * list and the in-HUD flag set for listeners to use. Positions are mostly fractions of the picture
 * rectangle, so the layout follows its size.
 */
#include "host/mods/ui/modhudpass.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/actors/tk3actor.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/hud/hudprimitives.h"
#include "host/gpu/highlight.h"
#include "host/mods/api/apiworld.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luacost.h"
#include "host/mods/lua/luaevents.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modcontracts.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>

namespace {

constexpr uint32_t kShadowInk = 0x060607;

// Maps fractions of the picture to screen pixels: in a picture 1920 wide at x 0, a = 0.5 gives
// 960.
ImVec2 At(const SHudPicture& p, float a, float b)
{
    return ImVec2(p.x + a * p.width, p.y + b * p.height);
}

// Lifts the point along y before projecting, so a label sits above a figure's origin. False when
// the projection fails or lands outside the picture; u and v are then not to be used.
bool ProjectRaised(const float* position, float raise, float* u, float* v)
{
    const float point[3] = {position[0], position[1] + raise, position[2]};
    float depth = 0.0f;
    return HighlightProject(point, u, v, &depth) && *u >= 0.0f && *u <= 1.0f && *v >= 0.0f && *v <= 1.0f;
}

bool AnyListener(const char* event)
{
    for (int i = 0; i < g_ModLua.m_iListenerCount; ++i) {
        const SModLuaListener& l = g_ModLua.m_aListeners[i];
        // A slot within the count can hold a dead reference, so both of Lua's no-value references
        // are passed over before the name is compared.
        if (l.m_iRef != LUA_NOREF && l.m_iRef != LUA_REFNIL && SDL_strcmp(l.m_szEvent, event) == 0)
            return true;
    }
    return false;
}

void DrawFlashlight(ImDrawList* list, const SHudPicture& picture)
{
    const SModPresentState& present = g_ModLua.m_Present;
    const ImVec2 c = At(picture, 0.5f, 0.48f);
    // Ten discs on one centre shrink from 0.48 to 0.08 of the height while their alpha grows from
    // 0.016 to 0.030, before strength. They overlap, so the light adds up towards the middle and
    // fades at the rim.
    for (int i = 0; i <= 9; ++i) {
        const float t = float(i) / 9.0f;
        const float radius = 0.48f * picture.height - 0.40f * picture.height * t;
        const uint32_t rgb = i <= 5 ? 0xFFECC8 : 0xFFF8E6;
        list->AddCircleFilled(c, radius, HudColor(rgb, (t * 0.014f + 0.016f) * present.m_fFlashlightStrength), 64);
    }
}

void DrawScanLines(ImDrawList* list, const SHudPicture& picture)
{
    const ImU32 colour = IM_COL32(0, 0, 0, 68);
    // One line each 3 pixels whatever the resolution: a picture 1080 high from y 0 gets 361 lines.
    for (float y = picture.y; y <= picture.y + picture.height; y += 3.0f)
        list->AddLine(ImVec2(picture.x, y), ImVec2(picture.x + picture.width, y), colour, 1.0f);
}

void DrawGhosts(ImDrawList* list, const SHudPicture& picture)
{
    for (const SModGhost& ghost : g_ModLua.m_Sim.m_aGhosts) {
        if (!ghost.m_bUsed)
            continue;
        const float position[3] = {ghost.m_fX, ghost.m_fY, ghost.m_fZ};
        float u = 0.0f, v = 0.0f;
        // 190 units above the ghost's position; ghosts out of view get no label.
        if (!ProjectRaised(position, 190.0f, &u, &v))
            continue;
        const char* name = ghost.m_szLabel[0] ? ghost.m_szLabel : ghost.m_szName;
        const float size = picture.height * 0.017f;
        ImFont* font = HudCondensed();
        const ImVec2 t = HudTextSize(font, size, name);
        const ImVec2 p = At(picture, u, v);
        // The box ends just below the projected point and grows upwards with the text, with 6
        // pixels of margin on either side.
        list->AddRectFilled(ImVec2(p.x - t.x / 2 - 6, p.y - t.y - 4), ImVec2(p.x + t.x / 2 + 6, p.y + 2),
                            HudColor(kShadowInk, 0.72f), 2.0f);
        HudText(list, font, size, ImVec2(p.x - t.x / 2, p.y - t.y - 1), HudColor(ghost.m_uTieColour, 1.0f), name);
    }
}

void DrawMarkers(ImDrawList* list, const SHudPicture& picture)
{
    for (const SModAiTag& tag : g_ModLua.m_Ai.m_aTags) {
        if (!tag.m_bUsed || !(tag.m_bEnforcer || tag.m_bAlly))
            continue;
        // The ref is resolved anew each frame, and tags whose object is gone or is no ZActor are
        // skipped, which makes the cast below valid.
        ZGEOM* geom = ModRefToGeom(tag.m_lRef);
        if (!geom || !geom->m_pBaseGeom || !geom->IsA<ZActor>())
            continue;
        float root[3] = {0.0f, 0.0f, 0.0f};
        static_cast<ZActor*>(geom)->GetRootPoint(root);
        float u = 0.0f, v = 0.0f;
        if (ProjectRaised(root, 195.0f, &u, &v))
            ModHudDrawMarker(list, picture, tag, At(picture, u, v));
    }
}

// Carries the wanted text into the scene walk and the answer back out.
struct SDeadSearch {
    const char* m_pText;
    bool m_bFound;
};

// Returning false ends the walk at the first match. The name test ignores case and accepts a part
// of the name, so "guard" is met by a dead "Guard_02".
bool VisitDead(void* context, ZBaseGeom* record)
{
    auto* search = static_cast<SDeadSearch*>(context);
    ZTK3Actor* actor = ModRecordActor(record);
    if (actor && actor->IsDead() && SDL_strcasestr(ModRecordName(record), search->m_pText)) {
        search->m_bFound = true;
        return false;
    }
    return true;
}

// One dead match is enough, even if other actors with a matching name live. Empty text would match
// any name, so callers must rule it out.
bool TargetDead(const char* text)
{
    SDeadSearch search{text, false};
    ModWalkScene(VisitDead, &search);
    return search.m_bFound;
}

// Text centred at c with its top at c.y over a band or box with the margins.
void DrawPrompt(ImDrawList* list, const SHudPicture& picture)
{
    // Indexes without a check; ModRuntimeHudDraw has tested the focus range and the slot's use
    // before calling.
    const SModLuaAction& action = g_ModLua.m_aActions[g_ModLua.m_iActionFocus];
    char text[128];
    const char* key = SDL_GetScancodeName(SDL_Scancode(action.m_iKey));
    SDL_snprintf(text, sizeof(text), "[%s]  %s", key ? key : "", action.m_szLabel);
    ImFont* font = HudCondensed();
    const float size = picture.height * 0.024f;
    const ImVec2 t = HudTextSize(font, size, text);
    const ImVec2 c = At(picture, 0.5f, 0.78f);
    const float mx = 0.02f * picture.height, my = 0.01f * picture.height;
    HudBand(list, ImVec2(c.x - t.x / 2 - mx, c.y - my), ImVec2(c.x + t.x / 2 + mx, c.y + t.y + my), 2.5f, 0.92f);
    HudText(list, font, size, ImVec2(c.x - t.x / 2, c.y), HudColor(0xEECA4C, 1.0f), text);
}

void DrawDialogue(ImDrawList* list, const SHudPicture& picture)
{
    const SModDialogueLine& line = g_ModLua.m_Ai.m_Dialogue;
    char text[340];
    SDL_snprintf(text, sizeof(text), "%s:  %s", line.m_szSpeaker, line.m_szText);
    ImFont* font = HudBody();
    const float size = picture.height * 0.022f;
    const ImVec2 t = HudTextSize(font, size, text);
    // Lies lower than the action prompt at 0.78, so both can be on screen together.
    const ImVec2 c = At(picture, 0.5f, 0.875f);
    const float mx = 0.022f * picture.height, my = 0.01f * picture.height;
    list->AddRectFilled(ImVec2(c.x - t.x / 2 - mx, c.y - my), ImVec2(c.x + t.x / 2 + mx, c.y + t.y + my),
                        HudColor(kShadowInk, 0.82f));
    HudText(list, font, size, ImVec2(c.x - t.x / 2, c.y), HudColor(0xF2EEE6, 1.0f), text);
}

}  // namespace

// Answers whether the pass has anything to do, with plain flags first and the table scans and
// string compares last. It is wider than what ModRuntimeHudDraw paints: a visible UI or console
// and "ui_draw" listeners count too.
bool ModRuntimeHudWanted()
{
    if (!g_ModLua.m_pState)
        return false;
    const SModPresentState& present = g_ModLua.m_Present;
    if (g_ModLua.m_Ui.m_bVisible || g_ModLua.m_bConsoleVisible || present.m_iWeatherKind != 0 ||
        present.m_bBlackout || present.m_bFlashlight || g_ModLua.m_Ai.m_Dialogue.m_fTime > 0.0f ||
        g_ModLua.m_iActionFocus >= 0 || present.m_Shader.m_lPreset == 4 || ModContractsActive())
        return true;
    for (const SModAiTag& tag : g_ModLua.m_Ai.m_aTags) {
        if (tag.m_bUsed && (tag.m_bAlly || tag.m_bEnforcer))
            return true;
    }
    for (const SModGhost& ghost : g_ModLua.m_Sim.m_aGhosts) {
        if (ghost.m_bUsed)
            return true;
    }
    return AnyListener("hud_draw") || AnyListener("ui_draw");
}

void ModHudDrawWeather(ImDrawList* list, const SHudPicture& picture)
{
    const SModPresentState& present = g_ModLua.m_Present;
    const float intensity = present.m_fWeatherIntensity;
    // Below 0.1 the count is held at 18, the value 0.1 itself would give. 0.5 gives 90, and 1 or
    // more gives 180; the loop is also bounded by the particle array.
    const int n = intensity < 0.1f ? 18 : int(SDL_min(intensity, 1.0f) * 180.0f);
    const float s = picture.scale;
    for (int i = 0; i < n && i < kModWeatherParticles; ++i) {
        const SModWeatherParticle& particle = present.m_aParticles[i];
        const ImVec2 p = At(picture, particle.m_fX, particle.m_fY);
        // Kind 1 draws streaks slanted by each particle's drift, kinds 2 and 3 draw dots. Another
        // kind draws nothing.
        if (present.m_iWeatherKind == 1)
            list->AddLine(p, ImVec2(p.x + particle.m_fDrift * 45.0f, p.y + particle.m_fLength * s * 0.55f),
                          HudColor(0xC8DCFF, 0.42f), 1.3f);
        else if (present.m_iWeatherKind == 2)
            list->AddCircleFilled(p, s * 2.2f * 0.5f, HudColor(0xF4F8FF, 0.72f));
        else if (present.m_iWeatherKind == 3)
            list->AddCircleFilled(p, s * 1.9f * 0.5f, HudColor(0xFF9248, 0.65f));
    }
}

void ModHudDrawMarker(ImDrawList* list, const SHudPicture& picture, const SModAiTag& tag, ImVec2 p)
{
    // A tag with both flags is shown as an enforcer, since this branch returns before the ally
    // text.
    if (tag.m_bEnforcer) {
        list->AddCircleFilled(p, 6.0f, HudColor(kShadowInk, 0.85f));
        const float s = tag.m_fSuspicion;
        // Red above 0.65, amber above 0.15, white otherwise. A suspicion of 0.5 gives an amber dot
        // and a bar 18 of 36 pixels long.
        const uint32_t rgb = s > 0.65f ? 0xE02828 : (s > 0.15f ? 0xF0B020 : 0xFFFFFF);
        list->AddCircleFilled(p, 4.2f, HudColor(rgb, 1.0f));
        if (s > 0.05f)
            list->AddRectFilled(ImVec2(p.x - 18, p.y - 14), ImVec2(p.x - 18 + s * 36, p.y - 10), HudColor(rgb, 0.95f));
        return;
    }
    ImFont* font = HudCondensed();
    const float size = picture.height * 0.015f;
    const char* text = "ORESK ALLY";
    const ImVec2 t = HudTextSize(font, size, text);
    HudText(list, font, size, ImVec2(p.x - t.x / 2, p.y - t.y), HudColor(0x38D0FF, 1.0f), text);
}

void ModHudDrawContract(ImDrawList* list, const SHudPicture& picture, const SModContract& contract)
{
    const float f = picture.height * 0.016f;
    const float left = picture.x + 0.76f * picture.width;
    const float top = picture.y + 0.08f * picture.height;
    // The count comes from the contract, so it is clamped before it sizes the panel and indexes
    // the targets.
    const int count = SDL_clamp(contract.m_iTargetCount, 0, kModContractTargetMax);
    const float right = left + 0.215f * picture.width;
    // Height grows with the list: four targets take 0.055 + 4 * 0.024 = 0.151 of the picture
    // height.
    list->AddRectFilled(ImVec2(left, top), ImVec2(right, top + picture.height * (0.055f + 0.024f * float(count))),
                        HudColor(kShadowInk, 0.82f));
    list->AddRectFilled(ImVec2(left, top), ImVec2(right, top + 2.5f), HudColor(0xC81822, 1.0f));
    char line[128];
    SDL_snprintf(line, sizeof(line), "CONTRACT: %s", contract.m_szTitle);
    ImFont* font = HudCondensed();
    HudText(list, font, f, ImVec2(left + 10, top + 7), HudColor(0xF0B830, 1.0f), line);
    float y = top + f + 14;
    for (int i = 0; i < count; ++i) {
        // The empty check must come first, as an empty target would match any dead actor. Each
        // named target costs a scene walk per drawn frame.
        const bool dead = contract.m_aszTargets[i][0] && TargetDead(contract.m_aszTargets[i]);
        SDL_snprintf(line, sizeof(line), "%s %s", dead ? "[X]" : "[ ]", contract.m_aszTargets[i]);
        HudText(list, font, f * 0.92f, ImVec2(left + 12, y), HudColor(dead ? 0x58E078 : 0xF2EEE6, 1.0f), line);
        y += f + 5;
    }
}

void ModRuntimeHudDraw()
{
    if (!g_ModLua.m_pState || !ModRuntimeHudWanted())
        return;
    // A scoped object that lives until the function returns, so the drawing and the listeners'
    // event both fall within its lifetime.
    const SModLuaRuntimeTimer timer;
    SHudPicture picture;
    HudGetPicture(&picture);
    // Written as a negated test so that a NaN height is turned away along with zero.
    if (!(picture.height > 0.0f))
        return;
    SModHudState& hud = g_ModLua.m_Hud;
    hud.m_Picture = picture;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    hud.m_pDrawList = list;
    const SModPresentState& present = g_ModLua.m_Present;
    if (present.m_iWeatherKind != 0)
        ModHudDrawWeather(list, picture);
    if (present.m_bBlackout && present.m_bFlashlight)
        DrawFlashlight(list, picture);
    if (present.m_Shader.m_lPreset == 4)
        DrawScanLines(list, picture);
    DrawGhosts(list, picture);
    DrawMarkers(list, picture);
    const SModContract* contract = ModContractsActive();
    // An active contract alone makes the pass run, but its panel appears only in a known gameplay
    // scene.
    if (contract && g_ModLua.m_bSceneKnown && IsGameplayScene(g_ModLua.m_szScene))
        ModHudDrawContract(list, picture, *contract);
    // ModRuntimeHudWanted tests only for a focus of 0 or more; the upper bound and the used flag
    // are settled here, before DrawPrompt indexes the array.
    if (g_ModLua.m_iActionFocus >= 0 && g_ModLua.m_iActionFocus < kModLuaActions &&
        g_ModLua.m_aActions[g_ModLua.m_iActionFocus].m_bUsed)
        DrawPrompt(list, picture);
    if (g_ModLua.m_Ai.m_Dialogue.m_fTime > 0.0f && g_ModLua.m_Ai.m_Dialogue.m_szText[0])
        DrawDialogue(list, picture);
    hud.m_bInHud = 1;
    // Starts the count of clip rectangles for this event at zero, so the loop after it pops just
    // what the listeners left open. Leftovers would clip whatever is drawn on the shared
    // background list next.
    hud.m_iClipDepth = 0;
    FireEvent("hud_draw", 0);
    for (; hud.m_iClipDepth > 0; --hud.m_iClipDepth)
        list->PopClipRect();
    hud.m_bInHud = 0;
    // The pointer is valid for this frame's list only, so it is cleared once the event is over.
    hud.m_pDrawList = nullptr;
}
