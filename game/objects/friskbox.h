// ZFriskBox: a box across a passage whose guards let the player through, turn him back or frisk
// him. Walking into its entry half from the front has the nearest awake guard told the verdict;
// reaching the exit half from the front without one marks him an intruder. It keeps the verdicts
// per disguise, the suitcases left with its guards, and can protect a door. ZModifiableCloth
// says how a disguise must be completed (items carried or in hand, accessories, items not
// carried) to pass.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"

#include <cstddef>
#include <cstdint>

class ZTesker3;

enum EFriskOp : int32_t {
    eFriskOp_Attack = 0,
    eFriskOp_DefendAreaNormal = 1,
    eFriskOp_DefendAreaAggressive = 2,
    eFriskOp_TakeWeapons = 3,
};

// A suitcase left with the guards.
struct sConfiscatedSuitcase {
    float vPosition[3] = {};  // the item's root position when recorded or placed
    uint64_t rSuitcase = 0;
    bool bPlaced = false;
    float fTime = 0.0f;       // game seconds when recorded; not saved
};
static_assert(offsetof(sConfiscatedSuitcase, rSuitcase) == 16 && offsetof(sConfiscatedSuitcase, bPlaced) == 24 &&
                  offsetof(sConfiscatedSuitcase, fTime) == 28 && sizeof(sConfiscatedSuitcase) == 32,
              "suitcase layout");

// The data of "accessgranted" to a guard ({player, flag byte}); the other verdicts carry the
// player's ref alone.
struct SFriskGranted {
    uint64_t m_rPlayer;
    uint8_t m_bIgnored;  // 1: the disguise is let through unfrisked
};
static_assert(offsetof(SFriskGranted, m_bIgnored) == 8 && sizeof(SFriskGranted) == 16, "frisk granted layout");

class ZFriskBox : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    ~ZFriskBox() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    // Bits of the state word (saved as "Vars").
    enum : uint16_t {
        kInEntry = 0x1,
        kInExit = 0x2,
        kInOuter = 0x4,
        kInWhole = 0x8,
        kDealtWith = 0x10,
        kFromFront = 0x20,
        kFromBack = 0x40,
        kEnabled = 0x80,
        kSurrendWeapon = 0x100,
        kPickupWeaponsItems = 0x200,
        kSuitcaseChecked = 0x400,
    };
    // Script messages of fixed id.
    enum : unsigned short {
        kMsgInitiateFrisk = 2118,
        kMsgFriskAccessGranted = 2119,
        kMsgAccessDenied = 2120,
        kMsgInvalidClothDeny = 2121,
        kMsgAccessGranted = 2122,
        kMsgSurrendWeapon = 2123,
        kMsgHideSurrendWeaponAction = 2124,
        kMsgShowSurrendWeaponAction = 2125,
        kMsgStopFollowFriskTarget = 2126,
    };
    static constexpr int kSuitcases = 10;
    static constexpr float kMargin = -10.0f;

    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    void CalcCenSize() override;
    void PostClassInit2() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    bool CheckPointInside(const float* point, float margin) override;
    void CopyData(const ZGEOM* source) override;

    // The box tests on a point in the box's frame.
    bool CheckGeomInsideEnterBox(const float* local) const;
    bool CheckGeomInsideExitBox(const float* local) const;
    bool CheckGeomInsideOuterBox(const float* local) const;
    bool InsideWhole(const float* local) const;
    // The player's centre in the box's frame.
    void LocalCentre(ZGEOM* geom, float* local) const;
    // The six extents of the halves and the outer box, from the sizes and reaches.
    void CalcExtents();

    void AddGuardToFriskBox(unsigned long guard);
    void RemoveGuardFromFriskBox(unsigned long guard);
    bool AddSuitcase(unsigned long item);
    void RemoveSuitcase(unsigned long item);
    bool SetSuitcasePlaced(unsigned long item);
    bool IsTeskerCarryingConfSuitcase() const;
    bool PlayFriskOKAnimMirrored(unsigned long guard) const;
    bool IsIgnoredWeapon(unsigned long item) const;
    void AccessGranted(ZTesker3* player);
    void ResetAccessGranted(ZTesker3* player);
    bool IsAccessGranted(ZTesker3* player);
    int32_t AccesDenied(ZTesker3* player, bool count);
    bool IsIgnoredTKA(ZTesker3* player) const;
    bool IsForbiddenTKA(ZTesker3* player) const;
    class ZModifiableCloth* IsTKHasModifiableCloth(ZTesker3* player) const;
    void SendDirectIntrudedPerception(ZGEOM* actor);
    void InitiateFrisk(ZGEOM* player);
    unsigned long GetClosestGuard(ZTesker3* player) const;
    void SetTeskerIntrudedFriskBox();

    // The verdict entry of a disguise, made (count 0, not granted) when absent; null when no
    // room could be had. Word 1 of an entry is the denial count, word 2 the granted flag.
    REF* AccessEntry(REF disguise);
    // One more denial for the player's disguise: the count raised by one (1 for a new entry), not
    // granted. Returns the new count; 0 when the geom is no player or wears no disguise.
    int32_t CountDenial(unsigned long player);

    bool Flag(uint16_t bit) const { return (m_lVars & bit) != 0; }
    void SetFlag(uint16_t bit, bool on) { m_lVars = uint16_t(on ? m_lVars | bit : m_lVars & ~bit); }

    float m_fOuterPosX = 50.0f;
    float m_fOuterFront = 50.0f;
    float m_fOuterNegX = 50.0f;
    REFTAB m_Guards{4, 0};
    REFTAB m_IgnoredTkAs{4, 0};
    REFTAB m_ForbiddenTkAs{4, 0};
    REFTAB m_ModifiableCloths{4, 0};
    REFTAB m_ReservedList{4, 0};
    REFTAB m_IgnoredWeapons{4, 0};
    ZGEOMREF m_rProtectedDoor;
    ZStackArray<kSuitcases, sConfiscatedSuitcase> m_ConfiscatedSuitcases;
    REFTAB m_AccessList{16, 2};
    float m_vSize[3] = {100.0f, 100.0f, 100.0f};
    EFriskOp m_eFriskOp = eFriskOp_Attack;
    uint16_t m_lVars = kEnabled | kSurrendWeapon;
    // The extents: the outer box's centre offset x and z and half sizes x and z, and the halves'
    // half depth and centre offset.
    float m_vOuterCentre[2] = {0.0f, 0.0f};
    float m_vOuterHalf[3] = {150.0f, 100.0f, 150.0f};
    float m_fHalfDepth = 0.0f;

    static const RTP::ZPropertyInfo Info;
};

class ZModifiableCloth : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // It never updates.
    void ClassInit() override;
    void CopyData(const ZGEOM*) override {}

    // Whether the player completed the disguise: the required item carried, the hand items in
    // hand, every accessory he wears in the list, the forbidden item not carried.
    bool IsClothModifiedToValidCloth(ZTesker3* player) const;

    ZGEOMREF m_rTkAs;
    ZGEOMREF m_rRequiredItem;
    ZGEOMREF m_rHandItem1;
    ZGEOMREF m_rHandItem2;
    REFTAB* m_pAccessoryList = nullptr;
    ZGEOMREF m_rForbiddenItem;
    bool m_bFriskWhenValid = false;

    static const RTP::ZPropertyInfo Info;
};
