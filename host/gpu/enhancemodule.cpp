// The enhancement module's GPU objects: five programs with their pipelines, three work
// textures of picture size and one sampler, made together on first use and released together.
#include "host/gpu/enhancemodule.h"

#include "engine/foundation/sysmem.h"
#include "host/gpu/enhance.h"
#include "host/gpu/shaderblobs.h"

#include <SDL3/SDL.h>

namespace {

// Make stores shaders and pipelines at the index of the name, and EnhanceDraw looks them up by
// EEnhanceProgramSDL, so the names must stand in the order of that enum.
const char* const kProgramNames[eEnhanceProgramCount] = {"enhanceao", "enhanceblur", "enhanceapply", "fxaa", "gamma"};

struct SEnhanceStateSDL {
    bool m_bOpened;
    // Stays set after a failed attempt, so later calls of EnhanceOpen give up at once instead of
    // creating everything again.
    bool m_bTried;
    SGpuSDL* m_pGpu;
    SDL_GPUShader* m_apVertex[eEnhanceProgramCount];
    SDL_GPUShader* m_apFragment[eEnhanceProgramCount];
    SDL_GPUGraphicsPipeline* m_apPipelines[eEnhanceProgramCount];
    SDL_GPUTexture* m_apWork[3];
    SDL_GPUSampler* m_pSampler;
    // The records stand in static storage, so a pointer from EnhanceNewPass can still be read when
    // the pass is recorded later in the frame.
    SEnhancePassSDL m_aPasses[kEnhancePassMax];
    uint32_t m_lNrPasses;
    uint32_t m_lPassFrame;
};
SEnhanceStateSDL s_Enhance;

// Skips empty entries, so it serves a half-finished Make as well as a complete set, and it nulls
// what it releases, so a second call does nothing.
void Release(SDL_GPUDevice* device)
{
    SEnhanceStateSDL& s = s_Enhance;
    for (int i = 0; i < eEnhanceProgramCount; ++i) {
        if (s.m_apPipelines[i])
            SDL_ReleaseGPUGraphicsPipeline(device, s.m_apPipelines[i]);
        if (s.m_apVertex[i])
            SDL_ReleaseGPUShader(device, s.m_apVertex[i]);
        if (s.m_apFragment[i])
            SDL_ReleaseGPUShader(device, s.m_apFragment[i]);
        s.m_apPipelines[i] = nullptr;
        s.m_apVertex[i] = nullptr;
        s.m_apFragment[i] = nullptr;
    }
    for (SDL_GPUTexture*& t : s.m_apWork) {
        if (t)
            SDL_ReleaseGPUTexture(device, t);
        t = nullptr;
    }
    if (s.m_pSampler)
        SDL_ReleaseGPUSampler(device, s.m_pSampler);
    s.m_pSampler = nullptr;
}

// The two shaders of the program must already be in s_Enhance. No vertex layout is given, because
// EnhanceDraw issues three vertices without a vertex buffer.
SDL_GPUGraphicsPipeline* MakePipeline(const SGpuSDL* gpu, int program)
{
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = s_Enhance.m_apVertex[program];
    info.fragment_shader = s_Enhance.m_apFragment[program];
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    SDL_GPUColorTargetDescription target{};
    target.format = gpu->m_eColorFormat;
    target.blend_state.enable_color_write_mask = true;
    // These two programs leave the target's alpha as it is; the others write all four channels.
    const bool rgbOnly = program == eEnhanceApply || program == eEnhanceFxaa;
    target.blend_state.color_write_mask = rgbOnly ? SDL_GPU_COLORCOMPONENT_R | SDL_GPU_COLORCOMPONENT_G |
                                                        SDL_GPU_COLORCOMPONENT_B
                                                  : SDL_GPU_COLORCOMPONENT_R | SDL_GPU_COLORCOMPONENT_G |
                                                        SDL_GPU_COLORCOMPONENT_B | SDL_GPU_COLORCOMPONENT_A;
    if (program == eEnhanceApply) {
        // picture x term
        target.blend_state.enable_blend = true;
        // The result is source times 0 plus target times source: a picture value of 0.8 under a
        // term of 0.5 becomes 0.4. The target's alpha is kept.
        target.blend_state.src_color_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        target.blend_state.dst_color_blendfactor = SDL_GPU_BLENDFACTOR_SRC_COLOR;
        target.blend_state.color_blend_op = SDL_GPU_BLENDOP_ADD;
        target.blend_state.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        target.blend_state.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        target.blend_state.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
    }
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    // With no depth attachment, EnhanceDraw is free to bind the depth texture as a sampler in the
    // same pass.
    info.target_info.has_depth_stencil_target = false;
    return SDL_CreateGPUGraphicsPipeline(gpu->m_pDevice, &info);
}

// Stops at the first failure and leaves what it has made in s_Enhance; EnhanceOpen then releases
// it.
bool Make(SGpuSDL* gpu)
{
    SEnhanceStateSDL& s = s_Enhance;
    SDL_GPUDevice* device = gpu->m_pDevice;
    for (int i = 0; i < eEnhanceProgramCount; ++i) {
        const SShaderBlobSDL* row = ShaderBlobSDL(kProgramNames[i]);
        if (!row) {
            // Sets the text that EnhanceOpen logs, as no SDL call has failed at this point.
            SDL_SetError("no program %s", kProgramNames[i]);
            return false;
        }
        s.m_apVertex[i] = ShaderCreateSDL(device, row, eShaderVertex);
        s.m_apFragment[i] = ShaderCreateSDL(device, row, eShaderFragment);
        if (!s.m_apVertex[i] || !s.m_apFragment[i])
            return false;
        s.m_apPipelines[i] = MakePipeline(gpu, i);
        if (!s.m_apPipelines[i])
            return false;
    }
    const SGpuViewSDL& v = GpuView();
    for (SDL_GPUTexture*& t : s.m_apWork) {
        SDL_GPUTextureCreateInfo info{};
        info.type = SDL_GPU_TEXTURETYPE_2D;
        // The picture's own format: a pipeline is made for one target format, and
        // EnhanceCopyPicture copies the picture into one of these textures.
        info.format = gpu->m_eColorFormat;
        // A work texture is drawn into by one step and sampled by a later one.
        info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        info.width = v.m_lPictureWidth;
        info.height = v.m_lPictureHeight;
        info.layer_count_or_depth = 1;
        info.num_levels = 1;
        t = SDL_CreateGPUTexture(device, &info);
        if (!t)
            return false;
    }
    SDL_GPUSamplerCreateInfo sampler{};
    sampler.min_filter = SDL_GPU_FILTER_LINEAR;
    sampler.mag_filter = SDL_GPU_FILTER_LINEAR;
    sampler.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    // Samples taken beyond the border repeat the edge pixel instead of bringing in the opposite
    // side.
    sampler.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    sampler.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    sampler.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    s.m_pSampler = SDL_CreateGPUSampler(device, &sampler);
    return s.m_pSampler != nullptr;
}

}  // namespace

