// CIngameMap: input. The frame's actions (close, pad pan and zoom, legend, list, group steps),
// the desktop mouse (drag, zoom about the cursor, wheel, the inside test) with the statics the
// menu mouse reads, the mouse buttons and the window commands.
#include "game/gui/map/ingamemap.h"

#include "engine/animphys/physicstrace.h"
#include "engine/foundation/sysinterface.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/map/ingamemapmouse.h"
#include "game/gui/menumouse.h"
#include "game/gui/toolkit/guiwindows.h"
#include "host/frametiming.h"
#include "host/input/actionmanager.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

enum EMapAction { kLegend, kSelect, kCamLeft, kCamRight, kCamUp, kCamDown, kMoveUp, kMoveDown, kPrev, kNext,
                  kMenu, kMap, kMapActions };

// The handles are built on the first call, and their order has to follow EMapAction, which indexes
// them.
Action::ZHandle& MapAction(int i)
{
    static Action::ZHandle s_aActions[kMapActions] = {
        Action::ZHandle("MapLegend"), Action::ZHandle("MapSelect"), Action::ZHandle("MapCameraLeft"),
        Action::ZHandle("MapCameraRight"), Action::ZHandle("MapCameraUp"), Action::ZHandle("MapCameraDown"),
        Action::ZHandle("MapMoveUp"), Action::ZHandle("MapMoveDown"), Action::ZHandle("MapPrev"),
        Action::ZHandle("MapNext"), Action::ZHandle("Menu"), Action::ZHandle("Map")};
    return s_aActions[i];
}

bool Pressed(int i)
{
    return MapAction(i).Digital();
}

float Analog(int i)
{
    return MapAction(i).Analog();
}

bool GamepadActive()
{
    return g_pSysInterface && g_pSysInterface->m_bGamepadActive;
}

// The statics count as live for the frame they were written and the next two: written in frame 10,
// they hold through 12 and lapse in 13. A map that stops updating thus lets go of the menu mouse
// by itself.
bool StillActive(const SMapMouseStatics& s)
{
    return s.m_pWindows && MapPcMouseSettings() && MenuMouseFrameNumber() - s.m_lFrame < 3u;
}

// Keeps rounding at a height limit from passing as room for another zoom step.
constexpr float kHeightSlack = 1.0f / 8192.0f;

}  // namespace

SMapMouseStatics& MapMouseStatics()
{
    static SMapMouseStatics s_Statics;
    return s_Statics;
}

bool MapPcMouseSettings()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcMouse && settings->m_bMenuMouse;
}

// Narrower than the settings alone: an active gamepad takes the map over from the mouse.
bool MapPcMouseInUse()
{
    return MapPcMouseSettings() && !GamepadActive();
}

// A lapsed pointer is dropped here as well as refused, so turning the setting back on cannot
// revive it.
ZWINDOWS* CIngameMap::PortMapMouseWindows()
{
    SMapMouseStatics& s = MapMouseStatics();
    if (StillActive(s))
        return s.m_pWindows;
    s.m_pWindows = nullptr;
    return nullptr;
}

bool CIngameMap::PortMapMouseInside()
{
    SMapMouseStatics& s = MapMouseStatics();
    if (StillActive(s))
        return s.m_bInside;
    s.m_pWindows = nullptr;
    return false;
}

void CIngameMap::PortMapMouseReset()
{
    SMapMouseStatics& s = MapMouseStatics();
    s.m_pWindows = nullptr;
    s.m_lFrame = 0;
    s.m_bInside = false;
    // Differs from the 0 given to m_lFrame, so a wheel step in frame 0 is not mistaken for one
    // already taken.
    s.m_lWheelFrame = 0xFFFFFFFFu;
}

// Puts the origin at the screen's centre with y pointing up. On an 800 x 600 screen the pointer
// (600, 150) becomes (160, 120). The width and height must not be 0.
void CIngameMap::MouseToMap(float x, float y, float w, float h, float* out)
{
    out[0] = (x / w - 0.5f) * 640.0f;
    out[1] = (y / h - 0.5f) * -480.0f;
}

