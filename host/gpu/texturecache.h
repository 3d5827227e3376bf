// The GPU texture cache and texture packs: textures are decoded on their first draw, replaced
// from a texture pack or a mod (by texture number within the scene, or by the CRC-32 of the
// decoded pixels), optionally given mips, created on the GPU and uploaded in the frame's copy
// pass (at most 512 new textures a frame). KELVANE_TEXTURE_DUMP writes every decoded texture
// in the layout of a pack.
#pragma once

#include "host/gpu/texturedecode.h"

#include <SDL3/SDL_gpu.h>

#include <cstddef>
#include <cstdint>

struct SDrawListSDL;
class ZTextureBase;
class ZTextureSDL;

constexpr uint32_t kTextureUploadsPerFrame = 512;
constexpr uint32_t kTextureReplacementMaxSide = 4096;

// One queued upload: the filled transfer buffer, the texture it goes to and its level layout.
struct STextureUploadSDL {
    SDL_GPUTransferBuffer* m_pTransfer;
    SDL_GPUTexture* m_pTexture;
    STextureImageSDL m_Image;
};

// The draw list's texture upload queue (SDrawListSDL::m_pTextureUploads).
struct STextureUploadQueueSDL {
    uint32_t m_lCount;
    STextureUploadSDL m_aEntries[kTextureUploadsPerFrame];
};

// Called when a scene's texture buffer is installed: reports the last scene's replacements,
// re-reads KELVANE_TEXTURE_DUMP and lists the pack's files for the new scene.
void TexturePackBeginScene(const char* scenePath);
// The texture for a draw this frame, or null (no texture, failed, or this frame's 512 uploads
// are taken); `linear` gets the texture's magnification-linear flag (1 without a texture).
SDL_GPUTexture* TextureForDraw(SDrawListSDL* list, ZTextureBase* texture, bool* linear);
// Records the queued uploads into the frame's copy pass and empties the queue.
void TextureUploadPending(SDrawListSDL* list, SDL_GPUCopyPass* copyPass);
// Whether the list's queue holds uploads.
bool TextureUploadsQueued(const SDrawListSDL* list);
// The pixels a draw would upload (replacement and mips included), SDL_malloc'd; null on failure.
uint8_t* TextureDecodeImage(ZTextureBase* texture, STextureImageSDL* image);
void TextureRelease(SDL_GPUDevice* device, ZTextureSDL* texture);
void TextureReleaseAll(SDL_GPUDevice* device);
uint32_t TextureLiveCount();

// The texture hash: CRC-32 of the little-endian width and height, then the level-0 RGBA bytes.
uint32_t TextureHash(const uint8_t* rgba, uint32_t width, uint32_t height);
// The scene pack name of a scene path (lower-cased base name up to its first '.', at most 63
// characters) into `out` (64 bytes).
void TexturePackSceneName(const char* scenePath, char* out);
// Offers a decoded image (pixels SDL_malloc'd) to the dump folder, the mods and the pack; a
// replacement frees the old pixels, takes its place and fills `image` anew.
uint8_t* TexturePackReplace(uint8_t* pixels, STextureImageSDL* image, uint16_t textureNumber, uint32_t format,
                            const char* name);

// The pack state, for the developer statistics and tests.
struct STexturePackInfo {
    const char* pszSceneName;
    uint32_t lIdCount;
    uint32_t lUsedCount;
    uint32_t lHashCount;
    uint32_t lHashesComputed;
};
STexturePackInfo TexturePackInfo();
// Forgets the hash list and the scene state, so the next scene start lists the pack afresh.
void TexturePackReset();

// Decodes a PNG held in memory to RGBA8 (SDL_malloc'd, rows packed). The sides must be 1 to
// 4096; on failure null and one line of text in `error`.
uint8_t* TexturePngDecode(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height, char* error,
                          size_t errorSize);
