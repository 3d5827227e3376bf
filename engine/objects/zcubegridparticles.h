// ZCubeGridParticles: a cube grid that draws one weather box's particles inside each of its
// visible sub-boxes. At class init every drawable sub-box becomes a box record (the shape the
// renderer maps the particles into) and a cull record; the grid's own sub-boxes are released
// then, so its point test answers false afterwards.
#pragma once

#include "engine/foundation/spritevisikernel.h"
#include "engine/objects/weatherbox.h"
#include "engine/objects/zcubegrid.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZCameraSpace;

class ZCubeGridParticles : public ZCubeGrid {
public:
    static constexpr unsigned kClass = 0x2000E8;
    static constexpr int kMaxPlanes = 6;

    struct SClipPlanes {
        uint32_t m_lCount;
        float m_aPlanes[kMaxPlanes][4];
    };

    using ZCubeGrid::ZCubeGrid;
    ~ZCubeGridParticles() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    bool WantDrawBufferControl() override { return true; }
    virtual bool HasDrawUpdate() { return true; }
    using ZSTDOBJ::DrawBufferViewUpdate;
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;

    void CreateSpriteArraysFromBoxes();
    uint32_t CalcSubBoxHistoryMask(const ZSubBox& subBox) const;
    // Sends the sub-boxes visible inside the planes (in the grid's frame; a plane is n, d with
    // n·p + d > 0 outside) in batches of 32 through the box's view headers, with the given
    // transform (the grid's world transform when none is given). Returns the number of
    // sub-boxes drawn.
    int DrawVisible(void* drawBuffer, const float (*planes)[4], uint32_t planeCount, const float* matrix = nullptr,
                    const float* position = nullptr);
    // A view's clip planes (camera space) in the grid's frame, given the grid's transform
    // relative to the camera: a plane facing straight ahead is moved to the box's far distance,
    // one facing straight back to the near distance. Answers the number of planes written.
    uint32_t LocalClipPlanes(const ZCameraSpace& space, const float* matrix, const float* position,
                             float (*out)[4]) const;
    ZParticleBox* Box() const;

    uint32_t m_lAlpha = 0;
    uint32_t m_lColor = 0xA0A0A0A0u;
    ZGEOMREF m_rParticleBox = 0;

    SWeatherBoxRecord* m_pBoxRecords = nullptr;  // owned, one per drawable sub-box
    SParticleVisiItem* m_pCullRecords = nullptr;  // owned, one per drawable sub-box
    uint32_t m_lNumBoxes = 0;
    SClipPlanes m_ClipPlanes = {};

    static const RTP::ZPropertyInfo Info;
};