// Scales the pointer to an 800 x 600 layout before comparing. On a 1600 x 1200 screen x = 140
// gives exactly 70 and is outside, while 142 gives 71 and passes.
bool CIngameMap::InsideMapArea(float x, float y, float w, float h)
{
    const float sx = x / w * 800.0f, sy = y / h * 600.0f;
    return sx > 70.0f && sx < 730.0f && sy > 88.0f && sy < 508.0f;
}

void CIngameMap::StepGroup(int delta)
{
    const SMapGroup* current = Current();
    if (!current || m_iMapGroupCount <= 0)
        return;
    const int count = m_iMapGroupCount;
    // Adding the count before the second remainder keeps a step below 0 in range: with 3 groups,
    // -1 from number 0 gives 2.
    const int index = ((current->m_iIndex + delta) % count + count) % count;
    // SelectGroup ignores the command while the latch is set.
    m_bSelectLatch = false;
    OnCommand(uint32_t(index) + kFirstGroupCommand);
}

// Handles one frame of the pointer: first the drag, which may move the map, then whether the
// pointer counts as inside, then which cursor shows. OnKeyDown arms the drag and OnKeyUp ends it.
void CIngameMap::MouseFrame(float x, float y, float w, float h)
{
    m_bSelectLatch = false;
    if (ZGEOM* pad = m_rPadCursor.m_rRef ? ZGEOM::RefToPtr(m_rPadCursor.m_rRef) : nullptr)
        pad->Hide(true);
    float at[2];
    MouseToMap(x, y, w, h, at);
    if (m_bDragArmed) {
        const float dx = at[0] - m_vDragStart[0], dy = at[1] - m_vDragStart[1];
        // A press becomes a drag only after more than one unit of movement, so a slightly shaky
        // click still zooms on release.
        if (!m_bDragging && std::sqrt(dx * dx + dy * dy) > 1.0f) {
            m_bDragging = true;
            if (ZGEOM* effect = m_rZoomEffect.m_rRef ? ZGEOM::RefToPtr(m_rZoomEffect.m_rRef) : nullptr)
                effect->Hide(true);
        }
        if (m_bDragging) {
            const float step[2] = {at[0] - m_vMousePos[0], at[1] - m_vMousePos[1]};
            m_vMousePos[0] = at[0];
            m_vMousePos[1] = at[1];
            if (PcMouseTrace())
                SDL_Log("pc mouse: map drag %.1f %.1f from %.1f %.1f", double(step[0]), double(step[1]),
                        double(m_vMapPos[0]), double(m_vMapPos[1]));
            // The map moves against the pointer, in proportion to the height, so a drag covers the
            // same share of the view at any zoom. At height 4200 a step of 10 to the right lowers
            // x by 100.
            UpdateMapPosition(m_vMapPos[0] - step[0] * m_fHeight / 420.0f,
                              m_vMapPos[1] - step[1] * m_fHeight / 420.0f, m_fHeight, true);
        }
    }
    bool inside;
    // The order matters: the legend rules the mouse out altogether, a running drag stays inside
    // even when the pointer leaves the area, and an open list blocks the rest.
    if (m_bLegend)
        inside = false;
    else if (m_bDragging)
        inside = true;
    else if (m_bListOpen)
        inside = false;
    else
        inside = InsideMapArea(x, y, w, h);
    ZGEOM* cursor = m_rMouseCursor.m_rRef ? ZGEOM::RefToPtr(m_rMouseCursor.m_rRef) : nullptr;
    if (inside) {
        // The map's cursor stands in for the GUI pointer.
        ShowMouse(false);
        // Updated only while inside, or during a drag, so outside the last position on the map is
        // kept.
        m_vMousePos[0] = at[0];
        m_vMousePos[1] = at[1];
        if (cursor) {
            const float pos[3] = {m_vMousePos[0], m_vMousePos[1], 0.0f};
            cursor->SetPos(pos);
            cursor->Hide(false);
        }
    } else if (cursor) {
        cursor->Hide(true);
    }
    m_bMouseInside = inside;
    MapMouseStatics().m_bInside = inside;
}

