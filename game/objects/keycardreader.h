// CKeycardReader ("ZGEOM_KeycardReader", "KeycardReader"): a reader beside a door or on an
// elevator call button. It offers the player "AllLevels/Actions/UseKeycard", finds a keycard
// among the player's items, and on a valid card opens the door or calls the car with a sound; on
// an invalid or missing card it shows an info line. Its action is hidden while it would serve no
// purpose. A reader can leave the card to the player's own use-keycard action, which tells it
// how the card went.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZAction;
class ZGEOM;

enum eControlledObjecttype : int32_t { eDoor = 0, eElevator = 1 };

// "MSG_DETERMINELNKOBJLOC".
struct sQueryLnkObjLocation {
    uint64_t m_rLnkObj;    // in: the character asking
    uint8_t m_bSameSide;   // out
};

class CKeycardReader : public ZBaseConRout {
public:
    static constexpr int kMaxNameLength = 255;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostInit2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    void LookForNearestDoor();
    // The candidates' nearest to the reader (the first on equal distance), or 0.
    uint64_t GetNearestDoor(int count, ZGEOM* const* geoms);
    void MapKeycardTemplateNamesToGeoms();
    void MapKeycardInstancesToGeoms();
    void ParseItem(ZGEOM* item);
    // The first valid keycard the user carries (valid = true), else the last keycard, else 0.
    uint64_t GetKeyCard(uint64_t user, bool& valid);
    bool IsKeyCardValid(ZGEOM* item);
    void PerformValidOperations(uint64_t user);
    void PerformInValidOperations();
    void DetermineLnkObjLocation(sQueryLnkObjLocation& query);
    void ValidateKeyKard(uint64_t ref);
    void InvalidateKeykard(uint64_t ref);
    void UseKeycard(uint64_t user);

    // The controlled object's answer to "RequestElevatorInfo": state, doors closed, at this floor.
    bool AskElevator(int32_t& state, bool& closed, bool& here);
    void ShowAction(bool show);

    ZAction* m_pAction = nullptr;
    ZGEOMREF m_rControlledObject;
    ZRTString m_sValidTemplates;
    ZRTString m_sValidInstances;
    ZMsg m_msgOperate;
    uint32_t m_rValidSound = 0;
    uint32_t m_rInvalidSound = 0;
    REFTAB m_ValidTemplates{4, 0};
    REFTAB m_ValidInstances{4, 0};
    bool m_bWaiting = false;
    bool m_bUsePlayerAction = false;
    eControlledObjecttype m_eControlledObjectType = eDoor;

    static const RTP::ZPropertyInfo Info;
};
