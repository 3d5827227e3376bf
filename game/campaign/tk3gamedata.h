// ZTK3GameData: the game's game data, the object the scene database calls through the
// game-data hooks. So far it answers the hooks the engine class leaves to the game with empty
// values; campaign state (difficulty, level linking, weapons) is not kept yet.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/gamedata.h"

class ZTK3GameData : public ZGameData {
public:
    ZTK3GameData() = default;
    ~ZTK3GameData() override = default;

    int GetAmmoEnumId(const char* name) override;
    void InitExcludedAnimNames(unsigned* names) override;
    unsigned* GetAnimExclude() override;
    void InitWeaponHandles(unsigned* handles) override;
    void GetSuitcaseWeaponPrims(int& count, unsigned* prims) const override;
    unsigned long FindClosestElevator(unsigned long geom, float distance) const override;
    // Elevator cars register themselves here while they exist.
    void AddElevator(unsigned long ref) { m_Elevators.AddUnique(ref); }
    void RemoveElevator(unsigned long ref) { m_Elevators.RemoveIfExists(ref); }
    // 0 (rookie) to 3 (professional).
    int GetDifficulty() const { return m_iDifficulty; }

    int m_iDifficulty = 0;
    REFTAB m_Elevators{8, 0};
};
