/*
 * Runs a view's post effects as a chain of draws over the finished picture. Update, called while
 * the frame is recorded, prepares the parameters, creates the GPU objects on first need and adds
 * quads, entry lists and the callbacks RunBloom and RunMain to the draw list. Both callbacks read
 * the filter's m_Frame and build their steps from PostPass and PostRun, with PostBlurAny for the
 * blurs. The steps share a small set of textures, so their order decides what each one reads. T8
 * alone is carried over on purpose, as the picture history for the next frame.
 */
#include "host/gpu/postfiltergpu.h"

#include "engine/foundation/envswitch.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/postfiltercustom.h"
#include "host/gpu/postfilternumbers.h"
#include "host/gpu/postfiltersdl.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/viewentrylists.h"
#include "host/mods/modshader.h"
#include "host/settings.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>

namespace {

// T0 and T1 have the picture's size, T2 to T8 half of it, T9 holds the lookup rows and T10 the
// noise. Set-up compares these numbers (t <= T1, t < T9), so their order matters.
enum : int { T0, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10 };

// Six vertices of 20 bytes.
constexpr uint32_t kPostQuadBytes = 120;

bool PostEnvSet(const char* name)
{
    return EnvSwitchValue(name) != nullptr;
}

// The index fixes write mask and blending: 0 writes all channels, 1 colour only, 2 alpha only, 3
// adds, 4 mixes by the target's alpha, 5 adds the source to the target times a constant, 6 mixes
// by the source's alpha. The blend table has four rows, so the index must not exceed 6.
SDL_GPUGraphicsPipeline* PostMakePipeline(SPostGpuSDL* gpu, int index, SDL_GPUTextureFormat format)
{
    SDL_GPUVertexBufferDescription buffer{};
    buffer.pitch = sizeof(SPostVertexSDL);
    buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    // The offsets must follow SPostVertexSDL. A colour byte of 128 reaches the vertex shader as
    // 128 / 255, about 0.502.
    SDL_GPUVertexAttribute attributes[3] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 0},
        {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 8},
        {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 16},
    };
    SDL_GPUColorTargetDescription target{};
    target.format = format;
    SDL_GPUColorTargetBlendState& b = target.blend_state;
    b.enable_color_write_mask = true;
    constexpr SDL_GPUColorComponentFlags rgb =
        SDL_GPU_COLORCOMPONENT_R | SDL_GPU_COLORCOMPONENT_G | SDL_GPU_COLORCOMPONENT_B;
    // Apart from the plain copy, the colour pipelines leave alpha alone, because the picture's
    // alpha carries the depth-blur amount until pipeline 4 uses it.
    b.color_write_mask = index == 0 ? rgb | SDL_GPU_COLORCOMPONENT_A : index == 2 ? SDL_GPU_COLORCOMPONENT_A : rgb;
    if (index >= 3) {
        static const SDL_GPUBlendFactor s_aFactors[4][2] = {
            {SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE},
            {SDL_GPU_BLENDFACTOR_DST_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_ALPHA},
            {SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_CONSTANT_COLOR},
            {SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        };
        b.enable_blend = true;
        b.src_color_blendfactor = s_aFactors[index - 3][0];
        b.dst_color_blendfactor = s_aFactors[index - 3][1];
        b.color_blend_op = SDL_GPU_BLENDOP_ADD;
        b.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        b.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        b.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
    }
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = gpu->m_pVertexShader;
    info.fragment_shader = gpu->m_pFragmentShader;
    info.vertex_input_state.vertex_buffer_descriptions = &buffer;
    info.vertex_input_state.num_vertex_buffers = 1;
    info.vertex_input_state.vertex_attributes = attributes;
    info.vertex_input_state.num_vertex_attributes = 3;
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    return SDL_CreateGPUGraphicsPipeline(gpu->m_pGpu->m_pDevice, &info);
}

SDL_GPUTexture* PostMakeTexture(SDL_GPUDevice* device, SDL_GPUTextureFormat format, uint32_t width, uint32_t height,
                                bool target)
{
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | (target ? SDL_GPU_TEXTUREUSAGE_COLOR_TARGET : 0);
    // Half of a one-pixel picture would be 0, which is no valid texture size.
    info.width = std::max(width, 1u);
    info.height = std::max(height, 1u);
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    return SDL_CreateGPUTexture(device, &info);
}

SDL_GPUSampler* PostMakeSampler(SDL_GPUDevice* device, SDL_GPUSamplerAddressMode mode)
{
    SDL_GPUSamplerCreateInfo info{};
    // Linear filtering also does the halving: a full-size picture drawn to a half-size target
    // averages neighbouring texels.
    info.min_filter = SDL_GPU_FILTER_LINEAR;
    info.mag_filter = SDL_GPU_FILTER_LINEAR;
    info.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    info.address_mode_u = mode;
    info.address_mode_v = mode;
    info.address_mode_w = mode;
    return SDL_CreateGPUSampler(device, &info);
}

