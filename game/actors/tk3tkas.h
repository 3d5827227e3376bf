// Cover shapes and the disguise definition.
//
// Covers: places an actor can hide at against a threat, of four shapes: a point in front of a
// box protecting in a wedge (ZTK3CoverPoint), the same behind a low box (ZTK3LowCover), a wall
// corner (ZTK3CoverCorner) and a column (ZTK3CylindricalCover). Each answers whether and how
// well it covers against a threat position, where to hide, shoot, pass and stand aside, and
// checks itself while occupied. The cover list (tk3coverlist.h) builds and owns them. Owner and
// threat are held as geom refs and resolved at each use.
//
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

#include <cstddef>
#include <cstdint>

class ZGEOM;

// The cover record the script natives fill: position, horizontal unit direction, the code (side
// or stance), a distance and the cover's index in its list (-1 = none).
struct _sCover {
    float m_vPos[3];
    float m_vDir[3];
    int32_t m_iCode;
    float m_fDistance;
    int32_t m_iIndex;
};
static_assert(sizeof(_sCover) == 36 && offsetof(_sCover, m_vDir) == 12 && offsetof(_sCover, m_iCode) == 24 &&
              offsetof(_sCover, m_fDistance) == 28 && offsetof(_sCover, m_iIndex) == 32);

// The payload of "coverupdatepos": the record without its index.
struct SCoverUpdatePos {
    float m_vPos[3];
    float m_vDir[3];
    int32_t m_iCode;
    float m_fDistance;
};
static_assert(sizeof(SCoverUpdatePos) == 32);

class ZTK3CoverPoint {
public:
    enum ECoverType : int32_t { eCoverPoint = 0, eLowCover = 1, eCylinder = 2, eCorner = 3 };
    // Script messages of fixed id sent to a cover's owner.
    enum : unsigned short { kMsgCoverBad = 2379, kMsgCoverFlanking = 2380, kMsgCoverUpdatePos = 2381 };
    // Codes of a point's positions.
    enum : int32_t { kCodeShoot = 2, kCodeHide = 3 };
    // A threat counts as in front of a side down to this cosine.
    static constexpr float kFrontCos = -0.05f;
    // From this height difference on, quality is divided by the difference.
    static constexpr float kHeightScale = 200.0f;

    ZTK3CoverPoint() = default;

    void Init(const float* pos, const float* sideA, const float* sideB);

    virtual bool IsCover(float* threat);
    // -1 when not covering.
    virtual float GetQuality(float* threat);
    // With a threat set, tells the owner when the cover went bad.
    virtual void CheckCover();
    virtual void GetPissPosDir(unsigned long actor, _sCover& cover);
    // Hiding and shooting positions against the threat geom, else against the given position
    // (which may be null: the direction is then +z).
    virtual void GetCoverPosDir(_sCover& cover, const float* threat);
    virtual void GetShootPosDir(_sCover& cover, const float* threat, bool flag);
    virtual void GetIntermediatePos(float* from, float* to, float step, float* out);

    bool InPositiveHalfPlane(const float* p, const float* origin, const float* n) const;
    bool IsCoverBetween(const float* actorPos, const float* threatPos) const;
    bool IsCoverAwayFromThreat(const float* actorPos, const float* threatPos) const;
    bool IsCoverFlankingThreat(const float* actorPos, const float* threatPos, ZGEOM* threat) const;

    // Whether the threat lies in front of a side (its cosine to the direction of the threat
    // is at least -0.05).
    bool InFront(const float* side, const float* threat) const;
    // 1 below a height difference of 200, else the difference.
    float HeightDivisor(const float* threat) const;
    ZGEOM* Owner() const;
    ZGEOM* Threat() const;
    // The threat geom's world position, else the given position; false when there is neither.
    bool ThreatPosition(const float* given, float* out) const;
    // Sends a script message to the owner's scripts.
    void TellOwner(unsigned short id, void* data) const;
    // The owner's world position, or `fallback` without an owner (distance and side then
    // come out 0).
    void OwnerPosition(const float* fallback, float* out) const;
    // Tells the owner "coverupdatepos" with the hiding place when it stands more than 10 away.
    void TellOwnerToMove(const _sCover& hide) const;
    // The horizontal unit direction from the cover to the threat (+z when there is none or it
    // stands straight above); false without a threat.
    bool ThreatDirection(const float* given, float* at, float* v) const;

    float m_vPos[3] = {0, 0, 0};
    float m_vSideA[3] = {0, 0, 0};
    float m_vSideB[3] = {0, 0, 0};
    unsigned long m_rOwner = 0;
    unsigned long m_rThreat = 0;
    int32_t m_eType = eCoverPoint;

protected:
    void FacingPosDir(_sCover& cover, const float* threat, int32_t code);
};

class ZTK3LowCover : public ZTK3CoverPoint {
public:
    ZTK3LowCover() { m_eType = eLowCover; }

    void GetShootPosDir(_sCover& cover, const float* threat, bool flag) override;
};

class ZTK3CoverCorner : public ZTK3CoverPoint {
public:
    // 0 both sides open, 1 a low obstacle along the second face, 2 along the first face.
    enum eCornerType : int32_t { eOpen = 0, eLowSecond = 1, eLowFirst = 2 };
    static constexpr float kStandOff = 70.0f;
    static constexpr float kFlanking = 1.2f;

    ZTK3CoverCorner() { m_eType = eCorner; }

    void Init(const float* pos, const float* sideA, const float* sideB, eCornerType type);

    bool IsCover(float* threat) override;
    float GetQuality(float* threat) override;
    void CheckCover() override;
    void GetPissPosDir(unsigned long actor, _sCover& cover) override;
    void GetCoverPosDir(_sCover& cover, const float* threat) override;
    void GetShootPosDir(_sCover& cover, const float* threat, bool flag) override;
    void GetIntermediatePos(float* from, float* to, float step, float* out) override;

    eCornerType m_eCornerType = eOpen;
};

class ZTK3CylindricalCover : public ZTK3CoverPoint {
public:
    static constexpr float kStandOff = 70.0f;

    ZTK3CylindricalCover() { m_eType = eCylinder; }

    void Init(const float* pos, float radius);

    bool IsCover(float* threat) override;
    float GetQuality(float* threat) override;
    void CheckCover() override;
    void GetPissPosDir(unsigned long actor, _sCover& cover) override;
    void GetCoverPosDir(_sCover& cover, const float* threat) override;
    void GetShootPosDir(_sCover& cover, const float* threat, bool flag) override;
    void GetIntermediatePos(float* from, float* to, float step, float* out) override;

    // Drops a point onto what lies below it (a line from 100 above, 300 down, mask 2).
    static void ShootIntoGround(float* p);
    // The two tangent points (at height 0) and the planes' normals as seen from the threat;
    // false when the threat stands within the radius (no tangent exists).
    bool GetCoverPlanes(const float* threat, float (&points)[2][3], float (&normals)[2][3]) const;

    float m_fRadius = 0;
};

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
