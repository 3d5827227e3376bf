// The cost panel of the overlay's "Mods" tab: what each mod's Lua and the runtime's own work cost
// per game frame over the last 120 frames, with each environment's heap and errors.
#include "host/mods/lua/luastate.h"
#include "host/mods/modmanager.h"
#include "host/mods/ui/modconsole.h"

#include <SDL3/SDL_stdinc.h>
#include <imgui.h>

namespace {

constexpr float kErrorRed[4] = {1.0f, 0.45f, 0.4f, 1.0f};

struct SEnvCost {
    float m_fMean;
    float m_fPeak;
    float m_fCalls;
};

// Both means divide by the whole window, idle frames included, so a short spike shows mainly in
// the peak. With 120 slots, one 12 ms frame among zeros gives a mean of 0.1 and a peak of 12.
SEnvCost Cost(const SModLuaEnv& env)
{
    SEnvCost cost{};
    for (int i = 0; i < kModLuaHistory; ++i) {
        cost.m_fMean += env.m_afMsHistory[i];
        cost.m_fPeak = SDL_max(cost.m_fPeak, env.m_afMsHistory[i]);
        cost.m_fCalls += float(env.m_aiCallsHistory[i]);
    }
    cost.m_fMean /= float(kModLuaHistory);
    cost.m_fCalls /= float(kModLuaHistory);
    return cost;
}

// Returns a pointer into the environment or the mod's record, not a copy. An environment with no
// listed mod, or a mod with an empty name, falls back to the id.
const char* DisplayName(const SModLuaEnv& env)
{
    if (SDL_strcmp(env.m_szId, "console") == 0)
        return "F12 console";
    for (int i = 0; i < ModManagerCount(); ++i) {
        const SModInfo* mod = ModManagerGet(i);
        if (mod && SDL_strcasecmp(mod->m_szId, env.m_szId) == 0)
            return mod->m_szName[0] ? mod->m_szName : env.m_szId;
    }
    return env.m_szId;
}

void Plot(const char* id, const float* values, float scale)
{
    // The histories are rings, so the plot starts at the index modulo the length and wraps round:
    // index 125 with 120 slots starts at slot 5. The caller passes the scale so that rows can be
    // compared by height.
    ImGui::PlotLines(id, values, kModLuaHistory, g_ModLua.m_iHistoryIndex % kModLuaHistory, nullptr, 0.0f, scale,
                     ImVec2(-1.0f, ImGui::GetTextLineHeight() * 1.4f));
}

void EnvRow(int index, float scale)
{
    const SModLuaEnv& env = g_ModLua.m_aEnvs[index];
    const SEnvCost cost = Cost(env);
    const bool console = SDL_strcmp(env.m_szId, "console") == 0;
    // An idle console without errors gets no row. The return comes before PushID and TableNextRow,
    // so neither an id nor an empty row is left behind.
    if (console && !(cost.m_fPeak > 0.0f) && env.m_iErrors == 0)
        return;
    // "##env" and "##history" repeat in each row; the index keeps their ImGui ids apart, and with
    // them the open state of each tree node.
    ImGui::PushID(index);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanFullWidth;
    // Without entries there is nothing to unfold, and NoTreePushOnOpen means no TreePop is due.
    // The test before the detail rows uses the same count, so push and pop stay paired.
    if (env.m_iEntryCount <= 0)
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    const bool open = ImGui::TreeNodeEx("##env", flags, "%s", DisplayName(env));
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", env.m_szId);
    ImGui::TableNextColumn();
    ImGui::Text("%.3f", cost.m_fMean);
    ImGui::TableNextColumn();
    ImGui::Text("%.3f", cost.m_fPeak);
    ImGui::TableNextColumn();
    ImGui::Text("%.1f", cost.m_fCalls);
    ImGui::TableNextColumn();
    // Heap slots run parallel to m_aEnvs and hold bytes, shown here in KB.
    ImGui::Text("%.0f", double(g_ModLua.m_auHeap[index]) / 1024.0);
    ImGui::TableNextColumn();
    if (env.m_iErrors == 0)
        ImGui::TextDisabled("0");
    else
        ImGui::TextColored(ImVec4(kErrorRed[0], kErrorRed[1], kErrorRed[2], kErrorRed[3]), "%d", env.m_iErrors);
    ImGui::TableNextColumn();
    Plot("##history", env.m_afMsHistory, scale);
    if (open && env.m_iEntryCount > 0) {
        int order[kModLuaCostEntries];
        const int n = SDL_min(env.m_iEntryCount, kModLuaCostEntries);
        // Sorts indices rather than entries, since the environment is const here.
        for (int i = 0; i < n; ++i)
            order[i] = i;
        for (int i = 1; i < n; ++i) {
            // Insertion sort, dearest first: times 1, 3, 2 give the order 1, 2, 0. The strict
            // comparison leaves equal times in their stored order.
            for (int j = i; j > 0 && env.m_aEntries[order[j]].m_fMs > env.m_aEntries[order[j - 1]].m_fMs; --j)
            {
                const int t = order[j];
                order[j] = order[j - 1];
                order[j - 1] = t;
            }
        }
        // Detail rows fill only the name and ms columns; the next TableNextRow skips the rest.
        for (int i = 0; i < n; ++i) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::Indent();
            ImGui::TextDisabled("%s", env.m_aEntries[order[i]].m_szName);
            ImGui::Unindent();
            ImGui::TableNextColumn();
            ImGui::TextDisabled("%.3f", env.m_aEntries[order[i]].m_fMs);
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

}  // namespace

void ModRuntimeDebugPanel()
{
    // Safe mode is tested first so that it gets its own message rather than the one for a missing
    // Lua state.
    if (ModManagerSafeMode()) {
        ImGui::TextDisabled("Mods are off: the port was started in safe mode.");
        return;
    }
    if (!g_ModLua.m_pState) {
        ImGui::TextUnformatted("No Lua mods are running.");
        return;
    }
    ImGui::Text("Lua heap %.2f MB of %u MB", double(g_ModLua.m_uHeapTotal) / (1024.0 * 1024.0), 256u);
    ImGui::TextDisabled("Times are milliseconds per game frame over the last %d frames (a 30 Hz frame is 33.3 ms).",
                        kModLuaHistory);
    const int envs = SDL_min(g_ModLua.m_iEnvCount, kModLuaMaxEnvs);
    // The floor of 0.5 ms keeps tiny costs from filling the graph. The loops below raise it to the
    // highest peak of any row, which must be known before the first row is drawn.
    float scale = 0.5f;
    // Sums all costs slot by slot, because peaks in different frames must not be added: peaks of 3
    // ms and 4 ms in separate, otherwise idle frames give a total peak of 4, not 7. Means can
    // simply be added, as sumMeans does.
    float totals[kModLuaHistory];
    float runtimeMean = 0.0f, runtimePeak = 0.0f, sumMeans = 0.0f;
    for (int i = 0; i < kModLuaHistory; ++i) {
        totals[i] = g_ModLua.m_afRuntimeMs[i];
        runtimeMean += g_ModLua.m_afRuntimeMs[i];
        runtimePeak = SDL_max(runtimePeak, g_ModLua.m_afRuntimeMs[i]);
    }
    runtimeMean /= float(kModLuaHistory);
    scale = SDL_max(scale, runtimePeak);
    for (int e = 0; e < envs; ++e) {
        const SEnvCost cost = Cost(g_ModLua.m_aEnvs[e]);
        scale = SDL_max(scale, cost.m_fPeak);
        sumMeans += cost.m_fMean;
        for (int i = 0; i < kModLuaHistory; ++i)
            totals[i] += g_ModLua.m_aEnvs[e].m_afMsHistory[i];
    }
    float totalPeak = 0.0f;
    for (float t : totals)
        totalPeak = SDL_max(totalPeak, t);
    const ImGuiTableFlags flags =
        ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingStretchProp;
    // EndTable is due only when BeginTable returned true, hence the plain return. The 7 must match
    // the columns set up below.
    if (!ImGui::BeginTable("##mod_costs", 7, flags))
        return;
    ImGui::TableSetupColumn("Mod", ImGuiTableColumnFlags_WidthStretch, 2.2f);
    ImGui::TableSetupColumn("ms", ImGuiTableColumnFlags_WidthStretch, 0.7f);
    ImGui::TableSetupColumn("peak", ImGuiTableColumnFlags_WidthStretch, 0.7f);
    ImGui::TableSetupColumn("calls", ImGuiTableColumnFlags_WidthStretch, 0.6f);
    ImGui::TableSetupColumn("heap KB", ImGuiTableColumnFlags_WidthStretch, 0.7f);
    ImGui::TableSetupColumn("errors", ImGuiTableColumnFlags_WidthStretch, 0.5f);
    ImGui::TableSetupColumn("history", ImGuiTableColumnFlags_WidthStretch, 1.6f);
    ImGui::TableHeadersRow();
    for (int e = 0; e < envs; ++e)
        EnvRow(e, scale);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("Mod runtime (native)");
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", "The runtime's own work each frame around the mods' Lua: the frame loop, ghosts, "
                                "projectiles, patrols,\nweather and the HUD and UI passes. Mod models, props and "
                                "lights drawn by the renderer are not included.");
    ImGui::TableNextColumn();
    ImGui::Text("%.3f", runtimeMean);
    ImGui::TableNextColumn();
    ImGui::Text("%.3f", runtimePeak);
    // Two steps in a row leave the calls column blank for the runtime.
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    // The slot after the last possible environment holds heap that belongs to no environment's
    // row.
    ImGui::Text("%.0f", double(g_ModLua.m_auHeap[kModLuaMaxEnvs]) / 1024.0);
    ImGui::TableNextColumn();
    ImGui::TextDisabled("0");
    ImGui::TableNextColumn();
    Plot("##runtime", g_ModLua.m_afRuntimeMs, scale);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted("Total");
    ImGui::TableNextColumn();
    ImGui::Text("%.3f", sumMeans + runtimeMean);
    ImGui::TableNextColumn();
    ImGui::Text("%.3f", totalPeak);
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    ImGui::Text("%.0f", double(g_ModLua.m_uHeapTotal) / 1024.0);
    ImGui::TableNextColumn();
    ImGui::TableNextColumn();
    // The sum can rise above any single row, so this graph may need a larger scale than the
    // others.
    Plot("##total", totals, SDL_max(scale, totalPeak));
    ImGui::EndTable();
}
