// Opening, resetting and recording into the draw list.
#include "host/gpu/drawlist.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysmem.h"
#include "host/gpu/dot3mesh.h"
#include "host/gpu/meshcache.h"
#include "host/gpu/litmesh.h"
#include "host/gpu/meshuploads.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/texturecache.h"

#include <SDL3/SDL.h>

SDrawListSDL s_DrawList;

namespace {

// Does not wait for the GPU: DrawListClose and the growing branch of DrawListReset wait for it to
// be idle before they call this. The pointers are nulled, so a second call does nothing.
void ReleaseGeometry(SDrawListSDL* list)
{
    SDL_GPUDevice* device = list->m_pGpu ? list->m_pGpu->m_pDevice : nullptr;
    if (device) {
        if (list->m_pVertexBuffer)
            SDL_ReleaseGPUBuffer(device, list->m_pVertexBuffer);
        if (list->m_pIndexBuffer)
            SDL_ReleaseGPUBuffer(device, list->m_pIndexBuffer);
        if (list->m_pTransfer)
            SDL_ReleaseGPUTransferBuffer(device, list->m_pTransfer);
    }
    list->m_pVertexBuffer = nullptr;
    list->m_pIndexBuffer = nullptr;
    list->m_pTransfer = nullptr;
    SDL_free(list->m_pVertices);
    SDL_free(list->m_pIndices);
    list->m_pVertices = nullptr;
    list->m_pIndices = nullptr;
}

// The CPU arrays, the GPU vertex and index buffers and one upload buffer for both.
bool AllocateGeometry(SDrawListSDL* list)
{
    // Both capacities must be set before this. On failure the parts that were created stay in the
    // list, and the caller releases them with ReleaseGeometry or DrawListClose.
    SDL_GPUDevice* device = list->m_pGpu->m_pDevice;
    const uint32_t vertexBytes = list->m_lVertexCapacity * uint32_t(sizeof(SDrawVertexSDL));
    const uint32_t indexBytes = list->m_lIndexCapacity * 4;
    list->m_pVertices = static_cast<SDrawVertexSDL*>(SDL_malloc(vertexBytes));
    list->m_pIndices = static_cast<uint32_t*>(SDL_malloc(indexBytes));
    SDL_GPUBufferCreateInfo info{};
    info.usage = SDL_GPU_BUFFERUSAGE_VERTEX;
    info.size = vertexBytes;
    list->m_pVertexBuffer = SDL_CreateGPUBuffer(device, &info);
    info.usage = SDL_GPU_BUFFERUSAGE_INDEX;
    info.size = indexBytes;
    list->m_pIndexBuffer = SDL_CreateGPUBuffer(device, &info);
    SDL_GPUTransferBufferCreateInfo tinfo{};
    tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
    tinfo.size = vertexBytes + indexBytes;
    list->m_pTransfer = SDL_CreateGPUTransferBuffer(device, &tinfo);
    return list->m_pVertices && list->m_pIndices && list->m_pVertexBuffer && list->m_pIndexBuffer && list->m_pTransfer;
}

// One texel of full white, which NewCall puts in place of a null texture: sampling it multiplies a
// colour by 1, so untextured draws can share the textured path.
bool CreateWhiteTexture(SDrawListSDL* list)
{
    SDL_GPUDevice* device = list->m_pGpu->m_pDevice;
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = 1;
    info.height = 1;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    list->m_pWhite = SDL_CreateGPUTexture(device, &info);
    if (!list->m_pWhite)
        return false;
    SDL_GPUTransferBufferCreateInfo tinfo{};
    tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
    tinfo.size = 4;
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &tinfo);
    if (!transfer)
        return false;
    if (void* p = SDL_MapGPUTransferBuffer(device, transfer, false)) {
        SDL_memset(p, 255, 4);
        SDL_UnmapGPUTransferBuffer(device, transfer);
        SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
        if (cmd) {
            SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
            SDL_GPUTextureTransferInfo source{};
            source.transfer_buffer = transfer;
            SDL_GPUTextureRegion region{};
            region.texture = list->m_pWhite;
            region.w = 1;
            region.h = 1;
            region.d = 1;
            SDL_UploadToGPUTexture(copy, &source, &region, false);
            SDL_EndGPUCopyPass(copy);
            SDL_SubmitGPUCommandBuffer(cmd);
        }
    }
    // SDL puts off the real release until the submitted copy has finished with the buffer.
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    return true;
}

