// A headless ImGui frame (display size set, default font, no renderer) around the mods' runtime
// over fixture mods, for the UI pass, the HUD pass and the console.
#pragma once

#include "host/gpu/gpudevice.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/ui/modhudpass.h"
#include "host/mods/ui/modui.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace uitest {

class HeadlessImGui {
public:
    explicit HeadlessImGui(float w = 896, float h = 448)
    {
        GpuViewCompute(int(w), int(h), 0, 0, 1);
        m_pContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
        io.DisplaySize = ImVec2(w, h);
        io.DeltaTime = 1.0f / 30.0f;
    }
    ~HeadlessImGui()
    {
        if (m_bInFrame)
            ImGui::EndFrame();
        ImGui::DestroyContext(m_pContext);
        GpuViewCompute(0, 0, 0, 0, 1);
    }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    void Begin()
    {
        ImGui::NewFrame();
        m_bInFrame = true;
    }
    void End()
    {
        ImGui::Render();
        m_bInFrame = false;
    }
    // One overlay frame of the passes; the window stack holds only ImGui's fallback window after.
    void Passes()
    {
        Begin();
        ModRuntimeHudDraw();
        ModRuntimeUiDraw();
        EXPECT_EQ(GImGui->CurrentWindowStack.Size, 1);
        EXPECT_EQ(g_ModLua.m_Ui.m_iDepth, 0);
        End();
    }
    // Vertices the HUD pass put into the background draw list.
    int HudVertices()
    {
        Begin();
        ModRuntimeHudDraw();
        const int n = ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
        End();
        return n;
    }

private:
    ImGuiContext* m_pContext = nullptr;
    bool m_bInFrame = false;
};

}  // namespace uitest
