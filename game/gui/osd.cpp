/*
 * Holds the on-screen display's text state without drawing it: subtitle and info strings are
 * copied into fixed buffers, cut to fit, and the first display constructed stays the registered
 * instance until it is destroyed.
 */
#include "game/gui/osd.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"

#include <SDL3/SDL_stdinc.h>

ZOSD* ZOSD::m_pInstance = nullptr;
int32_t g_lShowOsd = 1;

bool PortOsdCrosshairShown(const ZOSD* osd)
{
    return osd && osd->m_bCrosshairShown;
}

ZOSD::ZOSD()
{
    if (!m_pInstance)
        m_pInstance = this;
}

ZOSD::~ZOSD()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void ZOSD::SetSubtitle(const char* text, float seconds)
{
    if (!m_bSubtitles)
        return;
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    if (const char* resource = texts && text && *text ? texts->GetResourceText(text) : nullptr)
        text = resource;
    if (!text || !*text) {
        ClearSubtitle();
        return;
    }
    SDL_strlcpy(m_szSubtitle, text, sizeof m_szSubtitle);
    // The length is that of the resource when one was found: 20 characters with no given time show
    // for 3 seconds.
    m_fSubtitleSeconds = seconds > 0.0f ? seconds : 2.0f + 0.05f * float(SDL_strlen(text));
}

void ZOSD::ClearSubtitle()
{
    m_szSubtitle[0] = '\0';
    m_fSubtitleSeconds = 0.0f;
}

void ZOSD::AddInfo(const char* key, int /*kind*/)
{
    SDL_strlcpy(m_szInfo, key ? key : "", sizeof m_szInfo);
    ++m_nInfos;
}
