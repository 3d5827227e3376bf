// ZTK3TkAs: a disguise definition, a group placed in the level and never shown. It holds the
// disguise's sound set, the weapons it may carry openly, its dress quality, the security zones it
// may enter, its group and display-name key, and a pool of cloth bundles it hands out when the
// player takes clothes off. Its body parts ("Ground") are not switched to yet.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtpenum.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zgroup.h"

#include <cstdint>

class ZTK3ClothBundle;

// Security zones as bit flags.
enum ESecurityZone : uint32_t {
    eZoneUNDEFINED = 0,
    eZone1 = 1,
    eZone2 = 2,
    eZone2A = 4,
    eZone2B = 8,
    eZone3 = 16,
    eZone3A = 32,
    eZone3B = 64,
    eZoneMegaForbidden = 128,
};

// The same zones as an ordinal (one zone in a property).
enum ESecurityZone_PATCH : int32_t {
    eZoneUNDEFINED_PATCH = 0,
    eZone1_PATCH = 1,
    eZone2_PATCH = 2,
    eZone2A_PATCH = 3,
    eZone2B_PATCH = 4,
    eZone3_PATCH = 5,
    eZone3A_PATCH = 6,
    eZone3B_PATCH = 7,
    eZoneMegaForbidden_PATCH = 8,
};

enum EDressQuality : int32_t {
    eQualityBad = 0,
    eQualityGood = 1,
    eQualitySuper = 2,
    eQualityPerfect = 3,
    eQualityTesker = 4,  // the player's own suit
};

extern const ZEnumInfo g_SecurityZoneInfo;
extern const ZEnumInfo g_SecurityZonePatchInfo;
extern const ZEnumInfo g_DressQualityInfo;
template <>
const ZEnumInfo& GetEnumInfo<ESecurityZone>();

// The flag of a zone ordinal: 1 << (n - 1) for 1..8; 0 for 0 and for anything outside the list.
uint32_t SecurityZoneFlag(int32_t ordinal);

class ZTK3TkAs : public ZGROUP {
public:
    using ZGROUP::ZGROUP;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    // The definition is never drawn: hidden and inactive.
    void ClassInit() override;
    // The bundle pool of another definition, then the group's own copy.
    void CopyData(const ZGEOM* source) override;

    // A bundle of the pool for the clothes being taken off: the first free child, else the
    // claimed child farthest from the player (the first of equals). Null without a pool.
    virtual ZTK3ClothBundle* GetClothBundle();
    // Every bit of the zone is allowed; no zone always is.
    virtual bool IsZoneAllowed(uint32_t zone) const { return (zone & ~m_AllowedZones.m_lBits) == 0; }

    ZGEOMREF m_rClothBundles;
    uint32_t m_rAudio = 0;
    REFTAB m_AllowedWeapons{2, 0};
    EDressQuality m_eQuality = eQualityBad;
    ZBitfield<ESecurityZone> m_AllowedZones;
    REFTAB m_ReservedList{2, 0};
    int32_t m_iGroup = 0;
    bool m_bReserved = false;
    ZRTString m_TextKey;

    static const RTP::ZPropertyInfo Info;
    static constexpr const char* kTextSection = "AllLevels";
};
