// ZGui: the in-game GUI manager. Once a frame (also while the scene is paused) it reads its
// input actions and decides which in-game menu opens or closes: the pause menu, the briefing,
// the map, the inventory, and the HUD's pickup, action and container menus; it performs the
// fast actions that skip a menu, fades the inventory post filter, pauses the scene and its
// sounds under full-screen menus and fails the mission when the player died. The rest of the
// game reaches it through Instance(): the menus report closed windows with MenuOpened, the
// player and its cameras switch it off and on with Disable and Enable. What it reads and asks
// of the game goes through its world (game/gui/hud/guiworld.h).
#pragma once

#include "engine/scene/zstdobj.h"
#include "game/gui/hud/guiinputcontrol.h"
#include "game/gui/hud/hudclassids.h"
#include "game/gui/hud/hudmenuentry.h"

#include <cstdint>

class ISerializerStream;
class ZGuiWorld;
class ZPostFilterCollectionEvent;
class ZPostFilterEvent;
class ZPostFilterSetEvent;

class ZGui : public ZSTDOBJ {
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
    // The menu kinds of MenuOpened (ETK3Menu).
    enum ETK3Menu : int32_t {
        kMenuBriefing = 0,
        kMenuIngame = 1,
        kMenuMap = 3,
        kMenuTutorial = 4,
        kMenuInventory = 5,
        kMenuLoadResult = 6,
    };

    // The first GUI made is the game's until it goes. Without a world of its own it asks the
    // game's (the game data's player, display and menus).
    ZGui();
    ZGui(const char* name, ZBaseGeom* record);
    ~ZGui() override;
    ZGui(const ZGui&) = delete;
    ZGui& operator=(const ZGui&) = delete;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = HudClassIds::kGui;

    // Frame updates also while the scene is paused; the inventory menu element.
    void ClassInit() override;
    // SetupPostFilters.
    void ClassInit2() override;
    // The inventory post filters named by the scene values "InventoryPFCollection" and
    // "InventoryPFSet", and the player camera's filter; a missing one stays null.
    void SetupPostFilters();

    // The game's GUI, or null when none exists.
    static ZGui* Instance() { return m_pInstance; }

    void SetWorld(ZGuiWorld* world) { m_pWorld = world; }
    ZGuiWorld* World() const;

    // No menu but the briefing is open and the GUI system has no window on its stack.
    virtual bool MenusClosed() const;
    // Sets the disabled flag and disables the display's menus (partial: all but the action menu).
    virtual void Disable(bool partial);
    virtual void Enable();
    bool IsPauseGameAllowed() const;
    void MenuOpened(bool open, int32_t kind);
    // The container menu is closed at once, the action menu with it when it is open.
    void ForceCloseContainerMenu();
    bool HasOtherThanAmmo() const;
    // Polls the scope-holster action into the input's byte; the scope and binocular cameras read
    // it and clear it when they put themselves away.
    void UpdateHolsterScope();
    // The game item kind of the pistol last put away from the right hand (-1 none).
    int32_t m_iHolsteredPistolType = -1;

    // The post filter the inventory and pause menus fade in.
    void ResetPostfilter();
    void ActivatePostfilter(bool alternate);
    void DeactivatePostfilter();

    // One frame of the manager (the scene's frame update, also while paused).
    void ClassFrameUpdate() override;
    // The geom's fields, then the disabled flag; nothing else is kept in a saved game.
    void LoadSave(ISerializerStream& stream, bool save) override;

    ZGuiInputControl m_Input;
    ZPostFilterCollectionEvent* m_pPFCollection = nullptr;
    ZPostFilterEvent* m_pCameraPostFilter = nullptr;
    ZPostFilterSetEvent* m_pPFSet = nullptr;
    int32_t m_iSavedPostFilter = 0;
    float m_fBlend = 0.0f;
    float m_fBlendDirection = 0.0f;
    bool m_bDisabled = false;
    // The first-person lock: set while a scope or binoculars are up and for 0.5 s after, and
    // while the sniper suitcase is packed or unpacked; it blocks holstering and the inventory.
    bool m_bMenuBlock = false;
    // The hideout's level control sets it: the map does not open.
    bool m_bNoMap = false;
    uint16_t m_sUIState = 0;
    // Game-clock seconds of the last closed menu (0 unset).
    float m_fMenuTime = 0.0f;
    float m_fMenuTime2 = 0.0f;
    bool m_bBlocked = false;
    // Frame-clock seconds.
    float m_fContainerOpenTime = 0.0f;
    float m_fLastActionTime = 0.0f;
    // "MSG_GETINVENTORYLISTPTR" as the scene database registered it (0 without one).
    uint16_t m_nMsgGetInventoryListPtr = 0;
    // The video-skip key of the last frame.
    static bool s_bPrevEsc;

private:
    void FadeInFilter(int index);
    void RestoreFilter();
    void ClosingTail(int32_t kind);
    void OpenIngameMenu();
    void OpenBriefing();
    void OpenContainerFrom(const SActionEntry& entry);
    void HandToPlayer(const SActionEntry& entry);
    void DeathBranch(bool esc, bool prevEsc);
    void BlockedBranch();
    void DisabledBranch();
    void EnabledBranch();
    void MenusOpenEnabled(bool trc, uint32_t requests);
    bool Elapsed(float since, float seconds, bool gameClock) const;
    float NowSeconds(bool gameClock) const;

    ZGuiWorld* m_pWorld = nullptr;
    // The frame's empty-weapon request while the branches run.
    void* m_pPendingEmptyWeapon = nullptr;
    static ZGui* m_pInstance;
};