// The draw's state after the list's overrides.
SDrawStateSDL ApplyOverrides(const SDrawListSDL* list, const SDrawStateSDL* state)
{
    // Works on a copy, so the caller's state is unchanged. A stencil or colour mask of 0 in the
    // override means that none is set, so an override cannot turn colour writes off.
    SDrawStateSDL s = *state;
    if (list->m_bColorMaskOverride)
        s.colorMask = list->m_bColorMaskOverride;
    if (list->m_Override.m_bNoDestinationAlpha == 1 && s.blend && s.blendC == 1)
        s.blend = 0;
    if (list->m_Override.m_bStencil)
        s.stencil = list->m_Override.m_bStencil;
    if (list->m_Override.m_bFlipCull == 1) {
        // The else matters: two separate tests would turn 1 into 2 and straight back. A cull value
        // of 0 is left alone.
        if (s.cull == 1)
            s.cull = 2;
        else if (s.cull == 2)
            s.cull = 1;
    }
    return s;
}

// The caller must have checked that a record is free, since the count is raised here without a
// test. The record is cleared because the array is reused from frame to frame. Scissor and target
// are copied in, so changing them later affects only later draws.
SDrawCallSDL* NewCall(SDrawListSDL* list, const SDrawStateSDL& state, SDL_GPUTexture* texture, uint32_t sampler,
                      uint32_t uniform, uint32_t blendConstant)
{
    SDrawCallSDL* call = &list->m_pCalls[list->m_lCallCount++];
    SDL_zerop(call);
    call->m_State = state;
    call->m_pTexture = texture ? texture : list->m_pWhite;
    call->m_lSampler = sampler < kDrawSamplerCount ? sampler : 0;
    call->m_lUniform = uniform;
    call->m_lBlendConstant = blendConstant;
    SDL_memcpy(call->m_alScissor, list->m_alScissor, sizeof call->m_alScissor);
    call->m_bScissorExact = list->m_bScissorExact;
    call->m_bTarget = list->m_bTarget;
    return call;
}

// A draw naming a uniform block this frame does not have (past the 8,192 of a frame) is lost.
bool UniformKnown(SDrawListSDL* list, uint32_t uniform)
{
    // A full DrawListAddUniforms returns kDrawUniformNone, and the draw is turned down here, so
    // callers such as DrawListFillRect may pass the index on without testing it.
    if (uniform < list->m_lUniformCount)
        return true;
    list->m_bOverflow = 1;
    return false;
}

bool TraceDraw()
{
    // The switch is read on the first call and kept, so setting it later in the run has no effect.
    static const bool s_bOn = EnvSwitchValue("KELVANE_TRACE_DRAW") != nullptr;
    return s_bOn;
}

}  // namespace

// The list must be new or closed, because it is zeroed without releasing anything. That zeroing is
// also what allows DrawListClose to undo an opening that failed half way: whatever was not created
// yet is null. After such a failure the list is all zero again.
bool DrawListOpen(SDrawListSDL* list, SGpuSDL* gpu)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    SDL_zerop(list);
    list->m_pGpu = gpu;
    if (!gpu || !gpu->m_pDevice)
        return false;
    SDL_GPUDevice* device = gpu->m_pDevice;
    list->m_lVertexCapacity = kDrawVertexStart;
    list->m_lIndexCapacity = kDrawIndexStart;
    // The result is not tested here; the GPU buffers are checked at the end, once DrawListReset
    // has run.
    AllocateGeometry(list);
    list->m_pCalls = static_cast<SDrawCallSDL*>(SDL_calloc(kDrawRecordMax, sizeof(SDrawCallSDL)));
    list->m_pVertexUniforms = static_cast<SDrawUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SDrawUniformsSDL)));
    list->m_pFragmentUniforms =
        static_cast<SFragmentUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SFragmentUniformsSDL)));
    list->m_pTextureUploads = SDL_calloc(1, kTextureUploadQueueBytes);
    list->m_pMeshUploads = SDL_calloc(1, sizeof(SBufferUploadsSDL));
    if (!list->m_pCalls || !list->m_pVertexUniforms || !list->m_pFragmentUniforms || !list->m_pTextureUploads ||
        !list->m_pMeshUploads) {
        SDL_Log("draw list: out of memory");
        DrawListClose(list);
        return false;
    }
    for (int32_t i = 0; i < g_lNrShaderBlobs; ++i) {
        const SShaderBlobSDL* row = &g_aShaderBlobs[i];
        list->m_apVertexShaders[i] = ShaderCreateSDL(device, row, eShaderVertex);
        // The fragment shader is tried only after its vertex shader was made, so the error logged
        // below belongs to the stage that failed.
        list->m_apFragmentShaders[i] = list->m_apVertexShaders[i] ? ShaderCreateSDL(device, row, eShaderFragment) : nullptr;
        if (!list->m_apVertexShaders[i] || !list->m_apFragmentShaders[i]) {
            SDL_Log("shader %s: %s", row->m_pName, SDL_GetError());
            DrawListClose(list);
            return false;
        }
    }
    CreateWhiteTexture(list);
    DrawSamplersCreate(list);
    // Also sets up the first frame. No growth can happen in this call, since m_bGrow is still 0
    // from the zeroing above.
    DrawListReset(list);
    const bool ok = list->m_pVertexBuffer && list->m_pIndexBuffer && list->m_pTransfer;
    if (!ok) {
        SDL_Log("draw list: %s", SDL_GetError());
        DrawListClose(list);
    }
    return ok;
}

