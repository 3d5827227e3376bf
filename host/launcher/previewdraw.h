// The preview's GPU helpers and built-in pictures: uploads, the lighting ramp and the studio
// environment cube computed at initialisation.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstdint>

constexpr int kPreviewRampWidth = 64;
constexpr int kPreviewCubeSize = 64;

// A buffer of that usage holding `data`, uploaded in the copy pass; null on failure.
SDL_GPUBuffer* UploadBuffer(SDL_GPUDevice* device, SDL_GPUCopyPass* copy, SDL_GPUBufferUsageFlags usage, const void* data,
                            uint32_t size);
// An R8G8B8A8 sampled texture (2-D, or a cube of six faces one after the other per level) with
// its levels from the mip table {width, height, byte offset} (or one level from offset 0).
SDL_GPUTexture* Upload2DTexture(SDL_GPUDevice* device, SDL_GPUCopyPass* copy, uint32_t width, uint32_t height,
                                uint32_t mipCount, const uint32_t (*mips)[3], const uint8_t* pixels, uint32_t size,
                                SDL_GPUTextureType type);

// The 64 x 4 lighting ramp, RGBA.
void PreviewLightingRamp(uint8_t out[kPreviewRampWidth * 4 * 4]);
// The environment cube's six 64 x 64 faces (+x, -x, +y, -y, +z, -z), RGBA.
void PreviewEnvironmentCube(uint8_t out[6 * kPreviewCubeSize * kPreviewCubeSize * 4]);
// The depth-of-field blur radius in pixels for an output height.
float PreviewBlurRadius(int height);

// Releases the size-dependent targets and forgets their size.
void ReleaseRenderTargets();
// The model matrix (row-vector rows) at a spin angle, and the off-centre projection.
void PreviewModelMatrix(float angle, float out[16]);
void PreviewProjection(float distance, float radius, float aspect, bool capture, float out[16]);

// The uniform block of the two depth-of-field passes, laid out as the renderer's EnhanceUniforms.
struct SLauncherDofUniforms {
    float ClipToCamera[16];
    float CameraToClip[16];
    float Target[4];
    float Occlusion[4];   // near, far, focus distance, focus range
    float Fog[4];
    float Blur[4];        // maximum radius in pixels, far transition, near transition, near strength
    float Grade[4];
};
static_assert(sizeof(SLauncherDofUniforms) == 208, "laid out as the renderer's EnhanceUniforms");

// The passes' uniforms for a camera distance, model radius and output size.
void PreviewDofUniforms(float distance, float radius, int width, int height, SLauncherDofUniforms* out);
// One full-screen depth-of-field pass from `source` (and `depth`, or null) into `target`; false
// when its render pass did not begin.
bool DrawDofPass(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* target, SDL_GPUGraphicsPipeline* pipeline, int width,
                 int height, SDL_GPUTexture* source, SDL_GPUTexture* depth, const SLauncherDofUniforms& uniforms);