// Returns at once when the objects exist, so it can be called before each use.
bool EnhanceOpen(SGpuSDL* gpu)
{
    SEnhanceStateSDL& s = s_Enhance;
    if (s.m_bOpened)
        return true;
    // A call without a device does not count as the one attempt, because m_bTried is set further
    // down.
    if (s.m_bTried || !gpu || !gpu->m_pDevice)
        return false;
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    s.m_bTried = true;
    s.m_pGpu = gpu;
    if (!Make(gpu)) {
        SDL_Log("enhancements: %s", SDL_GetError());
        Release(gpu->m_pDevice);
        return false;
    }
    s.m_bOpened = true;
    return true;
}

void EnhanceClose(SDL_GPUDevice* device)
{
    if (!device)
        return;
    ZSysMemHostScope hostMemory;
    // Has to run before the state is reset, which would lose the handles. The device must be the
    // one the objects were made on.
    Release(device);
    s_Enhance = SEnhanceStateSDL{};
}

bool EnhanceOpened()
{
    return s_Enhance.m_bOpened;
}

// Gives null while the objects do not exist; EnhanceDraw ignores a null target or source.
SDL_GPUTexture* EnhanceWork(EEnhanceWorkSDL which)
{
    return s_Enhance.m_apWork[which];
}

// Hands out a cleared record with the scissor and picture size filled in; the caller adds the
// rest. It can return null, so the result must be checked.
SEnhancePassSDL* EnhanceNewPass(const unsigned viewport[4])
{
    SEnhanceStateSDL& s = s_Enhance;
    const uint32_t frame = s.m_pGpu ? s.m_pGpu->m_lFrameCounter : 0;
    // The first request of a new frame starts over at record 0 and overwrites older ones, so a
    // pointer must not be kept beyond its frame.
    if (s.m_lPassFrame != frame) {
        s.m_lPassFrame = frame;
        s.m_lNrPasses = 0;
    }
    if (s.m_lNrPasses >= kEnhancePassMax)
        return nullptr;
    int rect[4];
    GpuScissorRect(float(viewport[0]), float(viewport[1]), float(viewport[2]), float(viewport[3]), true, rect);
    // Tested before a record is taken, so an empty viewport uses none up.
    if (rect[2] <= 0 || rect[3] <= 0)
        return nullptr;
    SEnhancePassSDL* record = &s.m_aPasses[s.m_lNrPasses++];
    SDL_zerop(record);
    for (int i = 0; i < 4; ++i)
        record->m_alScissor[i] = rect[i];
    const SGpuViewSDL& v = GpuView();
    // Width and height, then the size of one pixel in texture coordinates: 1280 by 720 gives about
    // 0.00078 and 0.00139.
    record->m_afTarget[0] = float(v.m_lPictureWidth);
    record->m_afTarget[1] = float(v.m_lPictureHeight);
    record->m_afTarget[2] = 1.0f / float(v.m_lPictureWidth);
    record->m_afTarget[3] = 1.0f / float(v.m_lPictureHeight);
    return record;
}

