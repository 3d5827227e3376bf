// ZMatPosAnim ("MatPosAnim"): plays the keyed orientation and position animation of its geom's
// "KEYS" chunk relative to a base transform; starts on a message, stops and continues, plays
// only while the camera is in the geom's room unless told otherwise, and removes or deactivates
// its geom when a single run ends.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/rtanimmatpos.h"
#include "engine/scene/zmsg.h"

class ZMatPosAnim : public ZBaseConRout {
public:
    enum EPhase : int32_t { eNeutral__ = 0, eRandom__ = 1, eSiblingSharedRandom__ = 2 };
    // The chunk id: the four letters KEYS in one little-endian word.
    static constexpr int kKeysChunk = 'K' | ('E' << 8) | ('Y' << 16) | ('S' << 24);

    ZMatPosAnim();

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    int GetEventPriority() override { return 4; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // Places the geom at the keys' transform at game time `seconds`; the playback's result
    // (negative once a single run has ended).
    float SetAnimFrameTime(float seconds);
    virtual void SetRotMat(const float* matrix);
    void SetOffset(const float* vector);
    void RunOffscreen(bool on);

    ZMsg m_msgStart;
    float m_vOffset[3] = {};
    float m_vPivot[3] = {};
    float m_mBase[9];
    bool m_bRemoveOnEnd = true;
    bool m_bDeactivateOnEnd = false;
    bool m_bRemoveParent = false;
    bool m_bRunOffscreen = false;
    bool m_bPivotRelative = false;
    bool m_bLoop = true;
    bool m_bApplyAtInit = false;
    bool m_bRelative = true;
    bool m_bAutoStart = true;
    bool m_bRunning = true;
    float m_mRotation[9];
    TIMETYPE m_tStopTime;
    float m_fTimeOffset = 0.0f;
    float m_fFrameParam = 0.0f;
    float m_fFPS = 25.0f;
    int32_t m_nFrameStart = 0;
    int32_t m_nFrameEnd = 0;
    int32_t m_ePhase = eNeutral__;

    ZRunMatPosAnim m_Anim;
    float m_fCurrentFrame = 0.0f;   // the playback's last result

    static ZMessageResolver s_msgGetFrameNr;
    static ZMessageResolver s_msgStopAnim;
    static ZMessageResolver s_msgForceStopAnim;
    static ZMessageResolver s_msgRunOffScreen;
    static ZMessageResolver s_msgContinueAnim;
    static ZMessageResolver s_msgFrameCurrent;
    static ZMessageResolver s_msgReloadRelativePos;
    static const RTP::ZPropertyInfo Info;

private:
    // The playback at `ticks`: orientation and position.
    float Keys(int32_t ticks, float* matrix, float* position);
    float ApplyAt(int32_t ticks);
    // Makes the animation start exactly where the geom stands at `ticks`.
    void Rebase(int32_t ticks);
    void Ended();
};
