// The PC tuning test's dispatch and its binoculars scenario: the binoculars used with the GUI's
// state logged, a capture, and the camera mode popped again.
#include "host/launcher/selftests/pctuningtest.h"

#include "engine/objects/zitem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "game/player/tk3inventory.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Maps the scenario name to a handler and calls it once per frame with the player and a frame
// count. The count is kept here: it rises by one for each frame with a player and drops to 0
// without one, so the handlers' fixed frame numbers mean consecutive frames in play.
// PcTuningTestFrame is the per-frame entry, and PcTuningTestReset clears this state together with
// that of the climb scenario.
struct SPcTuningTest {
    SSelfTestSwitch m_Switch;
    uint32_t m_lFrame;
};

SPcTuningTest s_PcTuningTest;

// Also 0 when there is no GUI instance, so a logged 0 does not prove that a GUI is enabled.
int PcTuningGuiDisabled()
{
    const ZGui* gui = ZGui::Instance();
    return gui ? int(gui->m_bDisabled) : 0;
}

void PcTuningCapture(uint32_t frame)
{
    SDL_Log("pctuning test: capture at frame %u", frame);
    SelfTestRequestCaptures(1);
}

ZTesker3* PcTuningPlayerWithLevel()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // The player is asked for only while a level control exists, and its type is checked before
    // the downcast.
    ZPlayer* player = game && game->GetLevelControl() ? game->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

}  // namespace

// Changes the shared settings object, so the value stays in force until it is set again; a caller
// that forces it has to put the old one back.
bool PcTuningSet(bool on)
{
    SSettingsSDL* settings = Settings();
    const bool before = settings->m_bPcTuning;
    settings->m_bPcTuning = on;
    return before;
}

void RunBinoculars(ZTesker3* player, uint32_t frame)
{
    if (frame == 200) {
        ZItem* binoculars = player->GetItemInInventory(ETK3ItemType(ZTK3Inventory::kBinoculars));
        // Logged before the item is used, as the baseline for the lines at 350 and 600.
        SDL_Log("pctuning test: binoculars %s, pc_tuning=%d, GUI disabled %d",
                binoculars ? SelfTestName(binoculars) : "missing", int(Settings()->m_bPcTuning), PcTuningGuiDisabled());
        if (binoculars)
            player->UseItem(binoculars);
    } else if (frame == 350) {
        const ZGui* gui = ZGui::Instance();
        SDL_Log("pctuning test: in binocular mode %d, GUI disabled %d, menus closed %d", int(player->IsInBinocularMode()),
                PcTuningGuiDisabled(), gui ? int(gui->MenusClosed()) : 0);
        PcTuningCapture(350);
    } else if (frame == 500) {
        SDL_Log("pctuning test: binoculars off");
        // The result is logged 100 frames later, which leaves the camera time to go back.
        if (player->m_pCameraController)
            player->m_pCameraController->PopCameraMode(0);
    } else if (frame == 600) {
        SDL_Log("pctuning test: in binocular mode %d, GUI disabled %d", int(player->IsInBinocularMode()),
                PcTuningGuiDisabled());
    }
}

// Gives RunWindow, which takes no arguments, the handlers' common signature and limits it to one
// call at frame 100.
void PcTuningWindowFrame(ZTesker3*, uint32_t frame)
{
    if (frame == 100)
        RunWindow();
}

// The frame function past the idle check, kept out of line so that an idle frame costs a call
// and a flag read.
[[gnu::noinline]] static void PcTuningTestStep()
{
    SPcTuningTest& t = s_PcTuningTest;
    const char* scenario = SelfTestSwitchRead(t.m_Switch, "KELVANE_PCTUNING_TEST");
    void (*run)(ZTesker3*, uint32_t) = nullptr;
    if (SDL_strcmp(scenario, "firstperson") == 0)
        run = RunFirstPerson;
    else if (SDL_strcmp(scenario, "binoculars") == 0)
        run = RunBinoculars;
    else if (SDL_strcmp(scenario, "window") == 0)
        run = PcTuningWindowFrame;
    else if (SDL_strcmp(scenario, "climb") == 0)
        run = RunClimb;
    else if (SDL_strcmp(scenario, "laser") == 0)
        run = RunLaser;
    else if (SDL_strcmp(scenario, "pip") == 0)
        run = RunPip;
    else if (SDL_strcmp(scenario, "map") == 0)
        run = RunMap;
    // An unknown scenario name ends here, before the player is looked up or the count changes.
    if (!run)
        return;
    ZTesker3* player = SelfTestPlayerInPlay();
    // The map window disables the controls: once 200 frames are counted, a player and a level
    // control suffice.
    if (!player && run == RunMap && t.m_lFrame >= 200)
        player = PcTuningPlayerWithLevel();
    // If the player is lost at count 150, the count falls to 0 and the next frame in play is 1, so
    // the step at 100 runs again. For the map the fallback above prevents this restart from 200
    // on.
    t.m_lFrame = player ? t.m_lFrame + 1 : 0;
    if (player)
        run(player, t.m_lFrame);
}

void PcTuningTestFrame()
{
    if (!SelfTestSwitchIdle(s_PcTuningTest.m_Switch))
        PcTuningTestStep();
}

void PcTuningTestReset()
{
    s_PcTuningTest = SPcTuningTest{};
    // The climb scenario keeps its own state, including a guide pointer, which the assignment
    // above does not reach.
    PcTuningClimbReset();
}
