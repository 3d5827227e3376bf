// The player's actions on carried items: hiding a weapon in the container held in the right
// hand, destroying a dual-pistol pair when the queue reaches it, and letting the suitcase go
// while the sniper rifle is taken out.
#pragma once

#include "game/player/actions/teskeraction.h"

class ZItem;
class ZItemWeapon;
class ZTK3ItemTemplateWeapon;
namespace Animation {
class ActiveAnimation;
struct Header;
}

class ZTeskerActionHideWeapon : public ZLnkAction {
public:
    static constexpr uint32_t kId = 0x1000000d;
    ZTeskerActionHideWeapon(ZTesker3* player, ZItem* container, ZItemWeapon* weapon, Animation::Header* pickup);

    bool Execute() override;
    bool CallBack() override;
    const char* Name() const override { return "ZTeskerActionHideWeapon"; }

    // The segment of the pick-up animation for a container `height` below the pelvis.
    static void SegmentFor(float height, float& start, float& end);

    ZTesker3* m_pPlayer;
    ZItem* m_pContainer;
    ZItemWeapon* m_pWeapon;
    Animation::Header* m_pPickupAnim;
};

class ZTeskerActionDestroyDualWeapons : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000037;
    ZTeskerActionDestroyDualWeapons() : ZTeskerAction(kId) {}

    // Destroys the pair and ends at once (false).
    bool Execute() override;
    const char* Name() const override { return "ZTeskerActionDestroyDualWeapons"; }

    ZTK3ItemTemplateWeapon* m_pWeaponTemplate = nullptr;
    int32_t m_iKeepOne = 0;
};

class ZTeskerActionSuitcase : public ZLnkAction {
public:
    static constexpr uint32_t kId = 0x1000000c;
    ZTeskerActionSuitcase(ZTesker3* player, ZItem* suitcase, Animation::Header* anim, bool flag);

    bool Execute() override;
    bool CallBack() override;
    const char* Name() const override { return "ZTeskerActionSuitcase"; }

    ZTesker3* m_pPlayer;
    ZItem* m_pSuitcase;
    Animation::Header* m_pAnim;
    bool m_bFlag;
};
