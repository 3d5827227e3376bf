// The per-frame parameters of a view's post filter: what the filter prepares from its settings
// and palettes every frame (postfiltersdl.h) and the GPU passes read (postfiltergpu.h), and the
// vertex format of the effect geometry.
#pragma once

#include <cstdint>

// Effect geometry vertex (20 bytes): position over the target (0..1, y downward), texture
// coordinate, colour bytes red first (128 means 1.0).
struct SPostVertexSDL {
    float x, y;
    float u, v;
    uint32_t colour;
};
static_assert(sizeof(SPostVertexSDL) == 20);

constexpr uint32_t kPostGeometryMax = 32768;
constexpr uint32_t kPostLookupRows = 16;
constexpr uint32_t kPostNoiseBytes = 4096;
// Lookup rows: 3p .. 3p + 2 the red, green and blue tables of palette p, then these.
constexpr uint32_t kPostRowDepthAlpha = 12;
constexpr uint32_t kPostRowFinish = 13;

struct SPostFrameSDL {
    uint8_t m_bBloom;
    uint8_t m_bDepth;
    uint8_t m_bDepthFromBuffer;   // the depth-blur alpha comes from the depth texture
    uint8_t m_bLast;
    uint8_t m_bLastPrevious;
    uint8_t m_bRotate;
    uint8_t m_bFinish;
    uint8_t m_bPcData;
    uint8_t m_bPcBlur;            // the level blur in place of the Gaussian one
    uint8_t m_bNoise;
    uint8_t m_bShimmer;
    uint8_t m_abCurves[4];        // palette p differs from identity
    float m_fBlurScale;
    float m_fDepthBlur;
    float m_fLastBlur;
    float m_fFinishBlur;
    float m_fBloomAmount;
    float m_fBloomBlur;
    int32_t m_lLastAmount;        // x 128
    int32_t m_lLastWeight;        // x 128
    int32_t m_lRotateFirst, m_lRotateCount;
    int32_t m_lShimmerFirst, m_lShimmerCount;
    int32_t m_lNoiseFirst, m_lNoiseCount;
    int32_t m_lVertexCount;
    uint32_t m_aalLookup[kPostLookupRows][256];
    uint8_t m_abNoise[kPostNoiseBytes];
};

// Upload layout of one frame: lookup image, noise image (grey words), geometry.
constexpr uint32_t kPostTransferNoise = 16384;
constexpr uint32_t kPostTransferGeometry = 32768;
constexpr uint32_t kPostTransferBytes = kPostTransferGeometry + kPostGeometryMax * sizeof(SPostVertexSDL);
static_assert(kPostTransferBytes == 688128);

// Writes a frame's uploads into `out` (kPostTransferBytes): the 16 lookup rows, the noise bytes
// as grey words (byte x 0x01010101) and the frame's vertices from `geometry`.
void PostFillTransfer(const SPostFrameSDL* frame, const SPostVertexSDL* geometry, uint8_t* out);