SDL_GPUBuffer* PostMakeBuffer(SDL_GPUDevice* device, uint32_t size)
{
    SDL_GPUBufferCreateInfo info{};
    info.usage = SDL_GPU_BUFFERUSAGE_VERTEX;
    info.size = size;
    return SDL_CreateGPUBuffer(device, &info);
}

// A pass with the defaults: pipeline 0, the quad, Tint 1, clamp sampler.
SPostPassSDL PostPass(const SPostGpuSDL* gpu, SDL_GPUTexture* source, SDL_GPUTexture* target, float mode = 0.0f)
{
    SPostPassSDL p{};
    p.m_pTarget = target;
    p.m_pSource = source;
    p.m_pVertices = gpu->m_pQuad;
    p.m_lCount = 6;
    p.m_afTint[0] = p.m_afTint[1] = p.m_afTint[2] = p.m_afTint[3] = 1.0f;
    // The mode tells the fragment shader what to do. The passes here use 0 to copy, 1 for the
    // Gaussian blur, 2 for colour curves, 3 for alpha from depth, 4 for the finish mask, 5 for the
    // finish mix, 6 for noise and 7 for the level blur.
    p.m_afPass[0] = mode;
    return p;
}

void PostCopy(SPostGpuSDL* gpu, SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* from, SDL_GPUTexture* to)
{
    const SPostPassSDL p = PostPass(gpu, from, to);
    PostRun(gpu, cmd, &p);
}

}  // namespace

bool PostWantsMain(const SPostFrameSDL* f)
{
    // Rotation, shimmer and curves 1 and 2 are not tested, as they only act inside the last-frame
    // or depth stages. Bloom has its own callback.
    return f->m_bDepth || f->m_abCurves[0] || f->m_bLast || f->m_bFinish || f->m_bNoise;
}

// Works on a half-built set as well, since each object is tested before its release; PostGpuSetUp
// relies on that when it fails midway. Clearing m_bReady with the rest makes both callbacks return
// at once.
void PostGpuClose(SPostGpuSDL* gpu)
{
    SDL_GPUDevice* device = gpu->m_pGpu ? gpu->m_pGpu->m_pDevice : nullptr;
    if (device) {
        for (int i = 0; i < kPostPipelines; ++i) {
            if (gpu->m_apPipelines[i])
                SDL_ReleaseGPUGraphicsPipeline(device, gpu->m_apPipelines[i]);
            if (gpu->m_apFloatPipelines[i])
                SDL_ReleaseGPUGraphicsPipeline(device, gpu->m_apFloatPipelines[i]);
        }
        for (SDL_GPUTexture* t : gpu->m_apTextures) {
            if (t)
                SDL_ReleaseGPUTexture(device, t);
        }
        if (gpu->m_pClamp)
            SDL_ReleaseGPUSampler(device, gpu->m_pClamp);
        if (gpu->m_pRepeat)
            SDL_ReleaseGPUSampler(device, gpu->m_pRepeat);
        if (gpu->m_pQuad)
            SDL_ReleaseGPUBuffer(device, gpu->m_pQuad);
        if (gpu->m_pGeometryBuffer)
            SDL_ReleaseGPUBuffer(device, gpu->m_pGeometryBuffer);
        if (gpu->m_pTransfer)
            SDL_ReleaseGPUTransferBuffer(device, gpu->m_pTransfer);
        if (gpu->m_pVertexShader)
            SDL_ReleaseGPUShader(device, gpu->m_pVertexShader);
        if (gpu->m_pFragmentShader)
            SDL_ReleaseGPUShader(device, gpu->m_pFragmentShader);
    }
    SDL_free(gpu->m_pGeometry);
    // The viewport and the tried mark outlive the wipe. Without the mark, Update would repeat a
    // failed set-up every frame.
    uint32_t viewport[4];
    SDL_memcpy(viewport, gpu->m_alViewport, sizeof(viewport));
    const bool tried = gpu->m_bTried;
    SDL_zerop(gpu);
    SDL_memcpy(gpu->m_alViewport, viewport, sizeof(viewport));
    gpu->m_bTried = tried;
}

bool UploadQuad(SPostGpuSDL* gpu)
{
    SDL_GPUDevice* device = gpu->m_pGpu->m_pDevice;
    // The quad borrows the start of the frame transfer buffer, so that buffer must exist first. No
    // cycling is needed, because no upload has used it yet.
    auto* v = static_cast<SPostVertexSDL*>(SDL_MapGPUTransferBuffer(device, gpu->m_pTransfer, false));
    if (!v)
        return false;
    static const float s_aCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i)
        v[i] = SPostVertexSDL{s_aCorners[i][0], s_aCorners[i][1], s_aCorners[i][0], s_aCorners[i][1], 0x80808080u};
    SDL_UnmapGPUTransferBuffer(device, gpu->m_pTransfer);
    // Uses a command buffer of its own, submitted at once, so set-up does not depend on the frame
    // being recorded.
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
    if (!cmd)
        return false;
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    SDL_GPUTransferBufferLocation from{gpu->m_pTransfer, 0};
    SDL_GPUBufferRegion to{gpu->m_pQuad, 0, kPostQuadBytes};
    SDL_UploadToGPUBuffer(copy, &from, &to, false);
    SDL_EndGPUCopyPass(copy);
    return SDL_SubmitGPUCommandBuffer(cmd);
}

