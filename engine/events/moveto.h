// ZMoveTo ("MoveTo"): moves its geom into another group once at Init, then removes itself.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

class ZMoveTo : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;

    ZGEOMREF m_rTarget;

    static const RTP::ZPropertyInfo Info;
};
