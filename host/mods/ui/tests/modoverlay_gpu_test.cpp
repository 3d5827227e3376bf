// The overlay host on a real SDL window under Xvfb: switched off and without a mod (and without
// touch controls) it makes no ImGui context; with one it loads the three HUD fonts, draws the
// passes over the target it is given, and the mod inspector's key (F12) opens the mod console in
// the next frame. The overlay window opens and closes by its keys on the tab asked for.
#include "game/gui/hud/hudprimitives.h"
#include "host/gpu/gpudevice.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/launcher/hudfonts.h"
#include "host/launcher/launcherfonts.h"
#include "host/mods/lua/luacost.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/lua/tests/luatestsupport.h"
#include "host/mods/ui/modconsole.h"
#include "host/mods/ui/modui.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/gpuharness.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <filesystem>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

// A 2 x 2 RGB PNG of one colour.
std::string SolidPng(uint8_t r, uint8_t g, uint8_t b)
{
    auto be32 = [](std::string& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out += char((v >> s) & 0xFF);
    };
    auto chunk = [&](std::string& out, const char* kind, const std::string& data) {
        be32(out, uint32_t(data.size()));
        const std::string body = std::string(kind, 4) + data;
        out += body;
        be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    std::string ihdr;
    be32(ihdr, 2);
    be32(ihdr, 2);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    std::string raw;
    for (int y = 0; y < 2; ++y)
        raw += std::string(1, '\0') + std::string{char(r), char(g), char(b), char(r), char(g), char(b)};
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

constexpr int kW = 640;
constexpr int kH = 480;

class ModOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Harness = kvntest::GpuHarnessOpen(kW, kH);
        ASSERT_TRUE(m_Harness.ok) << m_Harness.error;
        GpuViewCompute(kW, kH, 0, 0, 1);
    }
    void TearDown() override
    {
        DebugUiShutdown();
        hosttest::SetEnv("KELVANE_DEBUG_UI", nullptr);
        hosttest::SetEnv("KELVANE_DEBUG_UI_TAB", nullptr);
        GpuViewCompute(0, 0, 0, 0, 1);
        kvntest::GpuHarnessClose(m_Harness);
    }
    void Initialize() { DebugUiInitialize(m_Harness.device, m_Harness.window, SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM); }
    // One overlay frame rendered over a target cleared to black, read back and kept as `name`.
    std::vector<uint8_t> Frame(const std::string& name)
    {
        DebugUiBeginFrame();
        std::vector<uint8_t> pixels;
        SDL_GPUTexture* tex = kvntest::GpuHarnessTarget(m_Harness, kW, kH);
        EXPECT_NE(tex, nullptr);
        SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(m_Harness.device);
        SDL_GPUColorTargetInfo clear{};
        clear.texture = tex;
        clear.load_op = SDL_GPU_LOADOP_CLEAR;
        clear.store_op = SDL_GPU_STOREOP_STORE;
        SDL_EndGPURenderPass(SDL_BeginGPURenderPass(cmd, &clear, 1, nullptr));
        DebugUiRender(cmd, tex);
        EXPECT_TRUE(SDL_SubmitGPUCommandBuffer(cmd));
        EXPECT_TRUE(kvntest::GpuHarnessReadback(m_Harness, tex, kW, kH, &pixels));
        SDL_ReleaseGPUTexture(m_Harness.device, tex);
        GpuWritePNG((m_Dir / name).c_str(), pixels.data(), kW, kH, false);
        return pixels;
    }
    // Pixels of the box that are not black.
    static int Lit(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &pixels[size_t((y * kW + x) * 4)];
                n += p[0] + p[1] + p[2] > 30;
            }
        return n;
    }
    kvntest::SGpuHarness m_Harness;
    kvntest::TempDir m_Dir;
    luatest::LuaRuntime m_Lua;
};

static SDL_Event OverlayKey(SDL_Scancode key, SDL_Keymod mod = SDL_KMOD_NONE, bool repeat = false)
{
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.scancode = key;
    event.key.mod = mod;
    event.key.repeat = repeat;
    return event;
}

// The selected tab of the overlay window's tab bar, "" without the window.
static std::string OverlaySelectedTab()
{
    ImGuiWindow* window = ImGui::FindWindowByName("Kelvane Debug");
    ImGuiTabBar* bar = window ? GImGui->TabBars.GetByKey(window->GetID("##tabs")) : nullptr;
    ImGuiTabItem* tab = bar ? ImGui::TabBarFindTabByID(bar, bar->SelectedTabId) : nullptr;
    return tab ? ImGui::TabBarGetTabName(bar, tab) : "";
}

