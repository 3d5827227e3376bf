// The four immediate batches, the shapes written into them primitive by primitive, and their
// flush into the frame's draw list.
#include "host/mods/draw/draw3d.h"

#include "host/gpu/drawlist.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Turns mod drawing calls into coloured world-space vertices and later copies them into a frame's
// draw list. Each shape is cut into lines or triangles that pass through Push, the one place that
// appends to the static batches and counts them. Every flush reads those batches without emptying
// them, so the same shapes can be drawn for several views until ModDraw3DClear resets the counts.
// Recording therefore has to come after the clear and before the flushes.
struct SMod3DBatch {
    SMod3DVert* m_pVertices;
    uint32_t* m_pCount;
    uint32_t m_lMax;
    uint32_t m_lCorners;   // 2 a line, 3 a triangle
};

SMod3DVert s_aLinesDepth[kMod3DLinesMax * 2];
SMod3DVert s_aLinesXray[kMod3DLinesMax * 2];
SMod3DVert s_aTrisDepth[kMod3DTrianglesMax * 3];
SMod3DVert s_aTrisXray[kMod3DTrianglesMax * 3];
// Counts are in primitives, not vertices: 5 triangles stand for 15 vertices in use. Push keeps
// each at or below its batch's maximum.
uint32_t s_lLinesDepthCount = 0;
uint32_t s_lLinesXrayCount = 0;
uint32_t s_lTrisDepthCount = 0;
uint32_t s_lTrisXrayCount = 0;

// The returned record is a temporary, but its pointers lead to the static array and count, so an
// increment through m_pCount lasts. A value outside the enum falls to the x-ray lines.
SMod3DBatch Batch(EMod3DBatch which)
{
    switch (which) {
    case eMod3DTrianglesDepth:
        return {s_aTrisDepth, &s_lTrisDepthCount, kMod3DTrianglesMax, 3};
    case eMod3DLinesDepth:
        return {s_aLinesDepth, &s_lLinesDepthCount, kMod3DLinesMax, 2};
    case eMod3DTrianglesXray:
        return {s_aTrisXray, &s_lTrisXrayCount, kMod3DTrianglesMax, 3};
    default:
        return {s_aLinesXray, &s_lLinesXrayCount, kMod3DLinesMax, 2};
    }
}

struct SColour {
    uint8_t r, g, b, a;
};

uint8_t AlphaByte(float alpha)
{
    // Written as a negated test so that NaN, which fails every comparison, also gives 0 and never
    // reaches the cast.
    if (!(alpha > 0.0f))
        return 0;
    return uint8_t(SDL_min(alpha, 1.0f) * 128.0f);
}

SColour Colour(uint32_t rgb, float alpha)
{
    // Shifting one bit further than the channel's position halves it, and the 0x7F mask removes
    // the neighbour's low bit: 0xFF8040 gives 127, 64, 32.
    return {uint8_t((rgb >> 17) & 0x7F), uint8_t((rgb >> 9) & 0x7F), uint8_t((rgb >> 1) & 0x7F), AlphaByte(alpha)};
}

// Darkens the colour channels and leaves alpha alone. With a factor of at most 1 the product stays
// within the byte; 127 at 0.72 truncates to 91.
SColour Shaded(SColour c, float factor)
{
    return {uint8_t(float(c.r) * factor), uint8_t(float(c.g) * factor), uint8_t(float(c.b) * factor), c.a};
}

struct SPoint {
    float x, y, z;
};

SMod3DVert Vertex(const SPoint& p, SColour c)
{
    return {p.x, p.y, p.z, c.r, c.g, c.b, c.a};
}

// One line (two points) or triangle (three) into its batch, when the batch has room.
void Push(EMod3DBatch which, const SPoint* points, SColour c)
{
    const SMod3DBatch batch = Batch(which);
    // The test is per primitive, so a large shape can be cut short: with 4090 triangles recorded,
    // only the first 6 of a box's 12 are kept.
    if (*batch.m_pCount >= batch.m_lMax)
        return;
    // The count is scaled to vertices here: with 2 triangles stored, the next starts at vertex 6.
    SMod3DVert* v = batch.m_pVertices + *batch.m_pCount * batch.m_lCorners;
    for (uint32_t i = 0; i < batch.m_lCorners; ++i)
        v[i] = Vertex(points[i], c);
    ++*batch.m_pCount;
}

void PushLine(const SPoint& a, const SPoint& b, SColour c, bool xray)
{
    const SPoint points[2] = {a, b};
    Push(xray ? eMod3DLinesXray : eMod3DLinesDepth, points, c);
}

void PushTriangle(const SPoint& a, const SPoint& b, const SPoint& c, SColour colour, bool xray)
{
    const SPoint points[3] = {a, b, c};
    Push(xray ? eMod3DTrianglesXray : eMod3DTrianglesDepth, points, colour);
}

constexpr float kPi = 3.14159265358979f;

}  // namespace

void ModDraw3DClear()
{
    // Only the counts are reset. Old vertices stay in the arrays but lie beyond the count, where
    // no flush reads them.
    s_lLinesDepthCount = s_lLinesXrayCount = s_lTrisDepthCount = s_lTrisXrayCount = 0;
}

