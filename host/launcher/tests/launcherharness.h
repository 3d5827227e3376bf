// A headless ImGui frame around the launcher's rows with SDL's virtual gamepads, whole launcher
// frames with a key pressed, and the texts a rendered frame drew, read back from its glyphs.
#pragma once

#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherrun.h"
#include "host/launcher/launcherwidgets.h"
#include "host/settings.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace launchertest {

// A headless ImGui frame around the launcher's rows, with SDL's virtual gamepads.
class LauncherHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_GAMECONTROLLERTYPE, "0x1234/0x5678=PS4");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        m_pContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
        io.DisplaySize = ImVec2(800, 1000);
        s_Page = SLauncherPage{};
        s_Page.m_fScale = 1.0f;
        s_Page.m_fWidth = 800.0f;
        s_Page.m_bRowsFocused = true;
        s_FocusAnim = SFocusAnim{};
        *LauncherState() = SLauncherState{};
        LauncherState()->m_iCaptureRow = -1;
        LauncherState()->m_iCaptureColumn = -1;
        *LauncherBindingCell() = 0;
    }
    void TearDown() override
    {
        LauncherCloseGamepads();
        for (SDL_JoystickID id : m_Attached)
            SDL_DetachVirtualJoystick(id);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        SDL_ResetHint(SDL_HINT_GAMECONTROLLERTYPE);
        ImGui::DestroyContext(m_pContext);
        *LauncherState() = SLauncherState{};
        Settings()->m_eButtonIcons = ICONS_AUTO;
    }
    SDL_JoystickID Attach(Uint16 product)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.vendor_id = 0x1234;
        desc.product_id = product;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        desc.name = "kelvane launcher pad";
        const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
        EXPECT_NE(id, 0u) << SDL_GetError();
        m_Attached.push_back(id);
        return id;
    }
    void Detach(SDL_JoystickID id)
    {
        SDL_DetachVirtualJoystick(id);
        m_Attached.erase(std::find(m_Attached.begin(), m_Attached.end(), id));
    }
    // The virtual pads' state through SDL, then the launcher's events.
    void Pump()
    {
        SDL_UpdateJoysticks();
        LauncherPumpEvents();
    }
    // One frame: the gamepad fed, the navigation read, `rows` drawn.
    void Frame(const std::function<void()>& rows, SLauncherInput input = {}, bool feed = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        if (feed)
            LauncherFeedGamepad();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        if (feed)
            LauncherReadNavigation(false);
        else
            s_Input = input;
        s_Page.m_iRowCount = 0;
        s_Page.m_bLeftRightClaimed = false;
        s_Page.m_bClearClaimed = false;
        s_FocusAnim.m_bHasTarget = false;
        s_FocusAnim.m_bAnimated = false;
        rows();
        ImGui::End();
        ImGui::Render();
    }
    ImGuiContext* m_pContext = nullptr;
    std::vector<SDL_JoystickID> m_Attached;
};

// Whole frames with keys pressed for one frame and let go in the next.
inline void KeyFrame(ImGuiKey key)
{
    for (bool down : {true, false}) {
        if (key != ImGuiKey_None)
            ImGui::GetIO().AddKeyEvent(key, down);
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        DrawFrame();
        ImGui::Render();
    }
}

// A line of text the last rendered frame drew, read back from its glyph quads through the font
// atlas (spaces draw nothing, so they are not in it), the colour and top-left corner of its first
// glyph.
struct SDrawnText {
    std::string m_sText;
    ImU32 m_uColour;
    ImVec2 m_vMin;
};

inline void AppendUtf8(std::string* out, unsigned c)
{
    if (c < 0x80) {
        *out += char(c);
    } else if (c < 0x800) {
        *out += char(0xC0 | (c >> 6));
        *out += char(0x80 | (c & 0x3F));
    } else {
        *out += char(0xE0 | (c >> 12));
        *out += char(0x80 | ((c >> 6) & 0x3F));
        *out += char(0x80 | (c & 0x3F));
    }
}

inline std::vector<SDrawnText> DrawnTexts()
{
    std::map<std::pair<float, float>, unsigned> glyphs;  // a glyph's top-left texture corner
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    for (int b = 0; b < atlas->Builder->BakedPool.Size; ++b)
        for (const ImFontGlyph& g : atlas->Builder->BakedPool[b].Glyphs)
            if (g.Visible)
                glyphs[{g.U0, g.V0}] = g.Codepoint;
    std::vector<SDrawnText> texts;
    ImVec2 lastMin, lastMax;
    float runHeight = 0.0f;
    const ImDrawData* data = ImGui::GetDrawData();
    for (const ImDrawList* list : data->CmdLists) {
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            for (unsigned k = 0; k + 6 <= cmd.ElemCount;) {
                const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset + k;
                const bool quad = idx[1] == idx[0] + 1 && idx[2] == idx[0] + 2 && idx[3] == idx[0] && idx[4] == idx[0] + 2 &&
                                  idx[5] == idx[0] + 3;
                const ImDrawVert* v = list->VtxBuffer.Data + cmd.VtxOffset + idx[0];
                const auto glyph = quad ? glyphs.find({v[0].uv.x, v[0].uv.y}) : glyphs.end();
                if (glyph == glyphs.end()) {
                    k += 3;
                    continue;
                }
                k += 6;
                const ImVec2 min = v[0].pos, max = v[2].pos;
                runHeight = SDL_max(runHeight, max.y - min.y);
                const bool sameLine = !texts.empty() && texts.back().m_uColour == v[0].col && min.x > lastMin.x &&
                                      min.x - lastMax.x < 5.0f * runHeight && min.y < lastMax.y + 0.5f * runHeight &&
                                      max.y > lastMin.y - 0.5f * runHeight;
                if (!sameLine) {
                    texts.push_back(SDrawnText{"", v[0].col, min});
                    runHeight = max.y - min.y;
                }
                AppendUtf8(&texts.back().m_sText, glyph->second);
                lastMin = min;
                lastMax = max;
            }
        }
    }
    return texts;
}

// The drawn line holding `text` (given without spaces), or null.
inline const SDrawnText* Drawn(const std::vector<SDrawnText>& texts, const std::string& text)
{
    for (const SDrawnText& t : texts)
        if (t.m_sText.find(text) != std::string::npos)
            return &t;
    return nullptr;
}

inline std::string Joined(const std::vector<SDrawnText>& texts)
{
    std::string all;
    for (const SDrawnText& t : texts)
        all += t.m_sText + " | ";
    return all;
}


}  // namespace launchertest
