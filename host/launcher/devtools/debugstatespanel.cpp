// The overlay's Save states tab: take, list, load and delete save states. Every change is queued
// for the main loop's safe point; the list follows each applied action.
#include "host/launcher/devtools/debugoverlay.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/scene.h"
#include "host/launcher/devtools/savestates.h"

#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_time.h>
#include <imgui.h>

namespace {

// Most states the panel holds; DebugStateEnumerate gets it as the array's capacity.
constexpr int kPanelStates = 64;

struct SStatesPanel {
    char m_szName[64] = "state1";
    SDebugSaveState m_aStates[kPanelStates];
    int m_iCount;
    bool m_bLoaded;
    // Action serial at the time of the last listing; a different current serial means the list is
    // out of date.
    int64_t m_llSerial = -1;
};

SStatesPanel s_StatesPanel;

// Storing the serial together with the list is what stops DebugPanelStates from reading the folder
// again on every frame.
void StatesPanelList()
{
    s_StatesPanel.m_iCount = DebugStateEnumerate(s_StatesPanel.m_aStates, kPanelStates);
    s_StatesPanel.m_llSerial = DebugUiActionSerial();
    s_StatesPanel.m_bLoaded = true;
}

// Formats a time as local date and time. Zero, which a record holds when the clock could not be
// read, comes out as "-", as does a value too large for SDL's signed time.
void SaveTimeText(uint64_t time, char* out, size_t size)
{
    SDL_DateTime when;
    if (time == 0 || time > uint64_t(INT64_MAX) || !SDL_TimeToDateTime(SDL_Time(time), &when, true)) {
        SDL_strlcpy(out, "-", size);
        return;
    }
    SDL_snprintf(out, size, "%04d-%02d-%02d %02d:%02d", when.year, when.month, when.day, when.hour, when.minute);
}

// Draws one row and must run inside the five-column table that DebugPanelStates opens.
void StateRow(int index, const SDebugSaveState& state)
{
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(state.m_szName);
    ImGui::TableSetColumnIndex(1);
    char scene[256];
    DebugStateShortScene(state.m_szScene, scene, sizeof(scene));
    ImGui::TextUnformatted(scene);
    if (ImGui::IsItemHovered()) {
        char when[32];
        SaveTimeText(state.m_uTime, when, sizeof(when));
        ImGui::SetTooltip("%s\nsaved %s", state.m_szScene, when);
    }
    ImGui::TableSetColumnIndex(2);
    ImGui::Text("%u", state.m_lFrame);
    ImGui::TableSetColumnIndex(3);
    // The sum of both blocks in whole kilobytes, rounded down: 3000 and 1500 bytes show as 4 KB.
    ImGui::Text("%u KB", (state.m_lControlBytes + state.m_lDataBytes) >> 10);
    ImGui::TableSetColumnIndex(4);
    // Load and Delete have the same labels in every row, so the row index has to be part of their
    // ids.
    ImGui::PushID(index);
    if (ImGui::Button("Load"))
        DebugUiQueueLoadState(state.m_szName);
    ImGui::SameLine();
    if (ImGui::Button("Delete"))
        DebugUiQueueDeleteState(state.m_szName);
    ImGui::PopID();
}

}  // namespace

// Shortens a scene path for display: "disc:\SCENES\M01\A.GMS" loses everything up to the colon,
// the leading separator, the SCENES folder and the extension, and becomes "M01/A".
void DebugStateShortScene(const char* scene, char* out, size_t size)
{
    const char* colon = SDL_strrchr(scene, ':');
    const char* text = colon ? colon + 1 : scene;
    while (*text == '\\' || *text == '/')
        ++text;
    if (SDL_strncasecmp(text, "SCENES\\", 7) == 0)
        text += 7;
    // The work happens in a copy, as the input is const; a text longer than 255 characters is cut.
    char shortForm[256];
    SDL_strlcpy(shortForm, text, sizeof(shortForm));
    for (char* p = shortForm; *p; ++p)
        if (*p == '\\')
            *p = '/';
    // Only an extension that begins with ".gms" is cut, together with anything behind it, so
    // ".gms;1" goes too while "A.zip" stays whole.
    if (char* dot = SDL_strrchr(shortForm, '.')) {
        for (const char* p = dot; *p; ++p)
            if (SDL_strncasecmp(p, ".gms", 4) == 0) {
                *dot = '\0';
                break;
            }
    }
    SDL_strlcpy(out, shortForm, size);
}

void DebugPanelStates()
{
    SStatesPanel& panel = s_StatesPanel;
    ImGui::TextUnformatted("A state is the engine's own save game plus the scene it belongs to.");
    ImGui::TextDisabled("Files live in the port's user data under mc0/savestates.");
    ImGui::SetNextItemWidth(220.0f);
    ImGui::InputText("Name##statename", panel.m_szName, sizeof(panel.m_szName));
    const ZScene* scene = g_pEngineData ? g_pEngineData->m_pScene : nullptr;
    // DebugStateSave repeats these tests when the queued action runs, since the scene can change
    // in between.
    const bool savable = scene && scene->m_bLoaded && !scene->m_bRequest;   // not during a scene change
    ImGui::BeginDisabled(!savable || !panel.m_szName[0]);
    if (ImGui::Button("Save current state"))
        DebugUiQueueSaveState(panel.m_szName);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Refresh list"))
        StatesPanelList();
    ImGui::SameLine();
    ImGui::TextDisabled("%u states", unsigned(panel.m_iCount));
    ImGui::Separator();
    // Covers the first draw and every applied action, so a state saved or deleted through the
    // queue appears or vanishes without the Refresh button.
    if (!panel.m_bLoaded || panel.m_llSerial != int64_t(DebugUiActionSerial()))
        StatesPanelList();
    if (panel.m_iCount == 0) {
        ImGui::TextDisabled("No save states yet.");
        return;
    }
    ImGui::BeginChild("##statelist", ImVec2(0.0f, 220.0f), ImGuiChildFlags_Borders);
    // EndTable belongs only to a table that was really opened, whereas EndChild below is due
    // whatever BeginChild answered.
    if (ImGui::BeginTable("##states", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV |
                                            ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("State");
        ImGui::TableSetupColumn("Scene");
        ImGui::TableSetupColumn("Frame");
        ImGui::TableSetupColumn("Size");
        ImGui::TableSetupColumn("");
        ImGui::TableHeadersRow();
        for (int i = 0; i < panel.m_iCount; ++i)
            StateRow(i, panel.m_aStates[i]);
        ImGui::EndTable();
    }
    ImGui::EndChild();
}