// Waits for the GPU first, then releases the caches, pipelines, shaders and buffers while the
// device is still at hand. The final zeroing makes a second call harmless.
void DrawListClose(SDrawListSDL* list)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    // DrawListOpen creates nothing without a device, so there is nothing to release here.
    if (!list->m_pGpu || !list->m_pGpu->m_pDevice) {
        SDL_zerop(list);
        return;
    }
    SDL_GPUDevice* device = list->m_pGpu->m_pDevice;
    SDL_WaitForGPUIdle(device);
    TextureReleaseAll(device);
    MeshCacheClear(device);
    LitMeshCacheClear(device);
    Dot3MeshClear();
    // Must run before m_pMeshUploads itself is freed further down, as it works on the contents of
    // that block.
    MeshUploadsFree(device, static_cast<SBufferUploadsSDL*>(list->m_pMeshUploads));
    DrawPipelinesRelease(list);
    for (uint32_t i = 0; i < kDrawShaderSlots; ++i) {
        if (list->m_apVertexShaders[i])
            SDL_ReleaseGPUShader(device, list->m_apVertexShaders[i]);
        if (list->m_apFragmentShaders[i])
            SDL_ReleaseGPUShader(device, list->m_apFragmentShaders[i]);
    }
    DrawSamplersRelease(list);
    if (list->m_pWhite)
        SDL_ReleaseGPUTexture(device, list->m_pWhite);
    ReleaseGeometry(list);
    SDL_free(list->m_pCalls);
    SDL_free(list->m_pVertexUniforms);
    SDL_free(list->m_pFragmentUniforms);
    SDL_free(list->m_pTextureUploads);
    SDL_free(list->m_pMeshUploads);
    SDL_zerop(list);
}

// Starts a new frame. Geometry grows here and not while recording, because vertex pointers already
// handed out and offsets already recorded refer to the current arrays. Overrides, scissor and
// target go back to their defaults, so whoever needs them must set them again each frame.
void DrawListReset(SDrawListSDL* list)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    ++list->m_lFrame;
    // The last frame was submitted: the mesh buffers it retired may go.
    MeshReleaseRetired(list->m_pGpu ? list->m_pGpu->m_pDevice : nullptr,
                       static_cast<SBufferUploadsSDL*>(list->m_pMeshUploads));
    // Set by a draw that found no room in the previous frame. Doubling stops once the vertex
    // capacity is above 0x1fffff, so it can never pass 0x3ffffe.
    if (list->m_bGrow && list->m_lVertexCapacity <= 0x1fffff && list->m_pGpu && list->m_pGpu->m_pDevice) {
        SDL_WaitForGPUIdle(list->m_pGpu->m_pDevice);
        ReleaseGeometry(list);
        list->m_lVertexCapacity *= 2;
        list->m_lIndexCapacity *= 2;
        SDL_Log("draw list: out of room; now %u vertices and %u indices a frame", list->m_lVertexCapacity,
                list->m_lIndexCapacity);
        if (!AllocateGeometry(list)) {
            SDL_Log("draw list: %s; back to %u vertices", SDL_GetError(), kDrawVertexStart);
            // Clears what the failed attempt did allocate before the start sizes are tried. If a
            // later frame runs out of room again, growth is attempted again.
            ReleaseGeometry(list);
            list->m_lVertexCapacity = kDrawVertexStart;
            list->m_lIndexCapacity = kDrawIndexStart;
            AllocateGeometry(list);
        }
    }
    list->m_bGrow = 0;
    list->m_lVertexCount = 0;
    list->m_lIndexCount = 0;
    list->m_lCallCount = 0;
    list->m_lUniformCount = 0;
    list->m_lPassCount = 0;
    list->m_bColorMaskOverride = 0;
    list->m_bTarget = 0;
    list->m_bOverflow = 0;
    SDL_zero(list->m_Override);
    list->m_bKeepColor = 0;
    // The whole picture as left, top, right, bottom in its 512 by 448 units.
    list->m_alScissor[0] = 0;
    list->m_alScissor[1] = 0;
    list->m_alScissor[2] = 512;
    list->m_alScissor[3] = 448;
    list->m_bScissorExact = 0;
}

