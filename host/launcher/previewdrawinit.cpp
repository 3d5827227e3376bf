// The preview's GPU objects that do not depend on the output size: the depth format and sample
// count, the PC material pipeline (and the depth-only and depth-of-field ones), the three
// samplers and the built-in textures; and their release.
#include "host/gpu/shaderblobs.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/previewdraw.h"
#include "host/launcher/previewstate.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <vector>

namespace {

// Builds the preview's GPU objects into the single state that PreviewState returns, and takes them
// down again. LauncherModelInit works in a fixed order: depth format and sample count first,
// because pipelines have them built in, then pipelines, samplers and last the textures, recorded
// in one copy pass. A step that fails leaves the later members null, and LauncherModelShutdown
// tests the handles before releasing them, so it can also clear a half-built state. The order of
// the depth formats below is the order of preference.
const SDL_GPUTextureFormat s_aDepthFormats[] = {SDL_GPU_TEXTUREFORMAT_D32_FLOAT, SDL_GPU_TEXTUREFORMAT_D24_UNORM,
                                                SDL_GPU_TEXTUREFORMAT_D24_UNORM_S8_UINT,
                                                SDL_GPU_TEXTUREFORMAT_D32_FLOAT_S8_UINT, SDL_GPU_TEXTUREFORMAT_D16_UNORM};

// Reads the colour format, depth format and sample count from the state, so all three must be
// chosen before the call. The shaders stay the caller's to release. Returns null when SDL refuses
// the pipeline.
SDL_GPUGraphicsPipeline* ModelPipeline(SPreviewModelState* m, SDL_GPUShader* vertex, SDL_GPUShader* fragment, bool depthOnly)
{
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = vertex;
    info.fragment_shader = fragment;
    SDL_GPUVertexBufferDescription buffer{};
    buffer.slot = 0;
    buffer.pitch = sizeof(SPreviewVertex);
    buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    // The offsets follow SPreviewVertex field by field: 16 bytes of position, 8 of texture
    // coordinates and 4 of colour lead to 28, four 12-byte vectors lead to 76, and two 4-byte
    // colours end at 84, the pitch. A change to the struct needs the same change here, and the
    // location numbers must match the shader's inputs.
    const SDL_GPUVertexAttribute attributes[9] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4, 0},        {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 16},
        {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 24},  {3, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 28},
        {4, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 40},       {5, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 52},
        {6, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 64},       {7, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 76},
        {8, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 80}};
    info.vertex_input_state.vertex_buffer_descriptions = &buffer;
    info.vertex_input_state.num_vertex_buffers = 1;
    info.vertex_input_state.vertex_attributes = attributes;
    info.vertex_input_state.num_vertex_attributes = 9;
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    // Without culling, both sides of a triangle are drawn and the depth test alone decides what is
    // visible.
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    // A pipeline's sample count must equal that of the targets it draws to. The depth-only pass
    // stays at one sample because its depth is meant to be sampled later, which SDL does not allow
    // for a multisampled texture.
    info.multisample_state.sample_count = depthOnly ? SDL_GPU_SAMPLECOUNT_1 : m->m_eSamples;
    info.depth_stencil_state.compare_op = SDL_GPU_COMPAREOP_LESS_OR_EQUAL;
    info.depth_stencil_state.enable_depth_test = true;
    info.depth_stencil_state.enable_depth_write = true;
    SDL_GPUColorTargetDescription target{};
    target.format = m->m_eColourFormat;
    // The depth-only pipeline keeps the colour target and fragment shader but writes no channel.
    // The mask of 0 counts only while enable_color_write_mask is set; otherwise SDL writes all
    // four channels.
    if (depthOnly) {
        target.blend_state.enable_color_write_mask = true;
        target.blend_state.color_write_mask = 0;
    }
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    info.target_info.depth_stencil_format = m->m_eDepthFormat;
    info.target_info.has_depth_stencil_target = true;
    return SDL_CreateGPUGraphicsPipeline(m->m_pDevice, &info);
}

// Gives null when the program name has no row, a shader fails or the pipeline fails. No vertex
// buffer is described, so the vertex shader must produce its positions without vertex attributes.
// There is no depth target, and the zeroed sample count means one sample.
SDL_GPUGraphicsPipeline* CreateFullscreenPipeline(SDL_GPUDevice* device, const char* programName, SDL_GPUTextureFormat format)
{
    const SShaderBlobSDL* row = ShaderBlobSDL(programName);
    SDL_GPUShader* vertex = row ? ShaderCreateSDL(device, row, eShaderVertex) : nullptr;
    SDL_GPUShader* fragment = row ? ShaderCreateSDL(device, row, eShaderFragment) : nullptr;
    SDL_GPUGraphicsPipeline* pipeline = nullptr;
    if (vertex && fragment) {
        SDL_GPUGraphicsPipelineCreateInfo info{};
        info.vertex_shader = vertex;
        info.fragment_shader = fragment;
        info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
        info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
        info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
        SDL_GPUColorTargetDescription target{};
        target.format = format;
        info.target_info.color_target_descriptions = &target;
        info.target_info.num_color_targets = 1;
        pipeline = SDL_CreateGPUGraphicsPipeline(device, &info);
    }
    // A finished pipeline no longer needs its shaders, so they are released on success and on
    // failure alike, each only if it was created.
    if (vertex)
        SDL_ReleaseGPUShader(device, vertex);
    if (fragment)
        SDL_ReleaseGPUShader(device, fragment);
    return pipeline;
}

