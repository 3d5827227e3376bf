// ZCheckVisible: the scene's one visibility service. Seers (characters and cameras) see
// seeables (actors, the player, items, decals) kept in a grid of cells; each frame a bounded
// slice of seer and seeable pairs is tested by range, cone and line of sight, and each change of
// visibility reaches the seer as "objectvisible", "objectnotvisible" or "decalvisible".
// Reached through ZCheckVisible::m_pCheckVisible while a scene runs. Main thread only.
#pragma once

#include "engine/events/checkvisiblespace.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"

#include <cstdint>

struct COLI;
class ZGEOM;
class ZItem;
class ZLNKOBJ;

// One seeable: the object (for a decal, its remaining life and kind in the first four bytes),
// where its id sits in the grid, its last position and its type.
struct ZSeeable {
    union {
        ZGEOM* pSeeable;
        struct {
            int16_t wTime;        // remaining life in 1/60-second ticks
            uint16_t wDecalType;  // the kind of decal, chosen by its creator
        } decal;
        uint64_t lRaw;
    };
    Locator m_Locator;
    float pos[3];
    uint16_t type;

    // A decal whose life and kind are both 0 still holds its slot (and its cell place); a slot
    // is free when its first 8 bytes are zero and it is not a decal.
    bool IsFree() const { return lRaw == 0 && !(type & 0x30); }
    bool IsDecal() const { return (type & 0x30) != 0; }
    void LoadSave(ISerializerStream& stream);
};

class ZCheckVisible : public ZBaseConRout {
public:
    static constexpr unsigned kMaxSeeables = 200;
    static constexpr unsigned kMaxSeers = 200;
    static constexpr uint8_t kNoId = 255;

    // Seeable types.
    enum : uint16_t { kItem = 1, kActor = 4, kPlayer = 8, kFloorDecal = 16, kWallDecal = 32, kDecalMask = 0x30 };
    // SSeer::lFlag bits.
    enum : uint32_t { kSuppliesEye = 1, kIsActor = 2, kFreshPlayer = 4 };
    // The messages the seers get.
    enum : unsigned short { kMsgObjectVisible = 2056, kMsgObjectNotVisible = 2057, kMsgDecalVisible = 2061 };
    // Bit 7 of a state byte: the seer sees the seeable; bits 0-6 the countdown in ticks.
    enum : uint8_t { kSeen = 0x80, kCountdown = 0x7f };

    struct SSeer {
        ZGEOM* pSeer;
        uint8_t bDisabled;
        uint32_t lVisibleTypes;
        float fVisionRange;
        float fVisionCone;
        float fVerticalVisionCone;
        float fLightMultiplier;
        float fSixthSenseRange;
        float vOffset[3];
        uint32_t lFlag;
        TIMETYPE m_lLastUpdateTime;
        float m_fTickRemainder;
        uint8_t m_aState[kMaxSeeables];
        ZCellCoordinate m_ScanMin;
        ZCellCoordinate m_ScanMax;
        ZCellBitmap m_VisibleCells;

        void LoadSave(ISerializerStream& stream);
    };

    // Payload of "objectvisible" and "objectnotvisible": the seen object's ref and two zeros.
    struct SObjectVisibleMsg {
        uint32_t m_rObject;
        uint32_t m_lZero[2];
    };
    // Payload of "decalvisible": id, decal kind, position and, with the pc_scripts setting, the
    // game time in seconds (the last word is 0 otherwise).
    struct SDecalVisibleMsg {
        uint32_t m_lId;
        uint32_t m_lDecalType;
        float m_vPos[3];
        float m_fGameTime;
    };

    ZCheckVisible();
    ~ZCheckVisible() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void Init2() override {}
    void FrameUpdate() override;
    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    void CheckPointLoad(ZCheckPointBuffer& buffer) override;

