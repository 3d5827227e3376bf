// CIngameMap: the view. Laying out the window, the pan and zoom limits, moving the cameras with
// the zoom steps and their sounds, the shown group, the group list, handing the drawer its icons
// and labels, and opening and closing the window.
#include "game/gui/map/ingamemap.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zhash.h"
#include "engine/foundation/zstring.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "game/gui/map/mapicondraw.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/tesker3.h"
#include "game/player/tk3weaponscontrol.h"
#include "game/gui/map/ingamemapmouse.h"
#include "game/gui/menumouse.h"
#include "host/input/actionmanager.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The camera's z axis lies along world -y, its y axis along world +z and its x axis along world
// +x, so ground x and z become the two directions of the picture and height is the viewing
// distance.
const float kDownMatrix[9] = {0, -1, 0, 0, 0, 1, 1, 0, 0};  // rows stored z, y, x
// Row length of the zoom effect's matrix at full size: the effect grows from 0 to this on a zoom
// in and shrinks from this to 0 on a zoom out.
constexpr float kZoomEffectScale = 5.76f;
// The window manager's own frame update, also while the game is paused.
constexpr unsigned kMapWindowsClassCalls = 0x110;
// The GUI manager's menu state while the map is open.
constexpr uint16_t kGuiMapOpen = 0x8;

// Resolves a stored ref afresh at each use, so no geom pointer is kept between frames. A zero ref
// gives null without a lookup, and callers test the result.
ZGEOM* MapGeom(uint64_t ref)
{
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

// Null stands both for a ref that resolves to nothing and for a geom that is not a camera, so one
// test at the caller covers both.
ZCAMERA* MapCamera(const ZGEOMREF& ref)
{
    ZGEOM* geom = MapGeom(ref.m_rRef);
    return geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
}

void HideGeom(uint64_t ref, bool hide)
{
    if (ZGEOM* geom = MapGeom(ref))
        geom->Hide(hide);
}

ZTesker3* MapPlayer()
{
    // The cast yields null when there is no game data or it is of another type, and the callers
    // then go on without a player.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

// These ids are tested for zero before they are sent, so a message name that did not resolve is
// skipped rather than sent as message 0.
ZMessageResolver s_msgMapCameraOff("MainCameraControl_DectivateCamera");
ZMessageResolver s_msgMapCameraOn("MainCameraControl_ActivateCamera");
ZMessageResolver s_msgScopeQuality("Camera_RequestQuality");
ZMessageResolver s_msgScopeOff("MainCameraControl_DeactivateCamera");
// The quality the scope's camera answers while it looks through the scope.
constexpr float kScopeQuality = 6666.666f;

// The camera geom the player's camera control runs.
ZCAMERA* PlayerCameraGeom(ZTesker3* player)
{
    // Goes by way of the player's camera controller; a missing player, controller or geom, or a
    // geom that is not a camera, gives null, and the window code then switches the screen clearing
    // instead.
    ZGEOM* geom = player && player->m_pCameraController ? player->m_pCameraController->m_pGeom : nullptr;
    return geom && geom->IsA<ZCAMERA>() ? static_cast<ZCAMERA*>(geom) : nullptr;
}

ZRender* MapRender()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

bool PcTuning()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcTuning;
}

// Falls back to 512 by 448, each axis on its own, so the results are never zero and the layout can
// scale by them.
void ScreenSize(float& w, float& h)
{
    w = g_pSysInterface && g_pSysInterface->m_alScreenSize[0] ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
    h = g_pSysInterface && g_pSysInterface->m_alScreenSize[1] ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
}

// Visits the direct children only, not their descendants. A null parent or one that is not a group
// has none, so callers may pass an unresolved geom.
template <class F>
void ForChildren(ZGEOM* parent, F&& f)
{
    if (!parent || !parent->IsA<ZGROUP>())
        return;
    ZBaseGeom* r = static_cast<ZGROUP*>(parent)->m_pFirstChild;
    while (r) {
        // The next link is read before the callback runs, so the walk does not depend on the
        // child's link afterwards. Links are stored as offsets and zero ends the list.
        ZBaseGeom* next = r->m_nNext ? ZBaseGeom::GetBaseGeomPtrFromOffset(r->m_nNext) : nullptr;
        if (r->m_pGeom)
            f(r->m_pGeom);
        r = next;
    }
}

// The camera messages of the icon group's children that ask for them: drawn and not drawn.
constexpr unsigned short kMapCameraDrawn = 2054;
constexpr unsigned short kMapCameraNotDrawn = 2053;

void SendCameraMessage(ZGEOM* group, unsigned short message)
{
    ForChildren(group, [message](ZGEOM* child) {
        if (child->WantCameraMsg())
            child->SendCommand(message, nullptr, nullptr);
    });
}

// Compares the whole name without regard to case; a geom without a name matches nothing.
bool HasName(const ZGEOM* geom, const char* name)
{
    return geom && geom->GetName() && SDL_strcasecmp(geom->GetName(), name) == 0;
}

// Finds the part anywhere in the name, ignoring case, by trying each start position: "NOMOVE" is
// found in "Title_nomove2". A missing or empty name gives false.
bool NameHas(const ZGEOM* geom, const char* part)
{
    const char* name = geom ? geom->GetName() : nullptr;
    const size_t n = std::strlen(part);
    for (const char* at = name; at && *at; ++at)
        if (SDL_strncasecmp(at, part, n) == 0)
            return true;
    return false;
}

}  // namespace

CMapIconDraw* CIngameMap::Drawer() const
{
    return CMapIconDraw::Current();
}

void CIngameMap::PlayMenuSound(int sound)
{
    m_iLastSound = sound;
    MenuPlaySound(sound);
}

