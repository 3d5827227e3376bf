// ZPlaceBomb ("ZGEOM_PlaceBomb", "PlaceBomb"): a spot where the player places a bomb (or puts
// down a suitcase). It offers the context action while the player carries the right item,
// starts the player's place action at its target (pulling a lever when the target is high
// above him), tells its listeners what was placed, and passes a detonation order on to them.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZAction;
class ZItem;
namespace Animation {
struct Header;
}

enum EPlaceItemType : int32_t { PLACEITEMTYPE_BOMB = 0, PLACEITEMTYPE_SUITCASE = 1 };

// "itemplaced"'s record: the placed item and the spot's geom.
struct SItemPlaced {
    uint64_t m_rItem;
    uint64_t m_rHost;
};

// Sends "itemplaced" to every listener that still exists.
void PlaceTellListeners(REFTAB& listeners, unsigned long item, unsigned long host);

class ZPlaceBomb : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgItemPlaced = 2228;
    static constexpr float kLeverHeight = 60.0f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    void Init2() override;
    void PostInit() override;
    void CopyData(ZEventBase*) override {}
    int Command(unsigned short id, void* data) override;
    // The loaded item's ref is kept beside it.
    bool PostLoad(ISerializerStream& stream) override;

    bool CanPlace();
    // Whether the place action pulls the lever: there is a lever animation and the target's root
    // point lies more than 60 above the player's.
    bool UseLever(const ZGEOM* player, const ZGEOM* target) const;

    REFTAB m_Listeners{5, 0};
    ZGEOMREF m_rTarget;
    EPlaceItemType m_eType = PLACEITEMTYPE_BOMB;
    bool m_bEnabled = true;
    ZAction* m_pAction = nullptr;
    ZItem* m_pItem = nullptr;
    // The ref `m_pItem` had when it was found: the item is looked up by it before it is used,
    // so one deleted in between is never touched.
    unsigned long m_rFoundItem = 0;
    Animation::Header* m_pPlaceAnim = nullptr;
    Animation::Header* m_pLeverAnim = nullptr;
    int32_t m_iReleaseFrame = 20;
    ZRTString m_ActionText;

    static ZMessageResolver s_msgActivate;
    static ZMessageResolver s_msgPlaceBomb;
    static ZMessageResolver m_msgExplodeBomb;
    static const RTP::ZPropertyInfo Info;
};
