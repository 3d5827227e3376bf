// The GPU texture cache: decoding for upload, the per-frame upload queue of the draw list, the
// copy-pass uploads and the live list that a device reset or shutdown releases.
#include "host/gpu/texturecache.h"

#include "engine/foundation/sysmem.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/texturesdl.h"
#include "host/settings.h"

#include <SDL3/SDL.h>

// Gives an engine texture its GPU copy the first time a draw asks for it and remembers the result
// on the texture, so later draws return at once. TextureForDraw decodes the pixels, fills a
// transfer buffer and appends an entry to the draw list's queue; TextureUploadPending later
// records the copies and empties that queue, so it must run before the GPU samples the new
// textures. The live list holds the created textures until they are released one by one or all
// together. The queue sits in storage of fixed size, which this check guards.
static_assert(sizeof(STextureUploadQueueSDL) <= kTextureUploadQueueBytes, "the draw list's texture upload queue");

namespace {

// Unordered array that doubles when full; only the first s_lLiveCount slots are valid.
SDL_GPUTexture** s_apLive = nullptr;
uint32_t s_lLiveCount = 0;
uint32_t s_lLiveCapacity = 0;

STextureUploadQueueSDL* Queue(const SDrawListSDL* list)
{
    return list ? static_cast<STextureUploadQueueSDL*>(list->m_pTextureUploads) : nullptr;
}

// On false the list is unchanged and the texture is not in it, so the caller still has to release
// it. Capacity goes 0, 256, 512 and so on.
bool LiveAdd(SDL_GPUTexture* texture)
{
    if (s_lLiveCount == s_lLiveCapacity) {
        const uint32_t capacity = s_lLiveCapacity ? s_lLiveCapacity * 2 : 256;
        // The result goes into a separate pointer because a failed realloc leaves the old block
        // valid and still needed.
        SDL_GPUTexture** grown =
            static_cast<SDL_GPUTexture**>(SDL_realloc(s_apLive, size_t(capacity) * sizeof *s_apLive));
        if (!grown)
            return false;
        s_apLive = grown;
        s_lLiveCapacity = capacity;
    }
    s_apLive[s_lLiveCount++] = texture;
    return true;
}

void LiveRemove(SDL_GPUTexture* texture)
{
    for (uint32_t i = 0; i < s_lLiveCount; ++i) {
        if (s_apLive[i] == texture) {
            // The last entry fills the hole, so removal changes the order; nothing here depends on
            // it.
            s_apLive[i] = s_apLive[--s_lLiveCount];
            return;
        }
    }
}

// Drops the queued uploads of `texture` (all of them when null) before it is released, so the
// copy pass never names a released texture.
void DropQueued(SDL_GPUDevice* device, SDL_GPUTexture* texture)
{
    // The release functions receive no draw list, so the queue is taken from the global one.
    STextureUploadQueueSDL* queue = Queue(&s_DrawList);
    if (!queue)
        return;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < queue->m_lCount && i < kTextureUploadsPerFrame; ++i) {
        STextureUploadSDL& entry = queue->m_aEntries[i];
        if (texture && entry.m_pTexture != texture) {
            // Packs in place: kept never passes i, so no unread entry is overwritten. Dropping A
            // from A, B, A moves B to slot 0 and leaves a count of 1.
            queue->m_aEntries[kept++] = entry;
            continue;
        }
        if (device && entry.m_pTransfer)
            SDL_ReleaseGPUTransferBuffer(device, entry.m_pTransfer);
    }
    queue->m_lCount = kept;
}