// One loop is held at a time: while a pan loop runs, a zoom that starts as well gets no second
// loop, and the first goes on until both movements have ended.
void CIngameMap::StartLoop(int sound)
{
    // Only while the GUI manager has the map open.
    const ZGui* gui = ZGui::Instance();
    if (m_iLoopSound >= 0 || !gui || !(gui->m_sUIState & kGuiMapOpen))
        return;
    m_iLoopSound = sound;
    m_lLoopSoundRef = MenuPlayHeldSound(sound);
}

void CIngameMap::StopLoop()
{
    // A negative m_iLoopSound means no loop is held, so a call with nothing playing does nothing
    // and callers need not check first.
    if (m_iLoopSound < 0)
        return;
    MenuFadeOutSound(m_lLoopSoundRef, 0.4f);
    m_iLoopSound = -1;
}

void CIngameMap::Init2()
{
    m_vMousePos[0] = m_vMousePos[1] = 0.0f;
    for (const ZGEOMREF* ref : {&m_rFrameRoot, &m_rOverlayRoot})
        if (ZGEOM* geom = MapGeom(ref->m_rRef))
            geom->m_GeomControl |= 0x400;
    HideAll();
    InitMapButtons();
    HideGeom(m_rZoomEffect.m_rRef, true);
    // ScaleSubs divides by the stored scale, so it has to be 1 before the first call; zero here
    // would make the factors infinite.
    m_vScreenScale[0] = m_vScreenScale[1] = 1.0f;
    ScaleSubs();
    // The map's cameras draw only while the map is open.
    for (ZCAMERA* camera : {MapCamera(m_rMapCamera), MapCamera(m_rIconCamera), MapCamera(m_rFrameCamera),
                            MapCamera(m_rOverlayCamera), MapCamera(m_rReferenceCamera)})
        if (camera) {
            if (ZRender* render = MapRender())
                render->RemoveCamera(camera, 0);
            camera->DeactivateCam();
        }
    if (CMapIconDraw* drawer = Drawer()) {
        const float origin[3] = {};
        // The identity matrix in the z, y, x row order used here, which is why its ones run along
        // the other diagonal.
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        drawer->SetMatPos(identity, origin);
    }
}

void CIngameMap::PostInit()
{
    if (ZActionManager* actions = ZActionManager::Instance())
        actions->AddBindings(kBindings);
}

bool CIngameMap::PostLoad(ISerializerStream&)
{
    // Clears what belonged to the state before the load: the reference model, without which the
    // reference camera is left out of the moves, and the interest point with its expiry.
    m_rReference = 0;
    m_bMouseInside = false;
    HideGeom(m_rMapListFrame.m_rRef, true);
    m_rCentre = 0;
    m_lCentreExpiry = 0;
    return true;
}

void CIngameMap::ScaleSubs()
{
    float w, h;
    ScreenSize(w, h);
    const float scale[2] = {w / 640.0f, h / 448.0f};
    // Positions are scaled by the change since the last call, not by the full scale. Going from
    // 640 to 1280 wide gives a factor of 2, so x 100 becomes 200; a second call at 1280 gives
    // factor 1 and leaves it at 200.
    const float factor[2] = {scale[0] / m_vScreenScale[0], scale[1] / m_vScreenScale[1]};
    m_vScreenScale[0] = scale[0];
    m_vScreenScale[1] = scale[1];
    ZWINDOW* window = GetGeom();
    ZGEOM* backLight = nullptr;
    ZGEOM* border = nullptr;
    ForChildren(window, [&](ZGEOM* child) {
        if (HasName(child, "BackLight"))
            backLight = child;
        if (HasName(child, "Border"))
            border = child;
        // Only window groups are moved, and a name containing NOMOVE keeps a group where it was
        // laid out.
        if (child->IsA<ZWINGROUP>() && !NameHas(child, "NOMOVE")) {
            float pos[3];
            child->GetPos(pos);
            pos[0] = std::floor(pos[0] * factor[0]);
            pos[1] = std::floor(pos[1] * factor[1]);
            if (child->IsA<ZCONTROL>()) {
                const int id = static_cast<ZCONTROL*>(child)->GetControlId();
                // These controls form a row at a fixed distance from the bottom edge, so their
                // scaled y is replaced: at a height of 896 they stand at 860.
                if (id == 1 || id == 2 || id == 4)
                    pos[1] = h - 36.0f;
            }
            child->SetPos(pos);
        }
        if (HasName(child, "MapSelectionList")) {
            float pos[3];
            child->GetPos(pos);
            // Keeps the list's place relative to the bottom of a 448-line layout: y is 0 at a
            // height of 448 and 448 at a height of 896. It overrides any scaling done just above.
            pos[1] = h - 448.0f;
            child->SetPos(pos);
        }
    });
    // The pair is sized together after the walk, and neither is touched unless both were found. At
    // 1280 by 896 they become 1220 wide at y 848.
    if (backLight && border)
        for (ZGEOM* g : {backLight, border}) {
            const float size[3] = {w - 60.0f, 0.0f, 0.0f};
            const float pos[3] = {0.0f, h - 48.0f, 0.0f};
            g->SetSize(size);
            g->SetPos(pos);
        }
    if (ZGEOM* corner = MapGeom(m_rCornerGroup.m_rRef))
        if (corner->IsA<ZWINGROUP>()) {
            // Placed from the screen size alone, so repeated calls do not add up. At 640 by 448
            // this gives x 570 - 44 = 526 and y 81 + 44 = 125.
            const float pos[3] = {std::ceil(w * 0.89f) - 44.0f, std::ceil(h * 0.18f) + 44.0f, 0.0f};
            corner->SetPos(pos);
        }
}

