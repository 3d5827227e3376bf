// The highlight pass: its GPU objects (made on first use), the flush the view calls after the
// post filter, and the pass callback that draws the mask and composes it onto the picture.
#include "host/gpu/highlightstate.h"

#include "engine/foundation/sysmem.h"
#include "host/gpu/shaderblobs.h"

#include <SDL3/SDL.h>

namespace {

// Turns the meshes recorded for one camera into outlines, fills and dimming on the picture.
// HighlightFlush decides whether a view needs the pass, has the GPU objects made on first need,
// fills s_Pass and hands RunHighlight to the draw list. That callback draws the meshes into a mask
// texture, occluders last, and then blends two draws that read the mask onto the picture. Style,
// meshes and camera matrices come from s_Highlight, which the recording code fills before the
// flush; s_HighlightGpu holds the GPU objects until HighlightClose releases them.
constexpr float kFullViewArea = 114688.0f;   // half of 512 x 448

// The values index m_apPipelines, and Make casts a loop counter to this type, so they must run
// from 0 without gaps and the count must stay last.
enum EHighlightPipeline { eMask28 = 0, eMask84 = 1, eOccluder = 2, eApply = 3, eTint = 4, ePipelineCount = 5 };

struct SHighlightGpuSDL {
    bool m_bOpened;
    // Set before the objects are made and kept after a failure, so a failed set-up is logged once
    // and not tried again at each flush. HighlightClose clears it.
    bool m_bTried;
    SGpuSDL* m_pGpu;
    // The order must match the names in Make and the program numbers in MakePipeline.
    SDL_GPUShader* m_apVertex[3];     // mask, apply, tint
    SDL_GPUShader* m_apFragment[3];
    SDL_GPUGraphicsPipeline* m_apPipelines[ePipelineCount];
    SDL_GPUTexture* m_pMask;
    SDL_GPUSampler* m_pSampler;
};
SHighlightGpuSDL s_HighlightGpu;

struct SHighlightPassSDL {
    SDrawListSDL* m_pList;
    uint32_t m_lNrMeshes;
    float m_afRootToClip[16];
    float m_afViewport[4];
};
// Static because the draw list is given its address as callback data, which must stay valid after
// HighlightFlush returns.
SHighlightPassSDL s_Pass;

struct SHighlightUniformsSDL {
    float m_afColor[4];
    float m_afParams[4];
};
// The struct is pushed as raw bytes, so its size must stay at two four-float vectors.
static_assert(sizeof(SHighlightUniformsSDL) == 32);

// Copes with a half-made set: each pointer is tested, released and set to null. That lets Open
// call it after a failure at any step, and a second call does nothing.
void Release(SDL_GPUDevice* device)
{
    SHighlightGpuSDL& g = s_HighlightGpu;
    for (SDL_GPUGraphicsPipeline*& p : g.m_apPipelines) {
        if (p)
            SDL_ReleaseGPUGraphicsPipeline(device, p);
        p = nullptr;
    }
    for (int i = 0; i < 3; ++i) {
        if (g.m_apVertex[i])
            SDL_ReleaseGPUShader(device, g.m_apVertex[i]);
        if (g.m_apFragment[i])
            SDL_ReleaseGPUShader(device, g.m_apFragment[i]);
        g.m_apVertex[i] = nullptr;
        g.m_apFragment[i] = nullptr;
    }
    if (g.m_pMask)
        SDL_ReleaseGPUTexture(device, g.m_pMask);
    if (g.m_pSampler)
        SDL_ReleaseGPUSampler(device, g.m_pSampler);
    g.m_pMask = nullptr;
    g.m_pSampler = nullptr;
}

SDL_GPUGraphicsPipeline* MakePipeline(const SGpuSDL* gpu, EHighlightPipeline which)
{
    const SHighlightGpuSDL& g = s_HighlightGpu;
    const bool mesh = which == eMask28 || which == eMask84 || which == eOccluder;
    const int program = mesh ? 0 : (which == eApply ? 1 : 2);
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = g.m_apVertex[program];
    info.fragment_shader = g.m_apFragment[program];
    SDL_GPUVertexBufferDescription buffer{};
    buffer.slot = 0;
    // The two mask pipelines differ only in this stride. The position is four floats at offset 0
    // in both layouts, so one attribute serves them. Occluders are recorded only from the draw
    // list's own vertices and use 28.
    buffer.pitch = which == eMask84 ? 84 : 28;
    buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    const SDL_GPUVertexAttribute position{0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4, 0};
    if (mesh) {
        info.vertex_input_state.vertex_buffer_descriptions = &buffer;
        info.vertex_input_state.num_vertex_buffers = 1;
        info.vertex_input_state.vertex_attributes = &position;
        info.vertex_input_state.num_vertex_attributes = 1;
    }
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    SDL_GPUColorTargetDescription target{};
    target.format = gpu->m_eColorFormat;
    SDL_GPUColorTargetBlendState& b = target.blend_state;
    b.enable_color_write_mask = true;
    b.enable_blend = true;
    const SDL_GPUColorComponentFlags rgb =
        SDL_GPU_COLORCOMPONENT_R | SDL_GPU_COLORCOMPONENT_G | SDL_GPU_COLORCOMPONENT_B;
    switch (which) {
    case eMask28:
    case eMask84:
        b.color_write_mask = rgb | SDL_GPU_COLORCOMPONENT_A;
        // The maximum makes overlapping meshes independent of draw order: 0.3 and 0.8 leave 0.8
        // whichever comes first.
        b.src_color_blendfactor = b.dst_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        b.src_alpha_blendfactor = b.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        b.color_blend_op = b.alpha_blend_op = SDL_GPU_BLENDOP_MAX;
        break;
    case eOccluder:
        // Both factors are zero, so an occluder writes 0 whatever its shader returns and erases
        // the highlights already in the mask there.
        b.color_write_mask = rgb | SDL_GPU_COLORCOMPONENT_A;
        b.src_color_blendfactor = b.dst_color_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        b.src_alpha_blendfactor = b.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        b.color_blend_op = b.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
        break;
    case eApply:
        // The source colour counts as already multiplied by its alpha: source 0.2 with alpha 0.5
        // over a picture of 0.6 gives 0.2 + 0.3 = 0.5. The picture's own alpha is not written.
        b.color_write_mask = rgb;
        b.src_color_blendfactor = b.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        b.dst_color_blendfactor = b.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        b.color_blend_op = b.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
        break;
    default:   // tint: picture x source
        b.color_write_mask = rgb;
        // A source of 1 leaves the picture as it is; 0.8 over 0.5 gives 0.4.
        b.src_color_blendfactor = b.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_DST_COLOR;
        b.dst_color_blendfactor = b.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        b.color_blend_op = b.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
        break;
    }
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    info.target_info.has_depth_stencil_target = false;
    return SDL_CreateGPUGraphicsPipeline(gpu->m_pDevice, &info);
}

bool Make(SGpuSDL* gpu)
{
    SHighlightGpuSDL& g = s_HighlightGpu;
    // The depth buffer is bound as a texture in the mask pass, not as a depth target, so the
    // highlights need one that can be sampled. SDL_SetError returns false, which makes these
    // returns both message and failure.
    if (!gpu->m_bDepthSampleable || !gpu->m_pDepth)
        return SDL_SetError("the depth target cannot be sampled");
    SDL_GPUDevice* device = gpu->m_pDevice;
    const char* const names[3] = {"highlightmask", "highlightapply", "highlighttint"};
    for (int i = 0; i < 3; ++i) {
        const SShaderBlobSDL* row = ShaderBlobSDL(names[i]);
        if (!row)
            return SDL_SetError("no program %s", names[i]);
        g.m_apVertex[i] = ShaderCreateSDL(device, row, eShaderVertex);
        g.m_apFragment[i] = ShaderCreateSDL(device, row, eShaderFragment);
        if (!g.m_apVertex[i] || !g.m_apFragment[i])
            return false;
    }
    // The shaders must exist by now, as MakePipeline takes them from the shared struct.
    for (int i = 0; i < ePipelineCount; ++i) {
        g.m_apPipelines[i] = MakePipeline(gpu, EHighlightPipeline(i));
        if (!g.m_apPipelines[i])
            return false;
    }
    const SGpuViewSDL& v = GpuView();
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    // Every pipeline is built for this one target format, so the mask must share it with the
    // picture.
    info.format = gpu->m_eColorFormat;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
    info.width = v.m_lPictureWidth;
    info.height = v.m_lPictureHeight;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    g.m_pMask = SDL_CreateGPUTexture(device, &info);
    if (!g.m_pMask)
        return false;
    SDL_GPUSamplerCreateInfo sampler{};
    // The same sampler reads depth and mask. Filtering would mix the depths of different surfaces
    // into values that belong to neither.
    sampler.min_filter = SDL_GPU_FILTER_NEAREST;
    sampler.mag_filter = SDL_GPU_FILTER_NEAREST;
    sampler.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    sampler.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    sampler.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    sampler.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    g.m_pSampler = SDL_CreateGPUSampler(device, &sampler);
    return g.m_pSampler != nullptr;
}

bool Open(SGpuSDL* gpu)
{
    SHighlightGpuSDL& g = s_HighlightGpu;
    if (g.m_bOpened)
        return true;
    // A call without a device does not count as a try, so a later call can still succeed.
    if (g.m_bTried || !gpu || !gpu->m_pDevice)
        return false;
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    g.m_bTried = true;
    g.m_pGpu = gpu;
    if (!Make(gpu)) {
        SDL_Log("instinct highlights: %s", SDL_GetError());
        Release(gpu->m_pDevice);
        return false;
    }
    g.m_bOpened = true;
    return true;
}

void DrawMeshes(SDL_GPUCommandBuffer* cmd, SDL_GPURenderPass* pass, const SDrawListSDL* list, bool occluders)
{
    const SHighlightGpuSDL& g = s_HighlightGpu;
    const SHighlightStateSDL& s = s_Highlight;
    // The pass draws no more than the count taken at the flush, and no more than are recorded now.
    const uint32_t count = SDL_min(s_Pass.m_lNrMeshes, s.m_lNrMeshes);
    for (uint32_t i = 0; i < count; ++i) {
        const SHighlightMeshSDL& m = s.m_aMeshes[i];
        const bool occluder = m.m_nHighlight == kHighlightOccluder;
        // The occluder mark is no index into the highlights, so it is sorted out first. Other
        // meshes whose index is past the current highlight count are skipped.
        if (occluder != occluders || (!occluder && m.m_nHighlight >= s.m_lNrHighlights))
            continue;
        SDL_GPUBuffer* vertices = m.m_pVertices ? m.m_pVertices : list->m_pVertexBuffer;
        SDL_GPUBuffer* indices = m.m_pIndices ? m.m_pIndices : list->m_pIndexBuffer;
        if (!vertices || !indices)
            continue;
        SDL_BindGPUGraphicsPipeline(
            pass, g.m_apPipelines[occluder ? eOccluder : (m.m_bExtended ? eMask84 : eMask28)]);
        const SDL_GPUBufferBinding vb{vertices, 0};
        SDL_BindGPUVertexBuffers(pass, 0, &vb, 1);
        const SDL_GPUBufferBinding ib{indices, 0};
        SDL_BindGPUIndexBuffer(pass, &ib, m.m_pIndices ? SDL_GPU_INDEXELEMENTSIZE_16BIT : SDL_GPU_INDEXELEMENTSIZE_32BIT);
        SDL_PushGPUVertexUniformData(cmd, 0, m.m_afObjectToClip, 64);
        SHighlightUniformsSDL u{};
        if (occluder) {
            // The first parameter is a three-way mode: 0 for a highlight hidden by walls, 1 for
            // one seen through them, 2 for an occluder.
            u.m_afParams[0] = 2.0f;
        } else {
            const SHighlightSDL& h = s.m_aHighlights[m.m_nHighlight];
            u.m_afColor[0] = h.m_afColor[0];
            u.m_afColor[1] = h.m_afColor[1];
            u.m_afColor[2] = h.m_afColor[2];
            u.m_afColor[3] = h.m_fStyle;
            u.m_afParams[0] = h.m_bThroughWalls ? 1.0f : 0.0f;
        }
        u.m_afParams[1] = 0.001f;
        SDL_PushGPUFragmentUniformData(cmd, 0, &u, sizeof(u));
        SDL_DrawGPUIndexedPrimitives(pass, m.m_lIndexCount, 1, m.m_lFirstIndex, m.m_lVertexOffset, 0);
    }
}

void RunHighlight(void* userData, SDL_GPUCommandBuffer* cmd)
{
    const SHighlightPassSDL& p = *static_cast<const SHighlightPassSDL*>(userData);
    const SHighlightGpuSDL& g = s_HighlightGpu;
    const SHighlightStateSDL& s = s_Highlight;
    // HighlightClose clears both structs, so a pass still queued at that point ends here without
    // touching released objects.
    if (!g.m_bOpened || !p.m_pList)
        return;
    int rect[4];
    GpuScissorRect(p.m_afViewport[0], p.m_afViewport[1], p.m_afViewport[2], p.m_afViewport[3], true, rect);
    if (rect[2] <= 0 || rect[3] <= 0)
        return;
    const SDL_Rect scissor{rect[0], rect[1], rect[2], rect[3]};

    // The mask.
    SDL_GPUColorTargetInfo mask{};
    mask.texture = g.m_pMask;
    mask.load_op = SDL_GPU_LOADOP_CLEAR;
    mask.store_op = SDL_GPU_STOREOP_STORE;
    // Zero means no highlight. The clear is needed because the maximum blend can only raise what
    // an earlier pass left behind.
    mask.clear_color = {0.0f, 0.0f, 0.0f, 0.0f};
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &mask, 1, nullptr);
    if (!pass)
        return;
    SDL_SetGPUScissor(pass, &scissor);
    const SDL_GPUTextureSamplerBinding depth{g.m_pGpu->m_pDepth, g.m_pSampler};
    SDL_BindGPUFragmentSamplers(pass, 0, &depth, 1);
    DrawMeshes(cmd, pass, p.m_pList, false);
    // Must follow the highlights: what an occluder erased first would be drawn over again.
    DrawMeshes(cmd, pass, p.m_pList, true);
    // The mask cannot be sampled while it is still a render target, so this pass ends before the
    // next one binds it.
    SDL_EndGPURenderPass(pass);

