#include "host/launcher/launchermodel.h"

void LauncherModelInit(SDL_GPUDevice* device, SDL_GPUTextureFormat format)
{
    (void)device;
    (void)format;
}

void LauncherModelShutdown() {}

void LauncherModelEnsureLoaded(const char* source, bool capturing)
{
    (void)source;
    (void)capturing;
}

bool LauncherModelReady()
{
    return false;
}

void LauncherModelDraw(SDL_GPUCommandBuffer* commandBuffer, SDL_GPUTexture* target, int width, int height)
{
    (void)commandBuffer;
    (void)target;
    (void)width;
    (void)height;
}
