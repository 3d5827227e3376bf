// The PC-fixes test's dispatch and its menu, scope and mouse-turn scenarios: the credits window
// opened once, a scoped weapon drawn and its scope switched on and off, the binoculars used, and
// the camera's heading logged every 10 frames while the mouse turns the view.
#include "host/launcher/selftests/pcfixestest.h"

#include "engine/events/basecamera.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/tesker3.h"
#include "host/launcher/selftests/selftestharness.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Picks a scenario by the text of its switch and runs it frame by frame. PcFixesTestFrame returns
// at once while the switch is idle; PcFixesTestStep then either counts menu frames for the credits
// window, which needs no player, or chooses a function that gets the player and frame from
// SelfTestGate. The mouse scenario reuses the scope scenario's first 299 frames to get the weapon
// in hand. Frame counters, weapon and last heading are shared through s_PcFixesTest, and the reset
// clears the water scenario's state too.
struct SPcFixesTest {
    SSelfTestSwitch m_Switch;
    SSelfTestSwitch m_Sniper;
    uint32_t m_lMenuFrame;
    uint32_t m_lFrame;
    ZItem* m_pScopeWeapon;
    float m_fLastHeading;
};

SPcFixesTest s_PcFixesTest;

bool PcFixesHasScope(ZItemTemplate* itemTemplate)
{
    return itemTemplate && itemTemplate->FindEvent("ZTK3WeaponScope");
}

// Skips items that have an owner and stops the walk at the first scoped one, so the context
// receives one free weapon or stays null.
bool PcFixesFindScoped(ZGEOM* geom, void* context)
{
    if (!geom->IsA<ZItem>())
        return true;
    auto* item = static_cast<ZItem*>(geom);
    if (item->GetItemOwner() || !PcFixesHasScope(item->GetItemTemplate()))
        return true;
    *static_cast<ZItem**>(context) = item;
    return false;
}

// The scene is searched and the result logged in either case. An empty sniper switch takes the
// weapon that was found, by its reference; otherwise the switch's text names an item to create,
// and the found one stays where it is.
void PcFixesTakeScopeWeapon(ZTesker3* player)
{
    SPcFixesTest& t = s_PcFixesTest;
    ZItem* found = nullptr;
    SelfTestWalkScene(PcFixesFindScoped, &found);
    SDL_Log("pcfixes test: scoped weapon %s", found ? SelfTestName(found) : "missing");
    const char* sniper = SelfTestSwitchRead(t.m_Sniper, "KELVANE_PCFIXES_SNIPER");
    if (!*sniper) {
        t.m_pScopeWeapon = found ? player->AddItemToInventory(found->GetRef()) : nullptr;
        return;
    }
    t.m_pScopeWeapon = player->AddItemToInventory(sniper, true);
    SDL_Log("pcfixes test: created %s: %s", sniper, t.m_pScopeWeapon ? "yes" : "no");
}

void PcFixesLogRightHand(ZTesker3* player)
{
    ZItem* right = player->GetRHandItem();
    SDL_Log("pcfixes test: right hand %s", right ? SelfTestName(right) : "empty");
}

}  // namespace

void PcFixesPushScope(ZTesker3* player)
{
    SDL_Log("pcfixes test: scope on");
    if (player->m_pCameraController)
        player->m_pCameraController->PushCameraMode(3);
}

void PcFixesPopCamera(ZTesker3* player)
{
    if (player->m_pCameraController)
        player->m_pCameraController->PopCameraMode(0);
}

// Returns the old value so that a caller can put it back after its check.
bool PcFixesSet(bool on)
{
    SSettingsSDL* settings = Settings();
    const bool before = settings->m_bPcFixes;
    settings->m_bPcFixes = on;
    return before;
}

void RunScope(ZTesker3* player, uint32_t frame)
{
    SPcFixesTest& t = s_PcFixesTest;
    // Keeps frame 175, a multiple of 25, from logging the right hand in the same frame in which
    // the weapon is used.
    bool used = false;
    if (frame == 100)
        PcFixesTakeScopeWeapon(player);
    if (frame == 175 && t.m_pScopeWeapon && player->GetRHandItem() != t.m_pScopeWeapon) {
        player->UseItem(t.m_pScopeWeapon);
        used = true;
    }
    if (frame > 100 && frame < 300 && frame % 25 == 0 && !used)
        PcFixesLogRightHand(player);
    if (frame == 300) {
        ZItem* right = player->GetRHandItem();
        // Whatever is in the right hand decides, not the stored weapon: any item whose template
        // has the scope event switches the scope on.
        if (right && PcFixesHasScope(right->GetItemTemplate()))
            PcFixesPushScope(player);
    } else if (frame == 450) {
        SDL_Log("pcfixes test: scope off");
        PcFixesPopCamera(player);
    } else if (frame == 550) {
        ZItem* binoculars = player->GetItemInInventory(ETK3ItemType(ZTK3Inventory::kBinoculars));
        SDL_Log("pcfixes test: binoculars %s", binoculars ? SelfTestName(binoculars) : "missing");
        if (binoculars)
            player->UseItem(binoculars);
    } else if (frame == 800) {
        SDL_Log("pcfixes test: binoculars off");
        PcFixesPopCamera(player);
    }
}

