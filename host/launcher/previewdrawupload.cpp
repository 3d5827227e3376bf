// The preview's GPU model: the CPU model's vertex and index buffers and RGBA textures uploaded in
// one command buffer, its sub-meshes with texture indices; and their release.
#include "host/launcher/previewdraw.h"
#include "host/launcher/previewstate.h"

#include <SDL3/SDL_stdinc.h>

// Moves the CPU model into GPU memory and records it in the shared preview state. UploadBuffer and
// Upload2DTexture each fill a transfer buffer and record a copy into the caller's open copy pass;
// when they fail they release what they made and return null. The data arrives only once the
// caller has ended the pass and submitted the command buffer. UploadCpuModelToGpu drops the old
// model, records all uploads in one pass, submits, links sub-meshes to texture slots, and sets the
// ready flag last. ReleaseModelGpuResources serves both as its first step and as its way out on
// failure.
SDL_GPUBuffer* UploadBuffer(SDL_GPUDevice* device, SDL_GPUCopyPass* copy, SDL_GPUBufferUsageFlags usage, const void* data,
                            uint32_t size)
{
    SDL_GPUBufferCreateInfo info{};
    info.usage = usage;
    info.size = size;
    // Each step runs only if the one before it worked, so the single test of mapped below covers a
    // size of 0 and every failed creation.
    SDL_GPUBuffer* buffer = size ? SDL_CreateGPUBuffer(device, &info) : nullptr;
    SDL_GPUTransferBufferCreateInfo transferInfo{};
    transferInfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
    transferInfo.size = size;
    SDL_GPUTransferBuffer* transfer = buffer ? SDL_CreateGPUTransferBuffer(device, &transferInfo) : nullptr;
    void* mapped = transfer ? SDL_MapGPUTransferBuffer(device, transfer, false) : nullptr;
    if (!mapped) {
        if (transfer)
            SDL_ReleaseGPUTransferBuffer(device, transfer);
        if (buffer)
            SDL_ReleaseGPUBuffer(device, buffer);
        return nullptr;
    }
    SDL_memcpy(mapped, data, size);
    SDL_UnmapGPUTransferBuffer(device, transfer);
    SDL_GPUTransferBufferLocation from{transfer, 0};
    SDL_GPUBufferRegion to{buffer, 0, size};
    SDL_UploadToGPUBuffer(copy, &from, &to, false);
    // SDL keeps a released transfer buffer alive until the recorded copy no longer needs it, so it
    // can be let go before the submit.
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    return buffer;
}

SDL_GPUTexture* Upload2DTexture(SDL_GPUDevice* device, SDL_GPUCopyPass* copy, uint32_t width, uint32_t height,
                                uint32_t mipCount, const uint32_t (*mips)[3], const uint8_t* pixels, uint32_t size,
                                SDL_GPUTextureType type)
{
    const uint32_t layers = type == SDL_GPU_TEXTURETYPE_CUBE ? 6 : 1;
    SDL_GPUTextureCreateInfo info{};
    info.type = type;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = width;
    info.height = height;
    info.layer_count_or_depth = layers;
    // A mipCount of 0 is treated as one level. The loop below then uses the full width and height
    // from offset 0 if mips is null.
    info.num_levels = SDL_max(mipCount, 1u);
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    // Checks that the base level of all layers fits in size before anything is created. The 64-bit
    // product matters: 32768 x 32768 x 4 is 4294967296, which would wrap to 0 in 32 bits.
    if (width == 0 || height == 0 || uint64_t(width) * height * 4 * layers > size)
        return nullptr;
    SDL_GPUTexture* texture = SDL_CreateGPUTexture(device, &info);
    SDL_GPUTransferBufferCreateInfo transferInfo{};
    transferInfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
    transferInfo.size = size;
    SDL_GPUTransferBuffer* transfer = texture ? SDL_CreateGPUTransferBuffer(device, &transferInfo) : nullptr;
    void* mapped = transfer ? SDL_MapGPUTransferBuffer(device, transfer, false) : nullptr;
    if (!mapped) {
        if (transfer)
            SDL_ReleaseGPUTransferBuffer(device, transfer);
        if (texture)
            SDL_ReleaseGPUTexture(device, texture);
        return nullptr;
    }
    SDL_memcpy(mapped, pixels, size);
    SDL_UnmapGPUTransferBuffer(device, transfer);
    // When mips is given it must hold a row for each level, with its width, height and byte
    // offset.
    for (uint32_t level = 0; level < info.num_levels; ++level) {
        const uint32_t w = mips ? mips[level][0] : width, h = mips ? mips[level][1] : height;
        const uint32_t offset = mips ? mips[level][2] : 0;
        for (uint32_t layer = 0; layer < layers; ++layer) {
            // Layers of a level are packed back to back from its offset. For a cube with 64-texel
            // faces, layer 2 starts at 2 x 64 x 64 x 4 = 32768.
            const uint64_t at = offset + uint64_t(layer) * w * h * 4;
            // Leaves only the layer loop, so a level with a zero side, or one that would end past
            // size, gets no further copies while the next level is still tried.
            if (w == 0 || h == 0 || at + uint64_t(w) * h * 4 > size)
                break;
            SDL_GPUTextureTransferInfo from{transfer, uint32_t(at), w, h};
            SDL_GPUTextureRegion to{};
            to.texture = texture;
            to.mip_level = level;
            to.layer = layer;
            to.w = w;
            to.h = h;
            to.d = 1;
            SDL_UploadToGPUTexture(copy, &from, &to, false);
        }
    }
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    return texture;
}

