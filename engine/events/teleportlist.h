// CTelePortList ("TeleportList"): publishes itself as the scene value "rTeleportList" for the
// code that reads the teleport points of its list.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

class CTelePortList : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase* source) override;

    int32_t m_iCurrent = 0;
    uint32_t m_lValue = 0;
    ZGEOMREF m_rGeom;

    static const RTP::ZPropertyInfo Info;
};