bool PostGpuSetUp(SPostGpuSDL* gpu)
{
    // Set before any check, so a missing device, picture or shader also counts as the one attempt.
    gpu->m_bTried = true;
    const SShaderBlobSDL* program = ShaderBlobSDL("postfilter");
    if (!s_Gpu.m_pDevice || !s_Gpu.m_pPicture || !program)
        return false;
    gpu->m_pGpu = &s_Gpu;
    SDL_GPUDevice* device = s_Gpu.m_pDevice;
    constexpr SDL_GPUTextureFormat kFloat = SDL_GPU_TEXTUREFORMAT_R16G16B16A16_FLOAT;
    // Float targets need both the setting and a device that can render to and sample the format;
    // otherwise all targets use the picture's format.
    gpu->m_bHighPrecision =
        Settings()->m_bHdrBloom &&
        SDL_GPUTextureSupportsFormat(device, kFloat, SDL_GPU_TEXTURETYPE_2D,
                                     SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    // From here on ok carries the first failure forward: later steps are skipped and the common
    // exit releases what was made.
    bool ok = (gpu->m_pVertexShader = ShaderCreateSDL(device, program, eShaderVertex)) &&
              (gpu->m_pFragmentShader = ShaderCreateSDL(device, program, eShaderFragment));
    for (int i = 0; ok && i < kPostPipelines; ++i) {
        // A pipeline is tied to the format of its target, hence a second set for the float
        // textures.
        ok = (gpu->m_apPipelines[i] = PostMakePipeline(gpu, i, s_Gpu.m_eColorFormat)) &&
             (!gpu->m_bHighPrecision || (gpu->m_apFloatPipelines[i] = PostMakePipeline(gpu, i, kFloat)));
    }
    const SGpuViewSDL& view = GpuView();
    // Texture sizes are taken once, here; the blur steps later divide by these stored sizes, not
    // by the current picture's.
    gpu->m_lWidth = view.m_lPictureWidth;
    gpu->m_lHeight = view.m_lPictureHeight;
    for (int t = T0; ok && t <= T10; ++t) {
        uint32_t w = gpu->m_lWidth / 2, h = gpu->m_lHeight / 2;
        SDL_GPUTextureFormat format = s_Gpu.m_eColorFormat;
        if (t <= T1)
            w = gpu->m_lWidth, h = gpu->m_lHeight;
        else if (t == T9)
            w = 256, h = kPostLookupRows, format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        else if (t == T10)
            w = 64, h = 64, format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        // The bloom blur goes back and forth between T2 and T7, so both must be float to keep
        // values above 1. PostRun picks its pipeline by the same two textures; change both places
        // together.
        if ((t == T2 || t == T7) && gpu->m_bHighPrecision)
            format = kFloat;
        // The lookup and noise images are filled by upload and never drawn to, so they are not
        // render targets.
        ok = (gpu->m_apTextures[t] = PostMakeTexture(device, format, w, h, t < T9)) != nullptr;
    }
    ok = ok && (gpu->m_pClamp = PostMakeSampler(device, SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE)) &&
         (gpu->m_pRepeat = PostMakeSampler(device, SDL_GPU_SAMPLERADDRESSMODE_REPEAT)) &&
         (gpu->m_pQuad = PostMakeBuffer(device, kPostQuadBytes)) &&
         (gpu->m_pGeometryBuffer = PostMakeBuffer(device, kPostGeometryMax * sizeof(SPostVertexSDL)));
    if (ok) {
        SDL_GPUTransferBufferCreateInfo info{};
        info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
        info.size = kPostTransferBytes;
        ok = (gpu->m_pTransfer = SDL_CreateGPUTransferBuffer(device, &info)) != nullptr;
    }
    if (ok && !gpu->m_pGeometry)
        ok = (gpu->m_pGeometry = static_cast<SPostVertexSDL*>(SDL_malloc(kPostGeometryMax * sizeof(SPostVertexSDL))));
    ok = ok && UploadQuad(gpu);
    if (!ok) {
        // Logged before the clean-up, whose own SDL calls could replace the error text.
        SDL_Log("post filter: %s", SDL_GetError());
        PostGpuClose(gpu);
        return false;
    }
    gpu->m_bReady = true;
    return true;
}

// Draws one step in a render pass of its own. Source and target must be different textures, which
// is why steps that rework the picture copy it to another texture first.
void PostRun(SPostGpuSDL* gpu, SDL_GPUCommandBuffer* cmd, const SPostPassSDL* pass)
{
    if (pass->m_lCount == 0 || !pass->m_pTarget)
        return;
    SDL_GPUColorTargetInfo colour{};
    colour.texture = pass->m_pTarget;
    // The old content must be loaded, as blending, partial write masks, the scissor and displaced
    // geometry can all leave parts of it in place.
    colour.load_op = SDL_GPU_LOADOP_LOAD;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* rp = SDL_BeginGPURenderPass(cmd, &colour, 1, nullptr);
    if (!rp) {
        SDL_Log("post pass: %s", SDL_GetError());
        return;
    }
    // Only draws to the picture are held to the view's viewport; the intermediate textures are
    // filled entirely.
    if (pass->m_pTarget == gpu->m_pGpu->m_pPicture) {
        const uint32_t* v = gpu->m_alViewport;
        int rect[4];
        GpuScissorRect(float(v[0]), float(v[1]), float(v[2]), float(v[3]), true, rect);
        if (rect[2] > 0 && rect[3] > 0) {
            const SDL_Rect scissor{rect[0], rect[1], rect[2], rect[3]};
            SDL_SetGPUScissor(rp, &scissor);
        }
    }
    const bool floatTarget = gpu->m_bHighPrecision &&
                             (pass->m_pTarget == gpu->m_apTextures[T2] || pass->m_pTarget == gpu->m_apTextures[T7]);
    const int index = std::clamp(pass->m_lPipeline, 0, kPostPipelines - 1);
    SDL_BindGPUGraphicsPipeline(rp, floatTarget ? gpu->m_apFloatPipelines[index] : gpu->m_apPipelines[index]);
    const float c = pass->m_fBlendConstant;
    // Only pipeline 5 reads the constant; for the others the value has no effect.
    SDL_SetGPUBlendConstants(rp, SDL_FColor{c, c, c, c});
    // Three groups of four floats, 48 bytes, in the fixed order pass, step, tint. PostRunCustom
    // fills the same layout.
    float uniforms[12];
    SDL_memcpy(uniforms, pass->m_afPass, 16);
    SDL_memcpy(uniforms + 4, pass->m_afStep, 16);
    SDL_memcpy(uniforms + 8, pass->m_afTint, 16);
    SDL_PushGPUFragmentUniformData(cmd, 0, uniforms, sizeof(uniforms));
    SDL_GPUTexture* lut = gpu->m_apTextures[T9];
    SDL_GPUSampler* sampler = pass->m_bRepeat ? gpu->m_pRepeat : gpu->m_pClamp;
    // Every sampler slot the shader declares must be bound, so unused ones get the lookup image.
    // The lookup's own slot always clamps, even in a repeating pass, so its edge entries do not
    // mix with the opposite side.
    const SDL_GPUTextureSamplerBinding bindings[4] = {
        {pass->m_pSource ? pass->m_pSource : lut, sampler},
        {pass->m_pSecond ? pass->m_pSecond : lut, sampler},
        {pass->m_pThird ? pass->m_pThird : lut, sampler},
        {lut, gpu->m_pClamp},
    };
    SDL_BindGPUFragmentSamplers(rp, 0, bindings, 4);
    const SDL_GPUBufferBinding vertices{pass->m_pVertices, 0};
    SDL_BindGPUVertexBuffers(rp, 0, &vertices, 1);
    SDL_DrawGPUPrimitives(rp, pass->m_lCount, 1, pass->m_lFirst, 0);
    SDL_EndGPURenderPass(rp);
}

// Blurs the texture in place with T7 as scratch, so T7 itself must not be passed. The level counts
// only for the level blur, the intensity only for the Gaussian one.
void PostBlurAny(SPostGpuSDL* gpu, SDL_GPUCommandBuffer* cmd, const SPostFrameSDL* frame, SDL_GPUTexture* texture,
                 float amount, float intensity, int level)
{
    SDL_GPUTexture* scratch = gpu->m_apTextures[T7];
    if (frame->m_bPcBlur) {
        SPcBlurStateSDL& state = gpu->m_PcBlur;
        SDL_zero(state);
        state.m_lIntensity = level;
        PcBlurLevel(&state, 0, amount * 3.7999f);
        const SPcBlurListSDL& steps = state.m_aLists[state.m_lResult];
        if (steps.m_lCount == 0)
            return;
        const float s = frame->m_fBlurScale;
        // Steps are given in pixels of the half-size textures and turned into texture coordinates:
        // at width 640 a step of 2 with scale 1 becomes 2 / 320 = 0.00625.
        const float hw = gpu->m_lWidth >= 4 ? float(gpu->m_lWidth / 2) : 1.0f;
        const float hh = gpu->m_lHeight >= 4 ? float(gpu->m_lHeight / 2) : 1.0f;
        SDL_GPUTexture* current = texture;
        for (int i = 0; i < steps.m_lCount; ++i) {
            SDL_GPUTexture* other = current == texture ? scratch : texture;
            SPostPassSDL p = PostPass(gpu, current, other, 7.0f);
            const float r = steps.m_aafSteps[i][0];
            p.m_afStep[0] = s * r / hw;
            p.m_afStep[1] = s * r / hh;
            p.m_afStep[2] = steps.m_aafSteps[i][1];
            PostRun(gpu, cmd, &p);
            current = other;
        }
        // An odd number of steps ends in the scratch texture: three steps go texture, T7, texture,
        // T7. The copy brings the result back to where the caller expects it.
        if (current == scratch)
            PostCopy(gpu, cmd, scratch, texture);
        return;
    }
    const SPostGaussSDL g = PostGaussParameters(amount, intensity, gpu->m_lWidth, gpu->m_lHeight);
    if (g.m_bSkip)
        return;
    // Two passes, across into the scratch and down back into the texture, so no final copy is
    // needed. The tint goes on the first pass only; on both it would be applied twice.
    SPostPassSDL h = PostPass(gpu, texture, scratch, 1.0f);
    h.m_afPass[2] = g.m_Horizontal.m_fTaps;
    h.m_afPass[3] = g.m_Horizontal.m_fSigma;
    h.m_afStep[0] = g.m_Horizontal.m_fStep;
    h.m_afTint[0] = h.m_afTint[1] = h.m_afTint[2] = g.m_fTint;
    PostRun(gpu, cmd, &h);
    SPostPassSDL v = PostPass(gpu, scratch, texture, 1.0f);
    v.m_afPass[2] = g.m_Vertical.m_fTaps;
    v.m_afPass[3] = g.m_Vertical.m_fSigma;
    v.m_afStep[1] = g.m_Vertical.m_fStep;
    PostRun(gpu, cmd, &v);
}

void RunBloom(void* user, SDL_GPUCommandBuffer* cmd)
{
    auto* filter = static_cast<ZPostFilterSDL*>(user);
    SPostGpuSDL* gpu = &filter->m_Gpu;
    if (!gpu->m_bReady)
        return;
    const SPostFrameSDL* f = &filter->m_Frame;
    SDL_GPUTexture* const* t = gpu->m_apTextures;
    SDL_GPUTexture* frameTarget = gpu->m_pGpu->m_pPicture;
    // The full-size sources shrink to half size before the blur. T2 is free for this, because
    // RunMain refills it before reading it.
    PostCopy(gpu, cmd, t[T0], t[T2]);
    const char* debug = EnvSwitchValue("KELVANE_BLOOM_DEBUG");
    if (debug && SDL_strcmp(debug, "1") == 0) {
        PostCopy(gpu, cmd, t[T2], frameTarget);
        return;
    }
    PostBlurAny(gpu, cmd, f, t[T2], f->m_fBloomBlur, 2.0f * f->m_fBloomAmount, PostBloomLevel(f->m_fBloomAmount));
    SPostPassSDL add = PostPass(gpu, t[T2], frameTarget);
    // With the debug switch at "1" the sources were shown unblurred above; any other value shows
    // the blurred bloom alone, replacing the picture instead of adding to it.
    add.m_lPipeline = debug ? 0 : 3;
    PostRun(gpu, cmd, &add);
}

namespace {

void PostUpload(SPostGpuSDL* gpu, SDL_GPUCommandBuffer* cmd, const SPostFrameSDL* f)
{
    SDL_GPUDevice* device = gpu->m_pGpu->m_pDevice;
    // Cycling gives a fresh buffer if the GPU still reads the last frame's data, so that data is
    // not overwritten.
    auto* bytes = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(device, gpu->m_pTransfer, true));
    if (!bytes)
        return;   // the passes use what was uploaded before
    PostFillTransfer(f, gpu->m_pGeometry, bytes);
    SDL_UnmapGPUTransferBuffer(device, gpu->m_pTransfer);
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    if (!copy)
        return;
    SDL_GPUTextureTransferInfo lookup{gpu->m_pTransfer, 0, 256, kPostLookupRows};
    SDL_GPUTextureRegion lookupRegion{};
    lookupRegion.texture = gpu->m_apTextures[T9];
    lookupRegion.w = 256;
    lookupRegion.h = kPostLookupRows;
    lookupRegion.d = 1;
    SDL_UploadToGPUTexture(copy, &lookup, &lookupRegion, false);
    // With noise off T10 keeps its earlier content, and a custom shader that samples it sees that.
    if (f->m_bNoise) {
        SDL_GPUTextureTransferInfo noise{gpu->m_pTransfer, kPostTransferNoise, 64, 64};
        SDL_GPUTextureRegion noiseRegion{};
        noiseRegion.texture = gpu->m_apTextures[T10];
        noiseRegion.w = 64;
        noiseRegion.h = 64;
        noiseRegion.d = 1;
        SDL_UploadToGPUTexture(copy, &noise, &noiseRegion, false);
    }
    // Skips an empty upload. PostReserve keeps the count within the buffer's size.
    if (f->m_lVertexCount > 0) {
        SDL_GPUTransferBufferLocation from{gpu->m_pTransfer, kPostTransferGeometry};
        SDL_GPUBufferRegion to{gpu->m_pGeometryBuffer, 0, uint32_t(f->m_lVertexCount) * uint32_t(sizeof(SPostVertexSDL))};
        SDL_UploadToGPUBuffer(copy, &from, &to, false);
    }
    SDL_EndGPUCopyPass(copy);
}

// A mod's custom shader over the frame, when one is set and can be had.
void PostRunCustom(SPostGpuSDL* gpu, SDL_GPUCommandBuffer* cmd)
{
    SModShaderSDL config;
    // One shader path is enough; PostCustomPipeline gets the whole configuration.
    if (!PortModGetShader(&config) || !config.m_bCustom || (!config.m_szSpirvPath[0] && !config.m_szMslPath[0]))
        return;
    SGpuSDL* g = gpu->m_pGpu;
    SDL_GPUGraphicsPipeline* pipeline = PostCustomPipeline(config, g->m_pDevice, gpu->m_pVertexShader, g->m_eColorFormat);
    if (!pipeline)
        return;
    SDL_GPUTexture* const* t = gpu->m_apTextures;
    // The shader reads the frame from this copy, since the picture is its target. T1 is free
    // again, as the earlier steps are done with it.
    PostCopy(gpu, cmd, g->m_pPicture, t[T1]);
    SDL_GPUColorTargetInfo colour{};
    colour.texture = g->m_pPicture;
    colour.load_op = SDL_GPU_LOADOP_LOAD;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* rp = SDL_BeginGPURenderPass(cmd, &colour, 1, nullptr);
    if (!rp) {
        SDL_Log("post pass: %s", SDL_GetError());
        return;
    }
    SDL_BindGPUGraphicsPipeline(rp, pipeline);
    float uniforms[12] = {};
    // The mod's four parameters take the place of the tint; the other eight floats stay zero.
    SDL_memcpy(uniforms + 8, config.m_afParams, 16);
    SDL_PushGPUFragmentUniformData(cmd, 0, uniforms, sizeof(uniforms));
    // Slot order as the shader sees it: frame, depth, noise, lookup. Where depth cannot be sampled
    // the frame copy stands in, so the slot is never empty.
    const SDL_GPUTextureSamplerBinding bindings[4] = {
        {t[T1], gpu->m_pClamp},
        {g->m_bDepthSampleable && g->m_pDepth ? g->m_pDepth : t[T1], gpu->m_pClamp},
        {t[T10], gpu->m_pRepeat},
        {t[T9], gpu->m_pClamp},
    };
    SDL_BindGPUFragmentSamplers(rp, 0, bindings, 4);
    const SDL_GPUBufferBinding vertices{gpu->m_pQuad, 0};
    SDL_BindGPUVertexBuffers(rp, 0, &vertices, 1);
    SDL_DrawGPUPrimitives(rp, 6, 1, 0, 0);
    SDL_EndGPURenderPass(rp);
}

}  // namespace