// Runs only while the map is open. Closing comes first and ends the frame; then either the mouse
// or the gamepad moves the view, group steps follow, and PositionUpdate comes last, when the
// frame's input has been applied.
void CIngameMap::FrameUpdate()
{
    if (!m_bOpen)
        return;
    if (Pressed(kMenu)) {
        CloseMapList();
        CloseMap();
        return;
    }
    if (Pressed(kMap)) {
        CloseMap();
        return;
    }
    SMapMouseStatics& s = MapMouseStatics();
    // Has to be read before the windows pointer is cleared, since StillActive needs it.
    const bool wasActive = StillActive(s);
    s.m_pWindows = nullptr;
    if (MapPcMouseSettings()) {
        s.m_pWindows = GetSystem();
        s.m_lFrame = MenuMouseFrameNumber();
    }
    const bool mouseMode = MapPcMouseInUse();
    // An unknown or zero screen size falls back to 512 x 448, which also keeps MouseToMap from
    // dividing by zero.
    float w = g_pSysInterface && g_pSysInterface->m_alScreenSize[0] ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
    float h = g_pSysInterface && g_pSysInterface->m_alScreenSize[1] ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
    if (mouseMode) {
        // When the mouse takes over after a lapse, it starts from the middle of the screen.
        if (!wasActive)
            MenuMouseWarp(w * 0.5f, h * 0.5f);
        float xy[2] = {w * 0.5f, h * 0.5f};
        if (!MenuMousePosition(xy)) {
            xy[0] = w * 0.5f;
            xy[1] = h * 0.5f;
        }
        // Shown first, because MouseFrame hides the pointer again when the map's own cursor
        // replaces it.
        ShowMouse(true);
        MouseFrame(xy[0], xy[1], w, h);
    } else if (GamepadActive()) {
        s.m_bInside = false;
        m_bMouseInside = false;
        ShowMouse(false);
        for (const ZGEOMREF* ref : {&m_rMouseCursor, &m_rPadCursor})
            if (ZGEOM* g = ref->m_rRef ? ZGEOM::RefToPtr(ref->m_rRef) : nullptr)
                g->Hide(true);
        if (!m_bLegend) {
            const float fraction = PS2FieldFraction();
            // The speed grows with the height, so panning looks equally fast at any zoom. At
            // height 6000 a full deflection gives 100 units times the fraction with the tuning on,
            // and 200 without.
            const float speed = m_fHeight / (Settings() && Settings()->m_bPcTuning ? 60.0f : 30.0f) * fraction;
            const float dx = (Analog(kCamRight) - Analog(kCamLeft)) * speed;
            const float dz = (Analog(kCamUp) - Analog(kCamDown)) * speed;
            const float dh = (Analog(kMoveUp) - Analog(kMoveDown)) * speed;
            FrameRateTraceMapPan(dx / m_fHeight);
            // Moving up lowers the height and so zooms in.
            UpdateMapPosition(m_vMapPos[0] + dx, m_vMapPos[1] + dz, m_fHeight - dh, true);
            m_fBlend = 0.99999f;
        }
        if (Pressed(kLegend)) {
            OnCommand(2);
        } else if (Pressed(kSelect) && !m_bSelectLatch && !m_bListOpen) {
            OpenMapList();
            // Also keeps SelectGroup from taking a group on the press that opened the list, until
            // a later frame clears the latch.
            m_bSelectLatch = true;
        } else {
            m_bSelectLatch = false;
        }
    } else {
        s.m_bInside = false;
    }
    if (!m_bLegend && !m_bListOpen && !m_bDragging && m_iMapGroupCount > 0) {
        int wheel = 0;
        // A wheel step is taken at most once per menu mouse frame, even if the map updates again
        // within it.
        if (mouseMode && s.m_lWheelFrame != MenuMouseFrameNumber()) {
            wheel = MenuMouseWheelStep();
            if (wheel)
                s.m_lWheelFrame = MenuMouseFrameNumber();
        }
        // Wheel up (+1) goes to the previous group, down to the next.
        if (Pressed(kPrev) || wheel > 0)
            StepGroup(-1);
        else if (Pressed(kNext) || wheel < 0)
            StepGroup(1);
    }
    PositionUpdate();
}

