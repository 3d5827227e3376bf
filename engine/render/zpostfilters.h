// The post-filter events. ZPostFilterEvent ("ZCAMERA_PostFilter") sits on a camera: every frame
// it mixes the contributions other events sent it ("UpdatePostFilter") over its own post-filter
// record, by priority (higher overrides lower) and by weight within a priority, and writes the
// settings and colour-curve palettes of the post filter of the view showing its camera. The
// palettes come compressed from the scene's palette block and are decoded into a 37-slot cache
// shared by the scene's camera events.
#pragma once

#include "engine/render/postfilterdata.h"
#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZPostFilter;

class ZPostFilterEvent : public ZBaseConRout {
public:
    static constexpr int kMaxContributions = 32;
    static constexpr int kCacheSlots = 37;

    struct SPaletteCacheSlot {
        float m_fWeight;
        uint16_t m_nUseCount;
        uint16_t m_nPalette;
    };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    int GetEventPriority() override { return 8; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void End() override;

    // Handle 0 clears the own record; otherwise it becomes the handle's record (or null).
    void SetiPrim(const unsigned& handle);

    // The frame's mix into `filter` (the caller has checked that everything is there).
    void MixPalettes(ZPostFilter& filter);
    // The cache slot holding palette n, decoding it on a miss.
    static int GetCachePalette(uint32_t palette);
    // Decodes palette n of the scene's block into 256 bytes as the cache does.
    static void UnpackPalette(uint32_t palette, uint8_t* out);
    // One priority's blend of the nine palettes of a set into out (palette p at byte 256p):
    // min(sum of blends, 1), or 0 when nothing takes part.
    float BlendPalettes(uint32_t priority, int firstPalette, uint8_t* out, int channel);
    // One priority's Z palette into out; blendOut = min(sum of blends, 1); the weighted depth
    // blurriness, or -1 when nothing takes part.
    float BlendZPalette(uint32_t priority, uint8_t* out, float* blendOut);

    // Sets the scene's palette block (null for none) and starts the cache afresh.
    static void SetPaletteBlock(const uint8_t* block, uint32_t size);

    ZPostFilter* m_pPostFilter = nullptr;
    ZPostFilterData* m_pData = nullptr;
    uint32_t m_lContributions = 0;
    ZPostFilterContribution* m_apContributions[kMaxContributions] = {};

    // The system's post-filter switch: the events mix only while it is 1; nothing clears it.
    static uint8_t m_bPostFilterOn;
    static const uint8_t* m_pPostFilterPalettes;
    static uint32_t m_lPostFilterPalettesSize;
    static uint8_t* m_pRevLookup;
    static uint16_t m_lLowestPriority;
    static SPaletteCacheSlot m_PaletteCache[kCacheSlots];
    static uint8_t m_CachedPalettes[kCacheSlots][256];

    static const RTP::ZPropertyInfo Info;

private:
    void ClearSlotWeights();
};

// Sends "UpdatePostFilter" with the contribution's address to the camera geom of `cameraRef`
// when it exists.
void PostFilterSend(uint32_t cameraRef, ZPostFilterContribution* contribution);
// The message ids the post-filter events use.
unsigned short PostFilterMsgUpdate();
unsigned short PostFilterMsgForceUpdate();
unsigned short PostFilterMsgPause();
unsigned short PostFilterMsgSetBlend();
unsigned short PostFilterMsgSetPriorityBlend();
unsigned short PostFilterMsgStopAnim();
// An integer scene value (0 when absent).
int32_t PostFilterSceneValue(const char* name);
// The render module's post-filter level of detail is 0.
bool PostFilterLodOff();
