// Projected static shadows: the frame's records, the flush into projection draws, and their pass.
#include "host/gpu/staticprojection.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/pclighting.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/texturecache.h"

#include <initializer_list>
#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Draws recorded meshes a second time with the shadow textures of their records projected onto
// them. Meshes are copied into a fixed table as they are drawn; the flush turns each projection
// still fading into an entry of a draw table, mask draws before additive ones, and adds one pass
// to the draw list. That pass runs later and reads the mesh table, the draw table and the pass
// record, all static, so a flush blocks further recording for that frame. The GPU objects are made
// at the first flush that has meshes and kept until closed.
struct SProjectionMeshSDL {
    SStaticProjectionMeshUniformsSDL m_Uniforms;
    uint32_t m_lKind;
    SDL_GPUBuffer* m_pVertices;
    SDL_GPUBuffer* m_pIndices;
    uint32_t m_lFirstIndex;
    uint32_t m_lIndexCount;
    uint32_t m_lFirstVertex;
    uint8_t m_bSkinned;
    uint32_t m_lProjections;
    SStaticShadowProjectionSDL m_aProjections[kStaticShadowProjectionsMax];
    // Own copies of the projection records. The pointers in m_aProjections lead into this array,
    // so assigning one mesh to another would leave them pointing at the old element.
    unsigned char m_aabRecords[kStaticShadowProjectionsMax][kStaticShadowProjectionBytes];
};

// The first mesh recorded under a new draw-list frame number resets this, so a frame that records
// nothing leaves the old contents behind; StaticProjectionPending compares the frame number for
// that reason.
struct SProjectionFrameSDL {
    uint32_t m_lFrame;
    bool m_bCamera;
    float m_afRootToClip[16];
    uint32_t m_alViewport[4];
    uint32_t m_lMeshes;
    // Set by a flush even when it built no draws. It stays set until a mesh of another frame
    // arrives.
    bool m_bFlushed;
    // Holds across frames until the caller clears it.
    bool m_bSuspended;
};

// Splits s_aDraws in two: with 4 mask draws and 6 draws, entries 0 to 3 go into the mask and 4 and
// 5 onto the picture.
struct SProjectionPassSDL {
    SDrawListSDL* m_pList;
    uint32_t m_lMaskDraws;
    uint32_t m_lDraws;
    uint32_t m_alViewport[4];
};

struct SProjectionGpuSDL {
    SDL_GPUDevice* m_pDevice;
    SDL_GPUShader* m_pVertex;
    SDL_GPUShader* m_pFragment;
    // Bit 0 of the index selects additive blending and bit 1 the extended vertex, so index 3 is
    // the additive pipeline for 84-byte vertices.
    SDL_GPUGraphicsPipeline* m_apPipelines[4];   // variant x 2 + extended vertex
    SDL_GPUSampler* m_pDepthSampler;
    SDL_GPUSampler* m_apSamplers[4];
    bool m_bCreated;
    // Kept together with m_pDevice, so a failed setup is not tried again at each flush but a new
    // device gets its own attempt.
    bool m_bFailed;
};

SProjectionMeshSDL s_aMeshes[kStaticProjectionMeshesMax];
SStaticProjectionDrawSDL s_aDraws[kStaticProjectionDrawsMax];
SProjectionFrameSDL s_Frame;
SProjectionPassSDL s_Pass;
SProjectionGpuSDL s_Gpu3;
FnStaticProjectionsSDL s_pSource = nullptr;

bool TraceOn()
{
    static const bool on = EnvSwitchOn("KELVANE_TRACE_STATIC_SHADOW");
    return on;
}

