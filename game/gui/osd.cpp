#include "game/gui/osd.h"

#include <SDL3/SDL_stdinc.h>

ZOSD* ZOSD::m_pInstance = nullptr;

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
    if (!text || !*text) {
        ClearSubtitle();
        return;
    }
    SDL_strlcpy(m_szSubtitle, text, sizeof m_szSubtitle);
    m_fSubtitleSeconds = seconds > 0.0f ? seconds : 2.0f + 0.05f * float(SDL_strlen(text));
}

void ZOSD::ClearSubtitle()
{
    m_szSubtitle[0] = '\0';
    m_fSubtitleSeconds = 0.0f;
}
