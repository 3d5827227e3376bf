// The desktop system object in this process: its clock step, file-name conversion, option
// sources and precedence, and the session hooks' tables.
#include "host/sysinterfacesdl.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/globalcom.h"
#include "engine/scene/scheduler.h"
#include "host/cli.h"
#include "host/frametiming.h"
#include "host/sessionhooks.h"
#include "host/settings.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_init.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the tests a common start: deterministic timing, an empty global store and the options of a
// bare command line. TearDown puts these back, because the clock, the option table and the
// environment belong to the process and would otherwise leak into later tests.
class HostSysInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The exact times and cycle counts expected below hold only while steps do not follow the
        // wall clock.
        hosttest::SetEnv("KELVANE_DETERMINISTIC", "1");
        hosttest::SetEnv("KELVANE_FRAMES", nullptr);
        FrameTimingResetForTests();
        g_GlobalCom.Clear();
        ParseArgs({});
        m_bVideoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    }
    void TearDown() override
    {
        // The display's refresh rate starts SDL's video for the rest of the process; later
        // tests find it as it was.
        if (!m_bVideoWasUp && SDL_WasInit(SDL_INIT_VIDEO))
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // A test may have passed an array of its own, as OptionSourcesAndPrecedence does. That
        // array is gone by now, so the host is given an empty table.
        SetHostOptions(0, nullptr);
        g_GlobalCom.Clear();
        hosttest::SetEnv("KELVANE_DETERMINISTIC", nullptr);
        FrameTimingResetForTests();
        ParseArgs({});
    }
    // Parses args as a command line with the program name put first, then hands the engine options
    // found to the host. A failed ASSERT here returns from this helper only; the calling test goes
    // on.
    static void ParseArgs(std::vector<std::string> args)
    {
        args.insert(args.begin(), "kelvane");
        // The argv pointers point into these strings, so the strings move to static storage first.
        // Pointers into the parameter would dangle once this function returns.
        s_Args = args;
        s_Argv.clear();
        for (std::string& a : s_Args)
            s_Argv.push_back(a.data());
        ASSERT_TRUE(CliParse(int(s_Argv.size()), s_Argv.data()));
        const SCliOptions* c = CliOptions();
        SetHostOptions(c->m_iEngineOptionCount, c->m_apEngineOptions);
    }
    // Returns a marker text for a missing option, so that one comparison covers both presence and
    // value.
    static std::string Option(ZSysInterface& system, const char* name)
    {
        const char* value = nullptr;
        return system.GetOption(name, &value) ? std::string(value) : std::string("(absent)");
    }

    static std::vector<std::string> s_Args;
    static std::vector<char*> s_Argv;
    hosttest::SettingsSandbox m_Sandbox;
    bool m_bVideoWasUp = false;
};

std::vector<std::string> HostSysInterface::s_Args;
std::vector<char*> HostSysInterface::s_Argv;

TEST_F(HostSysInterface, DeterministicStepsAreReproducible)
{
    // The second run must give the same numbers as the first, which shows that the reset leaves
    // nothing behind.
    for (int run = 0; run < 2; ++run) {
        FrameTimingResetForTests();
        FrameRateSet(30);
        ZSysInterfaceSDL system(0);
        system.ResetTime();
        std::vector<int32_t> times;
        for (int frame = 0; frame < 3; ++frame)
            times.push_back(system.StepTime().secs);
        // Times count in 1/1024 second: at 30 frames per second a step is 1024 / 30 = 34.13, cut
        // to 34.
        EXPECT_EQ(times, (std::vector<int32_t>{34, 68, 102}));
        EXPECT_EQ(system.m_lTotalCycles, 3 * kConsoleFrameCycles);
        // The real-time delta is the uncut 1/30 second, not 34/1024.
        EXPECT_FLOAT_EQ(system.m_fRealTimeDelta, 1.0f / 30.0f);
        // A pending multiplier applies at the next step; a locked multiplier ignores it.
        system.m_fPendingTimeMultiplier = 0.5f;
        // Half speed makes the step 34 * 0.5 = 17, so the clock goes from 102 to 119.
        EXPECT_EQ(system.StepTime().secs, 102 + 17);
        // -1 means that no multiplier is waiting; the step used up the 0.5.
        EXPECT_EQ(system.m_fPendingTimeMultiplier, -1.0f);
        system.Lock_TimeMultiplier();
        system.m_fPendingTimeMultiplier = 2.0f;
        // Had the 2.0 been applied the step would be 68. The lock keeps 0.5 in force, so it is 17
        // again and the clock reads 136.
        EXPECT_EQ(system.StepTime().secs, 119 + 17);
        // The frame clock stands on the system clock.
        system.Unlock_TimeMultiplier();
        system.Set_TimeMultiplier(1.0f);
        // The result of this first call is not checked, as the frame clock has yet to catch up
        // with the system steps above. The second call spans exactly one frame.
        system.StepFrameTime();
        float delta = system.StepFrameTime();
        // Two frames at normal speed from 136: 136 + 34 + 34 = 204. The 2.0 offered under the lock
        // has no effect here either.
        EXPECT_EQ(system.m_FrameTime.secs, 136 + 68);
        EXPECT_FLOAT_EQ(delta, 34.0f / 1024.0f);
        system.ClearTime();
        EXPECT_EQ(system.m_SystemTime.secs, 0);
        EXPECT_EQ(system.m_FrameTime.secs, 0);
        EXPECT_EQ(system.m_lTotalCycles, 0u);
        // Clearing sets the clocks to zero but keeps the frame rate and the multiplier, so the
        // first step is a full 34 again.
        EXPECT_EQ(system.StepTime().secs, 34);
    }
}