// The linear flag sets the filter within a level and between levels together, and one address mode
// serves all three axes.
SDL_GPUSampler* Sampler(SDL_GPUDevice* device, bool linear, bool repeat, bool anisotropic)
{
    SDL_GPUSamplerCreateInfo info{};
    info.min_filter = info.mag_filter = linear ? SDL_GPU_FILTER_LINEAR : SDL_GPU_FILTER_NEAREST;
    info.mipmap_mode = linear ? SDL_GPU_SAMPLERMIPMAPMODE_LINEAR : SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    const SDL_GPUSamplerAddressMode mode = repeat ? SDL_GPU_SAMPLERADDRESSMODE_REPEAT : SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    info.address_mode_u = info.address_mode_v = info.address_mode_w = mode;
    info.enable_anisotropy = anisotropic;
    info.max_anisotropy = anisotropic ? 8.0f : 1.0f;
    // Equal limits of 0 hold sampling at the base level, whatever number of levels the texture
    // has.
    info.min_lod = info.max_lod = 0.0f;
    return SDL_CreateGPUSampler(device, &info);
}

// Makes a 4 x 4 opaque texture from 64 bytes. Upload2DTexture copies the pixels before it returns,
// so the local array may go out of scope while the copy is still only recorded.
SDL_GPUTexture* Solid(SDL_GPUDevice* device, SDL_GPUCopyPass* copy, uint8_t r, uint8_t g, uint8_t b)
{
    uint8_t pixels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
        pixels[4 * i] = r, pixels[4 * i + 1] = g, pixels[4 * i + 2] = b, pixels[4 * i + 3] = 255;
    return Upload2DTexture(device, copy, 4, 4, 1, nullptr, pixels, sizeof pixels, SDL_GPU_TEXTURETYPE_2D);
}

// Takes the pointer by reference and clears it, so releasing the same member twice does nothing
// the second time.
void Release(SDL_GPUDevice* device, SDL_GPUTexture*& t)
{
    if (t)
        SDL_ReleaseGPUTexture(device, t);
    t = nullptr;
}

}  // namespace

// The stored size goes to 0 together with the textures, so it cannot describe targets that are
// gone. With no targets made, the call changes nothing else.
void ReleaseRenderTargets()
{
    SPreviewModelState* m = PreviewState();
    for (SDL_GPUTexture** t : {&m->m_pMsColour, &m->m_pDepth, &m->m_pDofColour, &m->m_pDofDepth, &m->m_pDofOutput})
        Release(m->m_pDevice, *t);
    m->m_iTargetWidth = m->m_iTargetHeight = 0;
}