    // Seeables.
    uint8_t AddSeeable(ZGEOM* geom, const float* pos, uint16_t type);
    void AddSeeableItem(ZItem* item);
    void AddSeeableActor(ZLNKOBJ* actor, uint16_t type);
    void AddSeeableDecalIfNecessary(const COLI& coli, float lifeSeconds, uint16_t decalType, float spacing);
    void UpdateSeeable(uint8_t id, const float* pos);
    void UpdateSeeableActor(ZLNKOBJ* actor);
    void UpdateSeeableItem(ZItem* item);
    void RemoveSeeable(uint8_t id);
    void RemoveSeeableItem(ZItem* item);
    void RemoveSeeableActor(ZLNKOBJ* actor);
    void SendNotVisibleToSpectators(uint8_t id);
    uint8_t FindSeeableID(const ZGEOM* geom) const;
    uint8_t GetFreeSeeableSlot();

    // Seers.
    unsigned AddSeer(ZGEOM* geom, uint32_t visibleTypes);
    void RemoveSeer(ZGEOM* geom);
    bool GetSeer(unsigned& outIndex, const ZGEOM* geom) const;
    uint32_t SetVisibleTypes(ZGEOM* geom, uint32_t mask);
    uint32_t GetVisibleTypes(const ZGEOM* geom) const;
    void SetVisionRange(ZGEOM* geom, float range);
    void SetFOV(ZGEOM* geom, float degrees);
    void SetVerticalFOV(ZGEOM* geom, float degrees);
    void SetSeerBlind(ZGEOM* geom, bool blind);
    static void GetSeerPosDir(float* outPos, float* outDir, ZGEOM* geom, const float* offset, bool supplies);

    // Queries.
    bool IsObjectVisibleToSeer(const ZGEOM* seer, const ZGEOM* object) const;
    unsigned GetCurrentSpectators(const ZGEOM* object, ZGEOM** out, unsigned max) const;
    unsigned GetVisibleSeeables(const ZGEOM* seer, ZGEOM** out, unsigned max, uint32_t typeMask) const;
    bool CellHasDecalWithinDistance(const ZCellCoordinate& cell, uint16_t decalType, const float* pos,
                                    float distance) const;
    bool DecalWithinDistance(const COLI& coli, uint16_t decalType, float distance) const;

    // The update (checkvisibleupdate.cpp).
    void UpdateVisible(unsigned seer, uint8_t id, bool visible, bool force);
    void NotifyObjectsNotInCheckedCells(unsigned seer, const ZCellBitmap& bitmap);
    void NotifySeersOfCellChange(uint8_t id, const ZCellCoordinate& cell);
    void PruneSeeableDecals();

    // The one service while a scene runs.
    static ZCheckVisible* m_pCheckVisible;
    // Clears the service pointer (the game's statics are cleared).
    static void NukeIt() { m_pCheckVisible = nullptr; }
    // The pass over all seers: its start and the last pass's length (game time), for the whole
    // program.
    static TIMETYPE s_PassStart;
    static TIMETYPE s_LastPassLength;

    float m_fVisionRangeScale = 1.0f;
    uint32_t m_iCurrentSeer = 0;
    uint32_t m_nSeers = 0;
    uint32_t m_nSeeables = 0;
    int16_t m_nLastDecalIndex = -1;
    float m_fDecalTickRemainder = 0.0f;
    ZVisibilitySpace m_Space;
    SSeer m_aSeers[kMaxSeers];
    ZSeeable m_aSeeables[kMaxSeeables];
    float m_fItemMaxDistance = 2000.0f;
    float m_fWallDecalMaxDistance = 1500.0f;
    float m_fFloorDecalMaxDistance = 600.0f;

    static const RTP::ZPropertyInfo Info;

private:
    // One seer's turn; false when the line-of-sight budget ran out during it.
    bool UpdateSeer(unsigned index, unsigned ticks, int& lineBudget);
    // False once a message removed the seer at index (its row now holds the next seer).
    bool SeerStays(unsigned index, const ZGEOM* geom) const;
    // Counts a clamped save count once, with one log line.
    void ClampLoadedCounts();
};
