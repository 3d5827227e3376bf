// ZTK3ActionControl: the player's context-action control, a base of the player. So far its
// fields; choosing and offering the context action is not here yet. Nothing of it is saved.
#pragma once

#include "engine/events/actiontype.h"

#include <cstdint>

class IInputSerializerStream;
class ZAction;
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

    // Carries out the current action; false when the player has no way of its own to do it
    // (the caller then operates the action). Choosing and performing actions is not here yet.
    virtual bool ActOnCurrentAction() { return false; }
    // The player's action kind of an engine action type: 16 and 17 the pick-ups (types 0 and
    // 4), 2 and 3 the doors, 35 place and 37 retrieve (types 7 and 26), 20 release, 21 drag,
    // 26 drop body; every other type is the generic kind 10 until its own kind is here.
    static int32_t GetActionEnumType(EActionType type, ZAction* action, bool forMenu);
    // The menu text of a kind: the action's own text, else the kind's text key.
    virtual const char* GetActionName(int32_t kind, ZAction* action);
    const char* GetCurrentActionName() { return GetActionName(m_eCurrentAction, m_pCurrentAction); }
    // Pick-ups near enough to list (the player's near items are the list's source).
    virtual bool PickupsInRange() { return true; }

    ZTesker3* m_pTesker = nullptr;
    unsigned long m_rTesker = 0;
    int32_t m_eCurrentAction = 0;
    ZGEOM* m_pCurrentGeom = nullptr;
    ZAction* m_pCurrentAction = nullptr;
    // The container and item of a place or retrieve action.
    ZGEOM* m_pContainer = nullptr;
    ZGEOM* m_pItem = nullptr;
    unsigned long m_rNearestEnemy = 0;
};
