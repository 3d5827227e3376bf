// The launcher's turning model of the pistol pair behind the main menu, loaded from the game
// source's hideout scene (previewload.h) and drawn with the PC material program.
#pragma once

#include <SDL3/SDL_gpu.h>

void LauncherModelInit(SDL_GPUDevice* device, SDL_GPUTextureFormat format);
// Waits for a running load, then releases the model and every GPU object of the preview.
void LauncherModelShutdown();
// Asks for the model from the game source (null: none); `synchronous`: loads on this thread.
void LauncherModelEnsureLoaded(const char* source, bool synchronous);
bool LauncherModelReady();
// A load runs on the worker thread.
bool LauncherModelBusy();
// Draws the model into `target` (nothing when not ready or the size is 0); `capture`: the
// model-only picture (transparent, centred, farther away, no depth of field). True when the
// target was cleared and drawn; false leaves it as it was.
bool LauncherModelDraw(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* target, int width, int height,
                       float timeStep, bool capture);
