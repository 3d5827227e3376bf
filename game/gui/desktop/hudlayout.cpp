/*
 * Fits console HUD and menu coordinates to a desktop window. HudArea is the gate: with the setting
 * off or no valid area, the scale queries answer false and the resolution falls back to the
 * logical screen. The HUD camera, the size last placed for and the frame last drawn live in file
 * statics. PortPcHudSetCamera must therefore run before PortPcHudCameraScale can match, and
 * PortGameHudDrawn before HudGameHudShown can answer true.
 */
#include "game/gui/desktop/hudlayout.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/hud/osdgamecamera.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/gpu/gpudevice.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

namespace {

float s_afPlaced[2] = {0.0f, 0.0f};
const ZCAMERA* s_pHudCamera = nullptr;
uint32_t s_lHudDrawnFrame = 0;
bool s_bHudSeen = false;
int s_iTrace = -1;

// The HUD area when pc_hud_size is on and the area is valid.
bool HudArea(float* x0, float* lw, float* w, float* h)
{
    if (!Settings()->m_bPcHudSize)
        return false;
    // The area is read into locals first, so the caller's variables stay untouched on failure. The
    // size check also keeps later divisions by w and h away from zero.
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    if (!GpuHudArea(&a, &b, &c, &d) || c <= 0.0f || d <= 0.0f)
        return false;
    *x0 = a;
    *lw = b;
    *w = c;
    *h = d;
    return true;
}

float ScreenWidth()
{
    return g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[0]) : 512.0f;
}

float ScreenHeight()
{
    return g_pSysInterface ? float(g_pSysInterface->m_alScreenSize[1]) : 448.0f;
}

// Menus that show 3-D content keep their cameras unscaled.
bool Has3DContent(const char* name)
{
    static const char* const kNames[] = {"InventoryMenu",     "WeaponSelectMenu", "CustomWeaponMenu",
                                         "WeaponUpgradeMenu", "ItemUpgradeMenu",  "WeaponDetailsMenu"};
    for (const char* n : kNames)
        if (name && SDL_strcmp(name, n) == 0)
            return true;
    return false;
}

}  // namespace

bool PortPcHudSize()
{
    float x0, lw, w, h;
    return HudArea(&x0, &lw, &w, &h);
}

float PortPcHudResolution(float* w, float* h)
{
    float x0, lw, aw, ah;
    if (HudArea(&x0, &lw, &aw, &ah)) {
        *w = aw;
        *h = ah;
    } else {
        *w = ScreenWidth();
        *h = ScreenHeight();
    }
    return *h;
}

void PortPcHudFromLogical(float* x, float* y)
{
    float x0, lw, w, h;
    // Example: with x0 = -64, lw = 640 and w = 1280, x = 256 becomes 320 * 1280 / 640 = 640. With
    // h = 720 on a 448-line screen, y = 224 becomes 360.
    if (!HudArea(&x0, &lw, &w, &h) || lw <= 0.0f)
        return;
    *x = (*x - x0) * w / lw;
    *y = *y * h / ScreenHeight();
}

void PortPcHudPlaced(float w, float h)
{
    s_afPlaced[0] = w;
    s_afPlaced[1] = h;
}

bool PortPcHudPlacedFor(float w, float h, float* oldW, float* oldH)
{
    // The stored size starts at 0 x 0, so the first real size counts as a change and hands back
    // zeros as the old size; callers must not divide by them unchecked.
    if (s_afPlaced[0] == w && s_afPlaced[1] == h)
        return false;
    *oldW = s_afPlaced[0];
    *oldH = s_afPlaced[1];
    PortPcHudPlaced(w, h);
    return true;
}

void PortPcHudSetCamera(const ZCAMERA* camera)
{
    s_pHudCamera = camera;
}

bool PortPcHudCameraScale(const ZCAMERA* camera, float* x0, float* sx, float* sy)
{
    // The registered camera is compared by address and not dereferenced here.
    if (!camera || camera != s_pHudCamera)
        return false;
    float left, lw, w, h;
    if (!HudArea(&left, &lw, &w, &h))
        return false;
    *x0 = left;
    *sx = lw / w;
    *sy = ScreenHeight() / h;
    return true;
}

bool PortPcMenuCameraScale(const ZCAMERA* camera, float* sx, float* sy)
{
    if (!camera || !Settings()->m_bPcHudSize)
        return false;
    const ZXMLGUISystem* system = ZXMLGUISystem::Instance();
    if (!system || system->OpenWindowCount() < 1)
        return false;
    // The background camera counts as a menu camera only while no 3-D background is shown.
    const bool menuCamera = camera == system->Camera(ZXMLGUISystem::CAM_Menu) ||
                            camera == system->Camera(ZXMLGUISystem::CAM_Dialog) ||
                            camera == system->Camera(ZXMLGUISystem::CAM_TRC) ||
                            (!system->Has3DBackground() && camera == system->Camera(ZXMLGUISystem::CAM_Background));
    if (!menuCamera)
        return false;
    // Only the top window is asked, so a 3-D menu lying beneath a plain one does not stop the
    // scaling.
    const IWindowInterface* top = system->GetTopWindow();
    if (top && Has3DContent(top->GetName()))
        return false;
    float left, lw, w, h;
    if (!HudArea(&left, &lw, &w, &h))
        return false;
    // Example: a 448-line screen in an 896-pixel HUD area gives y = 0.5. A smaller area would give
    // more than 1 and is capped; if both scales come within 0.001 of 1, the camera counts as
    // unscaled.
    const float x = SDL_min(lw / w, 1.0f);
    const float y = SDL_min(ScreenHeight() / h, 1.0f);
    if (x >= 0.999f && y >= 0.999f)
        return false;
    *sx = x;
    *sy = y;
    return true;
}

