// Mod textures: the RGBA upload in a command buffer of its own, PNGs decoded by the renderer's
// PNG reader, the GLB texture cache and the deferred buffer releases.
#include "host/mods/draw/modtextures.h"

#include "engine/foundation/sysmem.h"
#include "host/gpu/texturecache.h"
#include "host/mods/draw/glbreader.h"
#include "host/mods/modvfs.h"

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Room for 191 characters and the terminator.
constexpr uint32_t kGlbPathSize = 192;
// The release queue's first capacity; it doubles from there: 64, 128, 256.
constexpr uint32_t kDeferredFirst = 64;

struct SModGlbTexture {
    char m_szGlbPath[kGlbPathSize];
    SDL_GPUTexture* m_pTexture;   // null: the load failed (not retried)
};

// The first s_lTextureCount entries are in use, in the order they were first asked for. Entries
// are not removed one by one; ModTexturesShutdownGpu empties the whole table.
SModGlbTexture s_aTextures[kModGlbTextureMax];
uint32_t s_lTextureCount = 0;

// A growing array from SDL_realloc. The count stays at or below the capacity, and the array is
// kept between frames for reuse.
SDL_GPUBuffer** s_ppDeferredBuffers = nullptr;
uint32_t s_lDeferredCount = 0;
uint32_t s_lDeferredCapacity = 0;

// Borrowed, not owned: it is used for releases and is not destroyed here.
SDL_GPUDevice* s_pGlbDevice = nullptr;

// Takes an int so that a size that turns negative in the cast is refused along with 0.
bool SideAllowed(int side)
{
    return side >= 1 && side <= int(kModTextureMaxSide);
}

// Copies the rows into a mapped transfer buffer and records its upload; false when a step failed
// (what was made is released by the caller).
bool UploadRows(SDL_GPUDevice* device, SDL_GPUTexture* texture, SDL_GPUTransferBuffer* transfer, const uint8_t* pixels,
                int pitch, int width, int height)
{
    auto* mapped = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(device, transfer, false));
    if (!mapped)
        return false;
    // Rows are packed tight in the transfer buffer whatever the source pitch. For width 3 and
    // pitch 16 a row is 12 bytes, so row 2 is read at byte 32 and written at byte 24.
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        SDL_memcpy(mapped + row * size_t(y), pixels + size_t(pitch) * size_t(y), row);
    // The mapping has to end before the copy that reads this buffer is recorded.
    SDL_UnmapGPUTransferBuffer(device, transfer);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    if (!commands)
        return false;
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(commands);
    if (!pass) {
        // An acquired command buffer must be either submitted or cancelled, so this path may not
        // simply return.
        SDL_CancelGPUCommandBuffer(commands);
        return false;
    }
    // The zeroed offset and row length mean tightly packed rows of the region's width from byte 0,
    // which is the layout the loop above wrote.
    SDL_GPUTextureTransferInfo source{};
    source.transfer_buffer = transfer;
    SDL_GPUTextureRegion region{};
    region.texture = texture;
    region.w = uint32_t(width);
    region.h = uint32_t(height);
    // A 2-D texture still has a depth of one; the zero from the initialiser would describe an
    // empty region.
    region.d = 1;
    SDL_UploadToGPUTexture(pass, &source, &region, false);
    SDL_EndGPUCopyPass(pass);
    return SDL_SubmitGPUCommandBuffer(commands);
}

}  // namespace

SDL_GPUTexture* ModUploadRgbaTexture(SDL_GPUDevice* device, const uint8_t* pixels, int pitch, int width, int height)
{
    // The order matters: the sides are checked first, so width * 4 is at most 16384 and cannot
    // overflow.
    if (!device || !pixels || !SideAllowed(width) || !SideAllowed(height) || pitch < width * 4)
        return nullptr;
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = uint32_t(width);
    info.height = uint32_t(height);
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    SDL_GPUTexture* texture = SDL_CreateGPUTexture(device, &info);
    if (!texture)
        return nullptr;
    SDL_GPUTransferBufferCreateInfo transferInfo{};
    transferInfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
    // Fits 32 bits at the largest allowed size: 4096 x 4 x 4096 is 67,108,864 bytes.
    transferInfo.size = uint32_t(width) * 4u * uint32_t(height);
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &transferInfo);
    const bool ok = transfer && UploadRows(device, texture, transfer, pixels, pitch, width, height);
    // Allowed right after the submit: SDL puts off the real release until the GPU has finished
    // with the buffer. This also covers the case where UploadRows failed.
    if (transfer)
        SDL_ReleaseGPUTransferBuffer(device, transfer);
    if (!ok) {
        SDL_ReleaseGPUTexture(device, texture);
        return nullptr;
    }
    return texture;
}

