// DrawListSubmit: the recorded frame as one copy pass and the render passes of the frame's
// command buffer, setting pipeline, scissor, blend constant, uniforms, textures and buffers only
// when they change.
#include "host/gpu/drawlist.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysmem.h"
#include "host/gpu/meshuploads.h"
#include "host/gpu/shaderblobs.h"
#include "host/gpu/texturecache.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL.h>

namespace {

// The bytes of SDrawUniformsSDL in front of ObjectToWorld: 64 of matrix, 64 in four rows, 32 of
// Material and 144 of ProgramRows. Draw pushes ObjectToWorld separately to slot 1, so a row added
// before it must raise this number too.
constexpr uint32_t kVertexPushBytes = 304;
// Stands for "nothing set yet". Draw rejects a call whose uniform index is not below the list's
// count, so this value cannot be taken for a real index.
constexpr uint32_t kNone = 0xffffffffu;

// What the render pass being recorded has bound and what the frame has pushed.
struct SSubmitState {
    SDrawListSDL* list;
    SDL_GPUCommandBuffer* cmd;
    // The targets of the calls now being walked; a pass record in the list replaces both.
    SDL_GPUTexture* colourTarget;
    SDL_GPUTexture* depthTarget;
    // Clears still owed to the two targets. The first render pass on colourTarget takes them as
    // load operations, or EndOrFlush applies them.
    bool clearColour;
    bool clearDepth;
    SDL_GPURenderPass* pass;
    SDL_GPUTexture* passTarget;
    SDL_GPUGraphicsPipeline* pipeline;
    // The call's raw values with the exact flag fifth, so an unchanged scissor is recognised
    // before any conversion.
    int32_t scissor[5];
    bool scissorSet;
    uint32_t blendConstant;
    uint32_t uniform;
    // A copy of the pushed bytes: two calls with different uniform indices but equal contents cost
    // one push.
    uint8_t vertexPushed[kVertexPushBytes];
    bool vertexValid;
    uint8_t worldPushed[64];
    bool worldValid;
    SFragmentUniformsSDL fragmentPushed;
    bool fragmentValid;
    bool surfaceLightsPushed;
    SDL_GPUTexture* textures[9];
    uint32_t samplers[9];
    // How many slots, counted from 0, hold a known binding in the open pass.
    uint32_t textureCount;
    SDL_GPUBuffer* vertexBuffer;
    SDL_GPUBuffer* indexBuffer;
    bool indexSixteen;
};

// Makes the next Draw set everything again, since bindings do not carry over into a new render
// pass. The open pass, its target and the pending clears are left as they are.
void Forget(SSubmitState& st)
{
    st.pipeline = nullptr;
    st.scissorSet = false;
    st.blendConstant = kNone;
    st.uniform = kNone;
    st.vertexValid = false;
    st.worldValid = false;
    st.fragmentValid = false;
    st.surfaceLightsPushed = false;
    st.textureCount = 0;
    SDL_zeroa(st.textures);
    st.vertexBuffer = nullptr;
    st.indexBuffer = nullptr;
}

// Opens a pass on the target with the current depth target. Both are stored, because a later pass
// of the same frame may load them again. The closing Forget means that state has to be set after
// this call, not before it.
SDL_GPURenderPass* BeginPass(SSubmitState& st, SDL_GPUTexture* target, bool clearColour, bool clearDepth)
{
    SDL_GPUColorTargetInfo colour{};
    colour.texture = target;
    colour.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
    colour.load_op = clearColour ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_LOAD;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPUDepthStencilTargetInfo depth{};
    depth.texture = st.depthTarget;
    // Depth grows towards the viewer here: after a clear to 0 a fragment at 0.3 passes the
    // greater-or-equal test, and one at 0.5 then covers it.
    depth.clear_depth = 0.0f;
    depth.load_op = clearDepth ? SDL_GPU_LOADOP_CLEAR : SDL_GPU_LOADOP_LOAD;
    depth.store_op = SDL_GPU_STOREOP_STORE;
    // Stencil is cleared or kept together with depth, so marks written before a change of colour
    // target are still there for a test after it.
    depth.stencil_load_op = depth.load_op;
    depth.stencil_store_op = SDL_GPU_STOREOP_STORE;
    depth.clear_stencil = 0;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(st.cmd, &colour, 1, &depth);
    // The reference belongs to the pass, so it is set at each begin.
    if (pass && st.list->m_pGpu->m_bDepthHasStencil)
        SDL_SetGPUStencilReference(pass, 1);
    Forget(st);
    return pass;
}

// Ends the open render pass, or runs an empty one that only applies pending clears.
void EndOrFlush(SSubmitState& st)
{
    // An open pass means that no clear is pending: Draw has either handed the clears to it or
    // flushed them before going to another target.
    if (st.pass) {
        SDL_EndGPURenderPass(st.pass);
        st.pass = nullptr;
        st.passTarget = nullptr;
    } else if (st.clearColour || st.clearDepth) {
        // Without this a section with no draws would keep its old contents. A list with no calls
        // at all still gets its depth cleared this way, and its colour unless the list keeps it.
        if (SDL_GPURenderPass* pass = BeginPass(st, st.colourTarget, st.clearColour, st.clearDepth))
            SDL_EndGPURenderPass(pass);
    }
    // Dropped even when the pass could not begin; the clears are not tried again.
    st.clearColour = false;
    st.clearDepth = false;
}

// The frame's copy pass: queued texture uploads, the staged mesh buffers, then the list's
// vertices and indices. False when the geometry could not be mapped (the textures and meshes
// are uploaded all the same).
bool Upload(SDrawListSDL* list, SDL_GPUCommandBuffer* cmd)
{
    const bool textures = TextureUploadsQueued(list);
    const bool meshes = MeshPreparePending(list);
    if (list->m_lVertexCount == 0 && list->m_lIndexCount == 0 && !textures && !meshes)
        return true;
    SDL_GPUDevice* device = list->m_pGpu->m_pDevice;
    // Vertices and indices share one transfer buffer, vertices first. With 100 vertices and 150
    // indices, bytes 0 to 2799 are vertices and the 600 index bytes start at 2800.
    const uint32_t vertexBytes = list->m_lVertexCount * uint32_t(sizeof(SDrawVertexSDL));
    const uint32_t indexBytes = list->m_lIndexCount * 4;
    bool mapped = false;
    if (vertexBytes || indexBytes) {
        // The last argument lets SDL cycle the buffer, so writing this frame's data does not
        // disturb a copy that is still in flight from an earlier one.
        if (uint8_t* p = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(device, list->m_pTransfer, true))) {
            SDL_memcpy(p, list->m_pVertices, vertexBytes);
            SDL_memcpy(p + vertexBytes, list->m_pIndices, indexBytes);
            SDL_UnmapGPUTransferBuffer(device, list->m_pTransfer);
            mapped = true;
        }
    }
    // Nothing else is waiting, so no copy pass is begun just to stay empty.
    if (!mapped && !textures && !meshes)
        return false;
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    if (textures)
        TextureUploadPending(list, copy);
    if (meshes)
        MeshUploadPending(list, copy);
    if (mapped && vertexBytes) {
        SDL_GPUTransferBufferLocation source{list->m_pTransfer, 0};
        SDL_GPUBufferRegion region{list->m_pVertexBuffer, 0, vertexBytes};
        SDL_UploadToGPUBuffer(copy, &source, &region, true);
    }
    if (mapped && indexBytes) {
        SDL_GPUTransferBufferLocation source{list->m_pTransfer, vertexBytes};
        SDL_GPUBufferRegion region{list->m_pIndexBuffer, 0, indexBytes};
        SDL_UploadToGPUBuffer(copy, &source, &region, true);
    }
    SDL_EndGPUCopyPass(copy);
    // A frame with only textures or meshes counts as uploaded, as there was no geometry to lose.
    return mapped || (vertexBytes == 0 && indexBytes == 0);
}

