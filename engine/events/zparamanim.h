// ZParamAnim ("ParamAnim"): plays the keyed rendering parameters of its geom's chunk 0x80004:
// a geom with a primitive gets a private copy of it for the playback to change, a camera takes
// its field of view and background colour from the keys. Starts on a message, pauses, plays
// only while the camera is in the geom's room unless told otherwise, and deletes or deactivates
// its geom at the end.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/rtanimparam.h"
#include "engine/scene/zmsg.h"

class ZCAMERA;

class ZParamAnim : public ZBaseConRout {
public:
    enum EPhase : int32_t { eNeutral = 0, eRandom = 1, eSiblingSharedRandom = 2 };
    static constexpr int kParamChunk = 0x80004;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    int GetEventPriority() override { return 4; }
    void Init() override;
    void PostInit() override;
    void CopyData(ZEventBase* source) override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // Seconds of game time from which the animation counts, moved back by the start phase.
    float PhasedFrameTime();
    void RegisterMessages();

    // The camera's field of view (degrees) and background colour (0x00RRGGBB), through the
    // camera's setters.
    virtual void SetCameraFOV(ZCAMERA& camera, float degrees);
    virtual void SetCameraBackColor(ZCAMERA& camera, uint32_t colour);
    // The background colour that key 0x100002 stands for: the key's value read as the number
    // 0x00RRGGBB (truncated; below 0 or not a number gives 0, above 0xFFFFFF gives 0xFFFFFF).
    static uint32_t BackColorOfKey(float value);

    bool m_bDeleteOnEnd = false;
    TIMETYPE m_tPauseTime;
    TIMETYPE m_tStartTime;
    float m_fStartOffset = 0.0f;
    float m_fEndTime = 0.0f;
    ZMsg m_msgStart;
    bool m_bRunOffscreen = false;
    bool m_bLoop = false;
    float m_fFPS = 0.0f;
    int32_t m_ePhase = eNeutral;

    ZRunParamAnim m_Anim;
    unsigned short m_msgPause = 0;
    unsigned short m_msgUnPause = 0;

    static const RTP::ZPropertyInfo Info;

private:
    // The phased start time in ticks.
    int32_t PhasedStartTicks();
    // Removes the event when the geom has neither a primitive nor is a camera, or has no usable
    // keys; true when it stays.
    bool CreatePlayback(bool loop);
    void CameraRule();
    // The end of the animation: the geom deleted or made inactive.
    void Finish();
};
