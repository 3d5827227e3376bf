// Events placed on bodies in scene data. ZStartAnim puts a link object at a marker and starts a
// looped animation when the scene comes up, then removes itself. ZToggleStart collects start
// poses for a player body from marker geoms, which it consumes.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZLNKOBJ;
class ZPlayer;

class ZStartAnim : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;

    ZLNKOBJ* GetGeom() const;

    ZGEOMREF m_rStartMarker;
    ZRTString m_AnimName;
    bool m_bVariationName = false;
    float m_fSpeed = 1.0f;

    static const RTP::ZPropertyInfo Info;
};

class ZToggleStart : public ZBaseConRout {
public:
    // A pose: the 3x3 matrix, then the position.
    enum : int { kPoseWords = 12 };

    ZToggleStart();
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void End() override;
    // Never enabled: a call is an engine fault.
    void FrameUpdate() override;

    ZPlayer* GetGeom() const;
    // Appends the world matrix and position of every geom in the table that exists and deletes
    // that geom; the host and the groups holding it are left alone.
    void SetStartPoses(const REFTAB32& refs);
    int PoseCount() const { return m_Poses.Count(); }
    bool GetPose(int index, float* matrix, float* position) const;

    int32_t m_iValue = 0;
    REFTAB m_Poses;
    int32_t m_iPoseCounter = 0;

    static const RTP::ZPropertyInfo Info;

private:
    bool HoldsHost(const ZGEOM* geom) const;
};
