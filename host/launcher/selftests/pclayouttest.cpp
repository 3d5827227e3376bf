// The PC layout test, scenario "hud": the HUD's info texts, the drawn gun, health and disguise
// bars, a container menu opened and closed, then the windows of KELVANE_PCLAYOUT_WINDOW one after
// another, so that their layout can be looked at.
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/containermenu.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/briefingelements.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/tesker3.h"
#include "host/launcher/selftests/selftestharness.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstddef>

namespace {

// Runs a fixed schedule of layout steps, keyed to a frame count kept in s_PcLayoutTest.
// PcLayoutTestFrame checks the switch and hands over to PcLayoutTestStep, which compares the
// scenario name, gets the player from SelfTestGate and picks at most one action by frame number.
// The steps depend on their order: a missing gun is added at 110 before one is used at 120, and
// the menu opened at 300 is logged at 320 and 450 and closed at 500. The helpers that take a ZOSD
// test it for null, so a run without one goes on and still logs.
struct SPcLayoutTest {
    SSelfTestSwitch m_Switch;
    uint32_t m_lFrame;
};

SPcLayoutTest s_PcLayoutTest;

constexpr const char* kPcLayoutGate = "The guards at the gate check everyone who enters.";
constexpr const char* kPcLayoutHint = "Hide bodies in containers so that nobody finds them. A body left in the open "
                                      "alarms the guards, and an alarm closes the gate.";
constexpr const char* kPcLayoutWarning = "You are trespassing.";
constexpr const char* kPcLayoutTraining =
    "HIDING BODIES\nDrag a body to a container or a dark corner before anyone sees it. A guard who finds a body "
    "raises the alarm, and the alarm closes the gates and sends the guards to look for you.";
// Must stay a substring of kPcLayoutTraining, in the same case: PcLayoutTrainingHint finds the
// entry again by searching the displayed texts for it.
constexpr const char* kPcLayoutTrainingHeader = "HIDING BODIES";
// Window k opens at frame 700 + 250 * k, so the first three come at 700, 950 and 1200.
constexpr uint32_t kPcLayoutFirstWindow = 700, kPcLayoutWindowStep = 250;
constexpr size_t kPcLayoutWindowChars = 63;

ZOSD* PcLayoutOsd()
{
    // The cast gives null both for missing game data and for game data of another class.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pOSD : nullptr;
}

void PcLayoutAddTexts(ZOSD* osd)
{
    ZInfoDisplay* info = osd ? osd->GetInfoDisplay() : nullptr;
    if (info) {
        info->AddInfo(kPcLayoutGate, 3.0f, false);
        info->AddHint(kPcLayoutHint, 3.0f, false, 6, false, nullptr);
        info->AddWarning(kPcLayoutWarning, 3.0f, false);
        info->AddInfo(kPcLayoutTraining, 3.0f, false);
    }
    SDL_Log("pclayout test: three info entries");
}

void PcLayoutGive(ZTesker3* player)
{
    // A shooting weapon already carried is kept, so the pistol is added only to an inventory
    // without one.
    if (FindGun(player))
        return;
    ZItem* added = player->AddItemToInventory(ETK3ItemType(Custom_Pistol), true);
    SDL_Log("pclayout test: no gun; added %s", added ? SelfTestName(added) : "nothing");
}

void PcLayoutDrawGun(ZTesker3* player)
{
    // Searched anew rather than handed over from PcLayoutGive, so this finds a gun carried from
    // the start as well as one added ten frames earlier.
    ZItem* gun = FindGun(player);
    SDL_Log("pclayout test: gun %s", gun ? SelfTestName(gun) : "missing");
    if (gun)
        player->UseItem(gun);
}

struct SPcLayoutContainers {
    int m_iCount;
    ZItemContainer* m_pFirst;
};

// Returns true for every object, so the walk goes on past the first container and the count covers
// the whole scene.
bool PcLayoutCountContainer(ZGEOM* geom, void* context)
{
    if (!geom->IsA<ZItemContainer>())
        return true;
    auto* found = static_cast<SPcLayoutContainers*>(context);
    // The comparison sees the count before this container: with three containers the count ends at
    // 3 while m_pFirst still points to the first.
    if (found->m_iCount++ == 0)
        found->m_pFirst = static_cast<ZItemContainer*>(geom);
    return true;
}

void PcLayoutOpenContainer(ZTesker3* player, ZOSD* osd)
{
    // The braces zero both members; the count and the null test on m_pFirst below rely on that.
    SPcLayoutContainers found{};
    SelfTestWalkScene(PcLayoutCountContainer, &found);
    SDL_Log("pclayout test: %d item containers", found.m_iCount);
    ZItemContainer* box = found.m_pFirst;
    // Without a container in the scene a suitcase is created beside the player. The type is
    // checked before the static_cast, which does no check itself; a failed creation leaves box
    // null.
    if (!box) {
        ZItem* made = SelfTestCreateNextToPlayer(SelfTestTemplateOfKind(Container_SuitcaseSniper_01), player);
        box = made && made->IsA<ZItemContainer>() ? static_cast<ZItemContainer*>(made) : nullptr;
    }
    SDL_Log("pclayout test: container %s", box ? SelfTestName(box) : "missing");
    if (!box)
        return;
    // Applies to a sniper case found in the scene as well as to one just created. Other containers
    // are opened with the inventory as it is.
    if (ZTK3ItemTool::GetTK3Type(box) == Container_SuitcaseSniper_01 &&
        !player->GetItemInInventory(Custom_SniperRifle)) {
        ZItem* rifle = player->AddItemToInventory(ETK3ItemType(Custom_SniperRifle), true);
        SDL_Log("pclayout test: added %s for the sniper case", rifle ? SelfTestName(rifle) : "nothing");
    }
    if (osd)
        osd->ShowContainerMenu(true, true, box);
}

void PcLayoutLogContainerMenu(ZOSD* osd)
{
    ZContainerMenu* menu = osd ? osd->GetContainerMenu() : nullptr;
    if (menu)
        SDL_Log("pclayout test: container menu open %d, %d entries, at (%.0f, %.0f)", int(menu->m_bOpen), menu->Count(),
                double(menu->m_fBaseX), double(menu->m_fBaseY));
}

// Entry `index` of the comma-separated list, cut to 63 characters; false when there is none.
bool PcLayoutWindowName(const char* list, uint32_t index, char (&name)[kPcLayoutWindowChars + 1])
{
    // For the list "Map,Notes", index 1 steps past the comma to "Notes"; index 2 finds no further
    // comma, so entry turns null and the result is false. An empty piece between two commas still
    // counts as an entry.
    const char* entry = list;
    for (uint32_t k = 0; entry && k < index; ++k) {
        entry = SDL_strchr(entry, ',');
        entry = entry ? entry + 1 : nullptr;
    }
    if (!entry)
        return false;
    const char* comma = SDL_strchr(entry, ',');
    const size_t length = comma ? size_t(comma - entry) : SDL_strlen(entry);
    // The size given to SDL_strlcpy includes the terminator, so length + 1 stops right before the
    // comma: "Map" has length 3 and size 4. The array size caps longer names.
    SDL_strlcpy(name, entry, SDL_min(sizeof(name), length + 1));
    return true;
}

void PcLayoutTrainingHint(ZTK3GameData* game, ZOSD* osd)
{
    ZInfoDisplay* info = osd ? osd->GetInfoDisplay() : nullptr;
    // The loop does not stop at a match, so with several matching entries the last one sets the
    // page. A null info ends it at once.
    for (int i = 0; info && i < info->Count(); ++i) {
        if (!SDL_strstr(info->Entry(i).m_szText, kPcLayoutTrainingHeader))
            continue;
        // The page and the index of ZTK3NextPrev are set to the same entry and have to stay in
        // step.
        game->m_cTrainingPage = decltype(game->m_cTrainingPage)(i);
        ZTK3NextPrev::m_iCurrentIdx = int8_t(i);
        SDL_Log("pclayout test: training hint %d of %d", i, info->Count());
    }
}

void PcLayoutOpenWindow(uint32_t index)
{
    const char* list = SDL_getenv("KELVANE_PCLAYOUT_WINDOW");
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    auto* menus = game ? dynamic_cast<ZTK3MenuElements*>(game->m_pMenuElements) : nullptr;
    ZXMLGUISystem* gui = menus ? menus->m_pGUISystem : nullptr;
    char name[kPcLayoutWindowChars + 1];
    // The tests run left to right: the list is parsed only when it exists, and name holds text
    // only after PcLayoutWindowName returned true. A non-null gui also implies a non-null game,
    // which the lines below dereference. An index past the end of the list returns here, so later
    // steps do nothing.
    if (!list || !gui || !PcLayoutWindowName(list, index, name))
        return;
    // Done before ActivateMenu, so that the page is already chosen when the window opens.
    if (SDL_strcmp(name, "TrainingBriefing") == 0)
        PcLayoutTrainingHint(game, game->m_pOSD);
    SDL_Log("pclayout test: opening %s", name);
    gui->ActivateMenu(name, true);
}

}  // namespace

