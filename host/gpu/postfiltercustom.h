// A mod's custom post shader: the acceptance check of its SPIR-V (the SPIRV-Tools validator,
// then its interface: a fragment entry "PSMain" using at most the 4 samplers and 1 uniform buffer
// the post filter binds), and the one process-wide cached pipeline made from it.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstddef>
#include <cstdint>

struct SModShaderSDL;

// Whether the words pass the validator and fit the post filter's interface; on refusal `why`
// (when given) gets a short reason.
bool PostCustomSpirvAccept(const uint8_t* code, size_t size, char* why, size_t whySize);

// The pipeline for the mod's configuration on this device: made when the key ("spirv|msl") or
// the device changed, else the cached one; null when there is none (the file cannot be read or
// is refused, or the shader or pipeline cannot be made; tried again on the next change only).
SDL_GPUGraphicsPipeline* PostCustomPipeline(const SModShaderSDL& config, SDL_GPUDevice* device,
                                            SDL_GPUShader* vertexShader, SDL_GPUTextureFormat format);
// Releases the cached pipeline and shader and forgets the key.
void PostCustomClose();
