/*
 * Fades a text shown on a front line and an outline line in and out, one step a frame. SetText
 * writes both lines at once, while ChangeText parks its text until the old one has gone. Both
 * leave the fading to FrameUpdate, which steps the shared fade fields through UpdateFades and
 * turns the visibility into line alpha. Init2 has to find the two lines first, as a missing line
 * is skipped. ExchangeSimple saves and loads the state, and SavedFields and RestoreFields copy it
 * out and back.
 */
#include "game/gui/hud/simpledisplay.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/sdowner.h"
#include "game/gui/toolkit/lineobj.h"
#include "host/frametiming.h"

#include <cmath>
#include <cstring>

float HudFrameSeconds()
{
    // The field counts 1024 ticks to the second, so 2560 gives 2.5.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

int32_t HudFrameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float HudGameFrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

void HudMenuSound(int index)
{
    if (g_pGameData && g_pGameData->m_pAudioOSD)
        g_pGameData->m_pAudioOSD->PlaySound(index);
}

ZLINEOBJ* ZSimpleDisplay::LineOf(const ZGEOMREF& ref)
{
    // An empty ref, a ref that leads to no object and an object of another class all give null,
    // which the callers test for.
    ZGEOM* geom = ref.m_rRef ? ZGEOM::RefToPtr(ref.m_rRef) : nullptr;
    return geom && geom->IsA<ZLINEOBJ>() ? static_cast<ZLINEOBJ*>(geom) : nullptr;
}

void ZSimpleDisplay::LinesAlpha(ZLINEOBJ* a, ZLINEOBJ* b, float visibility)
{
    // Visibility must lie in 0 to 1: 0.5 gives 127 and 1.0 gives 254. The value is cut to 8 bits,
    // so 1.01 would become 256 and wrap to 0.
    const auto alpha = static_cast<unsigned char>(int(visibility * 254.0f));
    if (a)
        a->SetAlpha(alpha);
    if (b)
        b->SetAlpha(alpha);
}

void ZSimpleDisplay::Init()
{
    m_rSymbol = ZGEOMREF();
}

void ZSimpleDisplay::Init2()
{
    // The refs must be set by now, as the other methods use only these two pointers. Both lines
    // start at alpha 0 and stay unseen until a fade raises them.
    m_pCurrentTextFront = LineOf(m_rText);
    m_pCurrentTextOutline = LineOf(m_rTextOutline);
    for (ZLINEOBJ* line : {m_pCurrentTextFront, m_pCurrentTextOutline}) {
        if (!line)
            continue;
        line->SetAlpha(0);
        line->SetPriority(line == m_pCurrentTextFront ? 13 : 12);
        line->m_nFlags = uint8_t(line->m_nFlags & ~8u);
    }
    m_szTargetText = "";
    m_iTargetColor = 0;
    m_fTargetTime = 0.0f;
}

void ZSimpleDisplay::SetText(const char* text, float time)
{
    // An empty text on a shown display starts a fade-out and leaves the lines as they are, so the
    // old text stays readable while it goes. On a hidden display it falls through and is set as
    // "".
    if (m_bShow && (!text || !*text)) {
        m_fShowTime = 0.0f;
        m_fTargetVisibility = 0.0f;
        m_bFadingOut = true;
        return;
    }
    m_bClearing = false;
    for (ZLINEOBJ* line : {m_pCurrentTextFront, m_pCurrentTextOutline})
        if (line)
            line->SetText(text ? text : "");
    m_fDisplayTime = time;
    // UpdateFades measures both the display time and the 2 s wait before a fade-out from this
    // moment.
    m_fShowTime = HudFrameSeconds();
    m_bShow = true;
    m_bFadingIn = true;
    m_fTargetVisibility = 1.0f;
    // A text set over a shown one also starts from 0, so it fades in afresh.
    m_fCurrentVisibility = 0.0f;
    m_bUpdating = true;
}

void ZSimpleDisplay::ChangeText(const char* text, int colour, float time)
{
    // The lines are not touched here. UpdateFades passes these three values to SetColor and
    // SetText once the visibility has reached 0, so a second call before then replaces the first
    // text.
    m_szTargetText = text ? text : "";
    m_iTargetColor = colour;
    m_fTargetTime = time;
    // With the show time at 0, the 2 s wait counts from the start of the clock, so on a clock
    // already past 2 s the old text need not wait again.
    m_fShowTime = 0.0f;
    m_fTargetVisibility = 0.0f;
    m_bFadingOut = true;
    m_bClearing = true;
    m_bUpdating = true;
}

void ZSimpleDisplay::ClearText()
{
    // A text parked by ChangeText is not dropped here; it still comes up when the fade-out ends.
    m_fShowTime = 0.0f;
    m_fTargetVisibility = 0.0f;
    m_bFadingOut = true;
    m_bClearing = true;
}

void ZSimpleDisplay::SetColor(int colour)
{
    // The outline keeps its own colour.
    if (m_pCurrentTextFront)
        m_pCurrentTextFront->SetColor(uint32_t(colour));
}

void ZSimpleDisplay::SetModified(bool modified)
{
    for (ZLINEOBJ* line : {m_pCurrentTextFront, m_pCurrentTextOutline}) {
        if (!line)
            continue;
        // Only bit 0 changes: flags 0x0A become 0x0B and go back to 0x0A.
        line->m_nFlags = uint8_t(modified ? line->m_nFlags | 1u : line->m_nFlags & ~1u);
    }
}

bool ZSimpleDisplay::AllClear()
{
    // The exact comparison works because UpdateFades clamps the last step to the target, so a
    // finished fade-out holds exactly 0. A parked text counts as not clear, which keeps the frame
    // update running until it is shown.
    return m_fCurrentVisibility == 0.0f && m_szTargetText.empty();
}

namespace {

// Seconds as clock ticks, held within the clock's range whatever a save or a scene gave.
int32_t Ticks(float seconds)
{
    // Written as a negated test so that NaN ends up here too. The limit of 2000000 * 1024 =
    // 2048000000 still fits in 32 bits.
    if (!(seconds > -2.0e6f))
        return -2000000 * 1024;
    if (seconds > 2.0e6f)
        return 2000000 * 1024;
    return int32_t(seconds * 1024.0f);
}

}  // namespace

bool ZSimpleDisplay::UpdateFades(bool& fadingIn, bool& fadingOut, float& displayTime, float& showTime, float& target,
                                 float& current, bool ownText)
{
    const int32_t now = HudFrameTicks();
    const int64_t shown = Ticks(showTime);
    // A display time of 0 never runs out. Shown at 10 s for 3 s, a text expires at tick 10240 +
    // 3072 = 13312. The difference is taken in 64 bits because two ticks far apart would overflow
    // 32. Zeroing the time makes the expiry happen once.
    if (displayTime != 0.0f && int64_t(now) - shown >= Ticks(displayTime)) {
        displayTime = 0.0f;
        fadingIn = false;
        fadingOut = true;
        target = 0.0f;
    }
    if (fadingIn) {
        // One step a frame: a frame of no time (the first, or a paused one) must not spin.
        if (current < target) {
            // Game time alone gives 2 a second, so a full fade-in takes at most half a second. The
            // sine term is 0 at visibility 0 and grows to 0.1 times the frame fraction at 1, so a
            // frame of no time leaves an unstarted fade at 0.
            current += 2.0f * HudGameFrameTime() +
                       0.1f * std::sin(current * float(M_PI) / 2.0f) * PS2FrameFraction();
            if (current > target)
                current = target;
        }
        if (current >= target) {
            fadingIn = false;
            target = 1.0f;
        }
    } else if (fadingOut && int64_t(now) - shown > 2048) {
        // Reached only after more than 2048 ticks, or 2 s, so a text given 1 s expires at 1 s but
        // starts to fade after 2 s. At 5 a second, full visibility is gone in 0.2 s of game time.
        if (current > target) {
            current -= 5.0f * HudGameFrameTime();
            if (current < target)
                current = target;
        }
        if (current != target)
            return true;
        fadingOut = false;
        // Only the text's own fade goes on to the parked text. With none parked, false tells
        // FrameUpdate to empty the lines.
        if (target == 0.0f && ownText) {
            if (m_szTargetText.empty())
                return false;
            // The pending text is shown once: kept, it would come back after its own fade.
            const zstring pending = m_szTargetText;
            // SetText reads from the copy, so the member can be emptied first. For the text's own
            // fade the reference parameters are the members SetText writes, so the new fade-in is
            // already set up on return.
            m_szTargetText = "";
            SetColor(m_iTargetColor);
            SetText(pending.c_str(), m_fTargetTime);
            m_fTargetTime = 0.0f;
        }
    }
    return true;
}

void ZSimpleDisplay::FrameUpdate()
{
    if (!m_bUpdating)
        return;
    if (UpdateFades(m_bFadingIn, m_bFadingOut, m_fDisplayTime, m_fShowTime, m_fTargetVisibility,
                    m_fCurrentVisibility)) {
        LinesAlpha(m_pCurrentTextFront, m_pCurrentTextOutline, m_fCurrentVisibility);
    } else {
        // The faded text is removed from the lines and the display marked hidden, so a later empty
        // SetText no longer counts as a fade-out of something shown.
        for (ZLINEOBJ* line : {m_pCurrentTextFront, m_pCurrentTextOutline})
            if (line)
                line->Clear();
        m_bShow = false;
    }
    // A text still fading in keeps the update on even before it shows (a frame of no time).
    if (AllClear() && !m_bFadingIn)
        m_bUpdating = false;
}

namespace {

// A line's text, exchanged as a string in place of the line's block.
void ExchangeLine(ISerializerStream& stream, const char* name, ZLINEOBJ* line, bool save)
{
    // The string is exchanged even without a line, so the fields after it keep their place in the
    // stream.
    zstring text = line && line->GetText() ? line->GetText() : "";
    stream.Exchange(name, text);
    // After a failed read the line keeps the text it had.
    if (!save && line && RTP::StreamSound(stream)) {
        if (text.length() > size_t(ZSimpleDisplay::kMaxText))
            text = zstring(text.c_str(), ZSimpleDisplay::kMaxText);
        line->SetText(text.c_str());
    }
}

}  // namespace

void ZSimpleDisplay::ExchangeSimple(ISerializerStream& stream, bool save)
{
    // The order of these calls is the saved layout, so saving and loading must go through the same
    // sequence.
    ExchangeLine(stream, "m_pCurrentTextFront", m_pCurrentTextFront, save);
    ExchangeLine(stream, "m_pCurrentTextOutline", m_pCurrentTextOutline, save);
    stream.Exchange("m_bShow", m_bShow);
    stream.Exchange("m_fTargetVisibility", m_fTargetVisibility);
    stream.Exchange("m_bFadingOut", m_bFadingOut);
    stream.Exchange("m_bFadingIn", m_bFadingIn);
    stream.Exchange("m_fShowTime", m_fShowTime);
    stream.Exchange("m_bClearing", m_bClearing);
    stream.Exchange("m_fCurrentVisibility", m_fCurrentVisibility);
    stream.Exchange("m_fTargetVisibility", m_fTargetVisibility);
    stream.Exchange("m_iTargetColor", m_iTargetColor);
    stream.Exchange("m_fTargetTime", m_fTargetTime);
    if (save) {
        RTP::Exchanger<ZGEOMREF>::Save(stream, "m_rText", m_rText);
        RTP::Exchanger<ZGEOMREF>::Save(stream, "m_rTextOutline", m_rTextOutline);
        RTP::Exchanger<ZGEOMREF>::Save(stream, "m_rSymbol", m_rSymbol);
    } else {
        RTP::Exchanger<ZGEOMREF>::Load(stream, "m_rText", m_rText);
        RTP::Exchanger<ZGEOMREF>::Load(stream, "m_rTextOutline", m_rTextOutline);
        RTP::Exchanger<ZGEOMREF>::Load(stream, "m_rSymbol", m_rSymbol);
    }
    stream.Exchange("m_bAutoFadeout", m_bAutoFadeout);
    stream.Exchange("m_szTargetText", m_szTargetText);
    stream.Exchange("m_sTotalString", m_sTotalString);
    if (save)
        RTP::Exchanger<ZGEOMREF>::Save(stream, "m_rFont", m_rFont);
    else
        RTP::Exchanger<ZGEOMREF>::Load(stream, "m_rFont", m_rFont);
    stream.Exchange("m_fDisplayTime", m_fDisplayTime);
    if (save)
        return;
    // Texts and visibilities stay in range whatever the save held.
    for (zstring* text : {&m_szTargetText, &m_sTotalString})
        if (text->length() > size_t(kMaxText))
            *text = zstring(text->c_str(), kMaxText);
    // The negated range test also turns NaN into 0, which keeps LinesAlpha within its range.
    for (float* v : {&m_fTargetVisibility, &m_fCurrentVisibility})
        if (!(*v >= 0.0f && *v <= 1.0f))
            *v = 0.0f;
    if (!(std::fabs(m_fShowTime) < 2.0e6f))
        m_fShowTime = 0.0f;
    for (float* time : {&m_fDisplayTime, &m_fTargetTime})
        if (!(*time >= 0.0f && *time < 1e6f))
            *time = 0.0f;
    // The next frame puts the loaded visibility on the lines, and the update switches itself off
    // again if nothing is shown or pending.
    m_bUpdating = true;
}

ZSimpleDisplay::SSavedFields ZSimpleDisplay::SavedFields() const
{
    auto text = [](const ZLINEOBJ* line) { return zstring(line && line->GetText() ? line->GetText() : ""); };
    // The values must follow the member order of SSavedFields: two swapped neighbours of one type,
    // such as two of the bools, would still compile.
    return {text(m_pCurrentTextFront), text(m_pCurrentTextOutline), m_szTargetText, m_sTotalString,
            m_iTargetColor, m_fTargetTime, m_fTargetVisibility, m_fCurrentVisibility, m_fDisplayTime,
            m_fShowTime, m_rText, m_rTextOutline, m_rSymbol, m_rFont, m_bAutoFadeout, m_bShow,
            m_bFadingIn, m_bFadingOut, m_bClearing, m_bUpdating};
}

void ZSimpleDisplay::RestoreFields(const SSavedFields& f)
{
    // The texts go to whichever lines are held now. Line alpha is not part of the record;
    // FrameUpdate sets it again from the restored visibility while the update is on.
    if (m_pCurrentTextFront)
        m_pCurrentTextFront->SetText(f.m_sFront.c_str());
    if (m_pCurrentTextOutline)
        m_pCurrentTextOutline->SetText(f.m_sOutline.c_str());
    m_szTargetText = f.m_szTargetText;
    m_sTotalString = f.m_sTotalString;
    m_iTargetColor = f.m_iTargetColor;
    m_fTargetTime = f.m_fTargetTime;
    m_fTargetVisibility = f.m_fTargetVisibility;
    m_fCurrentVisibility = f.m_fCurrentVisibility;
    m_fDisplayTime = f.m_fDisplayTime;
    m_fShowTime = f.m_fShowTime;
    m_rText = f.m_rText;
    m_rTextOutline = f.m_rTextOutline;
    m_rSymbol = f.m_rSymbol;
    m_rFont = f.m_rFont;
    m_bAutoFadeout = f.m_bAutoFadeout;
    m_bShow = f.m_bShow;
    m_bFadingIn = f.m_bFadingIn;
    m_bFadingOut = f.m_bFadingOut;
    m_bClearing = f.m_bClearing;
    m_bUpdating = f.m_bUpdating;
}
