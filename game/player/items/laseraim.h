// ZLaserAim: the one geom of a scene that draws the red dots of laser sights where up to four aim
// lines of the frame hit the world (or the crowd). The weapons control adds the lines each frame;
// each view tests them, keeps the hit points and draws one camera-facing dot per hit, whose
// texture steps through four quarter-height frames. Main thread only.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

struct SSpriteArray;
struct SSpriteArrayElementRaw;
class ZCameraSpace;

class ZLaserAim : public ZSTDOBJ {
public:
    ZLaserAim(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record) { ResetHits(); }
    ~ZLaserAim() override;

    KVN_GEOM_CLASS_IDENTITY()
    // Always visible; makes the sprites and the material and names itself "rLaserAim".
    void ClassInit() override;
    // Always drawn by the player's camera; no hits yet; finds the crowd ("rCrowd").
    void ClassInit2() override;
    bool WantDrawBufferControl() override { return true; }
    using ZSTDOBJ::DrawBufferViewUpdate;
    // Tests the frame's lines and draws a dot at each hit; the lines are used up.
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;

    static constexpr int kMaxAims = 4;
    // Colour factor 1 in every channel of a dot, in the renderer's form of raw sprite colours
    // (0xff is 1.0; the renderer halves them for its vertices).
    static constexpr uint32_t kColourFactorOne = 0xFFFFFFFFu;
    static constexpr float kNoHit = 1e38f;

    // Records an aim line of this frame; a fifth is ignored.
    void AddAim(const float start[3], const float end[3]);
    // Hit point i; false when aim i hit nothing.
    bool GetAimPos(float out[3], int i) const;
    void ResetHits();
    // A dot's half-size at camera depth z: world units (12·s + 3) when auto-aim is switched off,
    // else pixels (4.5 - 3.2·s), with s = min(1, z / 2000).
    static float DotHalfSize(float depth, bool worldUnits);
    // The dot of a camera-space hit point: its quad at depth -2 toward the camera, the texture's
    // quarter from frame (0, 0.25, 0.5 or 0.75) down.
    static void MakeDot(SSpriteArrayElementRaw* dot, const ZCameraSpace& space, const float* at, float frame,
                        bool worldUnits, const float* pixel);

    bool m_bDisabled = false;
    uint32_t m_lMaterial = 0;
    SSpriteArray* m_pSprites = nullptr;
    SSpriteArrayElementRaw* m_pDots = nullptr;
    float m_avHits[kMaxAims][3] = {};
    uint64_t m_rCrowd = 0;
    int32_t m_lAims = 0;
    float m_avAimStart[kMaxAims][3] = {};
    float m_avAimEnd[kMaxAims][3] = {};

    static constexpr unsigned kClass = 1049698;

private:
    // Crowd, then world; the hit point of the last test that hit.
    bool TestLine(int i, float* hit);
};
