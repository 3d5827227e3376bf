// Character shadow maps, the GPU side: the atlas, mask and static-shadows textures, the three
// pipelines, and the pass callbacks that render the casters, the mask and the apply.
#include "engine/foundation/sysmem.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/shadowmapstate.h"

#include <SDL3/SDL_log.h>

#include <cstring>

// Creates the GPU objects on demand and records the passes that turn the frame's shadow records
// into a darkened picture. ShadowOpen has to succeed first, since the callbacks do nothing until
// m_bOpen is set. RunShadows draws casters into atlas tiles and then evaluates them into the mask,
// ShadowMapBeginMask lets a caller draw into that same mask, and RunApply multiplies the picture
// by it. RunKeepStatic fills the texture that the mask pass samples beside depth and atlas. The
// cleared flags in s_ShadowFrame decide which pass clears a target and which ones add to it.
SShadowGpuSDL s_ShadowGpu;

namespace {

const char* const s_apszPrograms[3] = {"shadowcaster", "shadowmask", "shadowapply"};
// Half floats reach 65504, so the clear values of plus and minus 60000 in RunShadows fit.
constexpr SDL_GPUTextureFormat kAtlasFormat = SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT;

// Copes with a half-built set, because each handle is tested before its release. The final reset
// also clears m_bOpen and m_bFailed, and it happens even without a device.
void ReleaseAll(SDL_GPUDevice* device)
{
    SShadowGpuSDL& g = s_ShadowGpu;
    if (device) {
        for (SDL_GPUGraphicsPipeline* p : {g.m_pCaster, g.m_pMask, g.m_pApply}) {
            if (p)
                SDL_ReleaseGPUGraphicsPipeline(device, p);
        }
        for (SDL_GPUShader* s : g.m_apShaders) {
            if (s)
                SDL_ReleaseGPUShader(device, s);
        }
        for (SDL_GPUTexture* t : {g.m_pAtlas, g.m_pMaskTexture, g.m_pStatic}) {
            if (t)
                SDL_ReleaseGPUTexture(device, t);
        }
        if (g.m_pSampler)
            SDL_ReleaseGPUSampler(device, g.m_pSampler);
    }
    g = SShadowGpuSDL{};
}

// Both usages are needed: each of these textures is written as a colour target or blit destination
// and later sampled. Returns null on failure, which callers must test.
SDL_GPUTexture* MakeTexture(SDL_GPUDevice* device, SDL_GPUTextureFormat format, uint32_t width, uint32_t height)
{
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
    info.width = width;
    info.height = height;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    return SDL_CreateGPUTexture(device, &info);
}

// `info` points at the local descriptions, so they have to stay alive until the create call at the
// end. There is no depth target and no culling, so both faces of a triangle are drawn and overlaps
// are settled by the blend state alone.
SDL_GPUGraphicsPipeline* MakePipeline(SDL_GPUDevice* device, SDL_GPUShader* vertex, SDL_GPUShader* fragment,
                                      SDL_GPUTextureFormat format, bool vertexInput,
                                      const SDL_GPUColorTargetBlendState& blend)
{
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = vertex;
    info.fragment_shader = fragment;
    SDL_GPUVertexBufferDescription buffer{};
    buffer.slot = 0;
    // Vertices are 28 bytes apart, but only the four floats at their start are read.
    buffer.pitch = 28;
    buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    SDL_GPUVertexAttribute position{0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4, 0};
    // Without vertex input the program has nothing but the vertex index to place its three
    // vertices with.
    if (vertexInput) {
        info.vertex_input_state.vertex_buffer_descriptions = &buffer;
        info.vertex_input_state.num_vertex_buffers = 1;
        info.vertex_input_state.vertex_attributes = &position;
        info.vertex_input_state.num_vertex_attributes = 1;
    }
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    SDL_GPUColorTargetDescription target{};
    target.format = format;
    target.blend_state = blend;
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    return SDL_CreateGPUGraphicsPipeline(device, &info);
}

SDL_GPUColorTargetBlendState Blend(SDL_GPUBlendFactor srcColour, SDL_GPUBlendFactor dstColour, SDL_GPUBlendOp colourOp,
                                   SDL_GPUBlendFactor srcAlpha, SDL_GPUBlendFactor dstAlpha, SDL_GPUBlendOp alphaOp,
                                   SDL_GPUColorComponentFlags mask)
{
    SDL_GPUColorTargetBlendState b{};
    b.enable_blend = true;
    b.src_color_blendfactor = srcColour;
    b.dst_color_blendfactor = dstColour;
    b.color_blend_op = colourOp;
    b.src_alpha_blendfactor = srcAlpha;
    b.dst_alpha_blendfactor = dstAlpha;
    b.alpha_blend_op = alphaOp;
    b.color_write_mask = mask;
    // SDL ignores the write mask and writes all channels unless this is set.
    b.enable_color_write_mask = true;
    return b;
}

// Returns false at the first thing that fails and leaves what exists in s_ShadowGpu; ShadowOpen
// then releases it.
bool Create(SGpuSDL* gpu)
{
    SShadowGpuSDL& g = s_ShadowGpu;
    SDL_GPUDevice* device = gpu->m_pDevice;
    g.m_pDevice = device;
    // The mask pass binds the depth target as a texture, so a depth buffer that cannot be sampled
    // rules the whole feature out.
    if (!gpu->m_bDepthSampleable || !gpu->m_pDepth) {
        SDL_SetError("no sampleable depth target");
        return false;
    }
    if (!SDL_GPUTextureSupportsFormat(device, kAtlasFormat, SDL_GPU_TEXTURETYPE_2D,
                                      SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET)) {
        SDL_SetError("no float colour targets");
        return false;
    }
    for (int p = 0; p < 3; ++p) {
        const SShaderBlobSDL* row = ShaderBlobSDL(s_apszPrograms[p]);
        // Vertex programs sit at even places and fragment programs at odd ones: 0 and 1 for the
        // caster, 2 and 3 for the mask, 4 and 5 for the apply. The pipelines below pick them by
        // these numbers.
        g.m_apShaders[2 * p] = row ? ShaderCreateSDL(device, row, eShaderVertex) : nullptr;
        g.m_apShaders[2 * p + 1] = row ? ShaderCreateSDL(device, row, eShaderFragment) : nullptr;
        if (!g.m_apShaders[2 * p] || !g.m_apShaders[2 * p + 1])
            return false;
    }
    constexpr SDL_GPUColorComponentFlags all =
        SDL_GPU_COLORCOMPONENT_R | SDL_GPU_COLORCOMPONENT_G | SDL_GPU_COLORCOMPONENT_B | SDL_GPU_COLORCOMPONENT_A;
    constexpr SDL_GPUColorComponentFlags rgb =
        SDL_GPU_COLORCOMPONENT_R | SDL_GPU_COLORCOMPONENT_G | SDL_GPU_COLORCOMPONENT_B;
    // Colour keeps the smallest value drawn to a texel and alpha the largest: values 3 and 5 leave
    // 3 in colour and 5 in alpha. The result does not depend on the draw order, which is why no
    // depth buffer is needed.
    g.m_pCaster = MakePipeline(device, g.m_apShaders[0], g.m_apShaders[1], kAtlasFormat, true,
                               Blend(SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_MIN,
                                     SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_MAX, all));
    // Overlapping casters keep the stronger value instead of adding up: 0.4 and 0.6 leave 0.6, not
    // 1.0.
    g.m_pMask = MakePipeline(device, g.m_apShaders[2], g.m_apShaders[3], gpu->m_eColorFormat, false,
                             Blend(SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_MAX,
                                   SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_MAX, all));
    // Multiplies the picture by the program's output, so 0.75 over 0.8 leaves 0.6. Picture alpha
    // is kept, both by the factors and by the write mask.
    g.m_pApply = MakePipeline(device, g.m_apShaders[4], g.m_apShaders[5], gpu->m_eColorFormat, false,
                              Blend(SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_SRC_COLOR, SDL_GPU_BLENDOP_ADD,
                                    SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_ADD, rgb));
    if (!g.m_pCaster || !g.m_pMask || !g.m_pApply)
        return false;
    g.m_pAtlas = MakeTexture(device, kAtlasFormat, kShadowAtlasSize, kShadowAtlasSize);
    const SGpuViewSDL& view = GpuView();
    // The size is remembered so that FitPicture can tell when the picture has changed.
    g.m_lWidth = view.m_lPictureWidth;
    g.m_lHeight = view.m_lPictureHeight;
    g.m_pMaskTexture = MakeTexture(device, gpu->m_eColorFormat, g.m_lWidth, g.m_lHeight);
    g.m_pStatic = MakeTexture(device, gpu->m_eColorFormat, g.m_lWidth, g.m_lHeight);
    SDL_GPUSamplerCreateInfo sampler{};
    // Nearest filtering returns stored texels as they are; a blend of two depths across an outline
    // would belong to neither surface.
    sampler.min_filter = sampler.mag_filter = SDL_GPU_FILTER_NEAREST;
    sampler.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    sampler.address_mode_u = sampler.address_mode_v = sampler.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    g.m_pSampler = SDL_CreateGPUSampler(device, &sampler);
    return g.m_pAtlas && g.m_pMaskTexture && g.m_pStatic && g.m_pSampler;
}

// The picture-size textures follow the picture.
bool FitPicture(SGpuSDL* gpu)
{
    SShadowGpuSDL& g = s_ShadowGpu;
    const SGpuViewSDL& view = GpuView();
    if (view.m_lPictureWidth == g.m_lWidth && view.m_lPictureHeight == g.m_lHeight)
        return true;
    SDL_GPUTexture* mask = MakeTexture(gpu->m_pDevice, gpu->m_eColorFormat, view.m_lPictureWidth, view.m_lPictureHeight);
    SDL_GPUTexture* kept = MakeTexture(gpu->m_pDevice, gpu->m_eColorFormat, view.m_lPictureWidth, view.m_lPictureHeight);
    if (!mask || !kept) {
        if (mask)
            SDL_ReleaseGPUTexture(gpu->m_pDevice, mask);
        if (kept)
            SDL_ReleaseGPUTexture(gpu->m_pDevice, kept);
        return false;
    }
    SDL_ReleaseGPUTexture(gpu->m_pDevice, g.m_pMaskTexture);
    SDL_ReleaseGPUTexture(gpu->m_pDevice, g.m_pStatic);
    g.m_pMaskTexture = mask;
    g.m_pStatic = kept;
    g.m_lWidth = view.m_lPictureWidth;
    g.m_lHeight = view.m_lPictureHeight;
    return true;
}

// The colour matters only when `clear` is set. Clearing covers the whole texture, whatever scissor
// is set later. The caller has to end the returned pass and must expect null.
SDL_GPURenderPass* BeginOn(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* texture, bool clear,
                           const SDL_FColor& colour)
{
    SDL_GPUColorTargetInfo target{};
    target.texture = texture;
    target.load_op = clear ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_LOAD;
    target.store_op = SDL_GPU_STOREOP_STORE;
    target.clear_color = colour;
    return SDL_BeginGPURenderPass(commandBuffer, &target, 1, nullptr);
}

void SetScissor(SDL_GPURenderPass* pass, const int32_t* r)
{
    const SDL_Rect rect{r[0], r[1], r[2], r[3]};
    SDL_SetGPUScissor(pass, &rect);
}

// The viewport spans the whole picture even when only part of it is drawn, so that positions keep
// matching picture pixels. The scissor alone limits the area, and callers set it separately.
void BindFullScreen(SDL_GPURenderPass* pass, SDL_GPUGraphicsPipeline* pipeline)
{
    SDL_BindGPUGraphicsPipeline(pass, pipeline);
    const SGpuViewSDL& view = GpuView();
    const SDL_GPUViewport viewport{0, 0, float(view.m_lPictureWidth), float(view.m_lPictureHeight), 0, 1};
    SDL_SetGPUViewport(pass, &viewport);
}

}  // namespace

