// ZActionMenuFade: a HUD menu window event that fades in and out together with its siblings.
// While one menu is open the others dim to visibility 0.04; closing it brings all back to full
// visibility. The fade runs on the game frame time, 2 per second on the fade factor, shown as
// its square. One run of the fade is shared by every instance (the class statics).
#pragma once

#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/winevent.h"

class ZWINOBJ;

class ZActionMenuFade : public CWinEvent<ZWINDOW> {
public:
    virtual void SetVisibility(float visibility) = 0;
    virtual void SetModified(bool changed);
    void Init() override;
    void FrameUpdate() override;

    // The HUD switches the menus on and off; a menu that lacks a piece it needs stays off.
    void Enable();
    void Disable();
    bool IsDisabled() const { return m_bDisabled; }

    // One step of the shared fade over dt seconds.
    void FadeStep(float dt);
    static void ResetFade()
    {
        m_lFadeAllInstances = 0;
        m_lNumFadingInstances = 2;
    }

    ZWINOBJ* m_pClosedCursor = nullptr;
    ZWINOBJ* m_pOpenCursor = nullptr;
    ZWINOBJ* m_pPromptSprite = nullptr;
    bool m_bOpen = false;
    bool m_bInitialised = false;
    bool m_bDisabled = false;
    // A required piece is missing: Enable leaves the menu off.
    bool m_bBroken = false;
    float m_fFade = 1.0f;
    float m_fAlpha = 254.0f;

    // 1 fade everything in, -1 fade the menus that are not open out, 0 no fade running.
    static int m_lFadeAllInstances;
    static int m_lNumFadingInstances;

protected:
    static float FrameSeconds();

private:
    void CountDown();
};
