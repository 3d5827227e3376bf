// ZParticleBox: a self-contained weather volume (rain, snow). A fixed set of particles lives in
// normalised box coordinates, steps once per frame at the render flip, wraps around at the box
// faces, and is drawn by the renderer inside this one box, or through a ZCubeGridParticles
// inside every visible sub-box of a cube grid. Nothing is created or destroyed after class init.
#pragma once

#include "engine/foundation/particlekernel.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

// The shape the renderer maps normalised positions into: four corners of one face, the four
// edges from them to the opposite face, and a cell mask.
struct SWeatherBoxRecord {
    float m_aPoints[4][3];
    float m_aEdges[4][3];
    uint32_t m_lCellMask;
};

// The sprite header of a weather draw (sprite kinds 3 and 4).
struct SWeatherSpriteArray {
    static constexpr int kMaxBoxes = 32;
    uint32_t m_lCount;
    uint32_t m_lDrawWord;  // written by the draw buffer
    void* m_pElements;
    float m_fNear;
    float m_fFar;
    const void* m_pClipPlanes;  // cube grids only
    uint32_t m_lColor;
    float m_fDirectionScale;
    uint32_t m_lNumBoxes;
    const SWeatherBoxRecord* m_apBoxes[kMaxBoxes];
};

class ZParticleBox : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x2000E2;
    static constexpr int kViews = 4;
    static constexpr float kNear = 10.0f;
    // Particle counts above this are refused (one log line) and cut to it.
    static constexpr uint32_t kMaxParticles = 16384;

    using ZSTDOBJ::ZSTDOBJ;
    ~ZParticleBox() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CalcCenSize() override;
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;
    bool WantDrawBufferControl() override { return true; }
    void DrawUpdate() override;
    using ZSTDOBJ::DrawBufferViewUpdate;
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;
    virtual bool HasDrawUpdate() { return true; }

    // Moves every particle by its velocity times `units` and wraps it into the box.
    void Step(float units);
    // The flip's step: the frame's duration times 60 units.
    void FlipStep();
    // The view header for the next view of this frame; null past the fourth.
    SWeatherSpriteArray* NextViewHeader();
    // The element of particle i (with or without the streak part).
    SSpriteArrayElementBox* Element(uint32_t i);

    float m_fDirectionScale = 0.0f;
    float m_vBoxSize[3] = {100.0f, 100.0f, 100.0f};
    uint32_t m_lParticleCount = 0;
    float m_fParticleSize = 0.0f;
    float m_fFarDistance = 0.0f;
    uint32_t m_lPrim = 0;
    float m_vVelocitySpread[3] = {0.0f, 0.0f, 0.0f};
    float m_vVelocity[3] = {0.0f, -1.0f, 0.0f};

    void* m_pElements = nullptr;  // owned: SSpriteArrayElementBox or ...BoxDir records
    ZParticle* m_pParticles = nullptr;  // owned
    SWeatherBoxRecord m_BoxRecord = {};
    SWeatherSpriteArray m_aViewHeaders[kViews] = {};
    int m_iViewCount = 0;
    uint32_t m_lViewFrame = 0xFFFFFFFFu;
    uint32_t m_lFlipFrame = 0xFFFFFFFFu;

    static const RTP::ZPropertyInfo Info;
};
