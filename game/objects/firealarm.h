// ZFireAlarm ("FireAlarm"): a fire alarm that the level's utility boxes set off. "Activate"
// rings it for its duration (0: until the scene ends), "ActivateForGood" for good; while it
// rings its bells sound, the boxes' actions are hidden and the actors in its box have been told
// (script message 2141 "firealarm"), and they are told again when it stops.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

// The "firealarm" payload: a word whose low byte is 1 while ringing, then the source's ref.
struct SFireAlarmEvent {
    uint64_t m_lRinging;
    uint64_t m_rSource;
};
static_assert(sizeof(SFireAlarmEvent) == 16, "two 64-bit words");

class ZFireAlarm : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgFireAlarm = 2141;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void End() override {}

    void Activate();
    void Deactivate();
    void FindSwitches();
    void FindBells();
    void StartStopBellSounds(bool on);

    ZGEOMREF m_rAlarmBox;
    ZGEOMREF m_rAlarmSource;
    int32_t m_iDuration = 0;
    // Held by the alarm itself, so they go with it.
    REFTAB m_Switches{4, 0};
    REFTAB m_Bells{4, 0};
    float m_fElapsedTime = 0.0f;

    static const RTP::ZPropertyInfo Info;
};