// The entry's projections, or its lighting owner's when it has none and the owner is another.
uint32_t Projections(const ZGeomDrawEntry* entry, const ZGeomDrawEntry* owner, SStaticShadowProjectionSDL* out)
{
    // Either source writes into `out`, which must have room for kStaticShadowProjectionsMax
    // elements.
    const FnStaticProjectionsSDL source = s_pSource ? s_pSource : StaticShadowProjections;
    uint32_t n = entry ? source(entry, out) : 0;
    // An owner that is the entry itself is not asked again, as it has just answered with zero.
    if (n == 0 && owner && owner != entry)
        n = source(owner, out);
    return n;
}

// One projection above zero is enough to keep the whole mesh; BuildDraws later skips its finished
// ones one by one.
bool AnyFading(const SStaticShadowProjectionSDL* p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        if (p[i].m_fFade > 0.0f)
            return true;
    }
    return false;
}

// Checks each handle, so it also cleans up after a CreateGpu that stopped halfway. With a null
// device the handles are only forgotten.
void ReleaseGpu(SDL_GPUDevice* device)
{
    SProjectionGpuSDL& g = s_Gpu3;
    if (device) {
        for (SDL_GPUGraphicsPipeline* p : g.m_apPipelines) {
            if (p)
                SDL_ReleaseGPUGraphicsPipeline(device, p);
        }
        for (SDL_GPUShader* s : {g.m_pVertex, g.m_pFragment}) {
            if (s)
                SDL_ReleaseGPUShader(device, s);
        }
        for (SDL_GPUSampler* s : g.m_apSamplers) {
            if (s)
                SDL_ReleaseGPUSampler(device, s);
        }
        if (g.m_pDepthSampler)
            SDL_ReleaseGPUSampler(device, g.m_pDepthSampler);
    }
    // Also clears m_bCreated and m_bFailed, so the next OpenGpu starts from nothing.
    g = SProjectionGpuSDL{};
}

SDL_GPUGraphicsPipeline* MakePipeline(SDL_GPUDevice* device, SDL_GPUTextureFormat format, bool additive, bool extended)
{
    SProjectionGpuSDL& g = s_Gpu3;
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = g.m_pVertex;
    info.fragment_shader = g.m_pFragment;
    SDL_GPUVertexBufferDescription buffer{};
    // The draw list's own vertex is 28 bytes, with the encoded normal in the colour at byte 24.
    // The extended vertex is 84 bytes, with a normal of three floats at byte 52. Both feed
    // location 1, and FogDepth[2] tells the program which one it got.
    buffer.pitch = extended ? 84 : 28;
    buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    const SDL_GPUVertexAttribute attributes[2] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4, 0},
        extended ? SDL_GPUVertexAttribute{1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 52}
                 : SDL_GPUVertexAttribute{1, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 24}};
    info.vertex_input_state.vertex_buffer_descriptions = &buffer;
    info.vertex_input_state.num_vertex_buffers = 1;
    info.vertex_input_state.vertex_attributes = attributes;
    info.vertex_input_state.num_vertex_attributes = 2;
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    SDL_GPUColorTargetDescription target{};
    target.format = format;
    SDL_GPUColorTargetBlendState& b = target.blend_state;
    b.enable_blend = true;
    if (additive) {
        // Gives source x picture + picture, so the picture is brightened in proportion to itself:
        // 0.4 under a source of 0.25 becomes 0.5. Alpha is left as it was.
        b.src_color_blendfactor = SDL_GPU_BLENDFACTOR_DST_COLOR;
        b.dst_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        b.color_blend_op = SDL_GPU_BLENDOP_ADD;
        b.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        b.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        b.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
    } else {
        b.src_color_blendfactor = b.dst_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        b.src_alpha_blendfactor = b.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        // Overlapping projections keep the larger amount instead of adding up: 0.3 and 0.5 give
        // 0.5, so a surface under two records is not darkened twice.
        b.color_blend_op = b.alpha_blend_op = SDL_GPU_BLENDOP_MAX;
    }
    // No depth target is declared, because the fragment program reads the depth as a texture and
    // the picture pass is begun without one.
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    return SDL_CreateGPUGraphicsPipeline(device, &info);
}

