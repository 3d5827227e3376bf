// ZOSD: the game's on-screen display. For now only its subtitle line (the text and how long it
// shows, with the switch that turns subtitles on) and the suspicion and tension values the
// characters raise, and the last info line; it draws nothing.
#pragma once

#include <SDL3/SDL_stdinc.h>

class ZOSD {
public:
    ZOSD();
    ~ZOSD();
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
    // An info line: for now only the last one is kept, by its text key (nothing draws it yet).
    void AddInfo(const char* text, bool)
    {
        SDL_strlcpy(m_szInfo, text ? text : "", sizeof m_szInfo);
    }

    float m_fSuspicion = 0.0f;
    float m_fTension = 0.0f;
    bool m_bSubtitles = true;
    float m_fSubtitleSeconds = 0.0f;
    char m_szSubtitle[256] = {};
    char m_szInfo[128] = {};

private:
    static ZOSD* m_pInstance;
};