bool PortPcMenuScale(float* sx, float* sy)
{
    const ZXMLGUISystem* system = ZXMLGUISystem::Instance();
    return system && PortPcMenuCameraScale(system->Camera(ZXMLGUISystem::CAM_Menu), sx, sy);
}

float PortOsdBarWidth()
{
    return PortPcLayout() ? 8.0f : 6.0f;
}

void PortCameraViewportRect(const ZCAMERA* camera, float rect[4])
{
    float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (camera)
        camera->GetViewport(v);
    const float w = ScreenWidth();
    const float h = ScreenHeight();
    // The viewport holds position and size as fractions of the screen; adding them gives the far
    // corner.
    rect[0] = v[0] * w;
    rect[1] = v[1] * h;
    rect[2] = (v[0] + v[2]) * w;
    rect[3] = (v[1] + v[3]) * h;
}

void PortCrosshairPos(const float in[3], float out[3])
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    const ZCAMERA* camera = OsdGameCamera();
    if (!PortPcHudSize() || !camera)
        return;
    float r[4];
    PortCameraViewportRect(camera, r);
    PortPcHudFromLogical(&r[0], &r[1]);
    PortPcHudFromLogical(&r[2], &r[3]);
    // Both corners are now in HUD pixels. For (0, 0) to (1280, 720) the result is x = 640 - 16 =
    // 624 and y = 360 + 16 = 376; out[2] keeps the input's value.
    out[0] = r[0] + (r[2] - r[0]) / 2.0f - 16.0f;
    out[1] = r[1] + (r[3] - r[1]) / 2.0f + 16.0f;
}

bool PcMouseTrace()
{
    if (s_iTrace < 0) {
        const char* text = SDL_getenv("KELVANE_TRACE_PCMOUSE");
        s_iTrace = text && text[0] && text[0] != '0' ? 1 : 0;
    }
    return s_iTrace == 1;
}

void PortGameHudDrawn()
{
    if (!g_pSysInterface)
        return;
    s_lHudDrawnFrame = g_pSysInterface->m_lFrameCount;
    s_bHudSeen = true;
}

bool HudGameHudShown()
{
    // Without the seen flag, the initial stamp of 0 would pass for a fresh draw during the first
    // frames.
    if (!g_pSysInterface || !s_bHudSeen || !g_pGameData || !g_pGameData->GetPlayer(0))
        return false;
    if (g_pEngineData && g_pEngineData->m_bPaused)
        return false;
    // A HUD drawn in frame 100 counts as shown through frame 102 and no longer in 103.
    return g_pSysInterface->m_lFrameCount - s_lHudDrawnFrame < 3u;
}

void HudGetPicture(SHudPicture* picture)
{
    const ImGuiIO& io = ImGui::GetIO();
    float scale = io.DisplayFramebufferScale.y;
    // Written as a negation so that NaN falls back to 1 as well as zero and negative scales.
    if (!(scale > 0.0f))
        scale = 1.0f;
    int rect[4];
    // The rectangle is computed in framebuffer pixels, then divided by the scale to return to
    // ImGui points.
    GpuPictureRect(io.DisplaySize.x * scale, io.DisplaySize.y * scale, rect);
    picture->x = float(rect[0]) / scale;
    picture->y = float(rect[1]) / scale;
    picture->width = float(rect[2]) / scale;
    picture->height = float(rect[3]) / scale;
    picture->scale = picture->height / 448.0f;
}

ImVec2 HudLogicalToScreen(const SHudPicture& picture, float x, float y)
{
    const SGpuViewSDL& v = GpuView();
    // The view's left edge may differ from 0: with left -64, width 640 and a picture 1280 wide, x
    // = 256 lands 640 points from the picture's left edge.
    const float vw = v.m_fWidth > 0.0f ? v.m_fWidth : 512.0f;
    return ImVec2(picture.x + (x - v.m_fLeft) / vw * picture.width, picture.y + y / 448.0f * picture.height);
}

void HudLayoutReset()
{
    s_afPlaced[0] = s_afPlaced[1] = 0.0f;
    s_pHudCamera = nullptr;
    s_lHudDrawnFrame = 0;
    s_bHudSeen = false;
    s_iTrace = -1;
}
