// ZTK3LevelControlHideout: the hideout's level control. So far only the two item checks its
// scripts make (not yet: ammunition for an available weapon, the custom weapons' upgrades and
// the dual-pistol swap).
#pragma once

#include "game/campaign/tk3levelcontrol.h"

class ZTK3LevelControlHideout : public ZTK3LevelControl {
public:
    // The base start, then the campaign's single-scene run when no game is in progress (not yet:
    // the ammunition kind count and the in-game GUI's hideout flag).
    void Init() override;
    // Whether the item is of a kind in the player's available equipment; the item is shown
    // when it is and hidden when not. False for a REF that names no item.
    bool CheckItem(unsigned long item);
    // 1 for a custom weapon the player owns (of a kind in his available equipment), else 0.
    bool CheckCustomWeaponState(unsigned long item);
};
