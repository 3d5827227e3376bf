// Test link objects that measure how many animated bodies the engine draws. ZSpeedTestLnkObj
// spawns copies of itself in a grid of six columns, each playing a random stationary animation,
// and counts the link objects drawn each frame; ZCastLnkObj spawns one copy per mesh variant of
// its model on its first frame and lights the scene with two omni lights.
#pragma once

#include "engine/actors/lnkobj.h"

#include <cstdint>

class ZSpeedTestLnkObj : public ZLNKOBJ {
public:
    enum : int { kInitialCopies = 8, kGridColumns = 6 };
    static constexpr float kGridSpacing = 200.0f;
    // Template draws before a spawned copy gives up on finding a stationary animation.
    static constexpr int kMaxTemplateDraws = 256;

    ZSpeedTestLnkObj(const char* name, ZBaseGeom* record);
    ~ZSpeedTestLnkObj() override;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override;
    void ClassFrameUpdate() override;

    void AddCopy(ZSpeedTestLnkObj* object);
    // A copy of the parent group beside this object, showing mesh variant `variant`; with
    // `animate` it plays a looping stationary animation. Null when the copy failed.
    ZSpeedTestLnkObj* SpawnCopy(int variant, bool animate);
    // Nothing happens on the spawn action.
    void SpawnFrameUpdate() {}
    // An omni light "Light" under the scene root at `position`.
    static ZGEOM* CreateOmni(const float* position, uint32_t colour);
    // The main object and the copy count start over with every engine run.
    static void StaticReset();

    ZSpeedTestLnkObj** m_ppCopies = nullptr;
    int32_t m_iCopies = 1;
    int32_t m_iCapacity = kInitialCopies;

    static ZSpeedTestLnkObj* m_pMainMan;
    static int32_t m_lCopyCount;
    static uint32_t iLastFrameNo;
    static int32_t iNumLnkObjsDrawn;
    static constexpr unsigned kClass = 0x200028;

private:
    // The animation a spawned copy plays: the test variation, else a random stationary template.
    Animation::Header* ChooseAnimation() const;
};

class ZCastLnkObj : public ZSpeedTestLnkObj {
public:
    using ZSpeedTestLnkObj::ZSpeedTestLnkObj;

    KVN_GEOM_CLASS_IDENTITY()
    unsigned GetLODMaskOverride() override;
    void ClassFrameUpdate() override;

    uint32_t m_lLabelColour = 0;
    bool m_bSpawnPending = true;
    // Composed on the first frame: group name, copy count, sub-prim count.
    char m_acLabel[128] = {};

    static int32_t m_lDisplayLOD;
    static constexpr unsigned kClass = 0x200029;
};
