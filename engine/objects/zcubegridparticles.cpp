/*
 * Turns a grid's sub-boxes into draw and cull records, then culls them for a view and sends the
 * visible ones out with the prim of one particle box. ClassInit hides the referenced box and
 * builds the records, and the grid gives up its sub-boxes at that point. DrawBufferViewUpdate
 * later updates the box, brings the view's planes into the grid's frame and calls DrawVisible. The
 * two record arrays run in parallel: an index found by culling one selects the shape to draw from
 * the other, so they must be filled and replaced together.
 */
#include "engine/objects/zcubegridparticles.h"

#include "engine/foundation/scratchpad.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZCubeGridParticles, ZCubeGridParticles::kClass, "ZCubeGrid")

namespace {

const bool s_bCubeGridParticlesRegistered = ZRegisterGeomClass<ZCubeGridParticles>();

using CG = ZCubeGridParticles;
using RTP::kMember;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_Box = {nullptr, nullptr, kSceneStream, kMember<&CG::m_rParticleBox>};
const RTP::ZPropertyBase s_Color = {&s_Box, nullptr, kSceneStream, kMember<&CG::m_lColor>};
const RTP::ZPropertyBase s_Alpha = {&s_Color, nullptr, kSceneStream, kMember<&CG::m_lAlpha>};

}  // namespace

const RTP::ZPropertyInfo ZCubeGridParticles::Info = {&s_Alpha, &ZCubeGrid::Info, "ZCubeGridParticles"};

ZCubeGridParticles::~ZCubeGridParticles()
{
    delete[] m_pBoxRecords;
    delete[] m_pCullRecords;
}

// The reference may name an object of another class, so the type is checked before the cast, and
// callers get null in that case too.
ZParticleBox* ZCubeGridParticles::Box() const
{
    ZGEOM* geom = ZGEOM::RefToPtr(m_rParticleBox);
    return geom && geom->IsA<ZParticleBox>() ? static_cast<ZParticleBox*>(geom) : nullptr;
}

void ZCubeGridParticles::ClassInit()
{
    if (ZParticleBox* box = Box()) {
        box->Hide(true);
        CreateSpriteArraysFromBoxes();
    } else {
        m_rParticleBox = 0;
    }
    // The alpha is ORed into the top byte, so bits already set there stay: 0x00A0A0A0 with alpha
    // 0x80 gives 0x80A0A0A0, while the default colour keeps its 0xA0 bits.
    m_lColor |= m_lAlpha << 24;
}

// Starts with 28 bits set and clears the bit of a surrounding cell when the links lead to an
// excluded sub-box there. A cell without a sub-box keeps its bit, as do bit 13, the sub-box
// itself, and bit 27, which no cell maps to. It has to run while m_pSubBoxes still exists.
uint32_t ZCubeGridParticles::CalcSubBoxHistoryMask(const ZSubBox& subBox) const
{
    uint32_t mask = 0x0FFFFFFF;
    // Neighbour slots: -x 0, +x 1, -y 2, +y 3, -z 4, +z 5.
    auto step = [&](const ZSubBox* from, int slot) -> const ZSubBox* {
        if (!from)
            return nullptr;
        const uint16_t n = from->m_aNeighbours[slot];
        return n && n <= m_lNumSubBoxes ? &m_pSubBoxes[n - 1] : nullptr;
    };
    for (int dz = -1; dz <= 1; ++dz) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy && !dz)
                    continue;
                // Diagonal cells are reached one axis at a time, x then y then z, and a missing
                // link on the way ends the walk even if another route exists.
                const ZSubBox* at = &subBox;
                if (dx)
                    at = step(at, dx < 0 ? 0 : 1);
                if (dy)
                    at = step(at, dy < 0 ? 2 : 3);
                if (dz)
                    at = step(at, dz < 0 ? 4 : 5);
                // One step along +x gives 2 + 3 + 9 = bit 14; +x together with -y gives 2 + 0 + 9
                // = bit 11.
                if (at && (at->m_iFlags & kExcluded))
                    mask &= ~(1u << ((dx + 1) + 3 * (dy + 1) + 9 * (dz + 1)));
            }
        }
    }
    return mask;
}

