// ZGuiWorld: everything the in-game GUI manager reads and asks of the rest of the game in its
// frame: the clocks and the pause flag, its input actions, the player, the on-screen display
// and its menus, the XML menus, the post filters, the sounds and the level control. The game's
// own world (guigameworld.cpp) answers from the game data; tests put a recording one in its
// place. Every operation answers "nothing there" until a world overrides it.
#pragma once

#include "game/gui/hud/hudmenuentry.h"

#include <cstdint>

class ZPostFilterEvent;

class ZGuiWorld {
public:
    virtual ~ZGuiWorld() = default;

    // Clocks in 1/1024-s ticks: the game clock runs while the scene is paused, the frame clock
    // stops. The game frame time in seconds (scaled by the time multiplier).
    virtual int32_t GameTicks() { return 0; }
    virtual int32_t FrameTicks() { return 0; }
    virtual float GameFrameSeconds() { return 0.0f; }
    virtual bool Paused() { return false; }
    virtual void SetPaused(bool) {}
    // Death: the time-multiplier lock cleared and the multiplier set to 1.0.
    virtual void ResetTimeMultiplier() {}

    // Input.
    virtual bool Digital(const char* /*action*/) { return false; }
    virtual bool EscapeKey() { return false; }
    virtual bool GamepadInput() { return false; }
    virtual void ResetTables(bool) {}
    virtual uint32_t TakeModernRequests() { return 0; }
    // Hands the modern-control requests to the campaign; true when they were taken.
    virtual bool ModernGameplayRequests(uint32_t, uint16_t* /*state*/, float* /*containerOpen*/, float* /*lastAction*/)
    {
        return false;
    }
    // The pending empty-weapon request, taken (cleared) once a frame.
    virtual void* TakeEmptyWeaponRequest() { return nullptr; }
    virtual bool SelectedWeaponsEmpty(void* /*weapon*/) { return false; }
    virtual void WeaponQuickKey() {}
    virtual void ModCheatMenuRequested() {}
    virtual void SetInputTimeout(bool /*set*/) {}

    // Presence.
    virtual bool HasOsd() { return false; }
    virtual bool HasPlayer() { return false; }

    // The player.
    virtual bool HumanShield() { return false; }
    virtual bool DeathSequence() { return false; }
    virtual bool Dead() { return false; }
    virtual bool InCutsequence() { return false; }
    virtual bool DoingLinkActions() { return false; }
    virtual bool IngameMenusAllowed() { return true; }
    virtual bool Reloading() { return false; }
    virtual int MovementType() { return 0; }
    virtual bool InCloset() { return false; }
    virtual bool KeyholeCamera() { return false; }
    virtual bool HasOtherThanAmmo() { return false; }
    virtual void OnMapEnter() {}
    virtual void OnMapLeave() {}
    // Stores the kind, target and action as the action control's current ones and acts on
    // them; the answer of ActOnCurrentAction.
    virtual bool ActOnAction(int32_t /*kind*/, ZGEOM* /*target*/, ZAction* /*action*/) { return false; }
    // Clears the current target and action, stores container and item and acts on them.
    virtual void ActOnContainer(int32_t /*kind*/, ZGEOM* /*container*/, ZGEOM* /*item*/) {}
    virtual void OperateObject(ZAction*) {}
    virtual void ShowEventCamera(bool) {}

    // The on-screen display.
    virtual void DrawOsd(bool /*draw*/, bool /*lock*/, bool /*force*/) {}
    virtual void OsdEnableElement(int) {}
    virtual void OsdDisable(bool /*partial*/) {}
    virtual void OsdEnable() {}
    virtual bool ShowActionMenu(bool) { return false; }
    virtual bool ShowPickupMenu(bool) { return false; }
    virtual bool ShowContainerMenu(bool /*open*/, bool /*place*/, ZGEOM* /*container*/) { return false; }
    // Shows or hides the map; true when a map window was there to show (the HUD hides for it).
    virtual bool ShowMap(bool) { return false; }
    // The action menu.
    virtual void ForceUpdateEntryList() {}
    virtual SActionEntry ActionFast()
    {
        SActionEntry e;
        e.m_iKind = HudActionKind::kCancel;
        return e;
    }
    virtual SActionEntry ActionFocused() { return {}; }
    virtual void ActionFocusDown() {}
    virtual void ActionFocusUp() {}
    virtual void SetShownContainerAction(ZAction*) {}
    virtual bool ContainerCloseRequest() { return false; }
    virtual void SetContainerCloseRequest(bool) {}
    // The pickup menu.
    virtual ZAction* PickupFast() { return nullptr; }
    virtual SActionEntry PickupFocused() { return {}; }
    virtual void PickupFocusDown() {}
    virtual void PickupFocusUp() {}
    // The container menu.
    virtual SContainerEntry ContainerFocused() { return {}; }
    virtual void ContainerFocusDown() {}
    virtual void ContainerFocusUp() {}

    // The XML menus.
    virtual int WindowCount() { return 0; }
    virtual bool TrcLayer() { return false; }
    virtual const char* TopWindowName() { return nullptr; }
    virtual void ActivateMenu(const char*) {}
    virtual void CloseWindow(bool /*all*/) {}
    // The inventory menu element.
    virtual void Holster() {}
    virtual bool InventoryCloseRequest() { return false; }
    virtual void SetInventoryCloseRequest() {}

    // Scene and level.
    virtual int BriefingMenu() { return 0; }
    virtual const char* LevelName() { return nullptr; }
    virtual void SetTrainingPage(int) {}
    virtual void PlayBriefingSpeech(bool /*play*/) {}
    virtual void MissionFailed(const char*) {}
    virtual void OnTeskerCloseInventory() {}
    virtual void LoadResultClosed() {}

    // Sounds: the pausable sounds; a sound of the menu sound set after its current one stopped.
    virtual void PauseSounds(bool) {}
    virtual void PlayMenuSound(int) {}

    // Post filters: the inventory set (its primitive index), the collection's index for a
    // filter, the camera's filter.
    virtual ZPostFilterEvent* CameraPostFilter() { return nullptr; }
    virtual bool HasPostFilterSet() { return false; }
    virtual bool HasCameraPostFilter() { return false; }
    virtual int PostFilterIndex() { return 0; }
    virtual void SetPostFilterIndex(int) {}
    virtual int CollectionIndex(int /*filter*/) { return 0; }
    virtual void SetPriorityBlend(float) {}
    virtual void CameraPostFilterUpdate() {}
};

// The world of the running game, which the GUI manager uses unless it is given another.
ZGuiWorld& GuiGameWorld();