// Can be called at any time and repeatedly, as pointers and counts are cleared even without a
// device. Pipelines, samplers and built-in textures are left alone.
void ReleaseModelGpuResources()
{
    SPreviewModelState* m = PreviewState();
    if (m->m_pDevice) {
        if (m->m_pVertexBuffer)
            SDL_ReleaseGPUBuffer(m->m_pDevice, m->m_pVertexBuffer);
        if (m->m_pIndexBuffer)
            SDL_ReleaseGPUBuffer(m->m_pDevice, m->m_pIndexBuffer);
        for (uint32_t i = 0; i < m->m_lTextureCount; ++i)
            if (m->m_apTextures[i])
                SDL_ReleaseGPUTexture(m->m_pDevice, m->m_apTextures[i]);
    }
    m->m_pVertexBuffer = nullptr;
    m->m_pIndexBuffer = nullptr;
    SDL_zeroa(m->m_apTextures);
    m->m_lTextureCount = 0;
    m->m_lSubMeshCount = 0;
    m->m_bReady = 0;
}

// The old model goes before the checks, so a model that is not ready leaves nothing to draw. The
// CPU model is only read and still belongs to the caller.
void UploadCpuModelToGpu(const SCpuModelData& model)
{
    SPreviewModelState* m = PreviewState();
    ReleaseModelGpuResources();
    if (!model.m_bReady || !m->m_pDevice || !m->m_pMainPipeline)
        return;
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(m->m_pDevice);
    SDL_GPUCopyPass* copy = cmd ? SDL_BeginGPUCopyPass(cmd) : nullptr;
    if (!copy) {
        if (cmd)
            SDL_CancelGPUCommandBuffer(cmd);
        return;
    }
    m->m_pVertexBuffer = UploadBuffer(m->m_pDevice, copy, SDL_GPU_BUFFERUSAGE_VERTEX, model.m_pVertices,
                                      model.m_lVertexCount * uint32_t(sizeof(SPreviewVertex)));
    // Indices are 16 bits wide, hence two bytes each.
    m->m_pIndexBuffer =
        UploadBuffer(m->m_pDevice, copy, SDL_GPU_BUFFERUSAGE_INDEX, model.m_pIndices, model.m_lIndexCount * 2u);
    // Holds the id of the texture in each GPU slot. Failed uploads leave no gap: if the second of
    // three fails, the third lands in slot 1, so slots can differ from the CPU model's indices and
    // must be looked up by id.
    uint16_t ids[kPreviewMaxTextures] = {};
    for (uint32_t i = 0; i < model.m_lTextureCount; ++i) {
        const SCpuTexture& t = model.m_aTextures[i];
        SDL_GPUTexture* texture = Upload2DTexture(m->m_pDevice, copy, t.m_lWidth, t.m_lHeight, t.m_lMipCount,
                                                  t.m_lMipCount ? t.m_aMips : nullptr, t.m_pPixels, t.m_lSize,
                                                  SDL_GPU_TEXTURETYPE_2D);
        if (texture) {
            ids[m->m_lTextureCount] = t.m_uId;
            m->m_apTextures[m->m_lTextureCount++] = texture;
        }
    }
    SDL_EndGPUCopyPass(copy);
    SDL_SubmitGPUCommandBuffer(cmd);
    // Textures without both buffers are of no use, so everything is dropped. Releasing right after
    // the submit is allowed, since SDL waits until the GPU is done with them.
    if (!m->m_pVertexBuffer || !m->m_pIndexBuffer) {
        ReleaseModelGpuResources();
        return;
    }
    // Returns the slot of a texture id, or -1 when the id is 0 or its texture was not uploaded.
    const auto find = [&](uint16_t id) {
        for (uint32_t i = 0; id && i < m->m_lTextureCount; ++i)
            if (ids[i] == id)
                return int32_t(i);
        return int32_t(-1);
    };
    for (uint32_t i = 0; i < model.m_lSubMeshCount; ++i) {
        const SCpuSubMesh& c = model.m_aSubMeshes[i];
        SGpuSubMesh& g = m->m_aSubMeshes[i];
        g.m_lFirstIndex = c.m_lFirstIndex;
        g.m_lIndexCount = c.m_lIndexCount;
        for (int t = 0; t < 4; ++t)
            g.m_aiTextures[t] = find(c.m_auTextureIds[t]);
        // The second texture stays on only if it really reached the GPU, so the switch cannot be
        // set while slot 1 holds -1.
        g.m_bSecondTextureOn = c.m_bSecondTextureOn && g.m_aiTextures[1] >= 0;
        g.m_bSwitch2 = c.m_bSwitch2;
        g.m_bSwitch3 = c.m_bSwitch3;
        SDL_memcpy(g.m_vColourScale, c.m_vColourScale, sizeof g.m_vColourScale);
        SDL_memcpy(g.m_vSpecularColour, c.m_vSpecularColour, sizeof g.m_vSpecularColour);
        g.m_fSpecularPower = c.m_fSpecularPower;
        g.m_fSpecularLevel = c.m_fSpecularLevel;
        SDL_memcpy(g.m_vReflectionColour, c.m_vReflectionColour, sizeof g.m_vReflectionColour);
        g.m_fReflectionLevel = c.m_fReflectionLevel;
        SDL_memcpy(g.m_vBumpScale, c.m_vBumpScale, sizeof g.m_vBumpScale);
    }
    // The sub-mesh count is set only after the entries are filled, and the ready flag after all
    // the rest. Each new model starts at the same angle with its spin time at 0.
    m->m_lSubMeshCount = model.m_lSubMeshCount;
    m->m_fRadius = model.m_fRadius;
    m->m_fSpinAngle = 0.62f;
    m->m_fSpinTime = 0.0f;
    m->m_bReady = 1;
}
