// The in-game GUI manager's world as the game gives it: the system object's clocks, the scene's
// pause flag, the input actions, the game data's player, display, menus and briefing, the XML
// menus and the sound module, the campaign's modern-control requests, weapon keys and demo
// time-out, the mods' cheat menu and the level control's mission end.
#include "game/campaign/levelhooktrace.h"
#include "game/gui/gui.h"
#include "game/gui/hud/guiworld.h"

#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemammo.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/enginedatabase.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/modernrequests.h"
#include "game/campaign/portweapons.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/hud/containermenu.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/inventorymenu.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "engine/objects/zcamera.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "host/input/actionmanager.h"
#include "host/input/moderninput.h"
#include "host/mods/api/apigame.h"
#include "host/sysinterfacesdl.h"
#include "host/input/sysinput.h"
#include "host/input/sysinputsdl.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The cast gives null both without game data and when the game data is of another class, so every
// user of Game() has to test the result.
ZTK3GameData* Game() { return dynamic_cast<ZTK3GameData*>(g_pGameData); }
// Looked up afresh on every call and never kept, so a player that is replaced or gone is noticed
// at the next question.
ZTesker3* Player()
{
    ZTK3GameData* game = Game();
    return game ? game->m_pTesker : nullptr;
}

// One handle per polled action, found by name once.
struct SHandle {
    const char* m_pName;
    Action::ZHandle m_Handle;
};
// The first name in a row is what Digital() searches for and the second finds the action itself,
// so the two must agree. An action that the GUI polls needs a row here; without one it reads as
// never pressed.
SHandle s_aHandles[] = {
    {"CycleInventory", Action::ZHandle("CycleInventory")},
    {"Holster", Action::ZHandle("Holster")},
    {"InventoryMenuOpen", Action::ZHandle("InventoryMenuOpen")},
    {"InventoryMenuClose", Action::ZHandle("InventoryMenuClose")},
    {"MenuRight", Action::ZHandle("MenuRight")},
    {"MenuLeft", Action::ZHandle("MenuLeft")},
    {"MenuUp", Action::ZHandle("MenuUp")},
    {"MenuDown", Action::ZHandle("MenuDown")},
    {"PickupFast", Action::ZHandle("PickupFast")},
    {"PickupMenuOpen", Action::ZHandle("PickupMenuOpen")},
    {"PickupMenuClose", Action::ZHandle("PickupMenuClose")},
    {"ActionMenuFast", Action::ZHandle("ActionMenuFast")},
    {"ActionMenuOpen", Action::ZHandle("ActionMenuOpen")},
    {"ActionMenuClose", Action::ZHandle("ActionMenuClose")},
    {"IngameMenu", Action::ZHandle("IngameMenu")},
    {"Briefing", Action::ZHandle("Briefing")},
    {"Map", Action::ZHandle("Map")},
    {"Back", Action::ZHandle("Back")},
    {"Accept", Action::ZHandle("Accept")},
    {"Enter", Action::ZHandle("Enter")},
    {"CheatsMenu", Action::ZHandle("CheatsMenu")},
    {"CheatsMenuGC", Action::ZHandle("CheatsMenuGC")},
    {"MouseClick", Action::ZHandle("MouseClick")},
    {"ContainerMenuClose", Action::ZHandle("ContainerMenuClose")},
    {"ScopeHolster", Action::ZHandle("ScopeHolster")},
};

// A stateless adapter: it has no data members, and its methods look up the player, OSD, menu or
// GUI system at the moment of the call. When that object does not exist, queries give a neutral
// answer (false, 0, null or an empty entry) and commands mostly do nothing, so the GUI manager can
// run in scenes that lack some of them.
class ZGuiGameWorld : public ZGuiWorld {
public:
    int32_t GameTicks() override { return g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0; }
    int32_t FrameTicks() override { return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0; }
    // The game time of the frame (it runs on while the scene is paused).
    float GameFrameSeconds() override { return g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f; }
    bool Paused() override { return g_pEngineData && g_pEngineData->m_bPaused; }
    // Writes the same flag that Paused() reads. Without engine data the request is dropped, and
    // Paused() goes on answering false.
    void SetPaused(bool paused) override
    {
        if (g_pEngineData)
            g_pEngineData->m_bPaused = paused;
    }
    void ResetTimeMultiplier() override
    {
        if (!g_pSysInterface)
            return;
        g_pSysInterface->Reset_TimeMultiplier_Lock();
        g_pSysInterface->Set_TimeMultiplier(1.0f);
    }

