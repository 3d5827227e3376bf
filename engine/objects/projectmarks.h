// Marks projected onto level geometry through the render core's decal store: the ring of
// marks shared by every kind (newest kept, older ones faded and removed by age, the oldest
// recycled when the ring is full) and the bullet holes.
#pragma once

#include "engine/foundation/collide.h"
#include "engine/render/geometrydecal.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZProjectMarks : public ZSTDOBJ {
public:
    static constexpr uint32_t kCapacityMax = 32;
    static constexpr uint32_t kNoMark = 0xFFFFFFFFu;

    ZProjectMarks(const char* name, ZBaseGeom* record, uint32_t capacity, uint32_t keepNewest, bool decalFlag);

    void ClassInit() override;
    void ClassFrameUpdate() override;

    virtual void SaveCleanup(bool) {}
    virtual void CallBack(ZDecalMark*, uint32_t) {}
    virtual void FadeMark(uint32_t index, float amount);
    virtual void RemoveMark(uint32_t index);
    virtual void RunMark(uint32_t) {}

    // The mark number, or kNoMark when no marks are kept or the decal store refuses.
    uint32_t CreateMark(const COLI& coli, uint32_t primIndex, float width, float height, const float* offset,
                        float angle);
    uint32_t CreateMark(const COLI& coli, uint32_t primIndex, float size, float offsetValue, float angle);
    void UpdateActiveMarks();
    // Asks the decal store to call MarkCallBack for the mark at its next update.
    void RequestCallBack(uint32_t index);
    // Registers a seeable decal when asked for and the interval has passed; true when it did.
    bool RegisterSeeable(const COLI& coli, uint16_t kind);

    // How many marks the ring holds now.
    uint32_t RingCount() const { return m_lMaxMarks ? (m_lRingHead - m_lRingTail) & (m_lMaxMarks - 1) : 0; }
    uint32_t Capacity() const { return m_lCapacity; }
    // The decal store used (the scene's render target's when none was set).
    ZGeometryDecal* Decals();

    static int32_t Tick60(int64_t ticks1024);

    // Properties.
    uint32_t m_lMaxMarks;
    float m_fFadeStart = 8.0f;
    float m_fRemoveAge = 10.0f;
    bool m_bSeeable = false;
    float m_fSeeableInterval = 0.0f;
    float m_fSeeableDistance = -1.0f;

    uint32_t m_lCapacity;
    uint32_t m_lKeepNewest;
    ZDecalMark* m_aMarks[kCapacityMax] = {};
    uint8_t m_aRing[kCapacityMax] = {};
    uint32_t m_lRingHead = 0;
    uint32_t m_lRingTail = 0;
    uint8_t m_aFreeMarks[kCapacityMax] = {};
    uint32_t m_lFreeMarks = 0;
    uint32_t m_lUsedMarks = 0;
    int32_t m_aMarkStart[kCapacityMax] = {};
    int32_t m_lNow60 = 0;
    uint32_t m_lPrimArray = 0xFFFFFFFFu;
    bool m_bDecalFlag;
    int32_t m_LastSeeable = 0;
    bool m_bSeeableStamped = false;
    ZGeometryDecal* m_pDecals = nullptr;
    uint32_t* m_pPrims = nullptr;  // the class's prim list

    int32_t Now() const;

protected:
    int32_t StartOf(uint32_t mark);
};

// The largest power of two within both the value and the capacity (0 stays 0).
uint32_t MarkRingSize(uint32_t value, uint32_t capacity);

// Calls CallBack of the mark object whose ref is `object`; handed to the decal store.
void MarkCallBack(ZDecalMark* callback, void* object, uint32_t index);

class ZBulletMarks : public ZProjectMarks {
public:
    static constexpr unsigned kClass = 0x2000EE;

    ZBulletMarks(const char* name, ZBaseGeom* record) : ZProjectMarks(name, record, 32, 16, false)
    {
        m_pPrims = m_aPrims;
    }

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;

    uint32_t CreateBulletMark(const COLI& coli, uint32_t primIndex, float size, float angle);

    uint32_t m_aPrims[64] = {};

    static const RTP::ZPropertyInfo Info;
};
