// ZWheelChairLock ("WheelChairLock"): keeps a wheelchair on the actor seated in it. Every frame
// the chair takes the pose of the actor's "rocking" bone; an awake actor's body is tilted to the
// last ground probe's normal, and an actor on stairs is pushed. Script message 2325
// "disablewheelchairlock" switches it off.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZTK3Actor;

class ZWheelChairLock : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgDisable = 2325;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    int Command(unsigned short id, void* data) override;
    void FrameUpdate() override;

    // The actor's body group gets the last ground probe's normal as its up axis; its side and
    // forward axes are made square to it, and it keeps its position.
    void SetWheelChairOrientation();
    // The seated actor, while its ref still names it.
    ZTK3Actor* Actor() const;

    ZGEOMREF m_rActor;
    ZTK3Actor* m_pActor = nullptr;
    // The bone-name id of "rocking"; -1 when the animation data names no such bone.
    int32_t m_nRockingBone = -1;

    static const RTP::ZPropertyInfo Info;
};