// Can be called repeatedly: the first call creates everything, later ones only compare the picture
// size. A failed resize returns false without setting m_bFailed, so it is retried.
bool ShadowOpen(SGpuSDL* gpu)
{
    SShadowGpuSDL& g = s_ShadowGpu;
    if (!gpu || !gpu->m_pDevice)
        return false;
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    // Objects of a device that was closed without ShadowMapClose are gone with it.
    if ((g.m_bOpen || g.m_bFailed) && g.m_pDevice != gpu->m_pDevice)
        g = SShadowGpuSDL{};
    // A failed creation is not repeated for the same device, which also keeps the message below
    // from being logged on each call. ShadowMapClose or another device lifts this.
    if (g.m_bFailed)
        return false;
    if (g.m_bOpen)
        return FitPicture(gpu);
    if (!Create(gpu)) {
        // Logged before the release, whose SDL calls could replace the error text.
        SDL_Log("character shadows: %s", SDL_GetError());
        ReleaseAll(gpu->m_pDevice);
        // Has to follow ReleaseAll, which resets the whole structure. The device is stored as
        // well, since the test above compares it to decide whether the failure still applies.
        s_ShadowGpu.m_bFailed = true;
        s_ShadowGpu.m_pDevice = gpu->m_pDevice;
        return false;
    }
    g.m_bOpen = true;
    return true;
}

