// ZClothTracker ("ZGEOM_ClothTracker", "ClothTracker"): the routine on the player's geom that
// keeps, per disguise and per inspecting character, how unsuspicious the disguise still looks.
// Suspicion drains while a character inspects the player and refills when he stops; a disguise
// drained to zero is blown for everyone inspecting it. Evaluations run every 0.1 s of game time
// (on average, at any frame rate), each one a third of the rate a step: the rates are tuned to the
// console's 30 Hz frames.
#pragma once

#include "engine/foundation/blockarray.h"
#include "engine/scene/baseconrout.h"

#include <cstddef>
#include <cstdint>

class ZGEOM;
class ZTesker3;
class ZTK3ActorProperties;

// One disguise seen by inspectors.
struct SClothInfo {
    uint64_t rCloth = 0;    // the disguise definition
    float fBaseRate = 0.0f; // drain rate by dress quality
    uint8_t bBlown = 0;     // seen through once
};
static_assert(offsetof(SClothInfo, fBaseRate) == 8 && offsetof(SClothInfo, bBlown) == 12 && sizeof(SClothInfo) == 16,
              "cloth info layout");

// One (character, disguise) inspection.
struct SInspector {
    uint64_t rActor = 0;
    float fSuspicion = 1.0f;                     // 1 unsuspicious, 0 blown
    ZTK3ActorProperties* pProperties = nullptr;  // the character's disguise tuning, or null
    int8_t iCloth = -1;                          // index into the disguises
    uint8_t uFlags = 0;                          // kInspecting, kKnown

    enum : uint8_t { kInspecting = 0x1, kKnown = 0x2 };
};
static_assert(offsetof(SInspector, fSuspicion) == 8 && offsetof(SInspector, pProperties) == 16 &&
                  offsetof(SInspector, iCloth) == 24 && offsetof(SInspector, uFlags) == 25 && sizeof(SInspector) == 32,
              "inspector layout");

class ZClothTracker : public ZBaseConRout {
public:
    // The "perception" kinds and object kinds this routine sends.
    enum : uint32_t { kPerceptionSuspicious = 2, kPerceptionBlown = 5, kObjectSuspicious = 2, kObjectBlown = 4 };
    static constexpr float kInterval = 0.1f;
    // Each evaluation's share of a rate: one 30 Hz frame of the 0.1 s interval.
    static constexpr float kStep = 1.0f / 3.0f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init2() override;
    void FrameUpdate() override;
    // A loaded game starts with no disguise or inspector records.
    void LoadObject(IInputSerializerStream& stream) override;

    void CalculateNotorietyModifiers();
    void AddCloth(unsigned long cloth);
    int GetClothInfoIndex(unsigned long cloth) const;
    int GetInspectorIndex(unsigned long cloth, unsigned long actor) const;
    bool AddInspector(unsigned long actor, unsigned long cloth);
    void Start_InvestigateTesker(unsigned long actor);
    void End_InvestigateTesker(unsigned long actor);
    void ActorBlowingTeskersCover(unsigned long actor);

    // The drain rate of a dress quality.
    static float BaseRate(int quality);
    // The notoriety factors on the drain rate and on the inspection distances.
    static void NotorietyModifiers(int notoriety, float& suspicion, float& distance);
    // A character's disguise tuning (its actor-properties geom), or null.
    static ZTK3ActorProperties* PropertiesOf(ZGEOM* actor);
    // The routine on the player's geom, or null.
    static ZClothTracker* Of(ZGEOM* player);

    ZBlockArrayBase2<SClothInfo> m_ClothInfos{5};
    ZBlockArrayBase2<SInspector> m_Inspectors{5};
    float m_fUpdateTimer = kInterval;
    float m_fSeeThroughSpeed = 1.0f;
    float m_fForgetSpeed = 2.0f;
    float m_fSeeThroughDistance = 0.5f;
    int32_t m_iNotoriety = 0;
    float m_fSuspicionModifier = 1.0f;
    float m_fDistanceModifier = 1.0f;
    int32_t m_iCurrentCloth = -1;

    static const RTP::ZPropertyInfo Info;

private:
    void Evaluate(ZTesker3* player);
    void RemoveInspector(unsigned index);
    // The suspicion drained from inspector j in one evaluation (before the step factor).
    float DrainRate(const SInspector& inspector, ZTesker3* player, ZGEOM* actor, float distance) const;
    void SendPerception(ZGEOM* actor, ZTesker3* player, uint32_t kind);
};
