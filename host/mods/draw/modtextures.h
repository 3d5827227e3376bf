// GPU textures of mod models: RGBA and PNG uploads (also used for the item silhouettes of the game
// menus), the cache of GLB textures shared by model overrides and props, and the GPU buffers of
// props whose release waits for the next mod frame. Main (render) thread only.
#pragma once

#include <cstdint>

struct SDL_GPUBuffer;
struct SDL_GPUDevice;
struct SDL_GPUTexture;

constexpr uint32_t kModGlbTextureMax = 64;
constexpr uint32_t kModTextureMaxSide = 4096;

// The texture of the GLB file's first image, loaded once per path (letter case ignored) and
// cached, failures included; null without a device, when the file or its image is unusable, or
// when 64 paths are cached already (then nothing is cached).
SDL_GPUTexture* GetOrCacheGlbTexture(SDL_GPUDevice* device, const char* glbPath);
// A texture of a PNG of at most 4096 x 4096 (width and height written on success only).
SDL_GPUTexture* ModUploadPngTexture(SDL_GPUDevice* device, const uint8_t* bytes, uint32_t length, int* width,
                                    int* height);
// A texture of RGBA8 pixels, rows `pitch` bytes apart; uploaded in a command buffer of its own,
// which is submitted and not waited for.
SDL_GPUTexture* ModUploadRgbaTexture(SDL_GPUDevice* device, const uint8_t* pixels, int pitch, int width, int height);

// The device every release goes through: set by the props' draw each frame and by the texture
// loader when it finds an image.
void ModGlbSetDevice(SDL_GPUDevice* device);
SDL_GPUDevice* ModGlbDevice();
// Queues a buffer for release at the start of the next mod frame (null is ignored).
void ModGlbDeferRelease(SDL_GPUBuffer* buffer);
// The start of a mod frame: the queued buffers released (when a device is known) and forgotten.
void ModGlbReleaseDeferred();
// Before the device goes away: the queue released and freed, the cached textures released
// (when a device is known) and the cache emptied. The device itself is not forgotten here.
void ModTexturesShutdownGpu();
// Cached paths and queued buffers (tests and the statistics).
uint32_t ModGlbTextureCount();
uint32_t ModGlbDeferredCount();
