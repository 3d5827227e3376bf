// One step of the loading screen: every picture's tiles as 2D quads in the logical screen,
// moved and faded by its key frames, presented directly.
#include "host/gpu/loadersequence.h"

#include "host/gpu/drawlist.h"
#include "host/gpu/rendersdl.h"

#include <SDL3/SDL.h>

void ZLoader_Sequence_SDL::Draw()
{
    ZRenderSDL* render = RenderSystemSDL();
    if (!render || !RenderGpuOpenSDL() || !render->m_bGpuAvailable)
        return;
    SDrawListSDL* list = render->m_pDrawList;
    // The list is emptied before and after, so the presented picture holds only these quads and
    // none of them remain for the next user of the list.
    DrawListReset(list);
    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    GpuScreenToClip(vertexBlock.ObjectToClip, 0.0f, 0.0f);
    SFragmentUniformsSDL fragmentBlock;
    SDL_zero(fragmentBlock);
    fragmentBlock.Modulate[0] = 1.0f;
    DrawListSetScissorExact(list, 0, 0, 512, 448);
    // One uniform block serves all quads; what differs between pictures goes into the vertices.
    const uint32_t uniform = DrawListAddUniforms(list, &vertexBlock, &fragmentBlock);
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.blend = 1;
    state.depthTest = 1;
    state.depthWrite = 0;
    state.colorMask = 7;
    // Set when the list has no room for a quad. It ends both loops, and what was added so far is
    // still presented.
    bool full = false;
    for (uint32_t p = 0; p < m_lPictures && !full; ++p) {
        // The table holds a pair per picture, first tile and tile count, as Install wrote them.
        const uint32_t first = m_pPictureTiles[2 * p];
        const uint32_t count = m_pPictureTiles[2 * p + 1];
        if (!count)
            continue;
        const SLoaderLookSDL look = LoaderPictureLook(m_pKeys + size_t(p) * m_lKeys, m_lKeys, m_fTime, m_fProgress);
        if (!look.m_bVisible)
            continue;
        for (uint32_t t = first; t < first + count; ++t) {
            const SLoaderTileSDL& tile = m_pTiles[t];
            SDrawVertexSDL* v = DrawListAddVertices(list, &state, tile.m_pTexture, 2, uniform, 0, 6);
            if (!v) {
                full = true;
                break;
            }
            // Picture and tile offsets add up before scaling: picture x 100, tile x 64, width 64
            // and scale 0.5 give x0 = 82 and x1 = 114.
            const float x0 = (look.m_fX + tile.m_fX) * m_fScaleX;
            const float y0 = (look.m_fY + tile.m_fY) * m_fScaleY;
            const float x1 = x0 + tile.m_fWidth * m_fScaleX;
            const float y1 = y0 + tile.m_fHeight * m_fScaleY;
            // Two triangles with the same winding: top left, top right, bottom left, then top
            // right, bottom right, bottom left.
            const float xs[6] = {x0, x1, x0, x1, x1, x0};
            const float ys[6] = {y0, y0, y1, y0, y1, y1};
            const float us[6] = {0, 1, 0, 1, 1, 0};
            const float vs[6] = {0, 0, 1, 0, 1, 1};
            for (int i = 0; i < 6; ++i)
                v[i] = SDrawVertexSDL{xs[i], ys[i], 0.0f, 1.0f, us[i], vs[i], look.m_bColour, look.m_bColour,
                                      look.m_bColour, look.m_bAlpha};
        }
    }
    render->Present();
    DrawListReset(list);
}