TEST_F(ModOverlay, SwitchedOffWithoutAModNothingMakesAContext)
{
    hosttest::SetEnv("KELVANE_DEBUG_UI", "0");
    m_Lua.Start();
    Initialize();
    EXPECT_FALSE(DebugUiReady());
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_FALSE(DebugUiIsOpen());
    DebugUiBeginFrame();
    EXPECT_FALSE(DebugUiProcessEvent(OverlayKey(SDL_SCANCODE_F12)));
}

TEST_F(ModOverlay, SwitchedOffWithAModTheContextIsMadeButTheWindowNeverOpens)
{
    hosttest::SetEnv("KELVANE_DEBUG_UI", "0");
    ASSERT_TRUE(m_Lua.Mod("o.off", "-- active"));
    m_Lua.Start();
    Initialize();
    ASSERT_TRUE(DebugUiReady());
    EXPECT_FALSE(DebugUiProcessEvent(OverlayKey(SDL_SCANCODE_F1, SDL_KMOD_LSHIFT))) << "passed to ImGui";
    DebugUiSetOpen(true);
    DebugUiToggle();
    DebugUiOpenModTab("o.off");
    EXPECT_FALSE(DebugUiIsOpen());
    DebugUiBeginFrame();
    EXPECT_EQ(ImGui::FindWindowByName("Kelvane Debug"), nullptr);
}

// Rows of the Mods tab's cost table in the last drawn frame (the header row included), -1 without it.
static int OverlayCostRows()
{
    for (int i = 0; i < GImGui->Tables.GetMapSize(); ++i) {
        const ImGuiTable* table = GImGui->Tables.TryGetMapData(i);
        if (table && table->ColumnsCount == 7 && table->LastFrameActive == GImGui->FrameCount &&
            SDL_strcmp(ImGui::TableGetColumnName(table, 0), "Mod") == 0)
            return table->CurrentRow + 1;
    }
    return -1;
}

