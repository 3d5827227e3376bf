// ZHumanState: the compact body description human animations carry in their state streams:
// quaternions 0-9 (x, y, z, w) for pelvis, spine, head, legs and arms, then 64 scalars (pelvis
// position, feet and hands relative to the body, knee and elbow twists, toes, finger bends),
// in nine groups that blend, mirror and drive bones separately.
#pragma once

#include <cstdint>

namespace Animation {

// The easing of one state group: the layer key that drives it (-1 none) and the remaining
// blend length in 1/25-second units.
struct ZStateBlending {
    int32_t m_iKey = -1;
    float m_fTime = 0.0f;
};

}  // namespace Animation

class alignas(16) ZHumanState {
public:
    enum : int { kGroups = 9, kQuats = 10, kScalars = 64, kFloats = 104, kChannels = 74, kScalarAt = 40 };
    enum : int { kLimitNoFingers = 34, kLimitAll = 74 };

    struct SDataInfo {
        uint8_t m_bKind;  // stream kind; 0 marks an angle
        float m_fTolerance;
    };

    ZHumanState();
    void Reset();

    float* Quat(int i) { return m_afData + 4 * i; }
    const float* Quat(int i) const { return m_afData + 4 * i; }
    float& Scalar(int i) { return m_afData[kScalarAt + i]; }
    float Scalar(int i) const { return m_afData[kScalarAt + i]; }

    // Eases the groups of `mask` toward `target` (current and wanted: nine entries each).
    void Blend(unsigned mask, const ZHumanState& target, Animation::ZStateBlending* current,
               Animation::ZStateBlending* wanted, float dt);
    // For the groups of `mask`: this = x * this + (1 - x) * other.
    void Blend(const ZHumanState& other, float x, unsigned mask);
    // Mirrors the groups of `mask` left to right; the mirrored mask.
    unsigned Mirror(unsigned mask);
    static int BoneIds(int group, int* ids);

    static void InitStatics();
    static void SetCompressionRatio(float ratio);

    static const char* m_StateName[kGroups];
    static const int m_QuatCount[kGroups];
    static const int m_QuatStart[kGroups];
    static const int m_FloatCount[kGroups];
    static const int m_FloatStart[kGroups];
    static const char* m_Names[kScalars];
    static int16_t m_StateId2Pos[kChannels];
    static SDataInfo m_DataInfo[kChannels];
    static bool firstRun;

    float m_afData[kFloats];
};
static_assert(sizeof(ZHumanState) == 416);

// Tuning values of human animation (never changed at run time).
extern bool g_AnimNoBlend;
extern bool g_UseNewAim;
extern float g_AimIkFac;
extern float g_AimArmFac;
extern bool g_AimBasePelvis;
extern float g_YCEN;
