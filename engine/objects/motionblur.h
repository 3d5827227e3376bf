// ZMotionBlur: a per-body record of the previous frame's transform, meant for a motion-blur
// draw. It draws itself (owner draw) and keeps its history of up to 16 bodies, but draws
// nothing.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZMotionBlur : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x2000F4;
    static constexpr int kRecords = 16;
    // A record not used for this long (a quarter of a second) is dropped.
    static constexpr int32_t kStaleTicks = 256;

    struct SRecord {
        uint64_t m_rGeom;
        uint32_t m_lBone;
        float m_vPosition[3];
        float m_aMatrix[9];
        int32_t m_lLastUsed;
        bool m_bFresh;
    };

    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    // Keeps the history of its own geom (bone 0); nothing is drawn.
    virtual void Draw(void* render, void* camera, const float* matrix, const float* position);
    // The record of (geom, bone), dropping stale records on the way; a free one (fresh) when
    // there is none; null when all 16 are in use.
    SRecord* GetObject(uint64_t geom, uint32_t bone);

    SRecord m_aRecords[kRecords] = {};
    uint32_t m_lUsed = 0;
    // Steps taken between the last and the new transform by the last Draw (nothing is drawn).
    int m_iLastSteps = 0;

    static const RTP::ZPropertyInfo Info;
};
