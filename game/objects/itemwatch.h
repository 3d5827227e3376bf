// ZItemWatch ("ZItem_ItemWatch", "ItemWatch"): a routine on an item that tells the scripts of a
// list of geoms when the player picks the item up or puts it down ("itemwatch", with the item's
// ref and 0 for picked up, 1 for put down).
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZItemWatch : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgItemWatch = 2083;
    enum : uint32_t { kPickedUp = 0, kPutDown = 1 };

    // "itemwatch"'s record.
    struct SItemWatch {
        uint64_t m_rItem;
        uint32_t m_lEvent;
    };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    void CopyData(ZEventBase*) override {}

    void OnPickup() { Tell(kPickedUp); }
    void OnPutdown() { Tell(kPutDown); }

    REFTAB m_Watchers{1, 0};

    static const RTP::ZPropertyInfo Info;

private:
    void Tell(uint32_t event);
};
