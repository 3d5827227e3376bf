// The launcher's turning model of the pistol behind the main menu. Its least form: it never
// becomes ready, so the menu draws on the plain window colour.
#pragma once

#include <SDL3/SDL_gpu.h>

void LauncherModelInit(SDL_GPUDevice* device, SDL_GPUTextureFormat format);
void LauncherModelShutdown();
// Asks for the model from the game source (null: none); `capturing`: a capture run waits for it.
void LauncherModelEnsureLoaded(const char* source, bool capturing);
bool LauncherModelReady();
void LauncherModelDraw(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* target, int width, int height);