// Cuts the rectangle to the picture: -20..600 across becomes 0..512. It applies to the draws
// recorded after it, as NewCall copies it into each one.
static void SetScissor(SDrawListSDL* list, int left, int top, int right, int bottom, bool exact)
{
    list->m_alScissor[0] = SDL_max(left, 0);
    list->m_alScissor[1] = SDL_max(top, 0);
    list->m_alScissor[2] = SDL_min(right, 512);
    list->m_alScissor[3] = SDL_min(bottom, 448);
    list->m_bScissorExact = exact ? 1 : 0;
}

void DrawListSetScissor(SDrawListSDL* list, int left, int top, int right, int bottom)
{
    SetScissor(list, left, top, right, bottom, false);
}

void DrawListSetScissorExact(SDrawListSDL* list, int left, int top, int right, int bottom)
{
    SetScissor(list, left, top, right, bottom, true);
}

void DrawListSetTarget(SDrawListSDL* list, uint8_t target)
{
    // Any value other than 1 selects target 0.
    list->m_bTarget = target == 1 ? 1 : 0;
}

// Copies both blocks, so the caller can reuse its own at once. The override's clip plane and fog
// colour are put in here while its other fields are applied when a draw is recorded, so an
// override has to be set before the uniforms are added, not just before the draw.
uint32_t DrawListAddUniforms(SDrawListSDL* list, const SDrawUniformsSDL* vertexBlock,
                             const SFragmentUniformsSDL* fragmentBlock)
{
    if (list->m_lUniformCount >= kDrawUniformMax || !list->m_pVertexUniforms) {
        // No draw takes this index: it does not borrow another draw's block.
        list->m_bOverflow = 1;
        return kDrawUniformNone;
    }
    const uint32_t index = list->m_lUniformCount++;
    SDrawUniformsSDL* v = &list->m_pVertexUniforms[index];
    SFragmentUniformsSDL* f = &list->m_pFragmentUniforms[index];
    *v = *vertexBlock;
    *f = *fragmentBlock;
    // Done with or without an override: a clip plane the caller put in its block is always
    // replaced, with zeros after a reset.
    SDL_memcpy(v->ClipPlane, list->m_Override.m_afClipPlane, sizeof v->ClipPlane);
    if (list->m_Override.m_bFog == 1)
        SDL_memcpy(f->FogColor, list->m_Override.m_afFogColor, sizeof list->m_Override.m_afFogColor);
    return index;
}