// A null device stands for the one remembered since creation. The frame state is dropped together
// with the textures it describes.
void ShadowMapClose(SDL_GPUDevice* device)
{
    ZSysMemHostScope hostMemory;
    ReleaseAll(device ? device : s_ShadowGpu.m_pDevice);
    ShadowFrameForget();
}

// Null until ShadowOpen has succeeded. FitPicture may replace the texture, so the pointer should
// be fetched again and not kept across a ShadowOpen call.
SDL_GPUTexture* ShadowMapMaskTexture()
{
    return s_ShadowGpu.m_pMaskTexture;
}

// Starts a pass on the shared mask for the caller, who binds a pipeline, draws and ends it. Only
// the viewport's pixels can be written, but a clear still covers the whole mask.
SDL_GPURenderPass* ShadowMapBeginMask(SDL_GPUCommandBuffer* commandBuffer, const unsigned* viewport)
{
    SShadowGpuSDL& g = s_ShadowGpu;
    if (!g.m_bOpen || !commandBuffer)
        return nullptr;
    const bool clear = !s_ShadowFrame.m_bMaskCleared;
    SDL_GPURenderPass* pass = BeginOn(commandBuffer, g.m_pMaskTexture, clear, SDL_FColor{0, 0, 0, 0});
    if (!pass)
        return nullptr;
    // Set only once the pass exists; after a failed start the clear is left to the next pass on
    // the mask.
    s_ShadowFrame.m_bMaskCleared = true;
    int32_t rect[4];
    ShadowViewportPixels(viewport, rect);
    SetScissor(pass, rect);
    return pass;
}