void RunMain(void* user, SDL_GPUCommandBuffer* cmd)
{
    auto* filter = static_cast<ZPostFilterSDL*>(user);
    SPostGpuSDL* gpu = &filter->m_Gpu;
    if (!gpu->m_bReady)
        return;
    const SPostFrameSDL* f = &filter->m_Frame;
    SDL_GPUTexture* const* t = gpu->m_apTextures;
    SDL_GPUTexture* F = gpu->m_pGpu->m_pPicture;
    // 1. Uploads.
    PostUpload(gpu, cmd, f);
    // 2. Depth alpha from the depth texture.
    if (f->m_bDepthFromBuffer && gpu->m_pGpu->m_pDepth) {
        // Writes only the picture's alpha, through lookup row 12. Step 6 uses that alpha as the
        // blur amount, so this has to come before it.
        SPostPassSDL p = PostPass(gpu, gpu->m_pGpu->m_pDepth, F, 3.0f);
        p.m_lPipeline = 2;
        p.m_afPass[1] = float(kPostRowDepthAlpha);
        PostRun(gpu, cmd, &p);
    }
    // 3.
    if (f->m_bDepth || f->m_bLast)
        PostCopy(gpu, cmd, F, t[T2]);
    // 4. The depth-blur copy.
    if (f->m_bDepth) {
        SPostPassSDL p = PostPass(gpu, t[T2], t[T3], f->m_abCurves[1] ? 2.0f : 0.0f);
        // The first row of palette 1, as palette p starts at row 3p; the later steps use 6 and 9
        // for palettes 2 and 3 in the same way.
        p.m_afPass[1] = 3.0f;
        PostRun(gpu, cmd, &p);
        PostBlurAny(gpu, cmd, f, t[T3], f->m_fDepthBlur, 1.0f, 0);
    }
    // 5. The main colour curve.
    if (f->m_abCurves[0]) {
        PostCopy(gpu, cmd, F, t[T1]);
        SPostPassSDL p = PostPass(gpu, t[T1], F, 2.0f);
        // Pipeline 1 keeps the alpha written earlier, which step 6 still needs.
        p.m_lPipeline = 1;
        PostRun(gpu, cmd, &p);
    }
    // 6. Depth blur by the frame's alpha, shimmering when it is on.
    if (f->m_bDepth) {
        SPostPassSDL p = PostPass(gpu, t[T3], F);
        p.m_lPipeline = 4;
        // The shimmer grid replaces the quad, so only the blurred copy wavers, and most where
        // alpha is high.
        if (f->m_lShimmerCount > 0) {
            p.m_pVertices = gpu->m_pGeometryBuffer;
            p.m_lFirst = uint32_t(f->m_lShimmerFirst);
            p.m_lCount = uint32_t(f->m_lShimmerCount);
        }
        PostRun(gpu, cmd, &p);
        // Refreshes T2 with the depth-blurred picture, which step 8 reads without copying again.
        PostCopy(gpu, cmd, F, t[T2]);
    }
    // 7. Last-frame feedback: blended from the second frame on, the history kept every frame.
    if (f->m_bLast) {
        // On the first frame T8 holds no usable history yet, so it is only filled.
        if (f->m_bLastPrevious) {
            SPostPassSDL p = PostPass(gpu, t[T8], t[T4], f->m_abCurves[2] ? 2.0f : 0.0f);
            p.m_afPass[1] = 6.0f;
            PostRun(gpu, cmd, &p);
            PostBlurAny(gpu, cmd, f, t[T4], f->m_fLastBlur, 1.0f, 0);
            SPostPassSDL blend = PostPass(gpu, t[T4], F);
            blend.m_lPipeline = 5;
            // The result is history times amount plus picture times weight: 64 and 96 give 0.5 of
            // the old frame and 0.75 of the new one.
            const float a = float(f->m_lLastAmount) / 128.0f;
            blend.m_afTint[0] = blend.m_afTint[1] = blend.m_afTint[2] = a;
            blend.m_fBlendConstant = std::clamp(float(f->m_lLastWeight) / 128.0f, 0.0f, 1.0f);
            PostRun(gpu, cmd, &blend);
        }
        // Stored after the blend, so older frames live on in the history and fade gradually. The
        // rotate quad turns and zooms that history a little further each frame.
        SPostPassSDL keep = PostPass(gpu, F, t[T8]);
        if (f->m_bRotate && f->m_lRotateCount > 0) {
            keep.m_pVertices = gpu->m_pGeometryBuffer;
            keep.m_lFirst = uint32_t(f->m_lRotateFirst);
            keep.m_lCount = uint32_t(f->m_lRotateCount);
        }
        PostRun(gpu, cmd, &keep);
    }
    // 8. Finish grading through the blurred selection mask.
    if (f->m_bFinish) {
        // With depth blur on, T2 still holds the picture from step 6, so mask and grading start
        // from there, before the last-frame blend.
        if (!f->m_bDepth)
            PostCopy(gpu, cmd, F, t[T2]);
        SPostPassSDL mask = PostPass(gpu, t[T2], t[T6], 4.0f);
        mask.m_afPass[1] = float(kPostRowFinish);
        mask.m_afPass[2] = f->m_bPcData ? 1.0f : 0.0f;
        PostRun(gpu, cmd, &mask);
        PostBlurAny(gpu, cmd, f, t[T6], f->m_fFinishBlur, 1.0f, 0);
        SPostPassSDL graded = PostPass(gpu, t[T2], t[T5], 2.0f);
        graded.m_afPass[1] = 9.0f;
        PostRun(gpu, cmd, &graded);
        PostCopy(gpu, cmd, F, t[T1]);
        // Combines the sharp picture in T1 with the graded one in T5, using the blurred mask in
        // T6.
        SPostPassSDL mix = PostPass(gpu, t[T1], F, 5.0f);
        mix.m_lPipeline = 1;
        mix.m_afPass[2] = f->m_bPcData ? 1.0f : 0.0f;
        mix.m_pSecond = t[T5];
        mix.m_pThird = t[T6];
        PostRun(gpu, cmd, &mix);
    }
    // 9. Noise.
    if (f->m_bNoise && f->m_lNoiseCount > 0) {
        SPostPassSDL p = PostPass(gpu, t[T10], F, 6.0f);
        p.m_lPipeline = 6;
        p.m_bRepeat = true;
        p.m_pVertices = gpu->m_pGeometryBuffer;
        p.m_lFirst = uint32_t(f->m_lNoiseFirst);
        p.m_lCount = uint32_t(f->m_lNoiseCount);
        PostRun(gpu, cmd, &p);
    }
    // 10. A mod's custom shader.
    PostRunCustom(gpu, cmd);
}