void ZCubeGridParticles::CreateSpriteArraysFromBoxes()
{
    delete[] m_pBoxRecords;
    delete[] m_pCullRecords;
    m_pBoxRecords = m_lNumSubBoxes ? new SWeatherBoxRecord[m_lNumSubBoxes]() : nullptr;
    m_pCullRecords = m_lNumSubBoxes ? new SParticleVisiItem[m_lNumSubBoxes]() : nullptr;
    m_lNumBoxes = 0;
    // Each point is a corner of the -x face, and the edge of the same index runs from it to the +x
    // face. In the default box point 0 is (-100, -100, -100) and its edge is (200, 0, 0).
    static const int kPoints[4] = {6, 2, 7, 3};
    static const int kEdges[4][2] = {{5, 6}, {1, 2}, {4, 7}, {0, 3}};
    for (uint32_t i = 0; i < m_lNumSubBoxes; ++i) {
        const ZSubBox& s = m_pSubBoxes[i];
        if (s.m_iFlags & kExcluded)
            continue;
        SWeatherBoxRecord& r = m_pBoxRecords[m_lNumBoxes];
        SParticleVisiItem& c = m_pCullRecords[m_lNumBoxes];
        for (int p = 0; p < 4; ++p) {
            for (int k = 0; k < 3; ++k) {
                r.m_aPoints[p][k] = s.m_aCorners[kPoints[p]][k] + s.m_vOrigin[k];
                r.m_aEdges[p][k] = s.m_aCorners[kEdges[p][0]][k] - s.m_aCorners[kEdges[p][1]][k];
            }
        }
        r.m_lCellMask = CalcSubBoxHistoryMask(s);
        std::memcpy(c.m_vCentre, s.m_vOrigin, sizeof(c.m_vCentre));
        float radius = 0.0f;
        for (int v = 0; v < 8; ++v) {
            const float* corner = s.m_aCorners[v];
            radius = std::fmax(radius, std::sqrt(corner[0] * corner[0] + corner[1] * corner[1] + corner[2] * corner[2]));
            for (int k = 0; k < 3; ++k) {
                // Truncated into 16 bits; a corner beyond that range is clamped.
                const float f = std::fmax(-32768.0f, std::fmin(32767.0f, corner[k]));
                c.m_Corners[v][k] = int16_t(std::isnan(f) ? 0.0f : f);
            }
        }
        c.m_fRadius = radius;
        ++m_lNumBoxes;
    }
    FreeSubBoxes();
}