void Trace(const SDrawListSDL* list)
{
    // Both switches are read at the first call and kept, so a later change of the environment has
    // no effect.
    static const bool s_bDraw = EnvSwitchValue("KELVANE_TRACE_DRAW") != nullptr;
    static const bool s_bList = EnvSwitchValue("KELVANE_TRACE_DRAWLIST") != nullptr;
    const uint32_t frame = list->m_pGpu->m_lFrameCounter;
    if (s_bDraw && g_lCaptureBurst > 0) {
        SDL_Log("draw: frame %u calls %u vertices %u indices %u passes %u overflow %d", frame, list->m_lCallCount,
                list->m_lVertexCount, list->m_lIndexCount, list->m_lPassCount, int(list->m_bOverflow));
        for (uint32_t i = 0; i < list->m_lCallCount; ++i) {
            const SDrawCallSDL& c = list->m_pCalls[i];
            if (c.m_pPass)
                continue;
            SDrawVertexSDL v{};
            // Only for an unindexed call on the list's own buffer is the first vertex an entry of
            // m_pVertices. For the others v stays zero and the log line shows zeros.
            if (!c.m_bIndexed && !c.m_pMeshVertices && c.m_lCount && c.m_lFirstVertex < list->m_lVertexCount)
                v = list->m_pVertices[c.m_lFirstVertex];
            SDL_Log("draw:  call %u scissor %d,%d,%d,%d count %u tex %d target %u v0 %.0f,%.0f col %02x%02x%02x%02x", i,
                    c.m_alScissor[0], c.m_alScissor[1], c.m_alScissor[2], c.m_alScissor[3], c.m_lCount,
                    c.m_pTexture && c.m_pTexture != list->m_pWhite ? 1 : 0, c.m_bTarget, double(v.x), double(v.y), v.r,
                    v.g, v.b, v.a);
        }
    }
    if (s_bList && frame % 50 == 0)
        SDL_Log("frame %u: %u calls, %u vertices, %u uniforms, %u passes%s", frame, list->m_lCallCount,
                list->m_lVertexCount, list->m_lUniformCount, list->m_lPassCount, list->m_bOverflow ? ", overflow" : "");
}