// The look direction is the look row (rows z, y, x) of the player camera's view geom.
float PcFixesHeading(ZTesker3* player)
{
    ZTK3Camera* camera = player->m_pCameraController;
    ZGEOM* view = camera ? camera->Camera() : nullptr;
    // Without a camera or view the heading reads 0, the same as a look straight along +z.
    if (!view)
        return 0.0f;
    float m[9], p[3];
    view->GetRootTM(m, p);
    // The first row holds the look direction, and the factor turns radians into degrees: along +z
    // gives 0, along +x gives 90, and the result lies between -180 and 180.
    return std::atan2(m[0], m[2]) * 57.29578f;
}

void RunMouse(ZTesker3* player, uint32_t frame)
{
    SPcFixesTest& t = s_PcFixesTest;
    // Frame 300 is passed on as 0, a frame on which RunScope does nothing. The scope thus stays
    // off at first and is switched on at frame 600, so the log holds turning without and with it.
    if (frame <= 300)
        RunScope(player, frame == 300 ? 0 : frame);
    if (frame == 600)
        PcFixesPushScope(player);
    if (frame < 301)
        return;
    const float heading = PcFixesHeading(player);
    if (frame < 310 || frame > 900 || frame % 10 != 0)
        return;
    // Brings the difference back into half a turn either way: from 179 to -179 degrees it is -358,
    // which becomes 2.
    float delta = heading - t.m_fLastHeading;
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta < -180.0f)
        delta += 360.0f;
    SDL_Log("pcfixes test: frame %u heading %.2f, %.2f degrees in 10 frames", frame, double(heading), double(delta));
    t.m_fLastHeading = heading;
}

void PcFixesCreditsFrame()
{
    SPcFixesTest& t = s_PcFixesTest;
    ZMenuElements* elements = g_pGameData ? g_pGameData->m_pMenuElements : nullptr;
    auto* menus = dynamic_cast<ZTK3MenuElements*>(elements);
    ZXMLGUISystem* gui = menus ? menus->m_pGUISystem : nullptr;
    // Only frames with a GUI system are counted, since the null test comes before the increment.
    // Comparing with exactly 300 lets the window open once, as the counter then runs past it.
    if (!gui || ++t.m_lMenuFrame != 300)
        return;
    SDL_Log("pcfixes test: opening CreditsMenu");
    gui->OpenWindow("CreditsMenu", true, false);
}

void PcFixesLogicFrame(ZTesker3* player, uint32_t frame)
{
    if (frame == 300)
        RunLogic(player);
}

// The frame function past the idle check, kept out of line so that an idle frame costs a call
// and a flag read.
[[gnu::noinline]] static void PcFixesTestStep()
{
    SPcFixesTest& t = s_PcFixesTest;
    const char* scenario = SelfTestSwitchRead(t.m_Switch, "KELVANE_PCFIXES_TEST");
    if (SDL_strcmp(scenario, "credits") == 0) {
        PcFixesCreditsFrame();
        return;
    }
    void (*run)(ZTesker3*, uint32_t) = nullptr;
    if (SDL_strcmp(scenario, "logic") == 0)
        run = PcFixesLogicFrame;
    else if (SDL_strcmp(scenario, "garage") == 0)
        run = RunGarage;
    else if (SDL_strcmp(scenario, "scope") == 0)
        run = RunScope;
    else if (SDL_strcmp(scenario, "mouse") == 0)
        run = RunMouse;
    else if (SDL_strcmp(scenario, "water") == 0)
        run = RunWater;
    // An unknown scenario leaves before the gate is asked, so its frames are not counted.
    if (!run)
        return;
    if (ZTesker3* player = SelfTestGate(t.m_lFrame))
        run(player, t.m_lFrame);
}

void PcFixesTestFrame()
{
    if (!SelfTestSwitchIdle(s_PcFixesTest.m_Switch))
        PcFixesTestStep();
}

void PcFixesTestReset()
{
    // The switches' state is cleared as well, not just the counters and pointers.
    s_PcFixesTest = SPcFixesTest{};
    PcFixesWaterReset();
}
