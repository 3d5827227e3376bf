// The mods' HUD pass with its built-in overlays on against drawing the same primitives straight
// onto the ImGui background draw list, in the same run. On: heavy rain (180 streaks), the
// flashlight glow (ten discs of 64 segments), the CRT scan lines, sixteen ghost labels, the action
// prompt and the dialogue line, at 640 x 480; no mod listens. The reference draws the same lines,
// discs, rectangles, band and texts at positions worked out once before the run. The pass's own
// steps on top of that are a projection per ghost, the measuring of every text (each ghost name,
// the prompt, the line) and its formatting; they bound the ratio above 1. The ally, enforcer and
// contract overlays need game objects and are off. Each side runs one ImGui frame per call.
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/hud/hudprimitives.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/highlight.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modrenderhooks.h"
#include "host/mods/ui/modhudpass.h"

#include <SDL3/SDL_scancode.h>
#include <SDL3/SDL_stdinc.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One recorded draw call, whose fields change meaning with the kind. m_A is a line's start, a
// disc's centre, a box's upper left corner or a text's position; m_B is the line's end or the
// box's lower right corner, and stays zero for discs and texts. m_fSize is a thickness, a radius
// or a font size, and boxes and bands leave it at 0.
struct SPrimitive {
    int m_iKind;   // 0 line, 1 disc, 2 rectangle, 3 rounded rectangle, 4 text, 5 band
    ImVec2 m_A, m_B;
    float m_fSize;
    ImU32 m_uColour;
    // Holds 63 characters and the terminator; SDL_strlcpy cuts anything longer, which would make
    // the reference draw fewer glyphs. The longest text here, the dialogue line, has 38.
    char m_szText[64];
    ImFont* m_pFont;
};

// The constructor sets up the global mod state, the view, the ImGui context and the camera, then
// Record turns them into a fixed list of primitives. Ours and Reference can then run in any order,
// as long as nothing else changes that global state or the current context.
class HudPassScene {
public:
    HudPassScene()
    {
        ModLuaResetRuntime();
        g_ModLua.m_pState = ModLuaNewState();
        SModPresentState& present = g_ModLua.m_Present;
        present.m_iWeatherKind = 1;
        present.m_fWeatherIntensity = 2.0f;
        ModLuaSeedWeather(present.m_aParticles);
        present.m_bBlackout = 1;
        present.m_bFlashlight = 1;
        // Record multiplies the discs' alpha by the same 0.85 as a literal, so a change here has
        // to be made there too.
        present.m_fFlashlightStrength = 0.85f;
        present.m_Shader.m_lPreset = 4;
        for (int i = 0; i < kModGhosts; ++i) {
            SModGhost& ghost = g_ModLua.m_Sim.m_aGhosts[i];
            ghost.m_bUsed = 1;
            SDL_snprintf(ghost.m_szName, sizeof(ghost.m_szName), "Ghost %d", i);
            ghost.m_uTieColour = 0x40A0FF;
            // The ghosts are placed to stay in view. With the camera below, ghost 0 (x -160, z
            // 600) has clip x -320 over w 1800, about -0.18, and ghost 15 (x 140, z 750) has 280
            // over 2250, about 0.12, both well within -1 to 1.
            ghost.m_fX = float(i * 20 - 160);
            ghost.m_fZ = 600.0f + float(i * 10);
        }
        SModLuaAction& action = g_ModLua.m_aActions[0];
        action.m_bUsed = 1;
        action.m_iKey = SDL_SCANCODE_E;
        // Record spells out the finished prompt, "[E]  Open the gate", by hand. The key, this
        // label and that string have to change together, or the two sides draw different numbers
        // of glyphs.
        SDL_strlcpy(action.m_szLabel, "Open the gate", sizeof(action.m_szLabel));
        g_ModLua.m_iActionFocus = 0;
        SModDialogueLine& line = g_ModLua.m_Ai.m_Dialogue;
        SDL_strlcpy(line.m_szSpeaker, "Guard", sizeof(line.m_szSpeaker));
        SDL_strlcpy(line.m_szText, "Who goes there? Show yourself.", sizeof(line.m_szText));
        line.m_fTime = 5.0f;

        GpuViewCompute(640, 480, 0, 0, 1);
        m_pContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from loading or saving its settings file, so the run neither depends on the
        // working directory nor writes to it.
        io.IniFilename = nullptr;
        io.Fonts->AddFontDefault();
        // No renderer backend is set up here to build the font atlas, and it has to exist before
        // the first NewFrame.
        io.Fonts->Build();
        io.DisplaySize = ImVec2(640, 480);
        io.DeltaTime = 1.0f / 30.0f;
        // A main camera: x doubled, clip w three times z.
        float rootToClip[16] = {};
        rootToClip[0] = 2.0f;
        rootToClip[5] = 1.0f;
        rootToClip[11] = 3.0f;
        rootToClip[14] = 1.0f;
        SDrawListSDL list;
        SDL_zero(list);
        const unsigned full[4] = {0, 0, 512, 448};
        // HighlightProject takes no matrix of its own, so the camera is handed over here, before
        // Record projects the ghosts.
        HighlightFlush(&list, rootToClip, full);
        Record();
    }

