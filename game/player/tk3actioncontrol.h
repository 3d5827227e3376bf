// ZTK3ActionControl: the player's context-action control, a base of the player. So far its
// fields; choosing and offering the context action is not here yet. Nothing of it is saved.
#pragma once

#include <cstdint>

class IInputSerializerStream;
class IOutputSerializerStream;
class ZGEOM;
class ZTesker3;

class ZTK3ActionControl {
public:
    ZTK3ActionControl() = default;
    virtual ~ZTK3ActionControl() = default;
    ZTK3ActionControl(const ZTK3ActionControl&) = delete;
    ZTK3ActionControl& operator=(const ZTK3ActionControl&) = delete;

    // The ways the player's drop action lets go of a body: 2 to 4 into a dumpster (4 stops six
    // frames short of the end and without the animation's sound), 5 laid down, 6 into a truck,
    // 7 on a table.
    enum EDropBodyMode : int32_t {
        eDropDumpster = 2,
        eDropDumpsterSide = 3,
        eDropDumpsterQuiet = 4,
        eDropLayDown = 5,
        eDropTruck = 6,
        eDropTable = 7,
    };

    virtual void LoadObject(IInputSerializerStream&) {}
    virtual void SaveObject(IOutputSerializerStream&) {}
    void Init(ZTesker3* player, unsigned long ref)
    {
        m_pTesker = player;
        m_rTesker = ref;
    }

    ZTesker3* m_pTesker = nullptr;
    unsigned long m_rTesker = 0;
    int32_t m_eCurrentAction = 0;
    ZGEOM* m_pCurrentGeom = nullptr;
    unsigned long m_rNearestEnemy = 0;
};