// Returns at the first failure and leaves what it has made so far in s_Gpu3; OpenGpu releases it.
bool CreateGpu(SGpuSDL* gpu)
{
    SProjectionGpuSDL& g = s_Gpu3;
    SDL_GPUDevice* device = gpu->m_pDevice;
    g.m_pDevice = device;
    if (!gpu->m_bDepthSampleable || !gpu->m_pDepth) {
        SDL_SetError("no sampleable depth target");
        return false;
    }
    const SShaderBlobSDL* row = ShaderBlobSDL("staticprojection");
    g.m_pVertex = row ? ShaderCreateSDL(device, row, eShaderVertex) : nullptr;
    g.m_pFragment = row ? ShaderCreateSDL(device, row, eShaderFragment) : nullptr;
    if (!g.m_pVertex || !g.m_pFragment)
        return false;
    for (uint32_t v = 0; v < 4; ++v) {
        // The mask and picture variants share one colour format, so the mask's target must have
        // the format of the picture.
        g.m_apPipelines[v] = MakePipeline(device, gpu->m_eColorFormat, (v & 1) != 0, (v & 2) != 0);
        if (!g.m_apPipelines[v])
            return false;
    }
    SDL_GPUSamplerCreateInfo depth{};
    // Blending neighbouring depths across an edge would give a depth that belongs to neither
    // surface.
    depth.min_filter = depth.mag_filter = SDL_GPU_FILTER_NEAREST;
    depth.address_mode_u = depth.address_mode_v = depth.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    g.m_pDepthSampler = SDL_CreateGPUSampler(device, &depth);
    if (!g.m_pDepthSampler)
        return false;
    // The index has the layout of SStaticProjectionDrawSDL::m_lSampler: 0 clamps both ways, 1
    // repeats in u, 2 in v, 3 in both.
    for (uint32_t s = 0; s < 4; ++s) {
        SDL_GPUSamplerCreateInfo info{};
        info.min_filter = info.mag_filter = SDL_GPU_FILTER_LINEAR;
        info.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
        info.address_mode_u = (s & 1) ? SDL_GPU_SAMPLERADDRESSMODE_REPEAT : SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
        info.address_mode_v = (s & 2) ? SDL_GPU_SAMPLERADDRESSMODE_REPEAT : SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
        info.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
        info.max_lod = 1000.0f;
        g.m_apSamplers[s] = SDL_CreateGPUSampler(device, &info);
        if (!g.m_apSamplers[s])
            return false;
    }
    return true;
}

bool OpenGpu(SDrawListSDL* list)
{
    SProjectionGpuSDL& g = s_Gpu3;
    if (!list->m_pGpu || !list->m_pGpu->m_pDevice)
        return false;
    // Objects of a device that was closed without StaticProjectionClose are gone with it.
    if ((g.m_bCreated || g.m_bFailed) && g.m_pDevice != list->m_pGpu->m_pDevice)
        g = SProjectionGpuSDL{};
    if (g.m_bCreated)
        return true;
    if (g.m_bFailed)
        return false;
    if (!CreateGpu(list->m_pGpu)) {
        SDL_Log("projected static shadows: %s", SDL_GetError());
        ReleaseGpu(list->m_pGpu->m_pDevice);
        // ReleaseGpu has just reset the whole structure, so the flag and the device have to be
        // written after it.
        s_Gpu3.m_bFailed = true;
        s_Gpu3.m_pDevice = list->m_pGpu->m_pDevice;
        return false;
    }
    g.m_bCreated = true;
    return true;
}

