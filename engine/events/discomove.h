// ZDiscoMove ("DiscoMove"): sways its geom about its starting position along two sine waves
// per axis while a camera sees it, turning it towards a target or along its motion.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

class ZDiscoMove : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // Speeds in radians per tenth of a second, then the largest offsets: x, y, z.
    enum : int { kXSpeed1, kXSpeed2, kYSpeed1, kYSpeed2, kZSpeed1, kZSpeed2, kXMax, kYMax, kZMax, kWaveValues };
    float m_afWave[kWaveValues] = {};
    bool m_bFaceMotion = false;
    ZGEOMREF m_rLookAt;

    float m_afPhase[6] = {};    // x1, x2, y1, y2, z1, z2
    float m_vBase[3] = {};
    float m_vPrevious[3] = {};

    static const RTP::ZPropertyInfo Info;
};
