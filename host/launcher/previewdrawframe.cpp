// One preview frame: the turning, tilted model drawn multisampled with the PC material program,
// then where the device allows a depth pass and the two depth-of-field passes into the target.
#include "host/gpu/drawuniforms.h"
#include "host/gpu/pcmaterial.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/previewdraw.h"
#include "host/launcher/previewstate.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// With row vectors the product applies a first and then b. out must be a different array from both
// inputs, since it is written while they are still being read.
void Multiply(const float a[16], const float b[16], float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k)
                v += a[4 * r + k] * b[4 * k + c];
            out[4 * r + c] = v;
        }
}

SDL_GPUTexture* Target(SPreviewModelState* m, SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage,
                       SDL_GPUSampleCount samples, int width, int height)
{
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = usage;
    info.width = Uint32(width);
    info.height = Uint32(height);
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = samples;
    return SDL_CreateGPUTexture(m->m_pDevice, &info);
}

// Makes the size-dependent textures, or keeps them while the size is unchanged. The depth texture
// exists for every sample count, so its presence tells whether a set is there.
bool MakeTargets(SPreviewModelState* m, int width, int height)
{
    if (m->m_iTargetWidth == width && m->m_iTargetHeight == height && m->m_pDepth)
        return true;
    ReleaseRenderTargets();
    // With one sample per pixel there is no separate colour texture, and the main pass draws
    // straight into its destination.
    if (m->m_eSamples != SDL_GPU_SAMPLECOUNT_1)
        m->m_pMsColour = Target(m, m->m_eColourFormat, SDL_GPU_TEXTUREUSAGE_COLOR_TARGET, m->m_eSamples, width, height);
    m->m_pDepth = Target(m, m->m_eDepthFormat, SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET, m->m_eSamples, width, height);
    // These are single-sampled and also usable as sampler sources, because the later passes read
    // them as ordinary textures.
    if (m->m_bDepthOfFieldAvailable) {
        const SDL_GPUTextureUsageFlags both = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        m->m_pDofColour = Target(m, m->m_eColourFormat, both, SDL_GPU_SAMPLECOUNT_1, width, height);
        m->m_pDofOutput = Target(m, m->m_eColourFormat, both, SDL_GPU_SAMPLECOUNT_1, width, height);
        m->m_pDofDepth = Target(m, m->m_eDepthFormat, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET,
                                SDL_GPU_SAMPLECOUNT_1, width, height);
    }
    m->m_iTargetWidth = width;
    m->m_iTargetHeight = height;
    // Only the textures the main pass needs are required. A missing depth-of-field texture is not
    // a failure here: LauncherModelDraw tests for those and draws without the effect. On failure
    // the release also forgets the size just stored, so the next frame tries again.
    if ((m->m_eSamples != SDL_GPU_SAMPLECOUNT_1 && !m->m_pMsColour) || !m->m_pDepth) {
        ReleaseRenderTargets();
        return false;
    }
    return true;
}

