// ZTK3ActionControl: the player's context-action control, a base of the player. Every frame it
// takes the nearest action object the player found, sets the special kinds (human shield,
// suitcase, hiding a weapon, disposing of a body, leaving the keyhole or closet) and otherwise
// the kind of the action's type (doors by their state, lock and keycard readers), keeps the
// texts of every kind, and performs the kinds it does itself when the use input comes. Nothing
// of it is saved.
#pragma once

#include "engine/events/actiontype.h"
#include "game/player/tk3action.h"

#include <cstdint>

class IInputSerializerStream;
class ZAction;
class IOutputSerializerStream;
class ZGEOM;
class ZGROUP;
class ZItem;
class ZTesker3;
class ZTK3Actor;
struct SDoorInfo;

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
    static constexpr int kActionTexts = 61;
    // The text of the kinds whose text is the action object's own name.
    static constexpr const char* kOwnText = "LocalizedInZAction";

    virtual void LoadObject(IInputSerializerStream&) {}
    virtual void SaveObject(IOutputSerializerStream&) {}
    // The player and its reference, and the texts of the 60 kinds.
    void Init(ZTesker3* player, unsigned long ref);

    // The frame's choice: the nearest actor and its angles, the hands, the nearest action; the
    // special kinds first, then the nearest action's kind.
    void Update(ZAction* nearest);
    // A pick-up of ammunition near takes it at once.
    void HandleSpecialActionsPreUpdate(ZAction* nearest);
    void UpdateTeskerActions(ZAction* nearest);
    // The shield may be let go: not while its reload lowers the gun or reloads.
    bool ShieldReleaseAllowed() const;
    void CompareDecideCurrentAction(ZAction* nearest);
    // Carries out the current kind; false for the kinds the player operates as action objects.
    virtual bool ActOnCurrentAction();
    // The kind offered for an action type; with `remember` the action's object becomes the
    // current geom.
    int32_t GetActionEnumType(EActionType type, ZAction* action, bool remember);
    // The kind a door's state, lock, keyhole and readers give.
    int32_t GetCurrentActionDoorContextEnum(ZAction* door, bool remember);
    bool CanLookKeyhole(ZGEOM* door, const SDoorInfo& info);
    // A near item that combines with an item in the hands: the item, the hand item and the
    // result group are kept for the combine kind.
    bool CheckCombineItems(ZItem* item);
    // The text of a kind: the action object's own name for the kinds 8 to 54 that have none of
    // their own, else the stored text.
    virtual const char* GetActionName(int32_t kind, ZAction* action);
    const char* GetCurrentActionName() { return GetActionName(m_eCurrentAction, m_pCurrentAction); }
    // The stored text of a kind (the text key, or kOwnText); null outside the table.
    const char* ActionText(int32_t kind) const;
    // Some near item offers a pick-up or a change of clothes.
    virtual bool PickupsInRange();

    ZTesker3* m_pTesker = nullptr;
    unsigned long m_rTesker = 0;
    int32_t m_eCurrentAction = 0;
    ZGEOM* m_pCurrentGeom = nullptr;
    // The nearest action object of this frame (or the one a menu chose).
    ZAction* m_pCurrentAction = nullptr;
    ZItem* m_pRHandItem = nullptr;
    ZItem* m_pLHandItem = nullptr;
    ZItem* m_pCombineItem = nullptr;
    ZItem* m_pCombineWith = nullptr;
    ZGROUP* m_pCombineResult = nullptr;
    // The container and item of a place or retrieve action chosen in a menu; cleared after use.
    ZGEOM* m_pContainer = nullptr;
    ZGEOM* m_pItem = nullptr;
    const char* m_aActionTexts[kActionTexts] = {};
    uint32_t m_nActionTexts = 0;
    ZTK3Actor* m_pNearActor = nullptr;
    float m_fAngleToActor = 0.0f;
    float m_fAngleFromActor = 0.0f;
    unsigned long m_rNearestEnemy = 0;
};
