// kvn.hud.floorplan: the navigation floor around the player drawn as a radar disc. The floor's
// convex pieces of the player's graph are moved into the disc (the camera's right to the right,
// its forward up), clipped by a 32-sided circle and kept until the view changes.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace PF4RunTime {
class ZData;
}

struct SRadarView {
    float m_fCx, m_fCy, m_fRadius, m_fRange;   // in draw-list coordinates
    float m_fOffsetX, m_fOffsetY;
    float m_afPlayer[3];
    float m_afForward[2];   // x and z of the camera's axes
    float m_afRight[2];
};

// Draws the floor for the view (rebuilding the polygons when the frame, the data or the view
// changed); false when nothing could be drawn.
bool ModHudFloorplanDraw(ImDrawList* list, PF4RunTime::ZData* data, const SRadarView& view, ImU32 colour);
// Builds done since start (for tests) and the polygons of the last build.
uint32_t ModHudFloorplanBuilds();
int ModHudFloorplanPolygons();
