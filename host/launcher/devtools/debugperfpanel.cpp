// The overlay's Performance tab: the last frame against the frame budget, three graphs of the
// kept frames, the last frame's figures, the game heap and the last crash report.
#include "host/launcher/devtools/debugstats.h"

#include "engine/foundation/sysinterface.h"
#include "host/crashreport.h"
#include "host/gpu/renderdllsdl.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>
#include <imgui.h>

namespace {

// Size of the report buffer, terminator included, so at most 16383 bytes of a report are shown.
constexpr size_t kCrashReportSize = 16384;
constexpr double kPanelMegabyte = 1048576.0;

// Graph samples, oldest first, refilled by PanelGraphs on each draw. They are static and sized for
// the whole history, so DebugStatsCount() must not go past kDebugStatsFrames.
float s_aFrameMs[kDebugStatsFrames];
float s_aUpdateMs[kDebugStatsFrames];
float s_aRenderMs[kDebugStatsFrames];
char s_szCrashReport[kCrashReportSize];
// Set once the tab has read the report, so the file is not read again on each frame; after that
// only Reload reads it.
bool s_bCrashReportLoaded = false;

float EngineUpdateMs(const SDebugFrameStats& frame)
{
    // What remains of the main loop once render submit and the limiter's wait are taken out: 16.6
    // ms with 3.1 render and 9.5 wait leaves 4.0. Separately measured parts can add up to more
    // than the total, hence the floor at zero.
    const float update = frame.m_fMainLoopMs - frame.m_fRenderMs - frame.m_fWaitMs;
    return update > 0.0f ? update : 0.0f;
}

// The format must take exactly one double. Counters are converted by the parameter, which is why
// their rows use "%.0f" and not an integer format.
void PanelRow(const char* item, const char* format, double value)
{
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(item);
    ImGui::TableSetColumnIndex(1);
    ImGui::Text(format, value);
}

void PanelGraphs()
{
    const uint32_t count = DebugStatsCount();
    // Both small graphs share this scale so their heights can be compared; starting at 1 ms keeps
    // the axis from collapsing when the values are near zero.
    float scale = 1.0f;
    for (uint32_t i = 0; i < count; ++i) {
        // Index 0 of the statistics is the newest frame, while the plots run left to right in
        // time. With 3 frames, i = 0 reads entry 2 and i = 2 reads entry 0.
        const SDebugFrameStats& frame = DebugStatsAt(count - 1 - i);
        s_aFrameMs[i] = frame.m_fFrameMs;
        s_aUpdateMs[i] = EngineUpdateMs(frame);
        s_aRenderMs[i] = frame.m_fRenderMs;
        scale = SDL_max(scale, SDL_max(s_aUpdateMs[i], s_aRenderMs[i]));
    }
    const float peak = DebugStatsSlowestFrameMs(kDebugStatsFrames);
    char overlay[64];
    SDL_snprintf(overlay, sizeof(overlay), "last %u frames, peak %.2f ms", count, double(peak));
    // The axis reaches at least 40 ms, so ordinary jitter doesn't fill the graph: a 20 ms peak
    // keeps 40, a 50 ms peak raises it to 55.
    ImGui::PlotLines("##frametimes", s_aFrameMs, int(count), 0, overlay, 0.0f, SDL_max(40.0f, 1.1f * peak),
                     ImVec2(-1.0f, 70.0f));
    ImGui::TextUnformatted("Engine update and render submit");
    ImGui::PlotLines("##update", s_aUpdateMs, int(count), 0, "engine update", 0.0f, 1.1f * scale, ImVec2(-1.0f, 40.0f));
    ImGui::PlotLines("##render", s_aRenderMs, int(count), 0, "render submit", 0.0f, 1.1f * scale, ImVec2(-1.0f, 40.0f));
    ImGui::Separator();
}

void PanelTable(const SDebugFrameStats& frame)
{
    // EndTable may only be called when BeginTable returned true.
    if (!ImGui::BeginTable("##performance", 2))
        return;
    ImGui::TableSetupColumn("Item");
    ImGui::TableSetupColumn("Value");
    ImGui::TableHeadersRow();
    PanelRow("Engine update", "%.2f ms", EngineUpdateMs(frame));
    PanelRow("Main loop total", "%.2f ms", frame.m_fMainLoopMs);
    PanelRow("Render submit", "%.2f ms", frame.m_fRenderMs);
    PanelRow("Swapchain wait", "%.2f ms", frame.m_fSwapchainMs);
    PanelRow("Frame limit wait", "%.2f ms", frame.m_fWaitMs);
    PanelRow("Script calls", "%.0f", frame.m_lScriptCalls);
    PanelRow("Draw calls", "%.0f", frame.m_lDrawCalls);
    PanelRow("Vertices", "%.0f", frame.m_lVertices);
    PanelRow("Indices", "%.0f", frame.m_lIndices);
    PanelRow("Uniforms", "%.0f", frame.m_lUniforms);
    PanelRow("Passes", "%.0f", frame.m_lPasses);
    PanelRow("GPU textures", "%.0f", frame.m_lTextures);
    PanelRow("GPU meshes", "%.0f", frame.m_lMeshes);
    ImGui::EndTable();
}

void PanelHeap(const SDebugFrameStats& frame, uint32_t rate)
{
    const double size = frame.m_lHeapSize;
    // Free is capped at the heap size so the used figure can't go negative. With 64 MB in total
    // and 16 free, the text says 48.0 of 64.0 and the bar stands at 0.75.
    const double freeBytes = frame.m_lHeapFree < frame.m_lHeapSize ? frame.m_lHeapFree : frame.m_lHeapSize;
    ImGui::Text("Game heap: %.1f of %.1f MB used", (size - freeBytes) / kPanelMegabyte, size / kPanelMegabyte);
    char text[48];
    SDL_snprintf(text, sizeof(text), "%.1f MB used", (size - freeBytes) / kPanelMegabyte);
    ImGui::ProgressBar(size > 0.0 ? float(1.0 - freeBytes / size) : 0.0f, ImVec2(-1.0f, 0.0f), text);
    ImGui::TextDisabled("Frame %u, frame limiter %u fps", g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0u, rate);
    ImGui::Separator();
}

void PanelCrashReport()
{
    // The header spans the full width, so it must allow overlap for the Reload button on the same
    // line to get its clicks. The button is submitted before the early return and therefore also
    // shows while the header is closed.
    const bool open = ImGui::CollapsingHeader("Last crash report", ImGuiTreeNodeFlags_AllowOverlap);
    ImGui::SameLine();
    const bool reload = ImGui::SmallButton("Reload");
    if (!open)
        return;
    const char* path = CrashReportPath();
    if (!s_bCrashReportLoaded || reload) {
        DebugPanelLoadCrashReport(path);
        s_bCrashReportLoaded = true;
    }
    ImGui::TextDisabled("%s", path && path[0] ? path : "no report path");
    // EndChild has to follow whatever BeginChild returns, unlike the table's pair.
    ImGui::BeginChild("##crashreport", ImVec2(0.0f, 220.0f), ImGuiChildFlags_Borders);
    if (s_szCrashReport[0])
        ImGui::TextUnformatted(s_szCrashReport);
    else
        ImGui::TextDisabled("no crash has been recorded");
    ImGui::EndChild();
}

}  // namespace

