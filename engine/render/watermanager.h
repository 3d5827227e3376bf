// ZWaterManager: the animated water surfaces of a scene, reached through g_pWaterManager (null
// when the scene has no water): a pool of at most 256 water patch instances, one per drawn
// water prim, and up to four ripples spreading over them. The renderer takes and frees patches
// with its water prims' draw data and fills the wave fields; game code adds ripples and asks
// whether points lie on water.
#pragma once

#include <cstdint>

struct SWaterRipple {
    float m_fX, m_fY, m_fZ;
    float m_fInvRadius;
    float m_fAmplitude;
    float m_fRadius;
    float m_fWaveNumber;    // 2 pi / wave length
    float m_fPhase;
    float m_fWaveLength;
    float m_fSpeed;
    uint32_t m_lParameter;
    float m_fDamping;
    float m_fRadiusSpeed;
};

struct SWaterPatchInst {
    int32_t m_iCellsX, m_iCellsZ;
    float m_fCellSizeX, m_fCellSizeZ;
    float m_fOriginX, m_fHeight, m_fOriginZ;
    uint32_t m_lRippleCount;
    SWaterRipple* m_apRipples[4];
    float m_afWavePhase[4];
    float m_afWaveSpeed[4];
    float m_afWaveFrequency[4];
    void* m_pOwner;

    float ExtentX() const { return float(m_iCellsX) * m_fCellSizeX; }
    float ExtentZ() const { return float(m_iCellsZ) * m_fCellSizeZ; }
    bool Contains(float x, float z) const
    {
        return x >= m_fOriginX && x <= m_fOriginX + ExtentX() && z >= m_fOriginZ && z <= m_fOriginZ + ExtentZ();
    }
};

class ZWaterManager {
public:
    static constexpr int kMaxPatches = 256;
    static constexpr int kMaxRipples = 4;

    explicit ZWaterManager(int count);
    virtual ~ZWaterManager();
    ZWaterManager(const ZWaterManager&) = delete;
    ZWaterManager& operator=(const ZWaterManager&) = delete;

    void InitManager(int count);
    // The next free patch for `owner`, or null when all are in use.
    SWaterPatchInst* AllocWaterPatch(void* owner);
    void FreeWaterPatch(void* owner);
    // The first patch in use whose area holds (x, z), borders included.
    SWaterPatchInst* CheckInside(float x, float z);
    // Whether the segment from a to b crosses the surface of a patch in use inside its area.
    bool CrossesSurface(const float* a, const float* b);
    // A ripple in the next free slot (nothing when four exist, or with a radius or wave length
    // that is not above 0).
    void AddRipple(float x, float y, float z, float amplitude, float radius, float waveLength, float speed,
                   uint32_t parameter, float radiusSpeed, float damping);
    static void AddDefaultRipple(float x, float y, float z, uint32_t parameter, bool large);
    // Rebuilds the patch's ripple list; its count.
    int UpdateRippleInfo(SWaterPatchInst* patch);
    // Ages the ripples by this frame's length and turns the patches' waves; `time` in seconds.
    void FrameUpdate(float time);

    int m_iCapacity = 0;
    int m_iInUse = 0;
    SWaterPatchInst* m_pPatches = nullptr;
    SWaterPatchInst** m_ppOrder = nullptr;
    int m_iRippleCount = 0;
    SWaterRipple m_aRipples[kMaxRipples] = {};
    uint32_t m_lFrameCounter = 0;

private:
    void FreePool();
};

extern ZWaterManager* g_pWaterManager;

class ZGROUP;

// The number of standard objects below the root whose first prim is a water prim.
int WaterObjectCount(ZGROUP* root);
// Drops the scene's water manager and makes one with a patch per such object, when any.
void WaterManagerCreateForScene(ZGROUP* root);
// Replaces the scene's water manager (the old one is deleted); null leaves the scene without.
void WaterManagerReplace(ZWaterManager* manager);

extern float g_wfAmplitude1;
extern float g_wfAmplitude2;
extern float g_wfRadius;
extern float g_wfWaveLength;
extern float g_wfSpeed;
extern float g_wfRadiusSpeed;
extern float g_wfDamping;