// Returns room for count vertices that the caller fills in. If the draw matches the last one in
// all its state, it extends that record instead of taking a new one. Null means nothing was
// recorded.
SDrawVertexSDL* DrawListAddVertices(SDrawListSDL* list, const SDrawStateSDL* state, SDL_GPUTexture* texture,
                                    uint32_t sampler, uint32_t uniform, uint32_t blendConstant, uint32_t count)
{
    if (!list->m_pVertices || !UniformKnown(list, uniform))
        return nullptr;
    // Comparing with the room left cannot wrap, whereas adding a huge count to the vertices in use
    // could. The draw is lost for this frame, and m_bGrow makes the next reset enlarge the arrays.
    if (count > list->m_lVertexCapacity - list->m_lVertexCount) {
        list->m_bOverflow = 1;
        list->m_bGrow = 1;
        return nullptr;
    }
    // Tested before merging, so with a full table even a draw that could have joined the last one
    // is refused.
    if (list->m_lCallCount >= kDrawRecordMax) {
        list->m_bOverflow = 1;
        return nullptr;
    }
    // Recorded draws hold the state with overrides applied and white in place of null, so both are
    // resolved here before the comparison.
    const SDrawStateSDL s = ApplyOverrides(list, state);
    SDL_GPUTexture* t = texture ? texture : list->m_pWhite;
    SDrawVertexSDL* vertices = &list->m_pVertices[list->m_lVertexCount];
    if (list->m_lCallCount > 0) {
        SDrawCallSDL* last = &list->m_pCalls[list->m_lCallCount - 1];
        // Merging also needs the new vertices to follow directly: a last draw with first 30 and
        // count 6 can be extended only while the list holds 36 vertices. Room taken in between by
        // DrawListReserveVertices breaks the run. Passes, indexed draws, meshes and draws with
        // extra textures are never extended.
        if (!last->m_pPass && !last->m_bIndexed && !last->m_pMeshVertices && !last->m_pMeshIndices &&
            last->m_bExtraCount == 0 && last->m_bTarget == list->m_bTarget && last->m_pTexture == t &&
            last->m_lSampler == sampler && last->m_lUniform == uniform && last->m_lBlendConstant == blendConstant &&
            SDL_memcmp(&last->m_State, &s, sizeof s) == 0 &&
            SDL_memcmp(last->m_alScissor, list->m_alScissor, sizeof last->m_alScissor) == 0 &&
            last->m_bScissorExact == list->m_bScissorExact &&
            last->m_lFirstVertex + last->m_lCount == list->m_lVertexCount) {
            last->m_lCount += count;
            list->m_lVertexCount += count;
            return vertices;
        }
    }
    SDrawCallSDL* call = NewCall(list, s, t, sampler, uniform, blendConstant);
    call->m_lFirstVertex = list->m_lVertexCount;
    call->m_lCount = count;
    list->m_lVertexCount += count;
    return vertices;
}

// Each call takes a record of its own; indexed draws are not merged. The caller fills both the
// returned vertices and the indices.
SDrawVertexSDL* DrawListAddIndexed(SDrawListSDL* list, const SDrawStateSDL* state, SDL_GPUTexture* texture,
                                   uint32_t sampler, uint32_t uniform, uint32_t blendConstant, uint32_t vertexCount,
                                   uint32_t indexCount, uint32_t** indices)
{
    // Cleared before any test, so a refused draw leaves the caller with null rather than an old
    // pointer.
    if (indices)
        *indices = nullptr;
    if (!list->m_pVertices || !UniformKnown(list, uniform))
        return nullptr;
    // Both capacities are tested before anything is taken, so a draw with too many indices does
    // not use up vertex room.
    if (vertexCount > list->m_lVertexCapacity - list->m_lVertexCount ||
        indexCount > list->m_lIndexCapacity - list->m_lIndexCount) {
        list->m_bOverflow = 1;
        list->m_bGrow = 1;
        return nullptr;
    }
    if (list->m_lCallCount >= kDrawRecordMax) {
        list->m_bOverflow = 1;
        return nullptr;
    }
    SDrawCallSDL* call = NewCall(list, ApplyOverrides(list, state), texture, sampler, uniform, blendConstant);
    call->m_bIndexed = 1;
    call->m_lFirstVertex = list->m_lVertexCount;
    call->m_lFirstIndex = list->m_lIndexCount;
    call->m_lCount = indexCount;
    SDrawVertexSDL* vertices = &list->m_pVertices[list->m_lVertexCount];
    if (indices)
        *indices = &list->m_pIndices[list->m_lIndexCount];
    list->m_lVertexCount += vertexCount;
    list->m_lIndexCount += indexCount;
    return vertices;
}

// Takes vertex room without recording a draw; first receives the index where it starts and is not
// written on refusal. Missing arrays count as lack of room here and ask for growth, unlike in
// DrawListAddVertices.
SDrawVertexSDL* DrawListReserveVertices(SDrawListSDL* list, uint32_t count, uint32_t* first)
{
    if (!list->m_pVertices || count > list->m_lVertexCapacity - list->m_lVertexCount) {
        list->m_bOverflow = 1;
        list->m_bGrow = 1;
        return nullptr;
    }
    if (first)
        *first = list->m_lVertexCount;
    SDrawVertexSDL* vertices = &list->m_pVertices[list->m_lVertexCount];
    list->m_lVertexCount += count;
    return vertices;
}

