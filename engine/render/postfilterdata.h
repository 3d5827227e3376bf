// The records the post-filter events share: the 176-byte post-filter data record of level data,
// the contribution an event keeps and sends to its camera, the priorities and the channels.
#pragma once

#include <cstdint>

enum ZPostFilterPriority : uint32_t {
    SCENE = 0,
    SCENEEFFECT = 1,
    CAMERA = 2,
    CAMERAEFFECT = 3,
};

// Channels, in the order of a contribution's weights.
enum EPostFilterChannel : int {
    kPFChannelSet0 = 0,
    kPFChannelSet1 = 1,
    kPFChannelLast = 2,
    kPFChannelFinish = 3,
    kPFChannelDepth = 4,
    kPFChannelColorOffset = 5,
    kPFChannelNoise = 6,
    kPFChannelBloom = 7,
    kPFChannels = 8,
};

constexpr int kPostFilterPaletteNumbers = 37;
constexpr int kPostFilterZPalette = 36;
constexpr uint16_t kPostFilterNoPalette = 0xFFFF;
constexpr float kPostFilterNone = -1.0f;

// Little-endian level record, 176 bytes. Palette numbers 0-8 colour set 0, 9-17 set 1, 18-26
// set 2 ("last"), 27-35 set 3 ("finish"), 36 the Z-buffer palette; within a set palette p
// carries input channel p mod 3 into output channel p div 3.
struct ZPostFilterData {
    float m_fLastAmount;
    float m_fLastFrame;
    float m_fLastBlur;
    float m_fDepthBlurriness;
    float m_afAngle[2];
    float m_afZoom[2];
    float m_fFinishAmount;
    float m_fFinishBlur;
    float m_fFinishSelect;
    float m_afColorOffset[6];   // a first value of -1.0: none
    float m_fNoiseScale;        // -1.0: none
    float m_afNoiseRange[2];
    float m_afNoiseColor[3];
    float m_fBloomAmount;       // -1.0: none
    float m_fBloomBlur;
    uint16_t m_anPalettes[kPostFilterPaletteNumbers];   // 0xFFFF: none
    uint8_t m_aPad[2];

    // Every palette none and every "none" marker set; the other values 0.
    void SetNone();
};
static_assert(sizeof(ZPostFilterData) == 176);

struct ZPostFilterContribution {
    float m_fBlend = 0.0f;
    float m_afWeights[kPFChannels] = {};
    uint32_t m_ePriority = SCENE;
    ZPostFilterData* m_pData = nullptr;
};

// The post-filter record a prim handle names, or null when the handle names nothing or a block
// too small to hold one (a missing record is logged once per call).
ZPostFilterData* PostFilterDataOfPrim(uint32_t handle);