// The inverse of an alpha test code, for the second draw of an alpha-fail mode.
float InverseAlphaTest(float code)
{
    // The codes swap in pairs: 0 with 1, 2 with 5, 3 with 6, 4 with 7. Applying the table twice
    // gives the first code back.
    static const uint8_t kInverse[8] = {1, 0, 5, 6, 7, 2, 3, 4};
    // The code travels as a float, so it is rounded: 4.9999 becomes 5, where a plain cast would
    // give 4. A code outside 0 to 7 is returned unchanged.
    const int c = int(code + 0.5f);
    return c >= 0 && c < 8 ? float(kInverse[c]) : code;
}

// Both the normal draw and the alpha-fail draw push through here, which keeps the remembered block
// equal to the one the command buffer holds.
void PushFragment(SSubmitState& st, const SFragmentUniformsSDL& block)
{
    if (st.fragmentValid && SDL_memcmp(&st.fragmentPushed, &block, sizeof block) == 0)
        return;
    SDL_PushGPUFragmentUniformData(st.cmd, 0, &block, sizeof block);
    st.fragmentPushed = block;
    st.fragmentValid = true;
}

// Records one call: finds the pipeline, opens or changes the render pass if the target asks for
// it, sets what differs from the remembered state, then draws once or twice. Each binding must be
// mirrored in st, or a later call would wrongly skip its own.
void Draw(SSubmitState& st, const SDrawCallSDL& c)
{
    SDrawListSDL* list = st.list;
    SDrawStateSDL key = c.m_State;
    // The pipeline does not depend on the fail mode. Clearing it lets calls that differ only there
    // share one cache entry; the mode itself is read from c.m_State further down.
    key.alphaFail = 0;
    SDL_GPUGraphicsPipeline* pipeline = FindPipeline(list, &key);
    // Tested before any pass is touched, so a dropped call neither ends the open pass nor uses up
    // the pending clears.
    if (!pipeline || c.m_lCount == 0 || c.m_lUniform >= list->m_lUniformCount)
        return;
    // Target 1 draws into the shadow target with the section's depth target; other values use the
    // section's colour target.
    SDL_GPUTexture* target = c.m_bTarget == 1 ? list->m_pGpu->m_pShadowTarget : st.colourTarget;
    if (!(st.pass && st.passTarget == target)) {
        if (st.pass) {
            SDL_EndGPURenderPass(st.pass);
            st.pass = nullptr;
        } else if ((st.clearColour || st.clearDepth) && target != st.colourTarget) {
            // If the first call of a section goes to the shadow target, the colour target and
            // depth are cleared first. The shadow pass then loads depth that is already cleared.
            EndOrFlush(st);
        }
        // The clears belong to the colour target, so a pass on the shadow target loads what is
        // there.
        const bool clears = target == st.colourTarget;
        st.pass = BeginPass(st, target, clears && st.clearColour, clears && st.clearDepth);
        st.passTarget = target;
        if (clears) {
            st.clearColour = false;
            st.clearDepth = false;
        }
        if (!st.pass)
            return;
    }
    SDL_GPURenderPass* pass = st.pass;
    if (st.pipeline != pipeline) {
        SDL_BindGPUGraphicsPipeline(pass, pipeline);
        st.pipeline = pipeline;
    }
    // Scissor.
    const int32_t scissor[5] = {c.m_alScissor[0], c.m_alScissor[1], c.m_alScissor[2], c.m_alScissor[3],
                                int32_t(c.m_bScissorExact)};
    if (!st.scissorSet || SDL_memcmp(st.scissor, scissor, sizeof scissor) != 0) {
        int rect[4];
        GpuScissorRect(float(scissor[0]), float(scissor[1]), float(scissor[2]), float(scissor[3]), !c.m_bScissorExact,
                       rect);
        const SDL_Rect r{rect[0], rect[1], rect[2], rect[3]};
        SDL_SetGPUScissor(pass, &r);
        SDL_memcpy(st.scissor, scissor, sizeof scissor);
        st.scissorSet = true;
    }
    // Blend constant (the console's factor, 128 = 1.0).
    if (st.blendConstant != c.m_lBlendConstant) {
        // 64 gives 0.5 and 128 gives 1.0; 200 would give 1.5625 and is held at 1.0.
        const float k = SDL_min(float(c.m_lBlendConstant) / 128.0f, 1.0f);
        SDL_SetGPUBlendConstants(pass, SDL_FColor{k, k, k, k});
        st.blendConstant = c.m_lBlendConstant;
    }
    // Uniforms.
    const SDrawUniformsSDL& vertex = list->m_pVertexUniforms[c.m_lUniform];
    const SFragmentUniformsSDL& fragment = list->m_pFragmentUniforms[c.m_lUniform];
    const bool surface = key.program == DrawSurfaceLightShader();
    // The index is the cheap test. When it differs, the contents are still compared, so moving
    // from block 7 to an equal block 8 pushes nothing.
    if (st.uniform != c.m_lUniform || !st.fragmentValid) {
        if (!st.vertexValid || SDL_memcmp(st.vertexPushed, &vertex, kVertexPushBytes) != 0) {
            SDL_PushGPUVertexUniformData(st.cmd, 0, &vertex, kVertexPushBytes);
            SDL_memcpy(st.vertexPushed, &vertex, kVertexPushBytes);
            st.vertexValid = true;
        }
        PushFragment(st, fragment);
        st.uniform = c.m_lUniform;
    }
    // Kept outside the index test: a surface call may follow a call of another program with the
    // same uniform index, and would then still need its world matrix.
    if (surface) {
        if (!st.worldValid || SDL_memcmp(st.worldPushed, vertex.ObjectToWorld, 64) != 0) {
            SDL_PushGPUVertexUniformData(st.cmd, 1, vertex.ObjectToWorld, 64);
            SDL_memcpy(st.worldPushed, vertex.ObjectToWorld, 64);
            st.worldValid = true;
        }
        // Forget resets the flag at each pass begin, so the lights are read once per render pass
        // and its surface draws share them. The block is zeroed first, so fields the reader leaves
        // alone are 0.
        if (!st.surfaceLightsPushed) {
            SSurfaceLightsSDL lights;
            SDL_zero(lights);
            PortModReadSurfaceLights(&lights);
            SDL_PushGPUFragmentUniformData(st.cmd, 1, &lights, sizeof lights);
            st.surfaceLightsPushed = true;
        }
    }
    // Textures: slot 0 and the extra ones, filled with white up to what the program samples.
    const uint32_t program = key.program < kShaderBlobCount ? key.program : 0;
    SDL_GPUTexture* textures[9] = {c.m_pTexture};
    uint32_t samplers[9] = {c.m_lSampler};
    uint32_t count = 1u + c.m_bExtraCount;
    for (uint32_t i = 0; i < c.m_bExtraCount; ++i) {
        textures[1 + i] = c.m_apExtra[i];
        samplers[1 + i] = c.m_abExtraSamplers[i];
    }
    // SDL expects a binding for every sampler a shader declares. A program with four samplers and
    // a call with one extra texture starts at count 2, and slots 2 and 3 get white. Nine is the
    // size of the arrays.
    const uint32_t wanted = SDL_min(g_aShaderBlobs[program].m_Fragment.m_lSamplers, 9u);
    for (; count < wanted; ++count) {
        textures[count] = list->m_pWhite;
        samplers[count] = 0;
    }
    uint32_t first = 0;
    // Skips the leading slots that already match. If four slots are bound and only slot 2 changes,
    // first stops at 2, and slots 2 and 3 are bound again.
    while (first < count && first < st.textureCount && st.textures[first] == textures[first] &&
           st.samplers[first] == samplers[first])
        ++first;
    if (first < count) {
        SDL_GPUTextureSamplerBinding bindings[9];
        for (uint32_t i = first; i < count; ++i) {
            bindings[i - first].texture = textures[i];
            // An index out of range draws with sampler 0, while the raw index is remembered so
            // that the same call compares equal next time.
            bindings[i - first].sampler = list->m_apSamplers[samplers[i] < kDrawSamplerCount ? samplers[i] : 0];
            st.textures[i] = textures[i];
            st.samplers[i] = samplers[i];
        }
        SDL_BindGPUFragmentSamplers(pass, first, bindings, count - first);
        // A call with fewer textures leaves the higher slots bound, so after four slots and then
        // two the count stays at four.
        st.textureCount = SDL_max(st.textureCount, count);
    }
    // Buffers.
    SDL_GPUBuffer* vb = c.m_pMeshVertices ? c.m_pMeshVertices : list->m_pVertexBuffer;
    if (st.vertexBuffer != vb) {
        const SDL_GPUBufferBinding binding{vb, 0};
        SDL_BindGPUVertexBuffers(pass, 0, &binding, 1);
        st.vertexBuffer = vb;
    }
    if (c.m_bIndexed) {
        SDL_GPUBuffer* ib = c.m_pMeshIndices ? c.m_pMeshIndices : list->m_pIndexBuffer;
        const bool sixteen = c.m_bSixteenBit != 0;
        // The element size is part of the binding, so the same buffer read with the other width
        // must be bound again.
        if (st.indexBuffer != ib || st.indexSixteen != sixteen) {
            const SDL_GPUBufferBinding binding{ib, 0};
            SDL_BindGPUIndexBuffer(pass, &binding,
                                   sixteen ? SDL_GPU_INDEXELEMENTSIZE_16BIT : SDL_GPU_INDEXELEMENTSIZE_32BIT);
            st.indexBuffer = ib;
            st.indexSixteen = sixteen;
        }
    }
    // Shared by both draws, so the second covers exactly the same geometry. In an indexed call
    // m_lFirstVertex is added to each index; otherwise it is where reading starts.
    auto issue = [&]() {
        if (c.m_bIndexed)
            SDL_DrawGPUIndexedPrimitives(pass, c.m_lCount, 1, c.m_lFirstIndex, int32_t(c.m_lFirstVertex), 0);
        else
            SDL_DrawGPUPrimitives(pass, c.m_lCount, 1, c.m_lFirstVertex, 0);
    };
    issue();
    // The console's alpha-test fail modes: the pixels that failed are drawn again with the
    // inverse test and the limited mask.
    const uint8_t fail = c.m_State.alphaFail;
    if (fail >= 1 && fail <= 3) {
        SDrawStateSDL second = key;
        // Depth only: no colour is written, and depth is written as the call asks.
        if (fail == 2) {
            second.colorMask = 0;
        } else if (fail == 1) {
            // Frame buffer only: the call's full colour mask stays, without depth.
            second.depthWrite = 0;
        } else {
            second.depthWrite = 0;
            // Drops bit 3, alpha: a mask of 15 becomes 7.
            second.colorMask &= 7;
        }
        SDL_GPUGraphicsPipeline* other = FindPipeline(list, &second);
        if (other) {
            SDL_BindGPUGraphicsPipeline(pass, other);
            // The next call compares against this pipeline and so binds its own again.
            st.pipeline = other;
            SFragmentUniformsSDL inverse = fragment;
            // Only the code changes and the reference stays, so a pixel kept by the first draw is
            // rejected by this one.
            inverse.AlphaTest[0] = InverseAlphaTest(fragment.AlphaTest[0]);
            PushFragment(st, inverse);
            // The command buffer now holds the inverse block. If the index were kept, a next call
            // with the same index would skip the push and draw with the inverse test.
            st.uniform = kNone;
            issue();
        }
    }
}

}  // namespace

