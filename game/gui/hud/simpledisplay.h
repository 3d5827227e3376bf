// ZSimpleDisplay: the base of the HUD's text displays. A text shown by a pair of lines (the text
// and its outline one pixel right and down) that fades in on the frame clock, stays for its
// display time (0: stays) and fades out no earlier than 2 s after it was shown; a new text given
// with ChangeText waits until the old one has faded out. The event lives on a HUD window group.
#pragma once

#include "engine/foundation/zstring.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/xmlmenu/winevent.h"

class ZCameraSpace;
class ZDrawBuffer;
class ZLINEOBJ;

class ZSimpleDisplay : public CWinEvent<ZWINGROUP> {
public:
    static constexpr int kMaxText = 511;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init() override;
    void Init2() override;
    void End() override {}
    void FrameUpdate() override;

    virtual bool AllClear();
    virtual void SetModified(bool modified);
    virtual void ChangeText(const char* text, int colour, float time);

    void SetText(const char* text, float time);
    void ClearText();
    void SetColor(int colour);
    // While shown: the text line at pos (HUD pixels) and its outline one pixel right and down.
    void Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* pos);

    // One step of a fade on the frame clock; false when there is nothing left to show. The
    // text's own fade puts its pending text up when it has faded out; a mark's fade (ownText
    // false) ends at 0 and leaves the text alone.
    bool UpdateFades(bool& fadingIn, bool& fadingOut, float& displayTime, float& showTime, float& target,
                     float& current, bool ownText = true);

    // Saved fields in their order (the line blocks as their texts).
    void ExchangeSimple(ISerializerStream& stream, bool save);
    // The saved fields as they stand, to put back when a load stops short (a load reads into
    // the display and is taken over only when the whole block came).
    struct SSavedFields {
        zstring m_sFront, m_sOutline, m_szTargetText, m_sTotalString;
        int32_t m_iTargetColor;
        float m_fTargetTime, m_fTargetVisibility, m_fCurrentVisibility, m_fDisplayTime, m_fShowTime;
        ZGEOMREF m_rText, m_rTextOutline, m_rSymbol, m_rFont;
        bool m_bAutoFadeout, m_bShow, m_bFadingIn, m_bFadingOut, m_bClearing, m_bUpdating;
    };
    SSavedFields SavedFields() const;
    void RestoreFields(const SSavedFields& fields);

    ZLINEOBJ* m_pCurrentTextFront = nullptr;
    ZLINEOBJ* m_pCurrentTextOutline = nullptr;
    zstring m_szTargetText;
    int32_t m_iTargetColor = 0;
    float m_fTargetTime = 0.0f;
    ZGEOMREF m_rText;
    ZGEOMREF m_rTextOutline;
    ZGEOMREF m_rSymbol;
    bool m_bAutoFadeout = true;
    zstring m_sTotalString;
    ZGEOMREF m_rFont;
    float m_fTargetVisibility = 0.0f;
    float m_fCurrentVisibility = 0.0f;
    float m_fDisplayTime = 0.0f;
    float m_fShowTime = 0.0f;
    bool m_bShow = false;
    bool m_bFadingIn = false;
    bool m_bFadingOut = false;
    bool m_bClearing = false;
    bool m_bUpdating = false;  // the frame update is active

protected:
    static ZLINEOBJ* LineOf(const ZGEOMREF& ref);
    void LinesAlpha(ZLINEOBJ* a, ZLINEOBJ* b, float visibility);
};

// The frame clock in seconds and in ticks (1/1024 s), and the game's frame time.
float HudFrameSeconds();
int32_t HudFrameTicks();
float HudGameFrameTime();
// Plays a sound of the menu sound set by index (nothing without one).
void HudMenuSound(int index);