// Decodes the texture's record, offers it for replacement, and generates mips when asked.
uint8_t* DecodeImage(const ZTextureSDL* texture, STextureImageSDL* image)
{
    if (!texture->m_pRecord || !texture->m_pBuffer)
        return nullptr;
    STextureRecordPS2 record;
    SDL_memcpy(&record, texture->m_pRecord, sizeof record);
    const uint32_t bytes = TextureDecodedSize(&record);
    if (bytes == 0)
        return nullptr;
    uint8_t* pixels = static_cast<uint8_t*>(SDL_malloc(bytes));
    if (!pixels)
        return nullptr;
    STextureDecoded decoded;
    // More than 12 levels are refused here, which matches the 12 that TextureUploadPending will
    // copy.
    if (!DecodeTexture(&record, reinterpret_cast<const char*>(texture->m_pBuffer), texture->m_lBufferSize, &decoded,
                       pixels) ||
        decoded.lLevels == 0 || decoded.lLevels > 12) {
        SDL_free(pixels);
        return nullptr;
    }
    SDL_zerop(image);
    image->lWidth = decoded.lWidth;
    image->lHeight = decoded.lHeight;
    image->lLevels = decoded.lLevels;
    for (uint32_t i = 0; i < decoded.lLevels; ++i) {
        image->alWidths[i] = decoded.aLevels[i].lWidth;
        image->alHeights[i] = decoded.aLevels[i].lHeight;
        image->alOffsets[i] = decoded.aLevels[i].lOffset;
    }
    image->lBytes = decoded.lBytes;
    image->bMagLinear = decoded.bMagLinear;
    // A different pointer means the old pixels are already freed and image describes the
    // replacement, so pixels must not be touched again. A replacement also skips the mip
    // generation below.
    uint8_t* replaced = TexturePackReplace(pixels, image, record.nTextureNumber, record.lFormat, record.szName);
    if (replaced != pixels)
        return replaced;
    if (Settings()->m_bMipmaps && !decoded.bNoGeneratedMips)
        pixels = TextureGenerateMips(pixels, image);
    return pixels;
}

}  // namespace

uint8_t* TextureDecodeImage(ZTextureBase* texture, STextureImageSDL* image)
{
    if (!texture || !image)
        return nullptr;
    // Nothing is queued and the upload state stays as it was; the caller owns the returned pixels.
    return DecodeImage(static_cast<ZTextureSDL*>(texture), image);
}

SDL_GPUTexture* TextureForDraw(SDrawListSDL* list, ZTextureBase* base, bool* linear)
{
    // Set before the early exits, so every path without a texture reports linear filtering.
    if (linear)
        *linear = true;
    if (!base)
        return nullptr;
    ZTextureSDL* texture = static_cast<ZTextureSDL*>(base);
    // State 0 means not yet tried, 1 created and 2 failed. A failure sticks until TextureRelease,
    // so a bad texture is not decoded again on each draw.
    if (texture->m_bUploadState == 2)
        return nullptr;
    if (texture->m_bUploadState == 1) {
        if (linear)
            *linear = texture->m_bFilter != 0;
        return texture->m_pGpuTexture;
    }
    STextureUploadQueueSDL* queue = Queue(list);
    SDL_GPUDevice* device = list && list->m_pGpu ? list->m_pGpu->m_pDevice : nullptr;
    // The state stays 0 here, so a texture refused because 512 entries are waiting is tried again
    // on a draw after the queue has been emptied.
    if (!queue || !device || queue->m_lCount >= kTextureUploadsPerFrame)
        return nullptr;
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    // The slot past the end is filled in place and counts only once m_lCount is raised, so a
    // failure below leaves the queue as it was.
    STextureUploadSDL& entry = queue->m_aEntries[queue->m_lCount];
    uint8_t* pixels = DecodeImage(texture, &entry.m_Image);
    if (!pixels) {
        texture->m_bUploadState = 2;
        return nullptr;
    }
    const STextureImageSDL& image = entry.m_Image;
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = image.lWidth;
    info.height = image.lHeight;
    info.layer_count_or_depth = 1;
    info.num_levels = image.lLevels;
    SDL_GPUTexture* gpuTexture = SDL_CreateGPUTexture(device, &info);
    SDL_GPUTransferBuffer* transfer = nullptr;
    bool copied = false;
    if (gpuTexture) {
        SDL_GPUTransferBufferCreateInfo transferInfo{};
        transferInfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
        transferInfo.size = image.lBytes;
        transfer = SDL_CreateGPUTransferBuffer(device, &transferInfo);
        if (void* mapped = transfer ? SDL_MapGPUTransferBuffer(device, transfer, false) : nullptr) {
            SDL_memcpy(mapped, pixels, image.lBytes);
            SDL_UnmapGPUTransferBuffer(device, transfer);
            copied = true;
        }
    }
    SDL_free(pixels);
    // LiveAdd runs only after a successful copy and comes last, so on failure the texture is not
    // in the live list and can be released directly.
    if (!copied || !LiveAdd(gpuTexture)) {
        SDL_Log("texture %s: %s", texture->m_szName, copied ? "out of memory" : SDL_GetError());
        if (transfer)
            SDL_ReleaseGPUTransferBuffer(device, transfer);
        if (gpuTexture)
            SDL_ReleaseGPUTexture(device, gpuTexture);
        texture->m_bUploadState = 2;
        return nullptr;
    }
    entry.m_pTransfer = transfer;
    entry.m_pTexture = gpuTexture;
    ++queue->m_lCount;
    texture->m_pGpuTexture = gpuTexture;
    texture->m_bFilter = image.bMagLinear;
    // Set before the copy is recorded: further draws this frame share the handle instead of
    // queueing a second upload.
    texture->m_bUploadState = 1;
    if (linear)
        *linear = image.bMagLinear != 0;
    return gpuTexture;
}