// Draws from buffers the caller owns. The list stores just the pointers, so the buffers must live
// until the frame has been submitted. No room in the list's own arrays is used, so a refusal here
// never asks for growth.
bool DrawListAddMesh(SDrawListSDL* list, const SDrawStateSDL* state, SDL_GPUTexture* texture, uint32_t sampler,
                     uint32_t uniform, uint32_t blendConstant, SDL_GPUBuffer* vertexBuffer, SDL_GPUBuffer* indexBuffer,
                     bool sixteenBitIndices, uint32_t firstIndex, uint32_t indexCount, uint32_t vertexOffset)
{
    if (!list->m_pCalls || !UniformKnown(list, uniform))
        return false;
    if (list->m_lCallCount >= kDrawRecordMax) {
        list->m_bOverflow = 1;
        return false;
    }
    SDrawCallSDL* call = NewCall(list, ApplyOverrides(list, state), texture, sampler, uniform, blendConstant);
    call->m_pMeshVertices = vertexBuffer;
    call->m_pMeshIndices = indexBuffer;
    call->m_bIndexed = 1;
    call->m_bSixteenBit = sixteenBitIndices ? 1 : 0;
    call->m_lFirstIndex = firstIndex;
    call->m_lCount = indexCount;
    call->m_lFirstVertex = vertexOffset;
    return true;
}

// Applies to the last record in the list, so it belongs directly after a draw that succeeded;
// after a refused draw it would change the one before. Null textures become white, and sampler
// numbers out of range become 0.
void DrawListSetExtraTextures(SDrawListSDL* list, uint32_t count, SDL_GPUTexture* const* textures,
                              const uint32_t* samplers)
{
    if (list->m_lCallCount == 0)
        return;
    SDrawCallSDL* call = &list->m_pCalls[list->m_lCallCount - 1];
    if (call->m_pPass)
        return;
    count = SDL_min(count, 8u);
    call->m_bExtraCount = uint8_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        call->m_apExtra[i] = textures && textures[i] ? textures[i] : list->m_pWhite;
        const uint32_t s = samplers ? samplers[i] : 0;
        call->m_abExtraSamplers[i] = uint8_t(s < kDrawSamplerCount ? s : 0);
    }
}

// A pass takes an entry in m_aPasses and also a call record pointing to it, which keeps its place
// in order among the draws. All limits are tested before either count moves, so the two never get
// out of step.
static SDrawPassSDL* NewPass(SDrawListSDL* list)
{
    if (!list->m_pCalls || list->m_lPassCount >= kDrawPassMax || list->m_lCallCount >= kDrawRecordMax) {
        list->m_bOverflow = 1;
        return nullptr;
    }
    SDrawPassSDL* pass = &list->m_aPasses[list->m_lPassCount++];
    SDL_zerop(pass);
    SDrawCallSDL* call = &list->m_pCalls[list->m_lCallCount++];
    SDL_zerop(call);
    call->m_pPass = pass;
    return pass;
}

// The callback is stored, not run here, so userData must stay valid until it runs or
// DrawListCancelPasses removes it. If there is no room the pass is dropped and just m_bOverflow
// tells.
void DrawListAddPass(SDrawListSDL* list, FnDrawPassSDL callback, void* userData, SDL_GPUTexture* colourTarget,
                     bool clearColour)
{
    if (SDrawPassSDL* pass = NewPass(list)) {
        pass->m_pCallback = callback;
        pass->m_pUserData = userData;
        pass->m_pColorTarget = colourTarget;
        pass->m_bClearColor = clearColour ? 1 : 0;
    }
}

// Leaves callback and user data null: the pass only names targets and whether to clear them.
void DrawListAddTargetPass(SDrawListSDL* list, SDL_GPUTexture* colourTarget, bool clearColour,
                           SDL_GPUTexture* depthTarget, bool clearDepth)
{
    if (SDrawPassSDL* pass = NewPass(list)) {
        pass->m_pColorTarget = colourTarget;
        pass->m_bClearColor = clearColour ? 1 : 0;
        pass->m_pDepthTarget = depthTarget;
        pass->m_bClearDepth = clearDepth ? 1 : 0;
    }
}

