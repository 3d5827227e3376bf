// The game's state as the touch controls read it each frame: the player, the in-game GUI's menu
// state and the on-screen display's action and pickup menus.
#pragma once

#include <cstdint>

// One of the on-screen display's action menus (the action menu or the pickup menu).
struct STouchOsdMenuSDL {
    bool m_bPresent;
    bool m_bHidden;
    int32_t m_iEntries;
    int32_t m_iCurrentKind;        // the current action kind
    const char* m_pszCurrentText;  // the current entry's text, may be null
};

struct STouchGameStateSDL {
    bool m_bGui;                   // the in-game GUI exists
    uint16_t m_wMenuState;         // its menu-state bits
    bool m_bPlayer;
    bool m_bDead;
    bool m_bDeathSequence;
    bool m_bCutSequence;
    bool m_bCrouchSneak;
    bool m_bFirstPerson;
    bool m_bFirstPersonAllowed;
    bool m_bScope;
    bool m_bBinocular;
    bool m_bKeyhole;
    bool m_bCloset;                // set on entering a hiding closet
    bool m_bThrowing;
    uint32_t m_uActionFlags;
    bool m_bHumanShield;           // a human-shield victim is set
    bool m_bWeaponInHands;         // the player's own weapon-in-hands test
    // The hands: right item, left item, right weapon with its template's weapon type.
    bool m_bRightItem;
    bool m_bLeftItem;
    bool m_bRightWeapon;
    bool m_bWeaponTemplate;
    int32_t m_iWeaponType;
    bool m_bRightDropAllowed;
    bool m_bLeftDropAllowed;
    int32_t m_iRightItemCategory;
    STouchOsdMenuSDL m_ActionMenu;
    STouchOsdMenuSDL m_PickupMenu;
};

// Fills the state; false (the state cleared) when there is no game data.
bool GameDataTouchState(STouchGameStateSDL* state);