const char* DebugPanelLoadCrashReport(const char* path)
{
    // Emptied first, so a missing path or a file that won't open yields an empty string and not
    // the previous report. The returned pointer is the shared buffer, overwritten by the next
    // call.
    s_szCrashReport[0] = '\0';
    SDL_IOStream* file = path && path[0] ? SDL_IOFromFile(path, "rb") : nullptr;
    if (!file)
        return s_szCrashReport;
    const Sint64 size = SDL_GetIOSize(file);
    // Keeps the end of a long file: of 20000 bytes the last 16383 are read, from offset 3617. A
    // failed size query is negative, so nothing is read and the text stays empty.
    const Sint64 keep = size < Sint64(kCrashReportSize - 1) ? size : Sint64(kCrashReportSize - 1);
    size_t got = 0;
    if (keep > 0 && SDL_SeekIO(file, size - keep, SDL_IO_SEEK_SET) >= 0)
        got = SDL_ReadIO(file, s_szCrashReport, size_t(keep));
    // Terminates at the bytes really read, so a short read is fine; got never exceeds keep, which
    // leaves room for the zero.
    s_szCrashReport[got] = '\0';
    SDL_CloseIO(file);
    return s_szCrashReport;
}

void DebugPanelPerformance()
{
    const uint32_t rate = RenderFrameRateSDL();
    // A rate of 0 would divide by zero, so it gets a fixed 33.3 ms budget; 60 fps gives about
    // 16.7.
    const float budget = rate ? 1000.0f / float(rate) : 33.3f;
    const SDebugFrameStats& frame = DebugStatsAt(0);
    const float fps = frame.m_fFrameMs > 0.0001f ? 1000.0f / frame.m_fFrameMs : 0.0f;
    // The warning colour starts 5% over budget, about 17.5 ms at 60 fps, so tiny overruns don't
    // make the line flicker.
    const ImVec4 colour = frame.m_fFrameMs > 1.05f * budget ? ImVec4(1.0f, 0.55f, 0.35f, 1.0f)
                                                           : ImGui::GetStyleColorVec4(ImGuiCol_Text);
    ImGui::TextColored(colour, "%.1f fps  %.2f ms  (budget %.1f ms)", double(fps), double(frame.m_fFrameMs),
                       double(budget));
    ImGui::SameLine();
    // The average covers up to 60 frames, while the slowest is sought over the whole kept history,
    // so a single spike stays visible longer.
    const float average = DebugStatsAverageFrameMs(60);
    ImGui::TextDisabled("average %.1f fps / %.2f ms, slowest %.2f ms", average > 0.0f ? 1000.0 / average : 0.0,
                        double(average), double(DebugStatsSlowestFrameMs(kDebugStatsFrames)));
    PanelGraphs();
    PanelTable(frame);
    if (frame.m_bOverflowed)
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "The draw list overflowed this frame.");
    ImGui::Separator();
    PanelHeap(frame, rate);
    PanelCrashReport();
}
