// Drawing the HUD's text displays at a HUD pixel position: the simple display's line with its
// outline one pixel right and down, the weapon display's frame, name and ammunition (the first
// value of each pair with the PC layout, the second without), and the info display's hint text
// and its two marks.
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/hud/weapondisplay.h"

#include "engine/render/drawbuffer.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/toolkit/lineobj.h"

namespace {

// A null geom, or one that is not a ZWINOBJ, draws nothing, so the callers hand over their
// pointers unchecked. The type test is also what makes the static_cast below valid.
void DrawAt(ZGEOM* geom, ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, float x, float y, float z)
{
    if (!geom || !geom->IsA<ZWINOBJ>())
        return;
    const float p[3] = {x, y, z};
    static_cast<ZWINOBJ*>(geom)->Draw(buffer, space, matrix, p);
}

// Both halves share the same z and differ only by the one-pixel offset. Each is tested on its own
// in DrawAt, so a display with no outline still draws its front.
void DrawPair(ZGEOM* front, ZGEOM* outline, ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, float x,
              float y, float z)
{
    DrawAt(front, buffer, space, matrix, x, y, z);
    DrawAt(outline, buffer, space, matrix, x + 1.0f, y + 1.0f, z);
}

// The test is strict: a mark whose current value is exactly 0 is neither placed nor drawn.
bool Visible(float current)
{
    return current > 0.0f;
}

}  // namespace

void ZSimpleDisplay::Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* pos)
{
    if (m_bShow)
        DrawPair(m_pCurrentTextFront, m_pCurrentTextOutline, buffer, space, matrix, pos[0], pos[1], pos[2]);
}

// For example, pos (100, 200) with the PC layout, bullets shown and a name offset of 10 gives the
// frame (84, 198), the name (198, 257) and the bullets (262, 184). Without bullets the name moves
// to x 262 and the offset is not applied. m_afBullets is not set here in that case, so read it
// only under m_bShowBulletInfo, as Draw does.
SWeaponDisplayPlaces ZWeaponDisplay::Places(const float* pos, bool pc) const
{
    SWeaponDisplayPlaces at;
    at.m_afFrame[0] = pos[0] + (pc ? -16.0f : -36.0f);
    at.m_afFrame[1] = pos[1] - 2.0f;
    if (m_bShowBulletInfo) {
        at.m_afName[0] = pos[0] + (pc ? 108.0f : 75.0f) - m_fNameOffset;
        at.m_afBullets[0] = pos[0] + (pc ? 162.0f : 122.0f);
        at.m_afBullets[1] = pos[1] + (pc ? -16.0f : -36.0f);
    } else {
        at.m_afName[0] = pos[0] + (pc ? 162.0f : 122.0f);
    }
    at.m_afName[1] = pos[1] + 57.0f;
    return at;
}

void ZWeaponDisplay::Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* pos)
{
    if (!m_bShowWeapon)
        return;
    const SWeaponDisplayPlaces at = Places(pos, PortPcLayout());
    DrawAt(m_pFrame, buffer, space, matrix, at.m_afFrame[0], at.m_afFrame[1], pos[2]);
    DrawPair(m_pCurrentTextFront, m_pCurrentTextOutline, buffer, space, matrix, at.m_afName[0], at.m_afName[1], pos[2]);
    if (m_bShowBulletInfo)
        DrawPair(m_pBulletInfoFront, m_pBulletInfoOutline, buffer, space, matrix, at.m_afBullets[0], at.m_afBullets[1],
                 pos[2]);
}

SInfoMarkPlaces ZInfoDisplay::MarkPlaces(const float* pos, bool compassHidden) const
{
    SInfoMarkPlaces at;
    at.m_bMark = Visible(m_fMarkCurrent);
    at.m_bTick = Visible(m_fTickCurrent);
    // A mark shown alone sits at pos[0], while two marks sit 15 either side of it. With pos (300,
    // 100) and both visible, the mark is at (285, 125) and the tick at (315, 125).
    float x = at.m_bMark != at.m_bTick ? pos[0] : pos[0] - 15.0f;
    float y = pos[1] + 25.0f;
    if (at.m_bMark) {
        // Only the mark makes room for the hidden compass; the tick keeps its place, alone or
        // paired. In the example above the mark would go to (252, 93) and the tick would stay at
        // (315, 125).
        if (compassHidden) {
            x -= 33.0f;
            y -= 32.0f;
        }
        at.m_afMark[0] = x;
        at.m_afMark[1] = y;
    }
    if (at.m_bTick) {
        at.m_afTick[0] = at.m_bMark ? pos[0] + 15.0f : x;
        at.m_afTick[1] = at.m_bMark ? pos[1] + 25.0f : y;
    }
    return at;
}

// kDrawMarks leaves out the text and kDrawText leaves out the marks; any other mode draws both,
// text first.
void ZInfoDisplay::Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* pos, int mode)
{
    if (mode != kDrawMarks && m_bHintShown) {
        // The hint's text stays where it is laid out, whatever the HUD's edge shift.
        const float shift = g_fPortSpriteShiftX;
        g_fPortSpriteShiftX = 0.0f;
        ZSimpleDisplay::Draw(buffer, space, matrix, pos);
        // The shift is a global, so it must be put back before the marks are drawn, as they do
        // follow it.
        g_fPortSpriteShiftX = shift;
    }
    if (mode == kDrawText)
        return;
    const ZOSD* osd = ZOSD::Instance();
    const SInfoMarkPlaces at = MarkPlaces(pos, osd && osd->m_bCompassHidden);
    if (at.m_bMark)
        DrawAt(m_pSymbol, buffer, space, matrix, at.m_afMark[0], at.m_afMark[1], pos[2]);
    if (at.m_bTick)
        DrawAt(m_pTickoffMark, buffer, space, matrix, at.m_afTick[0], at.m_afTick[1], pos[2]);
}
