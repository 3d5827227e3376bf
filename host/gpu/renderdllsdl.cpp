#include "host/gpu/renderdllsdl.h"

// The render module opens no window and draws nothing yet; it holds no scene data and no GPU
// resources, and there is no loading screen to register.

void ZRenderDllSDL::Init() {}

void ZRenderDllSDL::PushScene(const char* /*name*/) {}

void RenderShutdownSDL() {}

void LoaderSequenceRegisterSDL() {}