// Code 136 arms a drag from the pointer's last map position, and whether it was a click is settled
// in OnKeyUp. Code 137 zooms out at once, and 32 is consumed without effect.
bool CIngameMap::OnKeyDown(uint32_t code)
{
    switch (code) {
    case 136:
        m_bDragArmed = true;
        m_bDragging = false;
        m_vDragStart[0] = m_vMousePos[0];
        m_vDragStart[1] = m_vMousePos[1];
        if (m_bMouseInside)
            if (ZWINDOWS* windows = GetSystem())
                windows->AddSubscriber(16, 136, GetGeom(), 10.0f, true);
        return true;
    case 137:
        // Doubles the height and shifts the view towards the pointer: at height 4000 with the
        // pointer 52 to the right, x grows by 400. At the upper limit nothing happens.
        if (m_bMouseInside && m_fHeight < m_vLimitMax[1] - kHeightSlack)
            UpdateMapPosition(m_vMapPos[0] + m_fHeight * m_vMousePos[0] / 520.0f,
                              m_vMapPos[1] + m_fHeight * m_vMousePos[1] / 520.0f, 2.0f * m_fHeight, true);
        return true;
    case 32:
        return true;
    default:
        return false;
    }
}

bool CIngameMap::OnKeyUp(uint32_t code)
{
    if (code != 136)
        return false;
    m_bDragArmed = false;
    // A release without a drag is a click: it halves the height and shifts towards the pointer,
    // unless the map is already at its lowest. m_bDragging must therefore be cleared only after
    // this test.
    if (!m_bDragging && m_bMouseInside && m_fHeight > kMinHeight + kHeightSlack)
        UpdateMapPosition(m_vMapPos[0] + m_fHeight * m_vMousePos[0] / 520.0f,
                          m_vMapPos[1] + m_fHeight * m_vMousePos[1] / 520.0f, m_fHeight / 2.0f, true);
    m_bDragging = false;
    return true;
}

// Acts once until the latch is cleared, even when no group has the number. Groups that share a
// model share their number, and the first of them stands for all; the legend is passed over.
void CIngameMap::SelectGroup(uint32_t command)
{
    if (m_bSelectLatch)
        return;
    m_bSelectLatch = true;
    const int index = int(command - kFirstGroupCommand);
    for (size_t i = 0; i < m_Groups.size(); ++i)
        if (int(i) != m_iLegend && m_Groups[i].m_iIndex == index) {
            SetCurrentMap(int(i), false);
            return;
        }
}

bool CIngameMap::OnCommand(uint32_t id)
{
    // Any command disarms the drag, so the press that chose a button cannot go on to start one.
    m_bDragArmed = false;
    switch (id) {
    case 1:
        if (m_bListOpen)
            CloseMapList();
        else
            OpenMapList();
        return true;
    case 2:
        // Toggles the legend. Showing it from group 2 remembers 2; the next call returns there and
        // sets the memory back to -1.
        if (m_bLegend && m_iRemembered >= 0) {
            const int back = m_iRemembered;
            m_iRemembered = -1;
            SetCurrentMap(back, false);
        } else if (m_iLegend >= 0) {
            m_iRemembered = m_iCurrent;
            SetCurrentMap(m_iLegend, true);
        }
        return true;
    case 4:
        CloseMap();
        return true;
    default:
        // Commands 101 to 114 stand for list numbers 0 to 13 and count as handled even when no
        // group matches.
        if (id >= kFirstGroupCommand && id <= kLastGroupCommand) {
            SelectGroup(id);
            return true;
        }
        return false;
    }
}