    bool Digital(const char* action) override
    {
        // The names are compared exactly, including case. The search stops at the first match, so
        // a second row with the same name would never be reached.
        for (SHandle& h : s_aHandles)
            if (SDL_strcmp(h.m_pName, action) == 0)
                return h.m_Handle.Digital();
        // An unknown name gives no error, only false; a misspelt action shows up as a key that
        // does nothing.
        return false;
    }
    bool EscapeKey() override { return InputVideoSkipKey(); }
    bool GamepadInput() override { return g_pSysInterface && g_pSysInterface->m_bGamepadActive; }
    void ResetTables(bool states) override
    {
        if (SysInput::instance)
            SysInput::instance->ResetTables(states);
    }

    bool HasOsd() override { return ZOSD::Instance() != nullptr; }
    bool HasPlayer() override { return Player() != nullptr; }
    bool HumanShield() override { return Player() && Player()->m_pHumanShieldVictim; }
    bool DeathSequence() override { return Player() && Player()->m_bDeathSequence; }
    bool Dead() override { return Player() && Player()->IsDead(); }
    bool InCutsequence() override { return Player() && Player()->IsInCutsequence(); }
    bool DoingLinkActions() override { return Player() && Player()->IsDoingLinkActions(); }
    // Without a player this answers true, unlike the player questions around it, so the menus are
    // not blocked in a scene that has no player.
    bool IngameMenusAllowed() override { return !Player() || Player()->IsIngameMenusAllowed(); }
    bool Reloading() override { return Player() && Player()->IsReloadingOnProgress(); }
    // The 0 given without a player looks the same as a movement type of 0; a caller that must tell
    // them apart asks HasPlayer() first.
    int MovementType() override { return Player() ? int(Player()->GetActiveMovementType()) : 0; }
    bool InCloset() override { return Player() && Player()->m_pCloset; }
    bool KeyholeCamera() override { return Player() && Player()->IsKeyholeCamera(); }
    // Anything carried that is not ammunition (stale entries count as nothing).
    bool HasOtherThanAmmo() override
    {
        ZTesker3* p = Player();
        REFTAB* list = p ? p->InventoryList() : nullptr;
        // A missing player or inventory gives a null list, which ends the loop before its first
        // pass. The list holds refs, and each is turned into a pointer and tested before use. With
        // two ammunition items and one pistol the answer is true as soon as the pistol is met;
        // with the ammunition alone it is false.
        for (int i = 0; list && i < list->Count(); ++i) {
            const ZGEOM* geom = ZGEOM::RefToPtr((*list)[i]);
            if (geom && !geom->IsA<ZItemAmmo>())
                return true;
        }
        return false;
    }
    // The picture-in-picture camera counts its hide requests; each menu that hid it shows it once.
    void ShowEventCamera(bool show) override
    {
        if (show)
            ZTK3CameraEventCameraClass::ShowEventCamera();
        else
            ZTK3CameraEventCameraClass::HideEventCamera();
    }
    void OnMapEnter() override
    {
        if (ZTesker3* p = Player())
            p->OnMapEnter();
    }
    void OnMapLeave() override
    {
        if (ZTesker3* p = Player())
            p->OnMapLeave();
    }
    bool ActOnAction(int32_t kind, ZGEOM* target, ZAction* action) override
    {
        ZTesker3* p = Player();
        if (!p)
            return false;
        // ActOnCurrentAction takes no arguments and works from the player's fields, so all three
        // are set before the call. m_pContainer and m_pItem are not touched here and keep what an
        // earlier ActOnContainer put there.
        p->m_eCurrentAction = kind;
        p->m_pCurrentGeom = target;
        p->m_pCurrentAction = action;
        return p->ActOnCurrentAction();
    }
    void ActOnContainer(int32_t kind, ZGEOM* container, ZGEOM* item) override
    {
        ZTesker3* p = Player();
        if (!p)
            return;
        p->m_eCurrentAction = kind;
        // The target and action are cleared so that those of an earlier ActOnAction do not remain
        // beside the container and item. The result of the call is dropped, so the caller does not
        // learn whether the player acted.
        p->m_pCurrentGeom = nullptr;
        p->m_pCurrentAction = nullptr;
        p->m_pContainer = container;
        p->m_pItem = item;
        p->ActOnCurrentAction();
    }
    // The action goes straight to the player as an argument; the current-action fields that
    // ActOnAction fills are not set here.
    void OperateObject(ZAction* action) override
    {
        if (ZTesker3* p = Player())
            p->OperateObject(action);
    }