// The projections' draws of one sweep (additive or not).
void BuildDraws(SDrawListSDL* list, bool additive, uint32_t* count)
{
    for (uint32_t m = 0; m < s_Frame.m_lMeshes; ++m) {
        const SProjectionMeshSDL& mesh = s_aMeshes[m];
        // The draw table has one place for each projection of a full mesh table.
        for (uint32_t i = 0; i < mesh.m_lProjections && *count < kStaticProjectionDrawsMax; ++i) {
            const SStaticShadowProjectionSDL& p = mesh.m_aProjections[i];
            // Bit 29 of the texture word decides the sweep, so a projection is taken by one of the
            // two sweeps. The negated comparison also drops a fade that is not a number.
            if (!(p.m_fFade > 0.0f) || ((p.m_lTexture & kStaticProjectionAdditive) != 0) != additive)
                continue;
            ZTextureBase* texture = g_pRenderDll ? g_pRenderDll->GetTexture(p.m_lTexture & 0xffffu) : nullptr;
            bool linear = false;
            SDL_GPUTexture* gpuTexture = texture ? TextureForDraw(list, texture, &linear) : nullptr;
            // Tested before a draw is taken from the table, so a missing texture leaves no gap.
            if (!gpuTexture)
                continue;
            SStaticProjectionDrawSDL& d = s_aDraws[(*count)++];
            d.m_lMesh = m;
            d.m_pTexture = gpuTexture;
            // Bit 31 becomes the u bit and bit 30 the v bit: a word with only bit 30 set gives 2,
            // which clamps u and repeats v.
            d.m_lSampler = (p.m_lTexture >> 31) + 2 * ((p.m_lTexture >> 30) & 1);
            // The record starts with its 64-byte root-to-texture matrix.
            std::memcpy(d.m_Uniforms.RootToTexture, p.m_pRecord, sizeof d.m_Uniforms.RootToTexture);
            // Each amount is the fade times the complement of the colour, with red in bits 16 to
            // 23. Red 51 at fade 0.5 gives 0.5 x (1 - 0.2) = 0.4; a channel of 255 gives nothing.
            d.m_Uniforms.Amount[0] = p.m_fFade * (1.0f - float((p.m_lColor >> 16) & 0xff) / 255.0f);
            d.m_Uniforms.Amount[1] = p.m_fFade * (1.0f - float((p.m_lColor >> 8) & 0xff) / 255.0f);
            d.m_Uniforms.Amount[2] = p.m_fFade * (1.0f - float(p.m_lColor & 0xff) / 255.0f);
            d.m_Uniforms.Amount[3] = mesh.m_bSkinned ? 2.0f : 1.0f;
            std::memcpy(d.m_Uniforms.Light, p.m_pLight, 3 * sizeof(float));
            d.m_Uniforms.Light[3] = 0.001f;
        }
    }
}

// Has to run before the flush clears the mesh count, which it reads. `draws` includes the additive
// ones, and a mesh of kind 1 counts as PC material whether it is skinned or not.
void Trace(uint32_t draws, uint32_t additive)
{
    if (!TraceOn() || !g_pSysInterface || g_pSysInterface->m_lFrameCount % 30 != 0)
        return;
    uint32_t skinned = 0, rigid = 0, pc = 0;
    for (uint32_t m = 0; m < s_Frame.m_lMeshes; ++m) {
        if (s_aMeshes[m].m_lKind == 1)
            ++pc;
        else if (s_aMeshes[m].m_bSkinned)
            ++skinned;
        else
            ++rigid;
    }
    SDL_Log("projected static shadows: %u meshes (%u skinned, %u rigid, %u PC material), %u draws (%u additive)",
            s_Frame.m_lMeshes, skinned, rigid, pc, draws, additive);
}

}  // namespace

// Makes the same fade test as recording, but does not look at the camera, the flush or the room
// left, so true does not promise that the mesh will be recorded.
bool StaticProjectionWanted(const ZGeomDrawEntry* entry, const ZGeomDrawEntry* lightingOwner)
{
    if (s_Frame.m_bSuspended || !PcLightingActive())
        return false;
    SStaticShadowProjectionSDL p[kStaticShadowProjectionsMax];
    return AnyFading(p, Projections(entry, lightingOwner, p));
}

