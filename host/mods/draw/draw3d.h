// Immediate 3-D drawing of mods and the mod runtime: lines, shaded boxes, spheres, circles, flat
// cones and stick-figure avatars in world units, recorded during the mod frame into four fixed
// batches (depth-tested or x-ray lines and triangles) and drawn by the props pass of every camera
// view. Nothing is kept between frames: the mod frame's start empties the batches. A primitive
// that finds its batch full is dropped without notice. Colours are 0xRRGGBB, stored as bytes of
// the console's scale (each channel >> 1); alpha 0..1 becomes 0..128. Main thread only.
#pragma once

#include <cstdint>

struct SDrawListSDL;

struct SMod3DVert {
    float x, y, z;
    uint8_t r, g, b, a;
};

constexpr uint32_t kMod3DLinesMax = 2048;
constexpr uint32_t kMod3DTrianglesMax = 4096;

enum EMod3DBatch : uint8_t { eMod3DTrianglesDepth = 0, eMod3DLinesDepth = 1, eMod3DTrianglesXray = 2, eMod3DLinesXray = 3 };

void ModDraw3DClear();
void ModDraw3DLine(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour, float alpha, bool xray);
// An axis-aligned box of half-extents hx, hy, hz.
void ModDraw3DBox(float cx, float cy, float cz, float hx, float hy, float hz, uint32_t colour, float alpha, bool xray);
// A box turned by yaw (radians) about the vertical axis: 12 triangles shaded per face.
void PushSolidBox3D(float cx, float cy, float cz, float hx, float hy, float hz, float yaw, uint32_t colour, float alpha,
                    bool xray);
void ModDraw3DSphere(float cx, float cy, float cz, float radius, uint32_t colour, float alpha, bool xray);
// A horizontal circle of 28 lines at height cy.
void ModDraw3DCircle(float cx, float cy, float cz, float radius, uint32_t colour, float alpha, bool xray);
// A flat fan (a field of view): heading from (dx, dz), far edge at y + dy x length, half-angle
// in degrees; 12 triangles and an outline one unit above the fan.
void ModDraw3DCone(float x, float y, float z, float dx, float dy, float dz, float length, float halfAngle,
                   uint32_t colour, float alpha, bool xray);
// A figure about 173 units tall facing local +z, legs and arms swung by phase; depth-tested.
void ModDraw3DAvatar(float x, float y, float z, float yaw, float phase, uint32_t bodyColour, uint32_t tieColour,
                     bool armed);

// Draws one batch of world-space vertices (none when the count is 0 or the list refuses room).
void Flush3DBatch(SDrawListSDL* drawList, const float* viewProj, const SMod3DVert* vertices, uint32_t vertexCount,
                  bool lines, bool xray);
// The four batches in the props pass's order: depth triangles, depth lines, x-ray triangles,
// x-ray lines.
void ModDraw3DFlush(SDrawListSDL* drawList, const float* viewProj);

// A batch's primitives (lines or triangles) and vertices, for tests.
uint32_t ModDraw3DCount(EMod3DBatch batch);
const SMod3DVert* ModDraw3DVertices(EMod3DBatch batch);
