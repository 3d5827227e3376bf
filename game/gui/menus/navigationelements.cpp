// The scene and mission navigation elements' actions.
#include "game/gui/menus/menunavigation.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/tk3savebase.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/gui.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/items/tk3itemtool.h"
#include "host/consolesdk.h"
#include "host/input/sysinput.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Null when the menu store does not exist; the callers then skip the save step or count no saves.
ZTK3SaveBase* NavigationSaveDevice()
{
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    return store ? store->SaveDevice() : nullptr;
}

void OpenOnTop(const zstring& window)
{
    IGUIElement::OpenWindow(window.c_str(), true, false);
}

// Makes the device that caused the event the active one. Without the menu store, controller 0 is
// taken.
void SetActiveControllerFrom(int event)
{
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    const int controller = store ? store->GetActivatedBy(event) : 0;
    if (SysInput::instance)
        SysInput::instance->SetActiveController(controller);
}

}  // namespace

void ZLoadScene::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadText(m_Scene, "Scene", attributes);
}

// The navigator's own handling runs for every event, the scene change just for the activating
// button.
void ZLoadScene::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZNavigator::Click(event, subId, system);
    if (event == m_iActivateButton)
        MenuSceneChange(m_Scene.c_str());
}

// Other buttons do nothing here, not even the navigator's own handling. The suitcase is emptied
// before the scene change is asked for. ZNavigator::Click is called directly, because
// ZLoadScene::Click would ask for the scene change as well.
void ZQuitLevel::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event != m_iActivateButton)
        return;
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->ClearSuitcase();
    ZNavigator::Click(event, subId, system);
    MenuSceneChange(m_Scene.c_str());
}

void ZLoadSceneReplay::readParams(const char** attributes, ZMenuElements* elements)
{
    ZLoadScene::readParams(attributes, elements);
    ReadText(m_ReplayScene, "ReplayScene", attributes);
}

// When the level had been completed before and a replay scene is given, that scene overwrites
// m_Scene, and ZLoadScene::Click then loads it. The overwritten name stays in the element for
// later clicks. In all other cases the normal scene loads and the suitcase is left as it is.
void ZLoadSceneReplay::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZLevelLinking* linking = MenuLevelLinking();
    if (event == m_iActivateButton && !m_ReplayScene.empty() && linking &&
        linking->Active().current_level_completed_before) {
        linking->ClearSuitcase();
        m_Scene = m_ReplayScene;
    }
    ZLoadScene::Click(event, subId, system);
}

void ZLoadSceneUncomplete::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton) {
        ZLevelLinking* linking = MenuLevelLinking();
        // Takes back a first completion only; a level that had been completed before keeps its
        // state and its money.
        if (linking && !linking->Active().current_level_completed_before) {
            // The statistics are copied out before UncompleteLevel, since the money to take back
            // comes from them: a mission that paid 250000 leads to IncMoney(-250000).
            sStatStruct stats{};
            linking->GetLastCompletedLevelStats(stats);
            linking->UncompleteLevel(linking->Active().last_completed_level);
            linking->IncMoney(-int(stats.money));
        }
        // Done for any activating click, whether or not a level was taken back, and after the
        // changes above so that they come first.
        if (ZTK3SaveBase* device = NavigationSaveDevice())
            device->KeepSave();
    }
    ZLoadScene::Click(event, subId, system);
}

