// A window and an SDL GPU device on SPIR-V for tests that draw: under Xvfb with Mesa's software
// Vulkan driver. Helpers to make an offscreen colour target and read its pixels back.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>
#include <vector>

namespace kvntest {

struct SGpuHarness {
    SDL_Window* window = nullptr;
    SDL_GPUDevice* device = nullptr;
    bool ok = false;
    char error[256] = {};
};

// Initialises SDL video, opens a window of the given size and claims it for a new GPU device.
SGpuHarness GpuHarnessOpen(int width, int height);
void GpuHarnessClose(SGpuHarness& h);

// An RGBA8 texture usable as colour target and sampler.
SDL_GPUTexture* GpuHarnessTarget(SGpuHarness& h, int width, int height);
// Copies the texture to the CPU (waits for the GPU); RGBA8, rows packed.
bool GpuHarnessReadback(SGpuHarness& h, SDL_GPUTexture* texture, int width, int height,
                        std::vector<uint8_t>* pixels);

}  // namespace kvntest
