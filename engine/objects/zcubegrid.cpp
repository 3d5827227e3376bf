/*
 * Builds a volume from raw scene data and answers point queries against it. The property setter
 * hands the data to SetSubBoxes, which replaces the owned array, clears bad neighbour links, works
 * out the bounds and, once the object has its base geom, passes them on through CalcCenSize. A
 * point test goes from the grid to a sub-box, to its five tetrahedra, to the four faces of each,
 * and stops at the first tetrahedron that holds the point. The array and its count must change
 * together, because the loops over sub-boxes rely on the count.
 */
#include "engine/objects/zcubegrid.h"

#include "engine/foundation/proptypes.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZCubeGrid, ZCubeGrid::kClass, "ZSTDOBJ")

namespace {

const bool s_bCubeGridRegistered = ZRegisterGeomClass<ZCubeGrid>();

void GetSubBoxes(ZCubeGrid&, ZRawData&)
{
    RTP::WriteOnlyProperty("the sub-boxes of a cube grid");
}
void SetSubBoxes(ZCubeGrid& grid, const ZRawData& data)
{
    grid.SetSubBoxes(data);
}

const RTP::ZPropertyBase s_SubBoxes = {nullptr, nullptr, RTP::kSceneStream, RTP::kAccessor<GetSubBoxes, SetSubBoxes>};

// Corner numbers of the five tetrahedra a sub-box splits into, in test order.
constexpr int kTetraCorners[5][4] = {{0, 1, 3, 4}, {1, 2, 3, 6}, {1, 4, 5, 6}, {3, 6, 7, 4}, {1, 3, 4, 6}};
// Faces of a tetrahedron (a, b, c) by corner number.
constexpr int kTetraFaces[4][3] = {{0, 1, 2}, {3, 1, 0}, {3, 2, 1}, {3, 0, 2}};

}  // namespace

const RTP::ZPropertyInfo ZCubeGrid::Info = {&s_SubBoxes, &ZSTDOBJ::Info, "ZCubeGrid"};

ZCubeGrid::~ZCubeGrid()
{
    FreeSubBoxes();
}

void ZCubeGrid::FreeSubBoxes()
{
    delete[] m_pSubBoxes;
    m_pSubBoxes = nullptr;
    m_lNumSubBoxes = 0;
}

void ZCubeGrid::MakeDefaultSubBox(ZSubBox& out)
{
    std::memset(&out, 0, sizeof(out));
    out.m_iNumber = 1;
    // Each face (+x, +y), (+x, -y), (-x, -y), (-x, +y); the +z face first.
    static const float kXY[4][2] = {{100, 100}, {100, -100}, {-100, -100}, {-100, 100}};
    // The low two bits of i pick the x and y pair and i < 4 picks the face, so corner 6 takes
    // kXY[2] and lies at (-100, -100, -100).
    for (int i = 0; i < 8; ++i) {
        out.m_aCorners[i][0] = kXY[i & 3][0];
        out.m_aCorners[i][1] = kXY[i & 3][1];
        out.m_aCorners[i][2] = i < 4 ? 100.0f : -100.0f;
    }
}

void ZCubeGrid::SetSubBoxes(const ZRawData& data)
{
    if (!data.m_pData || data.m_lSize == 0)
        return;
    const char* name = m_pBaseGeom ? GetName() : "";
    if (data.m_lSize < kHeaderBytes) {
        SDL_Log("scene: cube grid '%s': sub-box data of %u bytes is shorter than its header", name, data.m_lSize);
        return;
    }
    uint32_t carries;
    std::memcpy(&carries, data.m_pData, 4);
    if (carries != 0) {
        // A sub-box is 31 words of 4 bytes, and an incomplete one at the end is ignored: 300 bytes
        // leave 268 after the header, which is 67 words, so n is 2.
        const uint32_t n = ((data.m_lSize - kHeaderBytes) / 4) / 31;
        std::memcpy(m_vCellSize, data.m_pData + 20, sizeof(m_vCellSize));
        FreeSubBoxes();
        if (n > 0) {
            m_pSubBoxes = new ZSubBox[n];
            std::memcpy(m_pSubBoxes, data.m_pData + kHeaderBytes, size_t(n) * sizeof(ZSubBox));
            m_lNumSubBoxes = n;
        }
        uint32_t dropped = 0;
        for (uint32_t i = 0; i < n; ++i) {
            for (uint16_t& link : m_pSubBoxes[i].m_aNeighbours) {
                // Links are 1-based, so n itself is valid: with two sub-boxes a link of 2 stays
                // and a 3 becomes 0. Later lookups by link - 1 then stay inside the array.
                if (link > n) {
                    link = 0;
                    ++dropped;
                }
            }
        }
        if (dropped)
            SDL_Log("scene: cube grid '%s': %u neighbour links past its %u sub-boxes dropped", name, dropped, n);
    }
    // A zero first word skips the rebuild, so sub-boxes already held survive and just have their
    // bounds worked out again.
    if (m_lNumSubBoxes > 0)
        CalcBounds();
    if (m_lNumSubBoxes == 0) {
        m_pSubBoxes = new ZSubBox[1];
        MakeDefaultSubBox(m_pSubBoxes[0]);
        m_lNumSubBoxes = 1;
        for (int k = 0; k < 3; ++k) {
            m_vHalfSize[k] = 100.0f;
            m_vCellSize[k] = 100.0f;
        }
    }
    if (m_pBaseGeom)
        CalcCenSize();
}

