// The highlight module's data, shared by its style, recording and pass files.
#pragma once

#include "host/gpu/highlight.h"

// Keeps the state through which styling, recording and drawing meet. A mesh refers to its
// highlight by index, so the highlight array must keep its order between recording and drawing.
// Stored frame numbers and matrices tell which camera the meshes belong to.
struct SHighlightSDL {
    const ZBaseGeom* m_pObject;
    float m_afColor[3];
    float m_fStyle;            // 0.875 outline only, 0.6875 fill, 1.0 plain
    uint8_t m_bThroughWalls;
};

struct SHighlightMeshSDL {
    uint16_t m_nHighlight;     // index, or kHighlightOccluder
    float m_afObjectToClip[16];
    SDL_GPUBuffer* m_pVertices;
    SDL_GPUBuffer* m_pIndices;
    uint8_t m_bExtended;
    uint32_t m_lFirstIndex;
    uint32_t m_lIndexCount;
    int32_t m_lVertexOffset;
};

struct SHighlightStateSDL {
    SHighlightSDL m_aHighlights[kHighlightMax];
    uint32_t m_lNrHighlights;
    float m_fDim;
    float m_fVignette;
    float m_fSaturation = 1.0f;
    float m_fFill;
    float m_fPulse;
    const ZBaseGeom* m_pOccluder;
    bool m_bSuspended;

    SHighlightMeshSDL m_aMeshes[kHighlightMeshMax];
    uint32_t m_lNrMeshes;
    // The meshes are valid only while this equals the draw list's frame; the first recording of
    // another frame restarts the count.
    uint32_t m_lMeshFrame;
    float m_afCamera[16];
    bool m_bCamera;

    float m_afMainRootToClip[16];
    uint32_t m_lMainFrame;
    bool m_bMainValid;
};

extern SHighlightStateSDL s_Highlight;

bool HighlightSameMatrix(const float a[16], const float b[16]);
