// ZTK3LevelControlHideout: the hideout's level control, the player's base between missions. The
// level control without its mission machinery (no level start, fades, start items, notoriety or
// accounting): it shows the weapons, ammunition and upgrades the campaign owns as the hideout's
// scripts ask, the pistol pair in place of the single custom pistol, and leaves for the next
// mission. Its properties are the scene's only (none of the level control's saved members).
#pragma once

#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

struct sSuitcaseItem;
class ZTK3ItemWeaponCustom;

class ZTK3LevelControlHideout : public ZTK3LevelControl {
public:
    static constexpr int kMaxAmmoKinds = 15;
    // The pistol pair stands this far below the single pistol it replaces.
    static constexpr float kPairDrop = 15.0f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The base start; the campaign's single-scene run when no game is in progress; the ammunition
    // list emptied; the GUI's hideout flag (no map) on.
    void Init() override;
    // No level start.
    void PostInit2() override {}
    int Command(unsigned short msg, void* data) override
    {
        ZTK3LevelControl::Command(msg, data);
        return 0;
    }
    // Leaves the hideout: the next mission when the hideout was entered to go on, else the front
    // end ("TeskerAshentally").
    void MissionCompleted() override;

    // A weapon is shown when its kind is available (its ammunition kind is then listed), an
    // ammunition box when its kind is listed; anything else is hidden. False for a REF that names
    // no geom (nothing is hidden then).
    bool CheckItem(unsigned long item);
    // A custom weapon of an available kind takes its bought upgrades (the custom pistol with
    // "DualAction" becomes the pistol pair on display); one of a kind not available loses them.
    bool CheckCustomWeaponState(unsigned long item);
    // The pair shown instead of `weapon`, null when the player could not make one.
    ZItem* ReplaceCustomPistolWithDualShit(ZTK3ItemWeaponCustom* weapon, const sSuitcaseItem& suitcaseItem);
    // Appends a kind not listed yet while fewer than kMaxAmmoKinds are.
    void InsertAddAmmoType(int kind);
    bool IsAmmoTypeAvailable(int kind) const;

    int32_t m_aAmmoKinds[kMaxAmmoKinds] = {};
    int32_t m_iAmmoKindCount = 0;

    static const RTP::ZPropertyInfo Info;
};
