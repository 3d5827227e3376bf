// ZGui: the game GUI during play as the player and input read it: its menu state word, its
// disabled flag and whether the menus are closed. It is not yet the scene geom with its input
// control, menus and frame update.
#pragma once

#include <cstdint>

class ZGui {
public:
    // The menu state word (sUIState).
    enum : uint16_t {
        kInventoryMenu = 0x1,
        kPickupMenu = 0x2,
        kIngameMenu = 0x4,
        kMap = 0x8,
        kBriefing = 0x20,
        kActionMenu = 0x40,
        kContainerMenu = 0x80,
        kTutorialMenu = 0x100,
    };

    // The first GUI made is the game's until it goes.
    ZGui();
    virtual ~ZGui();
    ZGui(const ZGui&) = delete;
    ZGui& operator=(const ZGui&) = delete;

    // The game's GUI, or null when none exists.
    static ZGui* Instance() { return m_pInstance; }

    // No menu but the briefing is open and the GUI system has no window on its stack.
    virtual bool MenusClosed() const;
    virtual void Disable(bool /*flag*/) { m_bDisabled = true; }
    virtual void Enable() { m_bDisabled = false; }

    // The menus open on the GUI's stack (none are opened through it yet).
    int OpenMenuCount() const { return m_iOpenMenus; }

    uint16_t m_sUIState = 0;
    bool m_bDisabled = false;
    // Set while a scope or binoculars are up and for 0.5 s after: no holster, pickup or action
    // menus meanwhile.
    bool m_bMenuBlock = false;
    // The holster input asked to put the scope or binoculars away (cleared by whoever answers).
    bool m_bHolsterScopeRequest = false;
    int32_t m_iOpenMenus = 0;

private:
    static ZGui* m_pInstance;
};