// Used both at start-up and on close. It hides all group models, including the current one, so
// SetCurrentMap has to show a model again on the next opening.
void CIngameMap::HideAll()
{
    HideGeom(m_rPadCursor.m_rRef, true);
    HideGeom(m_rMouseCursor.m_rRef, true);
    if (ZGEOM* effect = MapGeom(m_rZoomEffect.m_rRef)) {
        effect->GetMat(m_mEffectBase);
        effect->Hide(true);
    } else {
        const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        std::memcpy(m_mEffectBase, identity, sizeof identity);
    }
    for (const SMapGroup& g : m_Groups)
        HideGeom(g.m_rMapGroup, true);
    for (uint64_t button : m_MapListButtons)
        HideGeom(button, true);
}

// Drops groups whose model no longer resolves, renumbers the indices that point into the list, and
// measures the box of the models left for the pan and zoom limits. Run it before taking an index
// or pointer into m_Groups.
void CIngameMap::InitZoomPanLimits()
{
    float lo[3] = {1e38f, 1e38f, 1e38f}, hi[3] = {-1e38f, -1e38f, -1e38f};
    const uint64_t legend = m_iLegend >= 0 ? m_Groups[size_t(m_iLegend)].m_rMapGroup : 0;
    const uint64_t current = m_iCurrent >= 0 ? m_Groups[size_t(m_iCurrent)].m_rMapGroup : 0;
    const uint64_t remembered = m_iRemembered >= 0 ? m_Groups[size_t(m_iRemembered)].m_rMapGroup : 0;
    std::vector<SMapGroup> kept;
    int newLegend = -1, newCurrent = -1, newRemembered = -1;
    for (size_t i = 0; i < m_Groups.size(); ++i) {
        const SMapGroup& g = m_Groups[i];
        ZGEOM* model = MapGeom(g.m_rMapGroup);
        const bool isLegend = int(i) == m_iLegend;
        // The legend's entry stays even without a model, so m_iLegend remains valid; without a
        // model it adds nothing to the box.
        if (!model && !isLegend)
            continue;
        if (model) {
            float cen[3], size[3];
            model->GetCen(cen);
            model->GetSize(size);
            // Takes the two opposite corners, centre minus size and centre plus size, into root
            // space. Minimum and maximum are taken per axis, because a turned model can swap which
            // corner is the lower.
            for (int s = -1; s <= 1; s += 2) {
                float p[3] = {cen[0] + s * size[0], cen[1] + s * size[1], cen[2] + s * size[2]};
                model->GetRootPoint(p);
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[k]);
                    hi[k] = std::max(hi[k], p[k]);
                }
            }
        }
        // The index is the entry's place in the kept list. With groups A, B, C, current 2 and B
        // gone, C moves to place 1 and so does the current index; an index whose entry was dropped
        // becomes -1.
        if (isLegend)
            newLegend = int(kept.size());
        if (int(i) == m_iCurrent)
            newCurrent = int(kept.size());
        if (int(i) == m_iRemembered)
            newRemembered = int(kept.size());
        kept.push_back(g);
    }
    (void)legend;
    (void)current;
    (void)remembered;
    // The old entries are freed on return, so a pointer got earlier from Current() or Group() must
    // not be used after this call.
    m_Groups.swap(kept);
    m_iLegend = newLegend;
    m_iCurrent = newCurrent;
    m_iRemembered = newRemembered;
    float extent = kStartHeight;
    // With no model measured the low bound is still above the high one, and the extent stays at
    // kStartHeight. Otherwise it is the longer ground side, x or z; the vertical size does not
    // count.
    if (hi[0] >= lo[0])
        extent = std::max(extent, std::max(hi[0] - lo[0], hi[2] - lo[2]));
    m_vLimitMin[0] = lo[0];
    m_vLimitMin[1] = kMinHeight;
    m_vLimitMin[2] = lo[2];
    m_vLimitMax[0] = hi[0];
    m_vLimitMax[1] = extent;
    m_vLimitMax[2] = hi[2];
    // The cameras stand at eight times the map height, which is limited to the extent, so a far
    // plane at 32 extents lies four times as deep as the highest camera position within the
    // limits.
    for (ZCAMERA* camera : {MapCamera(m_rMapCamera), MapCamera(m_rIconCamera)})
        if (camera)
            camera->SetFar(32.0f * extent);
}

// The cameras move as one so that icons and map stay aligned; the reference camera joins only
// while there is a reference model.
void CIngameMap::SetCameraPositions(const float* position)
{
    for (ZCAMERA* camera : {MapCamera(m_rMapCamera), MapCamera(m_rIconCamera),
                            m_rReference ? MapCamera(m_rReferenceCamera) : nullptr})
        if (camera)
            camera->SetPos(position);
}

