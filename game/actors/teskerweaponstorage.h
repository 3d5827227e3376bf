// ZTeskerWeaponStorage ("ZGEOM_ZTeskerWeaponStorage", "ZTeskerWeaponStorage"): a weapon cabinet
// or smuggling box in which the player leaves weapons. Weapons lie in a grid of two layers of
// 4 rows of 8 cells, tilted, each taking as many neighbouring cells of a row as its size asks;
// weapons taken out or moved away are forgotten, and at the end of a mission every stored weapon
// goes to the campaign's available items. It registers with the level control (a NORMAL and a
// SMUGGLE one per level), offers the player its action and shows on the in-game map.
#pragma once

#include "engine/scene/baseconrout.h"
#include "game/actors/weaponstoragelist.h"

#include <cstdint>

class ZLevelLinking;
class ZTK3ItemWeapon;

class ZTeskerWeaponStorage : public ZBaseConRout {
public:
    enum eBoxType : int32_t { NORMAL = 0, SMUGGLE = 1 };
    static constexpr int kLayers = 2;
    static constexpr int kRows = 4;
    static constexpr int kCells = 8;
    static constexpr int kActionType = 36;
    static constexpr int kIconNormal = 26;
    static constexpr int kIconSmuggle = 2;
    static constexpr const char* kActionText = "/AllLevels/Actions/UseTKWeaponStorage";

    // Occupancy of the cells (bit row * 8 + cell of the layer's word) and the cell sizes.
    struct sStorageGrid {
        uint32_t m_alOccupied[kLayers] = {};
        float m_fCellHalfWidth = 0.0f;
        float m_fCellHalfHeight = 0.0f;
        float m_fRowPitchHalf = 0.0f;

        void InitializeSlotSize(const float* halfSize);
        void ResetStorage() { m_alOccupied[0] = m_alOccupied[1] = 0; }
        // n consecutive cells from `start` of the layer (one when n is below 2).
        void OccupySlots(int layer, int start, int n);
        // The first n free consecutive cells of a row (layer 0 rows 0-3, then layer 1), left to
        // right; false (both outputs -1) when there are none or n is above 8.
        bool FindConsecutiveFreeSlots(int n, int& layer, int& start) const;
        // The centre of n cells from cell index `start` (row * 8 + column) of the layer, in the
        // storage's frame.
        void CalculateLocalSlotCenterPosition(int layer, int start, int n, float* out) const;
    };

    ZTeskerWeaponStorage();
    ~ZTeskerWeaponStorage() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void Init2() override;

    // Whether the player may put the weapon in now.
    bool CanAddWeaponToStorage(ZTK3ItemWeapon* weapon);
    void PlaceWeaponInStorage(ZTK3ItemWeapon* weapon);
    bool AddWeapon(ZTK3ItemWeapon* weapon);
    bool RemoveWeapon(ZTK3ItemWeapon* weapon);
    // Forgets weapons that were taken, hidden or moved out of the box; lays out again when any.
    void UpdateStorage();
    void RepositionWeapons();
    // Every stored weapon to the available items. The storage keeps them listed: a second call
    // hands them out again.
    void EmptyStorage(ZLevelLinking& linking);
    int NrOfCustomWeaponsInStorage() const;
    int NrOfWeapons() const { return WeaponStorageCount(m_iLongGuns, m_iOthers); }
    static bool IsRifle(ZTK3ItemWeapon* weapon) { return WeaponStorageIsRifle(weapon); }
    // The largest half extent of the weapon's bounds.
    static float WeaponExtent(ZTK3ItemWeapon* weapon);

    sStorageGrid m_Grid;
    eBoxType m_eBoxType = NORMAL;
    float m_mStorage[9] = {};
    float m_vStoragePos[3] = {};
    float m_vHalfSize[3] = {};
    int32_t m_iLongGuns = 0;
    int32_t m_iOthers = 0;
    ZTK3ItemWeapon* m_apWeapons[SWeaponStorageList::kMax] = {};
    float m_fNextUpdate = 0.0f;

    static const RTP::ZPropertyInfo Info;

private:
    void ReadTransform();
};
