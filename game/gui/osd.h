// ZOSD: the game's on-screen display. For now only its subtitle line (the text and how long it
// shows, with the switch that turns subtitles on), the suspicion and tension values the
// characters raise, the visibility meter the player raises, the last info line and the kind of
// the item whose get-item note is due; it draws nothing.
#pragma once

#include "game/gui/osdmenus.h"

class ZOSD {
public:
    ZOSD();
    virtual ~ZOSD();
    ZOSD(const ZOSD&) = delete;
    ZOSD& operator=(const ZOSD&) = delete;

    // The game's display, or null when none exists.
    static ZOSD* Instance() { return m_pInstance; }

    // With subtitles on: shows `text` for `seconds`, or for 2 + 0.05 x the shown text's length
    // when seconds is 0 or less; a text naming a scene text resource shows that resource, and an
    // empty text (or resource) clears the line.
    void SetSubtitle(const char* text, float seconds);
    void ClearSubtitle();
    const char* Subtitle() const { return m_szSubtitle; }

    // The suspicion value, raised by characters who see the player; never lowered here yet.
    void RaiseSuspicion(float atLeast)
    {
        if (m_fSuspicion < atLeast)
            m_fSuspicion = atLeast;
    }
    void SetTensionf(float tension) { m_fTension = tension; }
    // The highest tension raised in this frame (the display does not clear it per frame yet).
    void RaiseHighestTension(float atLeast)
    {
        if (m_fHighestTension < atLeast)
            m_fHighestTension = atLeast;
    }

    // An info line (a text key); the display keeps the last one and counts them (it shows none yet).
    void AddInfo(const char* key, int kind);
    const char* LastInfo() const { return m_szInfo; }
    int m_nInfos = 0;
    char m_szInfo[128] = {};

    float m_fSuspicion = 0.0f;
    float m_fTension = 0.0f;
    float m_fHighestTension = 0.0f;

    // The visibility meter (0 to 100), raised by the player; never lowered here yet.
    void RaiseVisibilityMeter(float atLeast)
    {
        if (m_fVisibilityMeter < atLeast)
            m_fVisibilityMeter = atLeast;
    }

    float m_fVisibilityMeter = 0.0f;

    // The player took an item of this game item kind into his hands: its get-item note is due
    // (the display keeps the last kind; it shows no note yet).
    virtual void ActionGetItem(int kind) { m_iGetItemKind = kind; }
    int m_iGetItemKind = -1;
    bool m_bSubtitles = true;
    float m_fSubtitleSeconds = 0.0f;
    char m_szSubtitle[256] = {};

    // The interaction menus, the drop display and the crosshair switch (osdmenus.h).
    SOsdMenu m_ActionMenu;
    SOsdMenu m_PickupMenu;
    SOsdMenu m_ContainerMenu;
    SOsdDropDisplay m_Drop;
    bool m_bCrosshairShown = false;
    // The camera hides the crosshair while a scope or binoculars are up.
    bool m_bCrosshairHidden = false;
    // The weapon display (switched off while the binoculars are up).
    virtual void ShowWeaponDisplay(bool on) { m_bWeaponDisplayShown = on; }
    bool m_bWeaponDisplayShown = true;
    // Set while the player hides in a closet or looks through a keyhole.
    uint8_t m_cClosetKeyholeIndicator = 0;

private:
    static ZOSD* m_pInstance;
};

// Whether the display shows the crosshair (false for null).
bool PortOsdCrosshairShown(const ZOSD* osd);
