// ZAdoptVisibility ("AdoptVisibility"): on a room at the origin, has every room under a list of
// groups draw the host room's geometry along with its own; it acts once at Init and goes.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

class ZAdoptVisibility : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 5; }
    void Init() override;

    REFTAB32 m_aGroups;

    static const RTP::ZPropertyInfo Info;
};