// Records one full render pass, so no other pass may be open on the command buffer. The record is
// read without a check and must not be null.
void EnhanceDraw(SDL_GPUCommandBuffer* cmd, EEnhanceProgramSDL program, SDL_GPUTexture* target,
                 SDL_GPUTexture* source, const SEnhancePassSDL* record)
{
    const SEnhanceStateSDL& s = s_Enhance;
    if (!s.m_bOpened || !cmd || !target || !source)
        return;
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target;
    // Keeps the pixels outside the scissor, and gives the apply program the picture it multiplies.
    colour.load_op = SDL_GPU_LOADOP_LOAD;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &colour, 1, nullptr);
    if (!pass)
        return;
    const SDL_Rect scissor{record->m_alScissor[0], record->m_alScissor[1], record->m_alScissor[2],
                           record->m_alScissor[3]};
    SDL_SetGPUScissor(pass, &scissor);
    SDL_BindGPUGraphicsPipeline(pass, s.m_apPipelines[program]);
    // Only the first 208 bytes reach the shader, so a field it reads must lie within them.
    SDL_PushGPUFragmentUniformData(cmd, 0, record, 208);
    const SGpuSDL* gpu = s.m_pGpu;
    // Two samplers are bound for each program. When the depth texture cannot be sampled, the
    // source fills the second slot so that the binding stays valid.
    SDL_GPUTexture* depth = gpu->m_bDepthSampleable && gpu->m_pDepth ? gpu->m_pDepth : source;
    const SDL_GPUTextureSamplerBinding bindings[2] = {{source, s.m_pSampler}, {depth, s.m_pSampler}};
    SDL_BindGPUFragmentSamplers(pass, 0, bindings, 2);
    // One triangle; the scissor limits it to the viewport.
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
}

// Copies the picture to the third work texture, so that a pass drawing into the picture has a
// separate texture to read from. It opens a copy pass and must be called outside any other pass.
void EnhanceCopyPicture(SDL_GPUCommandBuffer* cmd)
{
    const SEnhanceStateSDL& s = s_Enhance;
    if (!s.m_bOpened || !cmd)
        return;
    const SGpuViewSDL& v = GpuView();
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    if (!copy)
        return;
    SDL_GPUTextureLocation from{};
    from.texture = s.m_pGpu->m_pPicture;
    SDL_GPUTextureLocation to{};
    to.texture = s.m_apWork[eEnhanceW2];
    // Copies the full picture from corner to corner; both textures need at least this size.
    SDL_CopyGPUTextureToTexture(copy, &from, &to, v.m_lPictureWidth, v.m_lPictureHeight, 1, false);
    SDL_EndGPUCopyPass(copy);
}
