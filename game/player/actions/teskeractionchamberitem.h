// The game's chamber action (ids 14 right, 15 left): a weapon with a linked ground plays its
// chamber animation once and is chambered half way through; others are chambered at once.
#pragma once

#include "engine/actors/lnkaction.h"

class ZIKHAND;
class ZItemWeapon;
class ZLNKWHANDS;
namespace Animation {
class ActiveAnimation;
}

class ZTeskerActionChamberItem : public ZLnkAction {
public:
    ZTeskerActionChamberItem(uint32_t id, ZLNKWHANDS* actor, ZIKHAND* hand);

    bool Execute() override;
    bool Update() override;
    bool CallBack() override;
    const char* Name() const override { return "ZTeskerActionChamberItem"; }
    bool SupportsLoadSave() const override;
    void LoadSave(ISerializerStream& stream, bool saving) override;

    // Chambers the weapon and tells the owner "ChamberDone".
    virtual void ChamberWeapon(ZItemWeapon* weapon);

    ZLNKWHANDS* m_pActor;
    ZIKHAND* m_pHand;
    ZItemWeapon* m_pWeapon = nullptr;
    Animation::ActiveAnimation* m_pChamberAnim = nullptr;
};
