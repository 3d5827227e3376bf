// ZSNDOBJ: a sound placed in a level. The geom owns one sound record of the sound module, starts
// it when the scene starts or when it is activated, stops it with an optional fade, answers the
// sound messages of scripts and events, and keeps the record's position in step with its own.
// A start is refused while one of its "SoundLimiterFade" events does not allow the listener's
// place; an allowing limiter that leaves the start to others (its external-start flag) has the
// geom enable the sound's controllers and play a one-shot at full volume.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZSoundObject;

class ZSNDOBJ : public ZSTDOBJ {
public:
    ZSNDOBJ(const char* name, ZBaseGeom* record);
    ~ZSNDOBJ() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void ClassInit2() override;
    void PostClassInit2() override {}
    void Activate(bool on) override;
    int ClassCommand(unsigned short id, void* data) override;
    void CopyData(const ZGEOM* source) override;
    void CalcCenSize() override;
    int GetBoundTreeType() override { return -1; }
    bool DisableParentBoundAdjust() override { return true; }
    virtual void ModifyGeomCon(int, int);

    bool Start(float fadeIn);
    bool Stop(float fadeOut);
    bool AttachToDefaultRoom(bool force);
    bool LimitersAllowStart(uint8_t& flag);
    void SetNewParent(unsigned long ref);
    ZSoundObject* GetSoundObject() const;
    void Free();

    uint32_t m_Sound = 0;
    uint32_t m_rSoundObject = 0;
    bool m_bActivated = true;
    bool m_bPlaying = false;
    // A level's switch: while 0 the sound refuses to start (not streamed).
    uint8_t m_bMayStart = 1;

    static const RTP::ZPropertyInfo Info;
    static constexpr uint32_t kControlFlags = 0x38003;
};