// Handles passes m_lFirst up to but not including m_lEnd. The vertex and index buffers come from
// the first pass's list and serve the whole batch, so its passes must share one list.
void RunShadows(void* userData, SDL_GPUCommandBuffer* commandBuffer)
{
    const auto* batch = static_cast<const SShadowBatchSDL*>(userData);
    SShadowGpuSDL& g = s_ShadowGpu;
    if (!batch || !g.m_bOpen || batch->m_lFirst >= batch->m_lEnd)
        return;
    SDrawListSDL* list = s_aShadowPasses[batch->m_lFirst].m_pList;
    // Casters into their tiles.
    SShadowFrameSDL& s = s_ShadowFrame;
    if (list && list->m_pVertexBuffer && list->m_pIndexBuffer) {
        // The clear values suit the blend: any smaller colour beats 60000 in the minimum and any
        // larger alpha beats -60000 in the maximum. Later batches load the atlas instead, which
        // keeps the tiles already drawn.
        SDL_GPURenderPass* pass =
            BeginOn(commandBuffer, g.m_pAtlas, !s.m_bAtlasCleared, SDL_FColor{60000, 60000, 60000, -60000});
        if (pass) {
            s.m_bAtlasCleared = true;
            SDL_BindGPUGraphicsPipeline(pass, g.m_pCaster);
            const SDL_GPUBufferBinding vertices{list->m_pVertexBuffer, 0};
            SDL_BindGPUVertexBuffers(pass, 0, &vertices, 1);
            const SDL_GPUBufferBinding indices{list->m_pIndexBuffer, 0};
            SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_32BIT);
            for (uint32_t i = batch->m_lFirst; i < batch->m_lEnd; ++i) {
                const SShadowPassSDL& p = s_aShadowPasses[i];
                // Tiles lie four to a row, so 16 of them fill the atlas. Index 6 is column 2, row
                // 1, with its corner at (1024, 512).
                const float x = float((p.m_lIndex % 4) * kShadowTileSize), y = float((p.m_lIndex / 4) * kShadowTileSize);
                const SDL_GPUViewport tile{x, y, float(kShadowTileSize), float(kShadowTileSize), 0, 1};
                SDL_SetGPUViewport(pass, &tile);
                // Same square as the viewport, so a caster cannot spill into a neighbouring tile.
                const SDL_Rect scissor{int(x), int(y), int(kShadowTileSize), int(kShadowTileSize)};
                SDL_SetGPUScissor(pass, &scissor);
                for (uint32_t m = p.m_lFirstMesh; m < p.m_lFirstMesh + p.m_lMeshCount; ++m) {
                    const SShadowMeshRecordSDL& mesh = s_aShadowMeshes[m];
                    SShadowCasterUniformsSDL u{};
                    for (int r = 0; r < 4; ++r) {
                        for (int c = 0; c < 4; ++c) {
                            float v = 0.0f;
                            // Model matrix first, then the light matrix, in the order that fits
                            // points multiplied from the left.
                            for (int k = 0; k < 4; ++k)
                                v += mesh.m_afModel[4 * r + k] * p.m_afRootToLight[4 * k + c];
                            u.ObjectToLight[4 * r + c] = v;
                        }
                    }
                    u.CasterDepth[0] = p.m_fCasterDepth;
                    SDL_PushGPUVertexUniformData(commandBuffer, 0, &u, sizeof u);
                    // The mesh's first vertex is added to each index, so its indices count from
                    // its own vertices. The uniforms have to be pushed before the draw that uses
                    // them.
                    SDL_DrawGPUIndexedPrimitives(pass, mesh.m_lIndexCount, 1, mesh.m_lFirstIndex,
                                                 int32_t(mesh.m_lFirstVertex), 0);
                }
            }
            // The atlas pass must end here, because the mask pass below samples the atlas and a
            // command buffer holds one open pass at a time.
            SDL_EndGPURenderPass(pass);
        }
    }
    // The mask near each caster.
    SDL_GPURenderPass* pass = BeginOn(commandBuffer, g.m_pMaskTexture, !s.m_bMaskCleared, SDL_FColor{0, 0, 0, 0});
    if (!pass)
        return;
    s.m_bMaskCleared = true;
    BindFullScreen(pass, g.m_pMask);
    // The order is the binding order of the mask program: depth, atlas, static shadows. Depth can
    // be sampled because the pass has no depth target attached.
    const SDL_GPUTextureSamplerBinding textures[3] = {
        {s_Gpu.m_pDepth, g.m_pSampler},
        {g.m_pAtlas, g.m_pSampler},
        {g.m_pStatic, g.m_pSampler}};
    SDL_BindGPUFragmentSamplers(pass, 0, textures, 3);
    for (uint32_t i = batch->m_lFirst; i < batch->m_lEnd; ++i) {
        const SShadowPassSDL& p = s_aShadowPasses[i];
        SDL_PushGPUFragmentUniformData(commandBuffer, 0, &p.m_Mask, sizeof p.m_Mask);
        // The same full-screen triangle is drawn once per rectangle, so the costly mask program
        // runs only where this caster's shadow volume can fall. A pass without rectangles draws
        // nothing.
        for (uint32_t r = 0; r < p.m_lScissorCount; ++r) {
            SetScissor(pass, p.m_aalScissors[r]);
            SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
        }
    }
    SDL_EndGPURenderPass(pass);
}