TEST_F(HostSysInterface, ConstructionRegistersAndClears)
{
    {
        // The inner scope ends the object's life before the last two checks, which look at the
        // state after destruction.
        ZSysInterfaceSDL system(0);
        EXPECT_EQ(g_pSysInterface, &system);
        EXPECT_EQ(system.m_iHeroControlMode, 1);
        EXPECT_FALSE(system.m_bScriptDebugPrint);
        system.CalcCycSec();
        EXPECT_EQ(system.m_fCycSec, 294912000.0f);
        EXPECT_EQ(HostCycleCount(), 100u);   // deterministic counter: +100 per main-thread read
    }
    EXPECT_EQ(g_pSysInterface, nullptr);
    // Without a system object the count reads 0 instead of going on to 200.
    EXPECT_EQ(HostCycleCount(), 0u);
}

TEST_F(HostSysInterface, ConvertFileName)
{
    ZSysInterfaceSDL system(0);
    // A drive letter or a leading double backslash marks a full path, which is returned as it is.
    // A device name such as cdrom0: does not count as one and still gets the project path in
    // front. A one-character name is left alone too.
    struct {
        const char* project;
        const char* name;
        const char* result;
    } const cases[] = {
        {"host0:\\Game\\", "Scenes\\a.gms", "host0:\\Game\\Scenes\\a.gms"},
        {"host0:\\Game\\", "C:\\X.BIN", "C:\\X.BIN"},
        {"host0:\\Game\\", "cdrom0:\\X.BIN", "host0:\\Game\\cdrom0:\\X.BIN"},
        {"host0:\\Game\\", "\\\\server\\x", "\\\\server\\x"},
        {"host0:\\Game\\", "a", "a"},
        {"host0:\\Game\\", "", ""},
        {"", "Scenes\\a.gms", "Scenes\\a.gms"},
    };
    for (const auto& c : cases) {
        system.m_ProjectPath = c.project;
        EXPECT_STREQ(system.ConvertFileName(c.name).GetText(), c.result) << c.name;
    }
}

TEST_F(HostSysInterface, OptionSourcesAndPrecedence)
{
    ParseArgs({"--scene", "M01/M01_Main.gms"});
    // An engine option without '=' counts as "1".
    const char* const options[] = {"NoBlood", "AutoExit=2.5", "DefaultScene=cli.gms", "ProjectPath=host0:/"};
    // Replaces the engine options that ParseArgs handed over, while the --scene value stays in the
    // parsed command line. The count must match the array.
    SetHostOptions(4, options);
    ZSysInterfaceSDL system(0);
    system.SetOption("NoBlood", "0");   // as read from the option file
    system.SetOption("DefaultScene", "fromfile.gms");
    system.ParseOptions();
    // ParseOptions lets the host's option replace the stored "0".
    EXPECT_EQ(Option(system, "NoBlood"), "1");
    // The option is stated in the negative, so "1" clears the flag.
    EXPECT_FALSE(system.m_bWantBlood);
    EXPECT_FLOAT_EQ(system.m_fAutoExit, 2.5f);
    // Three sources name a scene: the stored option, the engine option and --scene. The last of
    // these wins.
    EXPECT_STREQ(system.m_DefaultScene.GetText(), "M01/M01_Main.gms");
    // The closing slash of "host0:/" is dropped.
    EXPECT_STREQ(system.m_ProjectPath.GetText(), "host0:");
    // pc_tuning (on by default) turns auto-aim off unless it was given.
    EXPECT_EQ(Option(system, "AutoAim"), "0");
}