// Walks the calls in recorded order. A pass record closes the section before it, runs its callback
// on the same command buffer, and sets the targets and clears for the calls behind it.
void DrawListSubmit(SDrawListSDL* list, SDL_GPUCommandBuffer* commandBuffer)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!list->m_pGpu || !list->m_pGpu->m_pDevice || !commandBuffer || !list->m_pCalls)
        return;
    Trace(list);
    // Has to come before the first render pass: a copy pass cannot be opened inside one, and the
    // draws read the buffers it fills.
    const bool uploaded = Upload(list, commandBuffer);
    SSubmitState st;
    SDL_zero(st);
    st.list = list;
    st.cmd = commandBuffer;
    st.colourTarget = list->m_pGpu->m_pPicture;
    st.depthTarget = list->m_pGpu->m_pDepth;
    st.clearColour = !list->m_bKeepColor;
    st.clearDepth = true;
    Forget(st);
    bool skip = false;
    for (uint32_t i = 0; i < list->m_lCallCount; ++i) {
        const SDrawCallSDL& c = list->m_pCalls[i];
        if (c.m_pPass) {
            const SDrawPassSDL& p = *c.m_pPass;
            // A cancelled record leaves skip set, so the calls behind it are dropped until a
            // record that is not cancelled clears it.
            skip = true;
            if (p.m_bCancelled)
                continue;
            // A command buffer takes one pass at a time, and the callback may begin its own. This
            // also applies pending clears, so the callback finds the targets as if they had been
            // drawn to.
            EndOrFlush(st);
            if (p.m_pCallback)
                p.m_pCallback(p.m_pUserData, commandBuffer);
            st.colourTarget = p.m_pColorTarget ? p.m_pColorTarget : list->m_pGpu->m_pPicture;
            st.depthTarget = p.m_pDepthTarget ? p.m_pDepthTarget : list->m_pGpu->m_pDepth;
            st.clearColour = p.m_bClearColor != 0;
            st.clearDepth = p.m_bClearDepth != 0;
            // The callback may have pushed uniforms of its own, so the remembered blocks cannot be
            // relied on.
            Forget(st);
            skip = false;
            continue;
        }
        if (skip)
            continue;
        // When the upload failed, the list's vertex buffer lacks this frame's data. Calls with
        // mesh vertices go on.
        if (!uploaded && !c.m_pMeshVertices)
            continue;
        Draw(st, c);
    }
    // Leaves no pass open on the command buffer and applies clears that no draw has taken.
    EndOrFlush(st);
}