// Resets the state without releasing what it held, so objects from an earlier call must first go
// through LauncherModelShutdown. The device and colour format stay recorded even when a later step
// gives up.
void LauncherModelInit(SDL_GPUDevice* device, SDL_GPUTextureFormat format)
{
    SPreviewModelState* m = PreviewState();
    *m = SPreviewModelState{};
    m->m_pDevice = device;
    m->m_eColourFormat = format;
    if (!device)
        return;
    // The first pass wants a depth format that can also be sampled, which depth of field needs. If
    // D32_FLOAT can only be a target but D24_UNORM can be both, D24_UNORM wins, and the found flag
    // keeps later formats from replacing it.
    bool dofPossible = false, found = false;
    for (SDL_GPUTextureFormat f : s_aDepthFormats)
        if (!found && SDL_GPUTextureSupportsFormat(device, f, SDL_GPU_TEXTURETYPE_2D,
                                                   SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET | SDL_GPU_TEXTUREUSAGE_SAMPLER))
            m->m_eDepthFormat = f, found = dofPossible = true;
    // Reached with found still false only when no format can be sampled. A plain depth target is
    // then enough for the main view, and dofPossible stays false.
    for (SDL_GPUTextureFormat f : s_aDepthFormats)
        if (!found && SDL_GPUTextureSupportsFormat(device, f, SDL_GPU_TEXTURETYPE_2D, SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET))
            m->m_eDepthFormat = f, found = true;
    if (!found)
        return;
    // Tries 4 samples before 2 and stops at the first that both formats accept, since colour and
    // depth share a pass. If colour takes 4 and 2 but depth only 2, the result is 2.
    m->m_eSamples = SDL_GPU_SAMPLECOUNT_1;
    for (SDL_GPUSampleCount count : {SDL_GPU_SAMPLECOUNT_4, SDL_GPU_SAMPLECOUNT_2})
        if (m->m_eSamples == SDL_GPU_SAMPLECOUNT_1 && SDL_GPUTextureSupportsSampleCount(device, format, count) &&
            SDL_GPUTextureSupportsSampleCount(device, m->m_eDepthFormat, count))
            m->m_eSamples = count;

    const SShaderBlobSDL* row = ShaderBlobSDL("pcmaterial");
    SDL_GPUShader* vertex = row ? ShaderCreateSDL(device, row, eShaderVertex) : nullptr;
    SDL_GPUShader* fragment = row ? ShaderCreateSDL(device, row, eShaderFragment) : nullptr;
    if (vertex && fragment)
        m->m_pMainPipeline = ModelPipeline(m, vertex, fragment, false);
    // A missing shader row or a failed shader also ends here, because the pipeline is then still
    // null. A depth pipeline that fails costs only the depth of field.
    if (!m->m_pMainPipeline)
        SDL_Log("launcher model: pipeline failed: %s", SDL_GetError());
    else if (dofPossible)
        m->m_pDepthPipeline = ModelPipeline(m, vertex, fragment, true);
    // Both pipelines are built from the same two shaders, so the release has to wait until after
    // the second one.
    if (vertex)
        SDL_ReleaseGPUShader(device, vertex);
    if (fragment)
        SDL_ReleaseGPUShader(device, fragment);
    // A null main pipeline also tells UploadCpuModelToGpu to upload nothing.
    if (!m->m_pMainPipeline)
        return;
    if (dofPossible && m->m_pDepthPipeline) {
        m->m_pDofPipeline = CreateFullscreenPipeline(device, "launcherdof", format);
        m->m_pDofFinishPipeline = CreateFullscreenPipeline(device, "launcherdoffinish", format);
        // The effect counts as available only when both of its fullscreen pipelines exist.
        m->m_bDepthOfFieldAvailable = m->m_pDofPipeline && m->m_pDofFinishPipeline;
    }
    m->m_pSamplerA = Sampler(device, true, true, true);
    m->m_pSamplerB = Sampler(device, true, false, false);
    m->m_pSamplerC = Sampler(device, false, false, false);

    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUCopyPass* copy = cmd ? SDL_BeginGPUCopyPass(cmd) : nullptr;
    // Cancelling is allowed here because no swapchain texture was acquired on this command buffer.
    // The pipelines and samplers stay, and the built-in textures remain null.
    if (!copy) {
        if (cmd)
            SDL_CancelGPUCommandBuffer(cmd);
        return;
    }
    m->m_pWhite = Solid(device, copy, 255, 255, 255);
    // With the usual decoding 2c - 1, 128 gives about 0.004 and 255 gives 1, so this is a normal
    // pointing straight out of the surface.
    m->m_pFlatNormal = Solid(device, copy, 128, 128, 255);
    m->m_pGrey = Solid(device, copy, 190, 190, 190);
    uint8_t ramp[kPreviewRampWidth * 4 * 4];
    PreviewLightingRamp(ramp);
    m->m_pRamp = Upload2DTexture(device, copy, kPreviewRampWidth, 4, 1, nullptr, ramp, sizeof ramp, SDL_GPU_TEXTURETYPE_2D);
    std::vector<uint8_t> cube(6 * kPreviewCubeSize * kPreviewCubeSize * 4);
    PreviewEnvironmentCube(cube.data());
    // The six faces lie one after another in the vector, in the order PreviewEnvironmentCube
    // writes them and Upload2DTexture reads them as layers.
    m->m_pCube = Upload2DTexture(device, copy, kPreviewCubeSize, kPreviewCubeSize, 1, nullptr, cube.data(),
                                 uint32_t(cube.size()), SDL_GPU_TEXTURETYPE_CUBE);
    SDL_EndGPUCopyPass(copy);
    SDL_SubmitGPUCommandBuffer(cmd);
}

// The worker is stopped before the state is torn down. Both release calls read the device from the
// state, so the final reset must come last. After an init without a device, the pipeline, sampler
// and texture releases are skipped.
void LauncherModelShutdown()
{
    SPreviewModelState* m = PreviewState();
    PreviewStopWorker();
    ReleaseModelGpuResources();
    ReleaseRenderTargets();
    if (SDL_GPUDevice* device = m->m_pDevice) {
        for (SDL_GPUGraphicsPipeline* p : {m->m_pMainPipeline, m->m_pDepthPipeline, m->m_pDofPipeline, m->m_pDofFinishPipeline})
            if (p)
                SDL_ReleaseGPUGraphicsPipeline(device, p);
        for (SDL_GPUSampler* s : {m->m_pSamplerA, m->m_pSamplerB, m->m_pSamplerC})
            if (s)
                SDL_ReleaseGPUSampler(device, s);
        for (SDL_GPUTexture** t : {&m->m_pWhite, &m->m_pFlatNormal, &m->m_pGrey, &m->m_pRamp, &m->m_pCube})
            Release(device, *t);
    }
    *m = SPreviewModelState{};
}