// Readies the save, the suitcase and the list of weapon models for the next scene. The order
// matters: the default weapons and the pistol's exchange come before GetSuitcaseWeaponPrims, so
// the list is drawn from the final suitcase.
void ZStartMission::PrepareSuitcase()
{
    // Comes before any change to the suitcase, and also runs when there is no game data.
    if (ZTK3SaveBase* device = NavigationSaveDevice())
        device->RenewKeepSave();
    ZTK3GameData* game = MenuGameData();
    if (!game)
        return;
    game->GiveDefaultWeapons();
    ZLevelLinking& linking = game->m_LevelLinking;
    sSuitcaseItem pistol{};
    // A custom pistol with bit 0x1000 in its upgrade mask is replaced by its pickup kind with 36
    // rounds. The new item starts as a copy, so the upgrade mask goes along with it. A pistol
    // without that bit stays as it is.
    if (linking.GetSuitcaseItem(Custom_Pistol, pistol) && (pistol.upgrade_mask & 0x1000u) != 0) {
        linking.RemoveItemFromSuitcase(Custom_Pistol);
        sSuitcaseItem pickup = pistol;
        pickup.item_type = Custom_Pistol_PICKUP;
        pickup.num_ammo = 36;
        pickup.in_suitcase = 1;
        linking.AddAvailableItem(pickup, true);
    }
    unsigned hashes[ZTK3GameData::kMaxSuitcasePrimWords] = {};
    int count = 0;
    game->GetSuitcaseWeaponPrims(count, hashes);
    // The count is passed on as an unsigned length: -1 would become 4294967295 words. The upper
    // bound keeps the read within the array of kMaxSuitcasePrimWords entries.
    if (count < 0)
        count = 0;
    if (count > ZTK3GameData::kMaxSuitcasePrimWords)
        count = ZTK3GameData::kMaxSuitcasePrimWords;
    if (g_pGlobalCom) {
        // Stored as 32-bit words: the next scene's memory set-up reads them as such.
        g_pGlobalCom->SetVal("WeaponHashes", reinterpret_cast<const int*>(hashes), uint32_t(count), eCOMTypeLong);
        // Written even when it is 0, so the number stored always belongs to the words stored with
        // it.
        g_pGlobalCom->SetVal("WeaponHashesCount", count, eCOMTypeLong);
    }
}

// The suitcase has to be ready before ZLoadScene::Click asks for the new scene.
void ZStartMission::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton)
        PrepareSuitcase();
    ZLoadScene::Click(event, subId, system);
}

void ZCheckForNonConcealableWeapons::readParams(const char** attributes, ZMenuElements* elements)
{
    ZStartMission::readParams(attributes, elements);
    ReadText(m_Window, "Window", attributes);
}

// Searches the suitcase for a large weapon before the mission starts. The first one found opens
// the warning window and ends the click, so neither the suitcase is prepared nor the scene loaded.
// The custom sniper rifle does not count, although the test for it comes after the category's.
void ZCheckForNonConcealableWeapons::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton) {
        if (ZLevelLinking* linking = MenuLevelLinking()) {
            // The walk's position is kept in the linking object and not here, so it is set back to
            // the start; otherwise a walk begun elsewhere could make this one miss items.
            linking->m_iItemCursor = 0;
            sSuitcaseItem item{};
            while (linking->GetNextSuitcaseItem(item, false)) {
                const auto kind = ETK3ItemType(item.item_type);
                if (ZTK3ItemTool::GetItemCategory(kind) == eCatLargeWeapon && kind != Custom_SniperRifle) {
                    OpenOnTop(m_Window);
                    return;
                }
            }
        }
    }
    ZStartMission::Click(event, subId, system);
}

void ZEnterGame::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOpenWindow::readParams(attributes, elements);
    ReadText(m_RequiresProfileMenu, "RequiresProfileMenu", attributes);
}

// Without a valid profile, or without the linking object, the window that asks for a profile opens
// instead of the game's.
void ZEnterGame::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event != m_iActivateButton)
        return;
    ZLevelLinking* linking = MenuLevelLinking();
    if (linking && linking->IsProfileValid())
        ZOpenWindow::Click(event, subId, system);
    else
        OpenOnTop(m_RequiresProfileMenu);
}

void ZSetDifficultyLevel::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOpenWindow::readParams(attributes, elements);
    ReadInt(m_iDifficultyLevel, attributes, "DifficultyLevel");
    ReadText(m_DifficultyInfoWindow, "DifficultyInfoWindow", attributes);
}