// Matrices and records are copied, so the caller may reuse its memory at once. The vertex and
// index buffers are kept as pointers and must live until the pass has run. Every check that drops
// a mesh comes before its slot is taken, so the table holds complete entries only.
void StaticProjectionRecordMesh(SDrawListSDL* list, const ZGeomDrawEntry* entry, const ZGeomDrawEntry* lightingOwner,
                                const SStaticProjectionMeshSDL* mesh, const float* worldToClip,
                                const unsigned* viewport, float fogScale, float fogOffset)
{
    if (s_Frame.m_bSuspended || !list || !mesh || mesh->m_lIndexCount == 0 || !worldToClip || !viewport ||
        !mesh->m_pUniforms || !mesh->m_pModel)
        return;
    if (s_Frame.m_lFrame != list->m_lFrame) {
        const bool suspended = s_Frame.m_bSuspended;
        s_Frame = SProjectionFrameSDL{};
        s_Frame.m_lFrame = list->m_lFrame;
        s_Frame.m_bSuspended = suspended;
    }
    // The draws already built refer to s_aMeshes by index until their pass runs; a new mesh would
    // overwrite slot 0 under them.
    if (s_Frame.m_bFlushed)
        return;
    // The first camera recorded owns the frame and meshes of any other are dropped. The matrices
    // are compared byte by byte, so even 0.0 against -0.0 counts as another camera.
    if (s_Frame.m_bCamera && std::memcmp(s_Frame.m_afRootToClip, worldToClip, sizeof s_Frame.m_afRootToClip) != 0)
        return;
    if (!s_Frame.m_bCamera) {
        s_Frame.m_bCamera = true;
        std::memcpy(s_Frame.m_afRootToClip, worldToClip, sizeof s_Frame.m_afRootToClip);
        std::memcpy(s_Frame.m_alViewport, viewport, sizeof s_Frame.m_alViewport);
    }
    if (s_Frame.m_lMeshes >= kStaticProjectionMeshesMax)
        return;
    SStaticShadowProjectionSDL p[kStaticShadowProjectionsMax];
    const uint32_t n = Projections(entry, lightingOwner, p);
    if (!AnyFading(p, n))
        return;
    SProjectionMeshSDL& m = s_aMeshes[s_Frame.m_lMeshes++];
    m.m_lProjections = n;
    for (uint32_t i = 0; i < n; ++i) {
        std::memcpy(m.m_aabRecords[i], p[i].m_pRecord, kStaticShadowProjectionBytes);
        m.m_aProjections[i] = p[i];
        // Leads the copied projection to the copied record, with the light point at byte 68, so
        // nothing points at the source's memory any more.
        m.m_aProjections[i].m_pRecord = m.m_aabRecords[i];
        m.m_aProjections[i].m_pLight = reinterpret_cast<const float*>(m.m_aabRecords[i] + 68);
    }
    std::memcpy(m.m_Uniforms.ObjectToClip, mesh->m_pUniforms, sizeof m.m_Uniforms.ObjectToClip);
    std::memcpy(m.m_Uniforms.ObjectToRoot, mesh->m_pModel, sizeof m.m_Uniforms.ObjectToRoot);
    m.m_Uniforms.FogDepth[0] = fogScale;
    m.m_Uniforms.FogDepth[1] = fogOffset;
    m.m_Uniforms.FogDepth[2] = mesh->m_lKind == 1 ? 1.0f : 0.0f;
    m.m_Uniforms.FogDepth[3] = 0.0f;
    m.m_lKind = mesh->m_lKind;
    m.m_pVertices = mesh->m_pVertices;
    m.m_pIndices = mesh->m_pIndices;
    m.m_lFirstIndex = mesh->m_lFirstIndex;
    m.m_lIndexCount = mesh->m_lIndexCount;
    m.m_lFirstVertex = mesh->m_lFirstVertex;
    m.m_bSkinned = mesh->m_bSkinned;
}

