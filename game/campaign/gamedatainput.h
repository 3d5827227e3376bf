// The game's state as input's pad layout, gyro aiming and prompts read it: what the game data's
// player, in-game GUI, on-screen display and menu system say this frame.
#pragma once

#include <cstdint>

struct SGameInputStateSDL {
    static constexpr int kMaxMenuEntries = 16;

    bool m_bPlayer;           // game data, player and in-game GUI exist
    bool m_bHud;              // the on-screen display with its pickup and action menus exists
    bool m_bXmlGui;           // the XML menu system exists
    bool m_bDead;
    bool m_bDeathSequence;
    bool m_bCutSequence;
    bool m_bMenusClosed;      // ZGui::MenusClosed
    uint16_t m_wMenuState;    // the GUI's menu-state bits
    bool m_bKeyhole;
    int32_t m_iCameraMode;    // 1 normal, 3 scope, 9 binoculars
    bool m_bSniperMode;       // the right-hand weapon's template has a sniper mode
    bool m_bFiresProjectiles; // the right-hand weapon's template fires projectiles
    bool m_bDragsBody;
    bool m_bHumanShield;
    bool m_bAiming;           // the player aims
    bool m_bLinkActions;      // the player performs link actions
    bool m_bAwaitsAim;        // the player awaits its aim-in-position callback
    int32_t m_iActionCount;   // entries of the action menu, their action types
    int32_t m_aiActionKinds[kMaxMenuEntries];
    int32_t m_iPickupCount;   // entries of the pickup menu, the first one's action type
    int32_t m_iPickupFirstKind;
};

// Fills the state; false (the state cleared) when there is no game data.
bool GameDataInputState(SGameInputStateSDL* state);
// Stamps the player's aim start time with the unpaused game time, as its aim-in-position
// callback does.
void GameDataStampAimStart();