// Darkens the picture in place, so recording it twice for one frame would darken it twice. It
// needs a mask cleared in this frame; otherwise the texture holds nothing that belongs to it.
void RunApply(void* /*userData*/, SDL_GPUCommandBuffer* commandBuffer)
{
    SShadowGpuSDL& g = s_ShadowGpu;
    const SShadowFrameSDL& s = s_ShadowFrame;
    if (!g.m_bOpen || !s.m_bMaskCleared)
        return;
    int32_t rect[4];
    ShadowViewportPixels(s.m_alApplyViewport, rect);
    // Unless the whole viewport is wanted, the area shrinks to its overlap with the collected
    // rectangle: viewport (0, 0, 1280, 720) and rectangle (1200, 600, 200, 200) give (1200, 600,
    // 80, 120).
    if (!s.m_bApplyWhole) {
        if (!s.m_bApplyRect)
            return;
        const int32_t x0 = SDL_max(rect[0], s.m_alApplyRect[0]);
        const int32_t y0 = SDL_max(rect[1], s.m_alApplyRect[1]);
        const int32_t x1 = SDL_min(rect[0] + rect[2], s.m_alApplyRect[0] + s.m_alApplyRect[2]);
        const int32_t y1 = SDL_min(rect[1] + rect[3], s.m_alApplyRect[1] + s.m_alApplyRect[3]);
        rect[0] = x0;
        rect[1] = y0;
        rect[2] = x1 - x0;
        rect[3] = y1 - y0;
    }
    // Rectangles that do not meet give a zero or negative size, which is no valid scissor.
    if (rect[2] <= 0 || rect[3] <= 0)
        return;
    // The picture is loaded, not cleared, because the blend multiplies what is already there.
    SDL_GPURenderPass* pass = BeginOn(commandBuffer, s_Gpu.m_pPicture, false, SDL_FColor{});
    if (!pass)
        return;
    BindFullScreen(pass, g.m_pApply);
    SetScissor(pass, rect);
    const SDL_GPUTextureSamplerBinding mask{g.m_pMaskTexture, g.m_pSampler};
    SDL_BindGPUFragmentSamplers(pass, 0, &mask, 1);
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
}

// Copies the shadow target one to one into the texture that RunShadows samples in its third slot.
// Mask passes recorded before this copy still see the earlier contents. It must be recorded
// outside any open pass.
void RunKeepStatic(void* /*userData*/, SDL_GPUCommandBuffer* commandBuffer)
{
    SShadowGpuSDL& g = s_ShadowGpu;
    if (!g.m_bOpen || !s_Gpu.m_pShadowTarget)
        return;
    SDL_GPUBlitInfo blit{};
    blit.source.texture = s_Gpu.m_pShadowTarget;
    blit.source.w = g.m_lWidth;
    blit.source.h = g.m_lHeight;
    blit.destination.texture = g.m_pStatic;
    blit.destination.w = g.m_lWidth;
    blit.destination.h = g.m_lHeight;
    // The blit overwrites the whole destination, so its old contents need not be loaded.
    blit.load_op = SDL_GPU_LOADOP_DONT_CARE;
    blit.filter = SDL_GPU_FILTER_NEAREST;
    SDL_BlitGPUTexture(commandBuffer, &blit);
}