// Sets the new centre and height and starts a blend if the height changed. Movement is found by
// comparing with the previous call, so a call with unchanged values is what ends a pan or zoom and
// its sounds.
void CIngameMap::UpdateMapPosition(float x, float z, float height, bool warpMouse)
{
    float sw, sh;
    ScreenSize(sw, sh);
    // The legend is framed by its own size and may lie outside the limits measured for the maps,
    // so it is not clamped.
    if (!m_bLegend) {
        x = std::min(std::max(x, m_vLimitMin[0]), m_vLimitMax[0]);
        z = std::min(std::max(z, m_vLimitMin[2]), m_vLimitMax[2]);
        height = std::max(height, kMinHeight);
        height = std::min(height, m_vLimitMax[1]);
    }
    for (ZCAMERA* camera : {MapCamera(m_rMapCamera), MapCamera(m_rIconCamera),
                            m_rReference ? MapCamera(m_rReferenceCamera) : nullptr})
        if (camera)
            camera->SetMat(kDownMatrix);
    // Compared after clamping, so pushing against the edge of the map counts as standing still and
    // ends the pan sound.
    const bool moved = x != m_vMapPos[0] || z != m_vMapPos[1];
    // The menu sound set plays every sound decided here, then one at a time again.
    ZSDOwner* sounds = g_pGameData ? g_pGameData->m_pAudioOSD : nullptr;
    if (sounds)
        sounds->m_bMode = 0;
    // With the PC tuning on there are no pan sounds and no loops; a zoom then plays one sound per
    // height change further down.
    if (!PcTuning()) {
        if (moved && !m_bMoving) {
            m_bMoving = true;
            if (!m_bLegend) {
                PlayMenuSound(10);
                StartLoop(20);
            }
        } else if (!moved && m_bMoving) {
            m_bMoving = false;
            // The closing sound waits for the last movement to end: a pan that stops during a zoom
            // is silent here, and the zoom's end plays it.
            if (!m_bZooming)
                PlayMenuSound(4);
        }
    }
    m_vMapPos[0] = x;
    m_vMapPos[1] = z;
    // Map height is an eighth of the camera's altitude: a height of 1000 puts the camera at y
    // 8000.
    const float target[3] = {x, 8.0f * height, z};
    // An exact comparison works because m_fHeight holds a value that went through the same clamp.
    // With the height unchanged the cameras go straight to the target, without a blend.
    if (height == m_fHeight) {
        SetCameraPositions(target);
        m_fBlend = 1.0f;
        if (!PcTuning() && m_bZooming) {
            m_bZooming = false;
            if (!m_bMoving)
                PlayMenuSound(4);
        }
    } else {
        // The blend starts where the camera is now rather than at the last target, so another zoom
        // step during a running blend carries on without a jump.
        if (ZCAMERA* camera = MapCamera(m_rMapCamera))
            camera->GetWorldPosition(m_vZoomStart);
        if (MapPcMouseInUse()) {
            if (PcMouseTrace())
                SDL_Log("pc mouse: map zoom %.1f to %.1f at %.1f %.1f, cursor %.1f %.1f", double(m_fHeight),
                        double(height), double(x), double(z), double(m_vMousePos[0]), double(m_vMousePos[1]));
            if (warpMouse)
                MenuMouseWarp(sw * 0.5f, sh * 0.5f);
        }
        if (ZGEOM* effect = MapGeom(m_rZoomEffect.m_rRef)) {
            float pos[3];
            effect->GetPos(pos);
            // The effect starts shifted by the cursor's position, and PositionUpdate then draws it
            // towards the origin as the blend advances.
            m_vEffectStart[0] = pos[0] + m_vMousePos[0];
            m_vEffectStart[1] = pos[1] + m_vMousePos[1];
            m_vEffectStart[2] = pos[2];
            effect->SetPos(m_vEffectStart);
            effect->Hide(false);
        }
        m_fBlend = 0.0f;
        // Must be worked out before m_fHeight takes the new value; a smaller height is a closer
        // view.
        const bool zoomIn = height < m_fHeight;
        m_fEffectScaleFrom = zoomIn ? 0.0f : kZoomEffectScale;
        m_fEffectScaleTo = zoomIn ? kZoomEffectScale : 0.0f;
        m_fHeight = height;
        if (PcTuning()) {
            PlayMenuSound(6);
        } else if (!m_bZooming) {
            m_bZooming = true;
            if (!m_bLegend) {
                PlayMenuSound(6);
                StartLoop(21);
            }
        }
    }
    // The loop is shared by pan and zoom, so it stops only when neither is under way.
    if (m_iLoopSound >= 0 && !m_bMoving && !m_bZooming)
        StopLoop();
    if (sounds)
        sounds->m_bMode = 1;
}

// Advances a running zoom by one frame, moving the cameras and the effect, then rebuilds the
// drawer's icons. When the blend is already 1 only the icons are updated.
void CIngameMap::PositionUpdate()
{
    float altitude = 8.0f * m_fHeight;
    if (m_fBlend != 1.0f) {
        const float target[3] = {m_vMapPos[0], 8.0f * m_fHeight, m_vMapPos[1]};
        const float step = g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f;
        // Time steps adding up to a third complete a blend from 0: a step of 0.05 adds 0.15, so
        // the seventh such step passes 1.
        m_fBlend += 3.0f * step;
        float at[3] = {};
        if (ZCAMERA* camera = MapCamera(m_rMapCamera))
            camera->GetWorldPosition(at);
        const float dist = std::sqrt((at[0] - target[0]) * (at[0] - target[0]) +
                                     (at[1] - target[1]) * (at[1] - target[1]) +
                                     (at[2] - target[2]) * (at[2] - target[2]));
        // Ends on time or when the camera is within one unit of the target. Setting the blend to
        // exactly 1 makes the position below land on the target and stops this branch from running
        // again.
        if (m_fBlend > 1.0f || dist < 1.0f) {
            m_fBlend = 1.0f;
            HideGeom(m_rZoomEffect.m_rRef, true);
        }
        float pos[3];
        for (int k = 0; k < 3; ++k)
            pos[k] = m_vZoomStart[k] + (target[k] - m_vZoomStart[k]) * m_fBlend;
        SetCameraPositions(pos);
        // Icons are sized by the altitude of this frame, not the target's, so they change
        // gradually with the zoom.
        altitude = pos[1];
        if (ZGEOM* effect = MapGeom(m_rZoomEffect.m_rRef)) {
            float e[3];
            for (int k = 0; k < 3; ++k)
                e[k] = m_vEffectStart[k] * (1.0f - m_fBlend);
            const float length = m_fEffectScaleFrom + (m_fEffectScaleTo - m_fEffectScaleFrom) * m_fBlend;
            float mat[9];
            for (int r = 0; r < 3; ++r) {
                const float* row = m_mEffectBase + 3 * r;
                // Each row is brought to unit length and then to the wanted one, which keeps the
                // base's directions whatever its scale. Halfway through a zoom in the length is
                // 2.88. A zero row stays zero, avoiding a division by zero.
                const float l = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
                for (int k = 0; k < 3; ++k)
                    mat[3 * r + k] = l > 0.0f ? row[k] / l * length : 0.0f;
            }
            effect->SetMatPos(mat, e);
        }
    }
    // The power below one makes icons grow more slowly than the altitude: at 10000 it gives about
    // 398 / 96 = 4.15, and doubling the altitude multiplies that by about 1.57. The lower bound of
    // zero keeps the power from a negative base.
    UpdateIconPositions(std::pow(std::max(altitude, 0.0f), 0.65f) / 12.0f * 0.125f);
}