    void DrawOsd(bool draw, bool lock, bool force) override
    {
        if (ZOSD* osd = ZOSD::Instance())
            osd->DrawOSD(draw, lock, force);
    }
    void OsdEnableElement(int element) override
    {
        if (ZOSD* osd = ZOSD::Instance())
            osd->EnableOSDElement(element);
    }
    void OsdDisable(bool partial) override
    {
        if (ZOSD* osd = ZOSD::Instance())
            osd->Disable(partial);
    }
    void OsdEnable() override
    {
        if (ZOSD* osd = ZOSD::Instance())
            osd->Enable();
    }
    // False means either that there is no OSD or that the OSD itself answered false; the same
    // holds for the pickup menu, container menu and map below.
    bool ShowActionMenu(bool show) override
    {
        ZOSD* osd = ZOSD::Instance();
        return osd && osd->ShowActionMenu(show);
    }
    bool ShowPickupMenu(bool show) override
    {
        ZOSD* osd = ZOSD::Instance();
        return osd && osd->ShowPickupMenu(show);
    }
    bool ShowContainerMenu(bool open, bool place, ZGEOM* container) override
    {
        ZOSD* osd = ZOSD::Instance();
        return osd && osd->ShowContainerMenu(open, place, container);
    }
    bool ShowMap(bool show) override
    {
        ZOSD* osd = ZOSD::Instance();
        return osd && osd->ShowMap(show);
    }

    // The menus are reached through the OSD, so the result is null without an OSD as well as when
    // the OSD has no such menu. Callers test it, and none of them stores it.
    static ZActionMenu* Action()
    {
        ZOSD* osd = ZOSD::Instance();
        return osd ? osd->GetActionMenu() : nullptr;
    }
    static ZPickupMenu* Pickup()
    {
        ZOSD* osd = ZOSD::Instance();
        return osd ? osd->GetPickupMenu() : nullptr;
    }
    void ForceUpdateEntryList() override
    {
        if (ZActionMenu* menu = Action())
            menu->ForceUpdateEntryList();
    }
    // Without a menu the base class's answer is used, whereas ActionFocused below gives a
    // default-made entry.
    SActionEntry ActionFast() override
    {
        if (ZActionMenu* menu = Action())
            return menu->ActionFast();
        return ZGuiWorld::ActionFast();
    }
    SActionEntry ActionFocused() override
    {
        ZActionMenu* menu = Action();
        return menu ? menu->GetFocused(false) : SActionEntry{};
    }
    void ActionFocusDown() override
    {
        if (ZActionMenu* menu = Action())
            menu->FocusDown();
    }
    void ActionFocusUp() override
    {
        if (ZActionMenu* menu = Action())
            menu->FocusUp();
    }
    // Written straight into the menu's field. Without a menu the action is not remembered
    // anywhere, so it has to be set again once a menu exists.
    void SetShownContainerAction(ZAction* action) override
    {
        if (ZActionMenu* menu = Action())
            menu->m_pShownContainerAction = action;
    }
    // Reading the request does not clear it. It stays set until something writes the field, for
    // instance SetContainerCloseRequest(false).
    bool ContainerCloseRequest() override { return Action() && Action()->m_bContainerCloseRequest; }
    void SetContainerCloseRequest(bool set) override
    {
        if (ZActionMenu* menu = Action())
            menu->m_bContainerCloseRequest = set;
    }
    // Null covers both a missing pickup menu and whatever null the menu itself returns.
    ZAction* PickupFast() override { return Pickup() ? Pickup()->PickupFast() : nullptr; }
    SActionEntry PickupFocused() override { return Pickup() ? Pickup()->GetFocused(false) : SActionEntry{}; }
    void PickupFocusDown() override
    {
        if (ZPickupMenu* menu = Pickup())
            menu->FocusDown();
    }
    void PickupFocusUp() override
    {
        if (ZPickupMenu* menu = Pickup())
            menu->FocusUp();
    }