// Draws the whole model into a pass the caller has begun. It runs once for the picture and once
// more for the depth pass, with the same matrices but another pipeline, so both cover the same
// shape.
void DrawModelSubmeshes(SDL_GPUCommandBuffer* cmd, SDL_GPURenderPass* pass, SDL_GPUGraphicsPipeline* pipeline, int width,
                        int height, const float model[16], const float objectToClip[16], float distance)
{
    SPreviewModelState* m = PreviewState();
    const SDL_GPUViewport viewport{0, 0, float(width), float(height), 0.0f, 1.0f};
    SDL_SetGPUViewport(pass, &viewport);
    SDL_BindGPUGraphicsPipeline(pass, pipeline);
    const SDL_GPUBufferBinding vertices{m->m_pVertexBuffer, 0}, indices{m->m_pIndexBuffer, 0};
    SDL_BindGPUVertexBuffers(pass, 0, &vertices, 1);
    // Indices are 16 bits wide and each draw uses vertex offset 0, so they reach at most the first
    // 65536 vertices of the shared buffer.
    SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_16BIT);
    for (uint32_t i = 0; i < m->m_lSubMeshCount; ++i) {
        const SGpuSubMesh& s = m->m_aSubMeshes[i];
        SDrawUniformsSDL vertex;
        SDL_zero(vertex);
        std::memcpy(vertex.ObjectToClip, objectToClip, sizeof vertex.ObjectToClip);
        std::memcpy(vertex.ColorScale, s.m_vColourScale, sizeof vertex.ColorScale);
        // A plane with a zero normal and offset 1 gives the value 1 at every point, so it favours
        // no side of the model.
        vertex.ClipPlane[3] = 1.0f;
        SPcMaterialRowsSDL* rows = PcMaterialRows(&vertex);
        std::memcpy(rows->ObjectToRoot, model, sizeof rows->ObjectToRoot);
        // The camera sits at the origin and the model is moved by -distance along z. ObjectToRoot
        // leaves that move out, so in its space the eye is at z = +distance.
        rows->EyeRoot[2] = distance;
        rows->EyeRoot[3] = 1.0f;
        SFragmentUniformsSDL fragment;
        SDL_zero(fragment);
        fragment.Modulate[0] = s.m_aiTextures[0] >= 0 ? 1.0f : 0.0f;
        std::memcpy(fragment.SpecularColor, s.m_vSpecularColour, 3 * sizeof(float));
        fragment.SpecularColor[3] = s.m_fSpecularPower;
        std::memcpy(fragment.ReflectionColor, s.m_vReflectionColour, 3 * sizeof(float));
        fragment.ReflectionColor[3] = s.m_fReflectionLevel;
        fragment.BumpScale[0] = s.m_vBumpScale[0];
        fragment.BumpScale[1] = s.m_vBumpScale[1];
        fragment.Switches[0] = s.m_bSecondTextureOn ? 1.0f : 0.0f;
        fragment.Switches[1] = s.m_bSwitch2 ? 1.0f : 0.0f;
        fragment.Switches[2] = s.m_bSwitch3 ? 1.0f : 0.0f;
        fragment.Switches2[3] = s.m_fSpecularLevel;
        fragment.Terms[1] = 1.0f, fragment.Terms[2] = 0.28f, fragment.Terms[3] = 1.0f;
        fragment.RimLight[0] = 1.0f, fragment.RimLight[1] = 0.99f, fragment.RimLight[2] = 0.97f, fragment.RimLight[3] = 3.0f;
        SDL_PushGPUVertexUniformData(cmd, 0, &vertex, 304);
        SDL_PushGPUFragmentUniformData(cmd, 0, &fragment, sizeof fragment);
        // A negative index means the submesh has no texture in that slot and yields null, which
        // the fallbacks below replace.
        const auto texture = [&](int slot) { return s.m_aiTextures[slot] >= 0 ? m->m_apTextures[s.m_aiTextures[slot]] : nullptr; };
        SDL_GPUTexture* base = texture(0) ? texture(0) : m->m_pWhite;
        // The second texture counts only when its switch is on; otherwise the flat normal map is
        // bound, matching Switches[0].
        SDL_GPUTexture* second = s.m_bSecondTextureOn && texture(1) ? texture(1) : m->m_pFlatNormal;
        SDL_GPUTexture* third = texture(2) ? texture(2) : m->m_pGrey;
        // Falls back to the third choice, which may itself already be the grey texture.
        SDL_GPUTexture* fourth = texture(3) ? texture(3) : third;
        const SDL_GPUTextureSamplerBinding slots[9] = {
            {base, m->m_pSamplerA},   {second, m->m_pSamplerA},  {third, m->m_pSamplerA},
            {m->m_pCube, m->m_pSamplerB}, {fourth, m->m_pSamplerA}, {m->m_pRamp, m->m_pSamplerB},
            {m->m_pWhite, m->m_pSamplerA}, {m->m_pWhite, m->m_pSamplerA}, {m->m_pFlatNormal, m->m_pSamplerA}};
        // All nine slots are filled for every submesh, so none keeps a texture from the submesh
        // before.
        SDL_BindGPUFragmentSamplers(pass, 0, slots, 9);
        SDL_DrawGPUIndexedPrimitives(pass, s.m_lIndexCount, 1, s.m_lFirstIndex, 0, 0);
    }
}

}  // namespace