// Rebuilds the drawer's list from the registries on each call, so a change of group or visibility
// shows at the next update without further work.
void CIngameMap::UpdateIconPositions(float scale)
{
    CMapIconDraw* drawer = Drawer();
    if (!drawer)
        return;
    drawer->SetScale(scale);
    // The transforms must be collected before Clear empties the list. The table is keyed by geom,
    // so several icons on one geom share an entry.
    ZIntHash<CMapIconDraw::SMatPos> held(256);
    for (uint32_t i = 0; i < std::min<uint32_t>(drawer->m_Icons.m_lCount, CMapIconDraw::kMaxIcons); ++i) {
        const CMapIconDraw::SIcon& icon = drawer->m_Icons.m_aIcons[i];
        held.Put(unsigned(icon.m_rGeom), icon.m_MatPos, true);
    }
    drawer->Clear();
    const SMapGroup* group = Current();
    for (const SIconInstance& entry : m_Icons) {
        if (!IsIconVisible(entry, group))
            continue;
        // The result is used without a null test, so IsIconVisible must have turned away entries
        // whose geom does not resolve.
        ZGEOM* geom = IconGeom(MapGeom(entry.m_rGeom));
        CMapIconDraw::SMatPos* slot = drawer->AddIcon(entry.m_eType, geom->GetRef());
        // A null slot ends the loop, so when the drawer has no more room it is the later registry
        // entries that are left out.
        if (!slot)
            break;
        // An icon that was already listed keeps the transform it had in the drawer; the geom's
        // place is read here only when the icon is new to the list.
        if (const CMapIconDraw::SMatPos* before = held.Get(unsigned(geom->GetRef()))) {
            *slot = *before;
        } else {
            mreset(slot->m_mMat);  // its own frame, carried to the root
            geom->GetRootMat(slot->m_mMat);
            geom->GetWorldPosition(slot->m_vPos);
        }
    }
    for (const SMapText& text : m_Texts) {
        if (!IsTextVisible(text, group))
            continue;
        if (!drawer->AddText(&text))
            break;
    }
}

// Runs through the whole tree below the group and rewrites each text object. A given text goes to
// all of them; with null, each object's own text is converted, and an object without text gets an
// empty one.
void CIngameMap::InsertIcons(ZGEOM* group, const char* text)
{
    if (!group)
        return;
    const ZBaseGeom* cursor = group->m_pBaseGeom;
    while (ZBaseGeom* r = group->RecurGetNext(&cursor)) {
        if (!r->m_pGeom || !r->m_pGeom->IsA<ZCHAROBJ>())
            continue;
        auto* object = static_cast<ZCHAROBJ*>(r->m_pGeom);
        const char* own = object->GetText();
        // The source is copied first: the object's own text changes with the result.
        const std::string source(text ? text : own ? own : "");
        zstring out;
        if (g_pGameData)
            g_pGameData->InsertIconsInText(out, source.c_str(), false);
        // Without game data nothing can be converted, and the source text is set as it is.
        object->SetText(g_pGameData ? out.c_str() : source.c_str());
    }
}

// Shows one group's model and frames it at once, without the zoom blend. It may run while the
// window is closed; an index that gives no group still stops the sound and closes the list, but
// leaves the shown map alone.
void CIngameMap::SetCurrentMap(int group, bool legend)
{
    if (ZSDOwner* set = g_pGameData ? g_pGameData->m_pAudioOSD : nullptr)
        set->StopCurrentSound();
    PlayMenuSound(6);
    CloseMapList();
    const SMapGroup* g = Group(group);
    if (!g)
        return;
    // The old model has to be hidden before m_iCurrent changes, as Current() goes by that index.
    if (const SMapGroup* old = Current())
        HideGeom(old->m_rMapGroup, true);
    m_iCurrent = group;
    if (CMapIconDraw* drawer = Drawer())
        drawer->Hide(false);
    ZGEOM* model = MapGeom(g->m_rMapGroup);
    float centre[3] = {}, size[3] = {};
    if (model) {
        model->GetCen(centre);
        model->GetSize(size);
        // The centre is a point and takes the model's position with it, while the size is a vector
        // and must not.
        model->GetRootPoint(centre);
        model->GetRootVect(size);   // the size in the world: a scaled model's extent scales with it
        model->Hide(false);
    }
    if (ZGEOM* legendText = MapGeom(m_rLegendText.m_rRef)) {
        const char* id = legend ? "Legend_Back_PS2_Xbox" : "Legend_PS2_Xbox";
        ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
        const char* line = texts ? texts->GetResourceText("/AllLevels/Map", id) : nullptr;
        InsertIcons(legendText, line ? line : id);
    }
    if (model)
        if (ZCAMERA* camera = MapCamera(m_rMapCamera))
            camera->SetCameraRoot(model->GetRef());
    // Set before UpdateMapPosition, which reads it to decide on the limits and the sounds.
    m_bLegend = legend;
    if (ZCAMERA* reference = MapCamera(m_rReferenceCamera)) {
        // The legend is shown without the reference camera. For a map it is switched on only while
        // the window is open, so choosing a group beforehand draws nothing.
        if (legend)
            reference->DeactivateCam();
        else if (m_bOpen)
            reference->ActivateCam();
    }
    // The diagonal decides the starting height. A size of 300, 0, 400 gives 500, so a map starts
    // at height 1000, before the limits, and the legend at 650.
    const float extent = std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]);
    UpdateMapPosition(centre[0], centre[2], extent * (legend ? 1.3f : 2.0f), false);
    // Just below 1 so that PositionUpdate still runs its blend branch and finishes it with the
    // next ordinary time step; at exactly 1 it would skip the branch, and at 0 the zoom would be
    // played.
    m_fBlend = 0.9999f;
    HideGeom(m_rZoomEffect.m_rRef, true);
    if (ZGEOM* title = MapGeom(m_rMapTitle.m_rRef))
        if (title->IsA<ZCHAROBJ>())
            static_cast<ZCHAROBJ*>(title)->SetTextId("", g->m_szName);
    PositionUpdate();
}