void ModDraw3DLine(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour, float alpha, bool xray)
{
    PushLine({x1, y1, z1}, {x2, y2, z2}, Colour(colour, alpha), xray);
}

void ModDraw3DBox(float cx, float cy, float cz, float hx, float hy, float hz, uint32_t colour, float alpha, bool xray)
{
    PushSolidBox3D(cx, cy, cz, hx, hy, hz, 0.0f, colour, alpha, xray);
}

void PushSolidBox3D(float cx, float cy, float cz, float hx, float hy, float hz, float yaw, uint32_t colour, float alpha,
                    bool xray)
{
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    static const int8_t kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    SPoint corner[8];
    for (int i = 0; i < 8; ++i) {
        const float lx = kSigns[i][0] * hx, ly = kSigns[i][1] * hy, lz = kSigns[i][2] * hz;
        // Rotates the local offset about the vertical axis, then moves it to the centre. Yaw 0
        // leaves local +z on world +z; a positive yaw turns +x towards +z.
        corner[i] = {cx + lx * c - lz * s, cy + ly, cz + lx * s + lz * c};
    }
    // Two successive triangles form one face, in the order -z, +z, -x, +x, top, bottom. kFactors
    // follows the same order and is indexed by t / 2, so both tables must change together.
    static const uint8_t kTriangles[12][3] = {{0, 1, 2}, {0, 2, 3}, {5, 4, 7}, {5, 7, 6}, {4, 0, 3}, {4, 3, 7},
                                              {1, 5, 6}, {1, 6, 2}, {3, 2, 6}, {3, 6, 7}, {4, 5, 1}, {4, 1, 0}};
    static const float kFactors[6] = {0.72f, 0.85f, 0.72f, 0.85f, 1.0f, 0.55f};
    const SColour base = Colour(colour, alpha);
    for (int t = 0; t < 12; ++t) {
        const uint8_t* k = kTriangles[t];
        PushTriangle(corner[k[0]], corner[k[1]], corner[k[2]], Shaded(base, kFactors[t / 2]), xray);
    }
}

void ModDraw3DSphere(float cx, float cy, float cz, float radius, uint32_t colour, float alpha, bool xray)
{
    const SColour c = Colour(colour, alpha);
    // Ring j runs from the bottom pole (0) to the top pole (6) in steps of 30 degrees, and k goes
    // round in steps of 30 degrees.
    auto at = [&](int j, int k) {
        const float phi = (float(j) / 6.0f - 0.5f) * kPi;
        const float theta = float(k) / 12.0f * 2.0f * kPi;
        return SPoint{cx + radius * std::cos(phi) * std::cos(theta), cy + radius * std::sin(phi),
                      cz + radius * std::cos(phi) * std::sin(theta)};
    };
    // Takes 6 x 12 x 2 = 144 triangles of the batch. At each pole one triangle of every pair
    // collapses to practically no area.
    for (int j = 0; j < 6; ++j) {
        for (int k = 1; k <= 12; ++k) {
            PushTriangle(at(j, k - 1), at(j, k), at(j + 1, k), c, xray);
            PushTriangle(at(j, k - 1), at(j + 1, k), at(j + 1, k - 1), c, xray);
        }
    }
}

void ModDraw3DCircle(float cx, float cy, float cz, float radius, uint32_t colour, float alpha, bool xray)
{
    const SColour c = Colour(colour, alpha);
    auto at = [&](int k) {
        const float theta = float(k) / 28.0f * 2.0f * kPi;
        return SPoint{cx + radius * std::cos(theta), cy, cz + radius * std::sin(theta)};
    };
    for (int k = 1; k <= 28; ++k)
        PushLine(at(k - 1), at(k), c, xray);
}

void ModDraw3DCone(float x, float y, float z, float dx, float dy, float dz, float length, float halfAngle,
                   uint32_t colour, float alpha, bool xray)
{
    // A direction that is almost vertical has no usable heading, so the fan then points along +x.
    const float heading = std::sqrt(dx * dx + dz * dz) > 0.001f ? std::atan2(dz, dx) : 0.0f;
    const float half = halfAngle * 0.017453292f;
    const float yFar = y + dy * length;
    SPoint edge[13];
    SPoint lifted[13];
    for (int j = 0; j <= 12; ++j) {
        // Sweeps from -half to +half around the heading: for a half-angle of 45 degrees, j = 0, 6
        // and 12 give -45, 0 and +45.
        const float a = heading + half * (float(j) / 12.0f * 2.0f - 1.0f);
        edge[j] = {x + length * std::cos(a), yFar, z + length * std::sin(a)};
        // The lift keeps the outline out of the fill's plane, whose depth the depth-tested
        // triangles have already written when the lines are drawn.
        lifted[j] = {edge[j].x, yFar + 1.0f, edge[j].z};
    }
    const SColour fill = Colour(colour, alpha * 0.45f);
    const SColour outline = Colour(colour, alpha * 1.4f);   // clamped, NaN to 0, by AlphaByte
    const SPoint apex{x, y, z};
    const SPoint apexLifted{x, y + 1.0f, z};
    PushLine(apexLifted, lifted[0], outline, xray);
    for (int j = 1; j <= 12; ++j) {
        PushTriangle(apex, edge[j - 1], edge[j], fill, xray);
        PushLine(lifted[j - 1], lifted[j], outline, xray);
    }
    PushLine(apexLifted, lifted[12], outline, xray);
}

