// Sound limiters: events on a sound-emitter geom that restrict where its sound is heard.
// ZSoundLimiter hands its room lists to the sound object once and removes itself;
// ZSoundLimiterFade stays: every frame it decides whether the listener is in an allowed room or
// inside an allowed volume geom, fades the sound in or out, starts and stops it, and answers the
// quick test the emitter asks before it starts its sound.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/baseconrout.h"

class ZGEOM;
class ZROOM;

class ZSoundLimiter : public ZBaseConRout {
public:
    ~ZSoundLimiter() override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostInit() override;

    REFTAB* m_pPlayIn = nullptr;
    REFTAB* m_pDontPlayIn = nullptr;
    bool m_bNoPropagation = false;
    static const RTP::ZPropertyInfo Info;
};

class ZSoundLimiterFade : public ZBaseConRout {
public:
    ~ZSoundLimiterFade() override;
    bool PostLoad(ISerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void PostInit() override;
    void FrameUpdate() override;

    // The start hook: silences the sound and lets the limiter decide when it plays.
    void WillPlaySound();
    bool CanPlayInRoom();
    bool CanPlayInRoom_Quick();
    // Whether the listener's bounds centre lies inside the volume geom (margin -10).
    bool CheckInside(ZGEOM* volume);
    bool StartCurrentSound();
    bool StopCurrentSound();

    REFTAB* m_pPlayIn = nullptr;
    REFTAB* m_pDontPlayIn = nullptr;
    float m_fFadeIn = 0.0f;
    float m_fFadeOut = 0.0f;
    bool m_bExternalStart = false;
    float m_fLevel = 0.0f;
    bool m_bLastAnswer = false;
    bool m_bStarted = true;
    bool m_bRoomsOnly = true;
    bool m_bNoPropagation = false;
    ZROOM* m_pListenerRoom = nullptr;
    ZROOM* m_pLastRoom = nullptr;
    static const RTP::ZPropertyInfo Info;

private:
    // Whether a list entry counts for the listener room ref.
    bool Counts(unsigned long entry, unsigned long roomRef);
    bool FullTest();
    void StopSound(ZSoundObject& sound);
};

// The start hook a limiter fade puts on its sound object: it names the limiter by event ref, so
// a limiter that is gone by the next start is simply not called.
class ZLimiterStartHook : public SSoundStartHook {
public:
    explicit ZLimiterStartHook(uint32_t limiter) : m_rLimiter(limiter) {}
    void Call(ZSoundObject& sound) override;

    uint32_t m_rLimiter;
};
