// What a view of the crowd sees: rays traced from the camera cell over the flow block's coarse
// occlusion bit plane, grown by one cell; per-row spans of the flow map under the view's frustum
// (also answering polygon queries); the visible cells' instance lists bucketed by distance from
// the camera cell; the distances at which the coarser levels of detail take over; and the store
// of per-frame drawing records handed to the renderer as bone arrays.
#pragma once

#include "game/actors/hflow.h"

#include <cstdint>

// A bit plane of `width` x `height` cells: cell (x, y) is bit x mod 8 of byte y x width / 8 + x / 8.
struct ZFlowBitPlane {
    uint32_t m_lWidth = 0, m_lHeight = 0;
    const uint8_t* m_pBits = nullptr;
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && uint32_t(x) < m_lWidth && uint32_t(y) < m_lHeight; }
    bool Get(int x, int y) const { return (m_pBits[size_t(y) * (m_lWidth / 8) + x / 8] >> (x % 8)) & 1; }
};
struct ZFlowWritablePlane : ZFlowBitPlane {
    uint8_t* m_pWrite = nullptr;
    void Set(int x, int y) { m_pWrite[size_t(y) * (m_lWidth / 8) + x / 8] |= uint8_t(1u << (x % 8)); }
};

namespace ZHFlowVisibility {

// Rays from the apex to every step of the edge from b towards c (the edge's end not reached), in
// cells of the planes; each ray sets the cells it crosses in `out` until an occluding cell.
void TraceTriangle(const float* apex, const float* b, const float* c, ZFlowWritablePlane& out,
                   const ZFlowBitPlane& occluders);
// The camera point and four far corners (x and y from -0.5 to 0.5 across the map): the four
// triangles camera, corner k, corner k + 1.
void TraceVisibleMap(const float* points, ZFlowWritablePlane& out, const ZFlowBitPlane& occluders);
// Grows the set cells by one in all eight directions (every row, the last included).
void ExtendVisibleMap(ZFlowWritablePlane& plane);
// Widens the per-row spans (`rows` entries each) by the segment p0-p1 in map cells.
void AddLineMaxMin(float* minima, float* maxima, int rows, const float* p0, const float* p1);
// The level-of-detail limits in Chebyshev cells for a field of view (radians) and character
// detail (1 to 4).
void DetailLimits(float fieldOfView, int detail, int* limits);

}  // namespace ZHFlowVisibility

// The visible cells of one view, bucketed by Chebyshev distance from the camera cell.
struct ZVisibleFlowInstances {
    enum { kBuckets = 256, kMaxEntries = 4000 };
    struct SEntry {
        ZHFlow::ZFlowInstance* m_pFirst;
        int16_t m_nNext;
    };
    int16_t m_nCameraX = 0, m_nCameraY = 0;
    int16_t m_anHeads[kBuckets];
    SEntry m_aEntries[kMaxEntries];
    int m_nEntries = 0;

    ZVisibleFlowInstances();
    void Add(ZHFlow::ZFlowInstance* first, int x, int y);
};

// One drawn instance: world rotation (engine row order) and position, bone set, light record.
struct SFlowBoneInstance {
    float m_mMatrix[9];
    float m_vPos[3];
    const float* m_pBones;
    const uint8_t* m_pLight;
};

// Drawing records and the arrays that hand them to the renderer, double-buffered by frame.
class ZBoneArrayManager {
public:
    using SInstance = SFlowBoneInstance;
    struct SBonesArray {
        uint32_t m_lCount;
        SInstance* m_pInstances;
    };
    static const float* ResetBones();

    ~ZBoneArrayManager();
    bool Init(uint32_t arrays, uint32_t instances, bool doubleBuffered);
    void Flip();
    void Reset() { m_lUsedInstances = m_lUsedArrays = 0; }
    SBonesArray* GetBoneArray(uint32_t n);
    SInstance* GetBoneInstances(uint32_t n);
    uint32_t Free() const { return m_lPerBuffer - m_lUsedInstances; }

    uint32_t m_lTotal = 0;
    uint32_t m_lUsedInstances = 0;
    uint32_t m_lPerBuffer = 0;
    uint32_t m_lArrays = 0;
    uint32_t m_lUsedArrays = 0;
    SBonesArray* m_pArrays = nullptr;
    SInstance* m_pInstances = nullptr;
    SInstance* m_pCurrent = nullptr;
};
