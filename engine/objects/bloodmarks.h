// Blood marks: splatters on walls and floors (running down walls), pools that grow under
// bodies and drops along a trail. Each keeps its marks as casting rays and casts them again
// on the first frame after a saved game is loaded.
#pragma once

#include "engine/objects/projectmarks.h"

extern float g_fBloodSlideSpeed;

// The part every blood class shares: the prim list of 32, exchanged fourth.
class ZBloodMarks : public ZProjectMarks {
public:
    static constexpr uint32_t kCapacity = 16;
    static constexpr float kRunSeconds = 15.0f;

    ZBloodMarks(const char* name, ZBaseGeom* record, uint32_t keepNewest, bool decalFlag)
        : ZProjectMarks(name, record, kCapacity, keepNewest, decalFlag)
    {
        m_pPrims = m_aPrims;
    }

    void ClassFrameUpdate() override;
    // ZGEOM's fields, the per-mark records (SaveRecords), then class calls while paused.
    void LoadSave(ISerializerStream& stream, bool save) override;
    virtual void SaveRecords(ISerializerStream& stream) = 0;
    // Casts every saved mark again and makes those that still hit.
    virtual void RestoreLoadedMarks() = 0;

    // The scene's line test from start along dirAndLength; false on a miss or when the segment to
    // the hit crosses a water surface.
    static bool CastMarkRay(const float* start, const float* dirAndLength, int type, COLI& coli);
    static bool BloodWanted();
    static bool Finite(const float* values, int count);
    static bool EnginePaused();
    static float FrameSeconds();

    uint32_t m_aPrims[32] = {};
    bool m_bRestored = false;
};

class ZBloodSplatters : public ZBloodMarks {
public:
    static constexpr unsigned kClass = 0x2000F1;
    enum : uint8_t { kFadeDown = 1, kSlide = 2, kOverrideVisibility = 4 };

    struct SBloodSplatterData {
        float m_vStartPos[3];
        float m_vDirAndLength[3];
        uint32_t m_lSourcePrim;
        float m_fSize;  // 0: the slot is empty
        float m_fSlideCount;
        uint8_t m_bFlags;
    };

    ZBloodSplatters(const char* name, ZBaseGeom* record) : ZBloodMarks(name, record, 0, true) {}

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void ClassFrameUpdate() override;
    void CallBack(ZDecalMark* callback, uint32_t index) override;
    void FadeMark(uint32_t index, float amount) override;
    void RunMark(uint32_t index) override;
    void SaveRecords(ISerializerStream& stream) override;
    void RestoreLoadedMarks() override;

    uint32_t CreateBloodSplatter(const COLI& coli, uint32_t primIndex, float size, bool fadeDown, bool slide,
                                 bool overrideVisibility);
    static bool MakeBloodSplatterColiCheck(const float* start, const float* dirAndLength, COLI& coli);

    SBloodSplatterData m_aData[kCapacity] = {};
    float m_aFadeSize[kCapacity] = {};
    float m_aSlideSpeed[kCapacity] = {};
    float m_fSlideDecay = 1.0f;

    static const RTP::ZPropertyInfo Info;
};

class ZBloodStains : public ZBloodMarks {
public:
    static constexpr unsigned kClass = 0x2000EF;

    struct SBloodStainData {
        float m_vPos[3];
        uint32_t m_lSourcePrim;
        float m_fSize;  // 0: the slot is empty
        float m_fRunFrameTime;
        uint8_t m_bOverrideVisibility;
    };

    ZBloodStains(const char* name, ZBaseGeom* record) : ZBloodMarks(name, record, 8, true) {}

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void CallBack(ZDecalMark* callback, uint32_t index) override;
    void RunMark(uint32_t index) override;
    void SaveRecords(ISerializerStream& stream) override;
    void RestoreLoadedMarks() override;

    uint32_t CreateBloodStain(const COLI& coli, uint32_t primIndex, bool overrideVisibility, float size);
    static bool MakeBloodStainColiCheck(const float* point, COLI& coli);

    SBloodStainData m_aData[kCapacity] = {};
    float m_aRunTime[kCapacity] = {};

    static const RTP::ZPropertyInfo Info;
};

class ZBloodTrails : public ZBloodMarks {
public:
    static constexpr unsigned kClass = 0x200111;

    ZBloodTrails(const char* name, ZBaseGeom* record) : ZBloodMarks(name, record, 8, false) {}

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void RemoveMark(uint32_t index) override;
    void RunMark(uint32_t index) override;
    void SaveRecords(ISerializerStream& stream) override;
    void RestoreLoadedMarks() override;

    uint32_t CreateBloodTrail(const COLI& coli, float size, float angle);
    static bool MakeBloodTrailColiCheck(const float* point, COLI& coli);

    float m_vTrailMarkPosition[kCapacity][3] = {};
    float m_fTrailMarkAngle[kCapacity] = {};
    float m_fTrailMarkSize[kCapacity] = {};  // 0: the slot is empty
    float m_aRunTime[kCapacity] = {};
    int m_lTrailProperty = -1;

    static const RTP::ZPropertyInfo Info;
};