void ModDraw3DAvatar(float x, float y, float z, float yaw, float phase, uint32_t bodyColour, uint32_t tieColour,
                     bool armed)
{
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // Swing of the limbs, at most 14 units forward or back. Each arm takes -0.7 or +0.7 of it,
    // opposite to the leg on its side.
    const float v = 14.0f * std::sin(phase);
    // Places a part given in the figure's own axes. The offset and the box turn by the same yaw,
    // with the same formula as PushSolidBox3D, so the parts keep their arrangement.
    auto box = [&](float lx, float ly, float lz, float hx, float hy, float hz, uint32_t colour) {
        PushSolidBox3D(x + lx * c - lz * s, y + ly, z + lx * s + lz * c, hx, hy, hz, yaw, colour, 0.92f, false);
    };
    box(-10, 42, v, 7.5f, 42, 8.5f, bodyColour);
    box(10, 42, -v, 7.5f, 42, 8.5f, bodyColour);
    box(0, 114, 0, 20, 32, 12, bodyColour);
    // Front faces are stepped to avoid sharing a plane: the torso ends at z 12, this panel at 13.5
    // and the tie at 14.3.
    box(0, 128, 11.5f, 7.5f, 12, 2, 0xE8E8E8);
    box(0, 118, 12.8f, 3, 18, 1.5f, tieColour);
    box(-26, 110, -0.7f * v, 6, 28, 6.5f, bodyColour);
    if (armed) {
        box(22, 126, 18, 5.5f, 5.5f, 22, bodyColour);
        box(22, 128, 43, 2.5f, 4, 12, 0xC8D0D8);
    } else {
        box(26, 110, 0.7f * v, 6, 28, 6.5f, bodyColour);
    }
    box(0, 160, 0, 11, 13, 11.5f, 0xD8B094);
}

void Flush3DBatch(SDrawListSDL* drawList, const float* viewProj, const SMod3DVert* vertices, uint32_t vertexCount,
                  bool lines, bool xray)
{
    if (!drawList || !viewProj || !vertices || vertexCount == 0)
        return;
    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    // Vertices are already in world space, so the view-projection alone serves as the
    // object-to-clip matrix. viewProj must supply as many bytes as ObjectToClip holds.
    std::memcpy(vertexBlock.ObjectToClip, viewProj, sizeof vertexBlock.ObjectToClip);
    SFragmentUniformsSDL fragmentBlock;
    SDL_zero(fragmentBlock);
    for (float& m : fragmentBlock.Modulate)
        m = 1.0f;
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    // These settings replace parts of the opaque defaults, so they must follow DrawStateOpaque.
    state.blend = 1;   // (source - destination) x source alpha + destination
    state.blendA = 0;
    state.blendB = 1;
    state.blendC = 0;
    state.blendD = 1;
    state.depthTest = xray ? 1 : 2;
    // Only depth-tested triangles write depth; lines and x-ray shapes leave it untouched.
    state.depthWrite = !xray && !lines;
    state.lines = lines;
    state.cull = 0;
    const uint32_t uniform = DrawListAddUniforms(drawList, &vertexBlock, &fragmentBlock);
    SDrawVertexSDL* out = DrawListAddVertices(drawList, &state, nullptr, 2, uniform, 0, vertexCount);
    if (!out)
        return;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const SMod3DVert& v = vertices[i];
        out[i] = SDrawVertexSDL{v.x, v.y, v.z, 1.0f, 0.0f, 0.0f, v.r, v.g, v.b, v.a};
    }
}

void ModDraw3DFlush(SDrawListSDL* drawList, const float* viewProj)
{
    // Depth triangles go first because they write the depth that the depth-tested lines are then
    // tested against.
    static const EMod3DBatch kOrder[4] = {eMod3DTrianglesDepth, eMod3DLinesDepth, eMod3DTrianglesXray, eMod3DLinesXray};
    for (EMod3DBatch which : kOrder) {
        const SMod3DBatch batch = Batch(which);
        // The x-ray test relies on both x-ray values standing last in EMod3DBatch.
        Flush3DBatch(drawList, viewProj, batch.m_pVertices, *batch.m_pCount * batch.m_lCorners, batch.m_lCorners == 2,
                     which >= eMod3DTrianglesXray);
    }
}

uint32_t ModDraw3DCount(EMod3DBatch batch)
{
    return *Batch(batch).m_pCount;
}

// Only the first count x corners vertices belong to the current recording; those after them may be
// left from earlier frames.
const SMod3DVert* ModDraw3DVertices(EMod3DBatch batch)
{
    return Batch(batch).m_pVertices;
}
