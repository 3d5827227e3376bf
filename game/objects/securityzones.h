// The security system's watchers and zones.
// ZSecurityMonitor ("ZGEOM_SecurityMonitor", "SecurityMonitor"): where guards watch the cameras.
// It links the cameras of its list to itself and relays their reports to the watchers standing
// inside its box. ZSecurityZone ("ZGEOM_SecurityZone", "SecurityZone") gives a room its security
// zone or, on any other geom, raises the player's zone while he is inside it. ZZoneControl
// ("ZGEOM_ZoneControl", "ZoneControl") gives a list of rooms one zone.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "game/actors/tk3tkas.h"

#include <cstdint>

class ZROOM;

// One watcher's state at a monitor: bit 0, he stands inside the monitor's box.
struct SMonSeerInfo : ZSerializableBase {
    uint8_t m_lFlags = 0;
    static const RTP::ZPropertyInfo Info;
};

class ZSecurityMonitor : public ZBaseConRout {
public:
    static constexpr int kWatchers = 32;
    static constexpr float kMargin = -10.0f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    // The cameras are linked again once every routine of the scene exists.
    void Init2() override { LinkCameras(); }
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void RelayMessageToTargets(unsigned short id, void* data);
    bool IsActorInside(unsigned long ref) const;
    void LinkCameras();

    REFTAB m_Watchers{4, 0};
    REFTAB m_Cameras{4, 0};
    bool m_bActive = true;
    bool m_bReserved = false;
    SMonSeerInfo m_SeerInfo[kWatchers];

    static const RTP::ZPropertyInfo Info;
};

class ZSecurityZone : public ZBaseConRout {
public:
    static constexpr float kMargin = -10.0f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override { m_bInside = false; }
    void SetZone(const ESecurityZone_PATCH& zone) { m_Zone.m_lBits = SecurityZoneFlag(zone); }
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    // Whether the player's root point lies in the host: a cube grid's sub-boxes, a box
    // primitive's box, or else the host's size around its centre.
    bool IsPlayerInside(ZGEOM* player) const;

    bool m_bInside = false;
    ZBitfield<ESecurityZone> m_Zone;
    bool m_bReportLeave = false;

    static const RTP::ZPropertyInfo Info;
};

class ZZoneControl : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Rooms only: a listed group stands for the rooms in it, anything else leaves the list.
    void Init() override;
    void SetZone(const ESecurityZone_PATCH& zone) { m_Zone.m_lBits = SecurityZoneFlag(zone); }
    bool IsRoomInList(ZROOM* room) const;

    ZBitfield<ESecurityZone> m_Zone;
    REFTAB m_Rooms{8, 0};

    static const RTP::ZPropertyInfo Info;
};