    // Fill tint, then outlines, glow and dimming.
    SDL_GPUColorTargetInfo picture{};
    picture.texture = g.m_pGpu->m_pPicture;
    picture.load_op = SDL_GPU_LOADOP_LOAD;
    picture.store_op = SDL_GPU_STOREOP_STORE;
    pass = SDL_BeginGPURenderPass(cmd, &picture, 1, nullptr);
    if (!pass)
        return;
    SDL_SetGPUScissor(pass, &scissor);
    const SDL_GPUTextureSamplerBinding maskBinding{g.m_pMask, g.m_pSampler};
    SDL_BindGPUFragmentSamplers(pass, 0, &maskBinding, 1);
    SHighlightUniformsSDL u{};
    u.m_afParams[0] = s.m_fDim;
    u.m_afParams[1] = s.m_fVignette;
    u.m_afParams[2] = s.m_fPulse;
    u.m_afParams[3] = s.m_fFill;
    SDL_PushGPUFragmentUniformData(cmd, 0, &u, sizeof(u));
    // The tint multiplies the picture, so it goes first; after the outlines it would colour them
    // as well. Sampler and uniforms stay bound for both draws.
    SDL_BindGPUGraphicsPipeline(pass, g.m_apPipelines[eTint]);
    // No vertex buffer is bound; the vertex shader has only the vertex number to work from.
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_BindGPUGraphicsPipeline(pass, g.m_apPipelines[eApply]);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
}

}  // namespace