    static ZContainerMenu* Container()
    {
        ZOSD* osd = ZOSD::Instance();
        return osd ? osd->GetContainerMenu() : nullptr;
    }
    SContainerEntry ContainerFocused() override { return Container() ? Container()->GetFocused() : SContainerEntry{}; }
    // The menu's FocusDown and FocusUp return a bool, which is dropped here, so the caller cannot
    // tell from this call whether the focus moved.
    void ContainerFocusDown() override
    {
        if (ZContainerMenu* menu = Container())
            menu->FocusDown();
    }
    void ContainerFocusUp() override
    {
        if (ZContainerMenu* menu = Container())
            menu->FocusUp();
    }

    // Without the GUI system the count is 0, the same as when no window is open.
    int WindowCount() override
    {
        const ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
        return gui ? gui->OpenWindowCount() : 0;
    }
    bool TrcLayer() override
    {
        const ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
        return gui && gui->CurrentLayer() == ZXMLGUISystem::LAYER_TRC;
    }
    // Null stands for no GUI system as well as for no open window, so test the name before
    // comparing it.
    const char* TopWindowName() override
    {
        ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
        const IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr;
        return top ? top->GetName() : nullptr;
    }
    void ActivateMenu(const char* name) override
    {
        if (ZXMLGUISystem* gui = ZXMLGUISystem::Instance())
            gui->ActivateMenu(name, true);
    }
    void CloseWindow(bool all) override
    {
        if (ZXMLGUISystem* gui = ZXMLGUISystem::Instance())
            gui->CloseWindow(all);
    }

    // The inventory menu element made last: the holster key acts through it, and closing the menu
    // by a request from the GUI manager closes it as cancelled.
    void Holster() override
    {
        if (ZTK3InventoryMenu* menu = ZTK3InventoryMenu::Instance())
            menu->Holster();
    }
    bool InventoryCloseRequest() override
    {
        const ZTK3InventoryMenu* menu = ZTK3InventoryMenu::Instance();
        return menu && menu->m_bCancelRequested;
    }
    // The request lives in the menu object. Without a menu it is lost, not kept for the next one,
    // and InventoryCloseRequest goes on answering false. This interface can set the request but
    // not clear it.
    void SetInventoryCloseRequest() override
    {
        if (ZTK3InventoryMenu* menu = ZTK3InventoryMenu::Instance())
            menu->m_bCancelRequested = true;
    }

    int BriefingMenu() override
    {
        // Starts at 0 so that a scene without engine data or scene com has a defined answer.
        int value = 0;
        if (g_pEngineData && g_pEngineData->GetSceneCom())
            g_pEngineData->GetSceneCom()->GetVal("BriefingMenu", &value);
        return value;
    }
    const char* LevelName() override
    {
        ZTK3GameData* game = Game();
        // An empty level name is turned into null, so the caller has a single test for having no
        // name.
        return game && game->GetLevelName()[0] ? game->GetLevelName() : nullptr;
    }
    void PlayBriefingSpeech(bool play) override
    {
        ZTK3GameData* game = Game();
        if (!game)
            return;
        if (play)
            game->m_BriefingControl.PlaySpeech(false);
        else
            game->m_BriefingControl.StopSpeech();
    }