int ZCubeGridParticles::DrawVisible(void* drawBuffer, const float (*planes)[4], uint32_t planeCount,
                                    const float* matrixIn, const float* positionIn)
{
    auto* buffer = static_cast<ZDrawBuffer*>(drawBuffer);
    ZParticleBox* box = Box();
    if (!buffer || !box || box->m_lPrim == 0 || m_lNumBoxes == 0)
        return 0;
    m_ClipPlanes.m_lCount = planeCount > kMaxPlanes ? kMaxPlanes : planeCount;
    // Unused entries keep a zero normal and get a huge negative d, so n·p + d is -1.0e30 at every
    // point and counts as inside.
    float six[kMaxPlanes][4] = {};
    for (uint32_t p = 0; p < m_ClipPlanes.m_lCount; ++p) {
        std::memcpy(m_ClipPlanes.m_aPlanes[p], planes[p], sizeof(float) * 4);
        std::memcpy(six[p], planes[p], sizeof(float) * 4);
    }
    // Missing planes cut nothing.
    for (uint32_t p = m_ClipPlanes.m_lCount; p < kMaxPlanes; ++p)
        six[p][3] = -1.0e30f;
    const int visible = ZParticleBox_CalcVisi(m_pCullRecords, &six[0][0], int(m_lNumBoxes));
    // The cull call leaves the indices of the visible records in the shared scratchpad, so nothing
    // may reuse that area before the loop below ends.
    const auto* index = reinterpret_cast<const uint32_t*>(g_Scratchpad + kScratchpadVisibleParticles);
    float matrix[9], position[3];
    if (matrixIn && positionIn) {
        std::memcpy(matrix, matrixIn, sizeof(matrix));
        std::memcpy(position, positionIn, sizeof(position));
    } else {
        GetRootTM(matrix, position);
    }
    int drawn = 0;
    // With 70 visible sub-boxes the batches hold 32, 32 and 6. When the view headers run out the
    // rest is left undrawn and the returned count is smaller, 64 for two headers.
    while (drawn < visible) {
        SWeatherSpriteArray* h = box->NextViewHeader();
        if (!h)
            break;
        h->m_fNear = ZParticleBox::kNear;
        h->m_fFar = box->m_fFarDistance;
        h->m_pClipPlanes = &m_ClipPlanes;
        h->m_lColor = m_lColor;
        h->m_fDirectionScale = box->m_fDirectionScale;
        h->m_lNumBoxes = 0;
        while (drawn < visible && h->m_lNumBoxes < uint32_t(SWeatherSpriteArray::kMaxBoxes))
            h->m_apBoxes[h->m_lNumBoxes++] = &m_pBoxRecords[index[drawn++]];
        buffer->DrawSpriteArray(int32_t(box->m_lPrim), reinterpret_cast<uint32_t*>(h), matrix, position, 9, true, 0);
    }
    return drawn;
}

uint32_t ZCubeGridParticles::LocalClipPlanes(const ZCameraSpace& space, const float* matrix, const float* position,
                                             float (*out)[4]) const
{
    // Normals this close to the view axis are the near and far planes.
    constexpr float kAxis = 0.9998779f;
    const ZParticleBox* box = Box();
    const uint32_t count = space.m_nClipPlanes < uint32_t(kMaxPlanes) ? space.m_nClipPlanes : uint32_t(kMaxPlanes);
    for (uint32_t p = 0; p < count; ++p) {
        const float* plane = space.m_aClipPlanes[p];
        float d = plane[3];
        if (box && plane[2] > kAxis)
            d = -box->m_fFarDistance;
        else if (plane[2] < -kAxis)
            d = ZParticleBox::kNear;
        // n·(p·R + t) + d = (R n)·p + (n·t + d).
        vmtmul(out[p], plane, matrix);
        // For an unrotated grid 50 ahead of the camera and a far distance of 1000, the far plane
        // gets d = 50 - 1000 = -950, so it lies 950 ahead of the grid's origin.
        out[p][3] = plane[0] * position[0] + plane[1] * position[1] + plane[2] * position[2] + d;
    }
    return count;
}

bool ZCubeGridParticles::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    // The box moves with its grid even while it is hidden itself.
    ZParticleBox* box = Box();
    if (!box)
        return false;
    box->DrawUpdate();
    const auto* space = static_cast<const ZCameraSpace*>(cameraSpace);
    if (!space)
        return DrawVisible(drawBuffer, nullptr, 0) > 0;
    // Mirror views draw no weather.
    if (space->IsMirror())
        return false;
    float matrix[9], position[3];
    GetRootTM(matrix, position);
    // Replaces the world transform with the one relative to the camera. The planes and the draw
    // call must both use this result, or the culling would not match what is drawn.
    space->GetLocalMatPos(matrix, position);
    float planes[kMaxPlanes][4];
    const uint32_t count = LocalClipPlanes(*space, matrix, position, planes);
    return DrawVisible(drawBuffer, planes, count, matrix, position) > 0;
}