void StaticProjectionSetSource(FnStaticProjectionsSDL source)
{
    s_pSource = source;
}

// Stops new records and makes StaticProjectionWanted answer false; meshes recorded before can
// still be flushed.
void StaticProjectionSuspendRecording(bool suspend)
{
    s_Frame.m_bSuspended = suspend;
}

bool StaticProjectionPending(SDrawListSDL* list, const float* worldToClip)
{
    return list && worldToClip && s_Frame.m_lFrame == list->m_lFrame && s_Frame.m_lMeshes > 0 && s_Frame.m_bCamera &&
           std::memcmp(s_Frame.m_afRootToClip, worldToClip, sizeof s_Frame.m_afRootToClip) == 0;
}

// When the GPU objects cannot be made, the meshes stay and the frame is not marked as flushed.
// False does not mean that nothing will be drawn: additive draws alone still add a pass, but leave
// no mask to apply.
bool StaticProjectionFlush(SDrawListSDL* list, const float* worldToClip)
{
    if (!StaticProjectionPending(list, worldToClip) || !OpenGpu(list))
        return false;
    uint32_t count = 0;
    // The sweep order makes the split: the count after the first sweep is where the additive draws
    // begin.
    BuildDraws(list, false, &count);
    const uint32_t maskDraws = count;
    BuildDraws(list, true, &count);
    Trace(count, count - maskDraws);
    // The draw list gets the address of s_Pass and RunProjection reads it later, so it cannot be a
    // local.
    s_Pass = {list, maskDraws, count, {}};
    std::memcpy(s_Pass.m_alViewport, s_Frame.m_alViewport, sizeof s_Pass.m_alViewport);
    // Ends StaticProjectionPending for this camera, but leaves the table's contents for the pass.
    s_Frame.m_lMeshes = 0;
    s_Frame.m_bFlushed = true;
    if (count == 0)
        return false;
    DrawListAddPass(list, RunProjection, &s_Pass, nullptr, false);
    return maskDraws > 0;
}

void StaticProjectionClose(SDL_GPUDevice* device)
{
    // Without a device, the one the objects were made on is used.
    ReleaseGpu(device ? device : s_Gpu3.m_pDevice);
}

void RunProjection(void* userData, SDL_GPUCommandBuffer* commandBuffer)
{
    const auto* pass = static_cast<const SProjectionPassSDL*>(userData);
    // The objects may have been closed between the flush and the running of the pass.
    if (!pass || !s_Gpu3.m_bCreated)
        return;
    if (pass->m_lMaskDraws > 0) {
        // If the mask cannot be begun, only its draws are lost; the additive ones still follow.
        if (SDL_GPURenderPass* mask = ShadowMapBeginMask(commandBuffer, pass->m_alViewport)) {
            DrawProjections(mask, commandBuffer, pass->m_pList, 0, pass->m_lMaskDraws, 0);
            SDL_EndGPURenderPass(mask);
        }
    }
    if (pass->m_lDraws > pass->m_lMaskDraws && pass->m_pList && pass->m_pList->m_pGpu) {
        SDL_GPUColorTargetInfo target{};
        target.texture = pass->m_pList->m_pGpu->m_pPicture;
        // Loading keeps what has been drawn so far, which the additive blend multiplies.
        target.load_op = SDL_GPU_LOADOP_LOAD;
        target.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPURenderPass* picture = SDL_BeginGPURenderPass(commandBuffer, &target, 1, nullptr);
        if (!picture)
            return;
        int rect[4];
        GpuScissorRect(float(pass->m_alViewport[0]), float(pass->m_alViewport[1]), float(pass->m_alViewport[2]),
                       float(pass->m_alViewport[3]), true, rect);
        const SDL_Rect scissor{rect[0], rect[1], rect[2], rect[3]};
        // DrawProjections sets a viewport over the whole picture, so the scissor is what keeps the
        // draws inside the camera's own viewport.
        SDL_SetGPUScissor(picture, &scissor);
        DrawProjections(picture, commandBuffer, pass->m_pList, pass->m_lMaskDraws, pass->m_lDraws, 1);
        SDL_EndGPURenderPass(picture);
    }
}

