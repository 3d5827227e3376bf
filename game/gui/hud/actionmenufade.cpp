/*
 * Steps a menu through a fade whose direction and count are class statics, so all instances follow
 * the same run. FrameUpdate passes the frame time to FadeStep, which hands the squared factor to
 * the subclass's SetVisibility, and CountDown ends the run for everyone.
 */
#include "game/gui/hud/actionmenufade.h"

#include "engine/foundation/sysinterface.h"
#include "game/gui/toolkit/winobj.h"

int ZActionMenuFade::m_lFadeAllInstances = 0;
int ZActionMenuFade::m_lNumFadingInstances = 2;

float ZActionMenuFade::FrameSeconds() { return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f; }

void ZActionMenuFade::SetModified(bool changed)
{
    if (!m_bInitialised)
        return;
    for (ZWINOBJ* o : {m_pClosedCursor, m_pOpenCursor, m_pPromptSprite}) {
        if (!o)
            continue;
        if (changed)
            o->m_nFlags |= ZWINOBJ::kFlagChanged;
        else
            o->m_nFlags &= uint8_t(~ZWINOBJ::kFlagChanged);
    }
}

void ZActionMenuFade::Init()
{
    m_bOpen = m_bInitialised = m_bDisabled = false;
    m_lNumFadingInstances = 2;
    m_lFadeAllInstances = 0;
    // The owner geom, a window or (the drop display's) a window group.
    if (m_pGeom)
        m_pGeom->m_GeomControl |= 0x400;
    m_fFade = 1.0f;
    m_fAlpha = 254.0f;
}

void ZActionMenuFade::FrameUpdate() { FadeStep(FrameSeconds()); }

void ZActionMenuFade::Enable()
{
    if (m_bBroken)
        return;
    ActivateFrameUpdate(false);
    m_bDisabled = false;
}

void ZActionMenuFade::Disable()
{
    DeactivateFrameUpdate();
    m_bDisabled = true;
}

void ZActionMenuFade::CountDown()
{
    // The second count ends a run: the first takes 2 to 1, the next stops the fade and sets 2
    // again.
    if (m_lNumFadingInstances == 1) {
        m_lFadeAllInstances = 0;
        m_lNumFadingInstances = 2;
    } else {
        --m_lNumFadingInstances;
    }
}

void ZActionMenuFade::FadeStep(float dt)
{
    if (m_lFadeAllInstances == 1) {
        if (m_fFade >= 1.0f)
            return;
        m_fFade += 2.0f * dt;
        if (m_fFade >= 1.0f) {
            m_fFade = 1.0f;
            CountDown();
        }
        SetVisibility(m_fFade * m_fFade);
    } else if (m_lFadeAllInstances == -1 && !m_bOpen) {
        // At 2 per second the way from 1.0 to 0.2 takes 0.4 seconds. The open menu skips this
        // branch and keeps its factor.
        m_fFade -= 2.0f * dt;
        if (m_fFade <= 0.2f) {
            m_fFade = 0.2f;
            CountDown();
        }
        SetVisibility(m_fFade * m_fFade);
    }
}
