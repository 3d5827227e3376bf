// ZLightOverlay: a scene object at a bright light source that draws screen-space flares when the
// source is seen: a halo of a given size and up to six flares along the line from the source
// towards the picture's centre. Their alpha fades with the source's distance from the centre
// (in halo sizes) and with the share of occlusion lines from points around the source to the
// viewer that the collision geometry blocks. Nothing in the engine gives the flares their
// sprite prims yet, so no flare is drawn; the file names and settings are carried for that.
#pragma once

#include "engine/objects/zfilename.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZCameraSpace;
class ZDrawBuffer;

class ZLightOverlay : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    ~ZLightOverlay() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override { InitSprites(); }
    void CalcCenSize() override;
    bool WantDrawBufferControl() override { return true; }
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;

    static constexpr unsigned kFlares = 6;
    static constexpr unsigned kHaloWords = 29;
    static constexpr unsigned kFlareWords = 6;
    static constexpr float kMinDepth = 6.0f;

    struct SFlare {
        uint32_t m_lPrim = 0;   // sprite prim, 0 none
        float m_fPos = 0.0f;    // 0 at the source, 1 at the picture's centre
        float m_fSize = 0.0f;
    };
    // A one-sprite array and the words of its sprite.
    struct SSpriteBlock {
        SSpriteArray m_Header;
        uint32_t m_alWords[kHaloWords];
    };

    // The halo sprite and the flares' sprite arrays.
    void InitSprites();
    void InitFeedBackSprite();
    SSpriteBlock* InitFlare(const SFlare& flare);
    // Alpha 0-255 of a camera-space source position by its distance from the picture's centre.
    unsigned CalcTrans(const ZCameraSpace& space, const float* point) const;
    // The colour word (alpha in the top byte, white) after the occlusion test.
    uint32_t Update(const ZCameraSpace& space, const float* point, unsigned alpha, const float* screen);

    SFlare m_aFlares[kFlares];
    SSpriteBlock* m_apFlareSprites[kFlares] = {};
    SSpriteBlock* m_pFeedbackSprites = nullptr;

    float m_fFadeOutDist = 0.0f;
    float m_fFlarePos1 = 0.0f, m_fFlareSize1 = 0.0f;
    float m_fFlarePos2 = 0.0f, m_fFlareSize2 = 0.0f;
    float m_fFlarePos3 = 0.0f, m_fFlareSize3 = 0.0f;
    float m_fFlarePos4 = 0.0f, m_fFlareSize4 = 0.0f;
    float m_fFlarePos5 = 0.0f, m_fFlareSize5 = 0.0f;
    float m_fFlarePos6 = 0.0f, m_fFlareSize6 = 0.0f;
    float m_fFullAlphaDist = 0.0f;
    float m_fHaloSize = 0.0f;
    int32_t m_iOcclusionSamples = 0;
    int32_t m_aiSettings[21] = {};
    ZFILENAME m_Files[7];

    static const RTP::ZPropertyInfo Info;

private:
    void FreeSprites();
};
