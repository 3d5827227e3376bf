// The navigation elements that fade or choose their look: the complete-mission button, the
// background-camera clear, the money-tier graphic and the timed fade graphic.
#include "game/gui/menus/menunavigation.h"

#include "game/campaign/moneysystem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuframetime.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

void ZCompleteMission::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadFloat(m_fFadeUpTime, attributes, "FadeUpTime");
}

ZGUIElementLink ZCompleteMission::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // The base set-up comes first, so that the fade to 0 acts on the button of this set-up. With
    // the timer back at 0, the fade starts anew each time the window is built.
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    m_fTimer = 0.0f;
    Fade(m_pButton, 0);
    return link;
}

void ZCompleteMission::Update(bool)
{
    // Without a fade-up time the button never fades in (it stays at alpha 0).
    if (m_fTimer < m_fFadeUpTime) {
        // The alpha grows in line with the time: 0.5 into a fade of 2 gives 0.25 * 254, cut to 63.
        // The division is reached only with the timer below the fade time, which from a start at 0
        // means the fade time is above 0.
        Fade(m_pButton, int(m_fTimer / m_fFadeUpTime * 254.0f));
        m_fTimer += MenuFrameTime();
    }
}

void ZCompleteMission::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZNavigator::Click(event, subId, system);
    if (event != m_iActivateButton)
        return;
    ZTK3GameData* game = MenuGameData();
    ZTK3LevelControl* control = game ? game->GetLevelControl() : nullptr;
    if (!control) {
        // A scene without level control is logged, since the click would otherwise have no visible
        // result.
        SDL_Log("menu: CompleteMission %s: the scene has no level control", GetName());
        return;
    }
    control->MissionCompleted();
}

void ZBackgroundCameraClear::readParams(const char** attributes, ZMenuElements* elements)
{
    IGUIElement::readParams(attributes, elements);
    ReadBool(m_bClear, attributes, "Clear");
    ReadBool(m_bRestore, attributes, "Restore");
    ReadBool(m_bUseAlways, attributes, "UseAlways");
}

bool ZBackgroundCameraClear::Use()
{
    // True in the front end, or anywhere when UseAlways is set; without game data only UseAlways
    // counts.
    return (g_pGameData && g_pGameData->IsFrontEnd()) || m_bUseAlways;
}

ZGUIElementLink ZBackgroundCameraClear::Setup(const float*, ZResourceManager*, ZWINGROUP*)
{
    if (ZXMLGUISystem* gui = GameGUISystem()) {
        gui->Set2DBackgroundCamClear(m_bClear);
        m_bSavedClear = gui->Get2DBackgroundCamClear();
    }
    // The element draws nothing, so it hands back an empty link.
    return ZGUIElementLink();
}

void ZBackgroundCameraClear::ReleaseResources(ZResourceManager*)
{
    if (!m_bRestore)
        return;
    if (ZXMLGUISystem* gui = GameGUISystem())
        gui->Set2DBackgroundCamClear(m_bSavedClear);
}

void ZGraphicTier::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGraphic::readParams(attributes, elements);
    for (int i = 0; i < kTiers; ++i) {
        // The attributes count from 1 and the array from 0: Tier1 fills m_aTier[0]. Eight bytes
        // hold "Tier" with up to three digits.
        char name[8];
        SDL_snprintf(name, sizeof name, "Tier%d", i + 1);
        ReadText(m_aTier[i], name, attributes);
    }
}

ZGUIElementLink ZGraphicTier::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZTK3GameData* game = MenuGameData();
    int tier = game && game->m_pMoneySystem ? game->m_pMoneySystem->GetCurrentTier() : 0;
    // A tier outside the table falls back to the first graphic, as does a missing money system.
    if (tier < 0 || tier >= kTiers)
        tier = 0;
    // The name must be in place before ZGraphic::Setup, which builds the graphic from it.
    SDL_strlcpy(m_szGraphic, m_aTier[tier].c_str(), sizeof m_szGraphic);
    return ZGraphic::Setup(position, resources, parent);
}

void ZFadeGraphic::readParams(const char** attributes, ZMenuElements* elements)
{
    ZGraphic::readParams(attributes, elements);
    ReadFloat(m_fFadeUpTime, attributes, "FadeUpTime");
    ReadFloat(m_fOnScreenTime, attributes, "OnScreenTime");
    ReadFloat(m_fFadeDownTime, attributes, "FadeDownTime");
}

ZGUIElementLink ZFadeGraphic::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZGraphic::Setup(position, resources, parent);
    m_iAlpha = 0;
    m_fTimer = 0.0f;
    Fade(m_pGroup, 0);
    return link;
}

// Gives the alpha at time t. With up 1, onScreen 2 and down 1: t 0.5 gives 127, t 2 gives 254, t
// 3.5 gives 127, and from t 4 on it is 0. Times of 0 do not divide: with up 0 the first test
// fails, and with down 0 the test for the end is met first. A negative onScreen returns the last
// alpha.
int ZFadeGraphic::FadeAlpha(float t, float up, float onScreen, float down, int last)
{
    if (t < up)
        return int(t / up * 254.0f);
    if (onScreen < 0.0f)
        return last;
    const float a = up + onScreen;
    if (t >= a + down)
        return 0;
    if (t > a && t < a + down)
        return int((1.0f - (t - a) / down) * 254.0f);
    return 254;
}

void ZFadeGraphic::Update(bool)
{
    // With a negative time on screen the fade stops at the end of its fade up.
    if (m_fTimer >= m_fFadeUpTime && m_fOnScreenTime < 0.0f)
        return;
    m_iAlpha = FadeAlpha(m_fTimer, m_fFadeUpTime, m_fOnScreenTime, m_fFadeDownTime, m_iAlpha);
    Fade(m_pGroup, m_iAlpha);
    // Moved on after drawing, so the first frame shows the fade at time 0.
    m_fTimer += MenuFrameTime();
}
