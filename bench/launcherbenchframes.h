// The two frames the launcher's screen benches compare: one frame of the launcher's own screen
// (drawn by the caller between the frame's start and end), and the reference: the screen's texts
// drawn as plain lines into one bare window, at the launcher's text size and spacing.
#pragma once

#include <benchmark/benchmark.h>

#include "imgui.h"

#include <string>

inline const char* BenchFrameText(const char* text) { return text; }
inline const char* BenchFrameText(const std::string& text) { return text.c_str(); }

template <class Draw>
void BenchLauncherFrame(Draw draw)
{
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    draw();
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData());
}

template <class Texts>
void BenchReferenceFrame(const Texts& texts)
{
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##reference", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImDrawList* list = ImGui::GetWindowDrawList();
    float y = 112.0f;
    for (const auto& text : texts) {
        list->AddText(ImGui::GetFont(), 19.0f, ImVec2(460.0f, y), IM_COL32(11, 11, 12, 255), BenchFrameText(text));
        y += 26.0f;
    }
    ImGui::End();
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData());
}
