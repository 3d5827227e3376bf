// ZLaserAim: the one geom of a scene that draws the red dots of laser sights where up to four aim
// lines of the frame hit the world. For now it keeps the frame's aim lines and hit points and
// sizes a dot by its depth; testing the lines and drawing the dots are not done yet.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZLaserAim : public ZSTDOBJ {
public:
    ZLaserAim(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record) { ResetHits(); }

    KVN_GEOM_CLASS_IDENTITY()

    static constexpr int kMaxAims = 4;
    static constexpr float kNoHit = 1e38f;

    // Records an aim line of this frame; a fifth is ignored.
    void AddAim(const float start[3], const float end[3]);
    // Hit point i; false when aim i hit nothing.
    bool GetAimPos(float out[3], int i) const;
    void ResetHits();
    // A dot's half-size at camera depth z: world units (12·s + 3) when auto-aim is switched off,
    // else pixels (4.5 - 3.2·s), with s = min(1, z / 2000).
    static float DotHalfSize(float depth, bool worldUnits);

    bool m_bDisabled = false;
    float m_avHits[kMaxAims][3] = {};
    uint64_t m_rCrowd = 0;
    int32_t m_lAims = 0;
    float m_avAimStart[kMaxAims][3] = {};
    float m_avAimEnd[kMaxAims][3] = {};

    static constexpr unsigned kClass = 1049698;
};