// Hands the list's buttons out in group order, leaving out the legend, negative indices and models
// that already have a button. Entries with models A, B, A therefore take two buttons.
void CIngameMap::InitMapButtons()
{
    size_t next = 0;
    std::vector<uint64_t> taken;
    for (size_t i = 0; i < m_Groups.size() && next < m_MapListButtons.size(); ++i) {
        const SMapGroup& g = m_Groups[i];
        if (int(i) == m_iLegend || g.m_iIndex < 0 ||
            std::find(taken.begin(), taken.end(), g.m_rMapGroup) != taken.end())
            continue;
        taken.push_back(g.m_rMapGroup);
        ZGEOM* geom = MapGeom(m_MapListButtons[next++]);
        if (!geom || !geom->IsA<ZCONTROL>())
            continue;
        auto* button = static_cast<ZCONTROL*>(geom);
        // By index: the current entry may share its model with the entry that took the button.
        if (Current() && g.m_iIndex == Current()->m_iIndex)
            button->GrabFocus();
        // The control id carries the group's m_iIndex, not its place in m_Groups; OpenMapList
        // subtracts the same constant to get it back, so the two must change together.
        button->SetControlId(g.m_iIndex + int(kFirstGroupCommand));
        ForChildren(button, [&](ZGEOM* child) {
            if (child->IsA<ZCHAROBJ>())
                static_cast<ZCHAROBJ*>(child)->SetTextId("", g.m_szName);
        });
    }
    // Buttons left without a group are hidden, so they do not show an earlier label.
    for (; next < m_MapListButtons.size(); ++next)
        HideGeom(m_MapListButtons[next], true);
}

void CIngameMap::OpenMapList()
{
    InitMapButtons();
    const int current = Current() ? Current()->m_iIndex : -1;
    // The focus is moved from button to button until the current map's is reached. If the current
    // map is not met, it stays on the last listed button passed.
    bool reached = false;
    for (size_t n = 0; n < m_MapListButtons.size(); ++n) {
        ZGEOM* geom = MapGeom(m_MapListButtons[n]);
        if (!geom || !geom->IsA<ZCONTROL>())
            continue;
        auto* button = static_cast<ZCONTROL*>(geom);
        const int index = button->GetControlId() - int(kFirstGroupCommand);
        // The ids are checked against the groups again, so a button that InitMapButtons did not
        // assign is hidden and disabled unless its id matches a listed group.
        const bool listed = std::any_of(m_Groups.begin(), m_Groups.end(),
                                        [&](const SMapGroup& g) { return g.m_iIndex >= 0 && g.m_iIndex == index; });
        button->Hide(!listed);
        if (listed)
            button->Enable();
        else
            button->Disable();
        // The focus walks only the first as many buttons as there are groups.
        if (listed && !reached && n < size_t(std::max(m_iMapGroupCount, 0))) {
            if (ZWINDOWS* windows = GetSystem())
                windows->SetFocusedControl(button);
            button->UpdateStateGraphics(8);
            reached = index == current;
        }
    }
    HideGeom(m_rMapListFrame.m_rRef, false);
    // The map and its icons are not drawn behind the list; CloseMapList switches both cameras on
    // again.
    for (ZCAMERA* camera : {MapCamera(m_rMapCamera), MapCamera(m_rIconCamera)})
        if (camera)
            camera->DeactivateCam();
    m_bListOpen = true;
}

void CIngameMap::CloseMapList()
{
    // This test matters because the rest switches the map cameras on: SetCurrentMap calls here
    // whether or not a list is open.
    if (!m_bListOpen)
        return;
    for (uint64_t button : m_MapListButtons)
        HideGeom(button, true);
    for (ZCAMERA* camera : {MapCamera(m_rMapCamera), MapCamera(m_rIconCamera)})
        if (camera)
            camera->ActivateCam();
    m_bListOpen = false;
    HideGeom(m_rMapListFrame.m_rRef, true);
    ZWINDOW* window = GetGeom();
    if (ZWINDOWS* windows = GetSystem())
        if (window)
            windows->SetFocusedControl(window->GetDefaultFocus());
}

void CIngameMap::ShowMouse(bool show)
{
    if (ZWINDOWS* windows = GetSystem())
        windows->SetShowMouse(true);
    if (ZGEOM* mouse = GuiSceneGeom("Mousecam"))
        if (mouse->IsA<ZCAMERA>()) {
            if (show)
                static_cast<ZCAMERA*>(mouse)->ActivateCam();
            else
                static_cast<ZCAMERA*>(mouse)->DeactivateCam();
        }
}