// Adds two triangles over the viewport in screen coordinates, black with the given alpha.
// Depending on the mask and depth arguments, the quad serves to set depth or alpha without
// touching colour.
void AddScreenQuad(SDrawListSDL* list, const uint32_t* viewport, uint8_t depthTest, bool depthWrite,
                   uint8_t colourMask, uint8_t alpha, float depth)
{
    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    GpuScreenToClip(vertexBlock.ObjectToClip, 0.0f, 0.0f);
    SFragmentUniformsSDL fragmentBlock;
    SDL_zero(fragmentBlock);
    const uint32_t uniform = DrawListAddUniforms(list, &vertexBlock, &fragmentBlock);
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.depthTest = depthTest;
    state.depthWrite = depthWrite ? 1 : 0;
    state.colorMask = colourMask;
    DrawListSetScissor(list, int(viewport[0]), int(viewport[1]), int(viewport[2]), int(viewport[3]));
    SDrawVertexSDL* v = DrawListAddVertices(list, &state, nullptr, 2, uniform, 0, 6);
    if (!v)
        return;
    float left = float(viewport[0]);
    float right = float(viewport[2]);
    // The quad's sides go through the same widening helper, while top and bottom stay at the
    // viewport.
    GpuWidenScreenEdges(&left, &right);
    const float top = float(viewport[1]);
    const float bottom = float(viewport[3]);
    const float xs[6] = {left, right, left, right, right, left};
    const float ys[6] = {top, top, bottom, top, bottom, bottom};
    for (int i = 0; i < 6; ++i)
        v[i] = SDrawVertexSDL{xs[i], ys[i], depth, 1.0f, 0.0f, 0.0f, 0, 0, 0, alpha};
}

