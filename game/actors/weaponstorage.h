// ZWeaponStorage ("ZGEOM_ZWeaponStorage", "ZWeaponStorage"): the guards' weapon rack. Confiscated
// weapons lie on it in two rows along its x axis, long guns at the back raised by 20, other
// weapons in front, 14 places a row; weapons somebody took or that left the rack are forgotten.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "game/actors/weaponstoragelist.h"

#include <cstdint>

class ZTK3ItemWeapon;
class ZTK3ItemTemplateWeapon;

class ZWeaponStorage : public ZBaseConRout {
public:
    ZWeaponStorage() = default;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;

    // Creates a weapon of the template on the rack unless `maximum` of its kind are stored or
    // the rack is full.
    void InitializeStorageWithWeapon(ZTK3ItemTemplateWeapon* weapon, int maximum);
    bool CanAddWeaponToStorage(ZTK3ItemWeapon* weapon);
    void PlaceWeaponInStorage(ZTK3ItemWeapon* weapon);
    bool AddWeapon(ZTK3ItemWeapon* weapon);
    bool RemoveWeapon(ZTK3ItemWeapon* weapon);
    // Update, remove, lay out when it was stored.
    void RemoveWeaponFromStorage(ZTK3ItemWeapon* weapon);
    void UpdateStorage();
    void RepositionWeapons();
    // Where a guard stands at the rack and the way he faces; left alone without the geom.
    void GetStoragePosDir(float* position, float* direction);
    bool IsWeaponInStorage(ETK3ItemType kind) { return GetWeaponRefFromStorage(kind) != 0; }
    unsigned long GetWeaponRefFromStorage(ETK3ItemType kind);
    int NrOfWeaponInStorage(ETK3ItemType kind);
    int NrOfWeapons() const { return WeaponStorageCount(m_iLongGuns, m_iOthers); }
    static bool IsRifle(ZTK3ItemWeapon* weapon) { return WeaponStorageIsRifle(weapon); }

    float m_mRack[9] = {};
    float m_vRackPos[3] = {};
    float m_vHalfSize[3] = {};
    int32_t m_iLongGuns = 0;
    int32_t m_iOthers = 0;
    ZTK3ItemWeapon* m_apWeapons[SWeaponStorageList::kMax] = {};
    ZGEOMREF m_rStorageDirection;

    static const RTP::ZPropertyInfo Info;

private:
    void ReadTransform();
};