// Listens to ZW_SELECT itself and not to m_iActivateButton. The difficulty is stored on both ways
// out: to the next window when level 0 is completed, or straight into level M00.
void ZSetDifficultyLevel::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event != ZW_SELECT)
        return;
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking)
        return;
    linking->SetDifficulty(m_iDifficultyLevel);
    // The tutorial counts as done once its level (M00) is completed.
    if (linking->IsCompleted(0)) {
        ZOpenWindow::Click(ZW_SELECT, subId, system);
        return;
    }
    // Set before LoadNextScene, so that the current level is already M00 when the next scene is
    // asked for.
    linking->SetCurrentLevel("M00");
    LoadNextScene("NextScene");
}

void ZOpenUpgradeScreen::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOpenWindow::readParams(attributes, elements);
    // A missing UpgradeType attribute leaves m_iUpgradeType unchanged; Click skips its weapon
    // setup when the type is 0.
    char name[kNameSize] = {};
    if (ReadText(name, sizeof name, "UpgradeType", attributes))
        m_iUpgradeType = int(ZTK3ItemTool::GetTK3Type(name));
}

// The weapon type goes into the menu store before the window opens, because the window's elements
// can find it there while they are set up. With type 0 the store keeps its former weapon and the
// window still opens.
void ZOpenUpgradeScreen::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton && m_iUpgradeType != 0) {
        ZTK3GameData* game = MenuGameData();
        if (game && game->m_pWeaponUpgradeUtils)
            game->m_pWeaponUpgradeUtils->Clear(ETK3ItemType(m_iUpgradeType));
        if (ZTK3MenuElements* store = ZTK3MenuElements::Instance()) {
            store->m_iDetailWeaponType = m_iUpgradeType;
            store->m_bResetDetailView = 0;
        }
    }
    ZOpenWindow::Click(event, subId, system);
}

void ZOpenUpgradeScreen::SetText()
{
    if (!m_pButton)
        return;
    const char* item = ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(m_iUpgradeType));
    char key[160];
    const int length = SDL_snprintf(key, sizeof key, "AllLevels/Items/%s/Longname", item ? item : "");
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    // SDL_snprintf returns the length the whole key would need. A result of 160 or more means the
    // key was cut and could name another text, so the button is left empty instead.
    const bool whole = length >= 0 && size_t(length) < sizeof key;
    const char* text = texts && whole ? texts->GetResourceText(key) : nullptr;
    m_pButton->SetText(text ? text : "");
}

// Works in two ways. With m_bLoadDisable it tells whether the difficulty is 3, whatever the number
// of saves. Otherwise it compares the saves made with the number allowed, where -1 means no limit:
// with 7 allowed, 6 saves are not limited and 7 are. Without a save device the count is 0, which
// is limited only if none are allowed.
bool ZLimitSaves::IsLimited() const
{
    ZLevelLinking* linking = MenuLevelLinking();
    if (!linking)
        return false;
    if (m_bLoadDisable)
        return linking->GetDifficulty() == 3;
    const int allowed = linking->GetNumOfSaveGamesAllowed();
    ZTK3SaveBase* device = NavigationSaveDevice();
    const int saves = device ? device->GetNumOfSaves() : 0;
    return allowed != -1 && saves >= allowed;
}

void ZLimitSaves::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOpenWindow::readParams(attributes, elements);
    ReadText(m_LimitSaveDialog, "LimitSaveDialog", attributes);
    ReadBool(m_bLoadDisable, attributes, "LoadDisable");
}

// The limit is worked out at the click and not at set-up, so a save made while the window was open
// is counted.
void ZLimitSaves::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event != m_iActivateButton)
        return;
    if (IsLimited())
        OpenOnTop(m_LimitSaveDialog);
    else
        ZOpenWindow::Click(event, subId, system);
}