void DrawProjections(SDL_GPURenderPass* pass, SDL_GPUCommandBuffer* commandBuffer, SDrawListSDL* list, unsigned first,
                     unsigned end, unsigned variant)
{
    if (!pass || !list || !list->m_pGpu)
        return;
    const SGpuViewSDL& view = GpuView();
    const SDL_GPUViewport viewport{0, 0, float(view.m_lPictureWidth), float(view.m_lPictureHeight), 0, 1};
    SDL_SetGPUViewport(pass, &viewport);
    uint32_t bound = 0xffffffffu;
    for (unsigned i = first; i < end && i < kStaticProjectionDrawsMax; ++i) {
        const SStaticProjectionDrawSDL& d = s_aDraws[i];
        const SProjectionMeshSDL& mesh = s_aMeshes[d.m_lMesh];
        const bool extended = mesh.m_lKind == 1;
        // BuildDraws puts the projections of one mesh next to each other within a sweep, so its
        // pipeline and buffers are bound once for all of them.
        if (d.m_lMesh != bound) {
            bound = d.m_lMesh;
            SDL_BindGPUGraphicsPipeline(pass, s_Gpu3.m_apPipelines[(variant & 1) + (extended ? 2 : 0)]);
            SDL_GPUBuffer* vertices = extended ? mesh.m_pVertices : list->m_pVertexBuffer;
            SDL_GPUBuffer* indices = extended ? mesh.m_pIndices : list->m_pIndexBuffer;
            if (!vertices || !indices) {
                // Forgets the mesh, so its next projection checks the buffers again instead of
                // drawing with those of the mesh before.
                bound = 0xffffffffu;
                continue;
            }
            const SDL_GPUBufferBinding vb{vertices, 0};
            SDL_BindGPUVertexBuffers(pass, 0, &vb, 1);
            const SDL_GPUBufferBinding ib{indices, 0};
            // PC-material meshes bring 16-bit indices, the draw list's own buffer has 32-bit ones.
            SDL_BindGPUIndexBuffer(pass, &ib, extended ? SDL_GPU_INDEXELEMENTSIZE_16BIT : SDL_GPU_INDEXELEMENTSIZE_32BIT);
        }
        SDL_PushGPUVertexUniformData(commandBuffer, 0, &mesh.m_Uniforms, sizeof mesh.m_Uniforms);
        SDL_PushGPUFragmentUniformData(commandBuffer, 0, &d.m_Uniforms, sizeof d.m_Uniforms);
        // The order is the program's: depth in slot 0, shadow texture in slot 1.
        const SDL_GPUTextureSamplerBinding textures[2] = {{list->m_pGpu->m_pDepth, s_Gpu3.m_pDepthSampler},
                                                          {d.m_pTexture, s_Gpu3.m_apSamplers[d.m_lSampler & 3]}};
        SDL_BindGPUFragmentSamplers(pass, 0, textures, 2);
        SDL_DrawGPUIndexedPrimitives(pass, mesh.m_lIndexCount, 1, mesh.m_lFirstIndex, int32_t(mesh.m_lFirstVertex), 0);
    }
}

SStaticProjectionStatsSDL StaticProjectionStats()
{
    return {s_Frame.m_lMeshes, s_Pass.m_lMaskDraws, s_Pass.m_lDraws};
}

// The index runs over the mask draws first, then the additive ones. The next flush overwrites the
// entry behind the pointer.
const SStaticProjectionDrawSDL* StaticProjectionDraw(uint32_t index)
{
    return index < s_Pass.m_lDraws ? &s_aDraws[index] : nullptr;
}
