// ZTK3GameGUI: the game's GUI during play. For now only its state word, which level objects read
// (bit 3: a menu holds the game), and the one instance they ask for; its menus are elsewhere.
#pragma once

#include <cstdint>

class ZTK3GameGUI {
public:
    enum : uint32_t { kMenuHoldsGame = 0x8 };

    ZTK3GameGUI();
    ~ZTK3GameGUI();
    ZTK3GameGUI(const ZTK3GameGUI&) = delete;
    ZTK3GameGUI& operator=(const ZTK3GameGUI&) = delete;

    // The game's GUI, or null when none exists (a run without a game GUI).
    static ZTK3GameGUI* Instance() { return m_pInstance; }

    uint32_t m_lStateFlags = 0;

private:
    static ZTK3GameGUI* m_pInstance;
};
