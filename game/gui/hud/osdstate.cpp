// ZOSD: the tension model, the suspicion and visibility bars, health, crosshair, security
// overlay, the draw switches, the compass and the tutorial highlight.
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"

#include "game/gui/hud/weapondisplay.h"
#include "game/gui/toolkit/winobj.h"
#include "game/player/items/tk3itemtool.h"
#include "game/gui/hud/osdgamecamera.h"
#include "host/frametiming.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by tension level. SetTension reads entries from level 2 up; levels 0 and 1 set no target
// and only start the decay.
constexpr float kTensionTargets[ZOSD::kTensionLevels] = {0.0f, 0.0f, 30.0f, 60.0f, 100.0f, 100.0f};

float OsdStateClock()
{
    // The counter is divided by 1024, so 2048 gives 2.0; without a system interface the clock
    // stands at 0.
    return g_pSysInterface ? float(g_pSysInterface->m_SystemTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

// The highest level from 2 up that still has a raise outstanding, otherwise 0; level 1 is never
// returned because it is not counted.
int ZOSD::ActiveTensionLevel() const
{
    for (int level = kTensionLevels - 1; level >= 2; --level)
        if (m_aiTension[level] >= 1)
            return level;
    return 0;
}

void ZOSD::SetTension(int level)
{
    if (level < 0 || level >= kTensionLevels)
        return;
    // Counted before the comparison, so a raise below the active level is still remembered. With
    // level 4 active, SetTension(2) adds to its count and leaves the target at 100.
    if (level > 1)
        ++m_aiTension[level];
    if (level < ActiveTensionLevel())
        return;
    if (level >= 2) {
        m_fTension = kTensionTargets[level];
        m_bTensionDecay = false;
    } else {
        // Reached only when no level from 2 up is outstanding; the target then falls gradually in
        // UpdateTension instead of dropping at once.
        m_bTensionDecay = true;
    }
}

void ZOSD::IncreaseTension(int level, float amount)
{
    // Only the active level may push the target up; calls for other levels are ignored. With no
    // counts held, level 0 is the active one.
    if (level == ActiveTensionLevel())
        m_fTension = std::min(m_fTension + amount, 100.0f);
}

// Lowers the count only. The target stays where it is until a later SetTension changes it or
// starts the decay.
void ZOSD::ReleaseTension(int level)
{
    // A release without its raise never takes a count below 0.
    if (level > 1 && level < kTensionLevels && m_aiTension[level] > 0)
        --m_aiTension[level];
}

void ZOSD::SetTensionf(float tension)
{
    // Can only raise the target, up to 100; a lower value is ignored.
    tension = std::min(tension, 100.0f);
    if (tension > m_fTension)
        m_fTension = tension;
}

void ZOSD::UpdateTension()
{
    // Multiplying alone would never reach 0, so a target of 1 or less snaps to it.
    if (m_fTension <= 1.0f)
        m_fTension = 0.0f;
    else if (m_bTensionDecay)
        m_fTension *= PS2FrameDecay(0.998f);
    // The shown value follows the target in steps of 2, scaled by the frame fraction, so a jump of
    // the target from 0 to 60 takes 30 steps at a fraction of 1.
    const float step = 2.0f * PS2FrameFraction();
    if (m_fShownTension < m_fTension) {
        m_fShownTension = std::min(m_fShownTension + step, 100.0f);
    } else if (m_fShownTension > m_fTension) {
        m_fShownTension = std::max(m_fShownTension - step, 0.0f);
        m_fLastTensionDecrease = OsdStateClock();
    }
    // The game data's heartbeat follows the target and its lead over the shown tension.
    if (auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData)) {
        // With a target of 60 and 20 shown the jump is 40; it turns negative while the shown value
        // is still falling.
        data->m_fTension = m_fTension;
        data->m_fTensionJump = m_fTension - m_fShownTension;
    }
}

uint32_t ZOSD::SuspicionColour(float shown)
{
    // The limits are exclusive: exactly 75 still gets the middle colour and exactly 50 the lowest.
    if (shown > 75.0f)
        return 0xffda0000;
    if (shown > 50.0f)
        return 0xffe9c616;
    return 0xff00ae09;
}

void ZOSD::UpdateDisguiseBar()
{
    // Shown tension lifts the bar at once, without steps. At a shown tension of 80 the bar goes to
    // at least 80, or to at least 60 with the fight cap on. Call this after UpdateTension to use
    // the current frame's value.
    const float a = m_bFightCap && m_fShownTension > 60.0f ? 60.0f : m_fShownTension;
    m_fShownSuspicion = std::max(a, m_fShownSuspicion);
    m_fSuspicion = m_fSuspicion > 1.0f ? m_fSuspicion * PS2FrameDecay(0.998f) : 0.0f;
    // Within half a point of the target the bar rests, and its colour and size stay as last
    // computed.
    if (std::fabs(m_fShownSuspicion - m_fSuspicion) < 0.5f)
        return;
    const float step = 0.5f * PS2FrameFraction();
    // The target is one of the limits in both directions, so a step never carries the bar past it.
    if (m_fSuspicion >= m_fShownSuspicion)
        m_fShownSuspicion = std::min({m_fShownSuspicion + step, 100.0f, m_fSuspicion});
    else
        m_fShownSuspicion = std::max({m_fShownSuspicion - step, 0.0f, m_fSuspicion});
    m_lSuspicionColour = SuspicionColour(m_fShownSuspicion);
    m_afSuspicionBarSize[0] = m_fScaleX * (PortPcLayout() ? 8.0f : 6.0f);
    // Full height is 38 units before scaling: at 50 shown and a scale of 1 the bar is 19 high.
    m_afSuspicionBarSize[1] = m_fScaleY * 38.0f * m_fShownSuspicion / 100.0f;
}

void ZOSD::UpdateVisibilityBar()
{
    m_fVisibilityMeter = m_fVisibilityMeter > 1.0f ? m_fVisibilityMeter * PS2FrameDecay(0.99f) : 0.0f;
    // The dead band is as wide as a step at a frame fraction of 1, so such a step cannot jump past
    // the target and make the bar swing.
    if (std::fabs(m_fShownVisibility - m_fVisibilityMeter) < 2.0f)
        return;
    const float step = 2.0f * PS2FrameFraction();
    if (m_fShownVisibility < m_fVisibilityMeter)
        m_fShownVisibility = std::min(m_fShownVisibility + step, 100.0f);
    else
        m_fShownVisibility = std::max(m_fShownVisibility - step, 0.0f);
}

void ZOSD::SetHitpoints(int hp)
{
    // A negative value keeps the last health, but the bar size is still recomputed from it. 45
    // points give 0.45 and, at a scale of 1, a height of 17.1; values above 100 count as full.
    if (hp >= 0)
        m_fHealth = hp <= 100 ? float(hp) / 100.0f : 1.0f;
    m_afHealthBarSize[0] = m_fScaleX * (PortPcLayout() ? 8.0f : 6.0f);
    m_afHealthBarSize[1] = m_fScaleY * 38.0f * m_fHealth;
}

bool ZOSD::CrosshairQuarter(int type, float uv[4])
{
    // The types 1 to 4 are the quarters of one texture, row by row: type 3 gives u 0 to 0.5 and v
    // 0.5 to 1. Other types return false and leave uv unwritten.
    if (type < 1 || type > 4)
        return false;
    const float u = (type == 2 || type == 4) ? 0.5f : 0.0f;
    const float v = type >= 3 ? 0.5f : 0.0f;
    uv[0] = u;
    uv[1] = v;
    uv[2] = u + 0.5f;
    uv[3] = v + 0.5f;
    return true;
}

void ZOSD::SetCrosshair(int type, uint32_t)
{
    m_iCrosshairType = type;
    // A type outside 1 to 4 therefore hides the crosshair while the old texture corners stay in
    // place.
    m_bCrosshairShown = CrosshairQuarter(type, m_afCrosshairUV);
}

void ZOSD::SetSecOverlay(float x0, float y0, float x1, float y1)
{
    m_afSecOverlay[0] = x0;
    m_afSecOverlay[1] = y0;
    m_afSecOverlay[2] = x1;
    m_afSecOverlay[3] = y1;
}

void ZOSD::SecOverlayOffset(float* u, float* v) const
{
    *u = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    *v = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

void ZOSD::DrawOSD(bool draw, bool lock, bool force)
{
    // While locked, an unforced request to draw is refused whole, its new lock value included.
    // Hiding is never refused: after DrawOSD(false, true, false) the display returns only by force
    // or after a hiding call that clears the lock.
    if (draw && m_bOSDLock && !force)
        return;
    m_bDrawOSD = draw;
    m_bOSDLock = lock;
}

ZGEOMREF* ZOSD::LetterRef(int slot)
{
    ZGEOMREF* refs[4] = {&m_rLetter0, &m_rLetter1, &m_rLetter2, &m_rLetter3};
    // The mask wraps the slot into 0..3, so slot 4 means slot 0 again.
    return refs[slot & 3];
}

ZGEOMREF* ZOSD::ShadowRef(int slot)
{
    ZGEOMREF* refs[4] = {&m_rShadow0, &m_rShadow1, &m_rShadow2, &m_rShadow3};
    return refs[slot & 3];
}

void ZOSD::CompassInvertHack()
{
    // Letters and shadows must be swapped together, or a shadow would fade with the wrong letter.
    // A second call undoes the first.
    std::swap(*LetterRef(0), *LetterRef(2));
    std::swap(*ShadowRef(0), *ShadowRef(2));
}

void ZOSD::UpdateCompass()
{
    const ZCAMERA* camera = OsdGameCamera();
    if (!camera)
        return;
    float m[9], p[3];
    camera->GetRootTM(m, p);
    // The heading comes from the camera's x row, elements 6-8 (rows stand in reverse order).
    CompassFromDirection(m + 6);
}

void ZOSD::CompassFromDirection(const float row[3])
{
    float v[3] = {-row[0], 0.0f, -row[2]};
    const float length = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    float t = m_fCompassHeading;
    bool south = m_bCompassSouth;
    // Straight up or down there is no heading: the last one stays.
    if (length > 1e-6f && std::isfinite(length)) {
        v[0] /= length;
        v[2] /= length;
        // Rounding can push the normalised value slightly past 1, where acos would give no number;
        // the clamp prevents that.
        t = std::acos(std::clamp(v[0], -1.0f, 1.0f)) / float(M_PI);
        south = v[2] > 0.0f;
        if (south)
            t = 1.0f - t;
        m_fCompassHeading = t;
        m_bCompassSouth = south;
    }
    // The texture start snaps to steps of 1/64, matching the whole-pixel steps of the letters; t =
    // 0.5 gives 0.5 to 1.515625.
    const float u0 = std::floor(64.0f * t) / 64.0f;
    m_afCompassUV[0] = u0;
    m_afCompassUV[1] = u0 + 1.0f + 1.0f / 64.0f;
    // The pixel offset over the full circle, 0 to 128: the second half adds 64, so t = 0.5 there
    // gives 96.
    const int p = int(64.0f * t + (south ? 64.0f : 0.0f));
    const float c = m_fHudW - 96.0f;
    for (int j = 0; j < 4; ++j) {
        float x = 32.0f * float(j) - float(p) + c;
        // Letters stand 32 apart on a loop of 128, and this brings each back to within 64 of c. At
        // p = 96, letter 0 would be at c - 96 and wraps to c + 32.
        if (x < c - 64.0f)
            x += 128.0f;
        else if (x > c + 64.0f)
            x -= 128.0f;
        // Letters within 32 of c are fully shown. Beyond that both formulas go negative and the
        // 0xFF mask wraps them into a fade: at c - 48, -127 becomes 129; at c + 48, -635 becomes
        // 133.
        uint8_t alpha = 254;
        if (x < c - 32.0f)
            alpha = uint8_t(int(254.0f * (x - (c - 32.0f)) / 32.0f) & 0xFF);
        else if (x > c + 32.0f)
            alpha = uint8_t(int(254.0f * ((c - 32.0f) - x) / 32.0f) & 0xFF);
        m_afLetterPos[j][0] = x;
        m_anLetterAlpha[j] = alpha;
        for (ZGEOMREF* ref : {LetterRef(j), ShadowRef(j)}) {
            ZGEOM* geom = ref->m_rRef ? ZGEOM::RefToPtr(ref->m_rRef) : nullptr;
            if (geom && geom->IsA<ZWINOBJ>())
                static_cast<ZWINOBJ*>(geom)->SetAlpha(alpha);
        }
    }
}

void ZOSD::EnableOSDElement(int element)
{
    m_iHighlight = element;
    ZInfoDisplay* info = GetInfoDisplay();
    ZWeaponDisplay* weapon = GetWeaponDisplay();
    // Choosing another element also takes the mark down again.
    if (info)
        info->ShowExclamationMark(element == kElementInfo, 0.0f, false);
    // With no item in hand, the weapon element is demonstrated with item type 2. m_iItemPicture is
    // left unset, so choosing another element comes back here and clears the demonstration; a real
    // item is not disturbed.
    if (m_iItemPicture == kNoItemPicture) {
        if (element == kElementWeapon) {
            m_vItemPicturePos[1] = (ZTK3ItemTool::SpriteSizeLarge(ETK3ItemType(2)) ? 30.0f : 32.0f) + m_fHudH - 99.0f;
            if (weapon) {
                weapon->SetCurrentItem(2);
                weapon->UpdateWeaponBullets(6, 21);
            }
        } else if (weapon) {
            weapon->ClearWeapon();
        }
    }
    // A hint already on screen is not replaced, and then m_bTutorialHintShown is not set either.
    if (element == kElementTutorialHint && info && !info->m_bHintShown) {
        m_bTutorialHintShown = true;
        info->AddHint("m00/Tutorials/H01_GetToPier", 0.0f, false, kElementNone, false, nullptr);
    }
    // Restarts the blink in its lit phase, so the new highlight is visible at once.
    m_bBlinkOn = true;
    m_fLastBlink = OsdStateClock();
}