void CIngameMap::ActivateCameras(bool open)
{
    ZRender* render = MapRender();
    struct SCam {
        ZCAMERA* m_pCamera;
        uint64_t m_rRoot;
        uint32_t m_lSet;
        uint16_t m_nMode;
    };
    CMapIconDraw* drawer = Drawer();
    ZGEOM* drawerParent = drawer ? drawer->ParentGroup() : nullptr;
    if (open && drawerParent && drawerParent->IsA<ZGROUP>())
        static_cast<ZGROUP*>(drawerParent)->SetGroupControl(0x400, 0);
    const SMapGroup* current = Current();
    // The order matters: the first camera present is the one that clears, and the rest draw over
    // it. The reference camera comes before the map, and a null entry is passed over, so without a
    // frame camera the next one clears.
    const SCam cams[] = {
        {MapCamera(m_rFrameCamera), m_rFrameRoot.m_rRef, 0x280000, 0},
        {m_rReference ? MapCamera(m_rReferenceCamera) : nullptr, m_rReference, 0x80000, 5},
        {MapCamera(m_rMapCamera), current ? current->m_rMapGroup : 0, 0x80000, 5},
        {MapCamera(m_rIconCamera), drawerParent ? drawerParent->GetRef() : 0, 0x80000, 5},
        {MapCamera(m_rOverlayCamera), m_rOverlayRoot.m_rRef, 0x88000, 0},
    };
    bool cleared = false;
    for (const SCam& c : cams) {
        if (!c.m_pCamera)
            continue;
        if (open) {
            if (render)
                render->AddCamera(c.m_pCamera, 0, float(c.m_pCamera->m_lCameraListPrio));
            // With no root to give, the camera keeps the one it had.
            if (c.m_rRoot)
                c.m_pCamera->SetCameraRoot(static_cast<unsigned long>(c.m_rRoot));
            c.m_pCamera->ActivateCam();
            // Our renderer clears the area of every camera without the no-clear bit: only the
            // first of the map's cameras clears, the others draw over it.
            c.m_pCamera->m_lFlags = (c.m_pCamera->m_lFlags & ~ZCAMERA::kNoClear) | c.m_lSet;
            if (cleared)
                c.m_pCamera->m_lFlags |= ZCAMERA::kNoClear;
            cleared = true;
            // This replaces the whole control word rather than adding bits to it.
            c.m_pCamera->m_GeomControl = c.m_nMode;
        } else {
            if (render)
                render->RemoveCamera(c.m_pCamera, 0);
            c.m_pCamera->DeactivateCam();
        }
    }
    if (open)
        if (ZCAMERA* map = MapCamera(m_rMapCamera)) {
            // The narrow view belongs with the altitude of eight times the map height; changing
            // either one alone changes how much of the map a given height shows.
            map->SetFOV(11.25f);
            map->SetNear(100.0f);
        }
}

// The full set-up runs only for a pushed window. Otherwise just the icon group is switched on
// again and the drawer emptied, leaving the chosen map and position as they were.
bool CIngameMap::OnWindowOpen(uint32_t, bool pushed)
{
    if (pushed) {
        ZWINDOWS* windows = GetSystem();
        // The manager's frame (its input queue: the mouse buttons reach the map through it)
        // runs while the map is open; the menus keep it off otherwise.
        if (windows)
            windows->EnableClassCall(kMapWindowsClassCalls);
        // Balanced by the -1 in OnWindowClose, so set-up and tear-down have to stay paired.
        if (ZXMLGUISystem* menus = ZXMLGUISystem::Instance())
            menus->AddOtherWindowCount(1);
        // The player's camera goes off while the map shows: the sounds are heard at the player.
        if (ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr)
            if (ZTesker3* player = MapPlayer())
                sound->SetPlayerListener(*player);
        if (ZOSD* osd = ZOSD::Instance())
            osd->ClearSubtitle();
        if (ZGui* gui = ZGui::Instance())
            gui->MenuOpened(true, 3);
        // The call returns the interval that was in force, which is kept for OnWindowClose to put
        // back.
        if (ZRender* render = MapRender())
            m_fPrevMaxFrame = float(render->SetMaxFrameInterval(1));
        if (windows && windows->m_pMainCamera)
            windows->m_pMainCamera->ActivateCam();
        // Must come before the search for a group below, as it rebuilds m_Groups and would
        // invalidate the result.
        InitZoomPanLimits();
        m_bListOpen = false;
        ZTesker3* player = MapPlayer();
        if (player) {
            player->ResetFireWeapon();
            player->DisableControls(1);
        }
        // The object to show: a fresh interest point, else the player.
        ZGEOM* show = nullptr;
        // An interest point counts while its expiry lies ahead: with expiry 120 it is shown at
        // second 117, but at 120 the difference is 0 and the player is shown instead.
        if (m_rCentre && m_lCentreExpiry - (g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0) > 0)
            show = MapGeom(m_rCentre);
        // The point is used for one opening; the next falls back to the player unless it is set
        // again.
        m_rCentre = 0;
        if (!show && player)
            show = player;
        const SMapGroup* found = show ? FindMapGroup(IconGeom(show)) : nullptr;
        // FindMapGroup returns a pointer into m_Groups, so the difference is the index. When
        // nothing is found, the first group that is not the legend is taken, and the legend itself
        // only when there is no other.
        int group = found ? int(found - m_Groups.data()) : -1;
        if (group < 0)
            for (size_t i = 0; i < m_Groups.size(); ++i)
                if (int(i) != m_iLegend) {
                    group = int(i);
                    break;
                }
        // Set before SetCurrentMap, which switches the reference camera on only when the map is
        // open.
        m_bOpen = true;
        if (group >= 0)
            SetCurrentMap(group, false);
        else if (m_iLegend >= 0)
            SetCurrentMap(m_iLegend, true);
        m_bDragging = false;
        m_fBlend = 0.1f;
        ShowMouse(true);
        ActivateCameras(true);
        // With no player camera to switch off, the window manager's screen clearing is turned off
        // instead; OnWindowClose makes the same choice and reverses it.
        if (ZCAMERA* camera = PlayerCameraGeom(player)) {
            camera->DeactivateCam();
            if (s_msgMapCameraOff.Id())
                camera->SendCommand(s_msgMapCameraOff.Id(), nullptr, m_pGeom);
        } else if (windows) {
            windows->SetClearScreen(false);
        }
        // A camera looking through the scope goes off while the map is open.
        m_bScopeDeactivated = false;
        if (ZGEOM* scope = GuiSceneGeom("ScopeCamera"))
            if (s_msgScopeQuality.Id()) {
                // Starts at zero so that a scope camera that does not answer is not taken for one
                // in use. Only the exact scope quality leads to the message, and the flag lets
                // OnWindowClose undo it.
                float quality = 0.0f;
                scope->SendCommand(s_msgScopeQuality.Id(), &quality, m_pGeom);
                if (quality == kScopeQuality && s_msgScopeOff.Id()) {
                    scope->SendCommand(s_msgScopeOff.Id(), nullptr, m_pGeom);
                    m_bScopeDeactivated = true;
                }
            }
        // The same four codes are removed in OnWindowClose; a code added here must be added there
        // too.
        if (windows)
            for (uint32_t code : {136u, 137u, 32u, 134u})
                windows->AddSubscriber(4, code, GetGeom(), 10.0f, true);
        float at[3] = {};
        if (show)
            IconGeom(show)->GetWorldPosition(at);
        // Moves from the group's centre, set by SetCurrentMap, to the shown object. The height of
        // 10000 is cut to the upper limit if the maps are smaller; with nothing to show the target
        // is the origin, clamped to the map.
        UpdateMapPosition(at[0], at[2], 10000.0f, true);
        // As in SetCurrentMap, this makes the view jump to its place instead of blending from the
        // earlier height.
        m_fBlend = 0.9999f;
        PositionUpdate();
        m_bDragArmed = false;
        // On the pad the buttons show the pad's buttons; the one with id 3 is not used there.
        if (g_pSysInterface && g_pSysInterface->m_bGamepadActive)
            ForChildren(GetGeom(), [](ZGEOM* child) {
                if (!child->IsA<ZCONTROL>())
                    return;
                auto* button = static_cast<ZCONTROL*>(child);
                const int id = button->GetControlId();
                if (id == 3) {
                    button->Disable();
                    button->Hide(true);
                }
                // The null text makes each button convert its own label, so the labels stay
                // different.
                if (id >= 1 && id <= 4)
                    InsertIcons(button, nullptr);
            });
        if (ZGEOM* title = MapGeom(m_rMapTitle.m_rRef))
            title->Hide(false);
    }
    if (ZGEOM* icons = MapGeom(m_rIconGroup.m_rRef)) {
        icons->m_pBaseGeom->MakeActive();
        SendCameraMessage(icons, kMapCameraDrawn);
    }
    // Emptying the list also drops the transforms it held, so the next UpdateIconPositions reads
    // the icons' places afresh.
    if (CMapIconDraw* drawer = Drawer())
        drawer->Clear();
    return false;
}