void ZPostFilterSDL::Update(ZRenderViewBase* view)
{
    // Desktop views record into the frame's one draw list.
    SDrawListSDL* list = &s_DrawList;
    m_pLastList = list;
    PrepareFrame(&m_Frame, view);
    // Read after PrepareFrame, so the test sees the state that call leaves.
    const uint32_t* viewport = m_Gpu.m_alViewport;
    if (viewport[2] <= viewport[0] || viewport[3] <= viewport[1])
        return;   // a viewport without area shows nothing of the passes
    const SPostFrameSDL& f = m_Frame;
    // The switch stops bloom and the main chain, a mod's shader included, but not the alpha quad
    // or the first-person entries.
    const bool off = PostEnvSet("KELVANE_NO_POSTFILTER");
    SModShaderSDL shader;
    const bool custom = PortModGetShader(&shader) && shader.m_bCustom && (shader.m_szSpirvPath[0] || shader.m_szMslPath[0]);
    const bool bloom = f.m_bBloom && !off;
    const bool alphaQuad = f.m_bDepth && !f.m_bDepthFromBuffer;
    const bool main = !off && (PostWantsMain(&f) || custom);
    const bool firstPerson = m_FirstPersonList.m_lCount != 0;
    if (!bloom && !alphaQuad && !main && !firstPerson)
        return;
    // GPU objects are made only once a frame needs them, and only one attempt is made.
    if (!m_Gpu.m_bTried)
        PostGpuSetUp(&m_Gpu);
    if (!m_Gpu.m_bReady)
        return;
    if (EnvSwitchOn("KELVANE_TRACE_POSTFILTER") && s_Gpu.m_lFrameCounter % 50 == 0)
        ViewTraceBloomEntries(&m_BloomList);
    // The sources of bloom are drawn into a cleared T0.
    if (bloom) {
        // The order is the mechanism: the list is pointed at T0, the bloom entries follow, and the
        // callback then blurs T0 and adds it to the picture.
        DrawListAddPass(list, nullptr, this, m_Gpu.m_apTextures[T0], true);
        ViewDrawSortList(view, &m_BloomList);
        DrawListAddPass(list, RunBloom, this, nullptr, false);
    }
    if (firstPerson) {
        // Everything drawn so far goes behind the first-person entries, unless the death
        // sequence runs.
        if (!m_bFirstPerson)
            AddScreenQuad(list, viewport, 4, true, 0, 0, 65535.0f / 16777216.0f);
        ViewDrawSortList(view, &m_FirstPersonList);
    }
    // Needed only when alpha does not come from the depth texture; otherwise step 2 of RunMain
    // writes it.
    if (alphaQuad) {
        // The whole frame's alpha at the far value; the z-blur entries write theirs.
        AddScreenQuad(list, viewport, 1, false, 8, uint8_t(m_alDepthAlpha[255] >> 24), 0.0f);
        DrawListSetColorMaskOverride(list, 8);
        ViewDrawSortList(view, &m_DepthBlurList);
        // Zero ends the override; left on, it would also apply to whatever is added to the list
        // later.
        DrawListSetColorMaskOverride(list, 0);
    }
    // Added last, because the chain needs the finished picture together with the alpha drawn
    // above.
    if (main)
        DrawListAddPass(list, RunMain, this, nullptr, false);
}