bool DrawDofPass(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* target, SDL_GPUGraphicsPipeline* pipeline, int width, int height,
                 SDL_GPUTexture* source, SDL_GPUTexture* depth, const SLauncherDofUniforms& uniforms)
{
    SPreviewModelState* m = PreviewState();
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target;
    // The old contents need not be loaded, since the pass draws over the full target.
    colour.load_op = SDL_GPU_LOADOP_DONT_CARE;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &colour, 1, nullptr);
    if (!pass)
        return false;
    const SDL_GPUViewport viewport{0, 0, float(width), float(height), 0.0f, 1.0f};
    SDL_SetGPUViewport(pass, &viewport);
    SDL_BindGPUGraphicsPipeline(pass, pipeline);
    // The finishing program declares a second, unused slot: it gets the source again.
    const SDL_GPUTextureSamplerBinding slots[2] = {{source, m->m_pSamplerB}, {depth ? depth : source, depth ? m->m_pSamplerC : m->m_pSamplerB}};
    SDL_BindGPUFragmentSamplers(pass, 0, slots, 2);
    SDL_PushGPUFragmentUniformData(cmd, 0, &uniforms, sizeof uniforms);
    // No vertex buffer is bound: the vertex program has to make its three corners from the vertex
    // index alone.
    SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
    SDL_EndGPURenderPass(pass);
    return true;
}

// Lengths scale with the model radius, so the focus looks alike on models of different size. For d
// = 2.48 and r = 1 the near and far planes are 1.23 and 3.73, the focus lies at 1.98, in front of
// the centre, and its range is 0.3.
void PreviewDofUniforms(float d, float r, int width, int height, SLauncherDofUniforms* u)
{
    SDL_zero(*u);
    u->Target[0] = float(width), u->Target[1] = float(height), u->Target[2] = 1.0f / float(width), u->Target[3] = 1.0f / float(height);
    // Near and far repeat the planes of PreviewProjection. Change them in both places together, or
    // the depth values no longer fit these distances.
    u->Occlusion[0] = d - 1.25f * r, u->Occlusion[1] = d + 1.25f * r, u->Occlusion[2] = d - 0.5f * r, u->Occlusion[3] = 0.3f * r;
    u->Blur[0] = PreviewBlurRadius(height), u->Blur[1] = 0.52f * r, u->Blur[2] = 0.5f * r, u->Blur[3] = 0.28f;
}

// A fixed tilt followed by a turn about the vertical axis. The second column does not depend on
// the angle, so each point keeps its height while the model spins.
void PreviewModelMatrix(float angle, float out[16])
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float rows[16] = {0.990216f * c - 0.030452441f * s, -0.13617977f, -0.990216f * s - 0.030452441f * c, 0.0f,
                            0.13954312f * c + 0.21609446f * s, 0.96634924f, 0.21609446f * c - 0.13954312f * s, 0.0f,
                            0.97589743f * s, -0.21822962f, 0.97589743f * c, 0.0f,
                            0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(out, rows, sizeof rows);
}

void PreviewProjection(float d, float r, float aspect, bool capture, float out[16])
{
    // The planes lie 1.25 radii either side of the centre, so d must be more than 1.25 r for the
    // near one to stay in front of the camera.
    const float nearPlane = d - 1.25f * r, farPlane = d + 1.25f * r;
    // The angle is half the vertical field of view, 17 degrees, which gives f of about 3.27.
    const float f = 1.0f / std::tan(0.296706f);
    // After the divide by w = -z, lx becomes a constant shift: the model's centre lands 0.34 of a
    // half width to the right and slightly below the middle. A capture is centred.
    const float lx = capture ? 0.0f : 0.34f, ly = capture ? 0.0f : -0.01f;
    // Maps depth to 0 at the near plane and 1 at the far one. With planes 1.23 and 3.73, a is
    // -1.492 and b about -1.835, so the centre at z = -2.48 gets about 0.75.
    const float a = farPlane / (nearPlane - farPlane), b = nearPlane * farPlane / (nearPlane - farPlane);
    // Rows: x_clip = (f / aspect) x - lx z, y_clip = f y - ly z, z_clip = a z + b, w_clip = -z.
    const float rows[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, -lx, -ly, a, -1, 0, 0, b, 0};
    std::memcpy(out, rows, sizeof rows);
}

