// ZTK3MovementOnTable (movement id 24): the player lying across the table at the start of the
// last mission, then getting up (the level control starts it), sometimes taking the priest as a
// human shield at once.
#pragma once

#include "game/player/movement/tk3movementbase.h"

#include <cstdint>

class ZGEOM;

class ZTK3MovementOnTable : public ZTK3MovementBaseMove {
public:
    enum ELevelCheck : int32_t { kLevelUntested = -1, kLevelOther = 0, kLevelTable = 12 };

    explicit ZTK3MovementOnTable(ZPlayer* owner);

    void LoadSave(ISerializerStream& stream, bool saving) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;

    // Called by the level control's frame update.
    void StartGetUp();
    bool IsPriestInPositionForHumanShield();
    // The geom a scene value names, or null.
    static ZGEOM* SceneValueGeom(const char* name);

    int32_t m_iLevelCheck = kLevelUntested;
    bool m_bDone = false;
    bool m_bGettingUp = false;
    bool m_bMadeVisible = false;
    bool m_bHumanShieldAfter = false;
    // Weapon use is taken away (and he is hidden) while the table wants him; not saved: a loaded
    // game takes them away again on its first frame on the table.
    bool m_bWeaponUseTaken = false;
    // His facing while he lies there: the table's across at first, then the way the player's
    // movement input points, turned further by his turn input. The final mission counts its
    // changes as his struggle.
    float m_vHeading[3] = {0.0f, 0.0f, 1.0f};
    bool m_bHeadingSet = false;
    // Follows the input of this frame (the movement control's move vector and turn).
    void TurnHeading(const float* tableFacing);
    ZAnimVariationDefs m_WakeUp;
    ZAnimVariationDefs m_DoNothing;

private:
    void MakeVisible(const char* message);
    void TakeWeaponUse();
    void GiveBackWeaponUse();
    ZGEOM* Table() const;
};