void HighlightFlush(SDrawListSDL* list, const float rootToClip[16], const unsigned viewport[4])
{
    SHighlightStateSDL& s = s_Highlight;
    if (!list || !rootToClip || !viewport)
        return;
    // The recorded meshes belong to this view only when both the frame and the matrix match.
    const bool sameCamera = s.m_bCamera && s.m_lMeshFrame == list->m_lFrame &&
                            HighlightSameMatrix(s.m_afCamera, rootToClip);
    // 1. Small views (pictures in pictures) drop what was recorded for them.
    const float area = (float(viewport[2]) - float(viewport[0])) * (float(viewport[3]) - float(viewport[1]));
    // A 256 x 224 view has an area of 57344 and is dropped, while 512 x 224 gives exactly 114688
    // and still counts as full size.
    if (area < kFullViewArea) {
        if (sameCamera)
            s.m_lNrMeshes = 0;
        return;
    }
    // 2. The first full-size view of a frame is the main camera.
    if (!s.m_bMainValid || s.m_lMainFrame != list->m_lFrame) {
        SDL_memcpy(s.m_afMainRootToClip, rootToClip, sizeof(s.m_afMainRootToClip));
        s.m_lMainFrame = list->m_lFrame;
        s.m_bMainValid = true;
    }
    const bool main = HighlightSameMatrix(s.m_afMainRootToClip, rootToClip);
    // 3. Anything to draw?
    const uint32_t meshes = sameCamera ? s.m_lNrMeshes : 0;
    // Dimming alone is enough to draw, but only for the main camera. With a dim of 0.3 and no
    // meshes, the main view gets the pass and another full-size view returns here.
    if (meshes == 0 && !(s.m_fDim + s.m_fVignette > 0.0f && main))
        return;
    // 4. The GPU objects.
    if (!Open(list->m_pGpu))
        return;
    // 5. The pass.
    s_Pass.m_pList = list;
    s_Pass.m_lNrMeshes = meshes;
    SDL_memcpy(s_Pass.m_afRootToClip, rootToClip, sizeof(s_Pass.m_afRootToClip));
    for (int i = 0; i < 4; ++i)
        s_Pass.m_afViewport[i] = float(viewport[i]);
    DrawListAddPass(list, RunHighlight, &s_Pass, list->m_pGpu->m_pPicture, false);
    // Lets the recorder take up another camera in the same frame; while the flag is set, meshes
    // with a different matrix are turned away.
    s.m_bCamera = false;
}

void HighlightClose(SDL_GPUDevice* device)
{
    if (!device)
        return;
    ZSysMemHostScope hostMemory;
    Release(device);
    // Resetting the whole struct also clears the opened and tried flags, so the next flush can
    // make everything again.
    s_HighlightGpu = SHighlightGpuSDL{};
    s_Pass = SHighlightPassSDL{};
}

bool HighlightOpened()
{
    return s_HighlightGpu.m_bOpened;
}
