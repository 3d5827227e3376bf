// The entries the HUD's context menus hand back to the GUI manager: an action or pickup entry
// (an action, the object it works on, the player's action kind and the single item of a
// place-one or retrieve-one entry) and a container entry (place, retrieve or Cancel, with the
// container and the item).
#pragma once

#include <cstdint>

class ZAction;
class ZGEOM;
class ZItemContainer;
class ZLINEOBJ;

struct SActionEntry {
    ZLINEOBJ* m_pText = nullptr;
    ZLINEOBJ* m_pShadow = nullptr;
    float m_fKey = 0.0f;
    float m_vPos[3] = {};
    ZAction* m_pAction = nullptr;
    ZGEOM* m_pTarget = nullptr;
    int32_t m_iKind = 0;
    ZGEOM* m_pItem = nullptr;
};

struct SContainerEntry {
    ZLINEOBJ* m_pText = nullptr;
    ZLINEOBJ* m_pShadow = nullptr;
    float m_vPos[3] = {};
    int32_t m_iKind = 0;
    ZItemContainer* m_pContainer = nullptr;
    ZGEOM* m_pItem = nullptr;
};

// The player's action kinds the menus and the GUI manager name.
namespace HudActionKind {
constexpr int32_t kNone = 0;
constexpr int32_t kCancel = 1;
constexpr int32_t kOpenDoor = 2;
constexpr int32_t kCloseDoor = 3;
constexpr int32_t kPickup = 16;
constexpr int32_t kPickup2 = 17;
constexpr int32_t kLowKey = 20;
constexpr int32_t kPlaceItem = 35;
constexpr int32_t kRetrieveItem = 37;
constexpr int32_t kPlaceOne = 41;
constexpr int32_t kRetrieveOne = 42;
constexpr int32_t kExitKeyhole = 51;
constexpr int32_t kExitCloset = 52;
}  // namespace HudActionKind
