// CMetalDetector ("ZBoxPrimitive_MetalDetector", "MetalDetector"): a routine on a box primitive
// that alarms its targets when the player walks into the box carrying a weapon (or an item it is
// told to detect). CMetalDetectorAudioDef ("ZGEOM_MetalDetectorAudioDef") holds the two sounds of
// a hand-held security device on its item template.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZItem;

class CMetalDetector : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgMetalDetectorAlarm = 2074;
    static constexpr float kMargin = -10.0f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override { ActivateTimeUpdate(0.0f); }
    void TimeUpdate() override;
    bool DoDetectWeapon();
    void DoAlarm();
    bool CheckItem(ZItem* item);

    REFTAB m_AlarmTargets{4, 0};
    uint32_t m_rAlarmSound = 0;
    REFTAB m_ReservedList{4, 0};
    REFTAB m_IgnoredItems{4, 0};
    REFTAB m_DetectedItems{4, 0};
    bool m_bInside = false;

    static const RTP::ZPropertyInfo Info;
};

class CMetalDetectorAudioDef : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override { DeactivateFrameUpdate(); }
    void CopyData(ZEventBase* source) override;

    uint32_t m_rLoopingSound = 0;
    uint32_t m_rWeaponFoundSound = 0;

    static const RTP::ZPropertyInfo Info;
};