    void OnTeskerCloseInventory() override
    {
        ZTK3GameData* game = Game();
        // The level control is reached through the game data, and without either one nothing is
        // traced or called. The trace comes first, so the hook is on record before the level's own
        // code runs.
        if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr) {
            LevelHookTrace(19, "OnTeskerCloseInventory", nullptr);
            level->OnTeskerCloseInventory();
        }
    }
    void MissionFailed(const char* reason) override
    {
        ZTK3GameData* game = Game();
        if (ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr)
            level->MissionFailed(reason);
    }

    void PauseSounds(bool pause) override
    {
        if (ZDllSound* module = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr)
            module->Pause(pause, true);
    }
    // The menu sound set's current sound stops first: a one-at-a-time set would refuse the new one.
    void PlayMenuSound(int index) override
    {
        // Only the stop depends on the sound set; without one the new sound is still requested.
        if (ZSDOwner* set = g_pGameData ? g_pGameData->m_pAudioOSD : nullptr)
            set->StopCurrentSound();
        MenuPlaySound(index);
    }

    // The post filters the GUI found in its scene; the player camera's own filter.
    ZPostFilterEvent* CameraPostFilter() override
    {
        // Follows player, camera controller and camera, and stops with null at the first one
        // missing. The event is found by its name, and the cast rejects one that has this name but
        // another type. This is a fresh lookup and does not use the m_pCameraPostFilter that ZGui
        // holds.
        ZTesker3* player = Player();
        ZCAMERA* camera = player && player->m_pCameraController ? player->m_pCameraController->Camera() : nullptr;
        return camera ? dynamic_cast<ZPostFilterEvent*>(camera->FindEvent("PostFilter")) : nullptr;
    }
    // These two tests guard each access below to the set and the camera filter. The two pointers
    // are independent, so one being there says nothing about the other.
    bool HasPostFilterSet() override { return ZGui::Instance() && ZGui::Instance()->m_pPFSet; }
    bool HasCameraPostFilter() override { return ZGui::Instance() && ZGui::Instance()->m_pCameraPostFilter; }
    int PostFilterIndex() override
    {
        // GetiPrim writes through its argument, so index keeps 0 when there is no set. Since 0 can
        // also be a real index, HasPostFilterSet() tells the two cases apart.
        int32_t index = 0;
        if (HasPostFilterSet())
            ZGui::Instance()->m_pPFSet->GetiPrim(index);
        return index;
    }
    void SetPostFilterIndex(int index) override
    {
        if (HasPostFilterSet())
            ZGui::Instance()->m_pPFSet->SetiPrim(index);
    }
    // Needs the collection, not the set: it can answer while HasPostFilterSet() is false, and
    // gives 0 without a collection.
    int CollectionIndex(int filter) override
    {
        ZGui* gui = ZGui::Instance();
        return gui && gui->m_pPFCollection ? int(gui->m_pPFCollection->GetPostfilterIndex(filter)) : 0;
    }
    void SetPriorityBlend(float blend) override
    {
        if (HasPostFilterSet())
            ZGui::Instance()->m_pPFSet->SetfPriorityBlend(blend);
    }
    void CameraPostFilterUpdate() override
    {
        if (HasCameraPostFilter())
            ZGui::Instance()->m_pCameraPostFilter->FrameUpdate();
    }

    // The campaign's and the mods' services of the closed-menus frame.
    uint32_t TakeModernRequests() override { return InputModernTakeRequests(); }
    bool ModernGameplayRequests(uint32_t requests, uint16_t* state, float* containerOpen, float* lastAction) override
    {
        // The leading :: is needed because this method hides the free function of the same name.
        // The three pointers are the caller's own storage, passed on unchanged.
        return ::ModernGameplayRequests(requests, ZOSD::Instance(), state, containerOpen, lastAction);
    }
    void* TakeEmptyWeaponRequest() override
    {
        // A ref of 0 means no request. A ref that no longer leads to an object also ends as null,
        // so the caller sees both as nothing to do.
        const uint32_t ref = PortTakeEmptyWeaponRequest();
        return ref ? ZGEOM::RefToPtr(ref) : nullptr;
    }
    bool SelectedWeaponsEmpty(void* weapon) override
    {
        // The static_cast from void* checks nothing, so the pointer must be one to a ZGEOM, such
        // as TakeEmptyWeaponRequest returns. Null answers false. The :: again picks the free
        // function that this method hides.
        return weapon && ::SelectedWeaponsEmpty(Player(), uint32_t(static_cast<ZGEOM*>(weapon)->GetRef()));
    }
    void WeaponQuickKey() override { PortWeaponQuickKey(PortWeaponCycle()); }
    void ModCheatMenuRequested() override { PortModCheatMenuRequested(); }
    void SetInputTimeout(bool set) override { DemoGameplayTimeoutArm(set); }
};

}  // namespace

// The object is made at the first call and shared by all later ones, so the reference may be kept.
ZGuiWorld& GuiGameWorld()
{
    static ZGuiGameWorld world;
    return world;
}
