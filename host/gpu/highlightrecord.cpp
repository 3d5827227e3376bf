// Recording the meshes of highlighted objects (and of the occluder) as the scene is drawn, for
// one camera a frame.
#include "host/gpu/highlightstate.h"

#include "engine/scene/basegeom.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The highlight of this object, climbing to its parents when asked; -1 for none.
int FindHighlight(const ZBaseGeom* object, bool climb)
{
    const SHighlightStateSDL& s = s_Highlight;
    for (const ZBaseGeom* o = object; o; o = climb ? o->m_pParent : nullptr) {
        for (uint32_t i = 0; i < s.m_lNrHighlights; ++i) {
            if (s.m_aHighlights[i].m_pObject == o)
                return int(i);
        }
    }
    return -1;
}

}  // namespace

void HighlightSuspendRecording(bool suspend)
{
    s_Highlight.m_bSuspended = suspend;
}

uint32_t HighlightRecordedMeshes(const SDrawListSDL* list)
{
    return list && s_Highlight.m_lMeshFrame == list->m_lFrame ? s_Highlight.m_lNrMeshes : 0;
}

void HighlightRecordMesh(SDrawListSDL* list, const ZBaseGeom* object, const float objectToClip[16],
                         uint32_t firstIndex, uint32_t indexCount, int32_t vertexOffset, const float rootToClip[16],
                         SDL_GPUBuffer* vertexBuffer, SDL_GPUBuffer* indexBuffer, bool extended)
{
    SHighlightStateSDL& s = s_Highlight;
    if (!list || indexCount == 0 || !object || s.m_lNrHighlights == 0 || s.m_bSuspended || !objectToClip ||
        !rootToClip)
        return;
    // 1. The highlight: a cached mesh belongs to its object's highlighted ancestor too.
    int index = FindHighlight(object, vertexBuffer != nullptr);
    if (index < 0) {
        if (vertexBuffer || object != s.m_pOccluder)
            return;
        index = kHighlightOccluder;
    }
    // 2. One camera a frame.
    if (s.m_lMeshFrame != list->m_lFrame) {
        s.m_lMeshFrame = list->m_lFrame;
        s.m_lNrMeshes = 0;
        SDL_memcpy(s.m_afCamera, rootToClip, sizeof(s.m_afCamera));
        s.m_bCamera = true;
    } else if (!s.m_bCamera) {
        SDL_memcpy(s.m_afCamera, rootToClip, sizeof(s.m_afCamera));
        s.m_bCamera = true;
    } else if (!HighlightSameMatrix(s.m_afCamera, rootToClip)) {
        return;
    }
    // 3. Append.
    if (s.m_lNrMeshes >= kHighlightMeshMax)
        return;
    SHighlightMeshSDL& m = s.m_aMeshes[s.m_lNrMeshes++];
    m.m_nHighlight = uint16_t(index);
    SDL_memcpy(m.m_afObjectToClip, objectToClip, sizeof(m.m_afObjectToClip));
    m.m_pVertices = vertexBuffer;
    m.m_pIndices = indexBuffer;
    m.m_bExtended = extended ? 1 : 0;
    m.m_lFirstIndex = firstIndex;
    m.m_lIndexCount = indexCount;
    m.m_lVertexOffset = vertexOffset;
}
