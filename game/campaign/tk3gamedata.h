// ZTK3GameData: the game's game data, the object the scene database calls through the
// game-data hooks. So far it answers the hooks the engine class leaves to the game with empty
// values; campaign state (difficulty, level linking, weapons) is not kept yet.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/gamedata.h"

#include <cstddef>
#include <vector>

namespace BS_Runtime {
class ZMaterialDescriptionDB;
}

class ZTK3GameData : public ZGameData {
public:
    ZTK3GameData() = default;
    ~ZTK3GameData() override = default;

    // The id of an ammunition name in the scene's weapon descriptions; -1 when there is none.
    int GetAmmoEnumId(const char* name) override;
    void InitExcludedAnimNames(unsigned* names) override;
    unsigned* GetAnimExclude() override;
    void InitWeaponHandles(unsigned* handles) override;
    void GetSuitcaseWeaponPrims(int& count, unsigned* prims) const override;
    unsigned long FindClosestElevator(unsigned long geom, float distance) const override;
    // Elevator cars register themselves here while they exist.
    void AddElevator(unsigned long ref) override { m_Elevators.AddUnique(ref); }
    void RemoveElevator(unsigned long ref) override { m_Elevators.RemoveIfExists(ref); }
    // 0 (rookie) to 3 (professional).
    int GetDifficulty() const { return m_iDifficulty; }

    int m_iDifficulty = 0;

    // Ammunition names already looked up, with their ids, for the descriptions they came from.
    struct SAmmoEnum {
        char m_szName[64];
        int m_iId;
    };
    static constexpr size_t kMaxAmmoEnums = 64;
    static constexpr const char* kAmmoEnumeration = "scene:AllLevels/Weapons#/Engine/Objects/Weapons/Ammo";
    std::vector<SAmmoEnum> m_AmmoEnums;
    const BS_Runtime::ZMaterialDescriptionDB* m_pAmmoEnumSource = nullptr;
    REFTAB m_Elevators{8, 0};
};