SDL_GPUTexture* ModUploadPngTexture(SDL_GPUDevice* device, const uint8_t* bytes, uint32_t length, int* width,
                                    int* height)
{
    if (!device || !bytes || length < 16)
        return nullptr;
    // The size in the header is checked before decoding, so an oversized image is refused before
    // memory is spent on its pixels.
    if (!ModGlbPngSizeAllowed(bytes, length, nullptr, nullptr)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "mods: image is not a PNG of at most %dx%d", int(kModTextureMaxSide),
                    int(kModTextureMaxSide));
        return nullptr;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    uint8_t* pixels = TexturePngDecode(bytes, length, &w, &h, nullptr, 0);
    if (!pixels)
        return nullptr;
    // Checked again on the decoded size, because the pitch int(w) * 4 is worked out before
    // ModUploadRgbaTexture can test the width itself.
    SDL_GPUTexture* texture = SideAllowed(int(w)) && SideAllowed(int(h))
                                  ? ModUploadRgbaTexture(device, pixels, int(w) * 4, int(w), int(h))
                                  : nullptr;
    SDL_free(pixels);
    if (texture) {
        // Both outputs are optional; GetOrCacheGlbTexture passes null for them.
        if (width)
            *width = int(w);
        if (height)
            *height = int(h);
    }
    return texture;
}

SDL_GPUTexture* GetOrCacheGlbTexture(SDL_GPUDevice* device, const char* glbPath)
{
    if (!device || !glbPath || !*glbPath)
        return nullptr;
    // A hit may return null: that is a path whose load failed earlier, and the file is not read
    // again.
    for (uint32_t i = 0; i < s_lTextureCount; ++i)
        if (SDL_strcasecmp(s_aTextures[i].m_szGlbPath, glbPath) == 0)
            return s_aTextures[i].m_pTexture;
    if (s_lTextureCount >= kModGlbTextureMax)
        return nullptr;
    // The slot is taken before the file is read, so whichever step fails below, the path stays
    // cached with a null texture.
    SModGlbTexture* entry = &s_aTextures[s_lTextureCount++];
    SDL_strlcpy(entry->m_szGlbPath, glbPath, sizeof entry->m_szGlbPath);
    entry->m_pTexture = nullptr;
    size_t size = 0;
    uint8_t* data = ModVfsReadFile(glbPath, &size);
    if (!data)
        return nullptr;
    const uint8_t* image = nullptr;
    uint32_t imageLength = 0;
    if (ModGlbFindEmbeddedImage(data, size, &image, &imageLength)) {
        // Remembered here as well as in the props' draw, so the texture can be released at
        // shutdown even if no prop was ever drawn.
        s_pGlbDevice = device;
        entry->m_pTexture = ModUploadPngTexture(device, image, imageLength, nullptr, nullptr);
    }
    // The image pointer points into these bytes, so they are freed only after the upload has
    // decoded them.
    SDL_free(data);
    return entry->m_pTexture;
}

void ModGlbSetDevice(SDL_GPUDevice* device)
{
    s_pGlbDevice = device;
}

SDL_GPUDevice* ModGlbDevice()
{
    return s_pGlbDevice;
}

void ModGlbDeferRelease(SDL_GPUBuffer* buffer)
{
    if (!buffer)
        return;
    // The first call finds 0 == 0 and allocates 64 slots; the 65th buffer of a frame grows the
    // array to 128.
    if (s_lDeferredCount == s_lDeferredCapacity) {
        const uint32_t capacity = s_lDeferredCapacity ? s_lDeferredCapacity * 2 : kDeferredFirst;
        auto* grown = static_cast<SDL_GPUBuffer**>(SDL_realloc(s_ppDeferredBuffers, capacity * sizeof(SDL_GPUBuffer*)));
        if (!grown) {
            // A draw of this frame may still read it: kept alive (lost) rather than released early.
            SDL_Log("mods: no memory to queue a prop buffer's release");
            return;
        }
        // Replaced only after success: when SDL_realloc fails, the old array and the buffers
        // queued in it remain valid.
        s_ppDeferredBuffers = grown;
        s_lDeferredCapacity = capacity;
    }
    s_ppDeferredBuffers[s_lDeferredCount++] = buffer;
}

void ModGlbReleaseDeferred()
{
    if (s_pGlbDevice)
        for (uint32_t i = 0; i < s_lDeferredCount; ++i)
            SDL_ReleaseGPUBuffer(s_pGlbDevice, s_ppDeferredBuffers[i]);
    // Only the count is reset; the array and its capacity serve the next frame.
    s_lDeferredCount = 0;
}

void ModTexturesShutdownGpu()
{
    // First, because it reads the array freed on the next line and also sets the count to 0.
    ModGlbReleaseDeferred();
    SDL_free(s_ppDeferredBuffers);
    s_ppDeferredBuffers = nullptr;
    // Must go to 0 with the pointer, or the next ModGlbDeferRelease would write through null
    // instead of allocating.
    s_lDeferredCapacity = 0;
    if (s_pGlbDevice)
        for (uint32_t i = 0; i < s_lTextureCount; ++i)
            if (s_aTextures[i].m_pTexture)
                SDL_ReleaseGPUTexture(s_pGlbDevice, s_aTextures[i].m_pTexture);
    // Forgets failed paths too, so they are tried again later. Props still hold copies of the
    // released pointers until ModPropsShutdownGpu clears them.
    SDL_zeroa(s_aTextures);
    s_lTextureCount = 0;
}

uint32_t ModGlbTextureCount()
{
    return s_lTextureCount;
}

uint32_t ModGlbDeferredCount()
{
    return s_lDeferredCount;
}
