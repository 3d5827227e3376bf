// ZMusicLocations ("MusicLocationDef"): one music location of the level. Its rooms are told the
// location's number once; for its other objects (volumes) it tells the music controller when the
// sound listener comes into the location and leaves it.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

class ZMusicLocations : public ZBaseConRout {
public:
    static constexpr float kInsideMargin = -10.0f;

    ~ZMusicLocations() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostInit() override;
    void FrameUpdate() override;

    // Whether the listener is inside one volume (its centre within the volume, 10 units beyond
    // its sides counting as inside).
    static bool ListenerInside(ZGEOM* volume);

    REFTAB32 m_aLocations;
    uint32_t m_iMusicLocation = 0;
    REFTAB* m_pVolumes = nullptr;
    bool m_bInside = false;

    static const RTP::ZPropertyInfo Info;
};
