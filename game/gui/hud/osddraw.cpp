// ZOSD: drawing the HUD through the OSD camera's view. A HUD point (x, y) is drawn at the
// camera-space point (x sx + ox, -y sy + oy, 10), where (ox, oy) is the point the projection maps
// to the HUD origin at depth 10 and sx, sy the size of one HUD pixel there.
#include "engine/actors/player.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/gamedata.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/hud/weapondisplay.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/lineobj.h"
#include "host/gpu/gpudevice.h"
#include "host/mods/modmanager.h"

#include <cmath>
#include <cstring>

namespace {

// The identity in the engine's stored row order (z row, y row, x row).
constexpr float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

// The element numbers passed here are not those of EElement: 0 covers the health frame and both
// bars, 1 the weapon display and item picture, 2 the compass, 3 the crosshair, 4 the info display
// and 5 the menus. Passing kElementHealth (3) would ask about the crosshair.
bool OsdHidden(int element)
{
    return PortModHudElementHidden(element);
}

// Without game data or a player the answer is false, so the HUD still draws in such a scene.
bool OsdPlayerDead()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsDead();
}

bool OsdInCutSequence()
{
    return false;  // the player's cut-sequence state is not reachable from here yet
}

// The counter runs at 1024 units a second, so 1536 gives 1.5. Without a system interface the time
// stays 0 and the highlight does not blink.
float OsdDrawClockSeconds()
{
    return g_pSysInterface ? float(g_pSysInterface->m_SystemTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

// The camera-space point of a HUD point.
static void OsdHudPoint(const ZOSD& osd, float x, float y, float out[3])
{
    // HUD y grows downward and camera y upward, hence the negated scale. The depth must stay 10,
    // because the origin and both scales are measured at that depth.
    out[0] = x * osd.m_fScaleX + osd.m_afOrigin[0];
    out[1] = y * -osd.m_fScaleY + osd.m_afOrigin[1];
    out[2] = 10.0f;
}

// `kind` picks the texture array and `sprite` picks which of the display's own elements carries
// size, corners and colours. The caller must have set up that element first, since nothing is
// sized here.
static void OsdDrawSprite(ZOSD& osd, ZDrawBuffer* buffer, int kind, int sprite, float x, float y, uint8_t priority,
                          uint32_t colour = 0)
{
    if (kind < 0 || kind >= kHudSpriteKinds)
        return;
    SSpriteArray& array = osd.m_aArrays[sprite];
    array.m_lCount = 1;
    array.m_pElements = &osd.m_aElements[sprite];
    float p[3];
    OsdHudPoint(osd, x, y, p);
    // The record packs kind and priority into one number: the health bar, kind 5 at priority 11,
    // becomes 5 * 256 + 11 = 1291. A kind without a sprite array is recorded too although nothing
    // is drawn for it, and records past 32 are dropped.
    if (osd.m_nDrawn < 32)
        osd.m_aiDrawnKind[osd.m_nDrawn++] = kind * 256 + priority;
    const uint32_t id = osd.m_aSpriteKinds[kind].m_lArray;
    if (id)
        buffer->DrawSpriteArray(int32_t(id), reinterpret_cast<uint32_t*>(&array), kIdentity, p, priority, false, colour);
}

// Width and height are camera-space sizes, so callers multiply HUD pixels by m_fScaleX and
// m_fScaleY first.
static void OsdSpriteSize(SSpriteArrayElementRaw& e, float w, float h)
{
    e.VerticesAlignLeftBottom();
    e.m_fScaleX = w;
    e.m_fScaleY = h;
}

static void OsdDrawGeom(const ZOSD& osd, ZDrawBuffer* buffer, ZCameraSpace* space, const ZGEOMREF& ref, float x, float y)
{
    // An unset reference, or one to something other than a window object, draws nothing, so a
    // scene may leave out any of these elements.
    ZGEOM* geom = ref.m_rRef ? ZGEOM::RefToPtr(ref.m_rRef) : nullptr;
    if (!geom || !geom->IsA<ZWINOBJ>())
        return;
    // Window objects place themselves from a HUD pixel position (their own projection step).
    (void)osd;
    const float p[3] = {x, y, 0.0f};
    static_cast<ZWINOBJ*>(geom)->Draw(buffer, space, kIdentity, p);
}

// The compass: the strip, the frame, then each letter with its shadow one pixel right and down.
static void OsdDrawCompass(ZOSD& osd, ZDrawBuffer* buffer, ZCameraSpace* space)
{
    SSpriteArrayElementRaw& strip = osd.m_aElements[ZOSD::kSpriteCompass];
    // Corners 0 and 3 form the left edge and corners 1 and 2 the right one. Only u changes with
    // the heading; v keeps its value.
    strip.m_aUV[0][0] = strip.m_aUV[3][0] = osd.m_afCompassUV[0];
    strip.m_aUV[1][0] = strip.m_aUV[2][0] = osd.m_afCompassUV[1];
    OsdDrawSprite(osd, buffer, 8, ZOSD::kSpriteCompass, osd.m_afCompassStripPos[0], osd.m_afCompassStripPos[1], 11);
    OsdDrawGeom(osd, buffer, space, osd.m_rCompassFrame, osd.m_afCompassFramePos[0], osd.m_afCompassFramePos[1]);
    const ZGEOMREF letters[4] = {osd.m_rLetter0, osd.m_rLetter1, osd.m_rLetter2, osd.m_rLetter3};
    const ZGEOMREF shadows[4] = {osd.m_rShadow0, osd.m_rShadow1, osd.m_rShadow2, osd.m_rShadow3};
    // Slot j ties a letter, its shadow and its position together, so the three tables must keep
    // the same order.
    for (int j = 0; j < 4; ++j) {
        OsdDrawGeom(osd, buffer, space, letters[j], osd.m_afLetterPos[j][0], osd.m_afLetterPos[j][1]);
        OsdDrawGeom(osd, buffer, space, shadows[j], osd.m_afLetterPos[j][0] + 1.0f, osd.m_afLetterPos[j][1] + 1.0f);
    }
}

// Works in a fixed order: re-place the elements if the resolution changed, measure the scales on
// the first draw, refresh the bars, draw the normal HUD, then the tutorial highlight. It returns
// false only when the buffer or camera space is null; a hidden HUD or a dead player still gives
// true.
bool ZOSD::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    auto* buffer = static_cast<ZDrawBuffer*>(drawBuffer);
    auto* space = static_cast<ZCameraSpace*>(cameraSpace);
    m_nDrawn = 0;
    if (!buffer || !space)
        return false;
    PortPcHudSetCamera(OsdCamera());
    float w = 512.0f, h = 448.0f, ow = 0.0f, oh = 0.0f;
    PortPcHudResolution(&w, &h);
    if (PortPcHudPlacedFor(w, h, &ow, &oh)) {
        // The item picture keeps its offset above the bottom: it moves by the display's own
        // change of height, once (the re-placement would put it at the bare bottom row).
        const float pictureY = m_vItemPicturePos[1];
        // Must be read before InitElementPositions, which can change m_fHudH. If the height goes
        // from 448 to 480, a picture at y 400 ends at 432.
        const float oldH = m_fHudH;
        InitElementPositions();
        CompassInvertHack();  // the letters keep their order
        m_vItemPicturePos[1] = pictureY + (m_fHudH - oldH);
    }
    const bool pc = PortPcLayout();
    const float bar = pc ? 8.0f : 6.0f;
    if (m_bFirstDraw) {
        m_bFirstDraw = false;
        // The fallback sizes also keep the scale divisions below from dividing by zero.
        m_iPixelW = buffer->GetSizeX() > 0 ? buffer->GetSizeX() : 512;
        m_iPixelH = buffer->GetSizeY() > 0 ? buffer->GetSizeY() : 448;
        // Proj3D takes the depth from the point it writes.
        const float screen[2] = {-0.5f, -0.5f};
        m_afOrigin[0] = m_afOrigin[1] = 0.0f;
        // The depth has to be in place before Proj3D runs, since the call reads it from this same
        // array.
        m_afOrigin[2] = 10.0f;
        space->Proj3D(m_afOrigin, screen);
        const float projection = space->m_fProjFactor != 0.0f ? space->m_fProjFactor : 1.0f;
        // One HUD pixel's width at depth 10: with 512 pixels and a projection factor of 1 it is 10
        // / 512, about 0.0195.
        m_fScaleX = 10.0f / (float(m_iPixelW) * projection);
        // The origin lies half the view's height from the centre, so twice its y is the full
        // height. An origin y of 4.48 over 448 pixels gives 0.02 per pixel.
        m_fScaleY = std::fabs(m_afOrigin[1]) * 2.0f / float(m_iPixelH);
        OsdSpriteSize(m_aElements[kSpriteHealth], m_fScaleX * bar, m_fScaleY * 38.0f * m_fHealth);
        OsdSpriteSize(m_aElements[kSpriteSuspicion], m_fScaleX * bar,
                m_fScaleY * 38.0f * 0.9f * std::fmin(m_fShownSuspicion, 100.0f) / 100.0f);
        OsdSpriteSize(m_aElements[kSpriteCompass], 65.0f * m_fScaleX, 64.0f * m_fScaleY);
        OsdSpriteSize(m_aElements[kSpriteCrosshair], 32.0f * m_fScaleX, 32.0f * m_fScaleY);
        // Refreshes m_afHealthBarSize, which the health bar is sized from below, so it must follow
        // the new scales.
        SetHitpoints(-1);
    }
    // Placement and first-draw measuring are already done here, so they stay current while the HUD
    // is switched off.
    if (!g_lShowOsd)
        return true;
    // The shift is in tenths of a HUD pixel: 50 moves elements by 5 pixels. Elements drawn with -e
    // and those drawn with +e move in opposite directions, and g_fPortSpriteShiftX must be set
    // before each group.
    const float e = PortPcHudSize() ? 0.0f : m_fScaleX * PortHudEdgeShift() / 10.0f;

    // Bar sizes and colours of this frame.
    OsdSpriteSize(m_aElements[kSpriteHealth], m_afHealthBarSize[0], m_afHealthBarSize[1]);
    // The full bar is 38 HUD pixels high at a suspicion of 100, so 50 gives 19. This replaces the
    // size set on the first draw.
    OsdSpriteSize(m_aElements[kSpriteSuspicion], m_fScaleX * bar, m_fScaleY * 38.0f * m_fShownSuspicion / 100.0f);
    for (uint32_t& colour : m_aElements[kSpriteSuspicion].m_alColour)
        colour = m_lSuspicionColour;
    ZInfoDisplay* info = GetInfoDisplay();
    ZWeaponDisplay* weapon = GetWeaponDisplay();
    const float infoPos[3] = {m_afInfoPos[0], m_afInfoPos[1], 0.0f};

    if (m_bDrawOSD) {
        if (OsdPlayerDead()) {
            // The flag stays off after this frame, so later frames skip this block but still reach
            // the highlight and the locked health bar, which this early return leaves out.
            m_bDrawOSD = false;
            g_fPortSpriteShiftX = 0.0f;
            return true;
        }
        // Stays false while a subtitle with text is showing, which then takes the place of the
        // health frame, both bars, the weapon display and the item picture. Menus, info, compass
        // and crosshair are drawn either way.
        bool bars = false;
        ZLINEOBJ* line = Line(m_rSubtitle);
        g_fPortSpriteShiftX = -e;
        if (m_bSubtitleShown && line && line->GetText() && *line->GetText()) {
            OsdDrawGeom(*this, buffer, space, m_rSubtitle, m_afSubtitlePos[0], m_afSubtitlePos[1]);
            OsdDrawGeom(*this, buffer, space, m_rSubtitleOutline, m_afSubtitlePos[0] + 1.0f, m_afSubtitlePos[1] + 1.0f);
        } else if (!OsdInCutSequence()) {
            bars = true;
            if (!OsdHidden(0))
                OsdDrawGeom(*this, buffer, space, m_rHealthFrame, m_afHealthFramePos[0], m_afHealthFramePos[1]);
            if (weapon && m_bWeaponDisplayShown && !OsdHidden(1)) {
                g_fPortSpriteShiftX = e;
                weapon->Draw(buffer, space, kIdentity, m_vWeaponDisplayPos);
                // Back to the negative shift, because the menus, info display and bars that follow
                // use it.
                g_fPortSpriteShiftX = -e;
            }
        }
        if (!OsdInCutSequence()) {
            PortGameHudDrawn();
            if (!OsdHidden(5))
                DrawMenus(buffer, space);
            if (info && !OsdHidden(4))
                info->Draw(buffer, space, kIdentity, infoPos, ZInfoDisplay::kDrawAll);
            if (bars && !OsdHidden(0)) {
                OsdDrawSprite(*this, buffer, 5, kSpriteHealth, m_afHealthBarPos[0] + 0.5f, m_afHealthBarPos[1] + 0.5f, 11);
                if (m_fShownSuspicion > 0.0f)
                    OsdDrawSprite(*this, buffer, 6, kSpriteSuspicion, m_afSuspicionBarPos[0] + 0.5f,
                               m_afSuspicionBarPos[1] + 0.5f, 14);
            }
            g_fPortSpriteShiftX = e;
            // The range test matters besides the kNoItemPicture test, since the value indexes
            // m_aSpriteKinds directly.
            if (bars && !OsdHidden(1) && m_bWeaponDisplayShown && m_iItemPicture != kNoItemPicture && m_iItemPicture >= 0 &&
                m_iItemPicture < kHudSpriteKinds) {
                const SHudSpriteKind& k = m_aSpriteKinds[m_iItemPicture];
                // Sized on every draw because one element serves all item pictures, whose
                // dimensions differ.
                OsdSpriteSize(m_aElements[kSpriteItem], m_fScaleX * float(k.m_iWidth), m_fScaleY * float(k.m_iHeight));
                OsdDrawSprite(*this, buffer, m_iItemPicture, kSpriteItem, m_vItemPicturePos[0], m_vItemPicturePos[1], 13);
            }
            if (!m_bCompassHidden && !OsdHidden(2))
                OsdDrawCompass(*this, buffer, space);
            g_fPortSpriteShiftX = -e;
            if (m_afSecOverlay[0] != -1.0f) {
                float x0 = m_afSecOverlay[0], y0 = m_afSecOverlay[1], x1 = m_afSecOverlay[2], y1 = m_afSecOverlay[3];
                // The rectangle is stored in console coordinates, so both corners are converted to
                // the current HUD layout before any size is taken.
                PortPcHudFromLogical(&x0, &y0);
                PortPcHudFromLogical(&x1, &y1);
                SSpriteArrayElementRaw& o = m_aElements[kSpriteOverlay];
                OsdSpriteSize(o, (x1 - x0) * m_fScaleX, (y1 - y0) * m_fScaleY);
                for (uint32_t& colour : o.m_alColour)
                    colour = 0xff808080;
                float u = 0.0f, v = 0.0f;
                SecOverlayOffset(&u, &v);
                const SHudSpriteKind& k = m_aSpriteKinds[11];
                // The texture repeats at its own scale instead of stretching: a rectangle 128 wide
                // over a kind 64 wide spans 2 in u. A kind without a width gets a span of 0 rather
                // than a division by zero.
                const float du = k.m_iWidth > 0 ? (x1 - x0) / float(k.m_iWidth) : 0.0f;
                const float dv = k.m_iHeight > 0 ? (y1 - y0) / float(k.m_iHeight) : 0.0f;
                const float uv[4][2] = {{u, v}, {u + du, v}, {u + du, v + dv}, {u, v + dv}};
                std::memcpy(o.m_aUV, uv, sizeof uv);
                OsdDrawSprite(*this, buffer, 11, kSpriteOverlay, x0, y0, 7, 0xff00ff00);
            }
            if (m_bCrosshairShown && !m_bCrosshairSuppressed && !OsdHidden(3)) {
                const float in[3] = {m_afCrosshairPos[0], m_afCrosshairPos[1], 0.0f};
                float at[3];
                PortCrosshairPos(in, at);
                SSpriteArrayElementRaw& c = m_aElements[kSpriteCrosshair];
                // The v values run opposite to the overlay's: corners 0 and 1 take v1 and corners
                // 2 and 3 take v0.
                const float uv[4][2] = {{m_afCrosshairUV[0], m_afCrosshairUV[3]},
                                        {m_afCrosshairUV[2], m_afCrosshairUV[3]},
                                        {m_afCrosshairUV[2], m_afCrosshairUV[1]},
                                        {m_afCrosshairUV[0], m_afCrosshairUV[1]}};
                std::memcpy(c.m_aUV, uv, sizeof uv);
                OsdDrawSprite(*this, buffer, 14, kSpriteCrosshair, at[0] + 0.5f, at[1] + 0.5f, 11);
            }
        }
    }
    // The tutorial's highlight blinks the element every 0.2 s of the game clock.
    if (m_iHighlight != kElementNone) {
        const float now = OsdDrawClockSeconds();
        // At most one flip happens per call, and the timer restarts from now, so a long pause
        // causes a single flip rather than a burst of catch-up ones.
        if (now > m_fLastBlink + 0.2f) {
            m_bBlinkOn = !m_bBlinkOn;
            m_fLastBlink = now;
        }
        if (m_bBlinkOn) {
            // These draws consult neither m_bDrawOSD nor OsdHidden, so a highlighted element can
            // appear while the normal HUD is off.
            switch (m_iHighlight) {
            case kElementCompass:
                g_fPortSpriteShiftX = e;
                OsdDrawCompass(*this, buffer, space);
                break;
            case kElementWeapon: {
                g_fPortSpriteShiftX = e;
                if (weapon)
                    weapon->Draw(buffer, space, kIdentity, m_vWeaponDisplayPos);
                // With no item picture set, kind 2 is drawn in its place.
                const int kind = m_iItemPicture != kNoItemPicture ? m_iItemPicture : 2;
                if (kind >= 0 && kind < kHudSpriteKinds) {
                    const SHudSpriteKind& k = m_aSpriteKinds[kind];
                    OsdSpriteSize(m_aElements[kSpriteItem], m_fScaleX * float(k.m_iWidth), m_fScaleY * float(k.m_iHeight));
                    OsdDrawSprite(*this, buffer, kind, kSpriteItem, m_vItemPicturePos[0], m_vItemPicturePos[1], 13);
                }
                break;
            }
            case kElementHealth:
                g_fPortSpriteShiftX = -e;
                OsdDrawGeom(*this, buffer, space, m_rHealthFrame, m_afHealthFramePos[0], m_afHealthFramePos[1]);
                OsdDrawSprite(*this, buffer, 5, kSpriteHealth, m_afHealthBarPos[0] + 0.5f, m_afHealthBarPos[1] + 0.5f, 11);
                // No test for zero is needed here, as a suspicion of 0 already gave the bar no
                // height.
                OsdDrawSprite(*this, buffer, 6, kSpriteSuspicion, m_afSuspicionBarPos[0] + 0.5f,
                              m_afSuspicionBarPos[1] + 0.5f, 14);
                break;
            case kElementInfo:
                g_fPortSpriteShiftX = -e;
                if (info)
                    info->Draw(buffer, space, kIdentity, infoPos, ZInfoDisplay::kDrawMarks);
                break;
            case kElementTutorialHint:
                g_fPortSpriteShiftX = -e;
                if (info) {
                    info->Draw(buffer, space, kIdentity, infoPos, ZInfoDisplay::kDrawText);
                    info->Draw(buffer, space, kIdentity, infoPos, ZInfoDisplay::kDrawMarks);
                }
                break;
            default:   // the menus (kElementMenus) draw themselves
                break;
            }
        }
    } else if (m_bTutorialHintShown) {
        // Cleared first so that the empty hint, which replaces the tutorial's text, is sent once
        // and not every frame.
        m_bTutorialHintShown = false;
        if (ZInfoDisplay* display = GetInfoDisplay())
            display->AddHint("", 0.0f, false, kElementNone, true, nullptr);
    }
    // With drawing off but the lock set, the health bar alone remains, without its frame.
    if (!m_bDrawOSD && m_bOSDLock)
        OsdDrawSprite(*this, buffer, 5, kSpriteHealth, m_afHealthBarPos[0] + 0.5f, m_afHealthBarPos[1] + 0.5f, 11);
    // The shift is a global, so leaving it set would carry it over to sprites drawn after this
    // display.
    g_fPortSpriteShiftX = 0.0f;
    return true;
}