// For an owner that goes away before its passes have run. The entries stay where they are, since
// call records point to them, and lose their callback, user data and target. A null userData also
// matches the passes of DrawListAddTargetPass.
void DrawListCancelPasses(SDrawListSDL* list, void* userData)
{
    SDL_GPUTexture* picture = list->m_pGpu ? list->m_pGpu->m_pPicture : nullptr;
    for (uint32_t i = 0; i < list->m_lPassCount; ++i) {
        SDrawPassSDL* pass = &list->m_aPasses[i];
        if (pass->m_pUserData != userData)
            continue;
        // Worked out before the target is nulled, because afterwards a pass into a texture of its
        // own could not be told from one without a target. The flag keeps that difference.
        const bool textureTarget = pass->m_pColorTarget && pass->m_pColorTarget != picture;
        pass->m_pCallback = nullptr;
        pass->m_pUserData = nullptr;
        pass->m_pColorTarget = nullptr;
        if (textureTarget)
            pass->m_bCancelled = 1;
    }
}

void DrawListSetColorMaskOverride(SDrawListSDL* list, uint8_t mask)
{
    // 0 lifts the override. Draws already recorded keep the mask they were given.
    list->m_bColorMaskOverride = mask;
}

void DrawListSetOverride(SDrawListSDL* list, const SDrawOverrideSDL* override)
{
    // Replaces the whole override, so fields the caller leaves at 0 switch off what an earlier one
    // had set.
    list->m_Override = *override;
}

void DrawListClearOverride(SDrawListSDL* list)
{
    SDL_zero(list->m_Override);
}

void DrawListKeepColor(SDrawListSDL* list)
{
    // Holds for the current frame; DrawListReset clears it.
    list->m_bKeepColor = 1;
}

// Draws the rectangle as two triangles and returns its six vertices already filled in, or null
// when refused. Each fill adds its own uniform block, so consecutive fills do not merge and each
// uses up one block of the frame.
SDrawVertexSDL* DrawListFillRect(SDrawListSDL* list, float left, float top, float right, float bottom,
                                 uint32_t colour, bool colourWrites, bool depthWrites, uint8_t alpha)
{
    GpuWidenScreenEdges(&left, &right);
    if (TraceDraw())
        SDL_Log("fill: %.0f,%.0f to %.0f,%.0f col %06x coloron %d", double(left), double(top), double(right),
                double(bottom), colour & 0xffffff, colourWrites ? 1 : 0);
    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    GpuScreenToClip(vertexBlock.ObjectToClip, 0.0f, 0.0f);
    SFragmentUniformsSDL fragmentBlock;
    SDL_zero(fragmentBlock);
    const uint32_t uniform = DrawListAddUniforms(list, &vertexBlock, &fragmentBlock);
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.depthTest = 1;
    state.depthWrite = depthWrites ? 1 : 0;
    // A mask of 0 makes a fill without colour, though a colour-mask override in force replaces it.
    state.colorMask = colourWrites ? 15 : 0;
    SDrawVertexSDL* v = DrawListAddVertices(list, &state, nullptr, 2, uniform, 0, 6);
    if (!v)
        return nullptr;
    // The corners run left-top, right-top, left-bottom, then right-top, right-bottom, left-bottom.
    const float xs[6] = {left, right, left, right, right, left};
    const float ys[6] = {top, top, bottom, top, bottom, bottom};
    for (int i = 0; i < 6; ++i) {
        // The colour is packed with red on top: 0x336699 gives 0x33, 0x66 and 0x99. Its highest
        // byte is ignored, as alpha comes in separately.
        v[i] = SDrawVertexSDL{xs[i], ys[i], 0.0f, 1.0f, 0.0f, 0.0f, uint8_t(colour >> 16), uint8_t(colour >> 8),
                              uint8_t(colour), alpha};
    }
    return v;
}

// Maps pixels with the origin at the top left to clip space with y upwards, the translation being
// in elements 12 and 13. At 640 by 480, (0, 0) goes to (-1, 1), (320, 240) to (0, 0) and (640,
// 480) to (1, -1). Width and height must not be 0.
void DrawPixelToClip(float matrix[16], float width, float height)
{
    for (int i = 0; i < 16; ++i)
        matrix[i] = 0.0f;
    matrix[0] = 2.0f / width;
    matrix[5] = -2.0f / height;
    matrix[10] = 1.0f;
    matrix[12] = -1.0f;
    matrix[13] = 1.0f;
    matrix[15] = 1.0f;
}

uint8_t DrawSurfaceLightShader()
{
    // Looked up by name on the first call and kept for the rest of the run.
    static const uint8_t s_bIndex = uint8_t(ShaderIndexSDL("surfacelight"));
    return s_bIndex;
}
