// Audio event classes that designers attach to scene objects and that need no geometry of their
// own: a one-shot sound at a geom, the scene's sound sets, a sound played and stopped by
// messages, the naming of the 3-D music geom and the grouping of sound sources. Each class
// registers under its routine name and under the name prefixed with its geom class; their
// property lists carry no names and are exchanged in list order.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZSDOwner;
class ZSNDOBJ;
class ZSoundObject;

namespace Audio {
// The sound-emitter geom an event is attached to, or null.
ZSNDOBJ* EventEmitter(const ZEventBase& event);
// That emitter's sound object, or null.
ZSoundObject* EventSound(const ZEventBase& event);
// The pausable game clock in ticks (1/1024 s) and in seconds.
int32_t GameTicks();
float GameSeconds();
// The current frame's length in seconds.
float FrameSeconds();
// ZSysInterface::FRand, 0 without a system object.
float Random();
}  // namespace Audio

class ZAudio_AttachToGeom : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase* source) override;

    uint32_t m_lSound = 0;
    static const RTP::ZPropertyInfo Info;
};

class ZAudio_Definitions : public ZBaseConRout {
public:
    ~ZAudio_Definitions() override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;

    ZSDOwner* m_pGeneral = nullptr;
    ZSDOwner* m_pInterface = nullptr;
    static const RTP::ZPropertyInfo Info;
};

class ZAudio_PlaySound : public ZBaseConRout {
public:
    ZAudio_PlaySound();
    ~ZAudio_PlaySound() override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(ZEventBase* source) override;
    int Command(unsigned short id, void* data) override;
    void PlaySound();
    void StopSound();

    uint32_t m_lSound = 0;
    ZMsg m_nPlay;
    ZMsg m_nStop;
    uint32_t m_rCurrent = 0;
    static const RTP::ZPropertyInfo Info;
};

class ZAudio_Set3DMusic : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;

    static const RTP::ZPropertyInfo Info;
};

class ZAudioSourceGroup : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase* source) override;

    // Read, copied and saved; it has no effect.
    bool m_bFlag = false;
    REFTAB m_Sources{10, 0};
    static const RTP::ZPropertyInfo Info;
};