// KELVANE_PIP=0 turns the picture-in-picture shots off at start: the option store and the
// configuration both hold "PipCamEnabled" 0 (the event camera reads the store). Unset or 1
// leaves the option as the configuration has it.
TEST_F(HostSysInterface, KelvanePipZeroClearsThePipOptionAtStart)
{
    struct {
        const char* env;
        const char* stored;
    } const cases[] = {{nullptr, "(absent)"}, {"1", "(absent)"}, {"0", "0"}};
    for (const auto& c : cases) {
        // Without this the "0" stored by one case could answer for the next.
        g_GlobalCom.Clear();
        hosttest::SetEnv("KELVANE_PIP", c.env);
        ZSysInterfaceSDL system(0);
        system.InitConfiguration();
        ASSERT_NE(system.m_pConfiguration, nullptr);
        EXPECT_EQ(Option(system, "PipCamEnabled"), c.stored) << (c.env ? c.env : "unset");
        // The default passed is true, so the cases that store nothing must read true and only "0"
        // reads false.
        EXPECT_EQ(system.m_pConfiguration->GetGenericBool("PipCamEnabled", true), c.env == nullptr || *c.env != '0')
            << (c.env ? c.env : "unset");
        // InitConfiguration leaves the configuration to the test, which frees it while the system
        // object still exists. The pointer is cleared so that nothing later follows it.
        delete system.m_pConfiguration;
        system.m_pConfiguration = nullptr;
    }
    hosttest::SetEnv("KELVANE_PIP", nullptr);
}

TEST_F(HostSysInterface, FrameRateOptionAndSchedulerBudget)
{
    // A numeric option beats the display setting, a text that is no number falls back to it, and
    // 500 is held to 240.
    struct {
        const char* option;   // null: no FrameRate option
        int32_t display;      // display.frame_rate
        uint32_t rate;
    } const cases[] = {{"60", 144, 60}, {"fast", 144, 144}, {nullptr, 90, 90}, {"30", 144, 30}, {"500", 0, 240}};
    for (const auto& c : cases) {
        g_GlobalCom.Clear();
        Settings()->m_lFrameRate = c.display;
        std::string argument = c.option ? std::string("FrameRate=") + c.option : std::string("Unused=1");
        ParseArgs({argument});
        ZSysInterfaceSDL system(0);
        system.ParseOptions();
        EXPECT_EQ(FrameRateSDL(), c.rate) << argument;
        // The budget is shared out over a second: 30000000 / 60 = 500000 cycles per update, or
        // 125000 at 240.
        EXPECT_EQ(ZScheduledUpdate::m_lMaxCyclesToRun, int32_t(30000000 / c.rate)) << argument;
    }
    // The budget is a static member and outlives the system objects, so the last case's 125000
    // must not reach later tests.
    ZScheduledUpdate::m_lMaxCyclesToRun = 1000000;
}

TEST_F(HostSysInterface, GameplayTimeOutScenes)
{
    ZSysInterfaceSDL system(0);
    EXPECT_TRUE(system.IsGameplayTimeOutAllowed("M03/M03_MAIN.gms"));
    EXPECT_TRUE(system.IsGameplayTimeOutAllowed("Hideout/HideOut_A.gms"));
    EXPECT_FALSE(system.IsGameplayTimeOutAllowed("bootmenu.gms"));
    // A mission scene like the one allowed above is refused once this option is stored.
    system.SetOption("DisableAutoIngamePause", "");
    EXPECT_FALSE(system.IsGameplayTimeOutAllowed("M03/M03_Main.gms"));
}

TEST(HostSessionHooks, DrawBufferSizes)
{
    // Each scene has a base size, doubled for console data and quadrupled for PC data: M05 gives
    // 0x360000 << 1 = 0x6C0000 or 0x360000 << 2 = 0xD80000. The two news scenes of M09 have a
    // smaller base than the other scenes listed.
    struct {
        const char* scene;
        bool pcData;
        uint32_t size;
    } const cases[] = {
        {"M05/M05_MAIN.gms", false, 0x360000u << 1}, {"M05/M05_Main.gms", true, 0x360000u << 2},
        {"M12/M12_Main.gms", false, 0x340000u << 1}, {"M13/M13_Main.gms", false, 0x310000u << 1},
        {"M01/M01_Main.gms", false, 0x310000u << 1}, {"M09/M09_news.gms", true, 0x168000u << 2},
        {"M09/M09_Main_news.gms", false, 0x168000u << 1}, {"Hideout/Hideout_Main.gms", false, 0x310000u << 1},
        {"bootmenu.gms", true, 0x310000u << 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawBufferSize(c.scene, c.pcData), c.size) << c.scene;
}

TEST(HostSessionHooks, LevelScriptExtraSizes)
{
    // The script is found by its file name, whatever the folder in front or the letter case.
    EXPECT_EQ(GetLevelScriptExtraSize("scripts/m05.PS2"), 81920u);
    EXPECT_EQ(GetLevelScriptExtraSize("Hideout.ps2"), 102400u);
    EXPECT_EQ(GetLevelScriptExtraSize("M13.ps2"), 204800u);
    // A script without an entry needs no extra room, and a null name is answered the same way.
    EXPECT_EQ(GetLevelScriptExtraSize("M07.ps2"), 0u);
    EXPECT_EQ(GetLevelScriptExtraSize(nullptr), 0u);
    EXPECT_EQ(GetGlobalTexture(), nullptr);
}

}  // namespace