bool TextureUploadsQueued(const SDrawListSDL* list)
{
    const STextureUploadQueueSDL* queue = Queue(list);
    return queue && queue->m_lCount != 0;
}

void TextureUploadPending(SDrawListSDL* list, SDL_GPUCopyPass* copyPass)
{
    STextureUploadQueueSDL* queue = Queue(list);
    if (!queue || !list->m_pGpu || !list->m_pGpu->m_pDevice)
        return;
    SDL_GPUDevice* device = list->m_pGpu->m_pDevice;
    for (uint32_t i = 0; i < queue->m_lCount && i < kTextureUploadsPerFrame; ++i) {
        STextureUploadSDL& entry = queue->m_aEntries[i];
        for (uint32_t level = 0; level < entry.m_Image.lLevels && level < 12; ++level) {
            SDL_GPUTextureTransferInfo source{};
            source.transfer_buffer = entry.m_pTransfer;
            // All levels share one transfer buffer, each starting at its own offset.
            source.offset = entry.m_Image.alOffsets[level];
            SDL_GPUTextureRegion region{};
            region.texture = entry.m_pTexture;
            region.mip_level = level;
            region.w = entry.m_Image.alWidths[level];
            region.h = entry.m_Image.alHeights[level];
            region.d = 1;
            SDL_UploadToGPUTexture(copyPass, &source, &region, false);
        }
        // SDL delays the actual freeing until the GPU has finished with the buffer, so it can be
        // released as soon as the copies are recorded.
        SDL_ReleaseGPUTransferBuffer(device, entry.m_pTransfer);
        entry.m_pTransfer = nullptr;
    }
    queue->m_lCount = 0;
}

void TextureRelease(SDL_GPUDevice* device, ZTextureSDL* texture)
{
    if (!texture)
        return;
    // Without a device only the fields are reset: the GPU texture stays in the live list, so
    // TextureReleaseAll still frees it.
    if (texture->m_pGpuTexture && device) {
        LiveRemove(texture->m_pGpuTexture);
        DropQueued(device, texture->m_pGpuTexture);
        SDL_ReleaseGPUTexture(device, texture->m_pGpuTexture);
    }
    texture->m_pGpuTexture = nullptr;
    // State 0 makes the next draw decode and upload again, including for a texture that had
    // failed.
    texture->m_bUploadState = 0;
}

// The ZTextureSDL objects are not touched and keep their old pointer and state; TextureRelease
// with a null device clears those fields without a second release.
void TextureReleaseAll(SDL_GPUDevice* device)
{
    if (device) {
        DropQueued(device, nullptr);
        for (uint32_t i = 0; i < s_lLiveCount; ++i)
            SDL_ReleaseGPUTexture(device, s_apLive[i]);
    }
    SDL_free(s_apLive);
    s_apLive = nullptr;
    s_lLiveCount = 0;
    s_lLiveCapacity = 0;
}

uint32_t TextureLiveCount()
{
    return s_lLiveCount;
}