// Tells whether saving and loading are closed here: in any scene whose name contains "HideOut" in
// any letter case, or when the current level is exactly "M13". Missing engine data or linking
// makes its own test false.
bool ZSaveLoadDisable::IsDisabledHere()
{
    const char* scene = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
    if (scene && SDL_strcasestr(scene, "HideOut"))
        return true;
    ZLevelLinking* linking = MenuLevelLinking();
    const char* level = linking ? linking->GetCurrentLevelName() : nullptr;
    return level && SDL_strcmp(level, "M13") == 0;
}

ZGUIElementLink ZSaveLoadDisable::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZOpenWindow::Setup(position, resources, parent);
    // The button is looked at after the base set-up, which returns the element's link, so that the
    // disabled state is put on last.
    if (m_pButton && IsDisabledHere())
        m_pButton->Disable();
    return link;
}

// The profile's state is reset and written to the globals before the window opens, so elements of
// the new window already see the signed-out state.
void ZSignOutProfile::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton) {
        if (ZLevelLinking* linking = MenuLevelLinking()) {
            linking->Init(0, "", true);
            linking->WriteGlobals();
        }
    }
    ZOpenWindow::Click(event, subId, system);
}

// The active controller is set to -1 first, then the sign-out and the opening of the window follow
// from ZSignOutProfile.
void ZResetActiveController::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton && SysInput::instance)
        SysInput::instance->SetActiveController(-1);
    ZSignOutProfile::Click(event, subId, system);
}

void ZLevelCompletedBeforeLoadNextScene::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton) {
        ZLevelLinking* linking = MenuLevelLinking();
        // The next scene is asked for at difficulty 0 or when the level had been completed before.
        // The window's own click below runs in either case.
        if (linking && (linking->GetDifficulty() == 0 || linking->Active().current_level_completed_before))
            LoadNextScene("NextScene");
    }
    ZOpenWindow::Click(event, subId, system);
}

// Does not call the base click, so the window is closed here by hand. The controller is read from
// the event first; the input is then held back, and the toolkit's input suppressed, so the same
// press does not reach the window beneath.
void ZSelectController::Click(int event, int, ZXMLGUISystem*)
{
    if (event != m_iActivateButton)
        return;
    SetActiveControllerFrom(event);
    CloseWindow(false);
    MenuDisableInput(0.5f);
    if (ZGui* gui = ZGui::Instance())
        gui->m_Input.m_bSuppress = true;
}

// Starts a profile in slot 1 before the scene is loaded, so the training has campaign data to work
// on.
void ZDemoStartTraining::Click(int event, int, ZXMLGUISystem*)
{
    if (event != m_iActivateButton)
        return;
    SetActiveControllerFrom(event);
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->Init(1, "Tesker", true);
    LoadNextScene("NextScene");
}

// Loads the scene by its name directly through the engine data. Nothing happens when there is no
// next scene or its name is empty.
void ZContinueToNextMission::Click(int event, int, ZXMLGUISystem*)
{
    if (event != ZW_SELECT)
        return;
    ZLevelLinking* linking = MenuLevelLinking();
    const char* next = linking ? linking->GetNextSceneName() : nullptr;
    if (g_pEngineData && next && *next)
        g_pEngineData->LoadScene(next);
}

// Takes things down in order before the other program starts: the sound module's scene first, then
// the engine's scene, and LoadExecPS2 last, with no arguments.
void ZLaunchDemo::Click(int event, int, ZXMLGUISystem*)
{
    if (event != ZW_SELECT)
        return;
    if (ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr)
        sound->PopScene();
    if (g_pEngineData)
        g_pEngineData->UnloadScene();
    LoadExecPS2(kDemoPath, 0, nullptr);
}

void ZNavigatorGeneric::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadText(m_ID, "ID", attributes);
}

// Reports the mission as completed to the level control on ZW_SELECT; in a scene without one the
// click does nothing.
void ZMissionCompleted::Click(int event, int, ZXMLGUISystem*)
{
    if (event != ZW_SELECT)
        return;
    ZTK3GameData* game = MenuGameData();
    if (ZTK3LevelControl* control = game ? game->GetLevelControl() : nullptr)
        control->MissionCompleted();
}
