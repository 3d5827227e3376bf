// ZTK3WeaponUpgradeProperty: a routine on an upgrade of the scene's upgrade tree that changes one
// value of a custom weapon when the upgrade is applied ("ApplyWeaponUpgrade" with the weapon):
// the value is read in the units it is set in, worked on by the routine's operation and value,
// and set again. Main thread only.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZTK3ItemWeaponCustom;
class ZMessageResolver;

enum EPropertyType : int32_t {
    ePTNearDamage = 0, ePTFarDamage = 1, ePTDamageMultiplier = 2, ePTNearRange = 3, ePTFarRange = 4,
    ePTImpact = 5, ePTRecoilX = 6, ePTRecoilY = 7, ePTRecoilXY = 8, ePTPrecisionDeg = 9,
    ePTMuzzleVelocity = 10, ePTProjectilesPerMagazine = 11, ePTShotsPerMinute = 12
};

enum EPropertyFunc : int32_t {
    ePFSetValue = 0, ePFAddValue = 1, ePFSubValue = 2, ePFMultValue = 3, ePFDivValue = 4,
    ePFMaxValue = 5, ePFMinValue = 6, ePFIncAbsValue = 7, ePFDecAbsValue = 8
};

class ZTK3WeaponUpgradeProperty : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 5; }
    void CopyData(ZEventBase* source) override;
    int Command(unsigned short id, void* data) override;

    void ApplyUpgrade(ZTK3ItemWeaponCustom* weapon);
    float GetValue(ZTK3ItemWeaponCustom* weapon);
    // The value worked on by the operation. Kept as it has always been: a division gives the
    // routine's value over the current one (2 on 8 is 0.25). An operation outside the list leaves
    // the value as it is, with one line.
    float ProcessValue(ZTK3ItemWeaponCustom* weapon, float current);
    // 0 shots per minute leaves the time between shots as it is.
    void SetValue(ZTK3ItemWeaponCustom* weapon, float value);

    EPropertyType m_eTarget = ePTNearDamage;
    EPropertyFunc m_eOperation = ePFSetValue;
    float m_fValue = 0.0f;

    static const RTP::ZPropertyInfo Info;
    static ZMessageResolver m_msgApplyWeaponUpgrade;
};
