// ZGuiInputControl: the in-game GUI manager's input, one byte per polled action, each the digital
// state of its action in the current frame. Which actions are polled depends on whether the
// menus are closed or open; a human shield keeps the hands' actions off.
#pragma once

#include <cstdint>

class ZGuiWorld;

class ZGuiInputControl {
public:
    ZGuiInputControl() = default;

    void UpdateMenusClosedActions(ZGuiWorld& world);
    void UpdateCommonActions(ZGuiWorld& world);
    void UpdateMenusOpenActions(ZGuiWorld& world);
    void UpdateBackSkip(ZGuiWorld& world);
    void UpdateHolsterScope(ZGuiWorld& world);

    uint8_t m_bHolster = 0;
    uint8_t m_bInventoryMenuOpen = 0;
    uint8_t m_bPickupFast = 0;
    uint8_t m_bPickupMenuOpen = 0;
    uint8_t m_bActionMenuFast = 0;
    uint8_t m_bActionMenuOpen = 0;
    uint8_t m_bCycleInventory = 0;
    uint8_t m_bCheats = 0;
    uint8_t m_bMenuRight = 0;
    uint8_t m_bMenuLeft = 0;
    uint8_t m_bMenuUp = 0;
    uint8_t m_bMenuDown = 0;
    uint8_t m_bInventoryMenuClose = 0;
    uint8_t m_bPickupMenuClose = 0;
    uint8_t m_bActionMenuClose = 0;
    uint8_t m_bSkip = 0;
    uint8_t m_bAccept = 0;
    uint8_t m_bEnter = 0;
    uint8_t m_bMouseClick = 0;
    uint8_t m_bContainerMenuClose = 0;
    uint8_t m_bMap = 0;
    uint8_t m_bIngameMenu = 0;
    uint8_t m_bBriefing = 0;
    uint8_t m_bBack = 0;
    // Ignore the IngameMenu action at the next poll.
    bool m_bSuppress = false;
    uint8_t m_bScopeHolster = 0;
};
