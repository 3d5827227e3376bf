// Small standard routines: a spinning object, events that publish a geom under a name in the
// scene's named values, a fog sampler for the camera and a texture scroller.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

// ZSpin ("Spin"): turns its geom continuously about a fixed axis while the camera is in its
// room; start and stop messages mark the phases of a spin.
class ZSpin : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    // Keeps the turning orientation on the circles its rows had at Init.
    virtual void CorrectMatrix(float* matrix);
    void SetStartSpinning(bool on);

    float m_vSpin[3] = {};   // degrees per 1/60 s in level data; radians in the parent's frame after Init
    bool m_bStopping = false;
    bool m_bStarting = false;
    bool m_bStarted = false;
    TIMETYPE m_tStamp;

    float m_vAxis[3] = {};
    float m_afComponent[3] = {};   // per row (elements 0-2, 3-5, 6-8): along the axis
    float m_afRadius[3] = {};      // and the radius of its circle about the axis
    unsigned short m_msgStart = 0;
    unsigned short m_msgStop = 0;

    static const RTP::ZPropertyInfo Info;
};

// ZSetZDefine ("ZSetZDefine"): at Init stores its geom's (or its parent group's) ref under a
// name in the scene's named values, then removes itself.
class ZSetZDefine : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase* source) override;

    bool m_bUseParent = false;
    ZRTString m_sName;

    static const RTP::ZPropertyInfo Info;
};

// CRegisterSceneValName ("RegisterSceneValName"): setting the name stores the own geom's ref
// under it; the event removes itself at Init.
class CRegisterSceneValName : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void SetName(const ZRTString& name);

    ZRTString m_sName;
    bool m_bWritten = false;

    static const RTP::ZPropertyInfo Info;
};

// CCameraFog ("CameraFog"): each frame reads its picture's colour at the target's position
// into the scene values "CameraFogBegin" (red) and "CameraFogFull" (blue).
class CCameraFog : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void FrameUpdate() override;

    ZGEOMREF m_rTarget;

    static const RTP::ZPropertyInfo Info;
};

// ZScrollTexture ("ScrollTexture"): nothing provides its texture-animation record, so the
// event removes itself at Init.
class ZScrollTexture : public ZBaseConRout {
public:
    ZScrollTexture();
    void Init() override { Remove(); }

    unsigned short m_msgStart = 0;
    unsigned short m_msgStop = 0;
};