TEST_F(ModOverlay, TheWindowOpensByItsKeysOnTheTabAskedFor)
{
    struct {
        const char* ui;
        const char* tab;
        bool open;
        const char* selected;
        bool mod;  // a running Lua mod, so the Mods tab has a cost row to show
    } const cases[] = {{"closed", nullptr, false, "Performance", false}, {"1", "7", true, "Performance", false},
                       {"yes", "2", true, "Save states", false},    {nullptr, "1", false, "Scenarios", false},
                       {"1", "3", true, "Mods", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ui ? c.ui : "unset");
        if (c.mod) {
            ASSERT_TRUE(m_Lua.Mod("o.costs", "kvn.on('frame', function() end)"));
            m_Lua.Start();
        }
        hosttest::SetEnv("KELVANE_DEBUG_UI", c.ui);
        hosttest::SetEnv("KELVANE_DEBUG_UI_TAB", c.tab);
        hosttest::LogCapture log;
        Initialize();
        ASSERT_TRUE(DebugUiReady()) << "enabled: a context without any mod";
        EXPECT_EQ(DebugUiIsOpen(), c.open);

        EXPECT_EQ(log.Count("debug overlay ready, Shift+F1 or F10 toggles it"), c.open ? 1 : 0);
        if (!c.open) {
            EXPECT_FALSE(DebugUiProcessEvent(OverlayKey(SDL_SCANCODE_F1)));
            EXPECT_TRUE(DebugUiProcessEvent(OverlayKey(SDL_SCANCODE_F1, SDL_KMOD_RSHIFT)));
        }
        ASSERT_TRUE(DebugUiIsOpen());
        EXPECT_FALSE(DebugUiProcessEvent(OverlayKey(SDL_SCANCODE_F10, SDL_KMOD_NONE, true))) << "a repeat";
        const std::vector<uint8_t> pixels = Frame(std::string("window_") + (c.ui ? c.ui : "unset") + ".png");
        ASSERT_FALSE(pixels.empty());
        EXPECT_GT(Lit(pixels, 24, 24, 24 + 600, 24 + 440), 100000) << "the 620 x 560 window at (24, 24)";
        EXPECT_EQ(Lit(pixels, 0, 0, 20, 480), 0);
        Frame("again.png");
        EXPECT_EQ(OverlaySelectedTab(), c.selected) << "ImGui's tab bar lays the choice out at its next frame";
        // The Mods tab lists the running mod: the header, o.costs, the runtime and the total.
        EXPECT_EQ(OverlayCostRows(), c.mod ? 4 : -1);
        if (const char* keep = SDL_getenv("KELVANE_KEEP_CAPTURES"))
            std::filesystem::copy_file(m_Dir / "again.png", std::string(keep) + "/overlay_window_" + c.selected + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        Frame("later.png");
        EXPECT_EQ(OverlaySelectedTab(), c.selected) << "the request is for one frame; the choice stays";
        EXPECT_TRUE(DebugUiProcessEvent(OverlayKey(SDL_SCANCODE_F10)));
        EXPECT_FALSE(DebugUiIsOpen());
        DebugUiShutdown();
    }
}

// The console has a row of its own only once it has taken time within the panel's history or has
// had an error; a row that has gone back to nothing leaves.
TEST_F(ModOverlay, TheCostPanelShowsTheConsoleOnlyAfterItTookTimeOrFailed)
{
    ASSERT_TRUE(m_Lua.Mod("o.costs", "kvn.on('frame', function() end)"));
    m_Lua.Start();
    hosttest::SetEnv("KELVANE_DEBUG_UI", "1");
    hosttest::SetEnv("KELVANE_DEBUG_UI_TAB", "3");
    Initialize();
    ASSERT_TRUE(DebugUiIsOpen());
    Frame("tab.png");
    Frame("mods.png");
    const int hidden = OverlayCostRows();
    ASSERT_EQ(hidden, 4) << "the header, o.costs, the runtime and the total";
    struct {
        const char* line;  // run on the console, then the history rolls `rolls` frames
        int rolls;
        int rows;
    } const steps[] = {{nullptr, 1, hidden},
                       {"return 1 + 1", 1, hidden + 1},
                       {nullptr, kModLuaHistory, hidden},
                       {"error('kit console')", kModLuaHistory + 1, hidden + 1}};   // its time gone too
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line ? step.line : "nothing");
        if (step.line)
            ModConsoleSubmit(step.line);
        for (int i = 0; i < step.rolls; ++i)
            ModLuaCostRoll();
        Frame("costs.png");
        EXPECT_EQ(OverlayCostRows(), step.rows);
    }
    if (const char* keep = SDL_getenv("KELVANE_KEEP_CAPTURES"))
        std::filesystem::copy_file(m_Dir / "costs.png", std::string(keep) + "/overlay_costs_console.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST_F(ModOverlay, F12OpensTheConsoleInTheNextFrame)
{
    ASSERT_TRUE(m_Lua.Mod("o.a", R"(
kvn.on("hud_draw", function() kvn.hud.rect(600, 440, 30, 30, 0x20C040, 1) end)
)"));
    m_Lua.Start();
    Initialize();
    ASSERT_TRUE(DebugUiReady());
    // Each HUD font is read from its whole face (its data and that face's own size).
    struct {
        ImFont* font;
        const unsigned char* (*face)(size_t*);
    } const fonts[] = {{DebugUiHudFont(), LauncherFontData},
                       {DebugUiHudCondensedFont(), LauncherCondensedFontData},
                       {DebugUiHudHeavyFont(), LauncherHeavyFontData}};
    for (const auto& f : fonts) {
        ASSERT_NE(f.font, nullptr);
        ASSERT_EQ(f.font->Sources.Size, 1);
        size_t size = 0;
        const unsigned char* data = f.face(&size);
        // (The atlas keeps its own copy of the bytes.)
        ASSERT_EQ(size_t(f.font->Sources[0]->FontDataSize), size);
        EXPECT_EQ(std::memcmp(f.font->Sources[0]->FontData, data, size), 0);
    }
    EXPECT_FALSE(DebugUiIsOpen());
    const std::vector<uint8_t> before = Frame("before.png");
    ASSERT_FALSE(before.empty());
    SDL_Event f12{};
    f12.type = SDL_EVENT_KEY_DOWN;
    f12.key.scancode = SDL_SCANCODE_F12;
    f12.key.repeat = true;
    EXPECT_FALSE(DebugUiProcessEvent(f12));   // a repeat does not toggle
    f12.key.repeat = false;
    EXPECT_TRUE(DebugUiProcessEvent(f12));
    EXPECT_TRUE(DebugUiIsOpen());
    const std::vector<uint8_t> after = Frame("after.png");
    ASSERT_FALSE(after.empty());
    // The HUD rectangle in both; the console's window at (48, 64) only after the key.
    const uint8_t* rect = &before[size_t((455 * kW + 615) * 4)];
    EXPECT_EQ(rect[0], 0x20);
    EXPECT_EQ(rect[1], 0xC0);
    EXPECT_EQ(rect[2], 0x40);
    EXPECT_EQ(Lit(before, 48, 64, 400, 300), 0);
    EXPECT_GT(Lit(after, 48, 64, 400, 300), 20000);
    EXPECT_NE(ImGui::FindWindowByName("Kelvane Mod Console & Inspector  [F12]"), nullptr);
    if (const char* keep = SDL_getenv("KELVANE_KEEP_CAPTURES"))
        for (const char* name : {"before.png", "after.png"})
            std::filesystem::copy_file(m_Dir / name, std::string(keep) + "/overlay_" + name,
                                       std::filesystem::copy_options::overwrite_existing);
}

// The game hides the OS cursor in its map, inventory and under the gamepad: an active mod's overlay
// keeps it hidden; the console takes it for its own and gives the hidden state back on closing.
TEST_F(ModOverlay, TheGamesHiddenCursorStaysHiddenUntilTheModsUiTakesIt)
{
    ASSERT_TRUE(m_Lua.Mod("o.c", "-- active, no UI"));
    m_Lua.Start();
    Initialize();
    ASSERT_TRUE(DebugUiReady());
    SDL_HideCursor();
    ASSERT_FALSE(SDL_CursorVisible());
    DebugUiBeginFrame();
    EXPECT_FALSE(SDL_CursorVisible());
    SDL_Event f12{};
    f12.type = SDL_EVENT_KEY_DOWN;
    f12.key.scancode = SDL_SCANCODE_F12;
    ASSERT_TRUE(DebugUiProcessEvent(f12));
    DebugUiBeginFrame();
    EXPECT_TRUE(SDL_CursorVisible());
    ASSERT_TRUE(DebugUiProcessEvent(f12));
    DebugUiBeginFrame();
    EXPECT_FALSE(SDL_CursorVisible());
}

// Images upload once per path (letter case ignored); the 33rd distinct one has no room.
TEST_F(ModOverlay, ImagesLoadOncePerPathUpToThirtyTwo)
{
    std::vector<modtest::SMember> files;
    for (int i = 0; i < 33; ++i)
        files.emplace_back("img/p" + std::to_string(i) + ".png", SolidPng(uint8_t(i), 0x80, 0xFF));
    ASSERT_TRUE(m_Lua.Mod("o.img", R"(
function load_all()
  first = kvn.hud.load_image("img/p0.png")
  again = kvn.hud.load_image("IMG/P0.PNG")
  missing = kvn.hud.load_image("img/none.png")
  for i = 1, 31 do last = kvn.hud.load_image("img/p" .. i .. ".png") end
  extra = kvn.hud.load_image("img/p32.png")
  return first and first.id, again and again.id, first and first.w, last and last.id, missing, extra
end
)", files));
    m_Lua.Start();
    EXPECT_EQ(luatest::LuaRuntime::Call("o.img", "before = kvn.hud.load_image('img/p0.png')"), "");
    EXPECT_EQ(luatest::LuaRuntime::Global("o.img", "before"), "nil");   // no device yet
    Initialize();
    ASSERT_TRUE(DebugUiReady());
    EXPECT_EQ(luatest::LuaRuntime::Call("o.img", "a, b, w, l, m, e = load_all()"), "");
    const std::pair<const char*, const char*> cases[] = {{"a", "1"}, {"b", "1"}, {"w", "2"},
                                                         {"l", "32"}, {"m", "nil"}, {"e", "nil"}};
    for (const auto& [name, want] : cases)
        EXPECT_EQ(luatest::LuaRuntime::Global("o.img", name), want) << name;
    EXPECT_EQ(g_ModLua.m_Hud.m_iImageCount, 32);
    DebugUiShutdown();
    EXPECT_EQ(g_ModLua.m_Hud.m_iImageCount, 0);
}

}  // namespace