// Undoes the set-up when the window is popped. Otherwise just the list is closed and the icon
// group switched off, and m_bOpen stays set.
bool CIngameMap::OnWindowClose(uint32_t, bool popped)
{
    if (popped) {
        ZWINDOWS* windows = GetSystem();
        if (ZXMLGUISystem* menus = ZXMLGUISystem::Instance())
            menus->AddOtherWindowCount(-1);
        PlayMenuSound(13);
        StopLoop();
        // Zero means no interval was saved, and it is cleared afterwards so that an old value is
        // not put back twice.
        if (ZRender* render = MapRender())
            if (m_fPrevMaxFrame != 0.0f)
                render->SetMaxFrameInterval(unsigned(m_fPrevMaxFrame));
        m_fPrevMaxFrame = 0.0f;
        ZTesker3* player = MapPlayer();
        if (player)
            player->EnableControls();
        if (ZGui* gui = ZGui::Instance())
            gui->MenuOpened(false, 3);
        ShowMouse(false);
        if (windows && windows->m_pMainCamera)
            windows->m_pMainCamera->DeactivateCam();
        ActivateCameras(false);
        // Follows the choice made on opening: either the player's camera comes back, or the window
        // manager clears the screen again.
        if (ZCAMERA* camera = PlayerCameraGeom(player)) {
            camera->ActivateCam();
            if (s_msgMapCameraOn.Id())
                camera->SendCommand(s_msgMapCameraOn.Id(), nullptr, m_pGeom);
        } else if (windows) {
            windows->SetClearScreen(true);
        }
        // The scope's camera is switched on only if opening the map switched it off, so one that
        // was not in use stays off.
        if (m_bScopeDeactivated) {
            if (ZGEOM* scope = GuiSceneGeom("ScopeCamera"))
                if (s_msgMapCameraOn.Id())
                    scope->SendCommand(s_msgMapCameraOn.Id(), nullptr, m_pGeom);
            m_bScopeDeactivated = false;
        }
        if (windows)
            for (uint32_t code : {136u, 137u, 32u, 134u})
                windows->RemoveSubscriber(4, code, GetGeom());
        HideAll();
        if (CMapIconDraw* drawer = Drawer())
            drawer->Hide(true);
        CloseMapList();
        if (windows)
            windows->DisableClassCall(kMapWindowsClassCalls);
        // From here a SetCurrentMap call no longer switches the reference camera on.
        m_bOpen = false;
        m_bDragging = m_bDragArmed = false;
        if (ZOSD* osd = ZOSD::Instance())
            osd->m_bMapShown = false;
    } else {
        CloseMapList();
    }
    if (ZGEOM* icons = MapGeom(m_rIconGroup.m_rRef)) {
        icons->m_pBaseGeom->MakeInactive();
        SendCameraMessage(icons, kMapCameraNotDrawn);
    }
    return false;
}

// Only pushes the window; the set-up is in OnWindowOpen. Without a window manager or a window
// nothing happens.
void CIngameMap::OpenMap()
{
    ZWINDOWS* windows = GetSystem();
    if (windows && GetGeom())
        windows->PushWindow(GetGeom());
}

void CIngameMap::CloseMap()
{
    // The pop names no window, so the map's window has to be the top one when this is called.
    if (ZWINDOWS* windows = GetSystem())
        windows->PopWindow();
}
