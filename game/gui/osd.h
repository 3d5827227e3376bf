// ZOSD: the game's on-screen display. For now only its subtitle line (the text and how long it
// shows, with the switch that turns subtitles on); it draws nothing.
#pragma once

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

    bool m_bSubtitles = true;
    float m_fSubtitleSeconds = 0.0f;
    char m_szSubtitle[256] = {};

private:
    static ZOSD* m_pInstance;
};