// Records a frame into the caller's command buffer and does not submit it. Returns false when
// nothing can be drawn or the last pass it needs did not begin.
bool LauncherModelDraw(SDL_GPUCommandBuffer* cmd, SDL_GPUTexture* target, int width, int height, float timeStep, bool capture)
{
    SPreviewModelState* m = PreviewState();
    if (!cmd || !target || width <= 0 || height <= 0 || !LauncherModelReady())
        return false;
    if (!MakeTargets(m, width, height))
        return false;
    // Advances only once the targets exist, so a refused frame does not move the model. The rate
    // is 0.1 radian per unit of timeStep, about 63 units for a full turn; a step of 0 holds the
    // pose.
    m->m_fSpinAngle += timeStep * 0.1f;
    m->m_fSpinTime += timeStep;
    float model[16], translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, projection[16], moved[16], toClip[16];
    PreviewModelMatrix(m->m_fSpinAngle, model);
    // At 3.65 radii a sphere of the model's radius fits the height of the view, which needs about
    // 3.42. At 2.48 the model comes closer and may run past the edges.
    const float r = m->m_fRadius, d = r * (capture ? 3.65f : 2.48f);
    // Element 14 is the z entry of the last row, where a row-vector matrix keeps its translation.
    translate[14] = -d;
    PreviewProjection(d, r, float(width) / float(height), capture, projection);
    Multiply(model, translate, moved);
    Multiply(moved, projection, toClip);
    // A capture skips depth of field, so its transparent background goes to the target untouched
    // by the later passes.
    const bool dof = !capture && m->m_bDepthOfFieldAvailable && m->m_pDofColour && m->m_pDofDepth && m->m_pDofOutput;
    SDL_GPUTexture* resolved = dof ? m->m_pDofColour : target;

    SDL_GPUColorTargetInfo colour{};
    // With multisampling the pass draws into the multisampled texture and resolves at its end.
    // Without it the same destination is drawn directly, and no resolve texture may be set.
    colour.texture = m->m_pMsColour ? m->m_pMsColour : resolved;
    colour.clear_color = capture ? SDL_FColor{0, 0, 0, 0} : SDL_FColor{0.953f, 0.949f, 0.933f, 1.0f};
    colour.load_op = SDL_GPU_LOADOP_CLEAR;
    colour.store_op = m->m_pMsColour ? SDL_GPU_STOREOP_RESOLVE : SDL_GPU_STOREOP_STORE;
    colour.resolve_texture = m->m_pMsColour ? resolved : nullptr;
    SDL_GPUDepthStencilTargetInfo depth{};
    depth.texture = m->m_pDepth;
    depth.clear_depth = 1.0f;
    depth.load_op = SDL_GPU_LOADOP_CLEAR;
    // This depth is needed only within the pass; the effect gets its own single-sampled copy from
    // the second draw.
    depth.store_op = SDL_GPU_STOREOP_DONT_CARE;
    depth.stencil_load_op = SDL_GPU_LOADOP_DONT_CARE;
    depth.stencil_store_op = SDL_GPU_STOREOP_DONT_CARE;
    SDL_GPURenderPass* main = SDL_BeginGPURenderPass(cmd, &colour, 1, &depth);
    if (main) {
        DrawModelSubmeshes(cmd, main, m->m_pMainPipeline, width, height, model, toClip, d);
        SDL_EndGPURenderPass(main);
    }
    if (!dof)
        return main != nullptr;
    SDL_GPUColorTargetInfo keep{};
    keep.texture = m->m_pDofColour;
    // Loading keeps the picture the main pass has just resolved here; a clear would wipe it before
    // the blur reads it.
    keep.load_op = SDL_GPU_LOADOP_LOAD;
    keep.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPUDepthStencilTargetInfo dofDepth = depth;
    dofDepth.texture = m->m_pDofDepth;
    // Unlike the main depth, this one must survive its pass, because the next pass samples it. The
    // clear to 1 is kept from the copied settings.
    dofDepth.store_op = SDL_GPU_STOREOP_STORE;
    if (SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &keep, 1, &dofDepth)) {
        DrawModelSubmeshes(cmd, pass, m->m_pDepthPipeline, width, height, model, toClip, d);
        SDL_EndGPURenderPass(pass);
    }
    SLauncherDofUniforms u;
    PreviewDofUniforms(d, r, width, height, &u);
    // The first pass reads colour and depth and writes m_pDofOutput; the second reads that and
    // writes the target. The texture in between is needed because a pass must not sample the
    // texture it is drawing to.
    DrawDofPass(cmd, m->m_pDofOutput, m->m_pDofPipeline, width, height, m->m_pDofColour, m->m_pDofDepth, u);
    return DrawDofPass(cmd, target, m->m_pDofFinishPipeline, width, height, m->m_pDofOutput, nullptr, u);
}