    // NewFrame empties the background list, so each call starts from nothing. EndFrame without
    // Render closes the frame without assembling draw data, which keeps rendering work out of the
    // time.
    __attribute__((noinline)) void Ours()
    {
        ImGui::NewFrame();
        ModRuntimeHudDraw();
        benchmark::DoNotOptimize(ImGui::GetBackgroundDrawList()->VtxBuffer.Data);
        ImGui::EndFrame();
    }
    // Opens and closes a frame just as Ours does. That shared cost is in both times and pulls the
    // ratio slightly towards 1.
    __attribute__((noinline)) void Reference()
    {
        ImGui::NewFrame();
        DrawReference();
        benchmark::DoNotOptimize(ImGui::GetBackgroundDrawList()->VtxBuffer.Data);
        ImGui::EndFrame();
    }

private:
    // The pass's primitives, taken from one pass's draw calls by replaying its steps once.
    void Record()
    {
        ImGui::NewFrame();
        SHudPicture picture;
        HudGetPicture(&picture);
        const SModPresentState& present = g_ModLua.m_Present;
        // Turns fractions of the picture into pixels: for a 640 x 480 picture at the origin, (0.5,
        // 0.78) becomes (320, 374.4).
        auto at = [&](float a, float b) { return ImVec2(picture.x + a * picture.width, picture.y + b * picture.height); };
        for (int i = 0; i < kModWeatherParticles; ++i) {
            const SModWeatherParticle& w = present.m_aParticles[i];
            const ImVec2 p = at(w.m_fX, w.m_fY);
            Add({0, p, ImVec2(p.x + w.m_fDrift * 45.0f, p.y + w.m_fLength * picture.scale * 0.55f), 1.3f,
                 HudColor(0xC8DCFF, 0.42f), "", nullptr});
        }
        // Ten concentric discs, t running from 0 to 1. At a height of 480 the radius shrinks from
        // 230.4 to 38.4 while the alpha rises from 0.0136 to 0.0255, so the overlaps build up
        // towards the centre.
        for (int i = 0; i <= 9; ++i) {
            const float t = float(i) / 9.0f;
            Add({1, at(0.5f, 0.48f), ImVec2(), 0.48f * picture.height - 0.40f * picture.height * t,
                 HudColor(i <= 5 ? 0xFFECC8 : 0xFFF8E6, (t * 0.014f + 0.016f) * 0.85f), "", nullptr});
        }
        // Both ends are included: a picture 480 high starting at 0 gets lines at 0, 3, up to 480,
        // which is 161 lines and not 160.
        for (float y = picture.y; y <= picture.y + picture.height; y += 3.0f)
            Add({0, ImVec2(picture.x, y), ImVec2(picture.x + picture.width, y), 1.0f, IM_COL32(0, 0, 0, 68), "", nullptr});
        for (const SModGhost& ghost : g_ModLua.m_Sim.m_aGhosts) {
            const float point[3] = {ghost.m_fX, ghost.m_fY + 190.0f, ghost.m_fZ};
            float u = 0, v = 0, depth = 0;
            // A failed projection ends the test before u and v are looked at. A ghost outside the
            // picture gets neither box nor text.
            if (!HighlightProject(point, &u, &v, &depth) || u < 0 || u > 1 || v < 0 || v > 1)
                continue;
            const float size = picture.height * 0.017f;
            const ImVec2 t = HudTextSize(HudCondensed(), size, ghost.m_szName);
            const ImVec2 p = at(u, v);
            // Added before the text because the draw list paints in order. The box leaves 6 pixels
            // at each side of the text and 3 above and below it.
            Add({3, ImVec2(p.x - t.x / 2 - 6, p.y - t.y - 4), ImVec2(p.x + t.x / 2 + 6, p.y + 2), 0,
                 HudColor(0x060607, 0.72f), "", nullptr});
            SPrimitive text{4, ImVec2(p.x - t.x / 2, p.y - t.y - 1), ImVec2(), size, HudColor(0x40A0FF, 1), "", HudCondensed()};
            SDL_strlcpy(text.m_szText, ghost.m_szName, sizeof(text.m_szText));
            Add(text);
        }
        {
            const char* prompt = "[E]  Open the gate";
            const float size = picture.height * 0.024f;
            const ImVec2 t = HudTextSize(HudCondensed(), size, prompt);
            const ImVec2 c = at(0.5f, 0.78f);
            const float mx = 0.02f * picture.height, my = 0.01f * picture.height;
            // The band carries no size or colour; DrawReference passes HudBand its fixed values.
            Add({5, ImVec2(c.x - t.x / 2 - mx, c.y - my), ImVec2(c.x + t.x / 2 + mx, c.y + t.y + my), 0, 0, "", nullptr});
            SPrimitive text{4, ImVec2(c.x - t.x / 2, c.y), ImVec2(), size, HudColor(0xEECA4C, 1), "", HudCondensed()};
            SDL_strlcpy(text.m_szText, prompt, sizeof(text.m_szText));
            Add(text);
        }
        {
            const char* said = "Guard:  Who goes there? Show yourself.";
            const float size = picture.height * 0.022f;
            const ImVec2 t = HudTextSize(HudBody(), size, said);
            const ImVec2 c = at(0.5f, 0.875f);
            const float mx = 0.022f * picture.height, my = 0.01f * picture.height;
            Add({2, ImVec2(c.x - t.x / 2 - mx, c.y - my), ImVec2(c.x + t.x / 2 + mx, c.y + t.y + my), 0,
                 HudColor(0x060607, 0.82f), "", nullptr});
            SPrimitive text{4, ImVec2(c.x - t.x / 2, c.y), ImVec2(), size, HudColor(0xF2EEE6, 1), "", HudBody()};
            SDL_strlcpy(text.m_szText, said, sizeof(text.m_szText));
            Add(text);
        }
        ImGui::EndFrame();
        ImGui::NewFrame();
        ModRuntimeHudDraw();
        // Read before the next NewFrame, which clears the list. Comparing the two counts catches a
        // primitive missing on one side, but equal counts say nothing about positions or colours.
        const int ours = ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
        ImGui::EndFrame();
        ImGui::NewFrame();
        DrawReference();
        const int reference = ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
        ImGui::EndFrame();
        // A mismatch is reported and the run goes on, so look at stderr before relying on the
        // ratio.
        if (ours != reference)
            std::fprintf(stderr, "mods_hudpass: the pass drew %d vertices, the reference %d\n", ours, reference);
    }
    void DrawReference()
    {
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        for (const SPrimitive& p : m_Primitives) {
            switch (p.m_iKind) {
            case 0: list->AddLine(p.m_A, p.m_B, p.m_uColour, p.m_fSize); break;
            // The explicit 64 segments fix the vertex count; left to itself, ImGui would choose
            // the segments from the radius.
            case 1: list->AddCircleFilled(p.m_A, p.m_fSize, p.m_uColour, 64); break;
            case 2: list->AddRectFilled(p.m_A, p.m_B, p.m_uColour); break;
            case 3: list->AddRectFilled(p.m_A, p.m_B, p.m_uColour, 2.0f); break;
            case 4: list->AddText(p.m_pFont, p.m_fSize, p.m_A, p.m_uColour, p.m_szText); break;
            default: HudBand(list, p.m_A, p.m_B, 2.5f, 0.92f); break;
            }
        }
    }
    void Add(const SPrimitive& p) { m_Primitives.push_back(p); }

    ImGuiContext* m_pContext = nullptr;
    std::vector<SPrimitive> m_Primitives;
};

// The benchmark library may call the benchmark function several times while settling the iteration
// count. The static keeps the setup and Record to a single run, on the first call and outside the
// timed part.
HudPassScene& Scene()
{
    static HudPassScene* s_pScene = new HudPassScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_ModsHudPass(benchmark::State& state)
{
    HudPassScene& scene = Scene();
    double ours = 0.0, reference = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        scene.Ours();
        const double a = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        scene.Reference();
        const double b = std::chrono::duration<double>(Clock::now() - start).count();
        ours += a;
        reference += b;
        // Reports the pass's time alone, so the reference running in the same iteration does not
        // enter the benchmark's main figure. This takes effect through UseManualTime at the
        // registration.
        state.SetIterationTime(a);
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = ours / reference;
    state.counters["us/pass"] = ours * 1e6 / n;
    state.counters["ref us/pass"] = reference * 1e6 / n;
}
BENCHMARK(BM_ModsHudPass)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