void ZCubeGrid::CalcBounds()
{
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (uint32_t i = 0; i < m_lNumSubBoxes; ++i) {
        const ZSubBox& box = m_pSubBoxes[i];
        if (box.m_iFlags & kExcluded)
            continue;
        for (const float* corner : box.m_aCorners) {
            for (int k = 0; k < 3; ++k) {
                const float v = box.m_vOrigin[k] + corner[k];
                // The first corner seeds all three axes, since any turns true after the k loop.
                // Starting from 0 would pull the frame's origin into the bounds of a grid that
                // lies away from it.
                lo[k] = any ? std::fmin(lo[k], v) : v;
                hi[k] = any ? std::fmax(hi[k], v) : v;
            }
            any = true;
        }
    }
    // Every sub-box flagged: the bounds stay as they were.
    if (!any)
        return;
    for (int k = 0; k < 3; ++k) {
        m_vHalfSize[k] = (hi[k] - lo[k]) / 2.0f;
        m_vCentre[k] = hi[k] - m_vHalfSize[k];
    }
}

void ZCubeGrid::CalcCenSize()
{
    SetCen(m_vCentre);
    SetSize(m_vHalfSize);
    float size[3];
    GetSize(size);
    SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

void ZCubeGrid::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    Display(true);
}

bool ZCubeGrid::IsLocalPointInside(const float* point) const
{
    for (uint32_t i = 0; i < m_lNumSubBoxes; ++i) {
        if (CheckPointInsideSubBox(point, m_pSubBoxes[i]))
            return true;
    }
    return false;
}

bool ZCubeGrid::CheckPointInsideSubBox(const float* point, const ZSubBox& subBox) const
{
    float tetras[20][3];
    GetThetrasFromSubBox(tetras, subBox);
    for (int t = 0; t < 5; ++t) {
        if (CheckPointInsideThetra(point, tetras + 4 * t))
            return true;
    }
    return false;
}

bool ZCubeGrid::CheckPointInsideThetra(const float* point, const float (*tetra)[3]) const
{
    for (const int* face : kTetraFaces) {
        const float* a = tetra[face[0]];
        const float* b = tetra[face[1]];
        const float* c = tetra[face[2]];
        const float ca[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float ba[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float n[3] = {ca[1] * ba[2] - ca[2] * ba[1], ca[2] * ba[0] - ca[0] * ba[2], ca[0] * ba[1] - ca[1] * ba[0]};
        const float d = (point[0] - a[0]) * n[0] + (point[1] - a[1]) * n[1] + (point[2] - a[2]) * n[2];
        // The normal (c - a) x (b - a) points out of the tetrahedron for the corner order of the
        // tables, so a positive d is outside this face. A d of 0 passes, so points on a face
        // shared by two tetrahedra are not lost.
        if (d > 0.0f)
            return false;
    }
    return true;
}

// Four tetrahedra cut off corners 0, 2, 5 and 7, and the fifth, on corners 1, 3, 4 and 6, fills
// the middle. The centre of the default box fails the first four and is found in the fifth.
void ZCubeGrid::GetThetrasFromSubBox(float (*out)[3], const ZSubBox& subBox) const
{
    for (int t = 0; t < 5; ++t) {
        for (int v = 0; v < 4; ++v) {
            const float* corner = subBox.m_aCorners[kTetraCorners[t][v]];
            for (int k = 0; k < 3; ++k)
                out[4 * t + v][k] = subBox.m_vOrigin[k] + corner[k];
        }
    }
}
