/*
 * Reads the GUI's input actions from the world into flags, with one method for frames in which the
 * menus are closed and another for frames in which they are open. Both end in UpdateCommonActions,
 * which reads the keys that count in either state and uses up the suppress flag. The two smaller
 * updates refresh only the flags they name.
 */
#include "game/gui/hud/guiinputcontrol.h"

#include "game/gui/hud/guiworld.h"

void ZGuiInputControl::UpdateMenusClosedActions(ZGuiWorld& world)
{
    // With a human shield held, these five are set to 0 instead of being left alone, so a press
    // from an earlier frame cannot linger. The action menu and cheat keys below are still read.
    if (world.HasPlayer() && world.HumanShield()) {
        m_bCycleInventory = m_bInventoryMenuOpen = m_bPickupFast = m_bPickupMenuOpen = m_bHolster = 0;
    } else {
        m_bCycleInventory = world.Digital("CycleInventory");
        m_bInventoryMenuOpen = world.Digital("InventoryMenuOpen");
        m_bPickupFast = world.Digital("PickupFast");
        m_bPickupMenuOpen = world.Digital("PickupMenuOpen");
        m_bHolster = world.Digital("Holster");
    }
    m_bActionMenuFast = world.Digital("ActionMenuFast");
    m_bActionMenuOpen = world.Digital("ActionMenuOpen");
    m_bCheats = world.Digital("CheatsMenu") || world.Digital("CheatsMenuGC");
    UpdateCommonActions(world);
}

void ZGuiInputControl::UpdateCommonActions(ZGuiWorld& world)
{
    m_bIngameMenu = world.Digital("IngameMenu") && !m_bSuppress;
    m_bMap = world.Digital("Map");
    m_bBriefing = world.Digital("Briefing");
    m_bBack = world.Digital("Back");
    // Suppression lasts for one update: if it is set before this call, a held IngameMenu key reads
    // as false now and as true at the next call.
    m_bSuppress = false;
}

void ZGuiInputControl::UpdateMenusOpenActions(ZGuiWorld& world)
{
    m_bPickupMenuClose = world.Digital("PickupMenuClose");
    m_bActionMenuClose = world.Digital("ActionMenuClose");
    m_bContainerMenuClose = world.Digital("ContainerMenuClose");
    m_bInventoryMenuClose = world.Digital("InventoryMenuClose");
    m_bMenuRight = world.Digital("MenuRight");
    m_bMenuLeft = world.Digital("MenuLeft");
    m_bMenuUp = world.Digital("MenuUp");
    m_bMenuDown = world.Digital("MenuDown");
    m_bAccept = world.Digital("Accept");
    m_bEnter = world.Digital("Enter");
    m_bMouseClick = world.Digital("MouseClick");
    m_bPickupFast = world.Digital("PickupFast");
    UpdateCommonActions(world);
}

void ZGuiInputControl::UpdateBackSkip(ZGuiWorld& world)
{
    // One key feeds both flags, so back and skip always agree after this call.
    m_bBack = m_bSkip = world.Digital("Back");
}

void ZGuiInputControl::UpdateHolsterScope(ZGuiWorld& world)
{
    m_bScopeHolster = world.Digital("ScopeHolster");
}
