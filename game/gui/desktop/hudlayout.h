// How the console HUD and menus fit a desktop window: whether the HUD takes the window's HUD
// area (pc_hud_size), its resolution, the mapping from console coordinates into it, the scales
// the renderer applies to the HUD camera and to the menu cameras, the HUD-drawn stamp of the
// on-screen display and the game picture's rectangle for ImGui drawing.
#pragma once

#include <imgui.h>

class ZCAMERA;

// Whether pc_hud_size is on and the window's HUD area is valid (W and H above 0).
bool PortPcHudSize();
// The HUD resolution (the HUD area with pc_hud_size, else the logical screen); returns h.
float PortPcHudResolution(float* w, float* h);
// Console logical coordinates to HUD pixels; unchanged without the PC HUD size.
void PortPcHudFromLogical(float* x, float* y);
// The size the on-screen display last placed its elements for.
void PortPcHudPlaced(float w, float h);
// True (with the stored size through oldW and oldH) when the stored size differs from w x h;
// the new size is then stored.
bool PortPcHudPlacedFor(float w, float h, float* oldW, float* oldH);
// The camera the on-screen display draws through (registered every frame).
void PortPcHudSetCamera(const ZCAMERA* camera);
// The HUD camera's left offset and scales, false for any other camera or without the PC HUD size.
bool PortPcHudCameraScale(const ZCAMERA* camera, float* x0, float* sx, float* sy);
// The scales of a menu camera of the GUI system (never above 1), false for a menu with 3-D
// content on top, for any other camera, or when the HUD area is not larger than the screen.
bool PortPcMenuCameraScale(const ZCAMERA* camera, float* sx, float* sy);
bool PortPcMenuScale(float* sx, float* sy);
// The width of the HUD bars in pixels: 8 with the PC layout, 6 without.
float PortOsdBarWidth();
// The crosshair position: in, or with the PC HUD size the centre of the game camera's viewport.
void PortCrosshairPos(const float in[3], float out[3]);
// The game camera's viewport as a rectangle (x0, y0, x1, y1) in console logical coordinates.
void PortCameraViewportRect(const ZCAMERA* camera, float rect[4]);
// KELVANE_TRACE_PCMOUSE is set to a value that does not begin with '0' (read once).
bool PcMouseTrace();

// The on-screen display drew the HUD this frame.
void PortGameHudDrawn();
// The HUD is on screen: seen, a player exists, the scene runs, and drawn within the last 3 frames.
bool HudGameHudShown();

// The game picture in ImGui points; scale is height / 448.
struct SHudPicture {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float scale = 0.0f;
};
void HudGetPicture(SHudPicture* picture);
ImVec2 HudLogicalToScreen(const SHudPicture& picture, float x, float y);

// For tests: forgets the placed size, the camera and the stamp, and the trace switch is read again.
void HudLayoutReset();