ZItem* FindGun(ZTesker3* player)
{
    REFTAB* list = player->InventoryList();
    // Logs the items up to and including the first shooting weapon. Zero references and objects
    // that are not a ZItem are skipped.
    for (int i = 0; list && i < list->Count(); ++i) {
        const unsigned long ref = list->GetRefNr(i);
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
        if (!geom || !geom->IsA<ZItem>())
            continue;
        auto* item = static_cast<ZItem*>(geom);
        const ETK3ItemType kind = ZTK3ItemTool::GetTK3Type(item);
        SDL_Log("pclayout test: inventory %s type %d", SelfTestName(item), int(kind));
        // The result is what the inventory returns for this type, not the pointer taken from the
        // list.
        if (ZTK3ItemTool::IsShootingWeapon(kind))
            return player->GetItemInInventory(kind);
    }
    return nullptr;
}

// The frame function past the idle check, kept out of line so that an idle frame costs a call
// and a flag read.
[[gnu::noinline]] static void PcLayoutTestStep()
{
    SPcLayoutTest& t = s_PcLayoutTest;
    // Any other scenario name leaves before the gate, so the frame count is not touched.
    if (SDL_strcmp(SelfTestSwitchRead(t.m_Switch, "KELVANE_PCLAYOUT_TEST"), "hud") != 0)
        return;
    ZTesker3* player = SelfTestGate(t.m_lFrame);
    if (!player)
        return;
    // Read only after SelfTestGate, which is handed the counter; nothing in this function advances
    // it.
    const uint32_t frame = t.m_lFrame;
    ZOSD* osd = PcLayoutOsd();
    if (frame == 60) {
        PcLayoutAddTexts(osd);
    } else if (frame == 110) {
        PcLayoutGive(player);
    } else if (frame == 120) {
        PcLayoutDrawGun(player);
    } else if (frame == 150) {
        if (osd) {
            osd->SetHitpoints(70);
            osd->m_fSuspicion = 60.0f;
            osd->m_fShownSuspicion = 60.0f;
        }
        SDL_Log("pclayout test: health 70, disguise 60");
    } else if (frame == 300) {
        PcLayoutOpenContainer(player, osd);
    } else if (frame == 320 || frame == 450) {
        // Logged 20 and 150 frames after the opening, so the two lines show whether the menu's
        // position or entry count changed in between.
        PcLayoutLogContainerMenu(osd);
    } else if (frame == 500) {
        if (osd)
            osd->ShowContainerMenu(false, false, nullptr);
        // The lower bound is tested first because the subtraction is unsigned and would wrap below
        // 700. Frame 950 gives 250 % 250 == 0 and index 1.
        SDL_Log("pclayout test: container menu closed");
    } else if (frame >= kPcLayoutFirstWindow && (frame - kPcLayoutFirstWindow) % kPcLayoutWindowStep == 0) {
        PcLayoutOpenWindow((frame - kPcLayoutFirstWindow) / kPcLayoutWindowStep);
    }
}

void PcLayoutTestFrame()
{
    if (!SelfTestSwitchIdle(s_PcLayoutTest.m_Switch))
        PcLayoutTestStep();
}

void PcLayoutTestReset()
{
    // Switch state and frame count are cleared together, so a later run starts its schedule from
    // the beginning.
    s_PcLayoutTest = SPcLayoutTest{};
}
