// ZParticleEmitter: feeds the scene's particle controller. While it runs it emits bursts of one
// template's particles at a steady or animated rate, spread over a volume, a cone of directions
// and the path it moved along since the previous frame. It starts by itself or on a message,
// repeats, ends after a set time (deleting itself unless told to stop instead), updates only
// while in view unless global, and takes a push from explosion splashes. An emitter drawn by
// its owner inside an item follows the item's main geom.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZParticleEmitter : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x2000FF;
    static constexpr uint32_t kNoTrack = 0xFFFFFFFFu;
    // Flag byte: the five scene booleans, then running and first-step.
    enum : uint8_t {
        kGlobal = 0x01,
        kHide = 0x02,
        kLighting = 0x04,
        kAutoStart = 0x08,
        kDeactivate = 0x10,
        kRunning = 0x20,
        kFirstStep = 0x40,
    };
    static constexpr unsigned short kMsgNotDrawn = 2053;
    static constexpr unsigned short kMsgDrawn = 2054;

    ZParticleEmitter(const char* name, ZBaseGeom* record);

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short msg, void* data) override;
    void CopyData(const ZGEOM* source) override;

    virtual void FinishInit();
    virtual void UpdateAnimatedParameters();
    // A start: the start and next-emission times, running; the class frame call is enabled
    // when the emitter is global or, for a restart, on screen.
    void Start(bool restart);

    bool Flag(uint8_t bit) const { return (m_Flags & bit) != 0; }
    void SetFlag(uint8_t bit, bool on) { m_Flags = uint8_t(on ? (m_Flags | bit) : (m_Flags & ~bit)); }
    void GetbGlobal(bool& v) const { v = Flag(kGlobal); }
    void SetbGlobal(bool v) { SetFlag(kGlobal, v); }
    void GetbHide(bool& v) const { v = Flag(kHide); }
    void SetbHide(bool v) { SetFlag(kHide, v); }
    void GetbLighting(bool& v) const { v = Flag(kLighting); }
    void SetbLighting(bool v) { SetFlag(kLighting, v); }
    void GetbAutoStart(bool& v) const { v = Flag(kAutoStart); }
    void SetbAutoStart(bool v) { SetFlag(kAutoStart, v); }
    void GetbDeactivate(bool& v) const { v = Flag(kDeactivate); }
    void SetbDeactivate(bool v) { SetFlag(kDeactivate, v); }
    void SetszParticleTemplateName(const char* name);

    float m_vEmitExtents[3] = {0.0f, 0.0f, 0.0f};
    int16_t m_nParticlesPerStep = 0;
    float m_vSpread[3] = {0.0f, 0.0f, 0.0f};
    float m_fInterval = 0.0f;
    float m_fDuration = 0.0f;
    float m_fConeMin = 0.0f;
    float m_fConeMax = 0.0f;
    float m_vVelocity[3] = {0.0f, 0.0f, 0.0f};
    float m_fSpeedVariation = 0.0f;
    float m_fInheritVelocity = 0.0f;
    float m_fStartDelay = 0.0f;
    ZGEOMREF m_rTemplate = 0;
    uint32_t m_lRateTrack = kNoTrack;
    uint32_t m_lVelocityTrack = kNoTrack;
    bool m_bRepeat = false;
    float m_fRepeatInterval = 0.0f;
    int32_t m_iRepeatCount = 0;
    bool m_bBoundsFromParent = false;
    bool m_bBoxDistribution = false;
    ZMsg m_msgRestart;
    TIMETYPE m_StartTime;
    TIMETYPE m_NextEmission;
    float m_vSplash[3] = {0.0f, 0.0f, 0.0f};
    ZGEOMREF m_rController = 0;
    uint32_t m_lTemplateIndex = 0;
    float m_vLastPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_fChainLife = 0.0f;
    uint8_t m_Flags = 0;
    float m_fStartSeconds = 0.0f;
    bool m_bTrackTold = false;   // a damaged track was reported (once per emitter)
    ZRTString m_szTemplateName;  // the scene's template name, used when m_rTemplate does not resolve

    static unsigned short s_msgDeactivate;
    static unsigned short s_msgExplosionSplash;
    static const RTP::ZPropertyInfo Info;

private:
    void EnableFrameCall(bool on);
    // The track's values at `frame`; false when the track is absent, unreadable or not yet
    // started.
    bool TrackValues(uint32_t offset, int frame, float* out, unsigned floats);
    void Emit(int32_t now);
    // Where the emitter is: its own world transform or, when it is drawn by its owner and its
    // parent group is an item, the item's main geom.
    void EmitterTM(float* matrix, float* position);
};

// ZActivateOnSpaceDebug: a debug geom event that does nothing.
class ZActivateOnSpaceDebug : public ZBaseConRout {
public:
    void FrameUpdate() override {}
    void CopyData(ZEventBase*) override {}
};
