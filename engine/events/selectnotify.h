// ZSelectNotify ("SelectNotify"): on a list object, points the camera at the member that the
// last "MSG_CHOICEMADE" chose (at first the player found in the list): through "CamFollowGeom"
// to every camera controller of the scene's "CameraControlList", or else the scene's
// "CameraControl" camera event's SetFollowGeom.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

class ZSelectNotify : public ZBaseConRout {
public:
    static constexpr int32_t kNoSelection = 100000;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 3; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    unsigned long m_rCameraControlList = 0;
    uint32_t m_rCameraControl = 0;
    uint16_t m_msgCamFollowGeom = 0;
    int32_t m_iSelected = kNoSelection;
    uint16_t m_msgChoiceMade = 0;
    ZGEOMREF m_rCurrent;

    static const RTP::ZPropertyInfo Info;
};
